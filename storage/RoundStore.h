#pragma once

#include "storage/Records.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace storage {

class Database;
class TableCursor;

// The calls of one stored round as attendance counts them: the date text, the begin time text
// and the 30 calls, as stored (UTF-8, empty for a row without a call). Valid during the visit.
struct StoredRoundCalls {
    QString dateText;
    QString beginText;
    std::array<std::string_view, Round::kRows> calls;
};

// The stored rounds (table ronde) in the order they were stored, addressed by position 0 to
// count() - 1. A round's texts are stored as the sheet shows them: an empty text as an empty
// text, never without value; a time that is not known stays without value.
class RoundStore {
public:
    explicit RoundStore(Database &database);
    ~RoundStore();
    RoundStore(const RoundStore &) = delete;
    RoundStore &operator=(const RoundStore &) = delete;

    // Reads which rounds are stored. A table that went missing is made again, and a table
    // without rounds gets a blank one, so there is always a round to show.
    bool open(StorageError *error);
    bool isOpen() const { return cursor_ != nullptr; }
    int count() const;
    Bookmark idAt(int position) const;
    int positionOf(Bookmark id) const;  // -1 when not stored

    bool load(int position, Round *round, StorageError *error);
    // Writes the given fields (indices of table ronde) of the round into the stored round.
    bool store(int position, const Round &round, const std::vector<int> &fields,
               StorageError *error);
    // Stores a new round after the others, with the given fields; the rest stays without value.
    bool append(const Round &round, const std::vector<int> &fields, StorageError *error);
    bool remove(int position, StorageError *error);

    // Every stored round in order, reading only the date, the begin time and the calls.
    bool readCalls(const std::function<void(const StoredRoundCalls &)> &visit, StorageError *error);
    // Every stored round in order, whole.
    bool readAll(std::vector<Round> *rounds, StorageError *error);

private:
    Database &database_;
    std::unique_ptr<TableCursor> cursor_;
};

}  // namespace storage
