// Sharing the round from the main window: the menu entry and its window, the title while shared,
// the choice kept for the next start, and the module the program loads the server from.

#include "Fixture.h"
#include "TestMain.h"

#include "extra/frmLive.h"
#include "live/LiveServer.h"
#include "live/LoadedSharing.h"
#include "roundsheet/frmMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using platform::MessageStyle;

namespace {

// Returns a factory that builds a LiveServer directly in this process, so these tests share
// without loading the module that module() checks. Making never fails here, and the error string
// it is handed is left untouched.
live::LiveShare::Factory serverFactory() {
    return [](QString *) { return std::make_unique<live::LiveServer>(); };
}

// A port that something else holds while the test runs.
struct TakenPort {
    // Listening on port 0 lets the system choose a free port. The socket stays bound until the
    // TakenPort is destroyed, so any attempt to share on that port while the test runs fails.
    QTcpServer holder;
    TakenPort() { holder.listen(QHostAddress::Any, 0); }
    quint16 port() const { return holder.serverPort(); }
};

}  // namespace

class LiveWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Valid only after init() has made the directory. Each settings file a test writes or reads
    // lives here.
    QString folder() const { return dir_->path(); }

private Q_SLOTS:
    // Qt Test runs init() before every test function. Each test therefore starts with a fresh
    // temporary folder and no live settings file, and replacing the pointer deletes the previous
    // folder.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    // The entry stands in the menu Extra; it opens one window, which starts and stops sharing,
    // says where, and keeps the port it got.
    void shareFromTheMenu() {
        fixture::Fakes fakes;
        auto window = fixture::makeMainWindow(folder(), fakes.services());
        window->setSharingFactory(serverFactory());
        // Kept to check both the suffix added while sharing and that stopping restores this exact
        // title.
        const QString title = window->windowTitle();
        QMenu *extra = window->menuBar()->findChild<QMenu *>(QStringLiteral("extra"));
        QVERIFY(extra);
        QVERIFY(extra->actions().contains(
            fixture::menuItem(*window, QStringLiteral("Live lijst delen…"))));
        QCOMPARE(fixture::menuItem(*window, QStringLiteral("Live lijst delen…"))->text(),
                 QStringLiteral("Live lijst delen…"));

        fixture::menuItem(*window, QStringLiteral("Live lijst delen…"))->trigger();
        extra::frmLive *live = window->liveWindow();
        QVERIFY(live && live->isVisible());
        // A second trigger must bring back the existing window rather than build another one; the
        // comparison of pointers proves it.
        fixture::menuItem(*window, QStringLiteral("Live lijst delen…"))->trigger();
        QCOMPARE(window->liveWindow(), live);  // the same window again
        QCOMPARE(live->windowTitle(), QStringLiteral("Live lijst delen"));
        QCOMPARE(live->cmdDelen->text(), QStringLiteral("Delen"));
        QCOMPARE(live->lblStatus->text(), QStringLiteral("De live lijst wordt niet gedeeld."));
        // Before a port is chosen, the port field shows this text instead of a number.
        QCOMPARE(live->txtPoort->text(), QStringLiteral("een vrije poort"));
        QVERIFY(!live->chkBewaren->isChecked());

        live->cmdDelen->click();
        live::LiveShare &share = *window->liveShare();
        QVERIFY(share.isOn());
        // The port the server got lies above the privileged range.
        QVERIFY(share.port() > 1024);
        QVERIFY(fakes.messages.shown().isEmpty());
        QCOMPARE(live->cmdDelen->text(), QStringLiteral("Stoppen met delen"));
        QVERIFY(!live->txtPoort->isEnabled());
        // Once sharing, the field shows the port the server actually got and can no longer be
        // edited.
        QCOMPARE(live->txtPoort->value(), int(share.port()));
        QVERIFY(live->lblStatus->text().startsWith(
            QStringLiteral("De live lijst wordt gedeeld. Open in een browser:\nhttp://")));
        // The browser address in the status carries the port followed by a slash, for example
        // ":50123/".
        QVERIFY(live->lblStatus->text().contains(QStringLiteral(":%1/").arg(share.port())));
        // The title gets two spaces, a dash and two spaces, then the first of the share's
        // addresses.
        QCOMPARE(window->windowTitle(), QStringLiteral("%1  -  live lijst gedeeld op %2")
                                            .arg(title, share.addresses().value(0)));
        // The port is kept so that the address stays the same; sharing at the next start is not.
        const storage::Settings::Live kept = storage::Settings(folder()).readLive();
        QCOMPARE(kept.port.value_or(0), share.port());
        QVERIFY(!kept.keepOn);

        // Ticking the box writes keepOn immediately; there is no separate save step.
        live->chkBewaren->click();
        QVERIFY(storage::Settings(folder()).readLive().keepOn);

        live->cmdDelen->click();
        QVERIFY(!share.isOn());
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(live->cmdDelen->text(), QStringLiteral("Delen"));
        QVERIFY(live->txtPoort->isEnabled());
        // Stopping is not a choice about the next start.
        QCOMPARE(storage::Settings(folder()).readLive(),
                 (storage::Settings::Live{kept.port, true}));
    }

    // Only the local network gets the page unless the user ticks otherwise; the tick is kept
    // with the sharing choice, holds at once and again at the next start.
    void openToAll() {
        const QString localOnly =
            QStringLiteral("\nAlleen browsers op het lokale netwerk krijgen de lijst.");
        const QString everyone =
            QStringLiteral("\nOok browsers buiten het lokale netwerk krijgen de lijst.");
        // Path of the live settings file, read raw to check its line format.
        const QString file = storage::Settings(folder()).path(storage::Settings::kLive);
        {
            fixture::Fakes fakes;
            auto window = fixture::makeMainWindow(folder(), fakes.services());
            window->setSharingFactory(serverFactory());
            fixture::menuItem(*window, QStringLiteral("Live lijst delen…"))->trigger();
            extra::frmLive *live = window->liveWindow();
            QCOMPARE(live->chkOveral->text(),
                     QStringLiteral("Ook browsers buiten het lokale netwerk (bijvoorbeeld via "
                                    "internet)"));
            QVERIFY(!live->chkOveral->isChecked());
            live->cmdDelen->click();
            live::LiveShare &share = *window->liveShare();
            QVERIFY(share.isOn() && !share.isOpenToAll());
            QVERIFY2(live->lblStatus->text().endsWith(localOnly),
                     qPrintable(live->lblStatus->text()));

            // chkBewaren is ticked first so that the record written by chkOveral also carries
            // keepOn true.
            live->chkBewaren->click();
            live->chkOveral->click();
            QVERIFY(share.isOpenToAll());
            QVERIFY(live->lblStatus->text().endsWith(everyone));
            const storage::Settings::Live kept = storage::Settings(folder()).readLive();
            // The fields are port, keepOn and openToAll in that order, matching the three lines of
            // the file.
            QCOMPARE(kept, (storage::Settings::Live{share.port(), true, true}));
            // Lines end in CR LF, with 1 for true. For port 50123 the file is
            // "50123\r\n1\r\n1\r\n".
            QCOMPARE(fixture::readFile(file), QByteArray::number(share.port()) + "\r\n1\r\n1\r\n");
            QVERIFY(fakes.messages.shown().isEmpty());
        }
        // The next start shares again, open to all, and the window shows it.
        fixture::Fakes fakes;
        auto window = fixture::makeMainWindow(folder(), fakes.services());
        window->setSharingFactory(serverFactory());
        // resumeSharing reads the kept choice and starts sharing only when keepOn is set, with the
        // kept openToAll.
        window->resumeSharing();
        live::LiveShare &share = *window->liveShare();
        QVERIFY(share.isOn() && share.isOpenToAll());
        fixture::menuItem(*window, QStringLiteral("Live lijst delen…"))->trigger();
        extra::frmLive *live = window->liveWindow();
        QVERIFY(live->chkOveral->isChecked());
        // Unticking takes effect on the running share at once and is written. It leaves keepOn as
        // it was.
        live->chkOveral->click();
        QVERIFY(!share.isOpenToAll());
        QVERIFY(live->lblStatus->text().endsWith(localOnly));
        QVERIFY(!storage::Settings(folder()).readLive().openToAll);
        QVERIFY(storage::Settings(folder()).readLive().keepOn);
    }

    // A port that is taken is said, and nothing is shared.
    void portTaken() {
        fixture::Fakes fakes;
        auto window = fixture::makeMainWindow(folder(), fakes.services());
        window->setSharingFactory(serverFactory());
        // Declared before the window opens, so the port stays held through the click below.
        TakenPort taken;
        fixture::menuItem(*window, QStringLiteral("Live lijst delen…"))->trigger();
        extra::frmLive *live = window->liveWindow();
        // Forces the held port instead of letting the server pick a free one.
        live->txtPoort->setValue(taken.port());
        live->cmdDelen->click();
        QVERIFY(!window->liveShare()->isOn());
        QCOMPARE(fakes.messages.shown().size(), 1);
        const auto &box = fakes.messages.shown().front();
        QVERIFY2(box.text.startsWith(
                     QStringLiteral("Poort %1 kan niet worden gebruikt: ").arg(taken.port())),
                 qPrintable(box.text));
        QCOMPARE(box.title, QStringLiteral("Live lijst delen"));
        QCOMPARE(box.style, MessageStyle::OkCritical);
        QCOMPARE(live->cmdDelen->text(), QStringLiteral("Delen"));
        // A failed start writes nothing, so no settings file exists afterwards.
        QVERIFY(!QFile::exists(storage::Settings(folder()).path(storage::Settings::kLive)));
    }

    // At the start the round is shared again only when the user chose so.
    void sharedAgainAtStart_data() {
        // The file lines are port, keepOn and so on. "PORT" is replaced by a port that is free,
        // and an empty first line means no port was kept.
        QTest::addColumn<QByteArray>("file");  // "TAKEN" stands for a port that is held
        // Whether sharing is on after resumeSharing.
        QTest::addColumn<bool>("on");
        // Whether exactly one message was shown.
        QTest::addColumn<bool>("said");

        // An empty array means the settings file is not written at all.
        QTest::newRow("no file") << QByteArray() << false << false;
        QTest::newRow("a port, not kept on") << QByteArray("TAKEN\r\n0\r\n") << false << false;
        QTest::newRow("kept on, a free port") << QByteArray("\r\n1\r\n") << true << false;
        QTest::newRow("kept on, its port") << QByteArray("PORT\r\n1\r\n") << true << false;
        QTest::newRow("kept on, port taken") << QByteArray("TAKEN\r\n1\r\n") << false << true;
    }
    void sharedAgainAtStart() {
        QFETCH(QByteArray, file);
        QFETCH(bool, on);
        QFETCH(bool, said);

        TakenPort taken;
        // The probe gets a free port and releases it when the block ends. The port is then not
        // held, unlike the one in taken.
        quint16 free = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::Any, 0));
            free = probe.serverPort();
        }
        // Placeholders become real port numbers only at run time, since both ports are chosen by
        // the system.
        file.replace("TAKEN", QByteArray::number(taken.port()));
        file.replace("PORT", QByteArray::number(free));
        if (!file.isEmpty()) {
            fixture::writeFile(storage::Settings(folder()).path(storage::Settings::kLive), file);
        }
        fixture::Fakes fakes;
        auto window = fixture::makeMainWindow(folder(), fakes.services());
        window->setSharingFactory(serverFactory());
        window->resumeSharing();
        QCOMPARE(window->liveShare()->isOn(), on);
        // Only the "kept on, its port" row starts with the free port. The other rows start with an
        // empty line or the taken port, so the port is checked only for that row.
        if (file.startsWith(QByteArray::number(free))) {
            QCOMPARE(window->liveShare()->port(), free);
        }
        // The bool converts to 0 or 1, giving the expected number of messages.
        QCOMPARE(fakes.messages.shown().size(), qsizetype(said));
        if (said) {
            QVERIFY(fakes.messages.shown().front().text.startsWith(
                QStringLiteral("De live lijst wordt niet gedeeld.\nPoort %1").arg(taken.port())));
            // At start the failure is shown as information, while a failed click in portTaken
            // shows a critical box.
            QCOMPARE(fakes.messages.shown().front().style, MessageStyle::OkInformation);
        }
    }

    // Without a server to make, the menu entry says so.
    void noServer() {
        fixture::Fakes fakes;
        auto window = fixture::makeMainWindow(folder(), fakes.services());
        // No sharing factory is set here, and without a settings file resumeSharing finds nothing
        // to start.
        window->resumeSharing();
        fixture::menuItem(*window, QStringLiteral("Live lijst delen…"))->trigger();
        // With no server to make, no window is opened and only the message is shown.
        QVERIFY(!window->liveWindow());
        QCOMPARE(fakes.messages.shown().size(), 1);
        QCOMPARE(fakes.messages.shown().front().text,
                 QStringLiteral("De live lijst kan niet worden gedeeld."));
    }

    // The program makes its server from the module beside it; a missing module is said.
    void module() {
        QString error;
        // The module paths are built from the empty temporary folder and a relative part; neither
        // place holds the module at first.
        live::LoadedSharing missing(
            live::LoadedSharing::modulePathsFor(folder(), QStringLiteral("../nergens")));
        QVERIFY(!missing.make(&error));
        QCOMPARE(error, QStringLiteral("De live lijst kan niet worden gedeeld: het onderdeel "
                                       "kringbaas-live.so van Kringbaas ontbreekt."));

        // A file with the module's name but no loadable content gives a load error, not the
        // missing-module text.
        QFile notAModule(QDir(folder()).filePath(QStringLiteral("kringbaas-live.so")));
        QVERIFY(notAModule.open(QIODevice::WriteOnly) && notAModule.write("geen module") > 0);
        notAModule.close();
        // The same object tries again on each make(), so it sees the file written after its first
        // failure.
        QVERIFY(!missing.make(&error));
        QVERIFY2(error.contains(QStringLiteral("kan niet worden geladen")), qPrintable(error));

        // KRINGBAAS_BUILD_DIR is where the build placed the real module.
        live::LoadedSharing built(live::LoadedSharing::modulePathsFor(
            QStringLiteral(KRINGBAAS_BUILD_DIR), QStringLiteral("../nergens")));
        std::unique_ptr<live::Sharing> server = built.make(&error);
        QVERIFY2(server, qPrintable(error));
        // Port 0 asks for any free port; the check below shows what was granted.
        QVERIFY2(server->listen(0, &error), qPrintable(error));
        QVERIFY(server->port() > 1024);
        server.reset();
        // After the made server is destroyed, the loaded module still makes another one.
        QVERIFY(built.make(&error));  // once loaded, it stays
    }
};

KB_TEST_MAIN(LiveWindowTest)
#include "tst_livewindow.moc"
