/*
 * A window for editing and searching the ham list, laid out in twips on a fixed-size client area,
 * with a HamListModel holding every value. Typing in a box goes to the model, and the model's
 * signals come back to redraw the boxes, with the boxes' own signals blocked so a redraw never
 * counts as an edit. Navigation, adding and saving go through recordAction, which shows a busy
 * pointer and reports the model's lastError when the action fails. The window opens on the first
 * ham, a start-up timer then moves it to the last, and closing marks the window closed before the
 * model stores what is pending.
 */
#include "hamlist/frmAmateur.h"

#include "hamlist/HamRules.h"
#include "hamlist/frmMessage.h"
#include "hamlist/frmMultiFound.h"
#include "platform/Controls.h"
#include "platform/LongText.h"
#include "platform/NavigationBar.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace hamlist {

using platform::twips;
using platform::twipsRect;
using enum HamListModel::Field;

namespace {

// The fixed client area in twips; the twipsRect geometries below are laid out inside it.
constexpr int kClientWidth = 6435;
constexpr int kClientHeight = 7185;

// A key that would change a box's text.
bool editsText(const QKeyEvent *key) {
    // Paste, cut, backspace and delete always count, whatever modifiers are held.
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
        return true;
    }
    // With Control, Alt or Meta held the key is a shortcut. Otherwise it counts when its text
    // begins with a printable character: Shift+a gives "A" and counts, while Ctrl+C matches
    // neither Cut nor a printable key.
    const bool shortcut =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !shortcut && !key->text().isEmpty() && key->text().at(0).isPrint();
}

// The busy pointer while a record action runs: from before the ham on screen is left until
// another one stands there.
class BusyPointer {
public:
    // The override cursor is pushed here and popped in the destructor, so every way out of the
    // scope restores it; copying is deleted so that one push is never popped twice.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

}  // namespace

// Creating the window: each step that fails is skipped. It opens on the last ham, the one most
// recently added.
frmAmateur::frmAmateur(storage::Database &database, platform::Services services, QWidget *owner)
    : QDialog(owner),
      settings_(QFileInfo(database.path()).absolutePath()),
      services_(services),
      messages_(services.messages),
      web_(services.web) {
    setObjectName(QStringLiteral("frmAmateur"));
    // Closing destroys the window; the next use makes it anew.
    setAttribute(Qt::WA_DeleteOnClose);
    // Controls must exist before they are connected, and the model must be connected before open
    // and showFirst, so that the first ham's textChanged signals fill the boxes.
    createControls();
    connectControls();
    connectModel();

    // The menu mark and the model take the stored partial-call choice before showSearch puts the
    // model's search state into the controls.
    const bool partialCall = settings_.readPrtcall();
    startmetgedeeltecall->setChecked(partialCall);
    model_.setPartialCall(partialCall);
    showSearch();
    // The window opens on the first ham and moves to the last, most recently added one shortly
    // after (also while it is hidden).
    if (!model_.open(database) || !model_.showFirst()) {
        reportFailure();
    }
    // The caption is shown even after a failure, from whatever state the model holds then.
    showCaption();
    // This fires after 300 ms; its handler stops it and moves to the last ham unless showHam has
    // stopped it first.
    opstarttimer->start();
}

frmAmateur::~frmAmateur() = default;

