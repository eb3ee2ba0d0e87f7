#pragma once

#include "notes/NotesModel.h"
#include "platform/Services.h"
#include "storage/Database.h"

#include <QDialog>

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace notes {

// The notes window: nine notes and the agenda, one tab each, shown from a NotesModel over the
// database's notes. Whatever way it closes, the notes are stored first.
class frmNotities : public QDialog {
    Q_OBJECT

public:
    frmNotities(storage::Database &database, platform::Services services, QWidget *owner = nullptr);
    ~frmNotities() override;

    const NotesModel &notes() const { return notes_; }

    // Closes the window as the program ends: the notes are stored, or the user is told they
    // could not be, and the window goes.
    void closeWithOwner();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private Q_SLOTS:
    void Timer1_Timer();
    void tmrOpstart_Timer();
    void Command2_Click();
    void Command1_Click();
    void showText(int note);
    void showSelectedNote(int note);

private:
    void createControls();
    void tellNotStored();

    platform::Services services_;
    NotesModel notes_;

    QTabWidget *SSTab1 = nullptr;
    // txtNot[1] .. txtNot[10], one per note; txtNot[0] does not exist.
    std::array<QPlainTextEdit *, NotesModel::kNotes + 1> txtNot{};
    QLabel *Label1 = nullptr;
    QPushButton *Command2 = nullptr;        // "Wis"
    QPushButton *Command1 = nullptr;        // "OK"
    platform::Timer *Timer1 = nullptr;      // the focus into the first note, once
    platform::Timer *tmrOpstart = nullptr;  // on with the last notes record, once
    bool closingWithOwner_ = false;
};

}  // namespace notes
