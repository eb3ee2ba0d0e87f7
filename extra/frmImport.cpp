/*
 * Previews an import plan and applies it. The constructor shows the counts and the rejected rows.
 * cmdImporteren_Click runs hamio::applyImport synchronously; its progress callback moves the bar
 * and pumps events, so that "Annuleren", Escape or the close box reach reject(). During the import
 * reject() only sets stopRequested_, and the callback passes that on as its return value.
 * Afterwards the window closes with outcome Imported, Cancelled or Failed, and failure() holds any
 * message.
 */
#include "extra/frmImport.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace extra {

frmImport::frmImport(storage::Database &database, hamio::ImportPlan plan, const QString &fileName,
                     QWidget *parent)
    : QDialog(parent), database_(database), plan_(std::move(plan)) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("HAM-lijst importeren"));
    resize(560, 420);

    auto *title = new QLabel(QStringLiteral("Uit %1:").arg(fileName), this);
    title->setWordWrap(true);
    lblNieuw = new QLabel(QString::number(plan_.added.size()), this);
    lblGewijzigd = new QLabel(QString::number(plan_.changed.size()), this);
    lblOngewijzigd = new QLabel(QString::number(plan_.unchanged), this);
    lblAfgewezen = new QLabel(QString::number(plan_.rejected.size()), this);
    lstAfgewezen = new QListWidget(this);
    for (const hamio::RejectedRow &row : plan_.rejected) {
        lstAfgewezen->addItem(QStringLiteral("Regel %1: %2").arg(row.line).arg(row.reason));
    }
    prgImport = new QProgressBar(this);
    // The range is kept at least 1, since a 0-to-0 range would turn the bar into a busy indicator.
    // The callback reports progress against added plus changed.
    prgImport->setRange(0, int(std::max<size_t>(1, plan_.added.size() + plan_.changed.size())));
    prgImport->setValue(0);
    cmdImporteren = new QPushButton(QStringLiteral("&Importeren"), this);
    // With nothing new or changed there is nothing to write, so the button starts disabled.
    cmdImporteren->setEnabled(!plan_.added.empty() || !plan_.changed.empty());
    cmdAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), this);

    auto *counts = new QFormLayout;
    counts->addRow(QStringLiteral("Nieuwe hams:"), lblNieuw);
    counts->addRow(QStringLiteral("Gewijzigde hams:"), lblGewijzigd);
    counts->addRow(QStringLiteral("Ongewijzigde hams:"), lblOngewijzigd);
    counts->addRow(QStringLiteral("Afgewezen regels:"), lblAfgewezen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(counts);
    // The label is added only when the plan left some columns unused.
    if (!plan_.ignoredColumns.isEmpty()) {
        auto *ignored = new QLabel(QStringLiteral("Niet gebruikte kolommen: %1")
                                       .arg(plan_.ignoredColumns.join(QStringLiteral(", "))),
                                   this);
        ignored->setWordWrap(true);
        layout->addWidget(ignored);
    }
    // Stretch 1 gives the list of rejected rows all the spare height.
    layout->addWidget(lstAfgewezen, 1);
    layout->addWidget(prgImport);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdImporteren);
    buttons->addWidget(cmdAnnuleren);
    layout->addLayout(buttons);

    connect(cmdImporteren, &QPushButton::clicked, this, &frmImport::cmdImporteren_Click);
    connect(cmdAnnuleren, &QPushButton::clicked, this, &frmImport::cmdAnnuleren_Click);
}

void frmImport::cmdImporteren_Click() {
    // processEvents in the callback can deliver events mid-import, so this guard stops a second
    // import from starting inside the first.
    if (importing_) {
        return;
    }
    importing_ = true;
    stopRequested_ = false;
    cmdImporteren->setEnabled(false);
    QString error;
    const bool ok = hamio::applyImport(
        database_, plan_,
        [this](int done, int) {
            prgImport->setValue(done);
            // Lets the bar paint and "Annuleren" be pressed.
            QApplication::processEvents();
            // Returning false asks applyImport to stop at the next progress step.
            return !stopRequested_;
        },
        &error);
    importing_ = false;
    if (ok) {
        outcome_ = Outcome::Imported;
        accept();
    } else {
        // A failure without a message is taken as the user's stop. A failure with a message counts
        // as Failed, and the message is kept for failure().
        outcome_ = error.isEmpty() ? Outcome::Cancelled : Outcome::Failed;
        failure_ = error;
        // The outcome is already set, so the dialog closes with Rejected directly.
        QDialog::reject();
    }
}

void frmImport::cmdAnnuleren_Click() {
    // Shares the path of Escape and the close box.
    reject();
}

// During the import a stop is asked for; the import then rolls back and closes the window.
void frmImport::reject() {
    // While the import runs, only the stop flag is set. The window closes when applyImport
    // returns.
    if (importing_) {
        stopRequested_ = true;
        return;
    }
    // Keeps an outcome already decided. Only a window closed before any import becomes Cancelled.
    if (outcome_ == Outcome::Open) {
        outcome_ = Outcome::Cancelled;
    }
    QDialog::reject();
}

}  // namespace extra

#include "moc_frmImport.cpp"
