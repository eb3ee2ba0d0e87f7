// A round led from the keyboard alone, read aloud by the program or by a screen reader: the menu
// "Leiden" with a key for every action of leading a round, speech ("Spraak "), and what a screen
// reader reads of each row.

#include "roundsheet/frmMain.h"

#include "speech/Phrases.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace roundsheet {

using roundmodel::RoundSheet;

void frmMain::createLeadingMenu() {
    QMenu *menu = menuBar()->addMenu(QStringLiteral("Leiden"));
    // Actions go into the given submenu, or into "Leiden" when it is null. WindowShortcut makes a
    // key work wherever the focus is in the main window.
    auto action = [menu](QMenu *in, const QString &caption, const QKeySequence &shortcut) {
        QAction *a = (in ? in : menu)->addAction(caption);
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    addParticipantAction_ =
        action(nullptr, QStringLiteral("Deelnemer toevoegen"), QKeySequence(Qt::CTRL | Qt::Key_T));
    nextPresentAction_ = action(nullptr, QStringLiteral("Beurt aan volgende aanwezige"),
                                QKeySequence(Qt::CTRL | Qt::Key_N));
    QMenu *rows = menu->addMenu(QStringLiteral("Beurt aan rij"));
    for (int i = 0; i < int(rowTurnActions_.size()); ++i) {
        // The digit wraps, so rows 1 to 9 get Ctrl+1 to Ctrl+9 and row 10 (i = 9) gets Ctrl+0.
        const int digit = (i + 1) % 10;
        rowTurnActions_[size_t(i)] = action(rows, QStringLiteral("Rij %1").arg(i + 1),
                                            QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + digit)));
    }
    awayAction_ = action(nullptr, QStringLiteral("Wie de beurt heeft: weg"),
                         QKeySequence(Qt::CTRL | Qt::Key_W));
    listeningAction_ = action(nullptr, QStringLiteral("Wie de beurt heeft: luisteren"),
                              QKeySequence(Qt::CTRL | Qt::Key_L));
    menu->addSeparator();
    wipeAction_ = action(nullptr, QStringLiteral("Wis alle deelnemers"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    storeAction_ = action(nullptr, QStringLiteral("Ronde opslaan"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    menu->addSeparator();
    // The order here must match the moves array in connectLeading: first, previous, next, last.
    browseActions_ = {
        action(nullptr, QStringLiteral("Eerste ronde"), QKeySequence(Qt::CTRL | Qt::Key_Home)),
        action(nullptr, QStringLiteral("Vorige ronde"), QKeySequence(Qt::CTRL | Qt::Key_PageUp)),
        action(nullptr, QStringLiteral("Volgende ronde"),
               QKeySequence(Qt::CTRL | Qt::Key_PageDown)),
        action(nullptr, QStringLiteral("Laatste ronde"), QKeySequence(Qt::CTRL | Qt::Key_End)),
    };
}

void frmMain::connectLeading() {
    // The same paths as the buttons: nothing happens that a click could not do.
    connect(addParticipantAction_, &QAction::triggered, this, [this] {
        // The key does nothing while the add button is disabled, just like a click on a disabled
        // button.
        if (Command1->isEnabled()) {
            Command1_Click();
        }
    });
    connect(nextPresentAction_, &QAction::triggered, this,
            [this] { sheet_.giveTurnToNextPresent(); });
    for (int i = 0; i < int(rowTurnActions_.size()); ++i) {
        connect(rowTurnActions_[size_t(i)], &QAction::triggered, this, [this, i] {
            // Only a present row can get the turn; a key for any other row is ignored.
            if (sheet_.isPresent(i)) {
                sheet_.giveTurn(i);
            }
        });
    }
    connect(awayAction_, &QAction::triggered, this, [this] { markTurnHolder(true); });
    connect(listeningAction_, &QAction::triggered, this, [this] { markTurnHolder(false); });
    connect(wipeAction_, &QAction::triggered, this, &frmMain::Command3_Click);
    connect(storeAction_, &QAction::triggered, this, &frmMain::storeRound);
    // The pointers to members are indexed in step with browseActions_, so each action calls its
    // own move through moveWith.
    const std::array<bool (RoundSheet::*)(), 4> moves = {
        &RoundSheet::showFirst, &RoundSheet::showPrevious, &RoundSheet::showNext,
        &RoundSheet::showLast};
    for (size_t i = 0; i < moves.size(); ++i) {
        connect(browseActions_[i], &QAction::triggered, this,
                [this, move = moves[i]] { moveWith(move); });
    }

    // Speech.
    connect(&sheet_, &RoundSheet::turnChanged, this, &frmMain::announceTurn);
    connect(&sheet_, &RoundSheet::callPlaced, this, &frmMain::announcePlaced);
    connect(&announcer_, &speech::Announcer::unavailable, this, [this](const QString &missing) {
        // An empty text means no speech engine was found, and the generic phrase is shown instead.
        services_.messages.show(this, missing.isEmpty() ? speech::phrases::noEngine() : missing,
                                platform::MessageStyle::OkInformation);
    });

    // What a screen reader reads of each row follows the row.
    for (int i = 0; i < kRows; ++i) {
        describeRow(i);
    }
    connect(&sheet_, &RoundSheet::cellChanged, this,
            [this](int index, roundmodel::Column) { describeRow(index); });
    connect(&sheet_, &RoundSheet::awayChanged, this, &frmMain::describeRow);
    connect(&sheet_, &RoundSheet::listeningChanged, this, &frmMain::describeRow);
    connect(&sheet_, &RoundSheet::turnChanged, this, [this](int previousRow, int row) {
        // Both the row that lost the turn and the row that got it are described again. A value of
        // -1 stands for no row and is skipped.
        for (int index : {previousRow, row}) {
            if (index >= 0) {
                describeRow(index);
            }
        }
    });
}

// The station that has the turn is marked away or listening, as its mark's click would.
void frmMain::markTurnHolder(bool away) {
    const int row = sheet_.turnRow();
    // With no one holding the turn, the key does nothing.
    if (row < 0) {
        return;
    }
    if (away) {
        sheet_.setAway(row, true);
    } else {
        sheet_.setListening(row, true);
    }
}

void frmMain::describeRow(int index) {
    const QString description = sheet_.rowDescription(index);
    // All four widgets of the row get the same description, so it is read whichever of them has
    // the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{Text1[index], cmdBeurt[index], Check1[index],
                                                       Check2[index]}) {
        w->setAccessibleDescription(description);
    }
}

void frmMain::resumeSpeech() {
    // Speech is switched back on without the spoken confirmation when the Spraak box is already
    // checked.
    if (spraak->isChecked()) {
        setSpeech(true, false);
    }
}

void frmMain::setSpeech(bool on, bool confirm) {
    announcer_.setEnabled(on);
    // The confirmation is spoken after enabling, so it can actually be heard. Turning speech off
    // says nothing.
    if (on && confirm) {
        announcer_.announce(speech::Announcer::Kind::Confirmation, speech::phrases::speechOn());
    }
}

void frmMain::announceTurn(int, int row) {
    // Nothing is said when the turn goes to no one (row -1), nor while isShowing() is true.
    if (row < 0 || sheet_.isShowing()) {
        return;
    }
    const roundmodel::Row &shown = sheet_.row(row);
    announcer_.announce(speech::Announcer::Kind::TurnGiven,
                        speech::phrases::turnGiven(shown.call, shown.name));
}

void frmMain::announcePlaced(int index) {
    const roundmodel::Row &shown = sheet_.row(index);
    // The row is spoken as a 1-based number, so index 0 is read as row 1.
    announcer_.announce(speech::Announcer::Kind::CallPlaced,
                        speech::phrases::callPlaced(index + 1, shown.call, shown.name));
}

}  // namespace roundsheet
