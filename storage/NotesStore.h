#pragma once

#include "storage/Records.h"

#include <array>
#include <memory>
#include <vector>

namespace storage {

class Database;
class TableCursor;

// The nine notes and the agenda, as one record of table notes holds them (n1 ... n10).
struct Notes {
    static constexpr int kTexts = 10;
    std::array<QString, kTexts> texts;  // texts[9] is the agenda

    bool operator==(const Notes &) const = default;
};

// The records of table notes in the order they were added; the program keeps its notes in the
// last one.
class NotesStore {
public:
    explicit NotesStore(Database &database);
    ~NotesStore();
    NotesStore(const NotesStore &) = delete;
    NotesStore &operator=(const NotesStore &) = delete;

    // Reads which records there are; a missing table is made again and an empty one gets a
    // blank record.
    bool open(StorageError *error);
    bool isOpen() const { return cursor_ != nullptr; }
    int count() const;

    bool load(int position, Notes *notes, StorageError *error);
    // Writes the given texts (0 to 9) into the record at position.
    bool store(int position, const Notes &notes, const std::vector<int> &texts,
               StorageError *error);

private:
    Database &database_;
    std::unique_ptr<TableCursor> cursor_;
};

}  // namespace storage
