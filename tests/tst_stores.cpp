// The stores of the three tables on one database: the order of the records and their positions,
// which fields a write touches, the texts they keep, and the finds of the ham list. No window and
// no model: what every window and model relies on.

#include "CoreTestMain.h"
#include "OpenedDatabase.h"

#include "storage/Criterion.h"
#include "storage/Database.h"
#include "storage/HamStore.h"
#include "storage/NotesStore.h"
#include "storage/RoundStore.h"
#include "storage/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using storage::Database;
using storage::Ham;
using storage::HamStore;
using storage::Notes;
using storage::NotesStore;
using storage::Round;
using storage::RoundStore;
using storage::StorageError;

namespace {

enum class Table { Rounds, Hams, Notes };

// One store seen through what rounds, hams and notes have in common: a record is marked by one
// text (the controller's call, the ham's call, the first note).
class AnyStore {
public:
    AnyStore(Database &db, Table table) : db_(db), table_(table) {}

    bool open(StorageError *error) {
        switch (table_) {
            case Table::Rounds:
                return db_.rounds().open(error);
            case Table::Hams:
                return db_.hams().open(error);
            case Table::Notes:
                return db_.notes().open(error);
        }
        return false;
    }
    int count() const {
        switch (table_) {
            case Table::Rounds:
                return db_.rounds().count();
            case Table::Hams:
                return db_.hams().count();
            case Table::Notes:
                return db_.notes().count();
        }
        return 0;
    }
    bool append(const QString &mark, StorageError *error) {
        if (table_ == Table::Rounds) {
            Round round;
            round.controllerCall = mark;
            return db_.rounds().append(round, {0}, error);
        }
        Ham ham;
        ham.call = mark;
        return db_.hams().add(ham, {0}, error);
    }
    bool remove(int position, StorageError *error) {
        return table_ == Table::Rounds ? db_.rounds().remove(position, error)
                                       : db_.hams().remove(position, error);
    }
    storage::Bookmark idAt(int position) const {
        return table_ == Table::Rounds ? db_.rounds().idAt(position) : db_.hams().idAt(position);
    }
    int positionOf(storage::Bookmark id) const {
        return table_ == Table::Rounds ? db_.rounds().positionOf(id) : db_.hams().positionOf(id);
    }
    // The marks of all records in order; a record that cannot be read shows as "<error>".
    QStringList marks() {
        QStringList all;
        StorageError error;
        for (int position = 0; position < count(); ++position) {
            all << mark(position, &error);
        }
        return all;
    }
    QString mark(int position, StorageError *error) {
        switch (table_) {
            case Table::Rounds: {
                Round round;
                return db_.rounds().load(position, &round, error) ? round.controllerCall
                                                                  : QStringLiteral("<error>");
            }
            case Table::Hams: {
                Ham ham;
                return db_.hams().load(position, &ham, error) ? ham.call
                                                              : QStringLiteral("<error>");
            }
            case Table::Notes: {
                Notes notes;
                return db_.notes().load(position, &notes, error) ? notes.texts[0]
                                                                 : QStringLiteral("<error>");
            }
        }
        return {};
    }

private:
    Database &db_;
    Table table_;
};

// Runs an SQL query on a connection of its own and gives the first column of each row, with
// "<null>" for a field without value.
QStringList column(const QString &path, const char *sql) {
    QStringList values;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return {QStringLiteral("<cannot open>")};
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        values << QStringLiteral("<error %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        values << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return values;
}

// A text longer than any box shows, with a character outside the BMP where a box would cut it.
QString longText(int length) {
    QString text(length, QLatin1Char('n'));
    text.replace(32765, 2, QStringLiteral("\U0001F4FB"));
    return text;
}

const QStringList kFiveHams = {"PA3ABC", "PD0XYZ", "ON4ABC", "PA3ABCD", "PE1AAA"};
const QStringList kFiveNames = {"JAN", "ANTON", "PIET", "KEES", "jan"};

}  // namespace

Q_DECLARE_METATYPE(Table)

class StoresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Database> db_;

    QString path() const { return Database::pathIn(dir_->path()); }

    // The database with its stores on one connection, as the program opens it.
    Database &database() {
        if (!db_) {
            db_ = fixture::openedDatabase(path());
        }
        return *db_;
    }

    // The ham list holding exactly the five hams above, in this order.
    HamStore &fiveHams() {
        HamStore &hams = database().hams();
        StorageError error;
        if (!hams.open(&error)) {
            qFatal("%s", qPrintable(error.description));
        }
        while (hams.count() > 0) {
            hams.remove(0, &error);
        }
        for (int i = 0; i < kFiveHams.size(); ++i) {
            Ham ham;
            ham.call = kFiveHams[i];
            ham.name = kFiveNames[i];
            if (!hams.add(ham, {0, 1}, &error)) {
                qFatal("%s", qPrintable(error.description));
            }
        }
        return hams;
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        db_.reset();
        dir_.reset();
    }

