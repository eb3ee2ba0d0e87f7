/*
 * A small dialog for typing one call to add to the round sheet. Return or Enter in the text box
 * runs Text1_Enter, which hands the text to the sheet's placeCall and acts on the outcome, while
 * Escape just closes. The constructor taking frmMain connects the placed and seriesEnded signals
 * to the main window, so it hears of each outcome. The dialog deletes itself once closed.
 */
#include "roundsheet/frmToevoegen.h"

#include "platform/Twips.h"
#include "roundsheet/frmMain.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace roundsheet {

using platform::twips;
using platform::twipsRect;

frmToevoegen::frmToevoegen(roundmodel::RoundSheet &sheet, platform::Services services,
                           QWidget *parent)
    : QDialog(parent), sheet_(sheet), services_(services) {
    setObjectName(QStringLiteral("frmToevoegen"));
    // Qt deletes the dialog after close(), so each path in Text1_Enter returns right after calling
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Deelnemer Toevoegen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    resize(twips(3615), twips(1560));
    setFont(platform::verdana(9));

    auto *frame = new QGroupBox(this);
    frame->setGeometry(twipsRect(120, 120, 3375, 1335));
    auto *label = new QLabel(QStringLiteral("CALL"), frame);
    label->setGeometry(twipsRect(360, 240, 735, 375));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text1 = new platform::TextBox(frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(360, 480, 2655, 615));
    Text1->setFont(platform::verdana(18, true));
    label->setBuddy(Text1);
    Text1->setAccessibleName(QStringLiteral("CALL"));
    // Key presses in Text1 go first through eventFilter, which takes Return, Enter and Escape.
    Text1->installEventFilter(this);
    Text1->setTypedUpperCase(true);
    Text1->setFocus();
}

// Delegates to the first constructor with the main window's sheet and services, and makes the main
// window the parent.
frmToevoegen::frmToevoegen(frmMain &main) : frmToevoegen(main.sheet(), main.services(), &main) {
    connect(this, &frmToevoegen::placed, &main, &frmMain::callPlaced);
    connect(this, &frmToevoegen::seriesEnded, &main, &frmMain::endCallSeries);
}

void frmToevoegen::Text1_Enter() {
    // The trimmed, upper-case form is used only for the messages and the emptiness test, while
    // placeCall gets the raw text. For " x1 " the duplicate message starts with "X1".
    const QString call = Text1->text().trimmed().toUpper();
    platform::Clock &clock = services_.clock;
    // placeCall is given a function rather than a time, and reads UTC from the services clock
    // through it.
    switch (sheet_.placeCall(Text1->text(), [&clock] { return clock.utcNow(); })) {
        case roundmodel::RoundSheet::Placing::Duplicate:
            services_.messages.show(this, call + QStringLiteral(" doet al mee in deze ronde"),
                                    platform::MessageStyle::OkCritical,
                                    QStringLiteral("Dubbele invoer"));
            // A duplicate leaves the dialog open with an empty box, so another call can be typed.
            Text1->clear();
            return;
        case roundmodel::RoundSheet::Placing::Full:
            services_.messages.show(this, QStringLiteral("De ronde is vol"),
                                    platform::MessageStyle::OkOnly);
            // Full and NotAllowed both tell the main window that the series is over before
            // closing.
            Q_EMIT seriesEnded();
            Text1->clear();
            close();
            return;
        case roundmodel::RoundSheet::Placing::NotAllowed:
            // The round on screen is not the one being led (or rounds are only browsed): the
            // call goes nowhere and no new box follows.
            services_.messages.show(this,
                                    QStringLiteral("Deelnemers voeg je alleen toe aan de ronde "
                                                   "die je leidt; die staat niet op het scherm."),
                                    platform::MessageStyle::OkOnly);
            Q_EMIT seriesEnded();
            Text1->clear();
            close();
            return;
        case roundmodel::RoundSheet::Placing::Placed:
            break;
    }
    // Blanks alone place nothing worth storing.
    Q_EMIT placed(!call.isEmpty());
    close();
}

bool frmToevoegen::eventFilter(QObject *watched, QEvent *event) {
    // Returning true below keeps these keys from Text1. Any other event goes to QDialog's own
    // filter.
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Text1_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace roundsheet

#include "moc_frmToevoegen.cpp"
