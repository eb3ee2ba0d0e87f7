// Timings of the round sheet on a data file of realistic size (see BenchData.h), where every row
// of a stored round holds the call of a ham of the list: adding a participant (the call looked up
// and the row filled with name, QTH, topic and distance), and moving to the next stored round,
// whose 30 calls are all looked up while the round is loaded.
//
// The main window is made, started (its start-up timers stopped right away, so no start dialog
// comes up) and shown; the ham list behind the look-ups exists before anything is timed. Windows
// are deleted without being closed: closing writes the settings files and the round. Adding
// participants works on a copy of the data file, in a new round that is never stored.
//
// Both are timed with "Spraak " off and on: on, the announcement goes to the real engine
// (speech-dispatcher with espeak-ng, through the module kringbaas-speech beside the program,
// its sound going to libao's null driver); without an engine the speech runs are skipped.
//
// Run (headless: the program selects the offscreen platform itself):
//   bench_rounds

#include "CallbookServer.h"
#include "MainControls.h"
#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "bench/BenchReport.h"
#include "callbook/Lookups.h"
#include "geo/Locator.h"
#include "hamlist/frmAmateur.h"
#include "platform/fakes/FakeClock.h"
#include "platform/fakes/FakeMessageBoxes.h"
#include "platform/fakes/FakeWebLauncher.h"
#include "platform/fakes/ManualTimers.h"
#include "roundsheet/frmMain.h"
#include "roundsheet/frmToevoegen.h"
#include "speech/LoadedVoice.h"
#include "storage/Database.h"
#include "storage/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using benchdata::kHamCount;
using benchdata::kRoundCount;
using roundsheet::frmMain;

// The club's own locator, line 5 of the basis settings file.
const QString kGridHome = QStringLiteral("JO22ab");
// The ham added to the round (0-based position in the list); one with a remark, so that the
// topic column gets a text too.
constexpr int kAddedHamFrom = 77777;

// ---------------------------------------------------------------------------------------------
// Test data

struct Fixture {
    QTemporaryDir dir;
    QString browseFolder;  // the stored rounds are only read
    QString addFolder;     // a copy: participants are added to a new round there
    std::vector<benchdata::Ham> hams;
    std::unordered_set<QString> calls;
    int addedHam = -1;

    Fixture() {
        if (!dir.isValid()) {
            benchdata::fail(QStringLiteral("no temporary folder"));
        }
        QElapsedTimer timer;
        timer.start();
        browseFolder = benchdata::makeDataFolder(dir.path(), QStringLiteral("browse"), &hams);
        const QDir root(dir.path());
        root.mkdir(QStringLiteral("add"));
        addFolder = root.filePath(QStringLiteral("add"));
        const QString fileName = QLatin1String(storage::Database::kFileName);
        const QString databasePath = QDir(browseFolder).filePath(fileName);
        if (!QFile::copy(databasePath, QDir(addFolder).filePath(fileName))) {
            benchdata::fail(QStringLiteral("cannot copy the data file"));
        }
        for (const QString &folder : {browseFolder, addFolder}) {
            benchdata::writeStationSettings(folder, kGridHome);
        }
        for (const benchdata::Ham &h : hams) {
            calls.insert(QString::fromStdString(h.call));
            if (!geo::LocatorCalculator::IsValidLocator(QString::fromStdString(h.grid))) {
                benchdata::fail(QStringLiteral("ham %1 has no valid locator")
                                    .arg(QString::fromStdString(h.call)));
            }
        }
        for (int i = kAddedHamFrom; i < kHamCount && addedHam < 0; ++i) {
            if (!hams[size_t(i)].particulars.empty()) {
                addedHam = i;
            }
        }
        if (addedHam < 0) {
            benchdata::fail(QStringLiteral("no ham with a remark to add"));
        }
        std::fprintf(stderr,
                     "bench_rounds: data folders in %s: %d hams, %d rounds, %.1f MB, %lld ms\n",
                     qPrintable(dir.path()), kHamCount, kRoundCount,
                     double(QFileInfo(databasePath).size()) / 1e6, qint64(timer.elapsed()));
    }