    void recordsKeepTheirOrder_data() {
        QTest::addColumn<Table>("table");
        QTest::newRow("rounds") << Table::Rounds;
        QTest::newRow("hams") << Table::Hams;
    }
    // Records stay in the order they were added, a new one at the end; a record's number is its
    // place in that order, so removing the third of five makes the fourth the third. A removed
    // record is gone for good: its id is never found again, nor given to a later record.
    void recordsKeepTheirOrder() {
        QFETCH(Table, table);
        AnyStore store(database(), table);
        StorageError error;
        QVERIFY2(store.open(&error), qPrintable(error.description));
        QCOMPARE(store.count(), 1);  // a new file's blank record
        QVERIFY(store.remove(0, &error));
        for (const QString &call : kFiveHams) {
            QVERIFY2(store.append(call, &error), qPrintable(error.description));
        }
        QCOMPARE(store.marks(), kFiveHams);
        for (int position = 0; position < store.count(); ++position) {
            QCOMPARE(store.positionOf(store.idAt(position)), position);
        }

        const storage::Bookmark removed = store.idAt(2);
        QVERIFY(store.remove(2, &error));
        QCOMPARE(store.count(), 4);
        QCOMPARE(store.mark(2, &error), QStringLiteral("PA3ABCD"));
        QCOMPARE(store.positionOf(removed), -1);
        QVERIFY(store.append(QStringLiteral("PA9NEW"), &error));
        QCOMPARE(store.positionOf(store.idAt(4)), 4);
        QVERIFY(store.idAt(4) != removed);
        QCOMPARE(store.positionOf(removed), -1);

        // Out of range: refused, said, and nothing changed.
        const QStringList before = store.marks();
        for (int position : {-1, store.count()}) {
            error = {};
            QVERIFY(!store.remove(position, &error));
            QVERIFY(error);
            error = {};
            QCOMPARE(store.mark(position, &error), QStringLiteral("<error>"));
            QVERIFY(error);
            QCOMPARE(store.idAt(position), storage::kNoBookmark);
        }
        QCOMPARE(store.marks(), before);

        // The same order for whoever opens the file next.
        db_.reset();
        AnyStore again(database(), table);
        QVERIFY(again.open(&error));
        QCOMPARE(again.marks(), QStringList({"PA3ABC", "PD0XYZ", "PA3ABCD", "PE1AAA", "PA9NEW"}));
    }

    void writeTouchesOnlyTheGivenFields_data() {
        QTest::addColumn<Table>("table");
        QTest::newRow("rounds") << Table::Rounds;
        QTest::newRow("hams") << Table::Hams;
        QTest::newRow("notes") << Table::Notes;
    }
    // A write stores the fields it is given and no other: what a model shows but did not change
    // (a distance emptied on screen, a box filled by a look-up) stays as it was stored. No fields,
    // no write.
    void writeTouchesOnlyTheGivenFields() {
        QFETCH(Table, table);
        Database &db = database();
        StorageError error;
        QVERIFY(AnyStore(db, table).open(&error));
        // Two fields are stored first, then each store is handed other values for both and told
        // to write only the second.
        const auto both = [&](const QString &first, const QString &second,
                              const std::vector<int> &fields) {
            switch (table) {
                case Table::Rounds: {
                    Round round;
                    round.controllerCall = first;
                    round.participants[29].distance = second;
                    std::vector<int> indices;
                    for (int f : fields) {
                        indices.push_back(
                            f == 0 ? 0 : storage::rondeFieldIndex(storage::RowField::Distance, 29));
                    }
                    return db.rounds().store(0, round, indices, &error);
                }
                case Table::Hams: {
                    Ham ham;
                    ham.call = first;
                    ham.particulars = second;
                    std::vector<int> indices;
                    for (int f : fields) {
                        indices.push_back(f == 0 ? 0 : 9);
                    }
                    return db.hams().save(0, ham, indices, &error);
                }
                case Table::Notes: {
                    Notes notes;
                    notes.texts[0] = first;
                    notes.texts[9] = second;
                    std::vector<int> indices;
                    for (int f : fields) {
                        indices.push_back(f == 0 ? 0 : 9);
                    }
                    return db.notes().store(0, notes, indices, &error);
                }
            }
            return false;
        };
        const auto stored = [&] {
            switch (table) {
                case Table::Rounds: {
                    Round round;
                    db.rounds().load(0, &round, &error);
                    return QStringList{round.controllerCall, round.participants[29].distance};
                }
                case Table::Hams: {
                    Ham ham;
                    db.hams().load(0, &ham, &error);
                    return QStringList{ham.call, ham.particulars};
                }
                case Table::Notes: {
                    Notes notes;
                    db.notes().load(0, &notes, &error);
                    return QStringList{notes.texts[0], notes.texts[9]};
                }
            }
            return QStringList();
        };
        QVERIFY(both(QStringLiteral("PA3ABC"), QStringLiteral("12"), {0, 1}));
        QCOMPARE(stored(), QStringList({"PA3ABC", "12"}));
        QVERIFY(both(QStringLiteral("SHOWN ONLY"), QStringLiteral("345"), {1}));
        QCOMPARE(stored(), QStringList({"PA3ABC", "345"}));
        QVERIFY(both(QStringLiteral("SHOWN ONLY"), QStringLiteral("SHOWN ONLY"), {}));
        QCOMPARE(stored(), QStringList({"PA3ABC", "345"}));
        // Read by another connection: the write is in the file, not only in this one.
        db_.reset();
        QVERIFY(AnyStore(database(), table).open(&error));
        QCOMPARE(AnyStore(database(), table).mark(0, &error), QStringLiteral("PA3ABC"));
    }

