#include "notes/frmNotities.h"

#include "platform/Controls.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace notes {

using platform::twips;
using platform::twipsRect;

namespace {

constexpr int kClientWidth = 12285;
constexpr int kClientHeight = 3990;
constexpr int kAgendaTab = NotesModel::kAgenda - 1;

// The ten tabs share one row in equal widths, so all of them show whatever the font.
class EvenTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        if (count() > 0 && parentWidget()) {
            size.setWidth(parentWidget()->width() / count());
        }
        return size;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

class NoteTabs : public QTabWidget {
public:
    explicit NoteTabs(QWidget *parent) : QTabWidget(parent) {
        setTabBar(new EvenTabBar(this));
        // Little room beside the captions, as a tab of a tenth of the row needs.
        tabBar()->setStyleSheet(QStringLiteral(
            "QTabBar::tab { padding: 4px 1px; border: 1px solid palette(mid);"
            " border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
            " background: palette(button); }"
            "QTabBar::tab:selected { background: palette(window); }"
            "QTabBar::tab:!selected { margin-top: 2px; }"));
    }
};

}  // namespace

frmNotities::frmNotities(storage::Database &database, platform::Services services, QWidget *owner)
    : QDialog(owner), services_(services), notes_(database) {
    setObjectName(QStringLiteral("frmNotities"));
    createControls();

    // What the user types goes to the model; the boxes and the tabs show what the model holds.
    // The model is the context of the connections that reach it, so none outlives it.
    for (int n = 1; n <= NotesModel::kNotes; ++n) {
        QPlainTextEdit *box = txtNot[size_t(n)];
        connect(box, &QPlainTextEdit::textChanged, &notes_,
                [this, box, n] { notes_.setText(n, box->toPlainText()); });
    }
    connect(SSTab1, &QTabWidget::currentChanged, &notes_,
            [this](int index) { notes_.selectNote(index + 1); });
    connect(&notes_, &NotesModel::textChanged, this, &frmNotities::showText);
    connect(&notes_, &NotesModel::selectedNoteChanged, this, &frmNotities::showSelectedNote);
    connect(Command2, &QPushButton::clicked, this, &frmNotities::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmNotities::Command1_Click);
    connect(Timer1, &platform::Timer::timeout, this, &frmNotities::Timer1_Timer);
    connect(tmrOpstart, &platform::Timer::timeout, this, &frmNotities::tmrOpstart_Timer);

    // The first notes record shows until tmrOpstart goes on with the last one.
    Timer1->start();
    tmrOpstart->start();
    if (!notes_.open()) {
        services_.messages.show(this, notes_.lastError().description,
                                platform::MessageStyle::OkCritical);
    }
}

// A window that goes without being closed (the program ends under it) still stores its edits.
frmNotities::~frmNotities() {
    if (notes_.isEdited()) {
        notes_.store();
    }
}

void frmNotities::createControls() {
    setWindowTitle(QStringLiteral("Notities"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(twips(kClientWidth), twips(kClientHeight));
    setFont(platform::verdana(9));

    SSTab1 = new NoteTabs(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(120, 120, 12015, 3255));
    SSTab1->tabBar()->setFont(platform::verdana(9, true));
    SSTab1->setUsesScrollButtons(false);
    SSTab1->tabBar()->setElideMode(Qt::ElideNone);
    for (int n = 1; n <= NotesModel::kNotes; ++n) {
        auto *page = new QWidget;
        auto *note = new QPlainTextEdit(page);
        note->setObjectName(QStringLiteral("txtNot_%1").arg(n));
        note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        note->setTabChangesFocus(true);
        const QString caption =
            n < NotesModel::kNotes ? QStringLiteral("Notitie %1").arg(n) : QStringLiteral("Agenda");
        note->setAccessibleName(caption);
        txtNot[size_t(n)] = note;
        SSTab1->addTab(page, caption);
    }
    // The boxes stand 600 twips below the top of the tab control, whose tabs take part of that.
    const int top = std::max(0, twips(600) - SSTab1->tabBar()->sizeHint().height());
    for (int n = 1; n <= NotesModel::kNotes; ++n) {
        txtNot[size_t(n)]->setGeometry(twips(120), top, twips(11775), twips(2295));
    }
    SSTab1->setCurrentIndex(kAgendaTab);

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 3480, 4935, 375));
    Command2 = new QPushButton(QStringLiteral("Wis"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(8760, 3480, 1455, 375));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(10440, 3480, 1695, 375));
    for (QPushButton *button : {Command1, Command2}) {
        button->setAutoDefault(false);
        button->setAccessibleName(button->text());
    }

    Timer1 = services_.timers.make(this, "Timer1", 300, true);
    tmrOpstart = services_.timers.make(this, "tmrOpstart", 444, true);

    // "OK" first, then the tabs with their notes, then "Wis".
    setTabOrder(Command1, SSTab1);
    setTabOrder(SSTab1, Command2);
}

