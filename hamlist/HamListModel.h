#pragma once

#include "platform/LongText.h"
#include "storage/Database.h"
#include "storage/Records.h"

#include <QObject>
#include <QString>

#include <vector>

namespace storage {
class HamStore;
}

namespace hamlist {

// The participant of the round that the ham list was opened for.
struct Participant {
    QString call;
    QString name;
    int row = -1;            // on the round sheet, 0 to 29
    bool fromRound = false;  // the list was opened for this participant
    // What an online callbook told of the station, offered in a new ham; empty when none did.
    QString qth = {};
    QString locator = {};
    QString country = {};
};

// One hit of a search: the ham's position in the list and what the hit list shows of it.
struct Hit {
    int position = -1;
    QString call;
    QString name;
    QString qth;
    // The line of the hit list: position, call, name and QTH in their columns.
    QString line() const;
};

// The ham list as the user edits and searches it, one ham at a time: the ham on screen with the
// forms of its fields, its place among the stored hams (storage::HamStore), a new ham pending
// until it is stored, the search with its hits, and the participant the round handed over. Every
// change is signalled; a window shows the values and turns the user's actions into the
// operations below.
//
// Leaving the ham on screen (any move, a search, closing) first puts the field that has the
// focus in its form, then stores the edits: only the fields that were edited, or the whole ham
// when it is new. A new ham nobody typed into is dropped.
class HamListModel : public QObject {
    Q_OBJECT

public:
    // The fields in the order of the list, as storage::Ham numbers them.
    enum Field : int {
        kCall,
        kName,
        kAddress,
        kPostcode,
        kQth,
        kGrid,
        kCountry,
        kPhone,
        kEmail,
        kParticulars
    };
    static constexpr int kFields = storage::Ham::kFields;
    // Typing stops at this many characters of particulars.
    static constexpr int kParticularsLimit = 255;
    // Longer particulars (put there by an import or another program) are shown only in part and
    // not edited here: laying out a text of millions of characters would hold a window for
    // minutes. The other fields are shown in part beyond what a line edit holds.
    static constexpr int kParticularsShown = 10000;
    // The entries of the field list the search looks in.
    static constexpr int kCallEntry = 0;
    static constexpr int kNameEntry = 1;

    explicit HamListModel(QObject *parent = nullptr);
    ~HamListModel() override;

    // --- the stored hams ---
    // Reads which hams there are; nothing is shown yet. False when they cannot be read
    // (lastError() says why).
    bool open(storage::Database &database);
    // Stores what is pending, the focused field in its form first.
    bool close();
    int count() const;
    // The position of the stored ham on screen; -1 for a new ham or none.
    int position() const { return position_; }
    bool isNew() const { return pendingNew_; }
    // A ham, stored or new, is on screen.
    bool hasHam() const { return pendingNew_ || position_ >= 0; }
    // "Amateur : " position + 1 " van de " count; a new ham counts as position -1.
    QString caption() const;
    const storage::StorageError &lastError() const { return lastError_; }

    // --- the ham on screen ---
    const storage::Ham &ham() const { return ham_; }
    const QString &text(int field) const { return ham_.field(field); }
    bool isEdited() const { return !edited_.empty(); }
    // A stored text too long to edit here: particulars beyond kParticularsShown, another field
    // beyond what a line edit holds. It is shown in part and kept whole.
    bool isShownInPart(int field) const;
    // The part shown, with the note that says why.
    platform::PartShown shownPart(int field) const;

    // A field typed in: an edit of the ham (a field shown in part keeps its text).
    void setText(int field, const QString &text);
    // Particulars typed in: refused (false, nothing changes) when they grow past
    // kParticularsLimit; a longer text already there may still be shortened.
    bool typeParticulars(const QString &text);
    // A field left by the user gets its form. A grid of one to five characters is only made
    // upper case and trimmed, and must be corrected; an e-mail address that fails its check
    // keeps its form and may be stored.
    enum class FieldCheck { Ok, GridTooShort, EmailRejected };
    FieldCheck leaveField(int field);
    // The field that has the focus (-1: none): it gets its form, silently, before the ham is
    // left or stored.
    void setFocusedField(int field) { focusedField_ = field; }