    void textsAreKeptWhole_data() {
        QTest::addColumn<Table>("table");
        QTest::addColumn<QString>("text");
        for (const auto &[name, table] :
             {std::pair{"rounds", Table::Rounds}, std::pair{"hams", Table::Hams},
              std::pair{"notes", Table::Notes}}) {
            QTest::addRow("%s: several lines", name) << table << "Regel 1\nRegel 2\r\n\nRegel 4";
            QTest::addRow("%s: far longer than a box", name) << table << longText(100000);
            QTest::addRow("%s: quotes and query text", name)
                << table << "O'Neill\"; DELETE FROM qrz; --";
            QTest::addRow("%s: letters of any script", name)
                << table << "Zoë 's-Hertogenbosch Ωμέγα";
            QTest::addRow("%s: blanks only", name) << table << "  ";
        }
    }
    // Whatever text a field is given comes back whole, to the last character: no store cuts,
    // trims or reads a text as anything but data.
    void textsAreKeptWhole() {
        QFETCH(Table, table);
        QFETCH(QString, text);
        Database &db = database();
        StorageError error;
        QVERIFY(AnyStore(db, table).open(&error));
        QString back;
        switch (table) {
            case Table::Rounds: {
                Round round;
                round.participants[3].topic = text;
                round.controllerName = text;
                QVERIFY(db.rounds().append(
                    round, {2, storage::rondeFieldIndex(storage::RowField::Topic, 3)}, &error));
                Round loaded;
                QVERIFY(db.rounds().load(1, &loaded, &error));
                QCOMPARE(loaded.controllerName, text);
                back = loaded.participants[3].topic;
                break;
            }
            case Table::Hams: {
                Ham ham;
                ham.call = QStringLiteral("PA3ABC");
                ham.particulars = text;
                QVERIFY(db.hams().add(ham, {0, 9}, &error));
                QVERIFY(db.hams().save(1, ham, {9}, &error));
                Ham loaded;
                QVERIFY(db.hams().load(1, &loaded, &error));
                back = loaded.particulars;
                break;
            }
            case Table::Notes: {
                Notes notes;
                for (QString &note : notes.texts) {
                    note = text;
                }
                QVERIFY(db.notes().store(0, notes, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, &error));
                Notes loaded;
                QVERIFY(db.notes().load(0, &loaded, &error));
                QCOMPARE(loaded, notes);
                back = loaded.texts[9];
                break;
            }
        }
        QCOMPARE(back.size(), text.size());
        QCOMPARE(back, text);
    }

