/*
 * Keeps the ids of one SQLite table's rows in memory in ascending order and maps 0-based positions
 * to them, so callers read, write, delete and find records by position while the SQL addresses
 * them by id. Every SQL text goes through statement(), which caches prepared statements by their
 * text, and each use is held under a StatementUse for one call. Writes and appends on the qrz
 * table also store a folded form of the call in its own column, which findIndexed searches for
 * equality. After another writer changes the table, reload() brings the position list back in
 * step.
 */
#include "storage/TableCursor.h"

#include "storage/CaseFold.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>

namespace storage {

namespace {

QString quoted(const QString &identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Builds the comma-separated list of quoted column names for the given field indices, in the given
// order; for fields {0, 2} of a table with fields a, b, c it gives "a","c".
QString fieldList(const TableDef &table, const std::vector<int> &fields) {
    QStringList names;
    for (int f : fields) {
        names << quoted(table.fields[f]);
    }
    return names.join(QLatin1Char(','));
}

}  // namespace

TableCursor::~TableCursor() = default;

std::unique_ptr<TableCursor> TableCursor::open(const QString &databasePath, const QString &table,
                                               StorageError *error) {
    // The name is checked against the known table definitions first, so an unknown name returns
    // before Database::open is ever called.
    const TableDef *def = findTable(table);
    if (!def) {
        *error = {StorageError::kNotOpen,
                  QStringLiteral("De tabel '%1' bestaat niet in de database.").arg(table)};
        return nullptr;
    }
    // The definition goes to Database::open so the connection is made for this table, as the
    // overload that takes a connection expects.
    auto db = Database::open(databasePath, error, def);
    if (!db) {
        return nullptr;
    }
    return open(std::move(db), table, error);
}

std::unique_ptr<TableCursor> TableCursor::open(std::unique_ptr<Database> db, const QString &table,
                                               StorageError *error) {
    const TableDef *def = findTable(table);
    // A null connection is reported with the same message as an unknown table.
    if (!def || !db) {
        *error = {StorageError::kNotOpen,
                  QStringLiteral("De tabel '%1' bestaat niet in de database.").arg(table)};
        return nullptr;
    }
    // The cursor is built on the borrowed reference first, and the connection moves into owned_
    // only when the first reload succeeds; on failure the unique_ptr destroys the connection when
    // this function returns.
    std::unique_ptr<TableCursor> cursor = open(*db, *def, error);
    if (cursor) {
        // Moving the unique_ptr leaves the Database object where it is, so the db_ pointer set by
        // the constructor stays valid.
        cursor->owned_ = std::move(db);
    }
    return cursor;
}

std::unique_ptr<TableCursor> TableCursor::open(Database &db, const TableDef &table,
                                               StorageError *error) {
    // The constructor is private, so std::make_unique cannot reach it and new is used directly.
    std::unique_ptr<TableCursor> cursor(new TableCursor(db, table));
    // A cursor that cannot list its rows is never handed out, so count() is meaningful from the
    // start.
    if (!cursor->reload(error)) {
        return nullptr;
    }
    return cursor;
}

bool TableCursor::reload(StorageError *error) {
    Statement *stmt =
        statement(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(quoted(table_.name)), error);
    if (!stmt) {
        return false;
    }
    // The ids are gathered in a local vector and moved in only after the whole pass has succeeded,
    // so a failed reload leaves the previous list intact.
    std::vector<Bookmark> ids;
    StatementUse use(*stmt);
    while (stmt->next()) {
        // ORDER BY id keeps ids_ ascending, which the binary search in positionOf relies on.
        ids.push_back(stmt->int64(0));
    }
    if (stmt->failure()) {
        *error = failure();
        return false;
    }
    ids_ = std::move(ids);
    return true;
}

StorageError TableCursor::failure() const {
    // Reads the connection's last extended SQLite error code and turns it into a StorageError
    // through the Database. It must therefore run right after the failing call, before any other
    // statement runs on the connection.
    return db_->errorFor(sqlite3_extended_errcode(db_->handle()));
}

// A write that found no record to change: the record went while the table was open (another
// program deleted it), so nothing was stored.
StorageError TableCursor::recordGone() const {
    return {StorageError::kBadBookmark,
            QStringLiteral("Het record bestaat niet meer in de database %1; er is niets "
                           "opgeslagen.")
                .arg(QDir::toNativeSeparators(db_->path()))};
}

// The ham list keeps the folded form of the call beside it; the position of the call among the
// fields written, -1 when the call is not among them.
int TableCursor::callAmong(const std::vector<int> &fields) const {
    // Only the qrz table definition, compared by address, has the folded call column; any other
    // table gets -1, even one with a field named call.
    if (&table_ != &qrzTable()) {
        return -1;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (table_.fields[fields[i]] == QLatin1String("call")) {
            return int(i);
        }
    }
    return -1;
}

Statement *TableCursor::statement(const QString &sql, StorageError *error) {
    // The SQL text itself is the cache key, so every distinct set of written fields gets its own
    // prepared statement.
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        return &it->second;
    }
    // Saves of different sets of edited fields each have their own statement; the cache is
    // emptied now and then so they do not pile up. No statement is in use between calls.
    if (statements_.size() >= 64) {
        // Clearing destroys every cached Statement, so a pointer returned by an earlier call must
        // not be kept across a later call to statement().
        statements_.clear();
    }
    Statement stmt(db_->handle(), sql, true);
    // A preparation error is read from the connection at once, before anything else runs on it.
    if (!stmt.isValid()) {
        *error = failure();
        return nullptr;
    }
    // The pointer goes into the map node, and map nodes do not move when other entries are
    // inserted, so it stays valid until the next clear.
    return &statements_.emplace(sql, std::move(stmt)).first->second;
}

int TableCursor::positionOf(Bookmark bookmark) const {
    // Binary search over the ascending ids: with ids {3, 7, 9}, bookmark 7 gives position 1, and
    // bookmark 8 gives -1 because lower_bound stops on 9.
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), bookmark);
    return it != ids_.end() && *it == bookmark ? int(it - ids_.begin()) : -1;
}

