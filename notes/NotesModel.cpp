/*
 * Holds the ten note texts, each with an edited flag. setText, clearNote and storeWithBlanks
 * change texts and mark them edited. store() writes the edited ones into record_ and then reloads
 * the last record. load() replaces every text, clears all edits and emits textChanged only for the
 * texts that differ. Failures return false and leave the reason in lastError_.
 */
#include "notes/NotesModel.h"

#include <vector>

namespace notes {

namespace {

const QString kBlank = QStringLiteral(" ");

bool isNote(int note) {
    return note >= 1 && note <= NotesModel::kNotes;
}

}  // namespace

NotesModel::NotesModel(storage::Database &database, QObject *parent)
    : QObject(parent), store_(database.notes()) {}

NotesModel::~NotesModel() = default;

const QString &NotesModel::text(int note) const {
    static const QString none;
    // Note n is texts_[n - 1], so note 10, the agenda, is texts_[9]; other numbers get a static
    // empty string, so a reference can still be returned.
    return isNote(note) ? texts_[size_t(note - 1)] : none;
}

bool NotesModel::isEdited() const {
    for (bool edited : edited_) {
        if (edited) {
            return true;
        }
    }
    return false;
}

bool NotesModel::isEdited(int note) const {
    return isNote(note) && edited_[size_t(note - 1)];
}

void NotesModel::setText(int note, const QString &text) {
    // Typing the same text again does not count as an edit.
    if (!isNote(note) || texts_[size_t(note - 1)] == text) {
        return;
    }
    putText(note, text);
    setEdited(note, true);
}

void NotesModel::selectNote(int note) {
    if (!isNote(note) || note == selected_) {
        return;
    }
    selected_ = note;
    Q_EMIT selectedNoteChanged(note);
}

bool NotesModel::clearNote(int note) {
    if (!isNote(note)) {
        return true;
    }
    // A blank even when the note already is one, so that it is written.
    putText(note, kBlank);
    setEdited(note, true);
    return store();
}

bool NotesModel::storeWithBlanks() {
    for (int note = 1; note <= kNotes; ++note) {
        if (text(note).isEmpty()) {
            // An empty text always differs from the blank, so each such note is marked edited and
            // then written.
            setText(note, kBlank);
        }
    }
    return store();
}

bool NotesModel::store() {
    if (isEdited()) {
        std::vector<int> edited;
        storage::Notes notes;
        for (int i = 0; i < kNotes; ++i) {
            notes.texts[size_t(i)] = texts_[size_t(i)];
            if (edited_[size_t(i)]) {
                // The store gets 0-based indices: an edited note 3 is sent as 2.
                edited.push_back(i);
            }
        }
        storage::StorageError error;
        // Without a record read, for instance after a failed open(), the write is refused and the
        // edits stay marked.
        if (record_ < 0) {
            error = {storage::StorageError::kNotOpen,
                     QStringLiteral("De tabel 'notes' is niet geopend.")};
            return fail(error);
        }
        if (!store_.store(record_, notes, edited, &error)) {
            return fail(error);
        }
        // Edit marks are cleared only after a successful write.
        dropEdits();
    }
    // Stored, the notes are those of the last record; should it not be read, the texts on screen
    // are what was just stored all the same.
    if (record_ >= 0) {
        load(store_.count() - 1);
    }
    return true;
}

void NotesModel::dropEdits() {
    for (int note = 1; note <= kNotes; ++note) {
        setEdited(note, false);
    }
}

bool NotesModel::open() {
    storage::StorageError error;
    if (!store_.open(&error)) {
        return fail(error);
    }
    return load(0);
}

bool NotesModel::load(int position) {
    storage::Notes notes;
    storage::StorageError error;
    if (!store_.load(position, &notes, &error)) {
        return fail(error);
    }
    record_ = position;
    dropEdits();
    for (int note = 1; note <= kNotes; ++note) {
        QString &shown = texts_[size_t(note - 1)];
        const QString &stored = notes.texts[size_t(note - 1)];
        // Notes whose text is unchanged emit nothing, so views are not refreshed for them.
        const bool changed = shown != stored;
        shown = stored;  // without a value or empty, as stored
        if (changed) {
            Q_EMIT textChanged(note);
        }
    }
    return true;
}

void NotesModel::putText(int note, const QString &text) {
    texts_[size_t(note - 1)] = text;
    Q_EMIT textChanged(note);
}

void NotesModel::setEdited(int note, bool edited) {
    // editedChanged fires only when the overall state flips: the first edited note emits true, a
    // second one emits nothing, and clearing the last one emits false.
    const bool before = isEdited();
    edited_[size_t(note - 1)] = edited;
    if (isEdited() != before) {
        Q_EMIT editedChanged(!before);
    }
}

bool NotesModel::fail(const storage::StorageError &error) {
    lastError_ = error;
    return false;
}

}  // namespace notes

#include "moc_NotesModel.cpp"
