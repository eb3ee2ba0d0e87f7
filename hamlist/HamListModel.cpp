/*
 * The model behind the ham list window keeps one ham on screen, records which of its fields were
 * edited, and writes those edits to the HamStore whenever the view moves elsewhere. Only after
 * open succeeds does store_ point at the store; before that most actions fail with notOpen. Each
 * move first calls leave, which forms the focused field and then adds a pending new ham or saves
 * the edited fields. putStored then loads the target, clears the edit marks and emits
 * positionChanged. Every failure is kept in lastError_ through fail, which returns false.
 */
#include "hamlist/HamListModel.h"

#include "hamlist/HamRules.h"
#include "storage/Criterion.h"
#include "storage/HamStore.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace hamlist {

namespace {

storage::StorageError notOpen() {
    return {storage::StorageError::kNotOpen, QStringLiteral("De tabel 'qrz' is niet geopend.")};
}

storage::StorageError noHam() {
    return {storage::StorageError::kNoCurrentRecord, QStringLiteral("Er is geen huidig record.")};
}

// Field numbers 0 to kFields - 1, so add and save write every field rather than only the edited
// ones; with three fields it would give {0, 1, 2}.
std::vector<int> allFields() {
    std::vector<int> fields(HamListModel::kFields);
    std::iota(fields.begin(), fields.end(), 0);
    return fields;
}

}  // namespace

QString Hit::line() const {
    return hitLine(position, call, name, qth);
}

HamListModel::HamListModel(QObject *parent) : QObject(parent) {}

HamListModel::~HamListModel() = default;

// --- the stored hams --------------------------------------------------------------------------

bool HamListModel::open(storage::Database &database) {
    storage::StorageError error;
    // store_ is set only after the table opens; on failure it keeps its earlier value and the
    // error is recorded.
    if (!database.hams().open(&error)) {
        return fail(error);
    }
    store_ = &database.hams();
    return true;
}

// Without a store nothing can be pending, so closing succeeds; otherwise pending edits are stored
// or dropped exactly as on a move.
bool HamListModel::close() {
    if (!store_) {
        return true;
    }
    return leave();
}

int HamListModel::count() const {
    return store_ ? store_->count() : 0;
}

// position_ counts from 0, so the first of 12 hams reads "1 van de 12"; while a new ham is pending
// position_ is -1 and the caption shows 0.
QString HamListModel::caption() const {
    return QStringLiteral("Amateur : %1 van de %2").arg(position_ + 1).arg(count());
}

// Always returns false, so callers can write return fail(...).
bool HamListModel::fail(const storage::StorageError &error) {
    lastError_ = error;
    return false;
}

bool HamListModel::needStore() {
    return store_ ? true : fail(notOpen());
}

// --- the ham on screen ------------------------------------------------------------------------

bool HamListModel::isShownInPart(int field) const {
    // A field longer than its limit is shown cut short; setText and formField leave such a field
    // alone, so its whole text survives a save.
    const qsizetype size = text(field).size();
    return field == kParticulars ? size > kParticularsShown : size > platform::kMostInALine;
}

platform::PartShown HamListModel::shownPart(int field) const {
    const QString &whole = text(field);
    if (field != kParticulars) {
        return platform::partOfLongText(whole, platform::kMostInALine);
    }
    // When the unit before the cut is a high surrogate, the cut moves back one place so the pair
    // is not split, and the message reports that smaller count.
    qsizetype cut = kParticularsShown;
    if (whole[cut - 1].isHighSurrogate()) {
        --cut;
    }
    return {whole.left(cut) + QStringLiteral("\u2026"),
            QStringLiteral("Deze bijzonderheden zijn %1 tekens lang; hier staan de eerste %2. Ze "
                           "blijven bij opslaan heel bewaard, maar zijn hier niet te wijzigen.")
                .arg(whole.size())
                .arg(cut)};
}

// Every change of a field's text enables "&Nieuw" and "&Opslaan", whatever made it.
void HamListModel::putText(int field, const QString &text) {
    // Equal content with equal null-ness is no change. A null text replacing an empty one (or the
    // reverse) is still written, but emits nothing and leaves the buttons alone.
    if (ham_.field(field) == text && ham_.field(field).isNull() == text.isNull()) {
        return;
    }
    const bool changed = ham_.field(field) != text;
    ham_.field(field) = text;
    if (changed) {
        Q_EMIT textChanged(field);
        setAddAndSave(true);
    }
}