const QString &TableCursor::readSql() {
    // The all-fields SELECT is built on first use and kept, since table_ stays the same for the
    // cursor's whole life.
    if (readSql_.isEmpty()) {
        // Indices 0..n-1 in table order, so column i of the result is field i, which is what
        // readColumns expects with firstColumn 0.
        std::vector<int> all(size_t(table_.fields.size()));
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = int(i);
        }
        readSql_ = QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1")
                       .arg(fieldList(table_, all), quoted(table_.name));
    }
    return readSql_;
}

// The fields of the table, in order, from the columns of a row starting at firstColumn.
void TableCursor::readColumns(const Statement &stmt, int firstColumn, RecordValues *values) const {
    const size_t fieldCount = size_t(table_.fields.size());
    values->resize(fieldCount);
    for (size_t i = 0; i < fieldCount; ++i) {
        const int column = firstColumn + int(i);
        // A check field is true only when its column holds a non-zero integer; NULL and 0 both
        // read as false.
        if (table_.isCheck[i]) {
            (*values)[i] = QVariant(!stmt.isNull(column) && stmt.integer(column) != 0);
        } else {
            // A null QString for a field without value.
            (*values)[i] = QVariant(stmt.text(column));
        }
    }
}

bool TableCursor::read(int position, RecordValues *values, StorageError *error) {
    // The range check has to come first because bookmarkAt indexes ids_ without checking.
    if (position < 0 || position >= count()) {
        *error = {StorageError::kNoCurrentRecord, QStringLiteral("Er is geen huidig record.")};
        return false;
    }
    Statement *stmt = statement(readSql(), error);
    if (!stmt) {
        return false;
    }
    StatementUse use(*stmt);
    // The row is looked up by id, not by offset, so rows deleted by other writers cannot shift
    // which record is read.
    stmt->bind(1, bookmarkAt(position));
    if (!stmt->next()) {
        *error = failure();
        return false;
    }
    readColumns(*stmt, 0, values);
    return true;
}

// The values of the given fields, in order from parameter 1; a text field without value is
// stored without one. The ham list's folded call, when the call is among the fields, follows them.
bool TableCursor::bindValues(Statement &stmt, const std::vector<int> &fields,
                             const RecordValues &values) {
    // Parameter numbers are 1-based and follow the order of fields, matching the ?1..?n that write
    // and append put in their SQL.
    for (size_t i = 0; i < fields.size(); ++i) {
        const int parameter = int(i) + 1;
        const QVariant &value = values[size_t(fields[i])];
        bool bound;
        // A check field is bound through toBool whatever the QVariant holds, so an invalid
        // QVariant is stored as false.
        if (table_.isCheck[size_t(fields[i])]) {
            bound = stmt.bind(parameter, value.toBool());
        } else if (const QString text = value.toString(); text.isNull()) {
            bound = stmt.bind(parameter, nullptr);
        } else {
            bound = stmt.bind(parameter, text);
        }
        if (!bound) {
            return false;
        }
    }
    // The folded call takes the parameter after the last field, ?n+1, the place where write and
    // append put kCallFoldColumn.
    const int call = callAmong(fields);
    if (call < 0) {
        return true;
    }
    const int parameter = int(fields.size()) + 1;
    const QString text = values[size_t(fields[size_t(call)])].toString();
    // A call without value leaves the folded column NULL as well, and in SQL a NULL never compares
    // equal in findIndexed's query.
    return text.isNull() ? stmt.bind(parameter, nullptr) : stmt.bind(parameter, foldedCall(text));
}

