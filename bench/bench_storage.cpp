// Timings of the stores on a data file of realistic size: a ham list of 100,000 records and
// 10,000 stored rounds with every one of their 183 fields filled. Each record is read whole, as a
// model takes it to show it: the ham with its ten fields, the round with its 183 fields and its
// times.
//
// Run:
//   bench_storage --benchmark_min_time=0.2

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "storage/Criterion.h"
#include "storage/Database.h"
#include "storage/HamStore.h"
#include "storage/RoundStore.h"
#include "storage/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using benchdata::kHamCount;
using benchdata::kRareSubstring;
using benchdata::kRoundCount;

// The ham whose call the exact find looks for (0-based position in the list), and a neighbour
// so that consecutive finds really change the record shown.
constexpr int kExactTarget = 99990;
constexpr int kExactNeighbour = 99980;

// ---------------------------------------------------------------------------------------------
// Test data

// The data folder with its database file, made once per process.
struct Fixture {
    QTemporaryDir dir;
    QString readPath;           // shared by the benchmarks that do not write
    QString writePath;          // a copy for the benchmarks that add records
    std::string exactCall;      // the call of record kExactTarget, in lower case
    std::string neighbourCall;  // of record kExactNeighbour, in lower case
    int rareNames = 0;          // records whose naam contains kRareSubstring

    Fixture() {
        if (!dir.isValid()) {
            benchdata::fail(QStringLiteral("no temporary folder"));
        }
        QElapsedTimer timer;
        timer.start();
        std::vector<benchdata::Ham> hams;
        readPath = QDir(benchdata::makeDataFolder(dir.path(), QStringLiteral("read"), &hams))
                       .filePath(QLatin1String(storage::Database::kFileName));
        QDir(dir.path()).mkdir(QStringLiteral("write"));
        writePath =
            dir.filePath(QStringLiteral("write/") + QLatin1String(storage::Database::kFileName));

        for (const benchdata::Ham &h : hams) {
            rareNames += QString::fromStdString(h.name).contains(QLatin1String(kRareSubstring),
                                                                 Qt::CaseInsensitive);
        }
        exactCall = QString::fromStdString(hams[kExactTarget].call).toLower().toStdString();
        neighbourCall = QString::fromStdString(hams[kExactNeighbour].call).toLower().toStdString();
        if (!QFile::copy(readPath, writePath)) {
            benchdata::fail(QStringLiteral("cannot copy the database"));
        }
        std::fprintf(
            stderr, "bench_storage: data folder %s: %d hams, %d rounds, %.1f MB, made in %lld ms\n",
            qPrintable(dir.path()), kHamCount, kRoundCount,
            double(QFileInfo(readPath).size()) / 1e6, qint64(timer.elapsed()));
    }
};

const Fixture &fixture() {
    static const Fixture f;
    return f;
}

// ---------------------------------------------------------------------------------------------
// The stores as the program opens them

// The database with the one table a benchmark works on, opened; nothing when that fails (the
// benchmark is then skipped with the reason).
std::unique_ptr<storage::Database> openTable(benchmark::State &state, const QString &path,
                                             const storage::TableDef &table) {
    storage::StorageError error;
    std::unique_ptr<storage::Database> db = storage::Database::open(path, &error, &table);
    const bool opened = db && (&table == &storage::qrzTable() ? db->hams().open(&error)
                                                              : db->rounds().open(&error));
    if (!opened) {
        state.SkipWithError(qPrintable(QStringLiteral("open: %1").arg(error.description)));
        return nullptr;
    }
    return db;
}

void skip(benchmark::State &state, const storage::StorageError &error, const char *what) {
    const QString message = QStringLiteral("%1: %2").arg(QLatin1String(what), error.description);
    state.SkipWithError(qPrintable(message));
}

// ---------------------------------------------------------------------------------------------
// Benchmarks