void frmAmateur::createControls() {
    setWindowTitle(QStringLiteral("HAM Lijst  (verzameling regelmatige/nieuwe) ronde bezoekers"));
    // With CustomizeWindowHint and only the title and close hints, the window has no minimize,
    // maximize or help buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFont(platform::verdana(9));

    // With no margins or spacing the menu bar sits right above the fixed client area, so the
    // window's size is the client size plus the menu bar.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    QMenu *opties = menuBar->addMenu(QStringLiteral("Opties"));
    delham = opties->addAction(QStringLiteral("Maak van onderliggende HAM Gehakt!"));
    delham->setObjectName(QStringLiteral("delham"));
    startmetgedeeltecall =
        opties->addAction(QStringLiteral("Altijd opstarten met : zoeken op gedeelte van Call"));
    // The mark is the stored partial-call choice and is flipped by the action before the triggered
    // handler runs.
    startmetgedeeltecall->setCheckable(true);
    startmetgedeeltecall->setObjectName(QStringLiteral("startmetgedeeltecall"));

    auto *client = new QWidget(this);
    client->setFixedSize(twips(kClientWidth), twips(kClientHeight));
    layout->addWidget(client, 0, Qt::AlignLeft | Qt::AlignTop);

    lblMessage = new QLabel(client);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(twipsRect(2160, 0, 3375, 360));
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setFont(platform::verdana(9, true));
    // Dark red for the message line, which shows "opgeslagen!" after a save until Timer1 clears
    // it.
    QPalette darkRed = lblMessage->palette();
    darkRed.setColor(QPalette::WindowText, QColor(192, 0, 0));
    lblMessage->setPalette(darkRed);

    // One label per field, in the order of HamListModel::Field.
    static const char *const labels[kFields] = {
        "Call:", "Naam:", "Adres",     "Postcode",    "Qth:",
        "Grid:", "Land:", "Telefoon:", "E-mailadres", "Bijzonderheden:"};
    for (int i = 0; i < kFields; ++i) {
        // Rows are 360 twips apart from 240: the call at 240, the e-mail at 3120, and the
        // particulars at 3480 at twice the height, ending at 4200, just above the buttons at 4320.
        const int top = 240 + 360 * i;
        // The call, address and e-mail rows are narrower to leave room for the small buttons at
        // left 5650, whose tops (270, 980, 3150) fall in those rows.
        const int width = (i == kCall || i == kAddress || i == kEmail) ? 3615 : 4215;
        QWidget *box = nullptr;
        if (i < kParticulars) {
            auto *text = new platform::TextBox(client);
            // Address, postcode and e-mail keep the box's own length; the others stop typing at
            // 50. typingLimit_ keeps whichever limit applies, so showField can bring a box back to
            // it after showing a longer text.
            if (i != kAddress && i != kPostcode && i != kEmail) {
                text->setMaxLength(50);
            }
            typingLimit_[i] = text->maxLength();
            text->setGeometry(twipsRect(2040, top, width, 360));
            txtFields[i] = text;
            box = text;
        } else {
            txtBijzonderheden = new QPlainTextEdit(client);
            txtBijzonderheden->setGeometry(twipsRect(2040, top, width, 720));
            txtBijzonderheden->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Tab moves the focus on instead of putting a tab in the particulars.
            txtBijzonderheden->setTabChangesFocus(true);
            box = txtBijzonderheden;
        }
        box->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        auto *label = new QLabel(QString::fromUtf8(labels[i]), client);
        label->setGeometry(twipsRect(120, top, 1815, 360));
        // The buddy lets the label's mnemonic focus the box; the accessible name is the label
        // without its colon, as "Call:" gives "Call".
        label->setBuddy(box);
        box->setAccessibleName(label->text().remove(QLatin1Char(':')));
    }
    QFont bold = txtFields[kName]->font();
    bold.setBold(true);
    txtFields[kName]->setFont(bold);
    txtFields[kCall]->setCursor(Qt::PointingHandCursor);

    // The three small buttons share left, width, height and font; only the top differs.
    auto smallButton = [client](const QString &caption, int top, const char *accessible) {
        auto *button = new QPushButton(caption, client);
        button->setGeometry(twipsRect(5650, top, 600, 300));
        button->setFont(platform::verdana(8.25));
        button->setAccessibleName(QString::fromLatin1(accessible));
        return button;
    };
    Command2 = smallButton(QStringLiteral("copy"), 270, "Call kopiëren");
    Command2->setObjectName(QStringLiteral("Command2"));
    cmdMap = smallButton(QStringLiteral("map"), 980, "Adres op de kaart");
    cmdMap->setObjectName(QStringLiteral("cmdMap"));
    Command3 = smallButton(QStringLiteral("copy"), 3150, "E-mailadres kopiëren");
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2->setAccessibleName(QStringLiteral("Call kopiëren"));
    Command3->setAccessibleName(QStringLiteral("E-mailadres kopiëren"));

    cmdUpdate = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                QStringLiteral("&Opslaan"), client);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setGeometry(twipsRect(4080, 4320, 1095, 900));
    cmdAdd = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("&Nieuw"),
                             client);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setGeometry(twipsRect(5280, 4320, 975, 900));
    cmdUpdate->setAccessibleName(QStringLiteral("Opslaan"));
    cmdAdd->setAccessibleName(QStringLiteral("Nieuw"));

    Frame1 = new QGroupBox(QStringLiteral("Vul eerst zoekitem in:"), client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 5400, 6255, 1215));
    Frame1->setFont(platform::verdana(8.25));
    auto *searchLabel = new QLabel(QStringLiteral("Zoek Item:"), Frame1);
    searchLabel->setGeometry(twipsRect(120, 240, 1215, 255));
    txtZoek = new platform::TextBox(Frame1);
    txtZoek->setObjectName(QStringLiteral("txtZoek"));
    txtZoek->setGeometry(twipsRect(120, 480, 2175, 330));
    searchLabel->setBuddy(txtZoek);
    txtZoek->setAccessibleName(QStringLiteral("Zoek Item"));
    Command4 = new QPushButton(QStringLiteral("wis"), Frame1);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(twipsRect(2280, 480, 495, 300));
    Command4->setAccessibleName(QStringLiteral("Zoektekst wissen"));
    auto *searchInLabel = new QLabel(QStringLiteral("Doorzoek:"), Frame1);
    searchInLabel->setGeometry(twipsRect(3240, 240, 975, 255));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(twipsRect(3240, 480, 1815, 330));
    // The entries are added in order, so the index that currentIndexChanged passes to
    // setSearchField is the entry's position in kSearchEntries.
    for (const char *entry : kSearchEntries) {
        Combo1->addItem(QString::fromUtf8(entry));
    }
    searchInLabel->setBuddy(Combo1);
    Combo1->setAccessibleName(QStringLiteral("Doorzoek"));
    Check1 = new QCheckBox(QStringLiteral("op deel van Call zoeken"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twipsRect(120, 840, 2775, 255));
    Check1->setAccessibleName(Check1->text());
    Command1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                               QStringLiteral("&Zoek"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(5160, 240, 975, 780));
    Command1->setAccessibleName(QStringLiteral("Zoek"));
    // These get size 9 over the group box's 8.25, which the box title and the "wis" button keep.
    for (QWidget *w : std::initializer_list<QWidget *>{searchLabel, txtZoek, searchInLabel, Combo1,
                                                       Check1, Command1}) {
        w->setFont(platform::verdana(9));
    }

    Data1 = new platform::NavigationBar(client);
    Data1->setObjectName(QStringLiteral("Data1"));
    // It runs along the bottom over the full width: 6795 + 390 = 7185, the client height.
    Data1->setGeometry(twipsRect(0, 6795, 6435, 390));

    auto timer = [this](const char *name, int interval) {
        return services_.timers.make(this, name, interval, true);
    };
    opstarttimer = timer("opstarttimer", 300);
    Timer1 = timer("Timer1", 2000);
    tmrKlik = timer("tmrKlik", 500);

    // The tab order runs through the ten fields.
    for (int i = 0; i + 1 < kFields; ++i) {
        setTabOrder(field(i), field(i + 1));
    }
    resize(sizeHint());
}