bool TableCursor::write(int position, const std::vector<int> &fields, const RecordValues &values,
                        StorageError *error) {
    if (position < 0 || position >= count()) {
        *error = {StorageError::kNoCurrentRecord, QStringLiteral("Er is geen huidig record.")};
        return false;
    }
    // With nothing to change this succeeds without touching the database, so it does not check
    // that the record still exists.
    if (fields.empty()) {
        return true;
    }
    QStringList assignments;
    for (size_t i = 0; i < fields.size(); ++i) {
        assignments << QStringLiteral("%1 = ?%2").arg(quoted(table_.fields[fields[i]])).arg(i + 1);
    }
    const int call = callAmong(fields);
    int parameters = int(fields.size());
    if (call >= 0) {
        assignments << QStringLiteral("%1 = ?%2")
                           .arg(quoted(QLatin1String(kCallFoldColumn)))
                           .arg(++parameters);
    }
    // The id parameter comes after all the others: with two fields, one of them the call, the
    // assignments use ?1..?3 and the id is ?4.
    Statement *stmt = statement(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?%3")
                                    .arg(quoted(table_.name), assignments.join(QLatin1Char(',')))
                                    .arg(parameters + 1),
                                error);
    if (!stmt) {
        return false;
    }
    StatementUse use(*stmt);
    if (!bindValues(*stmt, fields, values) || !stmt->bind(parameters + 1, bookmarkAt(position)) ||
        !stmt->run()) {
        *error = failure();
        return false;
    }
    // An UPDATE of an id that no longer exists still succeeds, with zero rows changed, so the
    // change count is the only sign that the record was deleted elsewhere.
    if (sqlite3_changes(db_->handle()) == 0) {
        *error = recordGone();
        return false;
    }
    return true;
}

bool TableCursor::append(const std::vector<int> &fields, const RecordValues &values,
                         StorageError *error) {
    QString sql;
    if (fields.empty()) {
        // With no fields, SQLite fills every column of the new row with its default.
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table_.name));
    }
    const int call = callAmong(fields);
    if (!fields.empty()) {
        QStringList parameters;
        for (size_t i = 0; i < fields.size(); ++i) {
            parameters << QStringLiteral("?%1").arg(i + 1);
        }
        QString names = fieldList(table_, fields);
        // For the qrz table with the call among the fields, the folded column and its parameter
        // ?n+1 go last, where bindValues binds them.
        if (call >= 0) {
            names += QLatin1Char(',') + quoted(QLatin1String(kCallFoldColumn));
            parameters << QStringLiteral("?%1").arg(fields.size() + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(table_.name), names, parameters.join(QLatin1Char(',')));
    }
    Statement *stmt = statement(sql, error);
    if (!stmt) {
        return false;
    }
    StatementUse use(*stmt);
    if (!bindValues(*stmt, fields, values) || !stmt->run()) {
        *error = failure();
        return false;
    }
    // The new row's id, read from the connection right after the run, becomes position count()-1.
    ids_.push_back(sqlite3_last_insert_rowid(db_->handle()));
    return true;
}

bool TableCursor::remove(int position, StorageError *error) {
    if (position < 0 || position >= count()) {
        *error = {StorageError::kNoCurrentRecord, QStringLiteral("Er is geen huidig record.")};
        return false;
    }
    Statement *stmt =
        statement(QStringLiteral("DELETE FROM %1 WHERE id = ?1").arg(quoted(table_.name)), error);
    if (!stmt) {
        return false;
    }
    StatementUse use(*stmt);
    stmt->bind(1, bookmarkAt(position));
    if (!stmt->run()) {
        *error = failure();
        return false;
    }
    // Zero changed rows means the id was already gone; ids_ is left unchanged in that case.
    if (sqlite3_changes(db_->handle()) == 0) {
        *error = recordGone();
        return false;
    }
    // The position leaves ids_ only after the row has been deleted, and every later position then
    // moves down by one.
    ids_.erase(ids_.begin() + position);
    return true;
}