// A window's start and end on its table: the file opened, the table's records counted, the
// first record read; then the connection closed.
template <typename Record>
void openClose(benchmark::State &state, const storage::TableDef &table) {
    double openSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<storage::Database> db = openTable(state, fixture().readPath, table);
        if (!db) {
            break;
        }
        Record first;
        storage::StorageError error;
        bool read = false;
        if constexpr (std::is_same_v<Record, storage::Ham>) {
            read = db->hams().load(0, &first, &error);
        } else {
            read = db->rounds().load(0, &first, &error);
        }
        if (!read) {
            skip(state, error, "load");
            break;
        }
        openSeconds += double(timer.nsecsElapsed()) / 1e9;
        db.reset();
    }
    // The open alone, in ms per iteration.
    state.counters["open_ms"] =
        benchmark::Counter(openSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_OpenCloseQrz(benchmark::State &state) {
    openClose<storage::Ham>(state, storage::qrzTable());
}

void BM_OpenCloseRonde(benchmark::State &state) {
    openClose<storage::Round>(state, storage::rondeTable());
}

// The main window looks a call up as it is typed: in lower case, near the end of the list.
void BM_FindFirstExactCall(benchmark::State &state) {
    const Fixture &f = fixture();
    std::unique_ptr<storage::Database> db = openTable(state, f.readPath, storage::qrzTable());
    if (!db) {
        return;
    }
    storage::HamStore &hams = db->hams();
    const QString calls[] = {QString::fromStdString(f.exactCall),
                             QString::fromStdString(f.neighbourCall)};
    const int expected[] = {kExactTarget, kExactNeighbour};
    int turn = 0;
    for (auto _ : state) {
        storage::StorageError error;
        const std::optional<storage::StoredHam> found = hams.findByCall(calls[turn], &error);
        if (error) {
            skip(state, error, "findByCall");
            break;
        }
        if (!found || hams.positionOf(found->bookmark) != expected[turn]) {
            state.SkipWithError("findByCall found the wrong ham");
            break;
        }
        turn ^= 1;
    }
}

// Every hit of a search on part of a name in turn, until there is none left; with `load`, each
// hit is read whole as the ham list shows it.
void walkContains(benchmark::State &state, bool load) {
    std::unique_ptr<storage::Database> db =
        openTable(state, fixture().readPath, storage::qrzTable());
    if (!db) {
        return;
    }
    storage::HamStore &hams = db->hams();
    const std::optional<storage::Criterion> criterion = storage::Criterion::parse(
        QStringLiteral("naam LIKE'*%1*'").arg(QLatin1String(kRareSubstring)));
    const int field = storage::qrzTable().fieldIndex(u"naam");
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        storage::StorageError error;
        int at = -1;
        bool ok = true;
        for (int from = 0; (ok = hams.find(*criterion, field, from, &at, &error)) && at >= 0;
             from = at + 1) {
            ++hits;
            storage::Ham ham;
            if (load && !hams.load(at, &ham, &error)) {
                ok = false;
                break;
            }
        }
        if (!ok) {
            skip(state, error, "find");
            break;
        }
    }
    if (hits != fixture().rareNames && !state.error_occurred()) {
        state.SkipWithError(
            qPrintable(QStringLiteral("%1 hits, %2 expected").arg(hits).arg(fixture().rareNames)));
    }
    state.counters["hits"] = hits;
}

void BM_FindContainsWalk(benchmark::State &state) {
    walkContains(state, true);
}

// The same walk without reading the hits: what the finds alone cost.
void BM_FindContainsWalkUnbound(benchmark::State &state) {
    walkContains(state, false);
}

// All hits of the same search in one pass, read whole: what the ham search asks of the store.
void BM_FindContainsAll(benchmark::State &state) {
    std::unique_ptr<storage::Database> db =
        openTable(state, fixture().readPath, storage::qrzTable());
    if (!db) {
        return;
    }
    const std::optional<storage::Criterion> criterion = storage::Criterion::parse(
        QStringLiteral("naam LIKE'*%1*'").arg(QLatin1String(kRareSubstring)));
    const int field = storage::qrzTable().fieldIndex(u"naam");
    std::vector<int> positions;
    std::vector<storage::Ham> hams;
    for (auto _ : state) {
        storage::StorageError error;
        if (!db->hams().findAll(*criterion, field, 0, &positions, &hams, &error)) {
            skip(state, error, "findAll");
            break;
        }
    }
    if (int(positions.size()) != fixture().rareNames && !state.error_occurred()) {
        state.SkipWithError("findAll found the wrong number of hams");
    }
    state.counters["hits"] = double(positions.size());
}