void frmAmateur::connectControls() {
    // Only the line edits; the particulars, the last field, are connected separately. Each
    // keystroke goes to setText, and the textChanged that comes back finds the box already holding
    // the text and does nothing.
    for (int i = 0; i < kFields - 1; ++i) {
        platform::TextBox *box = txtFields[size_t(i)];
        connect(box, &QLineEdit::textChanged, this,
                [this, i](const QString &text) { model_.setText(i, text); });
        connect(box, &platform::TextBox::lostFocus, this, [this, i] { txtFields_LostFocus(i); });
        // Any of these boxes, double-clicked, opens the lookup for the call on screen.
        connect(box, &platform::TextBox::doubleClicked, this, &frmAmateur::txtFields_DblClick);
        // The filter tracks the focused field, moves on at Enter and refuses typing in a box shown
        // in part.
        box->installEventFilter(this);
    }
    connect(txtBijzonderheden, &QPlainTextEdit::textChanged, this, &frmAmateur::particularsTyped);
    txtBijzonderheden->installEventFilter(this);
    // Mouse events of a QPlainTextEdit go to its viewport, so the double click is caught there.
    txtBijzonderheden->viewport()->installEventFilter(this);

    // Every move goes through recordAction: busy pointer while the model stores edits and reads
    // the ham, then a message if it failed.
    connect(Data1, &platform::NavigationBar::firstPressed, this,
            [this] { recordAction([this] { return model_.showFirst(); }); });
    connect(Data1, &platform::NavigationBar::previousPressed, this,
            [this] { recordAction([this] { return model_.showPrevious(); }); });
    connect(Data1, &platform::NavigationBar::nextPressed, this,
            [this] { recordAction([this] { return model_.showNext(); }); });
    connect(Data1, &platform::NavigationBar::lastPressed, this,
            [this] { recordAction([this] { return model_.showLast(); }); });

    connect(cmdAdd, &QPushButton::clicked, this, &frmAmateur::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmAmateur::cmdUpdate_Click);
    connect(cmdMap, &QPushButton::clicked, this, &frmAmateur::cmdMap_Click);
    connect(Command2, &QPushButton::clicked, this, &frmAmateur::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmAmateur::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmAmateur::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frmAmateur::Command4_Click);
    connect(delham, &QAction::triggered, this, &frmAmateur::delham_Click);
    connect(startmetgedeeltecall, &QAction::triggered, this,
            &frmAmateur::startmetgedeeltecall_Click);

    txtZoek->setTypedUpperCase(true);
    txtZoek->installEventFilter(this);
    connect(txtZoek, &QLineEdit::textChanged, &model_, &HamListModel::setSearchText);
    // The combo's index goes to the model as is, so its entries must keep the model's numbering.
    connect(Combo1, &QComboBox::currentIndexChanged, &model_, &HamListModel::setSearchField);
    connect(Check1, &QCheckBox::toggled, &model_, &HamListModel::setPartialCall);
    // Filtered so that its focus-out reaches Combo1_LostFocus.
    Combo1->installEventFilter(this);

    connect(Timer1, &platform::Timer::timeout, this, &frmAmateur::Timer1_Timer);
    connect(opstarttimer, &platform::Timer::timeout, this, &frmAmateur::opstarttimer_Timer);
    connect(tmrKlik, &platform::Timer::timeout, this, &frmAmateur::tmrKlik_Timer);
}

