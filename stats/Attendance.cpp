/*
 * Turns stored rounds into who came when. RoundDates reads a round's day from its date text,
 * trying month names in two languages. Attendance::Builder folds each call and maps it to an
 * integer id through its own open-addressing table, recording each round's slice of ids in
 * offsets_. A call only lands in a round when addRound came before it. finish() moves those
 * vectors into an Attendance and runs count(), which ranks the calls by text and tallies each ham;
 * regulars() recounts over a date range, breaking ties with that rank.
 */
#include "stats/Attendance.h"

#include "storage/Database.h"
#include "storage/Records.h"
#include "storage/RoundStore.h"

#include <algorithm>
#include <bit>

namespace stats {

// months_[0] holds the given locale's names and months_[1] the Dutch ones, both lower case, so
// lookups ignore case.
RoundDates::RoundDates(const QLocale &locale) {
    const QLocale locales[2] = {locale, QLocale(QLocale::Dutch, QLocale::Netherlands)};
    for (int l = 0; l < 2; ++l) {
        for (int month = 1; month <= 12; ++month) {
            months_[l] << locales[l].monthName(month, QLocale::LongFormat).toLower();
        }
    }
}

// The last three words are the day, the month's name and the year; the weekday before them is
// not needed.
QDate RoundDates::dateOfText(const QString &dateText) const {
    // simplified() collapses runs of blanks, so split yields no empty words: "donderdag 10
    // december 2026" gives day "10", month "december", year "2026".
    const QStringList words = dateText.simplified().split(QLatin1Char(' '));
    if (words.size() < 3) {
        return {};
    }
    bool dayOk = false;
    bool yearOk = false;
    const int day = words[words.size() - 3].toInt(&dayOk);
    const int year = words[words.size() - 1].toInt(&yearOk);
    if (!dayOk || !yearOk) {
        return {};
    }
    const QString monthName = words[words.size() - 2].toLower();
    // A name found in the first list that gives an invalid date (31 in a 30-day month) still gets
    // a try in the second list.
    for (const QStringList &months : months_) {
        const qsizetype month = months.indexOf(monthName);
        if (month >= 0) {
            // indexOf counts from 0; months count from 1.
            const QDate date(year, int(month) + 1, day);
            if (date.isValid()) {
                return date;
            }
        }
    }
    return {};
}

QDate RoundDates::dateOf(const QString &dateText, const QDateTime &begin) const {
    const QDate date = dateOfText(dateText);
    if (date.isValid()) {
        return date;
    }
    // The begin time is turned to local time first, so the day is the one on the local calendar.
    return begin.isValid() ? begin.toLocalTime().date() : QDate();
}

// ---------------------------------------------------------------------------------------------
// Making an attendance

namespace {

bool isAsciiBlank(char c) {
    // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The call as attendance counts it: without the blanks around it, in upper case. Calls are
// ASCII nearly always; those are folded here byte by byte, the rest as QString folds them.
void foldCall(std::string_view utf8, std::string *folded) {
    size_t begin = 0;
    size_t end = utf8.size();
    while (begin < end && isAsciiBlank(utf8[begin])) {
        ++begin;
    }
    while (end > begin && isAsciiBlank(utf8[end - 1])) {
        --end;
    }
    folded->assign(utf8.substr(begin, end - begin));
    for (char &c : *folded) {
        // One byte at 0x80 or above makes the whole call be redone from the original bytes,
        // discarding what was folded so far; QString's trimmed() then also removes non-ASCII
        // blanks.
        if (static_cast<unsigned char>(c) >= 0x80) {
            *folded = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))
                          .trimmed()
                          .toUpper()
                          .toStdString();
            return;
        }
        // " pa3xyz " thus becomes "PA3XYZ".
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
}

}  // namespace

void Attendance::Builder::addRound(int number, const QDate &date) {
    // participants stays 0 until finish(); the offset marks where this round's ids will start.
    rounds_.push_back({number, date, 0});
    offsets_.push_back(int(ids_.size()));
}

void Attendance::Builder::addCall(std::string_view utf8) {
    // A call before any round has no round to count in and is dropped.
    if (rounds_.empty()) {
        return;
    }
    foldCall(utf8, &scratch_);
    if (scratch_.empty()) {
        return;
    }
    const int id = idOf(scratch_);
    // Once per round.
    for (size_t k = size_t(offsets_.back()); k < ids_.size(); ++k) {
        if (ids_[k] == id) {
            return;
        }
    }
    ids_.push_back(id);
}

namespace {

// FNV-1a: calls are a few bytes long, so a simple byte-wise hash is the fastest.
quint64 hashOf(std::string_view bytes) {
    quint64 hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

int Attendance::Builder::idOf(std::string_view folded) {
    // The table is rebuilt while it has fewer than twice the ids plus 16 slots, keeping it under
    // half full. With 25 ids, 66 > 64 slots, so it grows to bit_ceil(116) = 128.
    if (slots_.size() < folded_.size() * 2 + 16) {
        // Grown to four times the calls, so that a probe mostly hits at once.
        slots_.assign(std::max<size_t>(64, std::bit_ceil(folded_.size() * 4 + 16)), 0);
        const size_t mask = slots_.size() - 1;
        // Entries are reinserted from the stored hashes, not rehashed; 0 marks an empty slot,
        // hence id + 1.
        for (size_t id = 0; id < folded_.size(); ++id) {
            size_t slot = size_t(hashes_[id]) & mask;
            while (slots_[slot] != 0) {
                slot = (slot + 1) & mask;
            }
            slots_[slot] = int(id) + 1;
        }
    }
    const quint64 hash = hashOf(folded);
    const size_t mask = slots_.size() - 1;
    // Linear probing; an empty slot always exists because the table stays under half full.
    for (size_t slot = size_t(hash) & mask;; slot = (slot + 1) & mask) {
        const int held = slots_[slot];
        if (held == 0) {
            // The slot is claimed for the id about to be appended below the loop.
            slots_[slot] = int(folded_.size()) + 1;
            break;
        }
        // The hash is compared first, so most mismatches skip the string comparison.
        if (hashes_[size_t(held - 1)] == hash && folded_[size_t(held - 1)] == folded) {
            return held - 1;
        }
    }
    folded_.emplace_back(folded);
    hashes_.push_back(hash);
    return int(folded_.size()) - 1;
}

Attendance Attendance::Builder::finish() {
    Attendance made;
    // A closing offset makes round r's ids offsets_[r]..offsets_[r + 1]: offsets {0, 3} with 5 ids
    // become {0, 3, 5}, giving 3 and 2 participants.
    offsets_.push_back(int(ids_.size()));
    for (size_t r = 0; r < rounds_.size(); ++r) {
        rounds_[r].participants = offsets_[r + 1] - offsets_[r];
    }
    made.rounds_ = std::move(rounds_);
    made.offsets_ = std::move(offsets_);
    made.ids_ = std::move(ids_);
    made.calls_.reserve(folded_.size());
    for (const std::string &call : folded_) {
        made.calls_.push_back(QString::fromUtf8(call.data(), qsizetype(call.size())));
    }
    *this = Builder();
    made.count();
    return made;
}

// Calls go through the same UTF-8 folding as stored ones; round numbers come from the input.
Attendance::Attendance(const std::vector<RoundCalls> &rounds) {
    Builder builder;
    for (const RoundCalls &round : rounds) {
        builder.addRound(round.number, round.date);
        for (const QString &call : round.calls) {
            const QByteArray utf8 = call.toUtf8();
            builder.addCall(std::string_view(utf8.constData(), size_t(utf8.size())));
        }
    }
    *this = builder.finish();
}

// ---------------------------------------------------------------------------------------------
// Counting

namespace {

// The first eight UTF-16 units of a call as two numbers that sort as the texts do; calls equal
// in these are told apart by the whole text.
struct CallKey {
    quint64 high = 0;
    quint64 low = 0;
    int id = 0;
};

quint64 packUnits(const QString &call, qsizetype from) {
    quint64 packed = 0;
    for (qsizetype i = from; i < from + 4; ++i) {
        // Calls shorter than the window are padded with 0, which sorts lowest, so "AB" comes
        // before "ABC".
        packed = (packed << 16) | (i < call.size() ? call[i].unicode() : 0u);
    }
    return packed;
}

}  // namespace

void Attendance::count() {
    const size_t n = calls_.size();

    // The place of every call in the order of the texts.
    std::vector<CallKey> keys(n);
    for (size_t id = 0; id < n; ++id) {
        keys[id] = {packUnits(calls_[id], 0), packUnits(calls_[id], 4), int(id)};
    }
    // The packed numbers order the first eight units as QString compares them; whole texts are
    // compared only on a tie there.
    std::sort(keys.begin(), keys.end(), [this](const CallKey &a, const CallKey &b) {
        if (a.high != b.high) {
            return a.high < b.high;
        }
        if (a.low != b.low) {
            return a.low < b.low;
        }
        return calls_[size_t(a.id)] < calls_[size_t(b.id)];
    });
    // rank_ lets regulars() break ties without comparing strings.
    rank_.assign(n, 0);
    for (size_t place = 0; place < n; ++place) {
        rank_[size_t(keys[place].id)] = int(place);
    }

    // One pass over the rounds.
    std::vector<int> attended(n, 0);
    std::vector<int> first(n, -1);
    std::vector<int> last(n, -1);
    // Rounds are visited in order, so first is set once and last ends at the latest round.
    for (size_t r = 0; r < rounds_.size(); ++r) {
        for (int k = offsets_[r]; k < offsets_[r + 1]; ++k) {
            const size_t id = size_t(ids_[size_t(k)]);
            ++attended[id];
            if (first[id] < 0) {
                first[id] = int(r);
            }
            last[id] = int(r);
        }
    }

    // The most rounds first, then by call: the calls in their order, grouped by count.
    std::vector<int> order(n);
    for (size_t place = 0; place < n; ++place) {
        order[place] = keys[place].id;
    }
    // A stable sort keeps the text order among hams with equal counts.
    std::stable_sort(order.begin(), order.end(), [&attended](int a, int b) {
        return attended[size_t(a)] > attended[size_t(b)];
    });
    hams_.clear();
    hams_.reserve(n);
    for (const int id : order) {
        // Every id was appended to some round when it was made, so first and last are never -1
        // here.
        const RoundDay &firstRound = rounds_[size_t(first[size_t(id)])];
        const RoundDay &lastRound = rounds_[size_t(last[size_t(id)])];
        hams_.push_back({calls_[size_t(id)], attended[size_t(id)], firstRound.number,
                         firstRound.date, lastRound.number, lastRound.date});
    }
}

std::vector<Regular> Attendance::regulars(const QDate &from, const QDate &to) const {
    std::vector<int> attended(calls_.size(), 0);
    std::vector<int> seen;
    for (size_t r = 0; r < rounds_.size(); ++r) {
        const QDate &date = rounds_[r].date;
        // Rounds without a valid day fall in no period.
        if (!date.isValid() || date < from || date > to) {
            continue;
        }
        for (int k = offsets_[r]; k < offsets_[r + 1]; ++k) {
            const int id = ids_[size_t(k)];
            // seen collects only hams in the period, so the sort does not touch every call.
            if (attended[size_t(id)]++ == 0) {
                seen.push_back(id);
            }
        }
    }
    std::sort(seen.begin(), seen.end(), [this, &attended](int a, int b) {
        const int countA = attended[size_t(a)];
        const int countB = attended[size_t(b)];
        // The same tie-break as hams(): more rounds first, then by call.
        return countA != countB ? countA > countB : rank_[size_t(a)] < rank_[size_t(b)];
    });
    std::vector<Regular> ranked;
    ranked.reserve(seen.size());
    for (const int id : seen) {
        ranked.push_back({calls_[size_t(id)], attended[size_t(id)]});
    }
    return ranked;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool readAttendance(storage::Database &database, const QLocale &locale, Attendance *attendance,
                    QString *error) {
    // Built once, so the month names are made once for all rounds.
    const RoundDates dates(locale);
    Attendance::Builder builder;
    // Rounds are numbered 1, 2, … in the order they are read.
    int number = 0;
    storage::StorageError failure;
    const bool read = database.rounds().readCalls(
        [&](const storage::StoredRoundCalls &round) {
            // The begin time lies at the end of a stored round: it is used only when needed.
            QDate date = dates.dateOfText(round.dateText);
            if (!date.isValid()) {
                // With an empty text dateOf falls back to the begin time; the day stays invalid
                // when that time is invalid too.
                date = dates.dateOf(QString(), storage::storedTime(round.beginText));
            }
            builder.addRound(++number, date);
            for (const std::string_view call : round.calls) {
                // addCall copies the bytes it keeps, so the view need not outlive the callback.
                builder.addCall(call);
            }
        },
        &failure);
    // On failure *attendance is left untouched.
    if (!read) {
        *error = QStringLiteral("De rondes zijn niet te lezen: %1").arg(failure.description);
        return false;
    }
    *attendance = builder.finish();
    return true;
}

}  // namespace stats
