#pragma once

#include "hamlist/HamListModel.h"
#include "platform/Services.h"
#include "storage/Settings.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class NavigationBar;
class TextBox;
class Timer;
}  // namespace platform

namespace hamlist {

class frmMultiFound;

// The ham list window: shows the ham list (HamListModel) one ham at a time, with its search and
// copy buttons, and turns the user's actions into the model's operations. The controls carry
// the names the program has always given them (txtFields_0 … txtFields_9, Data1, cmdAdd, txtZoek,
// Combo1, …), for tests and screen readers.
class frmAmateur : public QDialog {
    Q_OBJECT

public:
    static constexpr int kFields = HamListModel::kFields;

    frmAmateur(storage::Database &database, platform::Services services, QWidget *owner = nullptr);
    ~frmAmateur() override;

    // --- what the other windows ask of the ham list ---
    // The stored ham a look-up found goes on screen.
    void showHam(storage::Bookmark bookmark);
    // The list is opened for one participant of the round: half a second later it searches the
    // names for the participant's, and offers to add the participant when nothing is found.
    void setParticipant(const Participant &participant);

    // The ham list the window shows.
    const HamListModel &model() const { return model_; }
    // The result window of the last search with several hits, while it exists.
    frmMultiFound *multiFound() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void opstarttimer_Timer();
    void Timer1_Timer();
    void tmrKlik_Timer();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void delham_Click();
    void startmetgedeeltecall_Click();
    void cmdMap_Click();
    void txtFields_LostFocus(int index);
    void txtFields_DblClick();
    void Command1_Click();  // the search
    void Command4_Click();
    void Combo1_LostFocus();
    void Command2_Click();
    void Command3_Click();

private:
    void createControls();
    void connectControls();
    void connectModel();
    QWidget *field(int index) const;
    // The model's text of a field put into its box: whole, or in part with a note when it is
    // too long to edit here.
    void showField(int index);
    void showParticulars();
    void particularsTyped();
    void showSearch();
    void showCaption();
    // Checks an e-mail address; tells the user when it is not one.
    bool isEmail(const QString &text);
    void copyToClipboard(int fieldIndex, int hintTopTwips);
    // A record action that failed, as the ham list reports data errors.
    void reportFailure();
    // Runs one record action with the busy pointer; a failure is reported.
    void recordAction(const std::function<bool()> &action);

    HamListModel model_;
    storage::Settings settings_;
    platform::Services services_;
    platform::MessageBoxes &messages_;
    platform::WebLauncher &web_;
    QPointer<frmMultiFound> multiFound_;
    bool closed_ = false;

    // The fields: call, naam, adres, postcode, qth, grid, land, telefoon, email (text boxes),
    // and the particulars (several lines).
    std::array<platform::TextBox *, kFields - 1> txtFields{};
    std::array<int, kFields - 1> typingLimit_{};  // the length each box lets the user type
    QPlainTextEdit *txtBijzonderheden = nullptr;
    platform::NavigationBar *Data1 = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QLabel *lblMessage = nullptr;
    QPushButton *Command2 = nullptr;  // copy the call
    QPushButton *cmdMap = nullptr;
    QPushButton *Command3 = nullptr;  // copy the e-mail address
    QAction *delham = nullptr;
    QAction *startmetgedeeltecall = nullptr;

    // The search.
    QGroupBox *Frame1 = nullptr;
    platform::TextBox *txtZoek = nullptr;
    QPushButton *Command4 = nullptr;  // "wis"
    QComboBox *Combo1 = nullptr;
    QCheckBox *Check1 = nullptr;      // partial-call search
    QPushButton *Command1 = nullptr;  // "&Zoek"

    platform::Timer *opstarttimer = nullptr;  // the move to the last ham, once after creation
    platform::Timer *Timer1 = nullptr;        // clears "opgeslagen!"
    platform::Timer *tmrKlik = nullptr;       // the participant search
};

}  // namespace hamlist