void frmAmateur::connectModel() {
    connect(&model_, &HamListModel::textChanged, this, [this](int index) {
        if (index == kParticulars) {
            showParticulars();
        } else {
            showField(index);
        }
    });
    connect(&model_, &HamListModel::positionChanged, this, &frmAmateur::showCaption);
    connect(&model_, &HamListModel::addAndSaveChanged, this, [this](bool enabled) {
        cmdAdd->setEnabled(enabled);
        cmdUpdate->setEnabled(enabled);
    });
    connect(&model_, &HamListModel::searchChanged, this, &frmAmateur::showSearch);
}

// Gives nullptr outside 0 to kParticulars; Enter and the tab order only ask for indexes up to
// kParticulars.
QWidget *frmAmateur::field(int index) const {
    if (index == kParticulars) {
        return txtBijzonderheden;
    }
    return index >= 0 && index < kParticulars ? txtFields[size_t(index)] : nullptr;
}

// The length of a box limits typing only: a longer text (a form longer than what it was made
// of, a participant's name, an import) is shown whole, and one longer than a line edit holds is
// shown in part, read-only, with a word on why.
void frmAmateur::showField(int index) {
    platform::TextBox *box = txtFields[size_t(index)];
    // Without the blocker, setText would send textChanged back to model_.setText, and a ham merely
    // shown would count as edited.
    const QSignalBlocker quiet(box);
    // Shown in part: read-only, the note as tooltip and description, and the length raised so that
    // the part is not cut. The filter uses that tooltip and read-only state to show the note when
    // the user types.
    if (model_.isShownInPart(index)) {
        const platform::PartShown part = model_.shownPart(index);
        box->setReadOnly(true);
        box->setToolTip(part.note);
        box->setAccessibleDescription(part.note);
        if (box->maxLength() != platform::kMostInALine) {
            box->setMaxLength(platform::kMostInALine);
        }
        if (box->text() != part.text) {
            box->setText(part.text);
        }
        return;
    }
    // Leaving the part-shown state clears the note, so the filter no longer refuses typing here.
    if (box->isReadOnly()) {
        box->setReadOnly(false);
        box->setToolTip(QString());
        box->setAccessibleDescription(QString());
    }
    const QString &text = model_.text(index);
    if (box->text() == text) {
        return;  // typed there
    }
    // Raised before the text goes in, lowered after, so that neither cuts it.
    const int length = std::max(typingLimit_[size_t(index)], int(text.size()));
    if (box->maxLength() < text.size()) {
        box->setMaxLength(length);
    }
    box->setText(text);
    if (box->maxLength() != length) {
        box->setMaxLength(length);
    }
}

