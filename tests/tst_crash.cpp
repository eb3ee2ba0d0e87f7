// Kill -9 at random moments of a process that stores rounds and writes settings files, then
// check the database with SQLite's own integrity check, that every round the process reported
// as stored is there, and that the settings file is whole. The process is this program itself,
// started with --writer.

#include "storage/Database.h"
#include "storage/RoundStore.h"
#include "storage/Schema.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Stores rounds and rewrites basis without end, saying on stdout what was stored: a new round
// with its controller's call, then a participant added to the stored round as the round is led.
int writer(const QString &folder) {
    // The writer uses the same database file the test later opens raw.
    const QString path = storage::Database::pathIn(folder);
    storage::StorageError error;
    // Opened with the round table's definition, so that table is ready for appending.
    const std::unique_ptr<storage::Database> db =
        storage::Database::open(path, &error, &storage::rondeTable());
    // Exit codes 2, 3 and 4 tell which step failed, and the reason goes to stderr, which the test
    // shows when its wait for output times out.
    if (!db || !db->rounds().open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description));
        return 2;
    }
    storage::RoundStore &rounds = db->rounds();
    storage::Settings settings(folder);
    const int controllerCall = storage::rondeFieldIndex(storage::RoundField::ControllerCall);
    const int firstCall = storage::rondeFieldIndex(storage::RowField::Call, 0);
    // Numbering starts from the records already stored, so a writer started on a file left by a
    // killed one gives names that go on from that file's record count.
    for (int n = rounds.count();; ++n) {
        storage::Round round;
        const QString name = QStringLiteral("R%1").arg(n);
        round.controllerCall = name;
        // Only the controller's call is written by the append.
        if (!rounds.append(round, {controllerCall}, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.description));
            return 3;
        }
        // Reported only after append returned, so every reported round must be found in the file
        // after the kill.
        std::printf("round %s\n", qPrintable(name));
        round.participants[0].call = name + QStringLiteral("-P");
        // Rewrites the last record, the one just appended, with only the first participant's call.
        if (!rounds.store(rounds.count() - 1, round, {firstCall}, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.description));
            return 4;
        }
        std::printf("participant %s\n", qPrintable(name));
        const QString b = QStringLiteral("B%1").arg(n);
        // Five equal lines, e.g. "B7" five times; a write is reported only when writeBasis returns
        // true.
        if (settings.writeBasis({b, b, b, b, b})) {
            std::printf("basis %s\n", qPrintable(b));
        }
        // Flushed on every loop, because stdout to a pipe is fully buffered and the reports would
        // otherwise not reach the test before the kill.
        std::fflush(stdout);
    }
}

// First column of every row as text, a NULL as a null QString. A failed prepare gives one "<error
// …>" entry, so the comparisons fail and show SQLite's message.
QStringList column(sqlite3 *db, const char *sql) {
    QStringList values;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        return {QStringLiteral("<error %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)))};
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        values << (text ? QString::fromUtf8(text) : QString());
    }
    sqlite3_finalize(stmt);
    return values;
}

}  // namespace

class CrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLosesNothingReported() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The seed is logged, so the kill points of a failing run are known.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        QSet<QString> rounds;
        QSet<QString> participants;
        int lastBasis = -1;

        // Eight runs on one folder: each writer goes on with the file the previous kill left, and
        // the reported sets grow over all runs.
        for (int run = 0; run < 8; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--writer"), dir.path()});
            QVERIFY(child.waitForStarted());
            // Killed after a random number of reports: somewhere in the middle of a write.
            const int reports = 1 + int(random.bounded(60));
            int seen = 0;
            QByteArray pending;
            while (seen < reports) {
                // A writer that falls silent for 30 seconds fails the test, with its stderr as the
                // message.
                QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
                pending += child.readAllStandardOutput();
                qsizetype end;
                // Output can arrive split mid-line or several lines at a time; pending keeps an
                // unfinished line for the next read.
                while ((end = pending.indexOf('\n')) >= 0) {
                    const QList<QByteArray> words = pending.left(end).split(' ');
                    pending.remove(0, end + 1);
                    ++seen;
                    if (words[0] == "round") {
                        rounds.insert(QString::fromLatin1(words[1]));
                    } else if (words[0] == "participant") {
                        participants.insert(QString::fromLatin1(words[1]));
                    } else if (words[0] == "basis") {
                        // "B17" gives 17 after the leading letter is dropped.
                        lastBasis = words[1].mid(1).toInt();
                    }
                }
            }
            // On Unix QProcess::kill sends SIGKILL, so the writer stops wherever it is.
            child.kill();
            QVERIFY(child.waitForFinished());

            const QString path = storage::Database::pathIn(dir.path());
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                     SQLITE_OPEN_READWRITE, nullptr),
                     SQLITE_OK);
            const QStringList check = column(db, "PRAGMA integrity_check");
            const QStringList stored = column(db, "SELECT rondecall FROM ronde");
            // A participant was stored when call1 is the round's call with "-P" appended.
            const QStringList withParticipant =
                column(db, "SELECT rondecall FROM ronde WHERE call1 = rondecall || '-P'");
            sqlite3_close_v2(db);
            // SQLite's integrity check returns the single row "ok" for a sound file.
            QCOMPARE(check, QStringList({"ok"}));
            for (const QString &round : std::as_const(rounds)) {
                QVERIFY2(stored.contains(round), qPrintable(round));
            }
            for (const QString &round : std::as_const(participants)) {
                QVERIFY2(withParticipant.contains(round), qPrintable(round));
            }

            // The settings file is one whole write: five equal lines, none older than reported.
            const QStringList lines = storage::Settings::readLines(
                QDir(dir.path()).filePath(QStringLiteral("basis")), 10);
            // Checked only once a basis write has been reported.
            if (lastBasis >= 0) {
                QCOMPARE(lines.size(), 5);
                QCOMPARE(lines.count(lines.first()), 5);
                // The number in the file may be newer than the last report, as a write can finish
                // before its report, but never older.
                QVERIFY(lines.first().mid(1).toInt() >= lastBasis);
            }
        }
        // Over the eight runs at least one round must have been reported.
        QVERIFY(!rounds.isEmpty());
    }
};

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The same program, started with --writer and a folder, runs the writer instead of the tests.
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0) {
        return writer(QString::fromLocal8Bit(argv[2]));
    }
    CrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash.moc"
