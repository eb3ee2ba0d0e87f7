/*
 * Prints a round's participant list on the current printer, exports it to PDF, and runs the
 * printer dialog. printRoundPage is the common path: it asks, draws and ends one document, and the
 * callers turn its outcome into messages. exportRound makes the PDF device current by name around
 * that path, then selects the earlier printer again.
 */
#include "print/RoundPrinting.h"

namespace print {

namespace {

const QString kPdfPrinter = QString::fromLatin1(platform::kPdfPrinterName);

// Makes current every installed printer of that name, as the desktop lists them.
void selectByName(platform::PrinterSurface &printer, const QString &name) {
    for (const QString &installed : printer.printers()) {
        if (installed == name) {
            printer.select(installed);
        }
    }
}

}  // namespace

QImage roundLogo() {
    // Loaded from the Qt resource on the first call, then kept for later calls.
    static const QImage logo(QStringLiteral(":/kringbaas/logo.png"));
    return logo;
}

PrintOutcome printRoundPage(QWidget *owner, platform::PrinterSurface &printer,
                            platform::MessageBoxes &messages, const PrintedRound &sheet) {
    // The PDF device asks for a file in endDocument, so the question is asked only for other
    // printers. Any answer but Ok counts as not printed rather than failed.
    if (printer.deviceName() != kPdfPrinter &&
        messages.show(owner, QStringLiteral("Je gaat deze ronde uitprinten"),
                      platform::MessageStyle::OkCancel,
                      QStringLiteral("Deelnemers ronde")) != platform::MessageAnswer::Ok) {
        return PrintOutcome::NotPrinted;
    }
    printer.setDocumentName(roundDocumentName(sheet));
    drawRoundPage(printer, sheet, roundLogo());
    // Failed leaves the switch without showing anything, so the caller reads the reason from
    // lastError.
    switch (printer.endDocument()) {
        case platform::DocumentResult::Printed:
            return PrintOutcome::Printed;
        case platform::DocumentResult::Cancelled:
            return PrintOutcome::NotPrinted;
        case platform::DocumentResult::Failed:
            break;
    }
    return PrintOutcome::Failed;
}

void showPrintFailure(QWidget *owner, platform::MessageBoxes &messages, const QString &reason) {
    // An empty reason is replaced by a general text.
    messages.show(owner, QStringLiteral("Er is een fout opgetreden"),
                  platform::MessageStyle::OkCritical,
                  reason.isEmpty() ? QStringLiteral("Afdrukken mislukt") : reason);
}

void printRound(QWidget *owner, platform::PrinterSurface &printer, platform::MessageBoxes &messages,
                const PrintedRound &sheet) {
    // Only a failure is reported, because a cancelled question or file needs no message.
    if (printRoundPage(owner, printer, messages, sheet) == PrintOutcome::Failed) {
        showPrintFailure(owner, messages, printer.lastError());
    }
}

void exportRound(QWidget *owner, platform::PrinterSurface &printer,
                 platform::MessageBoxes &messages, const PrintedRound &sheet) {
    const QString previous = printer.deviceName();
    // previous holds the printer that was current before the export.
    selectByName(printer, kPdfPrinter);
    // Without a PDF printer nothing is exported, not even to paper.
    PrintOutcome outcome = PrintOutcome::Failed;
    // The surface may say why (printing cannot be loaded at all).
    QString reason = printer.lastError();
    // When the PDF device is missing and the surface gives no reason, the message names the
    // printer that was not found.
    if (reason.isEmpty()) {
        reason = QStringLiteral("Er is geen printer \"%1\"").arg(kPdfPrinter);
    }
    // The current name is checked again because select may have found no printer. The reason is
    // read right after the document ends, before the printer is switched back.
    if (printer.deviceName() == kPdfPrinter) {
        outcome = printRoundPage(owner, printer, messages, sheet);
        reason = printer.lastError();
    }
    // If the earlier printer is no longer listed, nothing changes and the PDF device stays
    // current.
    selectByName(printer, previous);

    switch (outcome) {
        case PrintOutcome::Printed:
            messages.show(owner, QStringLiteral("Ronde succesvol opgeslagen"),
                          platform::MessageStyle::OkInformation,
                          QStringLiteral("Bestand geëxporteerd naar PDF bestand"));
            break;
        // On the PDF device the question is never asked, so NotPrinted here means no file was
        // chosen, which needs no message.
        case PrintOutcome::NotPrinted:
            break;
        case PrintOutcome::Failed:
            showPrintFailure(owner, messages, reason);
            break;
    }
}

bool setupPrinter(QWidget *owner, platform::PrinterSurface &printer,
                  platform::MessageBoxes &messages) {
    // Unchanged covers both a cancelled dialog and the current printer picked again, so neither
    // needs a restart.
    switch (printer.showPrinterDialog(owner)) {
        case platform::PrinterChoice::Unchanged:
            return false;
        case platform::PrinterChoice::NotKept:
            // A restart would bring the old printer back: the program stays open instead.
            messages.show(owner, printer.lastError(), platform::MessageStyle::OkCritical,
                          QStringLiteral("Printerkeuze niet bewaard"));
            return false;
        case platform::PrinterChoice::Kept:
            break;
    }
    // Only a kept choice gets here. Returning true tells the caller to close the program.
    messages.show(owner, QStringLiteral("Programma opnieuw opstarten SVP"),
                  platform::MessageStyle::OkInformation,
                  QStringLiteral("Printer her-initialiseren"));
    return true;
}

}  // namespace print
