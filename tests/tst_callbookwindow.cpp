// The online callbook as the controller meets it: a round in which a call the ham list does not
// know gets its name, QTH and distance from the callbook while the controller types, the quiet
// status of a failure, and "Callbook…" in the menu Extra.

#include "CallbookServer.h"
#include "Fixture.h"
#include "TestMain.h"

#include "MainControls.h"
#include "ModalAnswers.h"
#include "callbook/Lookups.h"
#include "geo/Locator.h"
#include "roundsheet/frmDialog.h"
#include "roundsheet/frmMain.h"
#include "roundsheet/frmToevoegen.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using callbook::Service;
using fixture::CallbookServer;
using platform::MessageAnswer;
using roundsheet::frmDialog;
using roundsheet::frmMain;
using roundsheet::frmToevoegen;

class CallbookWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    fixture::Fakes fakes_;
    std::unique_ptr<ModalAnswers> modals_;
    std::unique_ptr<frmMain> w_;
    callbook::LoadedCallbook module_{
        {QStringLiteral(KRINGBAAS_BUILD_DIR) + QStringLiteral("/kringbaas-callbook.so")}};

    QString folder() const { return dir_->path(); }

    frmMain &makeWindow(const callbook::Endpoints &endpoints) {
        w_ = fixture::makeMainWindow(folder(), fakes_.services(), [&](frmMain &main) {
            main.setCallbookFactory([this](QString *reason) { return module_.factory(reason); },
                                    endpoints, false);
        });
        w_->show();
        w_->activateWindow();
        if (!QTest::qWaitForWindowActive(w_.get())) {
            qFatal("the main window does not show");
        }
        return *w_;
    }

    // The account chosen and its password kept as "Callbook…" keeps them.
    void keepAccount(Service service, const QString &password) {
        const callbook::Account account{service, QStringLiteral("pa3abc")};
        QString reason;
        QVERIFY(callbook::writeAccount(folder(), account, &reason));
        QVERIFY(module_.factory(&reason));
        auto vault = module_.factory(&reason)->makeVault(folder(), false);
        bool kept = false;
        vault->write(account, password,
                     [&kept](callbook::PasswordPlace, const QString &) { kept = true; });
        QTRY_VERIFY(kept);
    }

    // Ctrl+S, Yes, the controller's call and name, Return: the round begins and the call entry
    // box comes; then these calls, and Escape.
    void beginRoundWithCalls(frmMain &w, const QStringList &calls) {
        modals_->then(QStringLiteral("frmDialog"), [this](QWidget *window) {
            auto *dlg = qobject_cast<frmDialog *>(window);
            QVERIFY(dlg);
            fakes_.messages.queueAnswer(MessageAnswer::Yes);
            dlg->tmrUnload->fire();
            QTest::keyClicks(dlg->Text1, QStringLiteral("PA3ABC"));
            QTest::keyClicks(dlg->Text2, QStringLiteral("Henk"));
            QTest::keyClick(dlg->OKButton, Qt::Key_Return);
        });
        placeCalls(w, calls);
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        for (qsizetype i = 0; i < calls.size(); ++i) {
            QVERIFY(fixture::timer(w, "tmrToeVoeg")->fire());
        }
        QCOMPARE(modals_->pending(), 0);
    }

    void placeCalls(frmMain &, const QStringList &calls) {
        for (const QString &call : calls) {
            modals_->then(QStringLiteral("frmToevoegen"), [call](QWidget *window) {
                auto *box = qobject_cast<frmToevoegen *>(window);
                QVERIFY(box);
                QTest::keyClicks(box->Text1, call);
                QTest::keyClick(box->Text1, Qt::Key_Return);
            });
        }
        modals_->then(QStringLiteral("frmToevoegen"), [](QWidget *window) {
            QTest::keyClick(qobject_cast<frmToevoegen *>(window)->Text1, Qt::Key_Escape);
        });
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        fixture::writeFile(QDir(folder()).filePath(QStringLiteral("basis")),
                           "PI4ZUD\r\nZoetermeer\r\n145.550\r\nMhz\r\nJO22ab\r\n");
        modals_ = std::make_unique<ModalAnswers>();
    }
    void cleanup() {
        w_.reset();
        modals_.reset();
        dir_.reset();
    }

    // Two calls the ham list does not know: the controller types a name into the first while
    // the answers are on their way. The typed name stays; everything else comes from the
    // callbook, and is stored with the round. A failure later is said once, quietly.
    void roundFilledFromTheCallbook() {
        keepAccount(Service::HamQth, QStringLiteral("geheim"));
        CallbookServer server(Service::HamQth);
        server.addStation(
            QStringLiteral("PD9NEW"),
            {QStringLiteral("Jan"), QStringLiteral("Den Haag"), QStringLiteral("JO22fb"), {}});
        server.addStation(
            QStringLiteral("PD9TWO"),
            {QStringLiteral("Els"), QStringLiteral("Delft"), QStringLiteral("JO22dx"), {}});
        server.setDelay(400);
        frmMain &w = makeWindow(server.endpoints());
        const fixture::MainControls c = fixture::ui(w);

        beginRoundWithCalls(w, {QStringLiteral("PD9NEW"), QStringLiteral("PD9TWO")});
        const qsizetype messagesBefore = fakes_.messages.shown().size();
        QCOMPARE(c.Text1[1]->text(), QStringLiteral("PD9NEW"));
        QCOMPARE(c.Text2[1]->text(), QString());  // placed at once, empty as before
        QTest::mouseClick(c.Text2[1], Qt::LeftButton);
        QTest::keyClicks(c.Text2[1], QStringLiteral("Piet"));

        QTRY_COMPARE_WITH_TIMEOUT(c.Text3[1]->text(), QStringLiteral("DEN HAAG"), 5000);
        QCOMPARE(c.Text2[1]->text(), QStringLiteral("Piet"));
        QCOMPARE(c.Text5[1]->text(),
                 geo::distanceBetween(QStringLiteral("JO22ab"), QStringLiteral("JO22FB")));
        QTRY_COMPARE(c.Text2[2]->text(), QStringLiteral("Els"));
        QCOMPARE(c.Text3[2]->text(), QStringLiteral("DELFT"));
        QCOMPARE(server.logIns(), 1);
        const QStringList fields = fixture::storedField(folder(), QStringLiteral("naam3"));
        QVERIFY(!fields.isEmpty());
        QCOMPARE(fields.constLast(), QStringLiteral("Els"));

        // The password changed elsewhere: the next unknown call fails, said once beside the bar.
        server.setAccount(QStringLiteral("pa3abc"), QStringLiteral("nieuw"));
        server.expireSessions();
        placeCalls(w, {QStringLiteral("PD9AAA"), QStringLiteral("PD9BBB")});
        QTest::mouseClick(c.Command1, Qt::LeftButton);
        QVERIFY(fixture::timer(w, "tmrToeVoeg")->fire());
        QVERIFY(fixture::timer(w, "tmrToeVoeg")->fire());
        QCOMPARE(c.Text1[3]->text(), QStringLiteral("PD9AAA"));
        const auto status = [&w] {
            return w.findChild<QLabel *>(QStringLiteral("callbookStatus"));
        };
        QTRY_VERIFY(status() && status()->isVisible());
        QTest::qWait(100);
        QCOMPARE(server.logIns(), 2);  // the session renewed once, refused: said once
        QVERIFY(status()->text().contains(QStringLiteral("wachtwoord niet juist")));
        QCOMPARE(c.Text2[3]->text(), QString());
        QCOMPARE(fakes_.messages.shown().size(), messagesBefore);  // no message box mid-net
    }

    // "Callbook…": a service chosen, a log-in tested right and wrong, and the choice kept, the
    // password in its own file (the tests have no keyring), which the window says.
    void callbookWindowKeepsTheAccount() {
        CallbookServer server(Service::Qrz);
        frmMain &w = makeWindow(server.endpoints());
        const qsizetype messagesBefore = fakes_.messages.shown().size();
        auto *action = w.menuBar()->findChild<QAction *>(QStringLiteral("callbook"));
        QVERIFY(action);
        action->trigger();
        QDialog *window = w.callbookWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *service = window->findChild<QComboBox *>(QStringLiteral("service"));
        auto *user = window->findChild<QLineEdit *>(QStringLiteral("user"));
        auto *password = window->findChild<QLineEdit *>(QStringLiteral("password"));
        auto *result = window->findChild<QLabel *>(QStringLiteral("result"));
        auto *place = window->findChild<QLabel *>(QStringLiteral("place"));
        auto *test = window->findChild<QPushButton *>(QStringLiteral("test"));
        auto *keep = window->findChild<QPushButton *>(QStringLiteral("keep"));
        QCOMPARE(service->currentText(), QStringLiteral("Geen"));
        QVERIFY(!user->isEnabled());

        QTest::keyClick(service, Qt::Key_Down);
        QTest::keyClick(service, Qt::Key_Down);
        QCOMPARE(service->currentText(), QStringLiteral("QRZ.com (abonnement)"));
        QTest::keyClicks(user, QStringLiteral("pa3abc"));
        QTest::keyClicks(password, QStringLiteral("fout"));
        QTest::mouseClick(test, Qt::LeftButton);
        QTRY_VERIFY(result->text().contains(QStringLiteral("wachtwoord niet juist")));

        password->clear();
        QTest::keyClicks(password, QStringLiteral("geheim"));
        QTest::mouseClick(test, Qt::LeftButton);
        QTRY_COMPARE(result->text(), QStringLiteral("Aanmelden bij QRZ.com gelukt."));

        QTest::mouseClick(keep, Qt::LeftButton);
        QTRY_COMPARE(result->text(), QStringLiteral("Bewaard."));
        QVERIFY(place->text().contains(QStringLiteral("callbook-wachtwoord")));
        QCOMPARE(password->text(), QString());
        const callbook::Account kept = callbook::readAccount(folder());
        QCOMPARE(kept.service, Service::Qrz);
        QCOMPARE(kept.user, QStringLiteral("pa3abc"));
        QVERIFY(!fixture::readFile(QDir(folder()).filePath(QStringLiteral("callbook")))
                     .contains("geheim"));
        QCOMPARE(fakes_.messages.shown().size(), messagesBefore);
    }
};

KB_TEST_MAIN(CallbookWindowTest)
#include "tst_callbookwindow.moc"