// The particulars whole when they are short enough to edit, else their beginning, read-only,
// with a word on what is not shown.
void frmAmateur::showParticulars() {
    const bool inPart = model_.isShownInPart(kParticulars);
    // A whole text gets an empty note, so the tooltip and description left by a text shown in part
    // are cleared.
    const platform::PartShown part = inPart ? model_.shownPart(kParticulars)
                                            : platform::PartShown{model_.text(kParticulars), {}};
    const QSignalBlocker quiet(txtBijzonderheden);
    // The text is only set when it differs, since setPlainText moves the cursor to the start and
    // clears the undo history.
    if (txtBijzonderheden->toPlainText() != part.text) {
        txtBijzonderheden->setPlainText(part.text);
    }
    txtBijzonderheden->setReadOnly(inPart);
    txtBijzonderheden->setToolTip(part.note);
    txtBijzonderheden->setAccessibleDescription(part.note);
}

// What the model refuses (particulars grown past their limit) is taken back, the cursor where
// the typing began.
void frmAmateur::particularsTyped() {
    const QString text = txtBijzonderheden->toPlainText();
    // The model refuses only growth past kParticularsLimit, so shortening is always taken.
    if (model_.typeParticulars(text)) {
        return;
    }
    const QString &before = model_.text(kParticulars);
    // Example: 250 characters, 10 pasted at 100: the text is 260, the cursor at 110, grown is 10,
    // and the cursor goes back to 100, where the paste began; the clamp keeps it inside the
    // restored text.
    const int grown = int(text.size() - before.size());
    const int cursor = txtBijzonderheden->textCursor().position();
    {
        // Blocked so that putting the old text back does not run this handler again.
        const QSignalBlocker quiet(txtBijzonderheden);
        txtBijzonderheden->setPlainText(before);
    }
    QTextCursor back = txtBijzonderheden->textCursor();
    back.setPosition(std::clamp(cursor - grown, 0, int(before.size())));
    txtBijzonderheden->setTextCursor(back);
}

void frmAmateur::showCaption() {
    Data1->setCaption(model_.caption());
}

void frmAmateur::reportFailure() {
    messages_.show(this,
                   QStringLiteral("Data error event hit err:") + model_.lastError().description,
                   platform::MessageStyle::OkOnly);
}

void frmAmateur::recordAction(const std::function<bool()> &action) {
    bool done = false;
    {
        // The pointer is restored at the end of this scope, before any failure message appears.
        const BusyPointer busy;
        done = action();
    }
    if (!done) {
        reportFailure();
    }
}

// A ham asked for takes the place of the start-up move.
void frmAmateur::showHam(storage::Bookmark bookmark) {
    // Stopped so that the start-up move to the last ham cannot replace the ham asked for.
    opstarttimer->stop();
    recordAction([this, bookmark] { return model_.showStored(bookmark); });
}

void frmAmateur::opstarttimer_Timer() {
    // Stopped first so that the move to the last ham happens once.
    opstarttimer->stop();
    recordAction([this] { return model_.showLast(); });
}

