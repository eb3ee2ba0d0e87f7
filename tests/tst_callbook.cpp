// The online callbooks through the module the program loads, against a local HTTPS server that
// plays each service: what a look-up gives, how a session is kept and renewed, what is said when
// something goes wrong, and that the password goes nowhere but to the service and its own file.

#include "CallbookServer.h"
#include "CoreTestMain.h"
#include "callbook/Lookups.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <sys/stat.h>

using callbook::Outcome;
using callbook::Service;
using fixture::CallbookServer;
using Trouble = CallbookServer::Trouble;

Q_DECLARE_METATYPE(callbook::Service)
Q_DECLARE_METATYPE(CallbookServer::Trouble)
Q_DECLARE_METATYPE(callbook::Outcome::Kind)
Q_DECLARE_METATYPE(callbook::Outcome::Problem)

namespace {

// What the program printed while a test ran.
QStringList &printed() {
    static QStringList lines;
    return lines;
}

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text) {
    printed() << text;
}

}  // namespace

class CallbookTest : public QObject {
    Q_OBJECT

    callbook::LoadedCallbook module_{
        {QStringLiteral(KRINGBAAS_BUILD_DIR) + QStringLiteral("/kringbaas-callbook.so")}};
    std::unique_ptr<QTemporaryDir> dir_;

    callbook::ClientFactory &factory() {
        QString reason;
        callbook::ClientFactory *made = module_.factory(&reason);
        if (!made) {
            qFatal("%s", qPrintable(reason));
        }
        return *made;
    }

    static CallbookServer::Station jan() {
        return {QStringLiteral("Jan"), QStringLiteral("Den Haag"), QStringLiteral("JO22fb"),
                QStringLiteral("Netherlands")};
    }

