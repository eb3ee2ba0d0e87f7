// The module kringbaas-printing: the printer surface of Qt Print Support and CUPS, made for the
// program when it first prints (see LoadedPrinter).

#include "platform/PrinterFactory.h"
#include "platform/QtPrinterSurface.h"

#include <QObject>

namespace platform {

class QtPrinterFactory : public QObject, public PrinterFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "nl.kringbaas.PrinterFactory/1")
    Q_INTERFACES(platform::PrinterFactory)

public:
    std::unique_ptr<PrinterSurface> makePrinterSurface(FileChooser &files,
                                                       const PrinterChoiceStore *choice) override {
        return std::make_unique<QtPrinterSurface>(files, choice);
    }
};

}  // namespace platform

#include "PrintingModule.moc"