void frmAmateur::Timer1_Timer() {
    // Clears "opgeslagen!" 2000 ms after a save, then stops until the next save starts it.
    lblMessage->clear();
    Timer1->stop();
}

void frmAmateur::cmdAdd_Click() {
    recordAction([this] { return model_.addNew(); });
    // The focus goes to the call whether or not addNew succeeded.
    txtFields[kCall]->setFocus();
}

void frmAmateur::cmdUpdate_Click() {
    bool saved = false;
    // recordAction returns nothing, so the result is caught in saved for the message line.
    recordAction([this, &saved] { return saved = model_.save(); });
    if (saved) {
        Timer1->start();
        lblMessage->setText(QStringLiteral("opgeslagen!"));
    }
}

void frmAmateur::delham_Click() {
    const platform::MessageAnswer answer =
        messages_.show(this,
                       QStringLiteral("Je gaat de info van ") + model_.text(kCall) +
                           QStringLiteral(" verwijderen?"),
                       platform::MessageStyle::OkCancelCritical,
                       model_.text(kName) + QStringLiteral(" vernietigen!"));
    // Only Cancel keeps the ham; any other answer removes it.
    if (answer == platform::MessageAnswer::Cancel) {
        return;
    }
    HamListModel::Removal removal = HamListModel::Removal::Failed;
    {
        const BusyPointer busy;
        // Removed and DroppedNew need no message; the model's signals bring the next ham on
        // screen.
        removal = model_.removeShown();
    }
    if (removal == HamListModel::Removal::LastOne) {
        messages_.show(
            this, QStringLiteral("Deze laatste kan je alleen maar wijzigen en niet verwijderen"),
            platform::MessageStyle::OkOnly);
    } else if (removal == HamListModel::Removal::Failed) {
        reportFailure();
    }
}

void frmAmateur::startmetgedeeltecall_Click() {
    // The action has already toggled its mark when this runs.
    const bool on = startmetgedeeltecall->isChecked();
    // A write failure is reported, but the model still takes the choice for this session.
    if (!settings_.writePrtcall(on)) {
        messages_.show(this,
                       QStringLiteral("De keuze voor zoeken op gedeelte van Call is niet bewaard: "
                                      "het bestand prtcall kan niet worden geschreven."),
                       platform::MessageStyle::OkCritical);
    }
    model_.setPartialCall(on);
}

void frmAmateur::cmdMap_Click() {
    const QString &address = model_.text(kAddress);
    if (!address.isEmpty()) {
        // Nothing happens without an address; the QTH goes along with it.
        web_.open(platform::webpages::mapsPlace(address, model_.text(kQth)));
    }
}

// A field left by the user gets its form; a grid that is too short is refused with its message
// and the focus goes back to it, an e-mail address that fails its check is reported.
void frmAmateur::txtFields_LostFocus(int index) {
    // After closeEvent has begun, or while hidden, a lost focus gives no form and no message;
    // close() forms the focused field itself.
    if (closed_ || !isVisible()) {
        return;
    }
    // A short grid is refused and gets the focus back, so the user must correct it; a rejected
    // e-mail is only reported and kept.
    switch (model_.leaveField(index)) {
        case HamListModel::FieldCheck::GridTooShort:
            messages_.show(this, QStringLiteral("Grid locatie moet uit 6 tekens bestaan"),
                           platform::MessageStyle::OkOnly);
            txtFields[size_t(index)]->setFocus();
            break;
        case HamListModel::FieldCheck::EmailRejected:
            // isEmail shows its message only when isEmailText also rejects the formed text; its
            // result is not used.
            isEmail(model_.text(index));
            break;
        case HamListModel::FieldCheck::Ok:
            break;
    }
}

bool frmAmateur::isEmail(const QString &text) {
    if (isEmailText(text)) {
        return true;
    }
    messages_.show(this, QStringLiteral("E-mailadres onjuist!"), platform::MessageStyle::OkCritical,
                   QStringLiteral("Corrigeer e-mailadres svp"));
    return false;
}

