#pragma once

#include "storage/Criterion.h"
#include "storage/Records.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace storage {

class Database;
class Statement;
class TableCursor;

// A ham of the list with the bookmark of its record.
struct StoredHam {
    Bookmark bookmark = kNoBookmark;
    Ham ham;
};
using FoundHam = StoredHam;

// A change to a known ham, as an import writes it.
struct HamChange {
    Bookmark bookmark = kNoBookmark;
    Ham ham;
};

// The ham list (table qrz) in the order the hams were added, addressed by position. Beside each
// call the list keeps its folded form, through which a call is found whatever its letter case;
// keeping it right is this store's business (and that of the triggers in the file).
class HamStore {
public:
    explicit HamStore(Database &database);
    ~HamStore();
    HamStore(const HamStore &) = delete;
    HamStore &operator=(const HamStore &) = delete;

    // Reads which hams there are, for a window that shows them one at a time. A missing table is
    // made again and an empty one gets a blank record, so there is always a ham to show.
    bool open(StorageError *error);
    bool isOpen() const { return cursor_ != nullptr; }
    int count() const;
    Bookmark idAt(int position) const;
    int positionOf(Bookmark id) const;  // -1 when not in the list

    bool load(int position, Ham *ham, StorageError *error);
    // Writes the given fields (0 to 9) of the ham into the record at position.
    bool save(int position, const Ham &ham, const std::vector<int> &fields, StorageError *error);
    // Adds a ham after the others with the given fields; the rest stays without value.
    bool add(const Ham &ham, const std::vector<int> &fields, StorageError *error);
    bool remove(int position, StorageError *error);

    // The first ham, in list order, whose call equals this one without regard to letter case:
    // one query through the call index, with the call a bound value. Nothing when the call is not
    // in the list or the list cannot be read (*error then says why). Needs no open().
    std::optional<StoredHam> findByCall(const QString &call, StorageError *error);

    // The position of the first ham at or after `from` whose field (0 to 9) fulfils the
    // criterion; -1 when there is none. False when the search itself fails.
    bool find(const Criterion &criterion, int field, int from, int *found, StorageError *error);
    // Every such ham at or after `from`, in list order, with its position: one pass.
    bool findAll(const Criterion &criterion, int field, int from, std::vector<int> *positions,
                 std::vector<Ham> *hams, StorageError *error);

    // The whole list in order. Only reads: an empty list is read as empty, also on a full disk.
    bool readAll(std::vector<StoredHam> *hams, StorageError *error);

    // Writes an import in one transaction: the changes first, then the new hams, as they are (an
    // empty list gets no blank record before them). progress(done, total) is asked now and then;
    // when it says no, nothing is written and *stopped is set. On any failure the list stays
    // as it was; error->description then says why, to stand inside a sentence.
    bool import(const std::vector<HamChange> &changed, const std::vector<Ham> &added,
                const std::function<bool(int done, int total)> &progress, bool *stopped,
                StorageError *error);

private:
    Database &database_;
    std::unique_ptr<TableCursor> cursor_;
    std::unique_ptr<Statement> byCall_;
};

}  // namespace storage