// Goes through putText, so only fields that differ from the ham shown before emit textChanged.
void HamListModel::putHam(const storage::Ham &ham) {
    for (int i = 0; i < kFields; ++i) {
        putText(i, ham.field(i));
    }
}

// Each field is listed once; leave saves only the fields in this list.
void HamListModel::markEdited(int field) {
    if (std::find(edited_.begin(), edited_.end(), field) == edited_.end()) {
        edited_.push_back(field);
    }
}

// Ignored when the field number is out of range, no ham is shown, the field is shown in part, or
// the text is unchanged; only a real change is marked as edited.
void HamListModel::setText(int field, const QString &text) {
    if (field < 0 || field >= kFields || !hasHam() || isShownInPart(field) ||
        ham_.field(field) == text) {
        return;
    }
    putText(field, text);
    markEdited(field);
}

bool HamListModel::typeParticulars(const QString &text) {
    const QString &before = ham_.particulars;
    // Text beyond kParticularsLimit is refused only when it grows, so an over-long text may still
    // be shortened. The result is true even when setText ignores the text.
    if (text.size() > kParticularsLimit && text.size() > before.size()) {
        return false;
    }
    setText(kParticulars, text);
    return true;
}

HamListModel::FieldCheck HamListModel::formField(int field) {
    if (field < 0 || field >= kFields || !hasHam() || isShownInPart(field)) {
        return FieldCheck::Ok;
    }
    const QString &typed = text(field);
    switch (field) {
        case kCall:
        case kName:
        case kQth:
            setText(field, upperTrimmed(typed));
            break;
        case kPostcode:
            setText(field, postcodeForm(typed));
            break;
        case kGrid:
            // The short form is still written so the field shows it; GridTooShort lets the window
            // object.
            if (gridTooShort(typed)) {
                setText(field, shortGridForm(typed));
                return FieldCheck::GridTooShort;
            }
            setText(field, gridForm(typed));
            break;
        case kEmail:
            if (!typed.isEmpty()) {
                // The e-mail form is written before the check, so a rejected address stays in the
                // field in its formed shape.
                setText(field, emailForm(typed));
                if (!isEmailText(text(field))) {
                    return FieldCheck::EmailRejected;
                }
            }
            break;
        case kCountry:
            setText(field, countryForm(typed));
            break;
        default:
            break;
    }
    return FieldCheck::Ok;
}

HamListModel::FieldCheck HamListModel::leaveField(int field) {
    // Focus is cleared only when the field being left is the one that holds it.
    if (focusedField_ == field) {
        focusedField_ = -1;
    }
    return formField(field);
}

// Text still being typed in the focused field gets its form before anything is stored, as if the
// field had been left.
void HamListModel::formFocusedField() {
    if (focusedField_ >= 0) {
        formField(focusedField_);
    }
}

void HamListModel::setAddAndSave(bool enabled) {
    if (enabled != addAndSave_) {
        addAndSave_ = enabled;
        Q_EMIT addAndSaveChanged(enabled);
    }
}

// --- moving among the stored hams -------------------------------------------------------------

// Stores or drops what is pending before another ham is shown.
bool HamListModel::leave() {
    if (!needStore()) {
        return false;
    }
    formFocusedField();
    storage::StorageError error;
    // A pending new ham is stored only when a field was edited after beginNew, otherwise it is
    // dropped; either way the view returns to the position it had before.
    if (pendingNew_) {
        if (isEdited() && !store_->add(ham_, allFields(), &error)) {
            return fail(error);
        }
        pendingNew_ = false;
        position_ = positionBeforeNew_;
    } else if (isEdited() && position_ >= 0 && !store_->save(position_, ham_, edited_, &error)) {
        return fail(error);
    }
    edited_.clear();
    return true;
}

bool HamListModel::putStored(int position) {
    // With an empty list, count() - 1 is -1, so this reports "geen amateur op plaats 0".
    if (position < 0 || position >= count()) {
        return fail({storage::StorageError::kBadBookmark,
                     QStringLiteral("Er is geen amateur op plaats %1.").arg(position + 1)});
    }
    storage::Ham stored;
    storage::StorageError error;
    if (!store_->load(position, &stored, &error)) {
        return fail(error);
    }
    // Set only after a successful load, so a failed load keeps the earlier position.
    position_ = position;
    putHam(stored);
    // Loading a ham is no edit, so the marks left by putHam's changes are discarded.
    edited_.clear();
    Q_EMIT positionChanged();
    return true;
}