    // The outcome of one request, waited for.
    static Outcome await(const std::function<void(callbook::Client::Done)> &request) {
        std::optional<Outcome> outcome;
        request([&outcome](const Outcome &answered) { outcome = answered; });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000)) {
            qFatal("no answer");
        }
        return *outcome;
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    // Each service's answers, and each way an answer can go wrong, as the client reports them.
    void lookUp_data() {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<QString>("call");
        QTest::addColumn<Outcome::Kind>("kind");
        QTest::addColumn<Outcome::Problem>("problem");

        for (Service service : {Service::HamQth, Service::Qrz}) {
            const QByteArray name = service == Service::Qrz ? "qrz " : "hamqth ";
            const auto row = [&](const char *what) -> QTestData & {
                return QTest::newRow(name + what);
            };
            const QString right = QStringLiteral("geheim");
            row("found") << service << right << Trouble::None << QStringLiteral("PA3ABC")
                         << Outcome::Kind::Found << Outcome::Problem::None;
            row("not found") << service << right << Trouble::None << QStringLiteral("PA9XXX")
                             << Outcome::Kind::NotFound << Outcome::Problem::None;
            row("wrong password") << service << QStringLiteral("verkeerd") << Trouble::None
                                  << QStringLiteral("PA3ABC") << Outcome::Kind::Failed
                                  << Outcome::Problem::WrongLogin;
            row("slow") << service << right << Trouble::Slow << QStringLiteral("PA3ABC")
                        << Outcome::Kind::Failed << Outcome::Problem::TooSlow;
            row("broken") << service << right << Trouble::Broken << QStringLiteral("PA3ABC")
                          << Outcome::Kind::Failed << Outcome::Problem::Unreadable;
            row("huge") << service << right << Trouble::Huge << QStringLiteral("PA3ABC")
                        << Outcome::Kind::Failed << Outcome::Problem::Unreadable;
            row("redirect to http")
                << service << right << Trouble::RedirectToHttp << QStringLiteral("PA3ABC")
                << Outcome::Kind::Failed << Outcome::Problem::Refused;
            row("redirect to https")
                << service << right << Trouble::RedirectToHttps << QStringLiteral("PA3ABC")
                << Outcome::Kind::Failed << Outcome::Problem::Refused;
        }
        QTest::newRow("qrz subscription expired")
            << Service::Qrz << QStringLiteral("geheim") << Trouble::NonSubscriber
            << QStringLiteral("PA3ABC") << Outcome::Kind::Failed
            << Outcome::Problem::SubscriptionExpired;
    }
    void lookUp() {
        QFETCH(Service, service);
        QFETCH(QString, password);
        QFETCH(Trouble, trouble);
        QFETCH(QString, call);
        QFETCH(Outcome::Kind, kind);
        QFETCH(Outcome::Problem, problem);

        CallbookServer server(service);
        server.addStation(QStringLiteral("PA3ABC"), jan());
        server.setTrouble(trouble);
        std::unique_ptr<callbook::Client> client = factory().makeClient(
            {service, QStringLiteral("pa3abc")}, password, server.endpoints(1000));
        const Outcome outcome = await([&](auto done) { client->lookUp(call, done); });
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.problem, problem);
        if (kind == Outcome::Kind::Found) {
            const callbook::Station expected{QStringLiteral("PA3ABC"), QStringLiteral("Jan"),
                                             QStringLiteral("Den Haag"), QStringLiteral("JO22FB"),
                                             QStringLiteral("Netherlands")};
            QCOMPARE(outcome.station, expected);
        }
        if (trouble == Trouble::Huge) {
            // Given up while it came, not read and then refused.
            QCOMPARE(outcome.detail, QStringLiteral("te groot"));
        }
        // The status text says what happened without the password.
        QVERIFY(!callbook::problemText(outcome).contains(password));
    }

    // An expired session is renewed once, and the look-up goes on with the new one.
    void expiredSessionIsRenewed_data() {
        QTest::addColumn<Service>("service");
        QTest::newRow("hamqth") << Service::HamQth;
        QTest::newRow("qrz") << Service::Qrz;
    }
    void expiredSessionIsRenewed() {
        QFETCH(Service, service);
        CallbookServer server(service);
        server.addStation(QStringLiteral("PA3ABC"), jan());
        server.addStation(QStringLiteral("PD1XYZ"), jan());
        auto client = factory().makeClient({service, QStringLiteral("pa3abc")},
                                           QStringLiteral("geheim"), server.endpoints());
        QCOMPARE(await([&](auto done) { client->lookUp(QStringLiteral("PA3ABC"), done); }).kind,
                 Outcome::Kind::Found);
        QCOMPARE(await([&](auto done) { client->lookUp(QStringLiteral("PA9XXX"), done); }).kind,
                 Outcome::Kind::NotFound);
        QCOMPARE(server.logIns(), 1);
        server.expireSessions();
        QCOMPARE(await([&](auto done) { client->lookUp(QStringLiteral("PD1XYZ"), done); }).kind,
                 Outcome::Kind::Found);
        QCOMPARE(server.logIns(), 2);
        QCOMPARE(server.lookUps(), 4);  // the refused one and the one after the new log-in
    }

    // What goes wrong with a look-up once the log-in went well is the look-up's failure; and the
    // time limit holds for the whole look-up, log-in included.
    void lookUpTrouble_data() {
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<Outcome::Problem>("problem");
        QTest::newRow("slow") << Trouble::Slow << Outcome::Problem::TooSlow;
        QTest::newRow("broken") << Trouble::Broken << Outcome::Problem::Unreadable;
        QTest::newRow("huge") << Trouble::Huge << Outcome::Problem::Unreadable;
        QTest::newRow("huge, unannounced")
            << Trouble::HugeUnannounced << Outcome::Problem::Unreadable;
        QTest::newRow("redirect") << Trouble::RedirectToHttps << Outcome::Problem::Refused;
    }
    void lookUpTrouble() {
        QFETCH(Trouble, trouble);
        QFETCH(Outcome::Problem, problem);
        CallbookServer server(Service::Qrz);
        server.addStation(QStringLiteral("PA3ABC"), jan());
        server.setTrouble(trouble, true);
        auto client = factory().makeClient({Service::Qrz, QStringLiteral("pa3abc")},
                                           QStringLiteral("geheim"), server.endpoints(800));
        const Outcome outcome =
            await([&](auto done) { client->lookUp(QStringLiteral("PA3ABC"), done); });
        QCOMPARE(outcome.problem, problem);
        if (trouble == Trouble::Huge || trouble == Trouble::HugeUnannounced) {
            QCOMPARE(outcome.detail, QStringLiteral("te groot"));
        }
        QCOMPARE(server.logIns(), 1);
        QCOMPARE(server.lookUps(), 1);
    }
    void timeLimitCoversLogIn() {
        CallbookServer server(Service::HamQth);
        server.addStation(QStringLiteral("PA3ABC"), jan());
        server.setDelay(300);  // each answer within the limit, log-in and look-up together not
        auto client = factory().makeClient({Service::HamQth, QStringLiteral("pa3abc")},
                                           QStringLiteral("geheim"), server.endpoints(450));
        int answers = 0;
        std::optional<Outcome> outcome;
        client->lookUp(QStringLiteral("PA3ABC"), [&](const Outcome &answered) {
            ++answers;
            outcome = answered;
        });
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->problem, Outcome::Problem::TooSlow);
        QTRY_COMPARE(server.lookUps(), 1);  // the look-up still went out, its answer is dropped
        QTest::qWait(400);
        QCOMPARE(answers, 1);
    }

    // The look-ups may be reset from inside an answer (the account changed meanwhile).
    void resetInsideAnAnswer() {
        CallbookServer server(Service::HamQth);
        server.addStation(QStringLiteral("PA3ABC"), jan());
        callbook::Lookups lookups([&](QString *) {
            return factory().makeClient({Service::HamQth, QStringLiteral("pa3abc")},
                                        QStringLiteral("geheim"), server.endpoints());
        });
        bool found = false;
        lookups.lookUp(QStringLiteral("PA3ABC"), [&](const callbook::Station &) {
            found = true;
            lookups.reset();
        });
        QTRY_VERIFY(found);
        QVERIFY(!lookups.known(QStringLiteral("PA3ABC")).has_value());
        lookups.lookUp(QStringLiteral("PA3ABC"), [](const callbook::Station &) {});
        QTRY_COMPARE(server.logIns(), 2);  // a fresh client
    }

    // A call is asked once a run: what was found and what the service does not know are
    // remembered, and a call on its way is not asked again.
    void askedOncePerRun() {
        CallbookServer server(Service::HamQth);
        server.addStation(QStringLiteral("PA3ABC"), jan());
        int made = 0;
        callbook::Lookups lookups([&](QString *) {
            ++made;
            return factory().makeClient({Service::HamQth, QStringLiteral("pa3abc")},
                                        QStringLiteral("geheim"), server.endpoints());
        });
        QStringList found;
        const auto note = [&found](const callbook::Station &station) { found << station.name; };
        lookups.lookUp(QStringLiteral("pa3abc"), note);
        lookups.lookUp(QStringLiteral("PA3ABC "), note);
        lookups.lookUp(QStringLiteral("PA9XXX"), note);
        QTRY_COMPARE(found, QStringList({QStringLiteral("Jan"), QStringLiteral("Jan")}));
        QTRY_COMPARE(server.lookUps(), 2);
        QVERIFY(lookups.known(QStringLiteral("PA3ABC")).has_value());

        lookups.lookUp(QStringLiteral("PA3ABC"), note);  // from memory, at once
        QCOMPARE(found.size(), 3);
        lookups.lookUp(QStringLiteral("PA9XXX"), note);
        QTest::qWait(50);
        QCOMPARE(server.lookUps(), 2);
        QCOMPARE(server.logIns(), 1);
        QCOMPARE(made, 1);
        QVERIFY(!lookups.known(QStringLiteral("PA9XXX")).has_value());
    }

    // A failure is said once, quietly, however many calls meet it; a client that cannot be made
    // is said once too, and no service chosen says nothing.
    void failureSaidOnce() {
        CallbookServer server(Service::Qrz);
        callbook::Lookups lookups([&](QString *) {
            return factory().makeClient({Service::Qrz, QStringLiteral("pa3abc")},
                                        QStringLiteral("verkeerd"), server.endpoints());
        });
        QSignalSpy said(&lookups, &callbook::Lookups::problem);
        lookups.lookUp(QStringLiteral("PA3ABC"), [](const callbook::Station &) {
            QFAIL("nothing is found with a wrong password");
        });
        QTRY_COMPARE(said.size(), 1);
        // The refused account is not tried again for the next call: the service might lock it.
        lookups.lookUp(QStringLiteral("PD1XYZ"), [](const callbook::Station &) {});
        QTest::qWait(100);
        QCOMPARE(server.logIns(), 1);
        QCOMPARE(said.size(), 1);
        QVERIFY(said.at(0).at(0).toString().contains(QStringLiteral("wachtwoord niet juist")));

        callbook::Lookups noService([](QString *) { return std::unique_ptr<callbook::Client>(); });
        QSignalSpy quiet(&noService, &callbook::Lookups::problem);
        noService.lookUp(QStringLiteral("PA3ABC"), [](const callbook::Station &) {});
        QCOMPARE(quiet.size(), 0);

        callbook::Lookups noModule([](QString *problem) {
            *problem = QStringLiteral("Callbook niet beschikbaar.");
            return std::unique_ptr<callbook::Client>();
        });
        QSignalSpy missing(&noModule, &callbook::Lookups::problem);
        noModule.lookUp(QStringLiteral("PA3ABC"), [](const callbook::Station &) {});
        noModule.lookUp(QStringLiteral("PD1XYZ"), [](const callbook::Station &) {});
        QCOMPARE(missing.size(), 1);
    }

    // The password is kept in its own file that only the user may read, reaches the service
    // whole whatever it holds, and appears in no other file and in nothing the program prints.
    void passwordGoesNowhereElse() {
        const QString password = QStringLiteral("g&e=h+e;i%m é#");
        const QString folder = dir_->path();
        CallbookServer server(Service::HamQth);
        server.setAccount(QStringLiteral("pa3abc"), password);
        server.addStation(QStringLiteral("PA3ABC"), jan());
        const callbook::Account account{Service::HamQth, QStringLiteral("pa3abc")};
        QString reason;
        QVERIFY(callbook::writeAccount(folder, account, &reason));

        printed().clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        std::shared_ptr<callbook::Vault> vault = factory().makeVault(folder, false);
        std::optional<callbook::PasswordPlace> kept;
        vault->write(account, password,
                     [&kept](callbook::PasswordPlace place, const QString &) { kept = place; });
        QTRY_VERIFY(kept.has_value());
        QCOMPARE(*kept, callbook::PasswordPlace::File);

        auto client = factory().makeClient(account, vault, server.endpoints());
        QCOMPARE(await([&](auto done) { client->lookUp(QStringLiteral("PA3ABC"), done); }).kind,
                 Outcome::Kind::Found);
        QCOMPARE(server.lastPassword(), password);
        // A wrong one fails, and what is said of it holds no password either.
        server.setAccount(QStringLiteral("pa3abc"), QStringLiteral("ander"));
        server.expireSessions();
        const Outcome refused =
            await([&](auto done) { client->lookUp(QStringLiteral("PD1XYZ"), done); });
        QCOMPARE(refused.problem, Outcome::Problem::WrongLogin);
        qInstallMessageHandler(previous);

        for (const QString &line : printed()) {
            QVERIFY2(!line.contains(password), qPrintable(line));
        }
        QVERIFY(!callbook::problemText(refused).contains(password));
        const QString file = folder + QStringLiteral("/callbook-wachtwoord");
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile read(path);
            QVERIFY(read.open(QIODevice::ReadOnly));
            QCOMPARE(read.readAll().contains(password.toUtf8()), path == file);
        }
        // Read back for the next run.
        std::optional<QString> readBack;
        vault->read(account, [&readBack](std::optional<QString> password, callbook::PasswordPlace) {
            readBack = password;
        });
        QTRY_VERIFY(readBack.has_value());
        QCOMPARE(*readBack, password);
    }

    // No password kept: the client says so and asks nothing.
    void noPasswordKept() {
        CallbookServer server(Service::HamQth);
        auto client =
            factory().makeClient({Service::HamQth, QStringLiteral("pa3abc")},
                                 factory().makeVault(dir_->path(), false), server.endpoints());
        const Outcome outcome =
            await([&](auto done) { client->lookUp(QStringLiteral("PA3ABC"), done); });
        QCOMPARE(outcome.problem, Outcome::Problem::NoPassword);
        QCOMPARE(server.logIns(), 0);
    }

    // An address that is not https is refused before anything is sent.
    void plainHttpIsNeverUsed() {
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
        callbook::Endpoints endpoints;
        endpoints.hamQth = QUrl(QStringLiteral("http://127.0.0.1:%1/xml/").arg(plain.serverPort()));
        auto client = factory().makeClient({Service::HamQth, QStringLiteral("pa3abc")},
                                           QStringLiteral("geheim"), endpoints);
        const Outcome outcome =
            await([&](auto done) { client->lookUp(QStringLiteral("PA3ABC"), done); });
        QCOMPARE(outcome.problem, Outcome::Problem::Refused);
        QTest::qWait(50);
        QVERIFY(!plain.hasPendingConnections());
    }

    // A client that goes while a request is on its way answers nothing afterwards.
    void goneClientAnswersNothing() {
        CallbookServer server(Service::HamQth);
        server.addStation(QStringLiteral("PA3ABC"), jan());
        auto client = factory().makeClient({Service::HamQth, QStringLiteral("pa3abc")},
                                           QStringLiteral("geheim"), server.endpoints());
        bool answered = false;
        client->lookUp(QStringLiteral("PA3ABC"), [&answered](const Outcome &) { answered = true; });
        client.reset();
        QTest::qWait(200);
        QVERIFY(!answered);
    }
};

KB_CORE_TEST_MAIN(CallbookTest)
#include "tst_callbook.moc"