void frmAmateur::txtFields_DblClick() {
    const QString &call = model_.text(kCall);
    // Also reached from a double click in the particulars' viewport; an empty call opens nothing.
    if (!call.isEmpty()) {
        web_.open(platform::webpages::qrzLookup(call));
    }
}

void frmAmateur::Command2_Click() {
    // The second value is the hint's top in twips below the window's corner, near the copied
    // field's row.
    copyToClipboard(kCall, 600);
}

void frmAmateur::Command3_Click() {
    copyToClipboard(kEmail, 3500);
}

void frmAmateur::copyToClipboard(int fieldIndex, int hintTopTwips) {
    const QString text = model_.text(fieldIndex);
    if (text.isEmpty()) {
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared, then set; an empty field copies nothing and shows no hint.
    clipboard->clear();
    clipboard->setText(text);

    auto *hint = new frmMessage(services_.timers, this);
    // frameGeometry includes the frame, so the hint is placed from the window's outer corner, 1800
    // twips to the right.
    const QPoint corner = frameGeometry().topLeft();
    hint->move(corner.x() + twips(1800), corner.y() + twips(hintTopTwips));
    // exec is modal: this slot returns only when the hint closes.
    hint->exec();
}

bool frmAmateur::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        // Only line edits are recorded as the focused field; focusing the particulars or another
        // control leaves the last recorded one.
        for (int i = 0; i < kParticulars; ++i) {
            if (watched == txtFields[size_t(i)]) {
                model_.setFocusedField(i);
            }
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the search box runs the search and is consumed, so it reaches no button.
        if (enter && watched == txtZoek) {
            Command1_Click();
            return true;
        }
        // A text too long to edit here says so when the user tries.
        auto *box = qobject_cast<QWidget *>(watched);
        if (box && box != txtZoek && !key->isAutoRepeat() && editsText(key) &&
            !box->toolTip().isEmpty() && box->property("readOnly").toBool()) {
            messages_.show(this, box->toolTip(), platform::MessageStyle::OkInformation);
            return true;
        }
        // Enter in the particulars moves to Opslaan instead of starting a new line.
        if (enter && watched == txtBijzonderheden) {
            cmdUpdate->setFocus();
            return true;
        }
        // Enter in a line edit moves to the next field; from the e-mail field it reaches the
        // particulars.
        for (int i = 0; enter && i < kParticulars; ++i) {
            if (watched == txtFields[size_t(i)]) {
                field(i + 1)->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               watched == txtBijzonderheden->viewport()) {
        txtFields_DblClick();
    } else if (event->type() == QEvent::FocusOut && watched == Combo1) {
        Combo1_LostFocus();
    }
    // Everything not consumed above goes on to the watched control.
    return QDialog::eventFilter(watched, event);
}

void frmAmateur::keyPressEvent(QKeyEvent *event) {
    // Keys reach the window itself only when none of its controls has the focus.
    const QWidget *focus = QApplication::focusWidget();
    // QDialog's own handling would close the window at Escape and press the default button at
    // Enter, so those keys are accepted here when a control has the focus.
    if (focus && focus != this && isAncestorOf(focus)) {
        // Enter and Escape in a control do not close the window.
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape with no control focused closes through closeEvent, which stores the ham on
        // screen.
        close();
        return;
    }
    // Other keys are swallowed when no control has the focus.
    event->accept();
}

// Closing empties the search text and stores the ham on screen, the focused field in its form.
void frmAmateur::closeEvent(QCloseEvent *event) {
    if (!closed_) {
        // Set first: txtFields_LostFocus reads it, so focus changes during closing give no form
        // and no message, and a second close does not store again.
        closed_ = true;
        // Clearing sends textChanged, so the model's search text becomes empty as well.
        txtZoek->clear();
        if (multiFound_) {
            multiFound_->close();
        }
        if (!model_.close()) {
            reportFailure();
        }
    }
    // The close is accepted even when storing failed, and WA_DeleteOnClose then destroys the
    // window.
    event->accept();
    QDialog::closeEvent(event);
}

}  // namespace hamlist

#include "moc_frmAmateur.cpp"