bool TableCursor::findIndexed(const Criterion &criterion, int from, int *found,
                              StorageError *error) {
    // Queries the qrz table's folded call column directly, so it serves only the qrz call field;
    // find checks for that before calling it.
    Statement *stmt = statement(QStringLiteral("SELECT id FROM qrz WHERE \"%1\" = ?1 AND id >= ?2 "
                                               "ORDER BY id LIMIT 1")
                                    .arg(QLatin1String(kCallFoldColumn)),
                                error);
    if (!stmt) {
        return false;
    }
    StatementUse use(*stmt);
    // The searched text is folded the same way as the stored column, so stored and searched calls
    // are compared in the same form.
    stmt->bind(1, foldedCall(criterion.value()));
    // id >= the bookmark of from, together with ORDER BY id and LIMIT 1, gives the first match at
    // or after the start position.
    stmt->bind(2, bookmarkAt(from));
    if (stmt->next()) {
        *found = positionOf(stmt->int64(0));
        return true;
    }
    if (stmt->failure()) {
        *error = failure();
        return false;
    }
    return true;
}

bool TableCursor::findAll(const Criterion &criterion, int field, int from, std::vector<int> *found,
                          std::vector<RecordValues> *values, StorageError *error) {
    found->clear();
    values->clear();
    // A start out of range or a check field gives an empty result that still counts as success, as
    // it does in find.
    if (from < 0 || from >= count() || table_.isCheck[size_t(field)]) {
        return true;
    }
    if (criterion.kind() == Criterion::Kind::Equal) {
        // Few records are equal; the index finds them one by one.
        for (;;) {
            int position = -1;
            if (!find(criterion, field, from, &position, error)) {
                return false;
            }
            if (position < 0) {
                return true;
            }
            values->emplace_back();
            if (!read(position, &values->back(), error)) {
                return false;
            }
            found->push_back(position);
            // Each search restarts one past the last hit, so matches arrive in table order and the
            // loop ends when find reports -1.
            from = position + 1;
        }
    }
    // One pass over the searched field alone; only the records found are read whole. (Reading
    // every field of every record would cost the pass most of its time.)
    Statement *stmt = statement(QStringLiteral("SELECT id, %1 FROM %2 WHERE id >= ?1 ORDER BY id")
                                    .arg(fieldList(table_, {field}), quoted(table_.name)),
                                error);
    // The query text equals the one find builds for the same field, so both reuse one cached
    // statement.
    if (!stmt) {
        return false;
    }
    {
        // The StatementUse is scoped to this block so the walk's statement is released before
        // read() below runs its own statements.
        StatementUse use(*stmt);
        stmt->bind(1, bookmarkAt(from));
        while (stmt->next()) {
            const std::string_view text = stmt->utf8(1);
            // A null data pointer marks a column without value; such records are skipped without
            // asking the criterion.
            if (text.data() && criterion.matchesUtf8(text)) {
                found->push_back(positionOf(stmt->int64(0)));
            }
        }
        if (stmt->failure()) {
            *error = failure();
            return false;
        }
    }
    // Whole records are read only after the pass has ended, with one read() for each match.
    values->resize(found->size());
    for (size_t i = 0; i < found->size(); ++i) {
        if (!read((*found)[i], &(*values)[i], error)) {
            return false;
        }
    }
    return true;
}

bool TableCursor::find(const Criterion &criterion, int field, int from, int *found,
                       StorageError *error) {
    *found = -1;
    if (from < 0 || from >= count()) {
        return true;
    }
    if (table_.isCheck[size_t(field)]) {
        // A check state is not text; no criterion form applies to it.
        return true;
    }
    // Equality with a non-empty value on the qrz call field goes to the folded-call index; every
    // other case falls through to the walk below.
    if (criterion.kind() == Criterion::Kind::Equal) {
        if (criterion.value().isEmpty()) {
            return true;  // only a field without a value could equal it
        }
        if (&table_ == &qrzTable() && table_.fields[field] == QLatin1String("call")) {
            return findIndexed(criterion, from, found, error);
        }
    }

    // Walk the table in order from the start point; the criterion is evaluated here, on the
    // text as stored, and never becomes part of the query.
    Statement *stmt = statement(QStringLiteral("SELECT id, %1 FROM %2 WHERE id >= ?1 ORDER BY id")
                                    .arg(quoted(table_.fields[field]), quoted(table_.name)),
                                error);
    if (!stmt) {
        return false;
    }
    StatementUse use(*stmt);
    // The walk stops at the first match, so an early hit reads only a few rows.
    stmt->bind(1, bookmarkAt(from));
    while (stmt->next()) {
        const std::string_view text = stmt->utf8(1);
        if (text.data() && criterion.matchesUtf8(text)) {
            *found = positionOf(stmt->int64(0));
            return true;
        }
    }
    if (stmt->failure()) {
        *error = failure();
        return false;
    }
    return true;
}

}  // namespace storage