// The first note gets the focus, on its own tab so that what is typed shows where it goes.
void frmNotities::Timer1_Timer() {
    Timer1->stop();
    notes_.selectNote(1);
    txtNot[1]->setFocus();
}

// Until now the window showed the first record; what was typed meanwhile is stored there.
void frmNotities::tmrOpstart_Timer() {
    tmrOpstart->stop();
    notes_.showLast();
}

// A note shown is not an edit: a stored text the box shows in its own form (line ends, for
// one) goes back to the store only when the user changes it.
void frmNotities::showText(int note) {
    QPlainTextEdit *box = txtNot[size_t(note)];
    if (box->toPlainText() != notes_.text(note)) {
        const QSignalBlocker quiet(box);
        box->setPlainText(notes_.text(note));
    }
}

void frmNotities::showSelectedNote(int note) {
    SSTab1->setCurrentIndex(note - 1);
    Label1->setText(QStringLiteral("Je werkt in tabblad ") + QString::number(note));
}

void frmNotities::Command2_Click() {
    const int n = notes_.selectedNote();
    const platform::MessageAnswer answer = services_.messages.show(
        this,
        QStringLiteral("Je gaat notitie ") + QString::number(n) + QStringLiteral(" verwijderen"),
        platform::MessageStyle::OkCancelInformation, QStringLiteral("Verwijder deelnotitie"));
    if (answer != platform::MessageAnswer::Ok) {
        return;
    }
    if (!notes_.clearNote(n)) {
        tellNotStored();
    }
    txtNot[size_t(n)]->setFocus();
}

// Notes that could not be stored stay on screen.
void frmNotities::Command1_Click() {
    if (!notes_.storeWithBlanks()) {
        tellNotStored();
        return;
    }
    close();
}

void frmNotities::tellNotStored() {
    services_.messages.show(
        this,
        QStringLiteral("De notities zijn niet opgeslagen.\n") + notes_.lastError().description,
        platform::MessageStyle::OkCritical);
}

void frmNotities::closeWithOwner() {
    closingWithOwner_ = true;
    close();
}

void frmNotities::closeEvent(QCloseEvent *event) {
    // The user may keep the window, and so the notes that could not be stored; when the program
    // ends they go.
    if (!notes_.store()) {
        if (closingWithOwner_) {
            tellNotStored();
        } else {
            const platform::MessageAnswer answer = services_.messages.show(
                this,
                QStringLiteral("De notities zijn niet opgeslagen.\n") +
                    notes_.lastError().description +
                    QStringLiteral("\n\nVenster toch sluiten? De tekst die niet is opgeslagen "
                                   "gaat dan verloren."),
                platform::MessageStyle::OkCancelExclamation, QStringLiteral("Notities"));
            if (answer != platform::MessageAnswer::Ok) {
                event->ignore();
                return;
            }
        }
        // Let go: no second attempt, and no second message.
        notes_.dropEdits();
    }
    event->accept();
    QDialog::closeEvent(event);
}

// Escape does not close the window: it is closed by "OK" or its close button, storing the notes.
void frmNotities::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace notes

#include "moc_frmNotities.cpp"