    QString text(int position, std::string benchdata::Ham::*field) const {
        return QString::fromStdString(hams[size_t(position)].*field);
    }
};

const Fixture &benchFixture() {
    static const Fixture f;
    return f;
}

struct FakeServices {
    platform::fakes::FakeMessageBoxes messages;
    platform::fakes::FakeClock clock;
    platform::fakes::FakeWebLauncher web;
    platform::fakes::ManualTimers timers;

    roundsheet::Services services() { return {messages, clock, web, timers}; }
};

// Events left behind (the hourglass reset, deferred deletes, paints), so that they do not pile up
// over the iterations.
void dropLeftovers() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Made, started without its timers, shown and painted once; stands on the first stored round,
// its ham list made by the look-ups of that round.
std::unique_ptr<frmMain> startMainWindow(const QString &dataFolder, FakeServices &fakes) {
    auto window = std::make_unique<frmMain>(dataFolder, fakes.services());
    window->load();
    for (platform::Timer *timer :
         {fixture::timer(*window, "startupTimer"), fixture::timer(*window, "Timer1")}) {
        timer->stop();
    }
    if (!window->amateurWindow()) {
        benchdata::fail(QStringLiteral("the ham list cannot be opened"));
    }
    window->show();
    const QPixmap painted = window->grab();
    dropLeftovers();
    return window;
}

// Speech for the runs with "Spraak " ticked: a configuration of speech-dispatcher of its own,
// whose sound goes nowhere.
struct SpeechSetUp {
    QTemporaryDir home;
    std::unique_ptr<speech::LoadedVoice> voices;

    SpeechSetUp() {
        const QString root = home.path();
        QDir().mkpath(root + QStringLiteral("/config/speech-dispatcher"));
        QDir().mkpath(root + QStringLiteral("/run"));
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile libao(root + QStringLiteral("/.libao"));
        QFile conf(root + QStringLiteral("/config/speech-dispatcher/speechd.conf"));
        if (libao.open(QIODevice::WriteOnly) && conf.open(QIODevice::WriteOnly)) {
            libao.write("default_driver=null\n");
            conf.write(
                "AudioOutputMethod \"libao\"\n"
                "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                "DefaultModule espeak-ng\nDefaultLanguage \"nl\"\n");
        }
        qputenv("HOME", QFile::encodeName(root));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/run")));
        voices = std::make_unique<speech::LoadedVoice>(QStringList{
            QCoreApplication::applicationDirPath() + QStringLiteral("/../kringbaas-speech.so")});
    }
};

SpeechSetUp &speechSetUp() {
    static SpeechSetUp setUp;
    return setUp;
}

// "Spraak " ticked in the window, with the real engine; false when there is none.
bool speakThrough(frmMain &window, FakeServices &fakes) {
    window.setVoiceFactory([](QString *missing) { return speechSetUp().voices->make(missing); });
    fixture::menuItem(window, QStringLiteral("Spraak "))->trigger();
    const bool spoken = fakes.messages.shown().isEmpty();
    fakes.messages.clear();
    return spoken;
}

QString messagesShown(const FakeServices &fakes) {
    if (fakes.messages.shown().isEmpty()) {
        return {};
    }
    return QStringLiteral("a message box came up: %1").arg(fakes.messages.shown().constLast().text);
}

// A call typed into a fresh call entry box; the iteration's time is Enter until the row is filled.
// The entry box that follows is not opened; the box is left to the caller to delete.
QPointer<roundsheet::frmToevoegen> placeTimed(benchmark::State &state, frmMain &window,
                                              const QString &call) {
    QPointer<roundsheet::frmToevoegen> entry = new roundsheet::frmToevoegen(window);
    entry->Text1->setText(call);
    QElapsedTimer timer;
    timer.start();
    entry->Text1_Enter();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    fixture::timer(window, "tmrToeVoeg")->stop();
    return entry;
}

