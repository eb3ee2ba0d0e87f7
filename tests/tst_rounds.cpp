/*
 * Qt Test suite that drives the round sheet's main window, its start dialog and its call entry box
 * through their real widgets, with fake clock, message boxes, web launcher, printer and voices
 * from the fixture. init() gives each test a fresh temporary folder holding a "basis" file and a
 * "qrz" table of three hams. Each test queues message-box answers and modal-window handlers before
 * the action that triggers them, then checks texts, colours, timers and the "ronde" records read
 * back from the folder. The helpers in the anonymous namespace turn stored values into text that
 * tells null, empty and missing fields apart. cleanup() removes the dialog before the main window
 * and fails the test if a queued modal handler was never used or reported a problem.
 */
#include "Fixture.h"
#include "TestMain.h"

#include "MainControls.h"
#include "SpeechFixture.h"
#include "hamlist/frmAmateur.h"
#include "platform/WebLauncher.h"
#include "platform/fakes/FakePrinterSurface.h"
#include "roundmodel/DateTexts.h"
#include "roundsheet/frmDialog.h"
#include "roundsheet/frmMain.h"
#include "roundsheet/frmToevoegen.h"
#include "storage/Database.h"
#include "storage/TableCursor.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using platform::MessageAnswer;
using platform::MessageStyle;
using roundsheet::frmDialog;
using roundsheet::frmMain;
using roundsheet::frmToevoegen;

// Registering these enums as metatypes lets QTest::addColumn and QFETCH carry them as data
// columns, for example the answer in wipeTheSheet and the outcome in leavingWithoutARound.
Q_DECLARE_METATYPE(platform::MessageAnswer)
Q_DECLARE_METATYPE(roundsheet::frmDialog::Outcome)

namespace {

// The background every control of the row holding the turn is expected to have; turnColours builds
// the same light yellow on its own and compares the colour drawn on screen as well.
const QColor kTurnColour(255, 255, 192);
// The long date the sheet is expected to show for the local day init() sets on the fake clock;
// beginRound checks it both on screen and in the stored "datum" field.
const QString kDateText = QStringLiteral("donderdag 10 december 2026");

// Gives QTest::toString readable names, so a failed QCOMPARE of two outcomes prints "Browse" or
// "Abandoned" rather than a number; "?" covers a value outside the switch.
const char *outcomeName(frmDialog::Outcome outcome) {
    switch (outcome) {
        case frmDialog::Outcome::Open:
            return "Open";
        case frmDialog::Outcome::Browse:
            return "Browse";
        case frmDialog::Outcome::Abandoned:
            return "Abandoned";
        case frmDialog::Outcome::RoundBegun:
            return "RoundBegun";
        case frmDialog::Outcome::NotBegun:
            return "NotBegun";
    }
    return "?";
}

// A stored value as text that tells a field without value from an empty one.
QString describe(const QVariant &value) {
    // The string case is checked first because a QVariant holding a null QString is still valid,
    // so "<null>" and "\"\"" stay distinct, for example a field never written against one written
    // empty.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("<null>")
                             : QLatin1Char('"') + text + QLatin1Char('"');
    }
    if (!value.isValid()) {
        return QStringLiteral("<invalid>");
    }
    // Any other type reads as its type name and value, so a stored true flag reads "bool:true" and
    // cannot be mistaken for the text "true".
    return QString::fromLatin1(value.typeName()) + QLatin1Char(':') + value.toString();
}

// Every record of a table, each as "field=value" entries.
QList<QStringList> storedRecords(const QString &folder, const char *table) {
    QList<QStringList> records;
    // The field names come from the table definition in the order the stored values use, so entry
    // f pairs field f with value f; the definition is looked up once for all records.
    const storage::TableDef *def = storage::findTable(QString::fromLatin1(table));
    for (const storage::RecordValues &values : fixture::storedValues(folder, table)) {
        QStringList record;
        for (size_t f = 0; f < values.size(); ++f) {
            record << def->fields[qsizetype(f)] + QLatin1Char('=') + describe(values[f]);
        }
        records << record;
    }
    return records;
}

// One field of every round, described.
QStringList storedField(const QString &folder, const QString &field) {
    QStringList values;
    // The index is looked up once in the ronde table and then read from each stored record, so the
    // result has one entry per round, oldest first as stored.
    const int index = storage::rondeTable().fieldIndex(field);
    for (const storage::RecordValues &record : fixture::storedValues(folder, "ronde")) {
        values << describe(record[size_t(index)]);
    }
    return values;
}

// Matches describe() for a non-null string, so expected lists built with quoted() compare directly
// with what storedField returns.
QString quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The hams the look-ups find. Their QTHs are upper case already, as the sheet shows QTHs.
QList<fixture::Record> hams() {
    // Builds one qrz record with the five fields the look-ups read; the two-character grid of
    // PE1BAD is the one rowLookUp expects to be rejected as an invalid locator.
    auto ham = [](const char *call, const char *naam, const char *qth, const char *grid,
                  const char *topic) {
        return fixture::Record{{"call", QString::fromUtf8(call)},
                               {"naam", QString::fromUtf8(naam)},
                               {"qth", QString::fromUtf8(qth)},
                               {"grid", QString::fromUtf8(grid)},
                               {"byzonderheden", QString::fromUtf8(topic)}};
    };
    // PA3ABC's grid JO33AB is the one the tests expect to give a distance of 176 from the home
    // locator; QX9ZZA is the entry rowLookUp expects to show a fixed name, topic and distance
    // instead of its stored topic.
    return {ham("PA3ABC", "Henk", "DELFT", "JO33AB", "Antennes bouwen"),
            ham("PE1BAD", "Piet", "GOUDA", "JO2", "Fietsen"),
            ham("QX9ZZA", "Maker", "ZOETERMEER", "JO22AB", "iets anders")};
}

// Counts the times a window is hidden.
class HideCounter : public QObject {
public:
    // The filter is installed as soon as the counter exists, so a hide during the call that
    // follows is counted; the window is held in a QPointer so the destructor can tell whether it
    // still exists.
    explicit HideCounter(QWidget *window) : window_(window) { window->installEventFilter(this); }
    ~HideCounter() override {
        if (window_) {
            window_->removeEventFilter(this);
        }
    }
    int count = 0;

protected:
    // Returning false lets the Hide event still reach the window; only events of the watched
    // window are counted.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && event->type() == QEvent::Hide) {
            ++count;
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

// Escape in a call entry box, which closes it.
void escapeCallEntry(QWidget *window) {
    // Serves as a ModalAnswers handler; a failed QVERIFY only leaves this helper, so the box stays
    // open and the test fails on the pending or problems check instead.
    auto *box = qobject_cast<frmToevoegen *>(window);
    QVERIFY(box);
    QTest::keyClick(box->Text1, Qt::Key_Escape);
}

// Message boxes that stay on screen a while: each one answered moves the clock on.
class SlowAnswers : public platform::fakes::FakeMessageBoxes {
public:
    // The clock moves forward before the answer is returned, so code that reads the time after the
    // box sees it later by secondsOnScreen; with 180 seconds a box answered at 20:15 returns at
    // 20:18.
    MessageAnswer show(QWidget *owner, const QString &text, MessageStyle style,
                       const QString &title = {}) override {
        if (clock) {
            clock->advanceSecs(secondsOnScreen);
        }
        return FakeMessageBoxes::show(owner, text, style, title);
    }
    platform::fakes::FakeClock *clock = nullptr;
    qint64 secondsOnScreen = 0;
};

// A call entry box answered by typing a call and Enter.
std::function<void(QWidget *)> typeCall(const QString &call) {
    // The call is captured by value because the handler runs later, when the modal box opens, long
    // after typeCall has returned.
    return [call](QWidget *window) {
        auto *box = qobject_cast<frmToevoegen *>(window);
        QVERIFY(box);
        QTest::keyClicks(box->Text1, call);
        QTest::keyClick(box->Text1, Qt::Key_Return);
    };
}

// What a control shows as its background: a pixel of it as drawn, inside its frame near its
// right edge (text stands left in the boxes and in the middle of the buttons).
QString drawnColour(QWidget *control) {
    // grab() renders the control as it is painted, so the palette and the stylesheet must both
    // give the colour; name() yields the "#rrggbb" form that turnColours compares with the
    // palette's name().
    const QImage image = control->grab().toImage();
    return image.pixelColor(image.width() - 8, image.height() / 2).name();
}

}  // namespace

namespace QTest {
// QTest frees the returned string with delete[], hence the copy through qstrdup rather than
// returning the static name.
template <>
char *toString(const frmDialog::Outcome &outcome) {
    return qstrdup(outcomeName(outcome));
}
}  // namespace QTest

// Each private slot is a test; Qt Test runs init() before and cleanup() after every one, so the
// folder, fakes, modal handlers and windows below never carry over between tests.
class RoundsTest : public QObject {
    Q_OBJECT

private:
    // Held through a pointer so that init() can make a new, empty folder for each test.
    std::unique_ptr<QTemporaryDir> dir_;
    fixture::Fakes fakes_;
    // Modal windows are answered by handlers queued here under the window's object name; seen()
    // lists the names opened and pending() counts handlers still waiting.
    std::unique_ptr<ModalAnswers> modals_;
    // The start dialog is made from the main window, so cleanup() destroys it before w_ rather
    // than leaving it to member destruction order.
    std::unique_ptr<frmDialog> dialog_;
    std::unique_ptr<frmMain> w_;

    QString folder() const { return dir_->path(); }
    QString file(const char *name) const { return QDir(folder()).filePath(QLatin1String(name)); }

