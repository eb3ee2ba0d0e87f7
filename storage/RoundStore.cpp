/*
 * Keeps the stored rounds of table ronde behind one TableCursor that open() creates once and later
 * reloads. load, store, append and remove go through that cursor by position, and each returns a
 * not-open error while no cursor exists. Rounds pass to and from record values through
 * Round::toRecord and Round::fromRecord, and storedValues turns null texts before the begin field
 * into empty ones. readCalls and readAll bypass cursor_: readCalls runs its own SELECT ordered by
 * id, and readAll opens a separate cursor.
 */
#include "storage/RoundStore.h"

#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/TableCursor.h"

#include <sqlite3.h>

namespace storage {

namespace {

StorageError roundsNotOpen() {
    return {StorageError::kNotOpen, QStringLiteral("De tabel 'ronde' is niet geopend.")};
}

// A round's texts as the sheet shows them: an empty text is stored empty, not without value.
// The times after them stay without value when not known.
RecordValues storedValues(const Round &round) {
    RecordValues values = round.toRecord();
    // Only fields before rondeBeginIndex() are touched, so the times and later fields keep a null
    // value when not known, while a null string among the texts becomes an empty, non-null one.
    for (int field = 0; field < rondeBeginIndex(); ++field) {
        QVariant &value = values[size_t(field)];
        if (value.typeId() == QMetaType::QString && value.toString().isNull()) {
            value = QString(QLatin1String(""));
        }
    }
    return values;
}

}  // namespace

RoundStore::RoundStore(Database &database) : database_(database) {}

RoundStore::~RoundStore() = default;

bool RoundStore::open(StorageError *error) {
    if (!database_.ensureTable(rondeTable(), error)) {
        return false;
    }
    // A second open reloads the existing cursor instead of opening a new one.
    if (cursor_) {
        return cursor_->reload(error);
    }
    cursor_ = TableCursor::open(database_, rondeTable(), error);
    return cursor_ != nullptr;
}

int RoundStore::count() const {
    return cursor_ ? cursor_->count() : 0;
}

Bookmark RoundStore::idAt(int position) const {
    // Any position out of range, and any position while no cursor exists, gives kNoBookmark
    // without asking the cursor.
    return cursor_ && position >= 0 && position < count() ? cursor_->bookmarkAt(position)
                                                          : kNoBookmark;
}

int RoundStore::positionOf(Bookmark id) const {
    return cursor_ ? cursor_->positionOf(id) : -1;
}

bool RoundStore::load(int position, Round *round, StorageError *error) {
    if (!cursor_) {
        *error = roundsNotOpen();
        return false;
    }
    RecordValues values;
    if (!cursor_->read(position, &values, error)) {
        return false;
    }
    *round = Round::fromRecord(values);
    return true;
}

bool RoundStore::store(int position, const Round &round, const std::vector<int> &fields,
                       StorageError *error) {
    if (!cursor_) {
        *error = roundsNotOpen();
        return false;
    }
    // An empty field list writes nothing and returns true, even for a position that is not stored,
    // because the cursor is never consulted.
    if (fields.empty()) {
        return true;
    }
    // One statement: the round is stored whole or not at all.
    return cursor_->write(position, fields, storedValues(round), error);
}

bool RoundStore::append(const Round &round, const std::vector<int> &fields, StorageError *error) {
    if (!cursor_) {
        *error = roundsNotOpen();
        return false;
    }
    return cursor_->append(fields, storedValues(round), error);
}

bool RoundStore::remove(int position, StorageError *error) {
    if (!cursor_) {
        *error = roundsNotOpen();
        return false;
    }
    return cursor_->remove(position, error);
}

bool RoundStore::readCalls(const std::function<void(const StoredRoundCalls &)> &visit,
                           StorageError *error) {
    // The date, the begin time and the 30 calls, named as the table names them.
    const TableDef &table = rondeTable();
    QString sql =
        QStringLiteral("SELECT \"%1\", \"%2\"")
            .arg(table.fields[rondeFieldIndex(RoundField::Date)], table.fields[rondeBeginIndex()]);
    for (int row = 0; row < Round::kRows; ++row) {
        sql += QStringLiteral(", \"%1\"").arg(table.fields[rondeFieldIndex(RowField::Call, row)]);
    }
    sql += QStringLiteral(" FROM \"%1\" ORDER BY id").arg(table.name);
    // The column and table names come from the schema, and each is quoted with double quotes as an
    // SQLite identifier.
    Statement select(database_.handle(), sql);
    if (!select.isValid()) {
        *error = database_.errorFor(sqlite3_extended_errcode(database_.handle()));
        return false;
    }
    StoredRoundCalls round;
    // round is reused for every row, and its calls are string_views valid only during the visit,
    // so visit must copy whatever it keeps.
    while (select.next()) {
        round.dateText = select.text(0);
        round.beginText = select.text(1);
        for (int row = 0; row < Round::kRows; ++row) {
            round.calls[size_t(row)] = select.utf8(2 + row);
        }
        visit(round);
    }
    // A failed step ends the loop just as the last row does; failure() tells the two apart, and
    // rounds already visited stay visited.
    if (select.failure()) {
        *error = database_.errorFor(select.failure().code);
        return false;
    }
    return true;
}

bool RoundStore::readAll(std::vector<Round> *rounds, StorageError *error) {
    // A cursor of its own, so this works without open() and leaves cursor_ untouched.
    std::unique_ptr<TableCursor> all = TableCursor::open(database_, rondeTable(), error);
    if (!all) {
        return false;
    }
    rounds->clear();
    rounds->reserve(size_t(all->count()));
    RecordValues values;
    for (int position = 0; position < all->count(); ++position) {
        // On failure, *rounds keeps the rounds read before it.
        if (!all->read(position, &values, error)) {
            return false;
        }
        rounds->push_back(Round::fromRecord(values));
    }
    return true;
}

}  // namespace storage