// The end of an iteration of placing: the call taken out of the first row again and the entry
// box gone. False, with the benchmark skipped, when the iteration found something wrong.
bool clearPlaced(benchmark::State &state, frmMain &window,
                 const QPointer<roundsheet::frmToevoegen> &entry, const QString &wrong) {
    fixture::ui(window).Text1[0]->clear();
    dropLeftovers();
    delete entry.data();
    if (!wrong.isEmpty()) {
        state.SkipWithError(qPrintable(wrong));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Benchmarks

// 4: a participant added, from Enter in the call entry box to the row filled.
void BM_AddParticipant(benchmark::State &state) {
    const Fixture &f = benchFixture();
    FakeServices fakes;
    std::unique_ptr<frmMain> window = startMainWindow(f.addFolder, fakes);
    if (state.range(0) != 0 && !speakThrough(*window, fakes)) {
        state.SkipWithError("no speech engine");
        return;
    }
    // The latest round, then a new one as the start dialog begins it: every row free.
    window->sheet().addNew();
    dropLeftovers();
    if (fixture::ui(*window).txtLoc[0]->text() != kGridHome) {
        state.SkipWithError("the club locator is not the one of the settings file");
        return;
    }
    for (const platform::TextBox *row : fixture::ui(*window).Text1) {
        if (!row->text().isEmpty()) {
            state.SkipWithError("the new round has a participant already");
            return;
        }
    }
    using H = benchdata::Ham;
    const QString call = f.text(f.addedHam, &H::call);
    for (auto _ : state) {
        QPointer<roundsheet::frmToevoegen> entry = placeTimed(state, *window, call);

        QString wrong = messagesShown(fakes);
        if (wrong.isEmpty() &&
            (fixture::ui(*window).Text1[0]->text() != call ||
             fixture::ui(*window).Text2[0]->text() != f.text(f.addedHam, &H::name) ||
             fixture::ui(*window).Text3[0]->text() != f.text(f.addedHam, &H::qth) ||
             fixture::ui(*window).Text4[0]->text() != f.text(f.addedHam, &H::particulars) ||
             fixture::ui(*window).Text5[0]->text().isEmpty())) {
            wrong = QStringLiteral("the row holds %1 / %2 / %3 / %4 / %5")
                        .arg(fixture::ui(*window).Text1[0]->text(),
                             fixture::ui(*window).Text2[0]->text(),
                             fixture::ui(*window).Text3[0]->text(),
                             fixture::ui(*window).Text4[0]->text(),
                             fixture::ui(*window).Text5[0]->text());
        }
        if (!clearPlaced(state, *window, entry, wrong)) {
            break;
        }
    }
}

// The online callbook for the runs with one: the local server that plays HamQTH, and the
// account kept as "Callbook…" keeps it (its password in the file only the user may read).
struct CallbookSetUp {
    fixture::CallbookServer server{callbook::Service::HamQth};
    callbook::LoadedCallbook module{
        {QStringLiteral(KRINGBAAS_BUILD_DIR) + QStringLiteral("/kringbaas-callbook.so")}};
};

CallbookSetUp &callbookSetUp() {
    static CallbookSetUp setUp;
    return setUp;
}

// Calls for stations the ham list may not know, another each time: PD9AAA, PD9AAB, ...
QString unknownCall(int n) {
    QString call = QStringLiteral("PD9");
    for (int place = 2; place >= 0; --place) {
        int digit = n;
        for (int i = 0; i < place; ++i) {
            digit /= 26;
        }
        call += QChar(u'A' + digit % 26);
    }
    return call;
}

// A participant the ham list does not know added, from Enter in the call entry box to the row
// placed, without an online callbook (no service chosen) and with one: its question is sent while
// the row is placed, and its answer fills the row later. With one, the time from the server's
// answer to the name in the row is the counter answer_to_row_ms (median of the iterations).
void BM_AddUnknownParticipant(benchmark::State &state) {
    const Fixture &f = benchFixture();
    const bool withCallbook = state.range(0) != 0;
    CallbookSetUp &setUp = callbookSetUp();
    const callbook::Account account{
        withCallbook ? callbook::Service::HamQth : callbook::Service::None,
        QStringLiteral("pa3abc")};
    QString reason;
    if (!callbook::writeAccount(f.addFolder, account, &reason) || !setUp.module.factory(&reason)) {
        state.SkipWithError(qPrintable(reason));
        return;
    }
    if (withCallbook) {
        bool kept = false;
        const auto vault = setUp.module.factory(&reason)->makeVault(f.addFolder, false);
        vault->write(account, QStringLiteral("geheim"),
                     [&kept](callbook::PasswordPlace, const QString &) { kept = true; });
        while (!kept) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    FakeServices fakes;
    std::unique_ptr<frmMain> window = startMainWindow(f.addFolder, fakes);
    window->setCallbookFactory([&setUp](QString *why) { return setUp.module.factory(why); },
                               setUp.server.endpoints(), false);
    window->sheet().addNew();
    dropLeftovers();
    std::vector<double> answerToRow;
    int n = 0;
    for (auto _ : state) {
        QString call = unknownCall(n++);
        while (f.calls.count(call) != 0) {
            call = unknownCall(n++);
        }
        setUp.server.addStation(
            call,
            {QStringLiteral("Jan"), QStringLiteral("Den Haag"), QStringLiteral("JO22fb"), {}});
        QPointer<roundsheet::frmToevoegen> entry = placeTimed(state, *window, call);

        QString wrong = messagesShown(fakes);
        if (wrong.isEmpty() && fixture::ui(*window).Text1[0]->text() != call) {
            wrong = QStringLiteral("the call is not in the first row");
        }
        if (wrong.isEmpty() && withCallbook) {
            std::chrono::steady_clock::time_point filled;
            const QMetaObject::Connection watch =
                QObject::connect(&window->sheet(), &roundmodel::RoundSheet::cellChanged,
                                 [&filled](int index, roundmodel::Column column) {
                                     if (index == 0 && column == roundmodel::Column::Name) {
                                         filled = std::chrono::steady_clock::now();
                                     }
                                 });
            QElapsedTimer waited;
            waited.start();
            while (fixture::ui(*window).Text2[0]->text().isEmpty() && waited.elapsed() < 3000) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }
            QObject::disconnect(watch);
            if (fixture::ui(*window).Text2[0]->text() != QStringLiteral("Jan")) {
                const auto *status = window->findChild<QLabel *>(QStringLiteral("callbookStatus"));
                wrong = QStringLiteral("the callbook did not fill the row (%1)")
                            .arg(status ? status->text() : QStringLiteral("nothing said"));
            } else {
                answerToRow.push_back(
                    std::chrono::duration<double, std::milli>(filled - setUp.server.lastSent())
                        .count());
            }
        }
        if (!clearPlaced(state, *window, entry, wrong)) {
            break;
        }
    }
    if (!answerToRow.empty()) {
        std::sort(answerToRow.begin(), answerToRow.end());
        state.counters["answer_to_row_ms"] = answerToRow[answerToRow.size() / 2];
    }
}

// A turn given with the turn button, to the next of six stations in turn.
void BM_GiveTurn(benchmark::State &state) {
    const Fixture &f = benchFixture();
    FakeServices fakes;
    std::unique_ptr<frmMain> window = startMainWindow(f.addFolder, fakes);
    if (state.range(0) != 0 && !speakThrough(*window, fakes)) {
        state.SkipWithError("no speech engine");
        return;
    }
    window->sheet().addNew();
    using H = benchdata::Ham;
    for (int i = 0; i < 6; ++i) {
        window->sheet().placeCall(f.text(f.addedHam + i, &H::call),
                                  QDateTime::currentDateTimeUtc());
    }
    dropLeftovers();
    int row = 0;
    for (auto _ : state) {
        QPushButton *button = fixture::ui(*window).cmdBeurt[row];
        QElapsedTimer timer;
        timer.start();
        button->click();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (window->sheet().turnRow() != row) {
            state.SkipWithError("the turn did not move");
            break;
        }
        row = (row + 1) % 6;
        dropLeftovers();
    }
}

// 5: the move to the next stored round, its 30 look-ups included.
void BM_NextRound(benchmark::State &state) {
    const Fixture &f = benchFixture();
    FakeServices fakes;
    std::unique_ptr<frmMain> window = startMainWindow(f.browseFolder, fakes);
    roundmodel::RoundSheet &rounds = window->sheet();
    int lookedUp = 0;
    QObject::connect(&window->sheet(), &roundmodel::RoundSheet::hamLookedUp, window.get(),
                     [&lookedUp] { ++lookedUp; });
    for (auto _ : state) {
        if (rounds.position() >= rounds.storedCount() - 1) {
            rounds.showFirst();
            dropLeftovers();
        }
        const int from = rounds.position();
        QStringList before;
        for (int row = 0; row < frmMain::kRows; ++row) {
            before << window->sheet().cell(row, roundmodel::Column::Call);
        }
        lookedUp = 0;
        QElapsedTimer timer;
        timer.start();
        rounds.showNext();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        QString wrong = messagesShown(fakes);
        if (wrong.isEmpty() && rounds.position() != from + 1) {
            wrong = QStringLiteral("the move from round %1 ended on %2")
                        .arg(from + 1)
                        .arg(rounds.position() + 1);
        }
        int changed = 0;
        for (int row = 0; wrong.isEmpty() && row < frmMain::kRows; ++row) {
            const QString shown = fixture::ui(*window).Text1[row]->text();
            if (!f.calls.contains(shown)) {
                wrong = QStringLiteral("row %1 of round %2 holds %3, not a ham of the list")
                            .arg(row + 1)
                            .arg(from + 2)
                            .arg(shown);
            }
            changed += shown != before[row] ? 1 : 0;
        }
        // Every call that differs from the one its row showed was looked up and found.
        if (wrong.isEmpty() && lookedUp != changed) {
            wrong = QStringLiteral("%1 look-ups for %2 changed calls").arg(lookedUp).arg(changed);
        }
        if (!wrong.isEmpty()) {
            state.SkipWithError(qPrintable(wrong));
            break;
        }
        dropLeftovers();
    }
    rounds.showFirst();
    dropLeftovers();
    state.counters["lookups"] = frmMain::kRows;
}

void configure(benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(7)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_AddParticipant)->Apply(configure)->ArgName("speech")->Arg(0)->Arg(1);
BENCHMARK(BM_AddUnknownParticipant)->Apply(configure)->ArgName("callbook")->Arg(0)->Arg(1);
BENCHMARK(BM_GiveTurn)->Apply(configure)->ArgName("speech")->Arg(0)->Arg(1);
BENCHMARK(BM_NextRound)->Apply(configure);

int main(int argc, char *argv[]) {
    const auto app = benchmain::start(argc, argv);
    if (!app) {
        return 1;
    }
    benchFixture();  // made before any timing, with its report on stderr
    benchreport::TargetReporter reporter({
        {"BM_AddParticipant/speech:0", "Enter in the call box to the row filled (1 look-up)", 2},
        {"BM_AddParticipant/speech:1", "the same, with Spraak ticked (real engine)", 2},
        {"BM_AddUnknownParticipant/callbook:0", "an unknown call placed, no callbook", 2},
        {"BM_AddUnknownParticipant/callbook:1", "the same, with a callbook answering", 2},
        {"BM_GiveTurn/speech:0", "a turn given", 2},
        {"BM_GiveTurn/speech:1", "a turn given, with Spraak ticked (real engine)", 2},
        {"BM_NextRound", "next stored round, 30 look-ups", 10},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
