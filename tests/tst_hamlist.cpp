// The ham list window driven as a user drives it: keys and clicks, read from the visible controls
// and the model. The rules themselves are tested on the model (tst_hamlistmodel).

#include "Fixture.h"
#include "FullDisk.h"
#include "HamFixture.h"
#include "MainControls.h"
#include "TestMain.h"

#include "hamlist/frmAmateur.h"
#include "hamlist/frmMessage.h"
#include "hamlist/frmMultiFound.h"
#include "platform/NavigationBar.h"
#include "platform/Twips.h"
#include "roundsheet/frmDialog.h"
#include "roundsheet/frmMain.h"
#include "roundsheet/frmToevoegen.h"
#include "storage/Database.h"
#include "storage/HamStore.h"
#include "storage/Sql.h"
#include "storage/TableCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using hamlist::frmAmateur;
using hamlist::frmMultiFound;
using platform::MessageAnswer;
using platform::MessageStyle;
using platform::twips;

// Registered so that MessageAnswer can be a column of the test data tables and be read back with
// QFETCH.
Q_DECLARE_METATYPE(platform::MessageAnswer)

namespace {

using namespace fixture::hams;

using fixture::readFile;
using fixture::writeFile;

// Seeding, the window and the foreign-file and full-disk tests all use this one path, so they all
// read and write the same file.
QString databasePath(const QString &folder) {
    return fixture::databasePath(folder);
}

// The ham table holds exactly these hams, in this order.
void seedHams(const QString &folder, const QList<Ham> &hams) {
    // The hams go into the table "qrz", and storedHams reads that same table back. A test can
    // therefore compare what it seeded with what the window later wrote.
    fixture::seedRows(folder, "qrz", hams);
}

// What is stored, read past the window.
QList<Ham> storedHams(const QString &folder) {
    // Edits that are still only in the window's model do not show up here until the window stores
    // them.
    return fixture::storedRows(folder, "qrz");
}

// Types a text key by key, as a keyboard or an input method gives it: each character (a pair of
// surrogates as one) as the text of a key.
void typeText(QWidget *widget, const QString &text) {
    // Walks the text in UTF-16 code units, not in characters.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Sends two units when a high surrogate has a unit after it. A lone high surrogate at the
        // end goes alone. Example: "a\U0001F4FB" has size 3, so i=0 sends "a" and i=1 sends both
        // units of the pair.
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Qt::Key_unknown with a text gives the widget only the text and no key code, as an input
        // method does.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, width),
                            Qt::NoModifier);
        // Steps past the low surrogate that was just sent with its pair; the loop's ++i does the
        // rest.
        i += width - 1;
    }
}

// Answers the next modal window, whatever its name.
class ModalAnswer : public ModalAnswers {
public:
    // The empty name matches any window, so the action runs on the first modal window that opens.
    explicit ModalAnswer(Action action) { then({}, std::move(action)); }
    // True once the base class has recorded at least one modal window that it answered.
    bool seen() const { return !ModalAnswers::seen().isEmpty(); }
};
}  // namespace

// The ham list window's one-shot move to the last ham after it is made.
platform::Timer *startUpMove(const QObject &window) {
    // findChild returns null if no timer has this name. Callers dereference the result right away,
    // so they rely on the window making "opstarttimer".
    return window.findChild<platform::Timer *>(QStringLiteral("opstarttimer"));
}

// init gives each test its own empty temporary folder. The window is given *db_, so cleanup
// deletes the window before it resets the database.
class HamListTest : public QObject {
    Q_OBJECT

private:
    // Replaced in init for each test. The old folder and its files go away when the pointer lets
    // go of it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Records message boxes and web pages instead of showing them. Answers to boxes are queued
    // before the action that shows them.
    fixture::Fakes fakes_;
    std::unique_ptr<storage::Database> db_;
    // A QPointer turns null if the window deletes itself on close. The Escape and close tests
    // check for that, and deleting a null pointer in cleanup does nothing.
    QPointer<frmAmateur> w_;

    QString folder() const { return dir_->path(); }

    // The window over the given hams, as the main window makes it: hidden, on the last ham.
    // The window as it stands once its start-up move to the last ham is done (moved: false, as
    // it is made).
    frmAmateur &makeWindow(const QList<Ham> &hams = kHams, bool moved = true) {
        // Seeding comes first, so the window reads the seeded rows when it opens the database.
        seedHams(folder(), hams);
        storage::StorageError error;
        // A database that cannot be opened ends the whole test run with the store's reason, not
        // just the current test.
        db_ = storage::Database::open(databasePath(folder()), &error);
        if (!db_) {
            qFatal("%s", qPrintable(error.description));
        }
        // The window is made hidden. Only shownWindow shows it.
        w_ = new frmAmateur(*db_, fakes_.services());
        if (moved) {
            // QVERIFY returns from the function it is in, and makeWindow returns a reference.
            // Wrapping it in a void lambda lets a failure be recorded without leaving makeWindow.
            [&] { QVERIFY(startUpMove(*w_)->fire()); }();
        }
        return *w_;
    }

    // The window as the user finds it: shown and active.
    frmAmateur &shownWindow(const QList<Ham> &hams = kHams) {
        // Uses makeWindow's defaults, so the start-up move has already fired and the window shows
        // the last ham.
        frmAmateur &w = makeWindow(hams);
        w.show();
        // Same lambda wrapper as in makeWindow, because this method also returns a reference.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        return w;
    }

    // The controls, by the names the window gives them.
    template <typename T>
    T *child(const char *name) const {
        // findChild searches all descendants and returns the first control with this name. A
        // missing control stops the run with its name instead of crashing later on a null pointer.
        T *found = w_->findChild<T *>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }
    QLineEdit *box(int index) const {
        // The fields that are line edits are named txtFields_ followed by their index.
        return child<QLineEdit>(qPrintable(QStringLiteral("txtFields_%1").arg(index)));
    }
    // The particulars field is the one plain-text edit, named txtFields_9. box() cannot return it.
    QPlainTextEdit *particulars() const { return child<QPlainTextEdit>("txtFields_9"); }
    QWidget *field(int index) const {
        // The cast gives both branches of the conditional the same type.
        return index == kByz ? static_cast<QWidget *>(particulars()) : box(index);
    }
    // What a field shows.
    QString shown(int index) const {
        return index == kByz ? particulars()->toPlainText() : box(index)->text();
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QAction *action(const char *name) const { return child<QAction>(name); }
    // The navigation bar's caption reads "Amateur : n van de m".
    platform::NavigationBar *navigation() const { return child<platform::NavigationBar>("Data1"); }
    QString caption() const { return navigation()->caption(); }
    QLineEdit *searchBox() const { return child<QLineEdit>("txtZoek"); }
    QComboBox *fieldList() const { return child<QComboBox>("Combo1"); }
    QCheckBox *partialCall() const { return child<QCheckBox>("Check1"); }
    platform::Timer *timer(const char *name) const { return child<platform::Timer>(name); }
    // The model's position counts from zero. Example: the caption "5 van de 5" goes with position
    // 4.
    int position() const { return w_->model().position(); }

    // Types into a box as the user does: the old text selected and typed over.
    void typeInto(int index, const QString &text) {
        // The focus is set first, so leaving this field later goes through the window's own focus
        // handling.
        QWidget *target = field(index);
        target->setFocus();
        if (index == kByz) {
            particulars()->selectAll();
        } else {
            box(index)->selectAll();
        }
        // typeText sends nothing for an empty text, which would leave the selected old text in
        // place. Delete removes the selection instead.
        if (text.isEmpty()) {
            QTest::keyClick(target, Qt::Key_Delete);
        } else {
            typeText(target, text);
        }
    }

    // The texts of all boxes the fake recorded, in the order they were shown.
    QStringList shownTexts() const {
        QStringList texts;
        for (const auto &box : fakes_.messages.shown()) {
            texts << box.text;
        }
        return texts;
    }

private Q_SLOTS:
    // fakes_ lives across all tests, so the boxes and pages recorded by the previous test are
    // cleared here.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        fakes_.messages.clear();
        fakes_.web.clear();
    }
    // Runs after each test. Deleting a null w_ does nothing.
    void cleanup() {
        delete w_.data();
        db_.reset();
        // Every queued answer must have been taken by a box; an answer left unused fails the test.
        QCOMPARE(fakes_.messages.pendingAnswers(), 0);
    }

