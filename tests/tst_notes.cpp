#include "Fixture.h"
#include "NotesFixture.h"
#include "TestMain.h"

#include "MainControls.h"
#include "notes/NotesModel.h"
#include "notes/frmNotities.h"
#include "platform/Timer.h"
#include "roundsheet/frmMain.h"
#include "storage/Database.h"
#include "storage/TableCursor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using notes::frmNotities;
using notes::NotesModel;
using platform::MessageAnswer;
using platform::MessageStyle;

Q_DECLARE_METATYPE(platform::MessageAnswer)

namespace {

// The ten notes of one record, n1 first.
using Notes = QStringList;

QString databasePath(const QString &folder) {
    return storage::Database::pathIn(folder);
}

// Replaces the records of table notes by the given ones.
void seedNotes(const QString &folder, const QList<Notes> &records) {
    storage::StorageError error;
    auto cursor = storage::TableCursor::open(databasePath(folder), QStringLiteral("notes"), &error);
    QVERIFY2(cursor, qPrintable(error.description));
    while (cursor->count() > 0) {
        QVERIFY2(cursor->remove(0, &error), qPrintable(error.description));
    }
    for (const Notes &notes : records) {
        std::vector<int> fields;
        storage::RecordValues values(static_cast<size_t>(NotesModel::kNotes));
        for (int n = 1; n <= NotesModel::kNotes; ++n) {
            const int index = cursor->table().fieldIndex(QStringLiteral("n%1").arg(n));
            QVERIFY(index >= 0);
            fields.push_back(index);
            values.resize(std::max(values.size(), size_t(index) + 1));
            values[size_t(index)] = notes[n - 1];
        }
        QVERIFY2(cursor->append(fields, values, &error), qPrintable(error.description));
    }
}

// From now on every change of a notes record fails, as on a database that can only be read.
void refuseNoteChanges(const QString &folder) {
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(databasePath(folder)).constData(), &db), SQLITE_OK);
    const int result = sqlite3_exec(db,
                                    "CREATE TRIGGER notes_read_only BEFORE UPDATE ON notes "
                                    "BEGIN SELECT RAISE(ABORT, 'alleen lezen'); END;",
                                    nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(result, SQLITE_OK);
}

// The records of table notes as the file holds them.
QList<Notes> storedNotes(const QString &folder) {
    QList<Notes> records;
    storage::StorageError error;
    auto cursor = storage::TableCursor::open(databasePath(folder), QStringLiteral("notes"), &error);
    if (!cursor) {
        qWarning() << error.description;
        return records;
    }
    for (int i = 0; i < cursor->count(); ++i) {
        storage::RecordValues values;
        if (!cursor->read(i, &values, &error)) {
            qWarning() << error.description;
            return records;
        }
        Notes notes;
        for (int n = 1; n <= NotesModel::kNotes; ++n) {
            notes << values[size_t(cursor->table().fieldIndex(QStringLiteral("n%1").arg(n)))]
                         .toString();
        }
        records << notes;
    }
    return records;
}

// The visible controls of a notes window, found as a screen reader finds them.
QPlainTextEdit *box(const frmNotities &window, int note) {
    return window.findChild<QPlainTextEdit *>(QStringLiteral("txtNot_%1").arg(note));
}
QTabWidget *tabs(const frmNotities &window) {
    return window.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
}
QLabel *label(const frmNotities &window) {
    return window.findChild<QLabel *>(QStringLiteral("Label1"));
}
QPushButton *button(const frmNotities &window, const char *name) {
    return window.findChild<QPushButton *>(QString::fromLatin1(name));
}
platform::Timer *timer(const frmNotities &window, const char *name) {
    return window.findChild<platform::Timer *>(QString::fromLatin1(name));
}

Notes shownNotes(const frmNotities &window) {
    Notes notes;
    for (int n = 1; n <= NotesModel::kNotes; ++n) {
        notes << box(window, n)->toPlainText();
    }
    return notes;
}

