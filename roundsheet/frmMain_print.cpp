#include "roundsheet/frmMain.h"

#include "print/RoundPrinting.h"
#include "print/frmTip.h"

#include <QPushButton>

// The main window's menus for the printer and the tips.

namespace roundsheet {

namespace {

// The list as the sheet shows it now.
print::PrintedRound printedRound(const frmMain &w) {
    print::PrintedRound sheet;
    using roundmodel::Field;
    const roundmodel::RoundSheet &shown = w.sheet();
    sheet.round = shown.round();
    sheet.roundNumber = shown.text(Field::RoundNumber);
    sheet.clubCall = shown.text(Field::ClubCall);
    sheet.frequency = shown.text(Field::Frequency);
    sheet.unit = shown.text(Field::Unit);
    for (int i = 0; i < frmMain::kRows; ++i) {
        sheet.turns[size_t(i)] = shown.row(i).turns;
    }
    sheet.year = w.services().clock.localNow().date().year();
    return sheet;
}

}  // namespace

platform::PrinterSurface *frmMain::printer() const {
    return printer_ ? printer_() : nullptr;
}

void frmMain::rondeuitprinten_Click() {
    if (platform::PrinterSurface *surface = printer()) {
        print::printRound(this, *surface, services_.messages, printedRound(*this));
    }
}

void frmMain::rondeexporteren_Click() {
    if (platform::PrinterSurface *surface = printer()) {
        print::exportRound(this, *surface, services_.messages, printedRound(*this));
    }
}

// Another printer takes effect in a new run: the program closes the normal way.
void frmMain::printerselect_Click() {
    platform::PrinterSurface *surface = printer();
    if (surface && print::setupPrinter(this, *surface, services_.messages)) {
        close();
    }
}

void frmMain::help_Click() {
    print::frmTip tips(printer_, services_.messages, this);
    tips.exec();
}

}  // namespace roundsheet
