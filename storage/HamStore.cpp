/*
 * Keeps the ham list of table qrz. Work by position (open, load, save, add, remove, find, findAll)
 * goes through a TableCursor that open() creates. findByCall, readAll and import run their own SQL
 * on the connection's handle and need no open(). Every select lists id first and then the fields
 * in table order, so a ham's field i is result column i + 1. Every write binds the fields and then
 * the folded call, which keeps the case-blind look-up right. import ends by reloading the cursor,
 * so a window that is already open sees the new hams.
 */
#include "storage/HamStore.h"

#include "storage/CaseFold.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/Sql.h"
#include "storage/TableCursor.h"

#include <sqlite3.h>

namespace storage {

namespace {

// The one error for each cursor operation called before open() has succeeded.
StorageError hamsNotOpen() {
    return {StorageError::kNotOpen, QStringLiteral("De tabel 'qrz' is niet geopend.")};
}

// A find names one of the ten fields; any other index finds nothing and says why.
bool knownField(int field, StorageError *error) {
    // A negative index or one of Ham::kFields or more is refused here, before the cursor is
    // reached.
    if (field >= 0 && field < Ham::kFields) {
        return true;
    }
    *error = {StorageError::kUnknownField,
              QStringLiteral("De tabel 'qrz' heeft geen veld %1.").arg(field)};
    return false;
}

// Gives "id" followed by each quoted field name in table order. With fields a and b this is: id,
// "a", "b".
QString columnsAfterId() {
    QString columns = QStringLiteral("id");
    for (const QString &field : qrzTable().fields) {
        columns += QStringLiteral(", \"%1\"").arg(field);
    }
    return columns;
}

// A ham from the columns after the id.
Ham hamAt(const Statement &stmt) {
    Ham ham;
    for (int i = 0; i < Ham::kFields; ++i) {
        // Column 0 is the id, so the fields start at result column 1.
        ham.field(i) = stmt.text(i + 1);
    }
    return ham;
}

// The ten fields (a field without value as an empty text), then the folded call the exact
// look-ups go by.
bool bindHam(Statement &stmt, const Ham &ham) {
    // SQLite parameters count from 1, so field i goes to parameter i + 1. With ten fields the
    // folded call lands on parameter 11, and import's update puts the id on 12.
    for (int i = 0; i < Ham::kFields; ++i) {
        if (!stmt.bind(i + 1, ham.field(i))) {
            return false;
        }
    }
    return stmt.bind(Ham::kFields + 1, foldedCall(ham.call));
}

}  // namespace

HamStore::HamStore(Database &database) : database_(database) {}

HamStore::~HamStore() = default;

// ensureTable runs on every open, so a table that went missing since the last open is made again.
// A second open reloads the existing cursor instead of making a new one.
bool HamStore::open(StorageError *error) {
    if (!database_.ensureTable(qrzTable(), error)) {
        return false;
    }
    if (cursor_) {
        return cursor_->reload(error);
    }
    cursor_ = TableCursor::open(database_, qrzTable(), error);
    return cursor_ != nullptr;
}

int HamStore::count() const {
    return cursor_ ? cursor_->count() : 0;
}

// Positions outside 0 to count() - 1, or any position before open(), give kNoBookmark rather than
// reaching the cursor.
Bookmark HamStore::idAt(int position) const {
    return cursor_ && position >= 0 && position < count() ? cursor_->bookmarkAt(position)
                                                          : kNoBookmark;
}

int HamStore::positionOf(Bookmark id) const {
    return cursor_ ? cursor_->positionOf(id) : -1;
}

bool HamStore::load(int position, Ham *ham, StorageError *error) {
    if (!cursor_) {
        *error = hamsNotOpen();
        return false;
    }
    RecordValues values;
    if (!cursor_->read(position, &values, error)) {
        return false;
    }
    *ham = Ham::fromRecord(values);
    return true;
}

// The fields list decides which columns are written; toRecord supplies the values for all of them.
bool HamStore::save(int position, const Ham &ham, const std::vector<int> &fields,
                    StorageError *error) {
    if (!cursor_) {
        *error = hamsNotOpen();
        return false;
    }
    return cursor_->write(position, fields, ham.toRecord(), error);
}

bool HamStore::add(const Ham &ham, const std::vector<int> &fields, StorageError *error) {
    if (!cursor_) {
        *error = hamsNotOpen();
        return false;
    }
    return cursor_->append(fields, ham.toRecord(), error);
}

bool HamStore::remove(int position, StorageError *error) {
    if (!cursor_) {
        *error = hamsNotOpen();
        return false;
    }
    return cursor_->remove(position, error);
}

std::optional<StoredHam> HamStore::findByCall(const QString &call, StorageError *error) {
    // An empty call is no call: only a field without a value could equal it.
    if (call.isEmpty()) {
        return std::nullopt;
    }
    // The prepared statement is kept between look-ups. It is prepared again only when it is
    // missing or no longer valid.
    if (!byCall_ || !byCall_->isValid()) {
        byCall_ = std::make_unique<Statement>(
            database_.handle(),
            QStringLiteral("SELECT %1 FROM qrz WHERE \"%2\" = ?1 ORDER BY id LIMIT 1")
                .arg(columnsAfterId(), QLatin1String(kCallFoldColumn)),
            true);
        if (!byCall_->isValid()) {
            // The list went missing: it is made again for the next look-up.
            *error = database_.errorFor(sqlite3_extended_errcode(database_.handle()));
            byCall_.reset();
            StorageError ignored;
            // Its own failure is ignored: the caller already has the error of the look-up.
            database_.ensureTable(qrzTable(), &ignored);
            return std::nullopt;
        }
    }
    StatementUse use(*byCall_);
    byCall_->bind(1, foldedCall(call));
    // LIMIT 1 with ORDER BY id gives the earliest added ham when several calls fold alike.
    if (byCall_->next()) {
        return StoredHam{byCall_->int64(0), hamAt(*byCall_)};
    }
    // A failure is told apart from "not found" only here. Both return nothing, and only a failure
    // sets *error.
    if (byCall_->failure()) {
        *error = database_.errorFor(byCall_->failure().code);
    }
    return std::nullopt;
}

bool HamStore::find(const Criterion &criterion, int field, int from, int *found,
                    StorageError *error) {
    *found = -1;
    if (!cursor_) {
        *error = hamsNotOpen();
        return false;
    }
    if (!knownField(field, error)) {
        return false;
    }
    return cursor_->find(criterion, field, from, found, error);
}

bool HamStore::findAll(const Criterion &criterion, int field, int from, std::vector<int> *positions,
                       std::vector<Ham> *hams, StorageError *error) {
    if (!cursor_) {
        *error = hamsNotOpen();
        return false;
    }
    if (!knownField(field, error)) {
        return false;
    }
    std::vector<RecordValues> values;
    if (!cursor_->findAll(criterion, field, from, positions, &values, error)) {
        return false;
    }
    hams->clear();
    hams->reserve(values.size());
    for (const RecordValues &record : values) {
        hams->push_back(Ham::fromRecord(record));
    }
    return true;
}

bool HamStore::readAll(std::vector<StoredHam> *hams, StorageError *error) {
    Statement select(database_.handle(),
                     QStringLiteral("SELECT %1 FROM qrz ORDER BY id").arg(columnsAfterId()));
    if (!select.isValid()) {
        *error = {StorageError::kWriteFailed, database_.lastMessage()};
        return false;
    }
    hams->clear();
    while (select.next()) {
        hams->push_back({select.int64(0), hamAt(select)});
    }
    if (select.failure()) {
        *error = {StorageError::kWriteFailed, Database::describe(select.failure().code)};
        return false;
    }
    return true;
}

bool HamStore::import(const std::vector<HamChange> &changed, const std::vector<Ham> &added,
                      const std::function<bool(int done, int total)> &progress, bool *stopped,
                      StorageError *error) {
    *stopped = false;
    sqlite3 *handle = database_.handle();
    // The ten fields in table order, then the folded call; named as the table names them.
    QStringList columns;
    for (const QString &field : qrzTable().fields) {
        columns << QStringLiteral("\"%1\"").arg(field);
    }
    // This order matches bindHam: the fields take parameters 1 to kFields, and the folded call
    // takes kFields + 1.
    columns << QStringLiteral("\"%1\"").arg(QLatin1String(kCallFoldColumn));
    QStringList placeholders;
    QStringList assignments;
    for (const QString &column : std::as_const(columns)) {
        placeholders << QStringLiteral("?");
        assignments << column + QStringLiteral(" = ?");
    }
    Statement insert(handle, QStringLiteral("INSERT INTO qrz (%1) VALUES (%2)")
                                 .arg(columns.join(QStringLiteral(", ")),
                                      placeholders.join(QStringLiteral(", "))));
    Statement update;
    // The update is prepared only when the insert was. That way lastMessage still describes the
    // statement that failed first.
    if (insert.isValid()) {
        update = Statement(handle, QStringLiteral("UPDATE qrz SET %1 WHERE id = ?")
                                       .arg(assignments.join(QStringLiteral(", "))));
    }
    if (!insert.isValid() || !update.isValid()) {
        *error = {StorageError::kWriteFailed, database_.lastMessage()};
        return false;
    }
    Transaction transaction(handle);
    if (!transaction.isActive()) {
        *error = {StorageError::kWriteFailed, Database::describe(transaction.failure().code)};
        return false;
    }
    // With 300 changes and 900 new hams, total is 1200.
    const int total = int(added.size() + changed.size());
    int done = 0;
    // Asks the caller now and then whether to go on.
    const auto goOn = [&] {
        // done counts written rows. progress is asked at 0, 500 and 1000 in the example above, and
        // progress(1200, 1200) is called once after the commit. A no makes every later step stop.
        if (progress && done % 500 == 0 && !progress(done, total)) {
            *stopped = true;
        }
        return !*stopped;
    };
    const auto step = [&](Statement &stmt) {
        const bool stepped = stmt.run();
        // The statement is reset after each row so the same prepared statement can be bound and
        // run again.
        stmt.reset();
        ++done;
        return stepped;
    };
    bool ok = goOn();
    for (size_t i = 0; ok && i < changed.size(); ++i) {
        ok = bindHam(update, changed[i].ham) &&
             update.bind(Ham::kFields + 2, changed[i].bookmark) && step(update) && goOn();
    }
    for (size_t i = 0; ok && i < added.size(); ++i) {
        ok = bindHam(insert, added[i]) && step(insert) && goOn();
    }
    if (!ok) {
        // Nothing of the import stays.
        const QString message = database_.lastMessage();
        transaction.rollback();
        *error = {StorageError::kWriteFailed, message};
        return false;
    }
    if (!transaction.commit()) {
        *error = {StorageError::kWriteFailed, Database::describe(transaction.failure().code)};
        return false;
    }
    // Whoever shows the list one ham at a time finds the new hams in it.
    if (cursor_) {
        StorageError ignored;
        // The import is already committed, so a failed reload does not turn it into a failure.
        cursor_->reload(&ignored);
    }
    if (progress) {
        progress(total, total);
    }
    return true;
}

}  // namespace storage