bool HamListModel::show(int position) {
    return leave() && putStored(position);
}

bool HamListModel::showFirst() {
    return show(0);
}

bool HamListModel::showLast() {
    // count() is read after leave, which may just have added a ham.
    return leave() && putStored(count() - 1);
}

bool HamListModel::showPrevious() {
    // Clamped at the first ham; after a pending new ham leave restores positionBeforeNew_, so the
    // step is taken from the ham shown before it.
    return leave() && putStored(std::max(position_ - 1, 0));
}

bool HamListModel::showNext() {
    return leave() && putStored(std::min(position_ + 1, count() - 1));
}

bool HamListModel::showStored(storage::Bookmark bookmark) {
    if (!leave()) {
        return false;
    }
    // Looked up after leave, which may have added a record.
    const int position = store_->positionOf(bookmark);
    if (position < 0) {
        return fail({storage::StorageError::kBadBookmark,
                     QStringLiteral("De amateur staat niet meer in de lijst.")});
    }
    return putStored(position);
}

bool HamListModel::beginNew(const storage::Ham &shown) {
    if (!leave()) {
        return false;
    }
    // position_ -1 marks a ham that is not stored. Clearing edited_ means the values shown are not
    // edits, so leave drops the new ham unless the user changes a field.
    positionBeforeNew_ = position_;
    position_ = -1;
    pendingNew_ = true;
    putHam(shown);
    edited_.clear();
    return true;
}

// Every field empty (not without value), the country "Nederland".
bool HamListModel::addNew() {
    storage::Ham blank;
    for (int i = 0; i < kFields; ++i) {
        blank.field(i) = QLatin1String("");
    }
    blank.country = QStringLiteral("Nederland");
    if (!beginNew(blank)) {
        return false;
    }
    Q_EMIT positionChanged();
    return true;
}

bool HamListModel::save() {
    if (!needStore()) {
        return false;
    }
    if (!hasHam()) {
        return fail(noHam());
    }
    formFocusedField();
    storage::StorageError error;
    int stored = position_;
    if (pendingNew_) {
        // A new ham goes in as the last record, hence count() - 1 below.
        if (!store_->add(ham_, allFields(), &error)) {
            return fail(error);
        }
        pendingNew_ = false;
        stored = count() - 1;
    } else if (!store_->save(position_, ham_, allFields(), &error)) {
        return fail(error);
    }
    edited_.clear();
    // Reloaded so the screen shows the ham as the store now holds it.
    return putStored(stored);
}

HamListModel::Removal HamListModel::removeShown() {
    if (!needStore()) {
        return Removal::Failed;
    }
    if (pendingNew_) {
        // A new ham that was never stored is dropped, not stored by the move that follows.
        pendingNew_ = false;
        position_ = positionBeforeNew_;
        edited_.clear();
        // The view shows the last stored ham, not the one shown before the new ham.
        return putStored(count() - 1) ? Removal::DroppedNew : Removal::Failed;
    }
    // The only remaining ham cannot be removed; nothing changes.
    if (count() <= 1) {
        return Removal::LastOne;
    }
    storage::StorageError error;
    if (position_ < 0) {
        fail(noHam());
        return Removal::Failed;
    }
    if (!store_->remove(position_, &error)) {
        fail(error);
        return Removal::Failed;
    }
    // Its edits went with it.
    edited_.clear();
    // Left at -1 so that, if the next load fails, no removed position stays current and leave
    // saves nothing to it.
    position_ = -1;
    return putStored(count() - 1) ? Removal::Removed : Removal::Failed;
}

// --- the search -------------------------------------------------------------------------------

void HamListModel::setSearchText(const QString &text) {
    if (text == searchText_) {
        return;
    }
    searchText_ = text;
    // A non-empty search text disables "&Nieuw" and "&Opslaan".
    setAddAndSave(text.isEmpty());
    Q_EMIT searchChanged();
}

void HamListModel::setSearchField(int entry) {
    if (entry < 0 || entry >= int(std::size(kSearchEntries)) || entry == searchField_) {
        return;
    }
    searchField_ = entry;
    Q_EMIT searchChanged();
}