// Leafing through the stored rounds, each read whole with its 183 fields and its times.
void BM_MoveNextRonde(benchmark::State &state) {
    std::unique_ptr<storage::Database> db =
        openTable(state, fixture().readPath, storage::rondeTable());
    if (!db) {
        return;
    }
    storage::RoundStore &rounds = db->rounds();
    const int count = rounds.count();
    int position = 0;
    storage::Round round;
    for (auto _ : state) {
        position = position + 1 < count ? position + 1 : 0;
        storage::StorageError error;
        if (!rounds.load(position, &round, &error)) {
            skip(state, error, "load");
            break;
        }
    }
}

// A jump to a position in the middle of the ham list (as the list window's scroll bar does).
void BM_SetAbsolutePositionQrz(benchmark::State &state) {
    std::unique_ptr<storage::Database> db =
        openTable(state, fixture().readPath, storage::qrzTable());
    if (!db) {
        return;
    }
    storage::HamStore &hams = db->hams();
    const int middle = hams.count() / 2;
    int turn = 0;
    storage::Ham ham;
    for (auto _ : state) {
        storage::StorageError error;
        if (!hams.load(middle + turn, &ham, &error)) {
            skip(state, error, "load");
            break;
        }
        turn ^= 1;
    }
}

qint64 storedBytes(const QString &databasePath) {
    return QFileInfo(databasePath).size() + QFileInfo(databasePath + QStringLiteral("-wal")).size();
}

// A new round with one call in it, stored after the others with every field the sheet shows, as
// the round sheet stores a new round.
void BM_AddNewSaveRonde(benchmark::State &state) {
    const Fixture &f = fixture();
    std::unique_ptr<storage::Database> db = openTable(state, f.writePath, storage::rondeTable());
    if (!db) {
        return;
    }
    storage::RoundStore &rounds = db->rounds();
    std::vector<int> fields(size_t(storage::rondeTable().fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = int(i);
    }
    storage::Round round;
    round.participants[0].call = QStringLiteral("PA3ABC");
    const int countBefore = rounds.count();
    const qint64 bytesBefore = storedBytes(f.writePath);
    for (auto _ : state) {
        storage::StorageError error;
        if (!rounds.append(round, fields, &error)) {
            skip(state, error, "append");
            break;
        }
    }
    const int added = rounds.count() - countBefore;
    if (added != int(state.iterations()) && !state.error_occurred()) {
        state.SkipWithError("not every new round was stored");
    }
    db.reset();
    // Data file and its log together; the log is reused after a checkpoint, so this is a rough
    // figure per stored round.
    state.counters["bytes_per_new"] =
        added > 0 ? double(storedBytes(f.writePath) - bytesBefore) / added : 0.0;
}

void configure(benchmark::internal::Benchmark *b, benchmark::TimeUnit unit) {
    b->Unit(unit)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

void inMilliseconds(benchmark::internal::Benchmark *b) {
    configure(b, benchmark::kMillisecond);
}

void inMicroseconds(benchmark::internal::Benchmark *b) {
    configure(b, benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_OpenCloseQrz)->Apply(inMilliseconds);
BENCHMARK(BM_OpenCloseRonde)->Apply(inMilliseconds);
BENCHMARK(BM_FindFirstExactCall)->Apply(inMicroseconds);
BENCHMARK(BM_FindContainsWalk)->Apply(inMilliseconds);
BENCHMARK(BM_FindContainsWalkUnbound)->Apply(inMilliseconds);
BENCHMARK(BM_FindContainsAll)->Apply(inMilliseconds);
BENCHMARK(BM_MoveNextRonde)->Apply(inMicroseconds);
BENCHMARK(BM_SetAbsolutePositionQrz)->Apply(inMicroseconds);
BENCHMARK(BM_AddNewSaveRonde)->Apply(inMilliseconds);

int main(int argc, char *argv[]) {
    const auto app = benchmain::start(argc, argv);
    if (!app) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
