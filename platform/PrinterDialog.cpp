/*
 * Shows a modal list of printer names with the current one selected. After exec(), chosen()
 * returns the selected name. OK and a double-click both accept the dialog.
 */
#include "platform/PrinterDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace platform {

PrinterDialog::PrinterDialog(const QStringList &printers, const QString &current, QWidget *owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("dlgPrinter"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kies een printer:"), this));
    lstPrinters = new QListWidget(this);
    lstPrinters->addItems(printers);
    // indexOf gives -1 when current is not in the list; then no row is selected.
    const int index = int(printers.indexOf(current));
    if (index >= 0) {
        lstPrinters->setCurrentRow(index);
    }
    layout->addWidget(lstPrinters);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Double-clicking a printer chooses it and closes the dialog in one step.
    connect(lstPrinters, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString PrinterDialog::chosen() const {
    const QListWidgetItem *item = lstPrinters->currentItem();
    // With no current item, chosen() returns an empty string. Callers can read that as "no printer
    // picked".
    return item ? item->text() : QString();
}

}  // namespace platform

#include "moc_PrinterDialog.cpp"
