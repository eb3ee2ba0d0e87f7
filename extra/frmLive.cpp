/*
 * Starts and stops sharing the round as a live page through live::LiveShare, and keeps the port,
 * "keep sharing after restart" and "open to all" in the settings. The constructor reads the kept
 * choices, applies "open to all" to the share at once and connects sharingChanged to showState.
 * showState keeps the button text, the port field and the status line in step with the share.
 * Starting, and ticking either box, writes all three choices through keep(). The port written is
 * the actual one after a start, and otherwise the one already kept.
 */
#include "extra/frmLive.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace extra {

namespace {

// The spin box's lowest value stands for "any free port". cmdDelen_Click turns it into port 0, so
// 1024 itself cannot be chosen.
constexpr int kFreePort = 1024;  // shown as "vrije poort"

}  // namespace

frmLive::frmLive(live::LiveShare &share, const storage::Settings &settings,
                 platform::MessageBoxes &messages, QWidget *parent)
    : QDialog(parent), share_(share), settings_(settings), messages_(messages) {
    setObjectName(QStringLiteral("frmLive"));
    setWindowTitle(title());
    auto *intro = new QLabel(
        QStringLiteral("De ronde op het scherm als live lijst: wie op het netwerk van de club is, "
                       "volgt hem in een browser, ook op een telefoon. Een versie voor "
                       "streamingprogramma's staat op hetzelfde adres met ?overlay=1 erachter.\n"
                       "Gedeeld worden alleen de gegevens van de ronde zoals die op het scherm "
                       "staan, zonder onderwerpen; niets uit de HAM-lijst daarbuiten."),
        this);
    intro->setWordWrap(true);
    txtPoort = new QSpinBox(this);
    txtPoort->setRange(kFreePort, 65535);
    // Qt shows this text in place of the number when the value is the minimum.
    txtPoort->setSpecialValueText(QStringLiteral("een vrije poort"));
    const storage::Settings::Live kept = settings_.readLive();
    // A running share shows its own port. Otherwise the kept port is shown, or the free-port
    // choice when none is kept.
    txtPoort->setValue(share_.isOn() ? share_.port() : kept.port.value_or(kFreePort));
    chkBewaren =
        new QCheckBox(QStringLiteral("Ook delen na het opnieuw starten van Kringbaas"), this);
    chkBewaren->setChecked(kept.keepOn);
    chkOveral = new QCheckBox(
        QStringLiteral("Ook browsers buiten het lokale netwerk (bijvoorbeeld via internet)"), this);
    // The kept choice holds for the sharing to come as well.
    chkOveral->setChecked(kept.openToAll);
    share_.setOpenToAll(kept.openToAll);
    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdDelen = new QPushButton(this);
    cmdDelen->setDefault(true);
    cmdSluiten = new QPushButton(QStringLiteral("Sluiten"), this);

    auto *form = new QFormLayout(this);
    form->addRow(intro);
    form->addRow(QStringLiteral("Poort"), txtPoort);
    form->addRow(chkBewaren);
    form->addRow(chkOveral);
    form->addRow(lblStatus);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDelen);
    buttons->addWidget(cmdSluiten);
    form->addRow(buttons);
    setMinimumWidth(480);

    connect(cmdDelen, &QPushButton::clicked, this, &frmLive::cmdDelen_Click);
    connect(chkBewaren, &QCheckBox::clicked, this, &frmLive::chkBewaren_Click);
    connect(chkOveral, &QCheckBox::clicked, this, &frmLive::chkOveral_Click);
    connect(cmdSluiten, &QPushButton::clicked, this, &QDialog::accept);
    // Keeps the dialog in step whenever the share signals a change of state.
    connect(&share_, &live::LiveShare::sharingChanged, this, &frmLive::showState);
    showState();
}

void frmLive::showState() {
    const bool on = share_.isOn();
    cmdDelen->setText(on ? QStringLiteral("Stoppen met delen") : QStringLiteral("Delen"));
    // The port cannot be changed while sharing is on.
    txtPoort->setEnabled(!on);
    if (!on) {
        lblStatus->setText(QStringLiteral("De live lijst wordt niet gedeeld."));
        return;
    }
    // Shows the real port, which differs from the field when a free port was asked for.
    txtPoort->setValue(share_.port());
    lblStatus->setText(
        QStringLiteral("De live lijst wordt gedeeld. Open in een browser:\n") +
        share_.addresses().join(QLatin1Char('\n')) +
        (share_.isOpenToAll()
             ? QStringLiteral("\nOok browsers buiten het lokale netwerk krijgen de lijst.")
             : QStringLiteral("\nAlleen browsers op het lokale netwerk krijgen de lijst.")));
}

void frmLive::cmdDelen_Click() {
    // Stopping writes nothing, so the kept choices stay as they were.
    if (share_.isOn()) {
        share_.stop();
        return;
    }
    // For example, 1024 becomes 0 (a free port), and 8080 stays 8080.
    const quint16 port = txtPoort->value() == kFreePort ? 0 : quint16(txtPoort->value());
    QString error;
    // When the start fails, the error is shown and nothing is kept.
    if (!share_.start(port, &error)) {
        messages_.show(this, error, platform::MessageStyle::OkCritical, title());
        return;
    }
    // The port a free one turned out to be stays, so that the address stays the same.
    keep(share_.port());
}

void frmLive::chkBewaren_Click() {
    // The port comes back from the file unchanged, so ticking this box only rewrites the two
    // checkbox choices.
    keep(settings_.readLive().port);
}

void frmLive::chkOveral_Click() {
    // Applied at once, also to a share already running. showState then updates the status line.
    share_.setOpenToAll(chkOveral->isChecked());
    showState();
    keep(settings_.readLive().port);
}

void frmLive::keep(std::optional<quint16> port) {
    // Writes the port and both boxes together. A failed write is only reported, and the share is
    // left as it is.
    if (!settings_.writeLive({port, chkBewaren->isChecked(), chkOveral->isChecked()})) {
        messages_.show(this,
                       QStringLiteral("De keuze is niet bewaard: het bestand %1 kan niet worden "
                                      "geschreven.")
                           .arg(settings_.path(storage::Settings::kLive)),
                       platform::MessageStyle::OkInformation, title());
    }
}

}  // namespace extra

#include "moc_frmLive.cpp"