    // A round keeps what the sheet shows: an emptied text is stored as an empty text, not as a
    // field without value, and a listening mark as a check state in every row.
    void roundKeepsEmptyTextsAndMarks() {
        RoundStore &rounds = database().rounds();
        StorageError error;
        QVERIFY(rounds.open(&error));
        Round round;
        round.controllerCall = QStringLiteral("PA3ABC");
        round.participants[0].listening = true;
        round.participants[29].listening = true;
        round.participants[29].call = QStringLiteral("PD0XYZ");
        std::vector<int> all(size_t(storage::rondeTable().fields.size()));
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = int(i);
        }
        QVERIFY(rounds.append(round, all, &error));
        round.participants[29].call.clear();
        round.participants[0].listening = false;
        QVERIFY(rounds.store(1, round,
                             {storage::rondeFieldIndex(storage::RowField::Call, 29),
                              storage::rondeFieldIndex(storage::RowField::Listening, 0)},
                             &error));
        Round loaded;
        QVERIFY(rounds.load(1, &loaded, &error));
        QCOMPARE(loaded, round);
        QVERIFY(!loaded.participants[0].listening);
        QVERIFY(loaded.participants[29].listening);
        QCOMPARE(column(path(), "SELECT call30 FROM ronde ORDER BY id"),
                 QStringList({"<null>", ""}));
        QCOMPARE(column(path(), "SELECT luis1 || '/' || luis30 FROM ronde WHERE id > 1"),
                 QStringList({"0/1"}));
        // The time of an unknown placing stays without value: no time, not a time of 0.
        QCOMPARE(column(path(), "SELECT tijd1 FROM ronde ORDER BY id"),
                 QStringList({"<null>", "<null>"}));
    }

    void findWalksTheListInOrder_data() {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("equality ignores case") << "call ='pa3abc'" << 0 << QStringList{"PA3ABC"};
        QTest::newRow("ends with") << "call LIKE'*ABC'" << 0 << QStringList{"PA3ABC", "ON4ABC"};
        QTest::newRow("contains") << "naam LIKE'*AN*'" << 0
                                  << QStringList{"PA3ABC", "PD0XYZ", "PE1AAA"};
        QTest::newRow("duplicates in order")
            << "naam ='jan'" << 0 << QStringList{"PA3ABC", "PE1AAA"};
        QTest::newRow("pattern characters typed")
            << "call LIKE'*AB?'" << 0 << QStringList{"PA3ABC", "ON4ABC"};
        QTest::newRow("from the middle") << "call LIKE'*ABC'" << 1 << QStringList{"ON4ABC"};
        QTest::newRow("from the last") << "naam ='jan'" << 4 << QStringList{"PE1AAA"};
        QTest::newRow("no hit") << "call ='PA0ZZZ'" << 0 << QStringList{};
        QTest::newRow("query text as a value")
            << "call ='x''; DELETE FROM qrz; --'" << 0 << QStringList{};
        QTest::newRow("a field without value") << "adres LIKE'*'" << 0 << QStringList{};
    }
    // A find walks the hams in list order from a position, one hit after the other, until there
    // is none; a search for all hits in one pass finds the same.
    void findWalksTheListInOrder() {
        QFETCH(QString, criterion);
        QFETCH(int, from);
        QFETCH(QStringList, hits);
        HamStore &hams = fiveHams();
        const std::optional<storage::Criterion> parsed = storage::Criterion::parse(criterion);
        QVERIFY(parsed);
        const int field = storage::qrzTable().fieldIndex(parsed->field());
        QVERIFY(field >= 0);
        StorageError error;
        QStringList found;
        int at = -1;
        for (int start = from; hams.find(*parsed, field, start, &at, &error) && at >= 0;
             start = at + 1) {
            Ham ham;
            QVERIFY(hams.load(at, &ham, &error));
            found << ham.call;
            QVERIFY(found.size() <= 5);
        }
        QVERIFY2(!error, qPrintable(error.description));
        QCOMPARE(found, hits);

        std::vector<int> positions;
        std::vector<Ham> all;
        QVERIFY(hams.findAll(*parsed, field, from, &positions, &all, &error));
        QStringList foundAtOnce;
        for (size_t i = 0; i < all.size(); ++i) {
            foundAtOnce << all[i].call;
            QCOMPARE(all[i].call, kFiveHams[positions[i]]);
        }
        QCOMPARE(foundAtOnce, hits);
        QCOMPARE(AnyStore(database(), Table::Hams).marks(), kFiveHams);
    }

    // A find that cannot be made fails and says so, and changes nothing.
    void findThatCannotBeMadeFails() {
        HamStore &hams = fiveHams();
        const std::optional<storage::Criterion> criterion =
            storage::Criterion::parse(QStringLiteral("call ='PA3ABC'"));
        QVERIFY(criterion);
        for (const int field : {-1, Ham::kFields}) {
            StorageError error;
            int at = 7;
            QVERIFY(!hams.find(*criterion, field, 0, &at, &error));
            QVERIFY(error);
            std::vector<int> positions;
            std::vector<Ham> all;
            error = {};
            QVERIFY(!hams.findAll(*criterion, field, 0, &positions, &all, &error));
            QVERIFY(error);
        }
        QCOMPARE(AnyStore(database(), Table::Hams).marks(), kFiveHams);
    }
};

KB_CORE_TEST_MAIN(StoresTest)
#include "tst_stores.moc"