    // The bytes are written exactly as given, CRLF line ends included, because the tests feed the
    // files as the program stores them.
    void writeFile(const char *name, const QByteArray &bytes) {
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A missing file reads as an empty array, so a check of the "flag" file fails plainly when
    // nothing was written.
    QByteArray readFile(const char *name) const {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Replaces any window an earlier call made; the window reads the folder set up by init() and
    // takes its services from fakes_.
    frmMain &makeWindow() {
        w_ = fixture::makeMainWindow(folder(), fakes_.services());
        return *w_;
    }

    // The main window on screen with the focus, for keys, clicks and focus changes.
    bool showWindow(QWidget &window) {
        window.show();
        window.activateWindow();
        // qWaitForWindowActive returns false after its timeout, which callers turn into a failure
        // with QVERIFY.
        return QTest::qWaitForWindowActive(&window);
    }

    // The start dialog as the main window makes it, its unload timer stopped.
    frmDialog &makeDialog(frmMain &main) {
        dialog_ = std::make_unique<frmDialog>(main);
        // With the timer stopped, the test chooses when the question comes by calling
        // tmrUnload_Timer() itself, after the answer is queued.
        dialog_->tmrUnload->stop();
        return *dialog_;
    }

    // The start dialog answered Yes: a new round is pending.
    frmDialog &newRoundDialog(frmMain &main) {
        frmDialog &dlg = makeDialog(main);
        // The fake message boxes answer from a queue, so the Yes must be queued before the timer
        // handler asks the question.
        fakes_.messages.queueAnswer(MessageAnswer::Yes);
        dlg.tmrUnload_Timer();
        return dlg;
    }

    // Rows 1..count hold unknown calls PD0A1, PD0A2, ...
    static void fillRows(frmMain &w, int count) {
        for (int i = 0; i < count; ++i) {
            // Setting the text directly runs the row's look-up; these calls are not in the qrz
            // table, so the rows hold a call and nothing else.
            fixture::ui(w).Text1[i]->setText(QStringLiteral("PD0A%1").arg(i + 1));
        }
    }

    // One entry per row in row order, empty for a free row, so a whole expected sheet can be
    // compared at once.
    static QStringList calls(const frmMain &w) {
        QStringList result;
        for (const platform::TextBox *box : fixture::ui(w).Text1) {
            result << box->text();
        }
        return result;
    }

    // The order is call, name, QTH, topic, distance: Text4 holds the topic and Text5 the distance.
    static QStringList rowTexts(const frmMain &w, int i) {
        return {fixture::ui(w).Text1[i]->text(), fixture::ui(w).Text2[i]->text(),
                fixture::ui(w).Text3[i]->text(), fixture::ui(w).Text4[i]->text(),
                fixture::ui(w).Text5[i]->text()};
    }

    // The controls a mark is expected to disable: four of the five text boxes (the distance box
    // Text5 stays enabled), the turn button and the other mark, so checking Luisteren freezes Weg
    // and the reverse.
    static QList<QWidget *> frozenByMark(frmMain &w, int i, bool listening) {
        return {fixture::ui(w).Text1[i],
                fixture::ui(w).Text2[i],
                fixture::ui(w).Text3[i],
                fixture::ui(w).Text4[i],
                fixture::ui(w).cmdBeurt[i],
                listening ? static_cast<QWidget *>(fixture::ui(w).Check1[i])
                          : fixture::ui(w).Check2[i]};
    }

private Q_SLOTS:
    // A new folder per test keeps stored rounds from leaking between tests.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // The fixed local time is why begin texts read 20:15 and the date reads as kDateText.
        fakes_.clock.setLocalNow(QDateTime(QDate(2026, 12, 10), QTime(20, 15, 0)));
        fakes_.messages.clear();
        fakes_.web.clear();
        modals_ = std::make_unique<ModalAnswers>();
        // The last line is the home locator that rowLookUp expects to find in txtLoc[0]; distances
        // in the tests are measured from it.
        writeFile("basis", "PI4ZUD\r\nZoetermeer\r\n145.550\r\nMhz\r\nJO22ab\r\n");
        // Every test starts with the three hams of hams() in the qrz table;
        // longValuesOnTheSheetStayWhole seeds it again with one more.
        fixture::seedTable(folder(), "qrz", hams());
    }
    void cleanup() {
        // The dialog goes first because it was made from the window; closing the window then
        // stores whatever round it shows.
        dialog_.reset();
        if (w_) {
            w_->close();
        }
        w_.reset();
        // Problems and the pending count are read before modals_ is destroyed, and checked only
        // afterwards, so a failing check still leaves no objects behind for the next test.
        const QStringList problems = modals_->problems();
        const qsizetype pending = modals_->pending();
        modals_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        QCOMPARE(pending, 0);
    }

    // --- the start dialog ------------------------------------------------------------------

    void startDialogAsksForANewRound() {
        frmMain &w = makeWindow();
        // Made on the stack rather than through makeDialog so the unload timer is seen running as
        // the dialog sets it up.
        frmDialog dlg(w);
        QCOMPARE(dlg.objectName(), QStringLiteral("frmDialog"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Welkom Kringbaas"));
        QCOMPARE(dlg.OKButton->text(), QStringLiteral("Begin Ronde"));
        QVERIFY(!dlg.OKButton->isEnabled());
        QVERIFY(dlg.tmrUnload->isActive());
        // Stopped so the question is asked only by the explicit call below, after its answer is
        // queued.
        dlg.tmrUnload->stop();

        // Only the shown question is checked here; the effect of No is covered by
        // leavingWithoutARound.
        fakes_.messages.queueAnswer(MessageAnswer::No);
        dlg.tmrUnload_Timer();
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QCOMPARE(fakes_.messages.shown()[0].text, QStringLiteral("Een niewe ronde beginnen?"));
        QCOMPARE(fakes_.messages.shown()[0].title,
                 QStringLiteral("Kies nieuwe ronde of oud bekijken"));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::YesNoQuestion);
    }

    void answerYesPreparesANewRound() {
        // Ten stored rounds, so the new round is expected to get number 11.
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(10));
        frmMain &w = makeWindow();
        w.sheet().setMode(roundmodel::RoundMode::Off);  // as the last start left it
        QVERIFY(!fixture::ui(w).Command1->isEnabled());
        // Disabled by hand so the check after Yes shows that the new round enables it again.
        fixture::ui(w).Command3->setEnabled(false);
        frmDialog &dlg = makeDialog(w);
        QVERIFY(showWindow(dlg));
        // Typing before the question enables the button; after Yes both boxes are expected to be
        // cleared and the button disabled again, while the dialog stays open for the controller.
        dlg.Text1->setText(QStringLiteral("PA3ABC"));
        dlg.Text2->setText(QStringLiteral("Henk"));
        QVERIFY(dlg.OKButton->isEnabled());

        fakes_.messages.queueAnswer(MessageAnswer::Yes);
        dlg.tmrUnload_Timer();

        QVERIFY(w.sheet().isNew());
        for (const platform::TextBox *box :
             {fixture::ui(w).txtKringbaasCall, fixture::ui(w).txtKringbaasNaam,
              fixture::ui(w).txtDatum}) {
            QCOMPARE(box->text(), QString());
        }
        for (int i = 0; i < frmMain::kRows; ++i) {
            QCOMPARE(rowTexts(w, i), QStringList({"", "", "", "", ""}));
            QVERIFY(!fixture::ui(w).Check2[i]->isChecked());
        }
        QVERIFY(fixture::ui(w).Command1->isEnabled());
        QVERIFY(fixture::ui(w).Command3->isEnabled());
        QCOMPARE(fixture::ui(w).txtRondeNR->text(), QStringLiteral("11"));
        // A new round writes "aan" to the flag file at once, and the sheet's mode gives the same
        // word.
        QCOMPARE(readFile("flag"), QByteArray("aan\r\n"));
        QCOMPARE(roundmodel::modeWord(w.sheet().mode()), QStringLiteral("aan"));
        QCOMPARE(dlg.outcome(), frmDialog::Outcome::Open);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.OKButton->isEnabled());
    }

    // Answer No, or Yes followed by Escape in the call box: the latest round is shown again and
    // nothing is stored.
    void leavingWithoutARound_data() {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<frmDialog::Outcome>("outcome");
        QTest::newRow("No") << false << frmDialog::Outcome::Browse;
        QTest::newRow("Yes, then Escape") << true << frmDialog::Outcome::Abandoned;
    }
    void leavingWithoutARound() {
        QFETCH(bool, escape);
        QFETCH(frmDialog::Outcome, outcome);
        // Ten rounds stored, so the latest, round 10 with controller PA10, is the one expected on
        // screen afterwards.
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(10));
        // A snapshot of every stored field, compared at the end to prove that neither way of
        // leaving wrote anything.
        const QList<QStringList> seeded = storedRecords(folder(), "ronde");
        frmMain &w = makeWindow();
        frmDialog &dlg = makeDialog(w);
        // For the Escape case the Yes is consumed by the timer call just below, before the signal
        // is connected, so the emptying done for the new round is not recorded.
        fakes_.messages.queueAnswer(escape ? MessageAnswer::Yes : MessageAnswer::No);
        if (escape) {
            dlg.tmrUnload_Timer();
        }
        QStringList numbers;
        // The dialog is the connection's context, so the lambda is disconnected when dlg is
        // destroyed; it records only changes of the round number.
        connect(&w.sheet(), &roundmodel::RoundSheet::textChanged, &dlg,
                [&numbers, &w](roundmodel::Field field) {
                    if (field == roundmodel::Field::RoundNumber) {
                        numbers << w.sheet().text(field);
                    }
                });
        if (escape) {
            QTest::keyClick(dlg.Text1, Qt::Key_Escape);
        } else {
            dlg.tmrUnload_Timer();
        }

        QCOMPARE(dlg.outcome(), outcome);
        // The expected trace: the number is emptied first and then set to 10, the latest stored
        // round, so leaving never shows a half-prepared round.
        QCOMPARE(numbers, QStringList({"", "10"}));  // emptied, then the latest stored round
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 10 van de 10"));
        QCOMPARE(fixture::ui(w).txtKringbaasCall->text(), QStringLiteral("PA10"));
        QVERIFY(!fixture::ui(w).Command1->isEnabled());
        if (escape) {
            QVERIFY(!fixture::ui(w).Command3->isEnabled());
        }
        QCOMPARE(readFile("flag"), QByteArray("uit\r\n"));
        QCOMPARE(roundmodel::modeWord(w.sheet().mode()), QStringLiteral("uit"));
        QVERIFY(!dlg.isVisible());