void HamListModel::setPartialCall(bool on) {
    if (on != partialCall_) {
        partialCall_ = on;
        Q_EMIT searchChanged();
    }
}

bool HamListModel::isExactSearch() const {
    return isExactMode(searchField_, partialCall_);
}

void HamListModel::clearHits() {
    if (!hits_.empty()) {
        hits_.clear();
        Q_EMIT hitsChanged();
    }
}

HamListModel::SearchOutcome HamListModel::search() {
    clearHits();
    if (searchText_.isEmpty()) {
        return SearchOutcome::NothingToSearch;
    }
    const QString searched = searchText_.trimmed();
    // The trimmed text is written back; blanks alone become empty, which enables the buttons
    // again.
    setSearchText(searched);
    if (searched.isEmpty() || !store_) {
        return SearchOutcome::NothingToSearch;  // blanks alone are nothing to search for
    }
    // Taken before leave. During a new ham it is -1, so a failed search shows the first ham.
    const int remembered = position_;
    const bool exact = isExactSearch();
    // The search starts at the first ham: a pending ham is stored (or dropped) first.
    if (!leave()) {
        return SearchOutcome::Failed;
    }
    // A text that cannot form a criterion (an open bracket) finds nothing, as does a search
    // the store cannot run.
    const std::optional<storage::Criterion> criterion =
        storage::Criterion::parse(searchCriterion(searchField_, partialCall_, searched));
    int found = -1;
    storage::StorageError error;
    // The search runs from position 0; a store error counts as not found.
    if (criterion && !store_->find(*criterion, searchField_, 0, &found, &error)) {
        found = -1;
    }
    if (found < 0) {
        putStored(remembered >= 0 ? remembered : 0);
        // Only a non-exact search while a participant from the round is set offers to add that
        // participant.
        return !exact && participant_.fromRound ? SearchOutcome::OfferParticipant
                                                : SearchOutcome::NotFound;
    }
    if (exact) {
        putStored(found);
        return SearchOutcome::Shown;
    }
    std::vector<int> positions;
    std::vector<storage::Ham> hams;
    // When the full list cannot be read, the one hit already found is loaded on its own; a failure
    // of that load is not reported.
    if (!store_->findAll(*criterion, searchField_, found, &positions, &hams, &error) ||
        positions.empty()) {
        positions = {found};
        hams.assign(1, storage::Ham());
        store_->load(found, &hams[0], &error);
    }
    hits_.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        hits_.push_back({positions[i], hams[i].call, hams[i].name, hams[i].qth});
    }
    Q_EMIT hitsChanged();
    // The last hit is shown, where a walk from hit to hit ends.
    putStored(positions.back());
    // Listed only when more than one ham matched.
    return hits_.size() > 1 ? SearchOutcome::Listed : SearchOutcome::Shown;
}

bool HamListModel::showHit(int index) {
    if (index < 0 || index >= int(hits_.size())) {
        return false;
    }
    // Goes through show, so pending edits are stored before the hit appears.
    return show(hits_[size_t(index)].position);
}

// --- the participant of the round -------------------------------------------------------------

void HamListModel::setParticipant(const Participant &participant) {
    participant_ = participant;
}

void HamListModel::prepareParticipantSearch() {
    setSearchField(kNameEntry);
    setSearchText(participant_.name);
}

bool HamListModel::addParticipant() {
    // Unlike addNew, the country starts empty; it is filled only when the callbook gave one.
    storage::Ham blank;
    for (int i = 0; i < kFields; ++i) {
        blank.field(i) = QLatin1String("");
    }
    if (!beginNew(blank)) {
        return false;
    }
    // Written through setText, so these fields count as edited and leave will store the new ham.
    setText(kName, participant_.name.toUpper());
    setText(kCall, participant_.call.toUpper());
    const std::pair<int, const QString *> fromCallbook[] = {{kQth, &participant_.qth},
                                                            {kGrid, &participant_.locator},
                                                            {kCountry, &participant_.country}};
    for (const auto &[field, text] : fromCallbook) {
        // Empty callbook values are skipped so those fields stay empty and unmarked.
        if (!text->isEmpty()) {
            setText(field, *text);
        }
    }
    Q_EMIT positionChanged();
    return true;
}

}  // namespace hamlist

#include "moc_HamListModel.cpp"
