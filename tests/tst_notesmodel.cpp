// The rules of the notes, on the notes model alone: no window, no message box, Qt Core only.
// The window suite keeps a few whole paths over the same rules.

#include "CoreTestMain.h"
#include "NotesFixture.h"

#include "notes/NotesModel.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/TableCursor.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using notes::NotesModel;

namespace {

// The ten texts of one record, n1 first.
using Texts = QStringList;

Texts shownTexts(const NotesModel &model) {
    Texts texts;
    for (int n = 1; n <= NotesModel::kNotes; ++n) {
        texts << model.text(n);
    }
    return texts;
}

std::vector<int> allFields() {
    std::vector<int> fields;
    for (int i = 0; i < NotesModel::kNotes; ++i) {
        fields.push_back(i);
    }
    return fields;
}

storage::RecordValues valuesOf(const Texts &texts) {
    storage::RecordValues values;
    for (const QString &text : texts) {
        values.push_back(QVariant(text));
    }
    return values;
}

}  // namespace

class NotesModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<storage::Database> db_;
    std::unique_ptr<NotesModel> model_;

    QString path() const { return storage::Database::pathIn(dir_->path()); }

    // Replaces the records of table notes by the given ones, on a connection of its own.
    void seed(const QList<Texts> &records) {
        storage::StorageError error;
        auto cursor = storage::TableCursor::open(path(), QStringLiteral("notes"), &error);
        QVERIFY2(cursor, qPrintable(error.description));
        while (cursor->count() > 0) {
            QVERIFY2(cursor->remove(0, &error), qPrintable(error.description));
        }
        for (const Texts &texts : records) {
            QVERIFY2(cursor->append(allFields(), valuesOf(texts), &error),
                     qPrintable(error.description));
        }
    }

    // The records of table notes as the file holds them, read past the model.
    QList<storage::RecordValues> storedValues() const {
        QList<storage::RecordValues> records;
        storage::StorageError error;
        auto cursor = storage::TableCursor::open(path(), QStringLiteral("notes"), &error);
        for (int i = 0; cursor && i < cursor->count(); ++i) {
            storage::RecordValues values;
            if (cursor->read(i, &values, &error)) {
                records << values;
            }
        }
        return records;
    }
    QList<Texts> stored() const {
        QList<Texts> records;
        for (const storage::RecordValues &values : storedValues()) {
            Texts texts;
            for (const QVariant &value : values) {
                texts << value.toString();
            }
            records << texts;
        }
        return records;
    }

    // The model as a window makes it, on the first record.
    NotesModel &openModel() {
        model_.reset();
        db_.reset();
        storage::StorageError error;
        db_ = storage::Database::open(path(), &error, &storage::notesTable());
        if (!db_) {
            qFatal("%s", qPrintable(error.description));
        }
        model_ = std::make_unique<NotesModel>(*db_);
        if (!model_->open()) {
            qFatal("%s", qPrintable(model_->lastError().description));
        }
        return *model_;
    }
    // The same once it went on with the last record.
    NotesModel &openOnLast() {
        NotesModel &model = openModel();
        if (!model.showLast()) {
            qFatal("%s", qPrintable(model.lastError().description));
        }
        return model;
    }

    // From now on every change of a notes record fails, as on a database that can only be read.
    void refuseNoteChanges() {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
        const int result = sqlite3_exec(db,
                                        "CREATE TRIGGER notes_read_only BEFORE UPDATE ON notes "
                                        "BEGIN SELECT RAISE(ABORT, 'alleen lezen'); END;",
                                        nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(result, SQLITE_OK);
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        seed({fixture::numberedNotes(QStringLiteral("eerste ")),
              fixture::numberedNotes(QStringLiteral("laatste "))});
    }
    void cleanup() {
        model_.reset();
        db_.reset();
        dir_.reset();
    }

    // Opened, the model shows the first record with the agenda selected; going on with the last
    // record stores what was typed meanwhile into the first.
    void theFirstRecordUntilTheLast() {
        NotesModel &model = openModel();
        QCOMPARE(model.record(), 0);
        QCOMPARE(model.selectedNote(), NotesModel::kAgenda);
        QCOMPARE(shownTexts(model), fixture::numberedNotes(QStringLiteral("eerste ")));
        QVERIFY(!model.isEdited());

        model.setText(1, QStringLiteral("vroeg getypt"));
        QVERIFY(model.isEdited(1));
        QSignalSpy texts(&model, &NotesModel::textChanged);
        QVERIFY(model.showLast());
        QCOMPARE(model.record(), 1);
        QVERIFY(!model.isEdited());
        QCOMPARE(shownTexts(model), fixture::numberedNotes(QStringLiteral("laatste ")));
        QCOMPARE(texts.size(), NotesModel::kNotes);

        Texts first = fixture::numberedNotes(QStringLiteral("eerste "));
        first[0] = QStringLiteral("vroeg getypt");
        QCOMPARE(stored(),
                 (QList<Texts>{first, fixture::numberedNotes(QStringLiteral("laatste "))}));
    }

    // With a single record, as the table normally has, the notes stay in it: nothing is added.
    void aSingleRecordStaysTheOnlyOne() {
        seed({fixture::numberedNotes(QStringLiteral("enige "))});
        NotesModel &model = openModel();
        model.setText(1, QStringLiteral("vroeg"));
        QVERIFY(model.showLast());
        QCOMPARE(model.record(), 0);
        model.setText(2, QStringLiteral("later"));
        QVERIFY(model.store());
        QVERIFY(model.storeWithBlanks());
        Texts expected = fixture::numberedNotes(QStringLiteral("enige "));
        expected[0] = QStringLiteral("vroeg");
        expected[1] = QStringLiteral("later");
        QCOMPARE(stored(), QList<Texts>{expected});
    }

    // A table without records gets a blank one, which the notes then go into.
    void anEmptyTableGetsARecord() {
        seed({});
        NotesModel &model = openOnLast();
        QCOMPARE(model.record(), 0);
        QCOMPARE(shownTexts(model), Texts(NotesModel::kNotes, QString()));
        model.setText(NotesModel::kAgenda, QStringLiteral("agenda"));
        QVERIFY(model.store());
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored()[0][9], QStringLiteral("agenda"));
    }

    // The selected note is the tab in front: the agenda at first, any of 1 to 10 after.
    void selectingANote() {
        NotesModel &model = openModel();
        QSignalSpy selected(&model, &NotesModel::selectedNoteChanged);
        model.selectNote(3);
        model.selectNote(3);
        model.selectNote(0);
        model.selectNote(11);
        model.selectNote(NotesModel::kAgenda);
        QCOMPARE(selected.size(), 2);
        QCOMPARE(selected[0][0].toInt(), 3);
        QCOMPARE(selected[1][0].toInt(), 10);
        QCOMPARE(model.selectedNote(), 10);
    }

    // "Wis": the note becomes a single blank and is stored, with whatever else was typed.
    void clearingANote_data() {
        QTest::addColumn<int>("note");
        QTest::newRow("agenda") << 10;
        QTest::newRow("third") << 3;
        QTest::newRow("first") << 1;
    }
    void clearingANote() {
        QFETCH(int, note);
        NotesModel &model = openOnLast();
        model.setText(5, QStringLiteral("nieuw"));
        QSignalSpy texts(&model, &NotesModel::textChanged);
        QVERIFY(model.clearNote(note));
        QCOMPARE(model.text(note), QStringLiteral(" "));
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts[0][0].toInt(), note);
        QVERIFY(!model.isEdited());

        Texts expected = fixture::numberedNotes(QStringLiteral("laatste "));
        expected[note - 1] = QStringLiteral(" ");
        expected[4] = QStringLiteral("nieuw");
        QCOMPARE(stored().last(), expected);
        QCOMPARE(stored().first(), fixture::numberedNotes(QStringLiteral("eerste ")));
        QCOMPARE(shownTexts(model), expected);
    }

    // "OK": every empty note is stored as a single blank; opened again, they hold one blank.
    // The plain store leaves an emptied note empty.
    void blanksForEmptyNotesOnlyWithOk() {
        NotesModel &model = openOnLast();
        model.setText(4, QString());
        model.setText(7, QString());
        model.setText(10, QStringLiteral("1. opening\n2. rondvraag"));
        QVERIFY(model.storeWithBlanks());
        Texts expected = fixture::numberedNotes(QStringLiteral("laatste "));
        expected[3] = QStringLiteral(" ");
        expected[6] = QStringLiteral(" ");
        expected[9] = QStringLiteral("1. opening\n2. rondvraag");
        QCOMPARE(stored().last(), expected);
        QCOMPARE(shownTexts(openOnLast()), expected);

        NotesModel &again = openOnLast();
        again.setText(2, QStringLiteral("gewijzigd"));
        again.setText(3, QStringLiteral(""));
        QVERIFY(again.store());
        expected[1] = QStringLiteral("gewijzigd");
        expected[2] = QString();
        QCOMPARE(stored().last(), expected);
        QVERIFY(!storedValues().last()[2].toString().isNull());
        QVERIFY(storedValues().last()[2].toString().isEmpty());
    }

    // Only edited notes are written: a note without a value keeps none, and what another writer
    // put into a note not edited here stays.
    void onlyEditedNotesAreWritten() {
        seed({Texts{QStringLiteral("een")} + Texts(NotesModel::kNotes - 1, QString())});
        NotesModel &model = openOnLast();
        QVERIFY(storedValues().last()[1].toString().isNull());
        {
            storage::StorageError error;
            auto other = storage::TableCursor::open(path(), QStringLiteral("notes"), &error);
            QVERIFY(other);
            storage::RecordValues values(static_cast<size_t>(NotesModel::kNotes));
            values[5] = QVariant(QStringLiteral("van elders"));
            QVERIFY(other->write(0, {5}, values, &error));
        }
        model.setText(1, QStringLiteral("een en twee"));
        QVERIFY(model.store());
        const storage::RecordValues values = storedValues().last();
        QCOMPARE(values[0].toString(), QStringLiteral("een en twee"));
        QVERIFY(values[1].toString().isNull());
        QCOMPARE(values[5].toString(), QStringLiteral("van elders"));
        // Read again after storing, the model shows it too.
        QCOMPARE(model.text(6), QStringLiteral("van elders"));
    }

    // A text typed back to what it was is still an edit, written as it stands; a text set to
    // what it holds is none.
    void whatCountsAsAnEdit() {
        NotesModel &model = openOnLast();
        QSignalSpy edited(&model, &NotesModel::editedChanged);
        model.setText(2, QStringLiteral("laatste 2"));
        QVERIFY(!model.isEdited());
        model.setText(2, QStringLiteral("laatste 2x"));
        model.setText(2, QStringLiteral("laatste 2"));
        model.setText(3, QStringLiteral("ander"));
        QVERIFY(model.isEdited(2));
        QVERIFY(model.isEdited());
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited[0][0].toBool(), true);
        QVERIFY(model.store());
        QCOMPARE(edited.size(), 2);
        QCOMPARE(edited[1][0].toBool(), false);
        model.setText(0, QStringLiteral("geen notitie"));
        model.setText(11, QStringLiteral("geen notitie"));
        QVERIFY(!model.isEdited());
        QCOMPARE(model.text(11), QString());
    }

    // Notes that cannot be stored stay, still edited, with the store's reason; dropped, they
    // no longer count as edited and the store writes nothing. With nothing edited, a store
    // succeeds even on a file that refuses changes.
    void notesThatCannotBeStored() {
        NotesModel &model = openOnLast();
        refuseNoteChanges();
        QVERIFY(model.store());
        QVERIFY(model.storeWithBlanks());

        model.setText(1, QStringLiteral("belangrijk"));
        QVERIFY(!model.store());
        QVERIFY(model.lastError());
        QVERIFY(!model.lastError().description.isEmpty());
        QVERIFY(model.isEdited(1));
        QCOMPARE(model.text(1), QStringLiteral("belangrijk"));

        QVERIFY(!model.clearNote(NotesModel::kAgenda));
        QCOMPARE(model.text(NotesModel::kAgenda), QStringLiteral(" "));
        QVERIFY(model.isEdited(NotesModel::kAgenda));
        QVERIFY(!model.storeWithBlanks());

        model.dropEdits();
        QVERIFY(!model.isEdited());
        QVERIFY(model.store());
        QCOMPARE(stored().last(), fixture::numberedNotes(QStringLiteral("laatste ")));
    }

    // Early edits that cannot be stored keep the model on the first record with them.
    void staysOnTheFirstRecordWhenTheEarlyEditsCannotBeStored() {
        NotesModel &model = openModel();
        refuseNoteChanges();
        model.setText(1, QStringLiteral("vroeg"));
        QVERIFY(!model.showLast());
        QCOMPARE(model.record(), 0);
        QCOMPARE(model.text(1), QStringLiteral("vroeg"));
        QVERIFY(model.isEdited());
    }

    // A table that cannot be read: open fails with the reason, the texts are empty, and what is
    // typed cannot be stored.
    void aTableThatCannotBeRead() {
        storage::StorageError error;
        db_ = storage::Database::open(path(), &error, &storage::notesTable());
        QVERIFY(db_);
        QCOMPARE(
            sqlite3_exec(db_->handle(), "DROP TABLE notes; CREATE VIEW notes AS SELECT 1 AS id;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        model_ = std::make_unique<NotesModel>(*db_);
        QVERIFY(!model_->open());
        QVERIFY(model_->lastError());
        QCOMPARE(model_->record(), -1);
        QCOMPARE(shownTexts(*model_), Texts(NotesModel::kNotes, QString()));
        QVERIFY(model_->store());
        model_->setText(1, QStringLiteral("belangrijk"));
        QVERIFY(!model_->store());
        QVERIFY(model_->lastError());
        QVERIFY(model_->isEdited());
    }
};

KB_CORE_TEST_MAIN(NotesModelTest)
#include "tst_notesmodel.moc"
