#pragma once

#include "storage/Database.h"
#include "storage/NotesStore.h"

#include <QObject>
#include <QString>

#include <array>

namespace notes {

// The nine notes and the agenda, their owner: the ten texts, which of them is selected, which
// were edited since they were read or stored, and which record of table notes they belong to.
// Views show the texts and the selection through the signals and turn the user's actions into
// the operations below.
//
// Notes are numbered 1 to 10 as the user sees them; note 10 is the agenda. The notes are kept in
// the last record of the table. For its first moments a window shows the first record (open()),
// until it goes on with the last (showLast()); what is typed before then belongs to the first
// record and is stored there. With one record, as the table normally has, both are the same.
class NotesModel : public QObject {
    Q_OBJECT

public:
    static constexpr int kNotes = storage::Notes::kTexts;
    static constexpr int kAgenda = kNotes;

    explicit NotesModel(storage::Database &database, QObject *parent = nullptr);
    ~NotesModel() override;

    // --- the values ---
    // The text of a note, 1 to 10; empty for any other number.
    const QString &text(int note) const;
    // The note whose tab is in front; the agenda at first.
    int selectedNote() const { return selected_; }
    // Edited since the texts were read or stored.
    bool isEdited() const;
    bool isEdited(int note) const;
    // The position of the record the texts belong to (0 for the first); -1 when none is read.
    int record() const { return record_; }
    // Why the last open(), store(), showLast(), clearNote() or storeWithBlanks() failed.
    const storage::StorageError &lastError() const { return lastError_; }

    // --- what the user does ---
    // A note typed in.
    void setText(int note, const QString &text);
    // Another tab brought to the front; numbers outside 1 to 10 are ignored.
    void selectNote(int note);
    // "Wis": the note becomes a single blank, and the notes are stored (store()).
    bool clearNote(int note);
    // "OK": every empty note becomes a single blank, and the notes are stored (store()).
    bool storeWithBlanks();
    // The edited notes are written into the record they belong to; then the texts are those of
    // the last record, as it is stored. Only edited notes are written; with none, nothing is
    // and this succeeds. False when they cannot be written: the texts then stay, still edited.
    bool store();
    // The user lets edits that cannot be stored go: nothing counts as edited any more.
    void dropEdits();

    // --- the record ---
    // Reads the table (a table that went missing is made again, an empty one gets a blank
    // record) and shows its first record. False when it cannot be read: the texts are then
    // empty, and edits cannot be stored.
    bool open();
    // Goes on with the last record, the one the notes are kept in: the edits are stored first
    // into the record they were typed in, as store() does.
    bool showLast() { return store(); }

Q_SIGNALS:
    // The text of a note changed, by the user or by what was read.
    void textChanged(int note);
    void selectedNoteChanged(int note);
    void editedChanged(bool edited);

private:
    bool load(int position);
    void putText(int note, const QString &text);
    void setEdited(int note, bool edited);
    bool fail(const storage::StorageError &error);

    storage::NotesStore &store_;
    std::array<QString, kNotes> texts_;
    std::array<bool, kNotes> edited_{};
    int selected_ = kAgenda;
    int record_ = -1;
    storage::StorageError lastError_;
};

}  // namespace notes