    // "&Nieuw" and "&Opslaan": enabled by any change of a field (a ham shown counts), disabled
    // while the search text is not empty.
    bool addAndSaveEnabled() const { return addAndSave_; }

    // --- moving among the stored hams ---
    // Each first stores the edits of the ham on screen; when that fails, or the ham cannot be
    // read, the ham on screen stays with its edits and the operation returns false.
    bool showFirst();
    bool showPrevious();  // at the first, the first again
    bool showNext();      // at the last, the last again
    bool showLast();
    bool show(int position);
    // The stored ham a look-up found; false when it is no longer there.
    bool showStored(storage::Bookmark bookmark);
    // A new ham, pending until stored: every field empty, the country "Nederland". That default
    // is no edit: a new ham nobody typed into is not stored.
    bool addNew();
    // "&Opslaan": the ham on screen stored whole at once; a new ham is added after the others
    // and stays on screen as the last stored.
    bool save();
    enum class Removal { Removed, LastOne, DroppedNew, Failed };
    // The ham on screen removed, then the last shown. The last stored ham stays; a new ham is
    // dropped unstored.
    Removal removeShown();

    // --- the search ---
    const QString &searchText() const { return searchText_; }
    // The search text typed: "&Zoek" can search while it is not empty, and "&Nieuw" and
    // "&Opslaan" are disabled then.
    void setSearchText(const QString &text);
    bool canSearch() const { return !searchText_.isEmpty(); }
    // The entry of the field list (0 to 9) and the partial-call option.
    int searchField() const { return searchField_; }
    void setSearchField(int entry);
    bool partialCall() const { return partialCall_; }
    void setPartialCall(bool on);
    // The call, whole: the call entry without the partial-call option.
    bool isExactSearch() const;

    enum class SearchOutcome {
        NothingToSearch,   // no text, or blanks only
        Shown,             // the ham found is on screen (the call, or the one hit)
        Listed,            // several hits; the last is on screen
        NotFound,          // the ham shown before is on screen again
        OfferParticipant,  // nothing found for a list opened for a participant: add it?
        Failed             // the ham on screen could not be stored first (lastError() says why)
    };
    // Runs the search on the trimmed search text (written back). Its first move stores a pending
    // ham, as any move does. A text that cannot form a criterion finds nothing.
    SearchOutcome search();
    // The hits of the last search with more than the call, in list order.
    const std::vector<Hit> &hits() const { return hits_; }
    // The hit chosen from the hit list goes on screen.
    bool showHit(int index);

    // --- the participant of the round ---
    void setParticipant(const Participant &participant);
    const Participant &participant() const { return participant_; }
    // The participant search: the name entry, with the participant's name as search text.
    void prepareParticipantSearch();
    // A new ham with the participant's call and name in capitals (no country default), and what
    // a callbook told of the station: QTH, locator and country.
    bool addParticipant();

Q_SIGNALS:
    // A field of the ham on screen has a new text (another ham shown, a form made).
    void textChanged(int field);
    // The ham on screen is another one, or the count changed: the caption follows.
    void positionChanged();
    void addAndSaveChanged(bool enabled);
    // The search text, the field list's entry or the partial-call option changed.
    void searchChanged();
    void hitsChanged();

private:
    void putHam(const storage::Ham &ham);
    void putText(int field, const QString &text);
    void markEdited(int field);
    void setAddAndSave(bool enabled);
    void formFocusedField();
    // Puts a field in its form; the grid's check is left to the caller.
    FieldCheck formField(int field);
    bool leave();
    // A new ham showing these fields, pending; none of them counts as an edit.
    bool beginNew(const storage::Ham &shown);
    bool putStored(int position);
    bool fail(const storage::StorageError &error);
    bool needStore();
    void clearHits();

    storage::HamStore *store_ = nullptr;
    storage::StorageError lastError_;
    storage::Ham ham_;
    int position_ = -1;
    bool pendingNew_ = false;
    int positionBeforeNew_ = -1;
    std::vector<int> edited_;
    int focusedField_ = -1;
    bool addAndSave_ = true;

    QString searchText_;
    int searchField_ = kCallEntry;
    bool partialCall_ = false;
    std::vector<Hit> hits_;
    Participant participant_;
};

}  // namespace hamlist
