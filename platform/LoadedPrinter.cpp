#include "platform/LoadedPrinter.h"

#include "platform/Module.h"
#include "platform/PrinterFactory.h"

namespace platform {

namespace {

constexpr char kModuleName[] = "kringbaas-printing.so";

// The printer of a program whose printing module is missing: it prints nothing and says why.
class UnavailablePrinter : public PrinterSurface {
public:
    // The reason is already complete and in Dutch; lastError() returns it unchanged.
    explicit UnavailablePrinter(QString reason) : reason_(std::move(reason)) {}

    QString deviceName() const override { return {}; }
    // Only the PDF device is listed. Choosing it still fails, because select() always returns
    // false.
    QStringList printers() const override { return {QString::fromLatin1(kPdfPrinterName)}; }
    bool select(const QString &) override { return false; }
    void setDocumentName(const QString &) override {}
    void setPortrait() override {}
    void setFontName(const QString &) override {}
    void setFontSize(double) override {}
    void setFontBold(bool) override {}
    void setLetterSpacing(double) override {}
    double textWidth(const QString &) const override { return 0.0; }
    void setTextColor(const QColor &) override {}
    void setCurrentX(int) override {}
    void setCurrentY(int) override {}
    int currentX() const override { return 0; }
    int currentY() const override { return 0; }
    void print(const QString &) override {}
    void drawPicture(const QImage &, const QRect &) override {}
    void drawLine(const QPoint &, const QPoint &) override {}
    // Every document fails. Callers then read lastError() and show the reason.
    DocumentResult endDocument() override { return DocumentResult::Failed; }
    QString lastError() const override { return reason_; }
    PrinterChoice showPrinterDialog(QWidget *) override { return PrinterChoice::Unchanged; }

private:
    QString reason_;
};

}  // namespace

LoadedPrinter::LoadedPrinter(FileChooser &files, const PrinterChoiceStore *choice,
                             QStringList modulePaths)
    : files_(files), choice_(choice), modulePaths_(std::move(modulePaths)) {}

// The surface goes before the module that holds its code.
LoadedPrinter::~LoadedPrinter() {
    // The surface's code lives in the module's library, so it is destroyed while module_ still
    // holds that library loaded.
    surface_.reset();
}

QStringList LoadedPrinter::modulePathsFor(const QString &programFolder,
                                          const QString &installedRelative) {
    return modulePaths(programFolder, installedRelative, QString::fromLatin1(kModuleName));
}

PrinterSurface &LoadedPrinter::surface() {
    // Either outcome is cached. After one failed load, later calls return the same unavailable
    // surface and the paths are not searched again.
    if (surface_) {
        return *surface_;
    }
    QString reason;
    if (auto *factory = loadModule<PrinterFactory>(module_, modulePaths_, &reason)) {
        surface_ = factory->makePrinterSurface(files_, choice_);
    } else {
        // The Dutch reason from loadModule completes the sentence. For example, "ontbreekt" gives
        // "…het onderdeel kringbaas-printing.so van Kringbaas ontbreekt."
        surface_ = std::make_unique<UnavailablePrinter>(
            QStringLiteral("Afdrukken is niet mogelijk: het onderdeel %1 van Kringbaas %2.")
                .arg(QString::fromLatin1(kModuleName), reason));
    }
    return *surface_;
}

}  // namespace platform
