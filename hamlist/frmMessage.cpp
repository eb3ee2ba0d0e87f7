/*
 * A small fixed-size dialog with one bold label that closes itself once its timer fires: the timer
 * is made through the given Timers with an interval of 1100 ms and is started at once.
 */
#include "hamlist/frmMessage.h"

#include "platform/Controls.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QTimer>

namespace hamlist {

using platform::twips;

frmMessage::frmMessage(platform::Timers &timers, QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMessage"));
    // Freed when it closes, so whoever opens it need not keep or delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("TIP Bericht"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(twips(3855), twips(540));

    Label1 = new QLabel(QStringLiteral("Rechtsklikken om weer te plakken!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(platform::twipsRect(120, 120, 3615, 375));
    Label1->setFont(platform::verdana(9, true));

    Timer1 = timers.make(this, "Timer1", 1100, true);
    connect(Timer1, &platform::Timer::timeout, this, &frmMessage::Timer1_Timer);
    Timer1->start();
}

void frmMessage::Timer1_Timer() {
    // Stopped before closing, so no further timeout reaches the window.
    Timer1->stop();
    close();
}

}  // namespace hamlist

#include "moc_frmMessage.cpp"
