#pragma once

#include "platform/FileChooser.h"
#include "platform/PrinterSurface.h"

#include <QPluginLoader>
#include <QStringList>

#include <memory>

namespace platform {

// The program's printer: the surface of Qt Print Support and CUPS from the module
// kringbaas-printing, loaded when printing first needs it (printing, "Printer Setup", the PDF
// export), not while the program starts. When the module cannot be loaded, the surface prints
// nothing: every document fails with a Dutch reason, the printer list holds only the PDF device
// (which needs the module as well) and the printer dialog changes nothing.
class LoadedPrinter {
public:
    // modulePaths: where to look for the module, in this order.
    LoadedPrinter(FileChooser &files, const PrinterChoiceStore *choice, QStringList modulePaths);
    ~LoadedPrinter();

    // Where the program looks for the module: beside itself (a build), then in the library
    // folder of an installation (installedRelative, relative to the folder of the program).
    static QStringList modulePathsFor(const QString &programFolder,
                                      const QString &installedRelative);

    // The surface, from the module loaded at the first call.
    PrinterSurface &surface();
    // Whether the module is loaded (for tests: it is not, until printing first needs it).
    bool isLoaded() const { return module_.isLoaded(); }

private:
    FileChooser &files_;
    const PrinterChoiceStore *choice_;
    QStringList modulePaths_;
    QPluginLoader module_;
    std::unique_ptr<PrinterSurface> surface_;
};

}  // namespace platform
