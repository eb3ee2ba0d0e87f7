/*
 * Reads and writes the records of table notes through a TableCursor that open() creates. Before
 * that, load and store fail with kNotOpen. Values map to texts by index: value i is texts[i], for
 * i from 0 to Notes::kTexts - 1.
 */
#include "storage/NotesStore.h"

#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/TableCursor.h"

namespace storage {

NotesStore::NotesStore(Database &database) : database_(database) {}

NotesStore::~NotesStore() = default;

bool NotesStore::open(StorageError *error) {
    // ensureTable runs on every open, so a missing table is made again. A second open reloads the
    // cursor it already has.
    if (!database_.ensureTable(notesTable(), error)) {
        return false;
    }
    if (cursor_) {
        return cursor_->reload(error);
    }
    cursor_ = TableCursor::open(database_, notesTable(), error);
    return cursor_ != nullptr;
}

int NotesStore::count() const {
    return cursor_ ? cursor_->count() : 0;
}

bool NotesStore::load(int position, Notes *notes, StorageError *error) {
    if (!cursor_) {
        *error = {StorageError::kNotOpen, QStringLiteral("De tabel 'notes' is niet geopend.")};
        return false;
    }
    RecordValues values;
    if (!cursor_->read(position, &values, error)) {
        return false;
    }
    for (int i = 0; i < Notes::kTexts; ++i) {
        notes->texts[size_t(i)] = values[size_t(i)].toString();
    }
    return true;
}

bool NotesStore::store(int position, const Notes &notes, const std::vector<int> &texts,
                       StorageError *error) {
    if (!cursor_) {
        *error = {StorageError::kNotOpen, QStringLiteral("De tabel 'notes' is niet geopend.")};
        return false;
    }
    // All ten texts are placed in the record. The texts list tells the cursor which of them to
    // write.
    RecordValues values(static_cast<size_t>(Notes::kTexts));
    for (int i = 0; i < Notes::kTexts; ++i) {
        values[size_t(i)] = notes.texts[size_t(i)];
    }
    return cursor_->write(position, texts, values, error);
}

}  // namespace storage