    // --- opening -------------------------------------------------------------------------------

    // The window opens on the first ham and moves to the most recently added one 300 ms later,
    // with the search set for a call.
    void openingShowsTheLastHam() {
        // With moved false the start-up timer has not fired yet, so the window is still on the
        // first ham.
        frmAmateur &w = makeWindow(kHams, false);
        QCOMPARE(caption(), QStringLiteral("Amateur : 1 van de 5"));
        QCOMPARE(startUpMove(w)->interval(), 300);
        QVERIFY(startUpMove(w)->fire());
        QVERIFY(!startUpMove(w)->isActive());
        QCOMPARE(caption(), QStringLiteral("Amateur : 5 van de 5"));
        QCOMPARE(shown(kCall), QStringLiteral("PA3ABCD"));
        QCOMPARE(shown(kByz), QStringLiteral("Heeft een 2m beam"));
        // The search button stays disabled while the search box is empty.
        QVERIFY(!button("Command1")->isEnabled());
        QVERIFY(button("cmdAdd")->isEnabled());
        QCOMPARE(fieldList()->currentText(), QStringLiteral("Call"));
        QVERIFY(!timer("tmrKlik")->isActive());
        QCOMPARE(fakes_.messages.shown().size(), 0);
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("HAM Lijst  (verzameling regelmatige/nieuwe) ronde bezoekers"));
    }

    // Only an exact "1", with or without "\r\n", turns the option on. "1 ", "11", "0" and a
    // missing file all leave it off.
    void partialCallSettingAtStartAndFromTheMenu_data() {
        QTest::addColumn<QByteArray>("file");  // null: no file
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QByteArray("1\r\n") << true;
        QTest::newRow("1 without line end") << QByteArray("1") << true;
        QTest::newRow("1 and a blank") << QByteArray("1 \r\n") << false;
        QTest::newRow("11") << QByteArray("11\r\n") << false;
        QTest::newRow("0") << QByteArray("0\r\n") << false;
        QTest::newRow("no file") << QByteArray() << false;
    }
    void partialCallSettingAtStartAndFromTheMenu() {
        QFETCH(QByteArray, file);
        QFETCH(bool, on);
        const QString prtcall = QDir(folder()).filePath(QStringLiteral("prtcall"));
        // Only the "no file" row has a null QByteArray; the other rows are non-null, so each of
        // them writes its file.
        if (!file.isNull()) {
            writeFile(prtcall, file);
        }
        makeWindow();
        QAction *menu = action("startmetgedeeltecall");
        QCOMPARE(menu->isChecked(), on);
        QCOMPARE(partialCall()->isChecked(), on);
        QCOMPARE(readFile(prtcall), file);  // reading leaves the file alone

        // Each trigger flips the option and writes the new state as "0\r\n" or "1\r\n". Example:
        // when the option started on, the first trigger writes "0\r\n".
        menu->trigger();
        QCOMPARE(menu->isChecked(), !on);
        QCOMPARE(partialCall()->isChecked(), !on);
        QCOMPARE(readFile(prtcall), on ? QByteArray("0\r\n") : QByteArray("1\r\n"));

        // The second trigger restores the starting tick and writes the matching line.
        menu->trigger();
        QCOMPARE(partialCall()->isChecked(), on);
        QCOMPARE(readFile(prtcall), on ? QByteArray("1\r\n") : QByteArray("0\r\n"));
    }

    // A setting that cannot be kept for the next start is said; the window follows the choice
    // all the same.
    void partialCallSettingThatCannotBeWritten() {
        // A folder named prtcall takes the file's place, so writing the setting fails.
        QVERIFY(QDir(folder()).mkdir(QStringLiteral("prtcall")));
        makeWindow();
        action("startmetgedeeltecall")->trigger();
        QVERIFY(action("startmetgedeeltecall")->isChecked());
        QVERIFY(partialCall()->isChecked());
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QCOMPARE(fakes_.messages.shown()[0].text,
                 QStringLiteral("De keuze voor zoeken op gedeelte van Call is niet bewaard: het "
                                "bestand prtcall kan niet worden geschreven."));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCritical);
    }

    // --- adding, saving, deleting --------------------------------------------------------------

    void newHamIsSavedAndBecomesCurrent() {
        shownWindow();
        // Adding shows "0 van de 5": a new ham has no place in the list until it is saved.
        QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
        QCOMPARE(caption(), QStringLiteral("Amateur : 0 van de 5"));
        for (int i = 0; i < frmAmateur::kFields; ++i) {
            QCOMPARE(shown(i), i == kLand ? QStringLiteral("Nederland") : QString());
        }
        QCOMPARE(QApplication::focusWidget(), box(kCall));

        // The call is typed in lower case. Return then leaves the call field, which puts the call
        // in its form before the next field is filled.
        QTest::keyClicks(box(kCall), QStringLiteral("pd9new"));
        QTest::keyClick(box(kCall), Qt::Key_Return);
        QTest::keyClicks(box(kNaam), QStringLiteral("truus"));
        typeInto(kByz, QStringLiteral("Nieuw in de ronde"));
        // Saving places the new ham last, so the caption becomes "6 van de 6".
        QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(caption(), QStringLiteral("Amateur : 6 van de 6"));
        QCOMPARE(shown(kCall), QStringLiteral("PD9NEW"));
        QLabel *message = child<QLabel>("lblMessage");
        QCOMPARE(message->text(), QStringLiteral("opgeslagen!"));
        // Timer1 clears the "opgeslagen!" message after 2000 ms. Firing it here shows that the
        // label empties.
        QCOMPARE(timer("Timer1")->interval(), 2000);
        QVERIFY(timer("Timer1")->fire());
        QCOMPARE(message->text(), QString());
        const QList<Ham> stored = storedHams(folder());
        QCOMPARE(stored.size(), 6);
        // The seeded rows are unchanged and the new ham is appended after them, with call and name
        // in upper case.
        QCOMPARE(stored.mid(0, 5), kHams);
        QCOMPARE(stored[5], Ham({"PD9NEW", "TRUUS", "", "", "", "", "Nederland", "", "",
                                 "Nieuw in de ronde"}));
        QCOMPARE(fakes_.messages.shown().size(), 0);
    }

    void deletingAHam_data() {
        QTest::addColumn<QList<Ham>>("hams");
        QTest::addColumn<int>("start");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QList<Ham>>("remaining");
        QTest::addColumn<QString>("caption");

        // Every row starts on kHams[2], so one question text and one title (checked below) fit all
        // rows.
        const QString ask = QStringLiteral("Je gaat de info van ON4ABC verwijderen?");
        const QString last =
            QStringLiteral("Deze laatste kan je alleen maar wijzigen en niet verwijderen");
        // The row removed by a delete answered with Ok.
        QList<Ham> withoutPiet = kHams;
        withoutPiet.removeAt(2);
        QTest::newRow("cancel") << kHams << 2 << MessageAnswer::Cancel << QStringList{ask} << kHams
                                << QStringLiteral("Amateur : 3 van de 5");
        QTest::newRow("ok") << kHams << 2 << MessageAnswer::Ok << QStringList{ask} << withoutPiet
                            << QStringLiteral("Amateur : 4 van de 4");
        // With one ham left, the question is still asked. A second box then refuses the delete and
        // nothing is removed.
        QTest::newRow("the only ham")
            << QList<Ham>{kHams[2]} << 0 << MessageAnswer::Ok << QStringList{ask, last}
            << QList<Ham>{kHams[2]} << QStringLiteral("Amateur : 1 van de 1");
    }
    void deletingAHam() {
        QFETCH(QList<Ham>, hams);
        QFETCH(int, start);
        QFETCH(MessageAnswer, answer);
        QFETCH(QList<Ham>, remaining);
        shownWindow(hams);
        // Goes to the first ham, then clicks next "start" times. Example: start 2 lands on
        // position 2.
        QTest::mouseClick(navigation()->firstButton(), Qt::LeftButton);
        for (int i = 0; i < start; ++i) {
            QTest::mouseClick(navigation()->nextButton(), Qt::LeftButton);
        }
        // The box is modal, so its answer must be queued before the action that shows it.
        fakes_.messages.queueAnswer(answer);
        action("delham")->trigger();

        QTEST(shownTexts(), "boxes");
        QCOMPARE(fakes_.messages.shown()[0].title, QStringLiteral("PIET vernietigen!"));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCancelCritical);
        // Only the "the only ham" row shows a second box.
        if (fakes_.messages.shown().size() > 1) {
            QCOMPARE(fakes_.messages.shown()[1].title, QStringLiteral("Kringbaas"));
            QCOMPARE(fakes_.messages.shown()[1].style, MessageStyle::OkOnly);
        }
        QCOMPARE(storedHams(folder()), remaining);
        QTEST(caption(), "caption");
        // The window shows the ham the caption counts.
        QCOMPARE(shown(kCall), remaining[position()][kCall]);
    }

    // A new ham that was never stored is dropped by the delete, never stored by it.
    void deletingAnUnstoredNewHamDropsIt() {
        // A new ham with a typed call is deleted with Ok. The caption returns to the list's last
        // ham.
        frmAmateur &w = shownWindow();
        QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(box(kCall), QStringLiteral("pd9new"));
        fakes_.messages.queueAnswer(MessageAnswer::Ok);
        action("delham")->trigger();
        QCOMPARE(caption(), QStringLiteral("Amateur : 5 van de 5"));
        // Closing the window would otherwise store what was typed; see
        // leavingTheHamStoresItInForm.
        w.close();
        QCOMPARE(storedHams(folder()), kHams);
    }

    // Typing stops at 255 characters of particulars, but a longer stored text stays whole.
    void particularsTypedStopAtTheirLimit() {
        QList<Ham> hams = kHams;
        // 250 characters leave room for only 5 more before the 255 limit.
        hams[4][kByz] = QString(250, QLatin1Char('x'));
        frmAmateur &w = shownWindow(hams);
        particulars()->setFocus();
        particulars()->moveCursor(QTextCursor::End);
        // Ten keys are sent and only five are accepted: 250 + 5 = 255.
        QTest::keyClicks(particulars(), QString(10, QLatin1Char('y')));
        QCOMPARE(shown(kByz).size(), 255);
        QCOMPARE(w.model().text(kByz), shown(kByz));
        // A key that would go past the limit in the middle leaves the cursor where it was.
        particulars()->moveCursor(QTextCursor::Start);
        // Once the text is full, a key at the start is refused, so the cursor stays at 0 and the
        // text keeps its first 'x'.
        QTest::keyClick(particulars(), Qt::Key_Z);
        QCOMPARE(particulars()->textCursor().position(), 0);
        QVERIFY(shown(kByz).startsWith(QLatin1Char('x')));
        w.close();
        // Closing stores the 255 characters that were accepted.
        QCOMPARE(storedHams(folder())[4][kByz].size(), 255);
    }

    // Particulars of any length, as an import may store them, open at once and come back whole
    // from a save that did not touch them.
    void longParticularsOpenQuickly_data() {
        QTest::addColumn<QString>("particulars");
        QTest::newRow("one word of a million") << QString(1000000, QLatin1Char('x'));
        QString words;
        while (words.size() < 1000000) {
            // Whole words repeated until the text reaches one million characters, all on one line.
            words += QStringLiteral("Komt elke week met 5 W; ");
        }
        QTest::newRow("a million in words on one line") << words;
        QTest::newRow("ten million") << QString(10000000, QLatin1Char('y'));
    }
    void longParticularsOpenQuickly() {
        QFETCH(QString, particulars);
        QList<Ham> hams = kHams;
        hams[4][kByz] = particulars;
        // The measured time covers seeding, opening, showing and one full paint from grab(), with
        // 2000 ms allowed.
        QElapsedTimer timer;
        timer.start();
        frmAmateur &w = shownWindow(hams);
        w.grab();
        QCoreApplication::processEvents();
        const qint64 opened = timer.elapsed();
        qInfo("opened in %lld ms", opened);
        QVERIFY2(opened < 2000, qPrintable(QString::number(opened)));
        QCOMPARE(w.model().text(kByz), particulars);
        // The box shows the beginning, and says that there is more.
        QVERIFY(this->particulars()->isReadOnly());
        // Apart from its last character, the box shows the start of the stored text.
        QVERIFY(particulars.startsWith(shown(kByz).chopped(1)));
        QVERIFY(shown(kByz).size() < 20000);
        // The tooltip gives the full length of the stored text.
        QVERIFY(this->particulars()->toolTip().contains(QString::number(particulars.size())));

        // Editing another field and saving writes back the full particulars, not the part the box
        // shows.
        typeInto(kTelefoon, QStringLiteral("070-7654321"));
        QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(storedHams(folder())[4][kByz], particulars);
        QCOMPARE(storedHams(folder())[4][kTelefoon], QStringLiteral("070-7654321"));

        // A short text on another ham is shown whole and can be edited again.
        QTest::mouseClick(navigation()->firstButton(), Qt::LeftButton);
        QVERIFY(!this->particulars()->isReadOnly());
        QCOMPARE(shown(kByz), kHams[0][kByz]);
        QVERIFY(this->particulars()->toolTip().isEmpty());
        w.close();
        QCOMPARE(storedHams(folder())[4][kByz], particulars);
    }

    // No stored text is cut by editing its ham. One longer than its box's length (an import
    // takes any length) is shown whole and can be edited; one longer than any text box holds is
    // shown in part and read-only: a key that would change it says why, and the record keeps it.
    void longStoredTextsStayWhole_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("editable");
        // Lengths up to 32767, the most a QLineEdit holds by default, stay editable even past the
        // field's own length (naam 60 against 50). From 32768 on the field is read-only.
        // Particulars are read-only already at 20000.
        QTest::newRow("adres of 42000") << int(kAdres) << 42000 << false;
        QTest::newRow("adres of 32768") << int(kAdres) << 32768 << false;
        QTest::newRow("adres of 32767") << int(kAdres) << 32767 << true;
        QTest::newRow("naam of 60, over its 50") << int(kNaam) << 60 << true;
        QTest::newRow("naam of 40000") << int(kNaam) << 40000 << false;
        QTest::newRow("call of 51") << int(kCall) << 51 << true;
        QTest::newRow("postcode of 35000") << int(kPostcode) << 35000 << false;
        QTest::newRow("qth of 300") << int(kQth) << 300 << true;
        QTest::newRow("grid of 33000") << int(kGrid) << 33000 << false;
        QTest::newRow("land of 51") << int(kLand) << 51 << true;
        QTest::newRow("telefoon of 50000") << int(kTelefoon) << 50000 << false;
        QTest::newRow("email of 32800") << int(kEmail) << 32800 << false;
        QTest::newRow("bijzonderheden of 20000") << int(kByz) << 20000 << false;
    }
    void longStoredTextsStayWhole() {
        QFETCH(int, index);
        QFETCH(int, length);
        QFETCH(bool, editable);
        QList<Ham> hams = kHams;
        // Upper case, so that the field's form changes nothing; beyond what a box holds, a
        // character outside the BMP where a box would have to cut it.
        QString stored = QString(length, QLatin1Char('K'));
        if (length > 32767) {
            // Two units replace two, so the length stays the same.
            stored.replace(32765, 2, QStringLiteral("\U0001F4FB"));
        }
        hams[4][index] = stored;
        frmAmateur &w = shownWindow(hams);
        QCOMPARE(caption(), QStringLiteral("Amateur : 5 van de 5"));
        QWidget *target = field(index);
        target->setFocus();
        // Ctrl+End then Backspace tries to remove the last character. An editable field loses it;
        // a read-only one keeps it and shows an information box.
        QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
        const QString expected = editable ? hams[4][index].chopped(1) : hams[4][index];
        if (editable) {
            QCOMPARE(shown(index), expected);
            QCOMPARE(shownTexts(), QStringList());
        } else {
            // The property works for both QLineEdit and QPlainTextEdit, so this check does not
            // need to know the field's type.
            QVERIFY(target->property("readOnly").toBool());
            QCOMPARE(shownTexts().size(), 1);
            // The box names the stored length, for example "42000".
            QVERIFY2(shownTexts()[0].contains(QString::number(length)),
                     qPrintable(shownTexts()[0]));
            QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkInformation);
        }
        QCOMPARE(w.model().text(index), expected);
        // Another field edited and the ham saved.
        const int other = index == kTelefoon ? int(kQth) : int(kTelefoon);
        field(other)->setFocus();
        QTest::keyClick(field(other), Qt::Key_End);
        QTest::keyClicks(field(other), QStringLiteral("9"));
        QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(child<QLabel>("lblMessage")->text(), QStringLiteral("opgeslagen!"));
        QCOMPARE(storedHams(folder())[4][index], expected);
        // The other field gets the appended '9', and the tested field keeps what it had after the
        // Backspace.
        QCOMPARE(storedHams(folder())[4][other], hams[4][other] + QLatin1Char('9'));

        // The other hams' fields are shown whole and editable again.
        QTest::mouseClick(navigation()->firstButton(), Qt::LeftButton);
        QCOMPARE(shown(index), kHams[0][index]);
        QVERIFY(!target->property("readOnly").toBool());
        QVERIFY(target->toolTip().isEmpty());
        w.close();
        const QList<Ham> after = storedHams(folder());
        QCOMPARE(after[4][index], expected);
        // The other four hams are not touched by the save or by closing.
        QCOMPARE(after.mid(0, 4), kHams.mid(0, 4));
    }

    // A grid typed with a sign that upper or lower case would make a locator letter (ß gives SS,
    // the Kelvin sign k, the dotless i I, the long s S) is no locator: the round gives that ham
    // no distance, on the sheet or in the stored round.
    void lookAlikeGridGivesNoDistance_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("distance");
        QTest::newRow("sharp s") << QStringLiteral("jo22\u00DFb") << QStringLiteral("JO22\u00DFb")
                                 << "";
        QTest::newRow("Kelvin sign")
            << QStringLiteral("jo22a\u212A") << QStringLiteral("JO22a\u212A") << "";
        QTest::newRow("dotless i")
            << QStringLiteral("\u0131o22ab") << QStringLiteral("\u0131O22ab") << "";
        QTest::newRow("long s") << QStringLiteral("jo22\u017Fb") << QStringLiteral("JO22\u017Fb")
                                << "";
        QTest::newRow("full width") << QStringLiteral("\uFF4A\uFF4F\uFF12\uFF12ab")
                                    << QStringLiteral("\uFF4A\uFF4F\uFF12\uFF12ab") << "";
        // A real locator gets a distance, which is compared as the text "1".
        QTest::newRow("a locator") << "jo22sb"
                                   << "JO22sb"
                                   << "1";
    }
    void lookAlikeGridGivesNoDistance() {
        QFETCH(QString, typed);
        QFETCH(QString, distance);
        // The base file is written with its lines ending in "\r\n". Its grid equals the locator
        // row's grid.
        writeFile(QDir(folder()).filePath(QStringLiteral("basis")),
                  "PI4ZUD\r\nZoetermeer\r\n145.550\r\nMhz\r\nJO22sb\r\n");
        // The user types the grid of PA3ABCD in the ham list and saves it.
        {
            frmAmateur &w = shownWindow();
            QCOMPARE(shown(kCall), QStringLiteral("PA3ABCD"));
            typeInto(kGrid, typed);
            // Tab leaves the grid box, so the grid is put in form before the save.
            QTest::keyClick(box(kGrid), Qt::Key_Tab);
            QTEST(shown(kGrid), "grid");
            QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
            w.close();
            QTEST(storedHams(folder())[4][kGrid], "grid");
        }
        // No grid box was shown while the grid was typed or saved; the look-alike signs are only
        // refused later, in the round.
        QCOMPARE(shownTexts(), QStringList());

        // A round is begun and PA3ABCD placed in it.
        fixture::seedTable(folder(), "ronde", fixture::numberedRounds(1));
        std::unique_ptr<roundsheet::frmMain> main =
            fixture::makeMainWindow(folder(), fakes_.services());
        roundsheet::frmDialog dialog(*main);
        // The dialog's timer is stopped and its handler called directly, so the queued Yes answers
        // the box the handler shows at a fixed moment.
        dialog.tmrUnload->stop();
        fakes_.messages.queueAnswer(MessageAnswer::Yes);
        dialog.tmrUnload_Timer();
        dialog.Text1->setText(QStringLiteral("PA3ABC"));
        dialog.Text2->setText(QStringLiteral("Jan"));
        dialog.OKButton_Click();
        // The main window's timers are stopped, so they cannot fire while the sheet is being
        // checked.
        fixture::timer(*main, "Timer1")->stop();
        fixture::timer(*main, "tmrRondeTijd")->stop();
        // Cleared, so only the boxes shown while adding PA3ABCD are checked below.
        fakes_.messages.clear();
        QPointer<roundsheet::frmToevoegen> entry = new roundsheet::frmToevoegen(*main);
        entry->Text1->setText(QStringLiteral("PA3ABCD"));
        // Entering the call in the entry window places PA3ABCD on the sheet's row 1 together with
        // its distance.
        entry->Text1_Enter();
        fixture::timer(*main, "tmrToeVoeg")->stop();
        delete entry.data();

        QCOMPARE(fixture::ui(*main).Text1[1]->text(), QStringLiteral("PA3ABCD"));
        QTEST(fixture::ui(*main).Text5[1]->text(), "distance");
        // Without a locator, one box with the grid title is shown and the distance stays empty.
        if (distance.isEmpty()) {
            QCOMPARE(fakes_.messages.shown().size(), 1);
            QCOMPARE(fakes_.messages.shown()[0].title,
                     QStringLiteral("GRID locatie onjuist ingevoerd"));
        } else {
            QCOMPARE(shownTexts(), QStringList());
        }
        // The stored round's last row holds the call and the same distance as the sheet.
        QCOMPARE(fixture::storedField(folder(), QStringLiteral("call2")).constLast(),
                 QStringLiteral("PA3ABCD"));
        QTEST(fixture::storedField(folder(), QStringLiteral("weg2")).constLast(), "distance");
        main->close();
        // Checked again after the main window closes, so closing does not rewrite the stored
        // distance.
        QTEST(fixture::storedField(folder(), QStringLiteral("weg2")).constLast(), "distance");
    }

    // --- the fields ----------------------------------------------------------------------------

    // Leaving a field shows what its form needs to say, and a box's length limits typing. The
    // forms themselves are the model's.
    void leavingAFieldPutsItInForm_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");  // empty: no box
        QTest::addColumn<QString>("title");
        QTest::addColumn<MessageStyle>("style");
        QTest::addColumn<bool>("focusBack");

        const QString none;
        const auto ok = MessageStyle::OkOnly;
        // The call is trimmed and put in upper case.
        QTest::newRow("call") << int(kCall) << " pa3xyz "
                              << "PA3XYZ" << none << none << ok << false;
        // An emptied postcode becomes a single space.
        QTest::newRow("postcode empty") << int(kPostcode) << ""
                                        << " " << none << none << ok << false;
        // A grid shorter than six characters is still put in upper case. It shows a box and gives
        // the focus back to the grid box.
        QTest::newRow("grid too short") << int(kGrid) << "jo22a"
                                        << "JO22A"
                                        << "Grid locatie moet uit 6 tekens bestaan"
                                        << "Kringbaas" << ok << true;
        // An emptied land becomes "Nederland".
        QTest::newRow("land empty") << int(kLand) << ""
                                    << "Nederland" << none << none << ok << false;
        // An e-mail address without '@' is kept as typed but gets a critical box.
        QTest::newRow("email without at sign")
            << int(kEmail) << "janexample.nl"
            << "janexample.nl"
            << "E-mailadres onjuist!"
            << "Corrigeer e-mailadres svp" << MessageStyle::OkCritical << false;
        QTest::newRow("email empty") << int(kEmail) << ""
                                     << "" << none << none << ok << false;
        // The box takes at most 50 characters: the 60 typed keys leave "PA" plus 48 X.
        QTest::newRow("call of 60 characters")
            << int(kCall) << "pa" + QString(58, QLatin1Char('x'))
            << "PA" + QString(48, QLatin1Char('X')) << none << none << ok << false;
        QTest::newRow("naam of 50 characters")
            << int(kNaam) << QString(50, QLatin1Char('k')) << QString(50, QLatin1Char('K')) << none
            << none << ok << false;
        QTest::newRow("naam of 51 characters")
            << int(kNaam) << QString(51, QLatin1Char('k')) << QString(50, QLatin1Char('K')) << none
            << none << ok << false;
        // Adres has no length limit, so all 80 characters are kept.
        QTest::newRow("adres has no length")
            << int(kAdres) << QString(80, QLatin1Char('a')) << QString(80, QLatin1Char('a')) << none
            << none << ok << false;
    }
    void leavingAFieldPutsItInForm() {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        frmAmateur &w = shownWindow();
        // Cleared after opening, so only boxes from leaving the field count.
        fakes_.messages.clear();
        typeInto(index, typed);
        QTest::mouseClick(searchBox(), Qt::LeftButton);  // leaves the field

        QTEST(shown(index), "result");
        // The model holds the same formed text as the field.
        QTEST(w.model().text(index), "result");
        if (message.isEmpty()) {
            QCOMPARE(shownTexts(), QStringList());
        } else {
            QCOMPARE(shownTexts(), QStringList{message});
            QTEST(fakes_.messages.shown()[0].title, "title");
            QTEST(fakes_.messages.shown()[0].style, "style");
        }
        QFETCH(bool, focusBack);
        if (focusBack) {
            QCOMPARE(QApplication::focusWidget(), field(index));
        }
    }

    void enterMovesToTheNextField_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < frmAmateur::kFields; ++i) {
            QTest::addRow("field %d", i) << i;
        }
    }
    void enterMovesToTheNextField() {
        QFETCH(int, index);
        frmAmateur &w = shownWindow();
        QWidget *target = field(index);
        // The field gets the focus first, so Return is handled as the window handles it in that
        // field.
        target->setFocus();
        const QString before = shown(index);
        QTest::keyClick(target, Qt::Key_Return);
        // The last field passes the focus to the save button.
        QWidget *next = index + 1 < frmAmateur::kFields ? field(index + 1) : button("cmdUpdate");
        QCOMPARE(QApplication::focusWidget(), next);
        if (index == kByz) {
            // Return in the particulars moves the focus on instead of adding a new line.
            QCOMPARE(shown(kByz), before);  // no new line
        }
        QVERIFY(w.isVisible());
    }

    void escapeInAFieldKeepsTheWindowOpen() {
        frmAmateur &w = shownWindow();
        // Two line edits and the plain-text particulars.
        for (int index : {int(kCall), int(kNaam), int(kByz)}) {
            field(index)->setFocus();
            QTest::keyClick(field(index), Qt::Key_Escape);
            QVERIFY2(w.isVisible(), qPrintable(QString::number(index)));
        }
        // Without a control holding the focus, Escape does close it.
        QApplication::focusWidget()->clearFocus();
        // w_ may already be null here if the window deleted itself when it closed.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w_ || !w_->isVisible());
    }

    // Closing stores what was typed, the field that still has the focus in its form; a field
    // left by a navigation button gets its form too, so a call is never stored in a form a
    // look-up cannot find.
    void leavingTheHamStoresItInForm() {
        frmAmateur &w = shownWindow();
        // The first ham's call is "PA3ABC"; typing "x " at its end leaves the field unformed until
        // it is left.
        QTest::mouseClick(navigation()->firstButton(), Qt::LeftButton);
        box(kCall)->setFocus();
        QTest::keyClick(box(kCall), Qt::Key_End);
        QTest::keyClicks(box(kCall), QStringLiteral("x "));
        QCOMPARE(shown(kCall), QStringLiteral("PA3ABCx "));
        // The next button leaves the call field and stores it trimmed and in upper case: "PA3ABCx
        // " becomes "PA3ABCX".
        QTest::mouseClick(navigation()->nextButton(), Qt::LeftButton);
        QCOMPARE(storedHams(folder()).at(0).at(kCall), QStringLiteral("PA3ABCX"));

        typeInto(kByz, QStringLiteral("Nieuwe antenne"));
        // Qth still has the focus when the window closes, so closing must put it in form: " den
        // haag " becomes "DEN HAAG".
        typeInto(kQth, QStringLiteral(" den haag "));
        QVERIFY(w.close());
        // Runs the window's queued deletion; the null QPointer then shows that the window deleted
        // itself on close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w_.isNull());
        Ham expected = kHams[1];
        expected[kQth] = QStringLiteral("DEN HAAG");
        expected[kByz] = QStringLiteral("Nieuwe antenne");
        QCOMPARE(storedHams(folder())[1], expected);
        QCOMPARE(storedHams(folder()).size(), 5);
        QVERIFY(shownTexts().isEmpty());
    }

    // --- web pages -----------------------------------------------------------------------------

    void doubleClickOpensTheQrzPage_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address");  // empty: nothing opened
        QTest::newRow("on the naam field")
            << "PA3ABC" << int(kNaam) << "https://www.qrz.com/db/PA3ABC";
        QTest::newRow("on the call field")
            << "PD0XYZ" << int(kCall) << "https://www.qrz.com/db/PD0XYZ";
        QTest::newRow("on the particulars")
            << "ON4ABC" << int(kByz) << "https://www.qrz.com/db/ON4ABC";
        QTest::newRow("without call") << "" << int(kNaam) << "";
    }
    void doubleClickOpensTheQrzPage() {
        QFETCH(QString, call);
        QFETCH(int, index);
        QFETCH(QString, address);
        shownWindow();
        typeInto(kCall, call);
        // A QPlainTextEdit takes its mouse events on its viewport, so the double click goes there.
        QWidget *target = index == kByz ? particulars()->viewport() : field(index);
        QTest::mouseDClick(target, Qt::LeftButton);
        // The page is the qrz address with the typed call. An empty call opens nothing.
        const QList<QUrl> expected = address.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(address)};
        QCOMPARE(fakes_.web.opened(), expected);
        QCOMPARE(fakes_.web.requested(), expected);
    }

    void mapButtonOpensTheAddress_data() {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("qth");
        QTest::addColumn<QString>("address");
        // Adres and qth are joined with '+' in place of the blanks.
        QTest::newRow("address and qth")
            << "Dorpsstraat 1"
            << "DEN HAAG"
            << "https://www.google.com/maps/place/Dorpsstraat+1+DEN+HAAG";
        // Without an adres nothing is requested at all.
        QTest::newRow("no address") << ""
                                    << "DEN HAAG"
                                    << "";
    }
    void mapButtonOpensTheAddress() {
        QFETCH(QString, adres);
        QFETCH(QString, qth);
        QFETCH(QString, address);
        shownWindow();
        typeInto(kAdres, adres);
        typeInto(kQth, qth);
        QTest::mouseClick(button("cmdMap"), Qt::LeftButton);
        QCOMPARE(fakes_.web.requested().size(), address.isEmpty() ? 0 : 1);
        if (!address.isEmpty()) {
            QCOMPARE(fakes_.web.opened().size(), 1);
            // The opened address is compared in its fully encoded form.
            QCOMPARE(fakes_.web.opened()[0].toString(QUrl::FullyEncoded), address);
        }
    }

    // --- data errors ---------------------------------------------------------------------------

    // A move that fails (the hams went from the file under the window) is said with the store's
    // reason; the window stays on the ham it showed.
    void dataErrorIsShown() {
        frmAmateur &w = shownWindow();
        QTest::mouseClick(navigation()->firstButton(), Qt::LeftButton);
        {
            storage::StorageError error;
            // A second connection deletes every ham while the window still shows the first one.
            auto other = storage::Database::open(databasePath(folder()), &error);
            QVERIFY(other);
            storage::Statement wipe(other->handle(), QStringLiteral("DELETE FROM qrz"));
            QVERIFY(wipe.run());
        }
        QTest::mouseClick(navigation()->nextButton(), Qt::LeftButton);
        QCOMPARE(shownTexts().size(), 1);
        // The prefix has 25 characters, so a text longer than 25 also carries the store's reason.
        QVERIFY2(shownTexts()[0].startsWith(QStringLiteral("Data error event hit err:")) &&
                     shownTexts()[0].size() > 25,
                 qPrintable(shownTexts()[0]));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkOnly);
        // After the failed move the window still shows the first ham.
        QCOMPARE(shown(kCall), kHams[0][kCall]);
        QVERIFY(w.isVisible());
    }

    // A file that is no database of this program: the ham list cannot be opened, which is said,
    // and the file is left alone.
    void aForeignDatabaseFileIsReportedAndLeftAlone() {
        const QByteArray foreign("Dit is geen database van Kringbaas, maar een brief.\r\n");
        writeFile(databasePath(folder()), foreign);
        std::unique_ptr<roundsheet::frmMain> main =
            fixture::makeMainWindow(folder(), fakes_.services());
        fakes_.messages.clear();
        // Opens the ham list the way the user does, from the main window's menu.
        fixture::menuItem(*main, QStringLiteral("HAM-lijst"))->trigger();
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QVERIFY2(
            fakes_.messages.shown()[0].text.startsWith(QStringLiteral("Data error event hit err:")),
            qPrintable(fakes_.messages.shown()[0].text));
        QVERIFY(fakes_.messages.shown()[0].text.size() > 25);  // with the reason
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkOnly);
        // No ham list window is made.
        QVERIFY(!main->findChild<frmAmateur *>());
        main.reset();
        // The file's bytes are compared after the main window has gone, so neither the failed open
        // nor closing changes them.
        QCOMPARE(readFile(databasePath(folder())), foreign);
    }

    // A fresh database whose ham list is empty, on a disk that takes no more: the window needs a
    // blank record it cannot write, and says that the disk is full.
    void fullDiskWithAnEmptyListIsSaid() {
        const QString data = QDir(folder()).filePath(QStringLiteral("data"));
        QVERIFY(QDir(folder()).mkdir(QStringLiteral("data")));
        // A small disk is mounted on the data folder. Where that is not possible the test is
        // skipped with the reason.
        fixture::SmallDisk disk(data);
        if (!disk.mounted()) {
            QSKIP(disk.why().constData());
        }
        // The ham table is created, with no hams in it.
        seedHams(data, {});
        // The main window holds the database open, its log and shared memory with it.
        storage::StorageError error;
        db_ = storage::Database::open(databasePath(data), &error);
        QVERIFY2(db_, qPrintable(error.description));
        // Counts the hams through the test's own connection, or gives -1 if the count returns no
        // row.
        const auto hamCount = [this] {
            storage::Statement count(db_->handle(), QStringLiteral("SELECT count(*) FROM qrz"));
            return count.next() ? count.integer(0) : -1;
        };
        QCOMPARE(hamCount(), 0);
        // The disk is filled only after the database is open, so the window is the one that fails
        // to write.
        QVERIFY(disk.fill());
        w_ = new frmAmateur(*db_, fakes_.services());
        // The box names the database path with the platform's native separators.
        QCOMPARE(shownTexts(),
                 QStringList{QStringLiteral("Data error event hit err:De schijf met de database "
                                            "%1 is vol.")
                                 .arg(QDir::toNativeSeparators(databasePath(data)))});
        // The window opens and closes without anything more to say.
        QVERIFY(w_->close());
        // Closing adds no second box.
        QCOMPARE(fakes_.messages.shown().size(), 1);
        delete w_.data();
        // The blank record was never written.
        QCOMPARE(hamCount(), 0);
    }

    // --- search --------------------------------------------------------------------------------

    // A search with several hits: the hit list, and the ham double-clicked in it shown.
    void searchWithSeveralHits() {
        frmAmateur &w = shownWindow();
        fieldList()->setCurrentIndex(4);  // "Plaats/QTH"
        searchBox()->setFocus();
        // The leading and trailing blanks are typed too; the search box later shows "UTRECHT".
        QTest::keyClicks(searchBox(), QStringLiteral("  utrecht "));

        QStringList lines;
        QString count;
        QString searched;
        bool modal = false;
        // Runs inside the modal hit list and records what it shows. It then clicks and
        // double-clicks the first hit, which picks that ham and closes the list.
        ModalAnswer answer([&](QWidget *window) {
            auto *list = qobject_cast<frmMultiFound *>(window);
            QVERIFY(list);
            modal = list->isModal();
            QCOMPARE(list->windowTitle(), QStringLiteral("Er zijn meerdere resultaten gevonden."));
            auto *hits = list->findChild<QListWidget *>(QStringLiteral("List1"));
            for (int i = 0; i < hits->count(); ++i) {
                lines << hits->item(i)->text();
            }
            count = list->findChild<QLabel *>(QStringLiteral("Label2"))->text();
            searched = list->findChild<QLabel *>(QStringLiteral("Label3"))->text();
            const QPoint first = hits->visualItemRect(hits->item(0)).center();
            QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, first);
            QTest::mouseDClick(hits->viewport(), Qt::LeftButton, {}, first);
        });
        QTest::keyClick(searchBox(), Qt::Key_Return);

        QVERIFY(answer.seen());
        QVERIFY(modal);
        QCOMPARE(searchBox()->text(), QStringLiteral("UTRECHT"));
        // The hits are hams 0 and 4, in list order.
        QCOMPARE(lines, QStringList({listLine(0), listLine(4)}));
        QCOMPARE(count, QStringLiteral("2 Amateurs gevonden met "));
        QCOMPARE(searched, QStringLiteral("UTRECHT"));
        // The hit list is hidden again after the double click.
        QVERIFY(!w.multiFound()->isVisible());
        QCOMPARE(position(), 0);
        QCOMPARE(shown(kCall), QStringLiteral("PA3ABC"));
        QCOMPARE(caption(), QStringLiteral("Amateur : 1 van de 5"));
        QCOMPARE(shownTexts(), QStringList());
        // Searching and picking a hit store nothing.
        QCOMPARE(storedHams(folder()), kHams);
    }

    // "Annuleren" closes the hit list; the window keeps showing the last hit.
    void cancelledHitListLeavesTheLastHit() {
        shownWindow();
        fieldList()->setCurrentIndex(1);  // "Naam"
        searchBox()->setFocus();
        QTest::keyClicks(searchBox(), QStringLiteral("jan"));
        ModalAnswer answer([&](QWidget *window) {
            // Command2 on the hit list is the button that closes it without a choice.
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command2")),
                              Qt::LeftButton);
        });
        // Command1 is the search button.
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QVERIFY(answer.seen());
        QCOMPARE(shown(kCall), QStringLiteral("PE1AAA"));
    }

    void searchWithoutHitsSaysSo() {
        shownWindow();
        // Goes to ham 1, where the window must stay after the failed search.
        QTest::mouseClick(navigation()->firstButton(), Qt::LeftButton);
        QTest::mouseClick(navigation()->nextButton(), Qt::LeftButton);
        searchBox()->setFocus();
        // "PA3AB" finds nothing: it is only part of the seeded call "PA3ABC", and the partial-call
        // option is off.
        QTest::keyClicks(searchBox(), QStringLiteral("PA3AB"));
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("Niets gevonden")});
        QCOMPARE(fakes_.messages.shown()[0].title, QStringLiteral("Zoekresultaat"));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkInformation);
        // The focus returns to the search box, so the text can be changed at once.
        QCOMPARE(QApplication::focusWidget(), searchBox());
        QCOMPARE(shown(kCall), kHams[1][kCall]);
    }

    void searchTextControlsTheButtons() {
        shownWindow();
        QPushButton *search = button("Command1");
        QVERIFY(!search->isEnabled());
        QVERIFY(button("cmdAdd")->isEnabled());
        QVERIFY(button("cmdUpdate")->isEnabled());

        // Enter in an empty search box does not search.
        ModalAnswer nothing([](QWidget *) {});
        searchBox()->setFocus();
        QTest::keyClick(searchBox(), Qt::Key_Return);
        QVERIFY(!nothing.seen());
        // The window is still on the last ham.
        QCOMPARE(position(), 4);
        QCOMPARE(fakes_.messages.shown().size(), 0);

        // Typed characters arrive in upper case, also in the middle of the text.
        QTest::keyClicks(searchBox(), QStringLiteral("a3abc"));
        searchBox()->setCursorPosition(0);
        QTest::keyClick(searchBox(), Qt::Key_P);
        QCOMPARE(searchBox()->text(), QStringLiteral("PA3ABC"));
        // Upper-casing a key typed at the start keeps the cursor right after it.
        QCOMPARE(searchBox()->cursorPosition(), 1);
        QVERIFY(search->isEnabled());
        // While the search box holds text, adding and saving are disabled.
        QVERIFY(!button("cmdAdd")->isEnabled());
        QVERIFY(!button("cmdUpdate")->isEnabled());

        // Enter in the search box searches.
        QTest::keyClick(searchBox(), Qt::Key_Return);
        // The single hit is ham 0, and the window moves to it without a box.
        QCOMPARE(position(), 0);
        QCOMPARE(shown(kCall), QStringLiteral("PA3ABC"));
        QCOMPARE(fakes_.messages.shown().size(), 0);

        QTest::mouseClick(button("Command4"), Qt::LeftButton);  // "wis"
        QCOMPARE(searchBox()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), searchBox());
        QVERIFY(!search->isEnabled());
        QVERIFY(button("cmdAdd")->isEnabled());
        QVERIFY(button("cmdUpdate")->isEnabled());
    }

    // The partial-call option can be set only while "Call" is chosen, when the field list is
    // left; its tick stays as it was.
    void partialCallOptionFollowsTheFieldList() {
        shownWindow();
        // The focus goes to the field list and then away from it. Leaving the list is when the
        // partial-call box is enabled or disabled.
        fieldList()->setFocus();
        fieldList()->setCurrentIndex(1);
        searchBox()->setFocus();
        QVERIFY(!partialCall()->isEnabled());
        fieldList()->setFocus();
        fieldList()->setCurrentIndex(0);
        searchBox()->setFocus();
        QVERIFY(partialCall()->isEnabled());
        QTest::mouseClick(partialCall(), Qt::LeftButton);
        QVERIFY(partialCall()->isChecked());
        // The tick reaches the model.
        QVERIFY(w_->model().partialCall());
    }

    // --- the participant search ----------------------------------------------------------------

    void participantSearch_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("shown");  // position; -1: a new ham is pending
        QTest::addColumn<QString>("focus");

        // "kees" has one hit, the ham at position 4, which is shown without a box.
        QTest::newRow("one hit") << "kees" << MessageAnswer::Ok << false << 4 << "";
        // With no hit a box asks whether to add the ham. Yes makes a new ham with the focus in
        // txtFields_2.
        QTest::newRow("no hit, add")
            << "Truus" << MessageAnswer::Yes << true << -1 << "txtFields_2";
        // No keeps the window on ham 1 with the focus in the search box.
        QTest::newRow("no hit, do not add")
            << "Truus" << MessageAnswer::No << true << 1 << "txtZoek";
    }
    void participantSearch() {
        QFETCH(QString, name);
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, asked);
        QFETCH(int, shown);
        QFETCH(QString, focus);
        frmAmateur &w = shownWindow();
        QTest::mouseClick(navigation()->firstButton(), Qt::LeftButton);
        QTest::mouseClick(navigation()->nextButton(), Qt::LeftButton);
        // Setting a participant only starts tmrKlik; the search runs when the timer fires.
        w.setParticipant({QStringLiteral("pd9new"), name, 7, true});
        platform::Timer *search = timer("tmrKlik");
        QCOMPARE(search->interval(), 500);
        QVERIFY(search->isActive());

        if (asked) {
            // Queued only when a box is expected, because cleanup fails on an answer that was
            // never used.
            fakes_.messages.queueAnswer(answer);
        }
        QVERIFY(search->fire());
        // The participant is searched by name, and the search box is left empty.
        QCOMPARE(fieldList()->currentText(), QStringLiteral("Naam"));
        QCOMPARE(searchBox()->text(), QString());
        if (asked) {
            QCOMPARE(shownTexts(),
                     QStringList{QStringLiteral("Niets gevonden\nWil je deze amateur toevoegen?")});
            QCOMPARE(fakes_.messages.shown()[0].title, name);
            QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::YesNoInformation);
        } else {
            QCOMPARE(fakes_.messages.shown().size(), 0);
        }
        if (!focus.isEmpty()) {
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        if (shown >= 0) {
            QCOMPARE(position(), shown);
            QCOMPARE(this->shown(kCall), kHams[shown][kCall]);
            QCOMPARE(storedHams(folder()), kHams);
            return;
        }
        // A new ham with the participant's call and name, not stored yet.
        QVERIFY(w.model().isNew());
        QCOMPARE(this->shown(kCall), QStringLiteral("PD9NEW"));
        QCOMPARE(this->shown(kNaam), QStringLiteral("TRUUS"));
        QCOMPARE(caption(), QStringLiteral("Amateur : 0 van de 5"));
        QCOMPARE(storedHams(folder()).size(), 5);
        // Saving appends it as the sixth ham.
        QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(storedHams(folder()).size(), 6);
        QCOMPARE(storedHams(folder())[5][kCall], QStringLiteral("PD9NEW"));
        QCOMPARE(storedHams(folder())[5][kNaam], QStringLiteral("TRUUS"));
    }

    // --- copying -------------------------------------------------------------------------------

    void copyButtons_data() {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("text");
        // The hint window's offset below the window's corner, in twips: 600 for the call, 3500 for
        // the e-mail address. The empty rows show no hint.
        QTest::addColumn<int>("hintTop");  // twips below the window's corner

        QTest::newRow("call") << false << "PA3ABC" << 600;
        QTest::newRow("email") << true << "jan@example.nl" << 3500;
        QTest::newRow("empty call") << false << "" << 0;
        QTest::newRow("empty email") << true << "" << 0;
    }
    void copyButtons() {
        QFETCH(bool, email);
        QFETCH(QString, text);
        QFETCH(int, hintTop);
        frmAmateur &w = shownWindow();
        typeInto(email ? kEmail : kCall, text);
        // A known clipboard text shows whether an empty field leaves the clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("van tevoren"));

        QString title;
        QString label;
        QPoint place;
        int interval = 0;
        bool running = false;
        bool closed = false;
        // Runs inside the modal hint, reads its title, text, place and close timer, and fires the
        // timer to close it.
        ModalAnswer answer([&](QWidget *window) {
            QCOMPARE(window->objectName(), QStringLiteral("frmMessage"));
            title = window->windowTitle();
            label = window->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            place = window->frameGeometry().topLeft();
            auto *close = window->findChild<platform::Timer *>(QStringLiteral("Timer1"));
            interval = close->interval();
            running = close->isActive();
            close->fire();
            closed = !window->isVisible();
        });
        // Command3 copies the e-mail address and Command2 copies the call.
        QTest::mouseClick(button(email ? "Command3" : "Command2"), Qt::LeftButton);

        if (text.isEmpty()) {
            QVERIFY(!answer.seen());
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("van tevoren"));
            return;
        }
        QVERIFY(answer.seen());
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(title, QStringLiteral("TIP Bericht"));
        QCOMPARE(label, QStringLiteral("Rechtsklikken om weer te plakken!"));
        // The hint sits 1800 twips to the right of the window's frame corner and hintTop twips
        // below it.
        QCOMPARE(place, w.frameGeometry().topLeft() + QPoint(twips(1800), twips(hintTop)));
        // The hint's close timer runs for 1100 ms and is already running when the hint shows;
        // firing it closes the hint.
        QCOMPARE(interval, 1100);
        QVERIFY(running);
        QVERIFY(closed);
    }
};

KB_TEST_MAIN(HamListTest)
#include "tst_hamlist.moc"