        // The window stores its round on close, so it is closed before the store is read back and
        // compared with the snapshot.
        dialog_.reset();
        w.close();
        QCOMPARE(storedRecords(folder(), "ronde"), seeded);
    }

    void beginButtonNeedsCallAndName_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        // The rows show the rule the button is expected to follow: a call of at least one
        // character and a name of at least three, blanks counting as characters, so "   " passes
        // and "Ab" never does.
        QTest::newRow("nothing") << ""
                                 << "" << false;
        QTest::newRow("name only") << ""
                                   << "Henk" << false;
        QTest::newRow("call only") << "PA3ABC"
                                   << "" << false;
        QTest::newRow("two letters never") << "PA3ABC"
                                           << "Ab" << false;
        QTest::newRow("three letters") << "K"
                                       << "Abc" << true;
        QTest::newRow("blank call counts") << "   "
                                           << "Abc" << true;
        QTest::newRow("blank name counts") << "PA3ABC"
                                           << "   " << true;
    }
    void beginButtonNeedsCallAndName() {
        QFETCH(QString, call);
        QFETCH(QString, name);
        frmMain &w = makeWindow();
        // The dialog is answered Yes first; before that the boxes begin nothing
        // (nothingBeginsBeforeTheQuestion).
        frmDialog &dlg = newRoundDialog(w);
        dlg.Text1->setText(call);
        dlg.Text2->setText(name);
        QTEST(dlg.OKButton->isEnabled(), "enabled");
        // The order of typing does not matter.
        dlg.Text1->clear();
        dlg.Text2->clear();
        QVERIFY(!dlg.OKButton->isEnabled());
        dlg.Text2->setText(name);
        dlg.Text1->setText(call);
        QTEST(dlg.OKButton->isEnabled(), "enabled");
    }

    void callAndNameBoxKeys() {
        frmMain &w = makeWindow();
        frmDialog &dlg = newRoundDialog(w);
        QVERIFY(showWindow(dlg));
        dlg.Text1->setFocus();
        // Lower-case keys show as upper case in the call box.
        QTest::keyClicks(dlg.Text1, QStringLiteral("pd9zz"));
        QCOMPARE(dlg.Text1->text(), QStringLiteral("PD9ZZ"));

        // Drops the start question from the record so the count below sees only the look-up's
        // message.
        fakes_.messages.clear();
        QTest::keyClick(dlg.Text1, Qt::Key_Return);
        QCOMPARE(dlg.focusWidget(), dlg.Text2);
        // Leaving the call box looked the call up; it is not in the list.
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QCOMPARE(fakes_.messages.shown()[0].text, QStringLiteral("Voer je naam in"));
        QCOMPARE(dlg.outcome(), frmDialog::Outcome::Open);

        // Enter in the name box goes to the button only when it can be pressed.
        QTest::keyClicks(dlg.Text2, QStringLiteral("Ab"));
        // "Ab" is too short, so Enter leaves the focus in the name box.
        QTest::keyClick(dlg.Text2, Qt::Key_Return);
        QCOMPARE(dlg.focusWidget(), dlg.Text2);
        QTest::keyClicks(dlg.Text2, QStringLiteral("e"));
        QVERIFY(dlg.OKButton->isEnabled());
        QTest::keyClick(dlg.Text2, Qt::Key_Return);
        QCOMPARE(dlg.focusWidget(), dlg.OKButton);
        QCOMPARE(dlg.outcome(), frmDialog::Outcome::Open);
        // And Enter there begins the round, as a click does.
        QTest::keyClick(dlg.OKButton, Qt::Key_Return);
        QCOMPARE(dlg.outcome(), frmDialog::Outcome::RoundBegun);
        QCOMPARE(fixture::ui(w).txtKringbaasNaam->text(), QStringLiteral("Abe"));
        // The begun round started both timers; stopping them keeps them from firing into later
        // tests.
        fixture::timer(w, "Timer1")->stop();
        fixture::timer(w, "tmrRondeTijd")->stop();
    }

    void controllerCallIsLookedUp_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        QTest::addColumn<frmDialog::Outcome>("outcome");
        QTest::addColumn<QString>("message");
        // In this row the name found by the look-up alone begins the round, with no click on the
        // button; the blanks and lower case are normalised to PA3ABC.
        QTest::newRow("known, typed lower case with blanks")
            << " pa3abc "
            << "PA3ABC"
            << "Henk" << frmDialog::Outcome::RoundBegun << "";
        QTest::newRow("unknown") << "PD9ZZ"
                                 << "PD9ZZ"
                                 << "" << frmDialog::Outcome::Open << "Voer je naam in";
        QTest::newRow("unknown, named by hand")
            << "PD9ZZ"
            << "PD9ZZ"
            << "Piet" << frmDialog::Outcome::RoundBegun << "Voer je naam in";
        // An apostrophe in the call must not break the look-up; it is simply not found, like any
        // unknown call.
        QTest::newRow("quote in the call") << "O'NEIL"
                                           << "O'NEIL"
                                           << "" << frmDialog::Outcome::Open << "Voer je naam in";
    }
    void controllerCallIsLookedUp() {
        QFETCH(QString, typed);
        QFETCH(frmDialog::Outcome, outcome);
        QFETCH(QString, message);
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(2));
        frmMain &w = makeWindow();
        frmDialog &dlg = newRoundDialog(w);
        fakes_.messages.clear();
        // Kept to show that a failed look-up leaves the progress line untouched.
        const QString progressBefore = fixture::ui(w).Label5->text();
        // A distance left in the calculator by an earlier station.
        fixture::ui(w).txtLoc[1]->setText(QStringLiteral("JO33AB"));
        fixture::ui(w).cmdCalc->click();
        // 176 is the distance the tests expect between the home locator and JO33AB, the grid of
        // PA3ABC, so it would look right in the controller's row by mistake.
        QCOMPARE(fixture::ui(w).labDistance->text(), QStringLiteral("176"));
        dlg.Text1->setText(typed);
        // Called directly because the dialog is not shown here, so no real focus change can
        // happen.
        dlg.Text1_LostFocus();
        // Only this row needs a name typed after the look-up; the data tag picks it out without
        // another column.
        if (QByteArray(QTest::currentDataTag()) == "unknown, named by hand") {
            dlg.Text2->setText(QStringLiteral("Piet"));
            dlg.OKButton_Click();
            // The controller's row gets no distance that belongs to another station.
            QCOMPARE(fixture::ui(w).Text1[0]->text(), QStringLiteral("PD9ZZ"));
            QCOMPARE(fixture::ui(w).Text5[0]->text(), QString());
            QCOMPARE(fixture::ui(w).Text4[0]->text(), QStringLiteral("Kringbaas"));
        }

        // QTEST reads the "call" and "name" columns without QFETCH, comparing the boxes with the
        // expected normalised values.
        QTEST(dlg.Text1->text(), "call");
        QTEST(dlg.Text2->text(), "name");
        QCOMPARE(dlg.outcome(), outcome);
        // No message means the look-up found the call: the name from the qrz table is taken and
        // the round begins with the clock time, 20:15.
        if (message.isEmpty()) {
            QCOMPARE(fakes_.messages.shown().size(), 0);
            QCOMPARE(fixture::ui(w).txtKringbaasNaam->text(), QStringLiteral("Henk"));
            QVERIFY(fixture::ui(w).Label5->text().startsWith(
                QStringLiteral("Ronde is gestart om 20:15")));
        } else if (outcome == frmDialog::Outcome::Open) {
            QCOMPARE(fakes_.messages.shown().size(), 1);
            QCOMPARE(fakes_.messages.shown()[0].text, message);
            QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkOnly);
            QCOMPARE(fixture::ui(w).Label5->text(), progressBefore);
            QCOMPARE(fixture::ui(w).txtKringbaasCall->text(), QString());
            QVERIFY(!fixture::timer(w, "Timer1")->isActive());
        }
        fixture::timer(w, "Timer1")->stop();
        fixture::timer(w, "tmrRondeTijd")->stop();
    }

    void beginRound_data() {
        QTest::addColumn<QByteArray>("rondetijd");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("end");
        // The bar's maximum: 59 ticks a second of the planned time; 1 (an empty bar) without one.
        QTest::addColumn<int>("barMaximum");
        // From 20:15, 45 minutes end at 21:00; the bar's maximum is 45 × 3540 = 159300.
        QTest::newRow("45 minutes") << QByteArray("45\r\n") << "45"
                                    << "21:00" << 45 * 3540;
        // A planned time that is not a number gives no end: the expected end is the start time and
        // the bar gets the empty maximum of 1.
        QTest::newRow("letters") << QByteArray("lang\r\n") << "lang"
                                 << "20:15" << 1;
        // 240 minutes from 20:15 pass midnight and end at 00:15; only the time of day is shown.
        QTest::newRow("past midnight") << QByteArray("240\r\n") << "240"
                                       << "00:15" << 240 * 3540;
        // The planned time keeps the trailing non-breaking space as read, yet the round is still
        // expected to last 2 minutes, ending at 20:17.
        QTest::newRow("non-breaking space after")
            << QByteArray("2\xA0\r\n") << QString::fromUtf8("2\u00A0") << "20:17" << 2 * 3540;
        // 0.0001 minutes would give 0.354 ticks at 3540 a minute, less than one, so the expected
        // maximum is the empty bar's 1 and the end stays 20:15.
        QTest::newRow("too short for the bar") << QByteArray("0.0001\r\n") << "0.0001"
                                               << "20:15" << 1;
    }
    void beginRound() {
        QFETCH(QByteArray, rondetijd);
        QFETCH(QString, end);
        // The planned time is read from this file; it is written before the window is made.
        writeFile("rondetijd", rondetijd);
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(3));
        frmMain &w = makeWindow();
        // The clocks and the round time are started by the round; what they do is theirs.
        for (platform::Timer *timer :
             {fixture::timer(w, "Timer1"), fixture::timer(w, "tmrRondeTijd")}) {
            connect(timer, &platform::Timer::timeout, this, [] {});
            timer->stop();
        }
        frmDialog &dlg = newRoundDialog(w);
        // Blanks around both values are expected to be trimmed on the sheet and in the stored
        // round.
        dlg.Text1->setText(QStringLiteral("  PA3ABC "));
        dlg.Text2->setText(QStringLiteral(" Henk "));
        fakes_.messages.clear();
        dlg.OKButton_Click();

        QCOMPARE(dlg.outcome(), frmDialog::Outcome::RoundBegun);
        QTEST(w.sheet().plannedTime(), "planned");
        QCOMPARE(fixture::ui(w).txtKringbaasCall->text(), QStringLiteral("PA3ABC"));
        QCOMPARE(fixture::ui(w).txtKringbaasNaam->text(), QStringLiteral("Henk"));
        QCOMPARE(fixture::ui(w).txtDatum->text(), kDateText);
        // The controller fills row 1: the name typed, the QTH from the qrz table, "Kringbaas" as
        // topic and the distance from PA3ABC's grid.
        QCOMPARE(rowTexts(w, 0), QStringList({"PA3ABC", "Henk", "DELFT", "Kringbaas", "176"}));
        QCOMPARE(fixture::ui(w).Label5->text(), QStringLiteral("Ronde is gestart om 20:15 uur.   "
                                                               "Verwachtte eindtijd %1 uur.")
                                                    .arg(end));
        QVERIFY(fixture::timer(w, "Timer1")->isActive());
        QVERIFY(fixture::timer(w, "tmrRondeTijd")->isActive());
        QCOMPARE(fakes_.messages.shown().size(), 0);
        // One tick of the round-time timer sets the bar's range; the value still starts at 0.
        QVERIFY(fixture::timer(w, "tmrRondeTijd")->fire());
        QTEST(fixture::ui(w).ProgressBar1->maximum(), "barMaximum");
        QCOMPARE(fixture::ui(w).ProgressBar1->minimum(), 0);
        QCOMPARE(fixture::ui(w).ProgressBar1->value(), 0);
        fixture::timer(w, "Timer1")->stop();
        fixture::timer(w, "tmrRondeTijd")->stop();

        // The begun round is stored when the window closes.
        dialog_.reset();
        w.close();
        // Three seeded rounds plus the one begun, stored last.
        QCOMPARE(storedField(folder(), "rondecall"),
                 QStringList({quoted("PA1"), quoted("PA2"), quoted("PA3"), quoted("PA3ABC")}));
        QCOMPARE(storedField(folder(), "kringbaas").last(), quoted("Henk"));
        QCOMPARE(storedField(folder(), "datum").last(), quoted(kDateText));
        QCOMPARE(storedField(folder(), "call1").last(), quoted("PA3ABC"));
        QCOMPARE(storedField(folder(), "on1").last(), quoted("Kringbaas"));
    }

    // The whole start through the main window: the dialog runs modally, and a begun round goes
    // on to the call entry box.
    void startDialogFromTheMainWindow_data() {
        QTest::addColumn<bool>("begin");
        QTest::newRow("new round") << true;
        QTest::newRow("only looking") << false;
    }
    void startDialogFromTheMainWindow() {
        QFETCH(bool, begin);
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(3));
        frmMain &w = makeWindow();
        // The handler runs while the dialog is modal, because showStartDialog only returns once
        // the dialog's run has ended.
        modals_->then(QStringLiteral("frmDialog"), [this, begin](QWidget *window) {
            auto *dlg = qobject_cast<frmDialog *>(window);
            QVERIFY(dlg);
            fakes_.messages.queueAnswer(begin ? MessageAnswer::Yes : MessageAnswer::No);
            // Lives only for the handler; it counts hides from the question onwards.
            HideCounter hides(dlg);
            dlg->tmrUnload_Timer();
            if (begin) {
                // The dialog stays on screen, modal, to take the call and the name: hiding it
                // even for a moment would end its modal run.
                QCOMPARE(hides.count, 0);
                QCOMPARE(QApplication::activeModalWidget(), dlg);
                dlg->Text1->setText(QStringLiteral("PA3ABC"));
                dlg->Text2->setText(QStringLiteral("Henk"));
                QVERIFY(dlg->OKButton->isEnabled());
                // A real click, so the button's own signal path is used rather than the
                // OKButton_Click slot.
                dlg->OKButton->click();
            }
        });
        // Only a begun round goes on to the call entry box, which Escape closes.
        if (begin) {
            modals_->then(QStringLiteral("frmToevoegen"), escapeCallEntry);
        }
        w.showStartDialog();

        QCOMPARE(modals_->pending(), 0);
        if (begin) {
            QCOMPARE(modals_->seen(), QStringList({"frmDialog", "frmToevoegen"}));
            // No rondetijd file is written in this test, so the expected end time equals the begin
            // time.
            QCOMPARE(fixture::ui(w).Label5->text(),
                     QStringLiteral("Ronde is gestart om 20:15 uur.   "
                                    "Verwachtte eindtijd 20:15 uur."));
            QVERIFY(fixture::ui(w).Command1->isEnabled());
        } else {
            QCOMPARE(modals_->seen(), QStringList({"frmDialog"}));
            QVERIFY(!fixture::ui(w).Command1->isEnabled());
            // After No, the latest stored round, number 3, is shown and adding stays disabled.
            QCOMPARE(fixture::ui(w).txtRondeNR->text(), QStringLiteral("3"));
        }
        // Escape in the call entry box must not leave the reopening timer running.
        QVERIFY(!fixture::timer(w, "tmrToeVoeg")->isActive());
        fixture::timer(w, "Timer1")->stop();
        fixture::timer(w, "tmrRondeTijd")->stop();
    }

    // A whole round led with the keyboard alone, spoken: begin, five calls, turns round the
    // sheet with "next station present", one station away, store, print. Only key events reach
    // the program (time passing is the timers firing).
    void keyboardAloneLeadsARound() {
        writeFile("stem", "1\r\n");
        platform::fakes::FakePrinterSurface printer;
        fixture::FakeVoices voices;
        voices.finishAtOnce = true;
        // The third argument sets up the window before it is used; printer and voices live on this
        // stack frame, so the window is closed and reset at the end while they still exist.
        w_ = fixture::makeMainWindow(folder(), fakes_.services(), [&](frmMain &main) {
            main.setPrinterSource([&printer] { return &printer; });
            main.setVoiceFactory(voices.maker());
        });
        frmMain &w = *w_;
        QVERIFY(showWindow(w));
        w.resumeSpeech();
        // Keys go where a window's keyboard focus is.
        auto press = [](QWidget *window, Qt::Key key,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // Falls back to the window itself when nothing has focus, so a key always has a
            // target.
            QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
            QTest::keyClick(focus, key, modifiers);
        };
        auto typeIn = [](QWidget *window, const QString &text) {
            // Typing needs a focused box; a failed check leaves only the lambda, and the
            // comparison that follows fails.
            QVERIFY(window->focusWidget());
            QTest::keyClicks(window->focusWidget(), text);
        };

        // Ctrl+S: the start dialog; Yes; the controller's call, Tab, name, Tab to Begin Ronde,
        // Return.
        modals_->then(QStringLiteral("frmDialog"), [&](QWidget *window) {
            auto *dlg = qobject_cast<frmDialog *>(window);
            QVERIFY(dlg);
            fakes_.messages.queueAnswer(MessageAnswer::Yes);
            // Firing the fake timer asks the start question at once; the Yes queued above answers
            // it and the focus is expected in the call box.
            dlg->tmrUnload->fire();
            QCOMPARE(dlg->focusWidget(), dlg->Text1);
            typeIn(dlg, QStringLiteral("PA3ABC"));
            press(dlg, Qt::Key_Tab);
            QCOMPARE(dlg->focusWidget(), dlg->Text2);
            typeIn(dlg, QStringLiteral("Henk"));
            press(dlg, Qt::Key_Tab);
            QCOMPARE(dlg->focusWidget(), dlg->OKButton);
            press(dlg, Qt::Key_Return);
        });
        // The call entry box that follows: five calls, each box reopening by itself.
        const QStringList calls = {"PD1AAA", "PD2BBB", "PD3CCC", "PD4DDD", "PD5EEE"};
        for (const QString &call : calls) {
            // One handler per call, used in order; with the Escape handler after them, six call
            // entry boxes are expected in all.
            modals_->then(QStringLiteral("frmToevoegen"), typeCall(call));
        }
        modals_->then(QStringLiteral("frmToevoegen"), [](QWidget *window) {
            auto *box = qobject_cast<frmToevoegen *>(window);
            QVERIFY(box);
            QTest::keyClick(box->Text1, Qt::Key_Escape);
        });
        // Ctrl+S runs the start dialog modally; the begun round opens the first call entry box,
        // and each of the five timer fires below opens the next, so 1 + 5 boxes answer the six
        // handlers.
        press(&w, Qt::Key_S, Qt::ControlModifier);
        for (qsizetype i = 0; i < calls.size(); ++i) {
            QVERIFY(fixture::timer(w, "tmrToeVoeg")->fire());
        }
        QCOMPARE(modals_->pending(), 0);
        for (int i = 0; i < calls.size(); ++i) {
            // The calls land in rows 2 to 6, since row 1 holds the controller.
            QCOMPARE(fixture::ui(w).Text1[i + 1]->text(), calls[i]);
        }

        // The desktop gives the main window the focus back once the boxes are gone.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // Turns round the sheet: the controller first; row 3 goes away and is skipped.
        for (int i = 0; i < 3; ++i) {
            // Three presses give the turn to rows 1, 2 and 3, so turnRow is 2 counted from zero;
            // Ctrl+W then marks that row away.
            press(&w, Qt::Key_N, Qt::ControlModifier);
        }
        QCOMPARE(w.sheet().turnRow(), 2);
        press(&w, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(fixture::ui(w).Check1[2]->isChecked());
        QVERIFY(!fixture::ui(w).cmdBeurt[2]->isEnabled());
        for (int i = 0; i < 5; ++i) {
            // Five more presses pass the away row and give turns to rows 4, 5, 6, 1 and 2, ending
            // on index 1; the captions below add up to 3 + 5 = 8 turns.
            press(&w, Qt::Key_N, Qt::ControlModifier);
        }
        QCOMPARE(w.sheet().turnRow(), 1);
        const QStringList captions = {"Beurt  2", "Beurt  2", "Beurt  1",
                                      "Beurt  1", "Beurt  1", "Beurt  1"};
        for (int i = 0; i < captions.size(); ++i) {
            QCOMPARE(fixture::ui(w).cmdBeurt[i]->text(), captions[i]);
        }
        // Ctrl+4 gives the turn to row 4; Ctrl+3 to the away row does nothing.
        press(&w, Qt::Key_4, Qt::ControlModifier);
        press(&w, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(w.sheet().turnRow(), 3);
        QCOMPARE(fixture::ui(w).Text1[3]->accessibleDescription(),
                 QStringLiteral("4, PD3CCC, 2 beurten, aan de beurt"));

        // Stored and printed.
        press(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!w.sheet().hasPending());
        press(&w, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printer.documents().size(), 1);
        QStringList printed;
        // Every text the fake printer received is gathered, so each placed call can be found in
        // the single printed document.
        for (const auto &op : printer.documents()[0].ops) {
            printed << op.text;
        }
        for (const QString &call : calls) {
            QVERIFY2(printed.contains(call), qPrintable(call));
        }

        // What was said: each call placed, each turn given.
        const QStringList said = voices.said();
        QVERIFY2(said.contains(QStringLiteral("Rij 2: Papa Delta één Alfa Alfa Alfa")),
                 qPrintable(said.join(QLatin1Char('|'))));
        // One announcement starting with "Rij " per placed call, five in all; giving a turn is
        // announced without it.
        QCOMPARE(said.filter(QRegularExpression(QStringLiteral("^Rij "))).size(), calls.size());
        // The last thing said is the call of row 4, given the turn by Ctrl+4; the refused Ctrl+3
        // says nothing.
        QCOMPARE(said.last(), QStringLiteral("Papa Delta drie Charlie Charlie Charlie"));
        // The only boxes: the start dialog's question and the print-out's notice.
        QStringList boxes;
        for (const auto &box : fakes_.messages.shown()) {
            boxes << box.text;
        }
        QCOMPARE(boxes,
                 (QStringList{"Een niewe ronde beginnen?", "Je gaat deze ronde uitprinten"}));
        fixture::timer(w, "Timer1")->stop();
        fixture::timer(w, "tmrRondeTijd")->stop();
        // The window goes while the voices and the printer it was given are still there.
        w.close();
        w_.reset();
    }

    // A screen reader reads each row from its controls (Qt's accessibility interfaces), and Tab
    // goes through the sheet row by row, left to right.
    void screenReaderReadsTheRows() {
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        w.sheet().setMode(roundmodel::RoundMode::On);
        // The sheet is driven directly here: a new round in On mode, one call placed and named
        // without the dialog or the call entry box.
        QVERIFY(w.sheet().addNew());
        QCOMPARE(w.sheet().placeCall(QStringLiteral("PD1XYZ"), QDateTime::currentDateTimeUtc()),
                 roundmodel::RoundSheet::Placing::Placed);
        w.sheet().setCell(0, roundmodel::Column::Name, QStringLiteral("Jan"));
        // A click on the turn button gives the row its first turn, which the description reads as
        // "1 beurt, aan de beurt".
        QTest::mouseClick(fixture::ui(w).cmdBeurt[0], Qt::LeftButton);
        const QString row1 = QStringLiteral("1, PD1XYZ, Jan, 1 beurt, aan de beurt");
        // Each control of the row carries the same description, so a screen reader gives the whole
        // row from whichever control has focus.
        for (QWidget *control :
             std::initializer_list<QWidget *>{fixture::ui(w).Text1[0], fixture::ui(w).cmdBeurt[0],
                                              fixture::ui(w).Check1[0], fixture::ui(w).Check2[0]}) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(control);
            QVERIFY(read);
            QCOMPARE(read->text(QAccessible::Description), row1);
        }
        QCOMPARE(
            QAccessible::queryAccessibleInterface(fixture::ui(w).Text1[0])->text(QAccessible::Name),
            QStringLiteral("Call 1"));
        // Marking the station away replaces the turn text with "weg" in the description.
        QTest::mouseClick(fixture::ui(w).Check1[0], Qt::LeftButton);
        QCOMPARE(fixture::ui(w).Check1[0]->accessibleDescription(),
                 QStringLiteral("1, PD1XYZ, Jan, 1 beurt, weg"));

        // Tab order: every control of row 1, then those of row 2, in the order they stand.
        const auto &ui = fixture::ui(w);
        // The next control Tab goes to: labels take no focus.
        auto tabFrom = [](QWidget *from) {
            QWidget *next = from->nextInFocusChain();
            // The focus chain is circular, so the loop ends at the next control that takes Tab
            // focus.
            while (!(next->focusPolicy() & Qt::TabFocus)) {
                next = next->nextInFocusChain();
            }
            return next;
        };
        QList<QWidget *> row;
        QWidget *next = ui.Text1[1];
        // Eight Tab stops per row: the distance box Text5 comes before the topic box Text4, as
        // they stand left to right.
        for (int i = 0; i < 8; ++i) {
            row << next;
            next = tabFrom(next);
        }
        QCOMPARE(row, (QList<QWidget *>{ui.Text1[1], ui.Text2[1], ui.Text3[1], ui.Text5[1],
                                        ui.Text4[1], ui.cmdBeurt[1], ui.Check1[1], ui.Check2[1]}));
        QCOMPARE(next, static_cast<QWidget *>(ui.Text1[2]));
    }

    void closeBoxIsRefused_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("shown");
        // Both rows refuse closing; only an empty call box adds the message asking to fill
        // something in.
        QTest::newRow("empty call") << "" << QStringList{"vul wat in"};
        QTest::newRow("call typed") << "PA" << QStringList{};
    }
    void closeBoxIsRefused() {
        QFETCH(QString, call);
        QFETCH(QStringList, shown);
        frmMain &w = makeWindow();
        frmDialog &dlg = newRoundDialog(w);
        QVERIFY(showWindow(dlg));
        dlg.Text1->setText(call);
        fakes_.messages.clear();
        // close() returns false when the close is ignored, and the dialog stays open with its
        // outcome still Open.
        QVERIFY(!dlg.close());
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.outcome(), frmDialog::Outcome::Open);
        QStringList texts;
        for (const auto &box : fakes_.messages.shown()) {
            texts << box.text;
            QCOMPARE(box.style, MessageStyle::OkOnly);
        }
        QCOMPARE(texts, shown);
    }

    // --- the call entry box ----------------------------------------------------------------

    void addButtonNeedsTheStationGrid_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("blocked");
        // Only a box with no text blocks the button; blanks count as a locator.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("locator") << "JO22ab" << false;
    }
    void addButtonNeedsTheStationGrid() {
        QFETCH(QString, grid);
        QFETCH(bool, blocked);
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        fixture::ui(w).txtGridHome->setText(grid);
        // The focus starts elsewhere so the blocked case can show it moving to the locator box.
        fixture::ui(w).Text2[5]->setFocus();
        if (!blocked) {
            modals_->then(QStringLiteral("frmToevoegen"), escapeCallEntry);
        }
        fixture::ui(w).Command1->click();

        QCOMPARE(modals_->pending(), 0);
        if (blocked) {
            QCOMPARE(modals_->seen(), QStringList());
            QCOMPARE(fakes_.messages.shown().size(), 1);
            const auto &box = fakes_.messages.shown()[0];
            QCOMPARE(box.title, QStringLiteral("Voer alsnog gridlocator in"));
            QCOMPARE(box.style, MessageStyle::OkCritical);
            // The message is three lines joined by newlines, the last being the address from
            // platform::webpages.
            QCOMPARE(box.text, QStringList({"Je hebt de zender GRID locatie niet ingevoerd",
                                            "Weet je jouw GRID niet? kijk dan hier :",
                                            platform::webpages::locatorFinderAddress()})
                                   .join(QLatin1Char('\n')));
            // After the message the focus is expected in the empty locator box.
            QCOMPARE(QApplication::focusWidget(), fixture::ui(w).txtGridHome);
        } else {
            QCOMPARE(modals_->seen(), QStringList({"frmToevoegen"}));
            QCOMPARE(fakes_.messages.shown().size(), 0);
        }
    }

    void enterPlacesTheCall_data() {
        QTest::addColumn<int>("filled");   // rows 1..filled hold PD0A1, PD0A2, ...
        QTest::addColumn<int>("cleared");  // a row emptied afterwards, -1 for none
        QTest::addColumn<bool>("timerRunning");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");  // where the call goes, -1 for nowhere
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("timer");

        // On an empty sheet the call goes to row 1 and the reopening timer starts.
        QTest::newRow("empty sheet") << 0 << -1 << false << "PA3NEW" << 0 << "PA3NEW"
                                     << ""
                                     << "" << true << true;
        // Blanks are trimmed, and the call goes to the first free row after the three filled,
        // index 3.
        QTest::newRow("blanks around") << 3 << -1 << false << "  PA3NEW " << 3 << "PA3NEW"
                                       << ""
                                       << "" << true << true;
        // Twenty rows filled and index 11 emptied afterwards: the call fills that gap, not index
        // 20.
        QTest::newRow("first free row is a gap") << 20 << 11 << false << "PA3NEW" << 11 << "PA3NEW"
                                                 << ""
                                                 << "" << true << true;
        // A duplicate, compared after trimming, keeps the box open with its text cleared and does
        // not start the timer, so the next call can be typed at once.
        QTest::newRow("duplicate") << 5 << -1 << false << " PD0A3 " << -1 << ""
                                   << "PD0A3 doet al mee in deze ronde"
                                   << "Dubbele invoer" << false << false;
        // A call pasted in lower case is the same call as the one on the sheet.
        QTest::newRow("pasted lower case is a duplicate") << 5 << -1 << false << "pd0a3" << -1 << ""
                                                          << "PD0A3 doet al mee in deze ronde"
                                                          << "Dubbele invoer" << false << false;
        // Thirty filled rows make the sheet full: the box closes, no row changes, and the running
        // timer is stopped.
        QTest::newRow("full") << 30 << -1 << true << "PA3NEW" << -1 << ""
                              << "De ronde is vol"
                              << "Kringbaas" << true << false;
        // A call already on a full sheet is reported as a duplicate, not as a full sheet.
        QTest::newRow("duplicate on a full sheet") << 30 << -1 << false << "PD0A30" << -1 << ""
                                                   << "PD0A30 doet al mee in deze ronde"
                                                   << "Dubbele invoer" << false << false;
        // An empty box places nothing yet closes and starts the timer like a placed call.
        QTest::newRow("empty box") << 5 << -1 << false << "" << -1 << ""
                                   << ""
                                   << "" << true << true;
        // Blanks are no call: no duplicate of the empty rows, nothing placed.
        QTest::newRow("blanks only") << 5 << -1 << false << "   " << -1 << ""
                                     << ""
                                     << "" << true << true;
    }
    void enterPlacesTheCall() {
        QFETCH(int, filled);
        QFETCH(int, cleared);
        QFETCH(bool, timerRunning);
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(QString, placed);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        frmMain &w = makeWindow();
        fillRows(w, filled);
        if (cleared >= 0) {
            fixture::ui(w).Text1[cleared]->clear();
        }
        if (timerRunning) {
            fixture::timer(w, "tmrToeVoeg")->start();
        }
        QStringList sheet = calls(w);
        fakes_.messages.clear();

        // A QPointer because the box can delete itself on closing; !box covers that case in the
        // check below.
        QPointer<frmToevoegen> box = new frmToevoegen(w);
        QCOMPARE(box->objectName(), QStringLiteral("frmToevoegen"));
        box->show();
        box->Text1->setText(typed);
        // The Enter handler is called directly, without a key event.
        box->Text1_Enter();
        // The timer's state is read before it is stopped, so it cannot fire a new box into the
        // rest of the test.
        const bool timer = fixture::timer(w, "tmrToeVoeg")->isActive();
        fixture::timer(w, "tmrToeVoeg")->stop();

        // The expected sheet is the one before the box, with the placed call in its row.
        if (row >= 0) {
            sheet[row] = placed;
        }
        QCOMPARE(calls(w), sheet);
        QTEST(timer, "timer");
        QCOMPARE(!box || !box->isVisible(), closes);
        if (!closes) {
            QCOMPARE(box->Text1->text(), QString());
        }
        if (message.isEmpty()) {
            QCOMPARE(fakes_.messages.shown().size(), 0);
        } else {
            QCOMPARE(fakes_.messages.shown().size(), 1);
            QCOMPARE(fakes_.messages.shown()[0].text, message);
            QTEST(fakes_.messages.shown()[0].title, "title");
            // The full-sheet message is OkOnly; the duplicate messages are OkCritical.
            QCOMPARE(fakes_.messages.shown()[0].style, message.endsWith(QStringLiteral("vol"))
                                                           ? MessageStyle::OkOnly
                                                           : MessageStyle::OkCritical);
        }
    }

    void callEntryKeys() {
        frmMain &w = makeWindow();
        // The main window is the parent, so the box goes with it if it does not delete itself.
        QPointer<frmToevoegen> box = new frmToevoegen(w);
        QVERIFY(showWindow(*box));
        QTest::keyClicks(box->Text1, QStringLiteral("pa3new"));
        QCOMPARE(box->Text1->text(), QStringLiteral("PA3NEW"));
        QTest::keyClick(box->Text1, Qt::Key_Return);
        QCOMPARE(fixture::ui(w).Text1[0]->text(), QStringLiteral("PA3NEW"));
        QVERIFY(fixture::timer(w, "tmrToeVoeg")->isActive());
        QVERIFY(!box || !box->isVisible());

        // The timer brings a fresh, empty box.
        modals_->then(QStringLiteral("frmToevoegen"), [](QWidget *window) {
            auto *next = qobject_cast<frmToevoegen *>(window);
            QVERIFY(next);
            QCOMPARE(next->Text1->text(), QString());
            escapeCallEntry(window);
        });
        // The fire opens a fresh, empty box; after its Escape the timer stays stopped.
        QVERIFY(fixture::timer(w, "tmrToeVoeg")->fire());
        QVERIFY(!fixture::timer(w, "tmrToeVoeg")->isActive());
        QCOMPARE(modals_->pending(), 0);
        // Row 2 stays empty: the Escaped box placed nothing.
        QCOMPARE(calls(w).mid(0, 2), QStringList({"PA3NEW", ""}));
    }

    // --- the look-up of a row's call -------------------------------------------------------

    void rowLookUp_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("row");  // call, name, QTH, topic, distance
        QTest::addColumn<QString>("message");  // title of the box shown, empty for none

        QTest::newRow("known") << "PA3ABC"
                               << QStringList{"PA3ABC", "Henk", "DELFT", "Antennes bouwen", "176"}
                               << "";
        QTest::newRow("lower case with blanks")
            << " pa3abc " << QStringList{"PA3ABC", "Henk", "DELFT", "Antennes bouwen", "176"} << "";
        // The maker's row shows a fixed topic and a distance of 1 rather than the stored topic
        // "iets anders".
        QTest::newRow("the maker")
            << "QX9ZZA" << QStringList{"QX9ZZA", "Maker", "ZOETERMEER", "Maker van deze app.", "1"}
            << "";
        // An unknown call clears name, QTH and topic but leaves the row's old distance of 99.
        QTest::newRow("unknown keeps the distance")
            << "PD0UNK" << QStringList{"PD0UNK", "", "", "", "99"} << "";
        // A grid that is not a valid locator keeps name, QTH and topic but empties the distance,
        // with one critical message.
        QTest::newRow("invalid locator")
            << "PE1BAD" << QStringList{"PE1BAD", "Piet", "GOUDA", "Fietsen", ""}
            << "GRID locatie onjuist ingevoerd";
        QTest::newRow("quote") << "O'NEIL" << QStringList{"O'NEIL", "", "", "", "99"} << "";
    }
    void rowLookUp() {
        QFETCH(QString, call);
        QFETCH(QString, message);
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        // The focus is placed before the look-ups, to show it is still there after them.
        fixture::ui(w).Text4[0]->setFocus();
        QCOMPARE(fixture::ui(w).txtLoc[0]->text(), QStringLiteral("JO22ab"));
        // A station looked up before, with a distance of its own.
        fixture::ui(w).Text1[0]->setText(QStringLiteral("PA3ABC"));
        QCOMPARE(fixture::ui(w).Text5[0]->text(), QStringLiteral("176"));
        const int i = 3;
        // Old values in row 4 show which fields each look-up overwrites and which it leaves.
        fixture::ui(w).Text2[i]->setText(QStringLiteral("oud"));
        fixture::ui(w).Text3[i]->setText(QStringLiteral("OUD"));
        fixture::ui(w).Text4[i]->setText(QStringLiteral("oud"));
        fixture::ui(w).Text5[i]->setText(QStringLiteral("99"));
        fakes_.messages.clear();

        fixture::ui(w).Text1[i]->setText(call);
        QTEST(rowTexts(w, i), "row");
        if (message.isEmpty()) {
            QCOMPARE(fakes_.messages.shown().size(), 0);
        } else {
            QCOMPARE(fakes_.messages.shown().size(), 1);
            QCOMPARE(fakes_.messages.shown()[0].title, message);
            QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCritical);
        }
        // The focus stays where the user works, also after the message: not in the locator
        // calculator, which lies below the visible part of the window.
        QCOMPARE(QApplication::focusWidget(), fixture::ui(w).Text4[0]);
    }

    // A QTH box shows upper case while it is typed in, also when the sheet already held that
    // QTH; leaving the box puts a stored lower-case QTH in upper case, an edit of the round.
    void qthBoxIsUpperCase() {
        // One stored round whose first row holds a QTH in lower case.
        fixture::seedTable(folder(), "ronde", {{{"call1", "PA3ABC"}, {"qth1", "gouda"}}});
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        platform::TextBox *qth = fixture::ui(w).Text3[0];
        QCOMPARE(qth->text(), QStringLiteral("gouda"));  // shown as stored
        // Moving the focus into the QTH box and out again is what puts the stored value in upper
        // case.
        qth->setFocus();
        fixture::ui(w).Text4[0]->setFocus();
        QCOMPARE(qth->text(), QStringLiteral("GOUDA"));
        // Storing writes the upper-case QTH into the round, as an edit.
        w.storeRound();
        QCOMPARE(storedField(folder(), "qth1").constLast(), quoted("GOUDA"));
        qth->setText(QStringLiteral("gouda"));  // pasted again over the whole text
        QCOMPARE(qth->text(), QStringLiteral("GOUDA"));
        QCOMPARE(w.sheet().cell(0, roundmodel::Column::Qth), QStringLiteral("GOUDA"));
    }

    // --- turns, marks, keys ----------------------------------------------------------------

    void turnCaptionCounts() {
        frmMain &w = makeWindow();
        QPushButton *turn = fixture::ui(w).cmdBeurt[4];
        const QString initial = turn->text();
        // The caption has two spaces before the count, and the button turns bold once the row has
        // had a turn.
        fixture::ui(w).cmdBeurt[4]->click();  // no call in the row
        QCOMPARE(turn->text(), initial);
        QVERIFY(!turn->font().bold());

        fixture::ui(w).Text1[4]->setText(QStringLiteral("PD0UNK"));
        fixture::ui(w).cmdBeurt[4]->click();
        QCOMPARE(turn->text(), QStringLiteral("Beurt  1"));
        QVERIFY(turn->font().bold());
        fixture::ui(w).cmdBeurt[4]->click();
        QCOMPARE(turn->text(), QStringLiteral("Beurt  2"));
        // The count past 999 is the sheet's rule (tst_roundsheet).
    }

    void turnHighlightsItsRow() {
        frmMain &w = makeWindow();
        // The window's Base colour is what a row without the turn is expected to show.
        const QColor normal = w.palette().color(QPalette::Base);
        fillRows(w, 6);
        auto rowColours = [&w](int i) {
            return QList<QColor>{fixture::ui(w).Text1[i]->palette().color(QPalette::Base),
                                 fixture::ui(w).Text2[i]->palette().color(QPalette::Base),
                                 fixture::ui(w).Text3[i]->palette().color(QPalette::Base),
                                 fixture::ui(w).Text4[i]->palette().color(QPalette::Base),
                                 fixture::ui(w).Text5[i]->palette().color(QPalette::Base),
                                 fixture::ui(w).cmdBeurt[i]->palette().color(QPalette::Button)};
        };
        // All six controls of the row with the turn: five boxes and the turn button.
        const QList<QColor> lit(6, kTurnColour);
        fixture::ui(w).cmdBeurt[2]->click();
        QCOMPARE(rowColours(2), lit);
        QVERIFY(rowColours(4) != lit);

        fixture::ui(w).cmdBeurt[4]->click();
        QCOMPARE(rowColours(4), lit);
        // The row that lost the turn gets the normal Base colour in its five boxes; its button is
        // only required not to stay yellow.
        const QList<QColor> row3 = rowColours(2);
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(row3[c], normal);
        }
        QVERIFY(row3[5] != kTurnColour);

        // A mark on the row with the turn: its station has the turn no more, so the whole row
        // loses the colour, distance and turn button included.
        fixture::ui(w).Check1[4]->setChecked(true);
        QCOMPARE(rowColours(4), QList<QColor>(6, normal));
    }

    void marksFreezeTheRow_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("Weg") << false;
        QTest::newRow("Luisteren") << true;
    }
    void marksFreezeTheRow() {
        QFETCH(bool, listening);
        frmMain &w = makeWindow();
        fillRows(w, 3);
        const int i = 1;
        // The mark under test; the other one is among the controls it freezes.
        QCheckBox *mark = listening ? fixture::ui(w).Check2[i] : fixture::ui(w).Check1[i];
        mark->click();
        QVERIFY(mark->isChecked());
        for (QWidget *frozen : frozenByMark(w, i, listening)) {
            QVERIFY2(!frozen->isEnabled(), qPrintable(frozen->objectName()));
        }
        // The mark stays enabled so it can be cleared again, and the distance box stays enabled.
        QVERIFY(mark->isEnabled());
        QVERIFY(fixture::ui(w).Text5[i]->isEnabled());
        QVERIFY(fixture::ui(w).Text1[i + 1]->isEnabled());  // only this row
        QVERIFY(fixture::ui(w).cmdBeurt[i + 1]->isEnabled());

        mark->click();
        QVERIFY(!mark->isChecked());
        for (QWidget *frozen : frozenByMark(w, i, listening)) {
            QVERIFY2(frozen->isEnabled(), qPrintable(frozen->objectName()));
        }
    }

    // A key typed in a call box empties the row; keys that type nothing do not.
    void keyInACallBox_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("Delete") << "delete" << true;
        QTest::newRow("letter") << "letter" << true;
        QTest::newRow("Ctrl+C") << "copy" << false;
        QTest::newRow("Tab into the box") << "tab" << false;
        QTest::newRow("Escape") << "escape" << true;
        QTest::newRow("arrow") << "arrow" << false;
        QTest::newRow("Home") << "home" << false;
        QTest::newRow("F5") << "f5" << false;
    }
    void keyInACallBox() {
        QFETCH(QString, how);
        QFETCH(bool, emptied);
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        const int i = 2;
        // The look-up fills the row, so the check below sees a name to be emptied.
        fixture::ui(w).Text1[i]->setText(QStringLiteral("PA3ABC"));
        const QStringList filled = rowTexts(w, i);
        QCOMPARE(filled[1], QStringLiteral("Henk"));

        if (how == QLatin1String("delete")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_Delete);
        } else if (how == QLatin1String("letter")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_X);
        } else if (how == QLatin1String("copy")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_C, Qt::ControlModifier);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_Escape);
        } else if (how == QLatin1String("arrow")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_Right);
        } else if (how == QLatin1String("home")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_Home);
        } else if (how == QLatin1String("f5")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_F5);
        } else {
            // Tab is pressed in the widget before the call box and released in the call box.
            QWidget *before = fixture::ui(w).Text1[i];
            // Walks back through the focus chain to the control Tab would leave from: one that
            // takes Tab focus and is enabled and visible.
            do {
                before = before->previousInFocusChain();
            } while (!(before->focusPolicy() & Qt::TabFocus) || !before->isEnabled() ||
                     !before->isVisible());
            before->setFocus();
            // The press happens in the earlier control and the release arrives in the call box;
            // that release alone must not empty the row.
            QTest::keyPress(before, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), fixture::ui(w).Text1[i]);
            QTest::keyRelease(fixture::ui(w).Text1[i], Qt::Key_Tab);
        }
        QCOMPARE(rowTexts(w, i), emptied ? QStringList({"", "", "", "", ""}) : filled);
    }

    // Before the question is answered the sheet shows a stored round: a call and a name typed
    // into the dialog then begin nothing and overwrite nothing.
    void nothingBeginsBeforeTheQuestion() {
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(3));
        const QStringList before = storedField(folder(), "rondecall");
        frmMain &w = makeWindow();
        frmDialog &dlg = makeDialog(w);
        // The look-up and the button are used before the question is answered: neither may begin a
        // round.
        dlg.Text1->setText(QStringLiteral("PA3ABC"));
        dlg.Text2->setText(QStringLiteral("Henk"));
        dlg.Text1_LostFocus();
        dlg.OKButton_Click();
        QCOMPARE(dlg.outcome(), frmDialog::Outcome::Open);
        // A begun round would put "Kringbaas" in the controller's topic; it stays empty.
        QCOMPARE(fixture::ui(w).Text4[0]->text(), QString());
        QVERIFY(!w.sheet().isEdited());
        dialog_.reset();
        w.close();
        QCOMPARE(storedField(folder(), "rondecall"), before);
        // The topic of row 1 stays null in all three stored rounds: closing stored nothing of the
        // dialog's values.
        QCOMPARE(storedField(folder(), "on1"), QStringList(3, QStringLiteral("<null>")));
    }

    // A round being led is in the table from its beginning and with every call placed, so a
    // crash mid-net loses nothing; the sheet keeps showing what it showed, distances included.
    void roundBeingLedIsStoredAsItGoes() {
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(2));
        frmMain &w = makeWindow();
        frmDialog &dlg = newRoundDialog(w);
        dlg.Text1->setText(QStringLiteral("PA3ABC"));
        dlg.Text2->setText(QStringLiteral("Henk"));
        dlg.OKButton_Click();
        fixture::timer(w, "Timer1")->stop();
        fixture::timer(w, "tmrRondeTijd")->stop();
        // Two seeded rounds plus the begun one: it is stored at the moment it begins, before any
        // close.
        QCOMPARE(storedField(folder(), "rondecall").size(), 3);
        QCOMPARE(storedField(folder(), "call1").last(), quoted("PA3ABC"));
        // The begun round is counted at once as the last of three.
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 3 van de 3"));
        QCOMPARE(fixture::ui(w).txtRondeNR->text(), QStringLiteral("3"));
        QCOMPARE(fixture::ui(w).Text5[0]->text(), QStringLiteral("176"));

        QPointer<frmToevoegen> box = new frmToevoegen(w);
        box->Text1->setText(QStringLiteral("QX9ZZA"));
        box->Text1_Enter();
        fixture::timer(w, "tmrToeVoeg")->stop();
        // The placed call and its topic are in the table right after Enter, without a store or a
        // close.
        QCOMPARE(storedField(folder(), "call2").last(), quoted("QX9ZZA"));
        QCOMPARE(storedField(folder(), "on2").last(), quoted("Maker van deze app."));
        // Placing updates the round's own record; no new record is added.
        QCOMPARE(storedField(folder(), "rondecall").size(), 3);
        QCOMPARE(fixture::ui(w).Text5[0]->text(), QStringLiteral("176"));
        delete box;
    }

    // Whenever a row's call changes, its stored distance becomes the row's new one: the distance
    // boxes are emptied whenever a round is shown, so an old distance must not stay behind.
    void storedDistanceFollowsTheCall_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("wis") << "wis";
        QTest::newRow("call cleared") << "cleared";
        QTest::newRow("unknown station placed") << "PD9UNK";
        QTest::newRow("station without a valid locator placed") << "PE1BAD";
    }
    void storedDistanceFollowsTheCall() {
        QFETCH(QString, change);
        fixture::seedTable(folder(), "ronde",
                           fixture::numberedRounds(1));  // call1 PD1ABC, weg1 101
        frmMain &w = makeWindow();
        // Wiping only asks while adding is enabled (see wipeTheSheet), and the call entry box is
        // meant for a round taking calls.
        fixture::ui(w).Command1->setEnabled(true);
        if (change == QLatin1String("wis")) {
            fakes_.messages.queueAnswer(MessageAnswer::Ok);
            fixture::ui(w).Command3->click();
        } else {
            // Delete in a call box empties its row (keyInACallBox), so the next call placed goes
            // into row 1.
            QTest::keyClick(fixture::ui(w).Text1[0], Qt::Key_Delete);
            if (change != QLatin1String("cleared")) {
                QPointer<frmToevoegen> box = new frmToevoegen(w);
                box->Text1->setText(change);
                box->Text1_Enter();
                fixture::timer(w, "tmrToeVoeg")->stop();
                delete box;
                QCOMPARE(fixture::ui(w).Text1[0]->text(), change);
            }
        }
        // Closing stores the round, so the stored distance can be read.
        w.close();
        const QString weg = storedField(folder(), "weg1").constFirst();
        // An empty string or a null both count as no distance.
        QVERIFY2(weg == quoted(QString()) || weg == QLatin1String("<null>"), qPrintable(weg));
    }

    // Look-ups need no ham list window; one opened afterwards stands on the ham the last
    // successful look-up found, and one opened after it was closed starts afresh.
    void hamListOpensOnTheLastFoundHam() {
        frmMain &w = makeWindow();
        // Three look-ups: QX9ZZA found, pa3abc found last, PD0NIET not found, so the last
        // successful one is PA3ABC.
        fixture::ui(w).Text1[0]->setText(QStringLiteral("QX9ZZA"));
        fixture::ui(w).Text1[1]->setText(QStringLiteral("pa3abc"));
        fixture::ui(w).Text1[2]->setText(QStringLiteral("PD0NIET"));
        QCOMPARE(fixture::ui(w).Text2[1]->text(), QStringLiteral("Henk"));
        QVERIFY(!w.findChild<hamlist::frmAmateur *>());

        QPointer<hamlist::frmAmateur> hams = w.amateurWindow();
        const auto callBox = [&hams] {
            return hams->findChild<QLineEdit *>(QStringLiteral("txtFields_0"))->text();
        };
        QCOMPARE(callBox(), QStringLiteral("PA3ABC"));
        // PA3ABC is the first ham in the qrz table, hence position 0.
        QCOMPARE(hams->model().position(), 0);
        // The ham asked for takes the place of the move to the last ham.
        QVERIFY(!hams->findChild<platform::Timer *>(QStringLiteral("opstarttimer"))->isActive());
        hams->close();
        // The closed window is deleted later; sending the posted deletes makes the QPointer null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!hams);

        // Without a look-up since, it opens on the last of the list.
        hams = w.amateurWindow();
        // Without a look-up since, the start-up timer moves to the last ham, QX9ZZA, at position
        // count - 1.
        QVERIFY(hams->findChild<platform::Timer *>(QStringLiteral("opstarttimer"))->fire());
        QCOMPARE(callBox(), QStringLiteral("QX9ZZA"));
        QCOMPARE(hams->model().position(), hams->model().count() - 1);
    }

    // Only one call entry box is open at a time: the reopening timer that finds one open (a
    // click on "Deelnemer Toevoegen" within its 222 ms) does nothing.
    void oneCallEntryBoxAtATime() {
        frmMain &w = makeWindow();
        // Started by hand, as after a box that has just closed.
        fixture::timer(w, "tmrToeVoeg")->start();
        modals_->then(QStringLiteral("frmToevoegen"), [&](QWidget *box) {
            // The timer fires while the box opened by the click is still modal; seen() shows that
            // no second box came.
            QVERIFY(fixture::timer(w, "tmrToeVoeg")->fire());
            escapeCallEntry(box);
        });
        fixture::ui(w).Command1->click();
        QCOMPARE(modals_->seen(), QStringList({"frmToevoegen"}));
    }

    // A click gives "Deelnemer Toevoegen" the focus, so leaving it sets the call boxes editable
    // or read-only.
    void addButtonTakesTheFocusFromAClick() {
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        // An empty club locator makes the click show its message and move the focus to the locator
        // box.
        fixture::ui(w).txtGridHome->clear();
        for (platform::TextBox *call : fixture::ui(w).Text1) {
            // Read-only first, so the check shows that leaving the button set the call boxes
            // editable again.
            call->setReadOnly(true);
        }
        QTest::mouseClick(fixture::ui(w).Command1, Qt::LeftButton);
        QCOMPARE(fakes_.messages.shown().size(), 1);  // no club locator: the focus goes to it
        QVERIFY(fixture::ui(w).txtGridHome->hasFocus());
        QVERIFY(!fixture::ui(w).Text1[0]->isReadOnly());
        QVERIFY(!fixture::ui(w).Text1[29]->isReadOnly());
    }

    // A call is only ever placed by the program: a paste into a call box is refused and the
    // row stays as it was.
    void pasteIntoACallBoxIsRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+V") << "ctrl+v";
        QTest::newRow("Shift+Insert") << "shift+insert";
        QTest::newRow("context menu") << "menu";
    }
    void pasteIntoACallBoxIsRefused() {
        QFETCH(QString, how);
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        const int i = 4;
        fixture::ui(w).Text1[i]->setText(QStringLiteral("PA3ABC"));
        const QStringList before = rowTexts(w, i);
        QGuiApplication::clipboard()->setText(QStringLiteral("PD9XYZ"));
        fixture::ui(w).Text1[i]->setFocus();
        // The cursor after the six characters of PA3ABC, where a paste would insert.
        fixture::ui(w).Text1[i]->setCursorPosition(6);
        if (how == QLatin1String("ctrl+v")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_V, Qt::ControlModifier);
        } else if (how == QLatin1String("shift+insert")) {
            QTest::keyClick(fixture::ui(w).Text1[i], Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            fixture::ui(w).Text1[i]->selectAll();
            // The event is sent synchronously; the box's context menu then stands as the active
            // popup.
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                        fixture::ui(w).Text1[i]->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(fixture::ui(w).Text1[i], &menuEvent);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // The menu of a read-only box: copying only.
            QStringList offered;
            for (const QAction *action : menu->actions()) {
                if (action->isEnabled() && !action->isSeparator()) {
                    offered
                        << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
                }
            }
            menu->close();
            QCOMPARE(offered, QStringList({"Copy"}));
        }
        QCOMPARE(rowTexts(w, i), before);
        QCOMPARE(before[1], QStringLiteral("Henk"));
    }

    // The menu's shortcuts work while a text box has the focus.
    void menuShortcutsWinOverTextBoxes() {
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(3));
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        fixture::ui(w).Text4[2]->setFocus();
        // Ctrl+D deletes the shown round, the third, so the caption reads 2 of 2 although a text
        // box has focus.
        QTest::keyClick(fixture::ui(w).Text4[2], Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 2 van de 2"));
        fixture::ui(w).Text2[0]->setFocus();
        fixture::ui(w).Text2[0]->selectAll();
        // With text selected, Ctrl+X still reaches the menu and closes the window instead of
        // cutting; the store shows the two rounds left.
        QTest::keyClick(fixture::ui(w).Text2[0], Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!w.isVisible());
        QCOMPARE(storedField(folder(), "rondecall"), QStringList({quoted("PA1"), quoted("PA2")}));
    }

    // Ctrl+D while a round is led, right after a call was placed and before the next call entry
    // box comes: the round being led stays, with its call, and the next call goes into it. An
    // earlier round shown with the navigation bar takes no calls (the box that was coming does
    // not come); deleting it shows the latest round, the one being led, which takes calls again.
    void ctrlDKeepsTheRoundBeingLed() {
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(2));
        const QList<QStringList> seeded = storedRecords(folder(), "ronde");
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        modals_->then(QStringLiteral("frmDialog"), [this](QWidget *window) {
            auto *dlg = qobject_cast<frmDialog *>(window);
            QVERIFY(dlg);
            fakes_.messages.queueAnswer(MessageAnswer::Yes);
            dlg->tmrUnload_Timer();
            dlg->Text1->setText(QStringLiteral("PA3ABC"));
            dlg->Text2->setText(QStringLiteral("Henk"));
            dlg->OKButton->click();
        });
        // Typed in lower case, stored below in upper case as PD1XYZ.
        modals_->then(QStringLiteral("frmToevoegen"), typeCall(QStringLiteral("pd1xyz")));
        w.showStartDialog();
        QCOMPARE(modals_->pending(), 0);
        fixture::timer(w, "Timer1")->stop();
        fixture::timer(w, "tmrRondeTijd")->stop();
        // The reopening timer is running: the next box is on its way.
        QVERIFY(fixture::timer(w, "tmrToeVoeg")->isActive());
        fakes_.messages.clear();

        QVERIFY(showWindow(w));
        fixture::ui(w).Text4[5]->setFocus();
        // Ctrl+D on the round being led is refused with an information message, and that round
        // stays shown with adding on.
        QTest::keyClick(fixture::ui(w).Text4[5], Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QCOMPARE(fakes_.messages.shown()[0].text,
                 QStringLiteral("Dit is de ronde die je nu leidt; die wordt niet verwijderd.\n"
                                "Een eerdere ronde verwijder je door die eerst te tonen."));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkInformation);
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 3 van de 3"));
        QVERIFY(fixture::ui(w).Command1->isEnabled());

        modals_->then(QStringLiteral("frmToevoegen"), typeCall(QStringLiteral("PE1BAD")));
        // The box that was coming still takes a call, which lands in row 3 of the round being led.
        QVERIFY(fixture::timer(w, "tmrToeVoeg")->fire());
        QCOMPARE(modals_->pending(), 0);
        QList<QStringList> stored = storedRecords(folder(), "ronde");
        QCOMPARE(stored.size(), 3);
        // The two seeded rounds are unchanged; only the third record grew.
        QCOMPARE(stored.mid(0, 2), seeded);
        QCOMPARE(storedField(folder(), "call2").last(), quoted("PD1XYZ"));
        QCOMPARE(storedField(folder(), "call3").last(), quoted("PE1BAD"));

        // An earlier round on screen: no calls, and the box that was coming stays away.
        QVERIFY(fixture::timer(w, "tmrToeVoeg")->isActive());
        QTest::mouseClick(fixture::ui(w).Data1->firstButton(), Qt::LeftButton);
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 1 van de 3"));
        QVERIFY(!fixture::ui(w).Command1->isEnabled());
        QVERIFY(fixture::ui(w).Text1[1]->isReadOnly());
        // The fire returns true yet opens no box: seen() stays at the dialog and two boxes.
        QVERIFY(fixture::timer(w, "tmrToeVoeg")->fire());
        QCOMPARE(modals_->seen().size(), 3);  // the dialog and two call entry boxes
        QCOMPARE(storedRecords(folder(), "ronde").mid(0, 2), seeded);

        // Deleting it shows the round being led, which takes calls again.
        QVERIFY(showWindow(w));
        fixture::ui(w).Text4[5]->setFocus();
        // Ctrl+D on round 1 deletes it and shows the latest, the round being led, now 2 of 2.
        QTest::keyClick(fixture::ui(w).Text4[5], Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 2 van de 2"));
        QCOMPARE(fixture::ui(w).txtKringbaasCall->text(), QStringLiteral("PA3ABC"));
        QVERIFY(fixture::ui(w).Command1->isEnabled());
        modals_->then(QStringLiteral("frmToevoegen"), typeCall(QStringLiteral("QX9ZZA")));
        // The click opens the box directly, and the call goes to row 4, after PA3ABC, PD1XYZ and
        // PE1BAD.
        fixture::ui(w).Command1->click();
        fixture::timer(w, "tmrToeVoeg")->stop();
        QCOMPARE(storedField(folder(), "rondecall"),
                 QStringList({quoted("PA2"), quoted("PA3ABC")}));
        QCOMPARE(storedField(folder(), "call4").last(), quoted("QX9ZZA"));
        // The first record is now the second seeded round, unchanged.
        QCOMPARE(storedRecords(folder(), "ronde").first(), seeded[1]);
    }

    // The controller's look-up asks a question (a locator that is not valid) that stays on screen
    // for three minutes: the round begins once it is answered, and the line over the bar says the
    // time that is stored as the round's begin.
    void roundBeginsAfterTheLookUpsQuestion() {
        // A separate set of fakes whose message boxes move the clock; the window is made from
        // these services, not from fakes_.
        fixture::FakesWith<SlowAnswers> slow;
        slow.clock.setLocalNow(QDateTime(QDate(2026, 12, 10), QTime(20, 15, 0)));
        // UTC is set one hour behind local, so the stored begin time is expected in UTC at 19:18.
        slow.clock.setUtcNow(QDateTime(QDate(2026, 12, 10), QTime(19, 15, 0), QTimeZone::utc()));
        std::unique_ptr<frmMain> w = fixture::makeMainWindow(folder(), slow.services());
        frmDialog dlg(*w);
        dlg.tmrUnload->stop();
        slow.messages.queueAnswer(MessageAnswer::Yes);
        dlg.tmrUnload_Timer();
        // The clock is hooked in only after the question, so only the locator message takes time:
        // 20:15 plus 180 seconds is 20:18.
        slow.messages.clock = &slow.clock;
        slow.messages.secondsOnScreen = 180;
        dlg.Text1->setText(QStringLiteral("PE1BAD"));  // locator JO2
        dlg.Text2->setText(QStringLiteral("Piet"));
        dlg.OKButton_Click();
        fixture::timer(*w, "Timer1")->stop();
        fixture::timer(*w, "tmrRondeTijd")->stop();

        // The answered question and the message about PE1BAD's locator.
        QCOMPARE(slow.messages.shown().size(), 2);  // the question, and the locator's message
        QCOMPARE(fixture::ui(*w).Label5->text(),
                 QStringLiteral("Ronde is gestart om 20:18 uur.   Verwachtte eindtijd 20:18 uur."));
        const QDateTime begun(QDate(2026, 12, 10), QTime(19, 18, 0), QTimeZone::utc());
        QCOMPARE(w->sheet().beginTime(), begun);
        QCOMPARE(
            storage::Round::fromRecord(fixture::storedValues(folder(), "ronde").last()).beginTime,
            begun);
        w->close();
    }

    // Every row's text boxes and turn button have the text boxes' colour, also before the first
    // turn; the row whose station has the turn has the light yellow on all six, drawn as such. A
    // station marked away has the turn no more: its whole row goes back.
    void turnColours() {
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        fillRows(w, 3);
        const QString white = w.palette().color(QPalette::Base).name();
        // The same light yellow as kTurnColour.
        const QString yellow = QColor(255, 255, 192).name();
        auto rowShows = [&](int i) {
            const auto &ui = fixture::ui(w);
            QStringList colours;
            // The boxes in their tab order; each entry pairs the palette colour with the colour
            // actually drawn.
            for (QWidget *box : std::initializer_list<QWidget *>{
                     ui.Text1[i], ui.Text2[i], ui.Text3[i], ui.Text5[i], ui.Text4[i]}) {
                colours << box->palette().color(QPalette::Base).name() + QLatin1Char('/') +
                               drawnColour(box);
            }
            colours << ui.cmdBeurt[i]->palette().color(QPalette::Button).name() + QLatin1Char('/') +
                           drawnColour(ui.cmdBeurt[i]);
            return colours;
        };
        auto sheetShows = [&](int highlighted) {
            // The first four rows and the last, row 30, checked for each state.
            for (int i : {0, 1, 2, 3, 29}) {
                const QString colour = i == highlighted ? yellow : white;
                QCOMPARE(rowShows(i), QStringList(6, colour + QLatin1Char('/') + colour));
            }
        };
        sheetShows(-1);
        QTest::mouseClick(fixture::ui(w).cmdBeurt[1], Qt::LeftButton);
        sheetShows(1);
        QTest::mouseClick(fixture::ui(w).cmdBeurt[2], Qt::LeftButton);
        sheetShows(2);
        // Marking the row away takes the turn, so no row stays yellow; clearing the mark does not
        // give the turn back, and the turn count stays 1.
        QTest::mouseClick(fixture::ui(w).Check1[2], Qt::LeftButton);
        QCOMPARE(w.sheet().turnRow(), -1);
        sheetShows(-1);
        QTest::mouseClick(fixture::ui(w).Check1[2], Qt::LeftButton);
        sheetShows(-1);
        QCOMPARE(fixture::ui(w).cmdBeurt[2]->text(), QStringLiteral("Beurt  1"));
    }

    // Deleting while a new round is begun but not stored drops that round; it does not store it.
    void deletingAnUnstoredRoundDropsIt() {
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(3));
        frmMain &w = makeWindow();
        // The dialog is kept in dialog_, so the returned reference is not needed.
        newRoundDialog(w);
        // An edit, so the unstored round has something that storing would write.
        fixture::ui(w).Text1[3]->setText(QStringLiteral("PD0NEW"));
        dialog_.reset();
        fixture::menuItem(w, QStringLiteral("Verwijder onderliggende ronde"))->trigger();
        // The unstored round is dropped and the latest stored round, number 3, is shown.
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 3 van de 3"));
        w.close();
        QCOMPARE(storedField(folder(), "rondecall"),
                 QStringList({quoted("PA1"), quoted("PA2"), quoted("PA3")}));
    }

    // Closing stops the timers first: the call entry box does not come back over a closing
    // program, not even while its farewell is shown.
    void closingOpensNothingMore() {
        // The flag file says "aan" before the window is made.
        writeFile("flag", "aan\r\n");
        frmMain &w = makeWindow();
        fixture::timer(w, "tmrToeVoeg")->start();
        w.close();
        // After close the timers do not fire, so no call entry box and no start-up work come:
        // seen() stays empty.
        QVERIFY(!fixture::timer(w, "tmrToeVoeg")->fire());
        QVERIFY(!fixture::timer(w, "startupTimer")->fire());
        QCOMPARE(modals_->seen(), QStringList());
    }

    void rowWithoutCallKeepsNothing() {
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        const int i = 6;
        // A row with no call that still holds a name, a QTH and a distance.
        fixture::ui(w).Text2[i]->setText(QStringLiteral("Jan"));
        fixture::ui(w).Text3[i]->setText(QStringLiteral("X"));
        fixture::ui(w).Text5[i]->setText(QStringLiteral("12"));
        fixture::ui(w).Text4[i]->setFocus();
        QTest::keyClicks(fixture::ui(w).Text4[i], QStringLiteral("hallo"));
        QCOMPARE(fixture::ui(w).Text4[i]->text(), QStringLiteral("hallo"));
        fixture::ui(w).Text1[0]->setFocus();  // leaving the topic box
        // Leaving the topic box of a row without a call empties all five fields.
        QCOMPARE(rowTexts(w, i), QStringList({"", "", "", "", ""}));

        // A row with a call keeps what was typed.
        fixture::ui(w).Text1[i + 1]->setText(QStringLiteral("PD0UNK"));
        fixture::ui(w).Text4[i + 1]->setText(QStringLiteral("hallo"));
        fixture::ui(w).Text4[i + 1]->setFocus();
        fixture::ui(w).Text1[0]->setFocus();
        QCOMPARE(fixture::ui(w).Text4[i + 1]->text(), QStringLiteral("hallo"));
    }

    void qthIsShownUpperCase() {
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        fixture::ui(w).Text1[2]->setText(QStringLiteral("PD0UNK"));
        fixture::ui(w).Text3[2]->setFocus();
        // The QTH box shows typed letters in upper case.
        QTest::keyClicks(fixture::ui(w).Text3[2], QStringLiteral("den haag"));
        QCOMPARE(fixture::ui(w).Text3[2]->text(), QStringLiteral("DEN HAAG"));
    }

    // A value longer than a text box holds (particulars of a megabyte become a row's topic) is
    // shown in part and read-only: a key typed in its box cuts nothing, and the round stores it
    // whole. A row showing short values again is editable again.
    void longValuesOnTheSheetStayWhole_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("editable");
        // 40000 is more than a QLineEdit holds by default, 32767, so the box is read-only; at
        // exactly 32767 it stays editable.
        QTest::newRow("topic of 40000") << int(roundmodel::Column::Topic) << 40000 << false;
        QTest::newRow("topic of 32767") << int(roundmodel::Column::Topic) << 32767 << true;
        QTest::newRow("name of 33000") << int(roundmodel::Column::Name) << 33000 << false;
        QTest::newRow("qth of 50000") << int(roundmodel::Column::Qth) << 50000 << false;
    }
    void longValuesOnTheSheetStayWhole() {
        QFETCH(int, column);
        QFETCH(int, length);
        QFETCH(bool, editable);
        const auto col = roundmodel::Column(column);
        const char *const field = col == roundmodel::Column::Topic  ? "byzonderheden"
                                  : col == roundmodel::Column::Name ? "naam"
                                                                    : "qth";
        const QString value(length, QLatin1Char('K'));
        QList<fixture::Record> list = hams();
        // One more ham whose only long field is the one under test.
        list << fixture::Record{{"call", QStringLiteral("PA3LNG")}, {field, value}};
        fixture::seedTable(folder(), "qrz", list);
        // One stored round, so the window opens on it with PA3ABC in row 1.
        fixture::seedTable(folder(), "ronde", {{{"call1", "PA3ABC"}}});
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        QLineEdit *box = col == roundmodel::Column::Topic  ? fixture::ui(w).Text4[1]
                         : col == roundmodel::Column::Name ? fixture::ui(w).Text2[1]
                                                           : fixture::ui(w).Text3[1];
        // Saved to show that the description is the same once short values are back.
        const QString description = box->accessibleDescription();
        fixture::ui(w).Text1[1]->setText(QStringLiteral("PA3LNG"));
        QCOMPARE(w.sheet().cell(1, col), value);
        QCOMPARE(box->isReadOnly(), !editable);
        // The tooltip mentions the full length only when the box is read-only.
        QCOMPARE(box->toolTip().contains(QString::number(length)), !editable);

        box->setFocus();
        // Ctrl+End then Backspace: an editable box loses its last character, a read-only one loses
        // nothing.
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        const QString expected = editable ? value.chopped(1) : value;
        QCOMPARE(w.sheet().cell(1, col), expected);
        // Leaving the box before storing, so the round holds the box's final value.
        fixture::ui(w).Text1[2]->setFocus();
        w.storeRound();
        // Row index 1 is row 2, hence the fields ending in 2.
        const char *const stored = col == roundmodel::Column::Topic  ? "on2"
                                   : col == roundmodel::Column::Name ? "naam2"
                                                                     : "qth2";
        QCOMPARE(storedField(folder(), QString::fromLatin1(stored)).constLast(), quoted(expected));

        // A short value replaces the long one, and the box is editable again with its tooltip
        // empty.
        fixture::ui(w).Text1[1]->setText(QStringLiteral("PA3ABC"));
        QVERIFY(!box->isReadOnly());
        QVERIFY(box->toolTip().isEmpty());
        QCOMPARE(box->accessibleDescription(), description);
    }

    void doubleClicks() {
        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        const int i = 3;
        fixture::ui(w).Text1[i]->setText(QStringLiteral("PA3ABC"));

        // A double click in a call box opens the web look-up for that call, through the fake web
        // launcher.
        QTest::mouseDClick(fixture::ui(w).Text1[i], Qt::LeftButton);
        QCOMPARE(fakes_.web.opened(), QList<QUrl>{platform::webpages::qrzLookup("PA3ABC")});

        // An empty name box opens nothing.
        QTest::mouseDClick(fixture::ui(w).Text2[i + 1], Qt::LeftButton);
        QCOMPARE(modals_->seen(), QStringList());

        // The ham list is handed the row's participant: from the round, with the name and call of
        // row index 3.
        modals_->then(QStringLiteral("frmAmateur"), [i](QWidget *window) {
            auto *list = qobject_cast<hamlist::frmAmateur *>(window);
            QVERIFY(list);
            const hamlist::Participant &handed = list->model().participant();
            QVERIFY(handed.fromRound);
            QCOMPARE(handed.name, QStringLiteral("Henk"));
            QCOMPARE(handed.call, QStringLiteral("PA3ABC"));
            QCOMPARE(handed.row, i);
            list->close();
        });
        QTest::mouseDClick(fixture::ui(w).Text2[i], Qt::LeftButton);
        QCOMPARE(modals_->pending(), 0);
        QCOMPARE(modals_->seen(), QStringList({"frmAmateur"}));

        // Once the closed list is gone, the next call is looked up in a fresh one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fixture::ui(w).Text1[i + 1]->setText(QStringLiteral("QX9ZZA"));
        // The look-up after the list closed still fills the name.
        QCOMPARE(fixture::ui(w).Text2[i + 1]->text(), QStringLiteral("Maker"));
    }

    // --- stored rounds ---------------------------------------------------------------------

    void movingShowsTheRoundNumber() {
        QList<fixture::Record> rounds = fixture::numberedRounds(10);
        for (fixture::Record &round : rounds) {
            // Each stored round has PA3ABC in row 2 with a stored distance of 555, which the
            // screen must not show.
            round[QStringLiteral("call2")] = QStringLiteral("PA3ABC");
            round[QStringLiteral("weg2")] = QStringLiteral("555");
        }
        fixture::seedTable(folder(), "ronde", rounds);
        frmMain &w = makeWindow();
        auto distancesEmpty = [&w] {
            for (const platform::TextBox *distance : fixture::ui(w).Text5) {
                if (!distance->text().isEmpty()) {
                    return false;
                }
            }
            return true;
        };
        QVERIFY(distancesEmpty());
        roundmodel::RoundSheet &sheet = w.sheet();
        // Positions count from zero, so show(2) is round 3 of 10.
        QVERIFY(sheet.show(2));
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 3 van de 10"));
        QCOMPARE(fixture::ui(w).txtRondeNR->text(), QStringLiteral("3"));
        QCOMPARE(fixture::ui(w).Text2[1]->text(), QString());  // the stored name, not the ham's
        QVERIFY(distancesEmpty());

        // Eight moves, through the bar's buttons and through the sheet's own methods; before each,
        // a distance is typed in row 8 that the move must clear.
        const std::vector<std::function<void()>> moves = {
            [&] { fixture::ui(w).Data1->nextButton()->click(); },
            [&] { fixture::ui(w).Data1->previousButton()->click(); },
            [&] { fixture::ui(w).Data1->lastButton()->click(); },
            [&] { fixture::ui(w).Data1->firstButton()->click(); },
            [&] { sheet.showNext(); },
            [&] { sheet.showLast(); },
            [&] { sheet.showPrevious(); },
            [&] { sheet.showFirst(); },
        };
        for (const auto &move : moves) {
            fixture::ui(w).Text5[7]->setText(QStringLiteral("77"));
            move();
            QVERIFY(distancesEmpty());
        }
        // The last move was showFirst, so round 1 of 10 is shown.
        QCOMPARE(fixture::ui(w).Data1->caption(), QStringLiteral("Ronde : 1 van de 10"));
        QCOMPARE(fixture::ui(w).txtRondeNR->text(), QStringLiteral("1"));
    }

    void wipeTheSheet_data() {
        QTest::addColumn<bool>("adding");  // Command1 enabled
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("wiped");
        QTest::newRow("not while adding is off") << false << MessageAnswer::Ok << false << false;
        QTest::newRow("Cancel") << true << MessageAnswer::Cancel << true << false;
        QTest::newRow("OK") << true << MessageAnswer::Ok << true << true;
    }
    void wipeTheSheet() {
        QFETCH(bool, adding);
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, asked);
        QFETCH(bool, wiped);
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(3));
        frmMain &w = makeWindow();
        for (int i = 0; i < frmMain::kRows; ++i) {
            fixture::ui(w).Text1[i]->setText(QStringLiteral("PD0A%1").arg(i + 1));
            fixture::ui(w).Text2[i]->setText(QStringLiteral("Naam"));
            fixture::ui(w).Text3[i]->setText(QStringLiteral("QTH"));
            fixture::ui(w).Text4[i]->setText(QStringLiteral("Onderwerp"));
            fixture::ui(w).Text5[i]->setText(QStringLiteral("12"));
        }
        // Turns for the first and the last row, to see what a wipe does to turn counts.
        fixture::ui(w).cmdBeurt[0]->click();
        fixture::ui(w).cmdBeurt[29]->click();
        // Command1 enabled means calls are being added; only then is the wipe asked for.
        fixture::ui(w).Command1->setEnabled(adding);
        if (asked) {
            fakes_.messages.queueAnswer(answer);
        }
        fixture::ui(w).Command3->click();

        QCOMPARE(fakes_.messages.shown().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(fakes_.messages.shown()[0].text,
                     QStringLiteral("Hiermee verwijder je alle huidige ronde deelnemers"));
            QCOMPARE(fakes_.messages.shown()[0].title,
                     QStringLiteral("Verwijder alle deelnemers van ronde 3"));
            QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCancelExclamation);
        }
        for (int i = 0; i < frmMain::kRows; ++i) {
            const QStringList expected = wiped ? QStringList{"", "", "", "", ""}
                                               : QStringList{QStringLiteral("PD0A%1").arg(i + 1),
                                                             "Naam", "QTH", "Onderwerp", "12"};
            QCOMPARE(rowTexts(w, i), expected);
        }
        // The turn captions are expected to stay "Beurt  1" even after a wipe empties the rows.
        QCOMPARE(fixture::ui(w).cmdBeurt[0]->text(), QStringLiteral("Beurt  1"));
        QCOMPARE(fixture::ui(w).cmdBeurt[29]->text(), QStringLiteral("Beurt  1"));
    }

    void deleteARound_data() {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("stored");
        // The only round cannot be deleted; an information message says so and it stays stored.
        QTest::newRow("the only round")
            << 1 << 0 << "Ronde : 1 van de 1" << true << QStringList{quoted("PA1")};
        // PA1 to PA10 without PA4, the round deleted at position 3.
        QStringList left;
        for (int n = 1; n <= 10; ++n) {
            if (n != 4) {
                left << quoted(QStringLiteral("PA%1").arg(n));
            }
        }
        // After deleting round 4 of 10 the latest is shown: 9 of 9, number 9, controller PA10.
        QTest::newRow("round 4 of 10") << 10 << 3 << "Ronde : 9 van de 9" << false << left;
    }
    void deleteARound() {
        QFETCH(int, rounds);
        QFETCH(int, position);
        QFETCH(bool, refused);
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(rounds));
        frmMain &w = makeWindow();
        QVERIFY(w.sheet().show(position));
        fixture::menuItem(w, QStringLiteral("Verwijder onderliggende ronde"))->trigger();

        QTEST(fixture::ui(w).Data1->caption(), "caption");
        if (refused) {
            QCOMPARE(fakes_.messages.shown().size(), 1);
            QCOMPARE(fakes_.messages.shown()[0].text,
                     QStringLiteral("Je hebt alle rondes inmiddels verwijderd!"));
            QCOMPARE(fakes_.messages.shown()[0].title, QStringLiteral("Ho maar..."));
            QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkInformation);
        } else {
            QCOMPARE(fakes_.messages.shown().size(), 0);
            QCOMPARE(fixture::ui(w).txtRondeNR->text(), QStringLiteral("9"));
            QCOMPARE(fixture::ui(w).txtKringbaasCall->text(), QStringLiteral("PA10"));
        }
        w.close();
        QTEST(storedField(folder(), "rondecall"), "stored");
    }

    void storedListeningMarkFreezesItsRow() {
        // Three rounds whose row 3 is listening, not listening and listening again, so every move
        // changes the state.
        fixture::seedTable(
            folder(), "ronde",
            {fixture::Record{{"rondecall", "PA1"}, {"call3", "PD1XYZ"}, {"luis3", true}},
             fixture::Record{{"rondecall", "PA2"}, {"call3", "PD2XYZ"}, {"luis3", false}},
             fixture::Record{{"rondecall", "PA3"}, {"call3", "PD3XYZ"}, {"luis3", true}}});
        frmMain &w = makeWindow();
        const int i = 2;
        auto frozen = [&w, i] {
            QStringList state;
            for (QWidget *widget : frozenByMark(w, i, true)) {
                state << (widget->isEnabled() ? "on" : "off");
            }
            return state;
        };
        const QStringList off(6, QStringLiteral("off"));
        const QStringList on(6, QStringLiteral("on"));
        // The window opens on the latest round, whose row 3 is listening and frozen.
        QVERIFY(fixture::ui(w).Check2[i]->isChecked());  // the latest round, shown at start
        QCOMPARE(frozen(), off);
        // Each move frozen or unfrozen in turn by the stored mark: first (frozen), second (free),
        // third (frozen), first, second.
        fixture::ui(w).Data1->firstButton()->click();
        QCOMPARE(frozen(), off);
        fixture::ui(w).Data1->nextButton()->click();
        QVERIFY(!fixture::ui(w).Check2[i]->isChecked());
        QCOMPARE(frozen(), on);
        fixture::ui(w).Data1->nextButton()->click();
        QCOMPARE(frozen(), off);
        fixture::ui(w).Data1->firstButton()->click();
        QCOMPARE(frozen(), off);
        fixture::ui(w).Data1->nextButton()->click();
        QCOMPARE(frozen(), on);
    }

    // Looking at stored rounds must never change them: the look-ups that run for every call
    // shown (names, QTHs, topics, distances, a normalised call, an invalid locator) only show.
    void showingRoundsNeverChangesThem() {
        QList<fixture::Record> rounds;
        for (int n = 1; n <= 10; ++n) {
            const QString s = QString::number(n);
            fixture::Record round{{"rondecall", "PA" + s},
                                  {"datum", "maandag 0" + s + " januari 2024"},
                                  {"kringbaas", "Baas " + s}};
            auto row = [&round](int r, const QString &call, const QVariant &naam,
                                const QVariant &qth, const QVariant &on, const QVariant &weg) {
                const QString k = QString::number(r);
                round["call" + k] = call;
                if (naam.isValid()) {
                    round["naam" + k] = naam;
                }
                if (qth.isValid()) {
                    round["qth" + k] = qth;
                }
                if (on.isValid()) {
                    round["on" + k] = on;
                }
                if (weg.isValid()) {
                    round["weg" + k] = weg;
                }
            };
            // The rows move between rounds, so every move looks calls up again.
            const int shift = n % 3;
            // The PA3ABC row has stored name, QTH, topic and distance, which the look-up must not
            // replace.
            row(1 + shift, "PA3ABC", "Opgeslagen " + s, "Rijswijk", "onderwerp " + s, "999");
            // PE1BAD has an invalid locator; shown from the store it raises no message (checked
            // below).
            row(4 + shift, "PE1BAD", "Anders", "", QVariant(), "5");
            row(7 + shift, "PD0UNK", "Onbekend " + s, "ergens", "iets", "42");
            row(10 + shift, "QX9ZZA", "Niet de maker", QVariant(), "geen maker", "");
            // A call stored with blanks and lower case stays as stored on screen and in the table.
            row(13 + shift, " pa3abc ", "Klein", "kleine letters delft", QVariant(), QVariant());
            // A row without a call but with values: it is not emptied by showing.
            row(16 + shift, "", "Wees", "zonder call", "x", "3");
            row(19 + shift, "O'NEIL", "Ier", QVariant(), QVariant(), "7");
            // Listening in row 13 + shift; the line after sets row 1 to listening for even n and
            // row 2 to not listening for odd n.
            round["luis" + QString::number(13 + shift)] = true;
            round["luis" + QString::number(1 + (n % 2))] = n % 2 == 0;
            rounds << round;
        }
        fixture::seedTable(folder(), "ronde", rounds);
        const QList<QStringList> seeded = storedRecords(folder(), "ronde");
        QCOMPARE(seeded.size(), 10);

        frmMain &w = makeWindow();
        QVERIFY(showWindow(w));
        roundmodel::RoundSheet &sheet = w.sheet();
        // Every way of moving is used, each showing rounds whose rows sit elsewhere.
        for (int k = 0; k < 9; ++k) {
            fixture::ui(w).Data1->previousButton()->click();
        }
        for (int k = 0; k < 9; ++k) {
            fixture::ui(w).Data1->nextButton()->click();
        }
        fixture::ui(w).Data1->firstButton()->click();
        fixture::ui(w).Data1->lastButton()->click();
        for (int p = 9; p >= 0; --p) {
            QVERIFY(sheet.show(p));
        }
        for (int k = 0; k < 10; ++k) {
            QVERIFY(sheet.showNext());
        }
        QVERIFY(sheet.showPrevious());
        QVERIFY(sheet.showFirst());
        QVERIFY(sheet.showLast());
        // show(4) is round 5, shift 5 % 3 = 2: PA3ABC stands in row 3 (index 2) and " pa3abc " in
        // row 15 (index 14).
        QVERIFY(sheet.show(4));
        QCOMPARE(fixture::ui(w).txtKringbaasCall->text(), QStringLiteral("PA5"));
        QCOMPARE(fixture::ui(w).Text1[14]->text(), QStringLiteral(" pa3abc "));  // shown as stored
        QCOMPARE(fixture::ui(w).Text3[14]->text(), QStringLiteral("kleine letters delft"));
        QCOMPARE(fixture::ui(w).Text2[2]->text(), QStringLiteral("Opgeslagen 5"));

        QCOMPARE(fakes_.messages.shown().size(), 0);
        w.close();  // stores the round on screen
        const QList<QStringList> after = storedRecords(folder(), "ronde");
        QCOMPARE(after.size(), seeded.size());
        // Compared record by record so a failure names the round that changed.
        for (int r = 0; r < seeded.size(); ++r) {
            QCOMPARE(after[r], seeded[r]);
        }
    }
};

KB_TEST_MAIN(RoundsTest)
#include "tst_rounds.moc"