// The user clicks a tab (0 for "Notitie 1").
void clickTab(const frmNotities &window, int index) {
    QTabBar *bar = tabs(window)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The user clicks into a note on its tab and types in place of its text.
void typeNote(const frmNotities &window, int note, const QString &text) {
    clickTab(window, note - 1);
    QPlainTextEdit *edit = box(window, note);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, text);
    }
}

}  // namespace

class NotesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<storage::Database> db_;
    fixture::Fakes fakes_;
    std::unique_ptr<ModalAnswers> modals_;

    QString folder() const { return dir_->path(); }

    storage::Database &database() {
        if (!db_) {
            storage::StorageError error;
            db_ = storage::Database::open(databasePath(folder()), &error);
            if (!db_) {
                qFatal("%s", qPrintable(error.description));
            }
        }
        return *db_;
    }

    // The window as it opens, shown.
    std::unique_ptr<frmNotities> openWindow() {
        auto window = std::make_unique<frmNotities>(database(), fakes_.services());
        window->show();
        return window;
    }
    // The same once both of its timers have fired: on the last record, note 1 in front.
    std::unique_ptr<frmNotities> openedWindow() {
        auto window = openWindow();
        timer(*window, "Timer1")->fire();
        timer(*window, "tmrOpstart")->fire();
        return window;
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        fakes_.messages.clear();
        modals_ = std::make_unique<ModalAnswers>();
        seedNotes(folder(), {fixture::numberedNotes(QStringLiteral("eerste ")),
                             fixture::numberedNotes(QStringLiteral("laatste "))});
    }
    void cleanup() {
        const QStringList problems = modals_->problems();
        const qsizetype pending = modals_->pending();
        modals_.reset();
        db_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        QCOMPARE(pending, 0);
    }

    // The window opens on the agenda with the first record. At 300 ms the first note gets the
    // focus on its own tab; what is typed then goes into the first record, stored when the
    // last record follows at 444 ms. Each timer fires once.
    void openingTheWindow() {
        auto window = openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Notities"));
        QCOMPARE(tabs(*window)->count(), 10);
        QStringList captions;
        for (int i = 0; i < tabs(*window)->count(); ++i) {
            captions << tabs(*window)->tabText(i);
        }
        QCOMPARE(captions,
                 (QStringList{"Notitie 1", "Notitie 2", "Notitie 3", "Notitie 4", "Notitie 5",
                              "Notitie 6", "Notitie 7", "Notitie 8", "Notitie 9", "Agenda"}));
        QCOMPARE(tabs(*window)->currentIndex(), 9);
        QCOMPARE(label(*window)->text(), QStringLiteral("Label1"));
        QCOMPARE(button(*window, "Command1")->text(), QStringLiteral("OK"));
        QCOMPARE(button(*window, "Command2")->text(), QStringLiteral("Wis"));
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("Data1")));
        QCOMPARE(shownNotes(*window), fixture::numberedNotes(QStringLiteral("eerste ")));

        platform::Timer *focus = timer(*window, "Timer1");
        platform::Timer *opstart = timer(*window, "tmrOpstart");
        QVERIFY(focus->isActive());
        QCOMPARE(focus->interval(), 300);
        QVERIFY(opstart->isActive());
        QCOMPARE(opstart->interval(), 444);

        QVERIFY(focus->fire());
        QVERIFY(!focus->isActive());
        QCOMPARE(tabs(*window)->currentIndex(), 0);
        QCOMPARE(window->focusWidget(), box(*window, 1));
        QCOMPARE(label(*window)->text(), QStringLiteral("Je werkt in tabblad 1"));
        QTest::keyClick(box(*window, 1), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box(*window, 1), QStringLiteral("vroeg getypt"));

        QVERIFY(opstart->fire());
        QVERIFY(!opstart->isActive());
        QCOMPARE(shownNotes(*window), fixture::numberedNotes(QStringLiteral("laatste ")));
        Notes first = fixture::numberedNotes(QStringLiteral("eerste "));
        first[0] = QStringLiteral("vroeg getypt");
        QCOMPARE(storedNotes(folder()),
                 (QList<Notes>{first, fixture::numberedNotes(QStringLiteral("laatste "))}));
        QVERIFY(fakes_.messages.shown().isEmpty());
        window->close();
    }

    void tabChangeNamesTheTab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("label");
        QTest::newRow("first") << 0 << "Je werkt in tabblad 1";
        QTest::newRow("third") << 2 << "Je werkt in tabblad 3";
        QTest::newRow("ninth") << 8 << "Je werkt in tabblad 9";
    }
    void tabChangeNamesTheTab() {
        QFETCH(int, tab);
        auto window = openWindow();
        clickTab(*window, tab);
        QCOMPARE(tabs(*window)->currentIndex(), tab);
        QTEST(label(*window)->text(), "label");
        clickTab(*window, 9);
        QCOMPARE(label(*window)->text(), QStringLiteral("Je werkt in tabblad 10"));
        window->close();
    }

    // "Wis" asks about the note of the selected tab; OK stores one blank, Cancel nothing.
    void clearOneNote_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QString>("question");
        QTest::newRow("agenda, OK") << 9 << MessageAnswer::Ok << "Je gaat notitie 10 verwijderen";
        QTest::newRow("agenda, Cancel")
            << 9 << MessageAnswer::Cancel << "Je gaat notitie 10 verwijderen";
        QTest::newRow("third, OK") << 2 << MessageAnswer::Ok << "Je gaat notitie 3 verwijderen";
        QTest::newRow("first, Cancel")
            << 0 << MessageAnswer::Cancel << "Je gaat notitie 1 verwijderen";
    }
    void clearOneNote() {
        QFETCH(int, tab);
        QFETCH(MessageAnswer, answer);
        auto window = openedWindow();
        // A change typed in another note is stored with it, or stays on screen unstored.
        typeNote(*window, 5, QStringLiteral("nieuw"));
        clickTab(*window, tab);
        fakes_.messages.queueAnswer(answer);
        QTest::mouseClick(button(*window, "Command2"), Qt::LeftButton);

        QCOMPARE(fakes_.messages.shown().size(), 1);
        QTEST(fakes_.messages.shown()[0].text, "question");
        QCOMPARE(fakes_.messages.shown()[0].title, QStringLiteral("Verwijder deelnotitie"));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCancelInformation);

        Notes expected = fixture::numberedNotes(QStringLiteral("laatste "));
        if (answer == MessageAnswer::Ok) {
            expected[tab] = QStringLiteral(" ");
            expected[4] = QStringLiteral("nieuw");
            QCOMPARE(window->focusWidget(), box(*window, tab + 1));
        }
        QCOMPARE(storedNotes(folder()).last(), expected);
        QCOMPARE(box(*window, tab + 1)->toPlainText(), expected[tab]);
        QVERIFY(window->isVisible());
        window->close();
    }

    // "OK" stores empty notes as one blank each and closes; opened again they hold one blank.
    void okPadsEmptyNotes() {
        auto window = openedWindow();
        typeNote(*window, 4, QString());
        typeNote(*window, 7, QString());
        typeNote(*window, 10, QStringLiteral("1. opening, 2. rondvraag"));
        QTest::mouseClick(button(*window, "Command1"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QVERIFY(fakes_.messages.shown().isEmpty());

        Notes expected = fixture::numberedNotes(QStringLiteral("laatste "));
        expected[3] = QStringLiteral(" ");
        expected[6] = QStringLiteral(" ");
        expected[9] = QStringLiteral("1. opening, 2. rondvraag");
        QCOMPARE(storedNotes(folder()).last(), expected);
        QCOMPARE(storedNotes(folder()).first(), fixture::numberedNotes(QStringLiteral("eerste ")));

        window = openedWindow();
        QCOMPARE(shownNotes(*window), expected);
        window->close();
    }

    // The close button stores typed changes but leaves emptied notes empty.
    void closeStoresWithoutPadding() {
        auto window = openedWindow();
        typeNote(*window, 2, QStringLiteral("gewijzigd"));
        typeNote(*window, 3, QString());
        QVERIFY(window->close());
        Notes expected = fixture::numberedNotes(QStringLiteral("laatste "));
        expected[1] = QStringLiteral("gewijzigd");
        expected[2] = QString();
        QCOMPARE(storedNotes(folder()).last(), expected);
    }

    // Notes the boxes show in a form of their own (Windows line ends, a lone carriage return, a
    // line separator) are not edits: opening and closing the window writes nothing back.
    void shownNotesAreNotEdits() {
        Notes odd = fixture::numberedNotes(QStringLiteral("laatste "));
        odd[0] = QStringLiteral("regel een\r\nregel twee");
        odd[3] = QStringLiteral("oud\rnieuw");
        odd[9] = QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b");
        seedNotes(folder(), {fixture::numberedNotes(QStringLiteral("eerste ")), odd});
        {
            auto window = openedWindow();
            clickTab(*window, 3);
            QVERIFY(window->close());
        }
        QCOMPARE(storedNotes(folder()).last(), odd);
    }

    // A window that goes without being closed, as when the program ends under it, still stores
    // what was typed.
    void goingWithoutClosingStores() {
        auto window = openedWindow();
        typeNote(*window, 6, QStringLiteral("niet verloren"));
        window.reset();
        Notes expected = fixture::numberedNotes(QStringLiteral("laatste "));
        expected[5] = QStringLiteral("niet verloren");
        QCOMPARE(storedNotes(folder()).last(), expected);
    }

    // Escape does not close the window (and so does not skip storing).
    void escapeDoesNotClose() {
        auto window = openedWindow();
        QTest::keyClick(box(*window, 1), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        window->close();
    }

    // Notes that cannot be stored are not lost unseen: "OK" and "Wis" say so and the window
    // stays; closing asks whether to let the text go.
    void notesThatCannotBeStored() {
        refuseNoteChanges(folder());
        auto window = openedWindow();
        typeNote(*window, 1, QStringLiteral("belangrijk"));

        QTest::mouseClick(button(*window, "Command1"), Qt::LeftButton);
        QVERIFY(window->isVisible());
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QVERIFY(fakes_.messages.shown()[0].text.startsWith(
            QStringLiteral("De notities zijn niet opgeslagen.\n")));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCritical);
        QCOMPARE(box(*window, 1)->toPlainText(), QStringLiteral("belangrijk"));

        fakes_.messages.clear();
        fakes_.messages.queueAnswer(MessageAnswer::Ok);
        clickTab(*window, 9);
        QTest::mouseClick(button(*window, "Command2"), Qt::LeftButton);
        QCOMPARE(fakes_.messages.shown().size(), 2);
        QVERIFY(fakes_.messages.shown()[1].text.startsWith(
            QStringLiteral("De notities zijn niet opgeslagen.\n")));
        QCOMPARE(box(*window, 10)->toPlainText(), QStringLiteral(" "));

        fakes_.messages.clear();
        fakes_.messages.queueAnswer(MessageAnswer::Cancel);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QVERIFY(fakes_.messages.shown()[0].text.startsWith(
            QStringLiteral("De notities zijn niet opgeslagen.\n")));
        QVERIFY(fakes_.messages.shown()[0].text.endsWith(
            QStringLiteral("\n\nVenster toch sluiten? De tekst die niet is opgeslagen gaat dan "
                           "verloren.")));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCancelExclamation);
        QCOMPARE(fakes_.messages.shown()[0].title, QStringLiteral("Notities"));
        QCOMPARE(box(*window, 1)->toPlainText(), QStringLiteral("belangrijk"));

        fakes_.messages.clear();
        fakes_.messages.queueAnswer(MessageAnswer::Ok);
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QCOMPARE(fakes_.messages.shown().size(), 1);
        // Let go, the text is not tried again when the window goes.
        window.reset();
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QCOMPARE(storedNotes(folder()).last(), fixture::numberedNotes(QStringLiteral("laatste ")));

        // When the program ends the window goes after saying so, without asking.
        fakes_.messages.clear();
        window = openedWindow();
        typeNote(*window, 2, QStringLiteral("ook belangrijk"));
        window->closeWithOwner();
        QVERIFY(!window->isVisible());
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCritical);
    }

    // --- from the main window -----------------------------------------------------------------

    // "Notities" opens the window modally over the main window; "OK" stores and closes it.
    void mainWindowOpensTheNotes() {
        const auto window = fixture::makeMainWindow(folder(), fakes_.services());
        roundsheet::frmMain &main = *window;
        bool checked = false;
        modals_->then(QStringLiteral("frmNotities"), [&](QWidget *modal) {
            auto *window = qobject_cast<frmNotities *>(modal);
            QVERIFY(window);
            QVERIFY(window->isModal());
            QCOMPARE(window->parentWidget(), &main);
            QCOMPARE(main.notesWindow(), window);
            timer(*window, "tmrOpstart")->fire();
            typeNote(*window, 10, QStringLiteral("agenda van vanavond"));
            QTest::mouseClick(button(*window, "Command1"), Qt::LeftButton);
            checked = true;
        });
        fixture::ui(main).Command2->click();
        QVERIFY(checked);
        QVERIFY(!main.notesWindow());
        QCOMPARE(storedNotes(folder()).last()[9], QStringLiteral("agenda van vanavond"));
        main.close();
    }

    // Closing the program closes the notes window, which stores what was typed.
    void shutdownClosesAndStoresTheNotes() {
        const auto window = fixture::makeMainWindow(folder(), fakes_.services());
        roundsheet::frmMain &main = *window;
        modals_->then(QStringLiteral("frmNotities"), [&](QWidget *modal) {
            auto *window = qobject_cast<frmNotities *>(modal);
            QVERIFY(window);
            timer(*window, "tmrOpstart")->fire();
            typeNote(*window, 3, QStringLiteral("nog doen"));
            main.close();
        });
        fixture::ui(main).Command2->click();
        QVERIFY(!main.notesWindow());
        QVERIFY(!main.isVisible());
        Notes expected = fixture::numberedNotes(QStringLiteral("laatste "));
        expected[2] = QStringLiteral("nog doen");
        QCOMPARE(storedNotes(folder()).last(), expected);
    }

    // A database that cannot be opened: "Notities" says why, with the file's path, and opens no
    // window (there would be nothing to show or store).
    void notesOnADatabaseThatCannotBeOpened() {
        {
            QFile foreign(databasePath(folder()));
            QVERIFY(foreign.open(QIODevice::WriteOnly | QIODevice::Truncate));
            foreign.write("Dit is een brief, geen database.\r\n");
        }
        const auto window = fixture::makeMainWindow(folder(), fakes_.services());
        roundsheet::frmMain &main = *window;
        fakes_.messages.clear();
        fixture::ui(main).Command2->click();
        QVERIFY(!main.notesWindow());
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QVERIFY(fakes_.messages.shown()[0].text.contains(
            QDir::toNativeSeparators(databasePath(folder()))));
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCritical);
        QCOMPARE(fixture::readFile(databasePath(folder())),
                 QByteArray("Dit is een brief, geen database.\r\n"));
        // The round cannot be stored either: the program closes without it.
        fakes_.messages.queueAnswer(MessageAnswer::No);
        main.close();
    }
};

KB_TEST_MAIN(NotesTest)
#include "tst_notes.moc"
