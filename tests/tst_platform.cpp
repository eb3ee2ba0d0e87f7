/*
 * Tests the platform layer: the web addresses built for call lookups and map places, the rule for
 * which addresses may be opened, the real Qt message and input boxes with their Dutch button
 * texts, the navigation bar, and the scripted fake message boxes. The dialog tests first arm a
 * polling timer with whenModalOpens and then make the blocking show() or input() call. The timer
 * callback records what the open dialog displays into SeenBox or SeenInput and ends it with an Act
 * through ending(). After the call returns, the test compares the recorded state and the returned
 * answer with the expected values. Each data-driven test pairs a _data slot that fills named
 * columns with a test slot that QFETCHes them, and the two address tests share checkStaysOnPage.
 */
#include "TestMain.h"

#include "platform/MessageBoxes.h"
#include "platform/NavigationBar.h"
#include "platform/WebLauncher.h"
#include "platform/fakes/FakeMessageBoxes.h"
#include "platform/fakes/FakeWebLauncher.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <functional>
#include <memory>

using platform::MessageAnswer;
using platform::MessageStyle;

namespace platform {

// Readable answers in failure messages.
char *toString(const MessageAnswer &answer) {
    // QTest uses this overload to print MessageAnswer values when a QCOMPARE or QTEST fails; it
    // frees the returned string with delete[], so the string must come from qstrdup.
    switch (answer) {
        case MessageAnswer::Ok:
            return qstrdup("Ok");
        case MessageAnswer::Cancel:
            return qstrdup("Cancel");
        case MessageAnswer::Yes:
            return qstrdup("Yes");
        case MessageAnswer::No:
            return qstrdup("No");
    }
    // Reached only for a value outside the four named answers, such as an integer cast into the
    // enum.
    return qstrdup("?");
}

}  // namespace platform

namespace {

// How the user ends a dialog.
enum class Act { Click, Enter, Escape, Close };

// Runs `act` on the modal window as soon as it is open; the dialog's exec() keeps the events
// going meanwhile. Gives up after five seconds, leaving `act` uncalled.
void whenModalOpens(std::function<void(QWidget *)> act) {
    // Allocated without a parent because it must outlive this function, which returns before the
    // dialog exists; it deletes itself once it has fired for real. Polling every 10 ms is needed
    // because no signal announces that a modal window has opened.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // Shared so that every copy of the lambda counts against one counter.
    auto tries = std::make_shared<int>(0);
    // The timer is the context object, so the connection ends when the timer is deleted.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), tries] {
        QWidget *modal = QApplication::activeModalWidget();
        // The counter rises only while no modal is open. On the 500th empty tick, ++ yields 500,
        // which is not below 500, so the timer stops after about 500 × 10 ms = 5 s and act is
        // never called.
        if (!modal && ++*tries < 500) {
            return;
        }
        // Stopped before act runs, so a nested event loop inside act cannot fire the timer again.
        // deleteLater, rather than delete, keeps the lambda that is running now alive until
        // control returns to the event loop.
        timer->stop();
        timer->deleteLater();
        if (modal) {
            act(modal);
        }
    });
    // The first tick can only be delivered once an event loop runs, which in practice is the
    // dialog's own exec().
    timer->start();
}

QLabel *labelShowing(const QWidget *dialog, const QString &text) {
    // findChildren searches recursively, so a label nested in a layout widget is still found. The
    // match must be exact, and the first such label wins.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text() == text) {
            return label;
        }
    }
    // A null result makes the callers' plain-text flags false, so the test fails rather than
    // crashing.
    return nullptr;
}

// The texts of the dialog's buttons without their shortcut marks, sorted.
QStringList buttonTexts(const QWidget *dialog) {
    QStringList texts;
    // Only visible buttons are collected, so the list holds only the buttons the user could see.
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->isVisible()) {
            // Dropping every '&' turns a mnemonic such as "&Ja" into "Ja"; a literal ampersand in
            // a label would be dropped as well.
            texts.append(QString(button->text()).remove(QLatin1Char('&')));
        }
    }
    // Sorting makes the comparison independent of the order in which the platform style lays out
    // the buttons.
    texts.sort();
    return texts;
}

// What a message box looked like when it opened.
struct SeenBox {
    // Stays false when the modal was of the wrong type or never appeared, and the test's
    // QVERIFY(seen.found) then reports it.
    bool found = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Maps the default push button back to its standard button, or NoButton when the box has no
    // default.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // True only when a label shows hostileText verbatim with Qt::PlainText, so markup in the
    // message cannot take effect.
    bool textIsPlain = false;
    QWidget *parent = nullptr;
    bool modal = false;
};

// What an input box looked like when it opened.
struct SeenInput {
    // Like SeenBox::found, this stays false unless the modal really was an input dialog with its
    // line edit and button box.
    bool found = false;
    QString title;
    QString prompt;
    QString text;
    bool promptIsPlain = false;
    QWidget *parent = nullptr;
    bool modal = false;
};

void ending(QDialog *dialog, Act act, QAbstractButton *button) {
    // Ends the dialog the way a user would: a button click, Return (the default button), Escape
    // (the escape button) or closing the window.
    switch (act) {
        case Act::Click:
            // The button is null when its standard button is missing from the dialog, for example
            // when button(NoButton) was asked for.
            if (button) {
                button->click();
            } else {
                dialog->close();  // the test fails on the missing button; do not hang
            }
            break;
        case Act::Enter:
            // Sent to the dialog itself, so the dialog's default-button handling decides the
            // result.
            QTest::keyClick(dialog, Qt::Key_Return);
            break;
        case Act::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Act::Close:
            dialog->close();
            break;
    }
}

// Mixes tags, a bare ampersand and an entity so that any rich-text rendering would differ from the
// raw string. Every dialog test requires it to appear unchanged in a plain-text label.
const QString hostileText = QStringLiteral("Station <b>PA3ABC</b> & co &amp; <i>al</i>");

}  // namespace

// Registering these types lets them serve as QTest data column types and be read back by QFETCH
// and QTEST.
Q_DECLARE_METATYPE(platform::MessageStyle)
Q_DECLARE_METATYPE(platform::MessageAnswer)
Q_DECLARE_METATYPE(Act)

class PlatformTest : public QObject {
    Q_OBJECT

private:
    // The address is a valid https address on `host` whose path is `prefix` plus one segment a
    // browser cannot read as a climb out of the folder, with nothing after the path.
    // With `slashes`, the rest of the path may hold several segments, none of them a climb.
    static void checkStaysOnPage(const QUrl &url, const QString &host, const QString &prefix,
                                 bool slashes = false) {
        // QVERIFY and QCOMPARE return only from this helper, so callers must check
        // QTest::currentTestFailed() before doing more work.
        QVERIFY(url.isValid());
        QVERIFY(platform::isOpenable(url));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), host);
        QCOMPARE(url.port(), -1);
        QVERIFY(url.userInfo().isEmpty());
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        // The encoded form is checked because that is what a browser receives; a percent-encoded
        // '/' or '.' stays visible here.
        const QString path = url.path(QUrl::FullyEncoded);
        QVERIFY2(path.startsWith(prefix), qPrintable(path));
        // The decoded path must also keep the prefix, so an encoded form cannot hide a different
        // folder.
        QVERIFY(url.path(QUrl::FullyDecoded).startsWith(prefix));
        // Lowercased so that "%2E" and "%2e" compare alike in the loop below.
        const QString rest = path.mid(prefix.size()).toLower();
        // Without slashes allowed, the rest of the path must be exactly one segment.
        QVERIFY2(slashes || !rest.contains(QLatin1Char('/')), qPrintable(path));
        for (const QString &segment : rest.split(QLatin1Char('/'))) {
            // Each spelling of "." or ".." a browser may resolve as the current or parent folder.
            // For example, "/db/PA3ABC/%2E%2E" gives the rest "pa3abc/%2e%2e", and the segment
            // "%2e%2e" fails.
            for (const char *dots : {".", "..", "%2e", ".%2e", "%2e.", "%2e%2e"}) {
                QVERIFY2(segment != QLatin1String(dots), qPrintable(path));
            }
        }
    }

private Q_SLOTS:
    void qrzLookup_data() {
        QTest::addColumn<QString>("call");
        // The call must survive unchanged: slashes stay, while blanks, '?', '#' and '%' are
        // encoded, so "%2F" becomes "%252F" and cannot turn into a slash. Only empty calls and
        // calls with dot segments yield no address.
        QTest::addColumn<QByteArray>("encoded");  // empty: no address

        QTest::newRow("call") << "PA3ABC" << QByteArray("PA3ABC");
        QTest::newRow("portable") << "PA3ABC/P" << QByteArray("PA3ABC/P");
        QTest::newRow("portable prefix") << "DL/PA3ABC/MM" << QByteArray("DL/PA3ABC/MM");
        QTest::newRow("case kept") << "pa3Abc" << QByteArray("pa3Abc");
        QTest::newRow("blanks kept") << " PA3ABC " << QByteArray("%20PA3ABC%20");
        QTest::newRow("query, fragment") << "PA3ABC?x=1#frag" << QByteArray("PA3ABC%3Fx=1%23frag");
        QTest::newRow("climb") << "PA3ABC/../../evil" << QByteArray();
        QTest::newRow("dot segment") << "PA3ABC/./P" << QByteArray();
        QTest::newRow("user info") << "@evil.com" << QByteArray("@evil.com");
        QTest::newRow("other host") << "//evil.com" << QByteArray("//evil.com");
        QTest::newRow("backslashes") << "\\\\evil.com\\x" << QByteArray("%5C%5Cevil.com%5Cx");
        QTest::newRow("port") << ":8080" << QByteArray(":8080");
        QTest::newRow("encoded slash") << "%2F" << QByteArray("%252F");
        QTest::newRow("encoded dots") << "%2e%2E" << QByteArray("%252e%252E");
        QTest::newRow("script") << "javascript:alert(1)" << QByteArray("javascript:alert(1)");
        QTest::newRow("unicode") << QStringLiteral("PA3é") << QByteArray("PA3%C3%A9");
        QTest::newRow("three dots") << "..." << QByteArray("...");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("dot") << "." << QByteArray();
        QTest::newRow("dot dot") << ".." << QByteArray();
    }

    void qrzLookup() {
        QFETCH(QString, call);
        QFETCH(QByteArray, encoded);

        const QUrl url = platform::webpages::qrzLookup(call);
        // A rejected call must give an invalid address that the open rule also refuses.
        if (encoded.isEmpty()) {
            QVERIFY(!url.isValid());
            QVERIFY(!platform::isOpenable(url));
            return;
        }
        QCOMPARE(url.toEncoded(), "https://www.qrz.com/db/" + encoded);
        checkStaysOnPage(url, QStringLiteral("www.qrz.com"), QStringLiteral("/db/"), true);
        // Stops here so the round-trip comparison does not add noise after a helper failure.
        if (QTest::currentTestFailed()) {
            return;
        }
        // Decoding returns the call exactly, so " PA3ABC " maps to "/db/ PA3ABC ".
        QCOMPARE(url.path(QUrl::FullyDecoded), QStringLiteral("/db/") + call);
    }

    void mapsPlace_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("qth");
        // The expected text is the trimmed address, one space, then the QTH untouched, with spaces
        // written as '+' and every other reserved character percent-encoded. For example, "
        // Dorpsstraat 1 " with " Den Haag " gives "Dorpsstraat 1" + " " + " Den Haag " =
        // "Dorpsstraat+1++Den+Haag+", and an empty QTH still leaves the trailing '+'.
        QTest::addColumn<QByteArray>("place");  // empty: no address

        QTest::newRow("address and QTH") << "Dorpsstraat 1"
                                         << "DEN HAAG" << QByteArray("Dorpsstraat+1+DEN+HAAG");
        QTest::newRow("no QTH") << "Dorpsstraat 1"
                                << "" << QByteArray("Dorpsstraat+1+");
        QTest::newRow("address trimmed, QTH as it stands")
            << "  Dorpsstraat 1 "
            << " Den Haag " << QByteArray("Dorpsstraat+1++Den+Haag+");
        QTest::newRow("plus kept") << "Dorpsstraat 1+3"
                                   << "" << QByteArray("Dorpsstraat+1+3+");
        QTest::newRow("tab inside") << "Dorpsstraat\t1"
                                    << "" << QByteArray("Dorpsstraat%091+");
        QTest::newRow("unicode") << QStringLiteral("Rue de l'Église 3") << QStringLiteral("Liège")
                                 << QByteArray("Rue+de+l%27%C3%89glise+3+Li%C3%A8ge");
        QTest::newRow("climb, query, fragment")
            << "../../evil?x=1#f"
            << "@evil.com/x" << QByteArray("..%2F..%2Fevil%3Fx%3D1%23f+%40evil.com%2Fx");
        QTest::newRow("other host, encoded text")
            << "//evil.com"
            << "\\x%41" << QByteArray("%2F%2Fevil.com+%5Cx%2541");
        QTest::newRow("script") << "javascript:alert(1)"
                                << "" << QByteArray("javascript%3Aalert%281%29+");
        QTest::newRow("dots") << ".."
                              << "" << QByteArray("..+");
        // An empty or blank-only address yields no address even when a QTH is given.
        QTest::newRow("empty address") << ""
                                       << "DEN HAAG" << QByteArray();
        QTest::newRow("blanks only") << "   "
                                     << "DEN HAAG" << QByteArray();
    }

    void mapsPlace() {
        QFETCH(QString, address);
        QFETCH(QString, qth);
        QFETCH(QByteArray, place);

        const QUrl url = platform::webpages::mapsPlace(address, qth);
        if (place.isEmpty()) {
            QVERIFY(!url.isValid());
            return;
        }
        QCOMPARE(url.toEncoded(), "https://www.google.com/maps/place/" + place);
        // Slashes are not allowed, so a '/' anywhere in the input must appear encoded as %2F in
        // the single path segment.
        checkStaysOnPage(url, QStringLiteral("www.google.com"), QStringLiteral("/maps/place/"));
    }

    void openable_data() {
        QTest::addColumn<QUrl>("url");
        // Only https addresses with a host and a valid port are openable, and the scheme compares
        // case-insensitively. Port 99999 is out of range and makes QUrl invalid.
        QTest::addColumn<bool>("openable");

        QTest::newRow("https") << QUrl(QStringLiteral("https://www.qrz.com/db/PA3ABC")) << true;
        QTest::newRow("scheme in capitals") << QUrl(QStringLiteral("HTTPS://www.qrz.com/")) << true;
        QTest::newRow("http") << QUrl(QStringLiteral("http://www.qrz.com/")) << false;
        QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
        QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("mailto") << QUrl(QStringLiteral("mailto:pa3abc@example.org")) << false;
        QTest::newRow("https without host") << QUrl(QStringLiteral("https:/db/PA3ABC")) << false;
        QTest::newRow("no scheme") << QUrl(QStringLiteral("//www.qrz.com/")) << false;
        QTest::newRow("bad port") << QUrl(QStringLiteral("https://www.qrz.com:99999/")) << false;
        QTest::newRow("empty") << QUrl() << false;
        // The fixed pages the program links to must pass the same rule.
        QTest::newRow("whatsapp") << platform::webpages::whatsApp() << true;
        QTest::newRow("jitsi") << platform::webpages::jitsiRoom() << true;
        // Strict parsing makes any malformed character in the address string invalidate the
        // address, and so fail the row.
        QTest::newRow("locator finder")
            << QUrl(platform::webpages::locatorFinderAddress(), QUrl::StrictMode) << true;
    }

    // The rule, and the test launcher that applies it.
    void openable() {
        QFETCH(QUrl, url);
        QFETCH(bool, openable);

        QCOMPARE(platform::isOpenable(url), openable);

        // The fake launcher records every request but opens only the addresses the rule accepts,
        // as the two comparisons below require.
        platform::fakes::FakeWebLauncher launcher;
        launcher.open(url);
        QCOMPARE(launcher.requested(), QList<QUrl>{url});
        QCOMPARE(launcher.opened(), openable ? QList<QUrl>{url} : QList<QUrl>{});
    }

    void messageBox_data() {
        QTest::addColumn<MessageStyle>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Act>("act");
        // NoButton appears wherever the act is not a click; ending() then uses the key or close
        // action instead.
        QTest::addColumn<QMessageBox::StandardButton>("click");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
        QTest::addColumn<MessageAnswer>("answer");

        using B = QMessageBox;
        // These are typed as StandardButtons because a QTest column must receive exactly its
        // declared type; streaming a single StandardButton into the flags column would not match.
        const B::StandardButtons ok = B::Ok;
        const B::StandardButtons okCancel = B::Ok | B::Cancel;
        const B::StandardButtons yesNo = B::Yes | B::No;
        // A null title means the box must fall back to the default title checked in messageBox().
        const QString none;
        const QString own = QStringLiteral("Ronde");

        QTest::newRow("OkOnly, OK") << MessageStyle::OkOnly << none << Act::Click << B::Ok
                                    << B::NoIcon << ok << B::Ok << MessageAnswer::Ok;
        // With only OK on offer, Escape and closing still count as OK. With two buttons they count
        // as Cancel or No, while Enter picks the default, Ok or Yes.
        QTest::newRow("OkOnly, Escape")
            << MessageStyle::OkOnly << none << Act::Escape << B::NoButton << B::NoIcon << ok
            << B::Ok << MessageAnswer::Ok;
        QTest::newRow("OkInformation, OK")
            << MessageStyle::OkInformation << own << Act::Click << B::Ok << B::Information << ok
            << B::Ok << MessageAnswer::Ok;
        QTest::newRow("OkCritical, closed")
            << MessageStyle::OkCritical << none << Act::Close << B::NoButton << B::Critical << ok
            << B::Ok << MessageAnswer::Ok;
        QTest::newRow("OkCancel, OK") << MessageStyle::OkCancel << none << Act::Click << B::Ok
                                      << B::NoIcon << okCancel << B::Ok << MessageAnswer::Ok;
        QTest::newRow("OkCancel, Cancel")
            << MessageStyle::OkCancel << own << Act::Click << B::Cancel << B::NoIcon << okCancel
            << B::Ok << MessageAnswer::Cancel;
        QTest::newRow("OkCancel, Enter")
            << MessageStyle::OkCancel << none << Act::Enter << B::NoButton << B::NoIcon << okCancel
            << B::Ok << MessageAnswer::Ok;
        QTest::newRow("OkCancelExclamation, Escape")
            << MessageStyle::OkCancelExclamation << none << Act::Escape << B::NoButton << B::Warning
            << okCancel << B::Ok << MessageAnswer::Cancel;
        QTest::newRow("OkCancelExclamation, closed")
            << MessageStyle::OkCancelExclamation << none << Act::Close << B::NoButton << B::Warning
            << okCancel << B::Ok << MessageAnswer::Cancel;
        QTest::newRow("OkCancelInformation, Cancel")
            << MessageStyle::OkCancelInformation << none << Act::Click << B::Cancel
            << B::Information << okCancel << B::Ok << MessageAnswer::Cancel;
        QTest::newRow("OkCancelCritical, Escape")
            << MessageStyle::OkCancelCritical << none << Act::Escape << B::NoButton << B::Critical
            << okCancel << B::Ok << MessageAnswer::Cancel;
        QTest::newRow("YesNoQuestion, Yes")
            << MessageStyle::YesNoQuestion << own << Act::Click << B::Yes << B::Question << yesNo
            << B::Yes << MessageAnswer::Yes;
        QTest::newRow("YesNoQuestion, No")
            << MessageStyle::YesNoQuestion << none << Act::Click << B::No << B::Question << yesNo
            << B::Yes << MessageAnswer::No;
        QTest::newRow("YesNoQuestion, Enter")
            << MessageStyle::YesNoQuestion << none << Act::Enter << B::NoButton << B::Question
            << yesNo << B::Yes << MessageAnswer::Yes;
        QTest::newRow("YesNoQuestion, Escape")
            << MessageStyle::YesNoQuestion << none << Act::Escape << B::NoButton << B::Question
            << yesNo << B::Yes << MessageAnswer::No;
        QTest::newRow("YesNoQuestion, closed")
            << MessageStyle::YesNoQuestion << none << Act::Close << B::NoButton << B::Question
            << yesNo << B::Yes << MessageAnswer::No;
        QTest::newRow("YesNoInformation, Escape")
            << MessageStyle::YesNoInformation << none << Act::Escape << B::NoButton
            << B::Information << yesNo << B::Yes << MessageAnswer::No;
    }

    void messageBox() {
        QFETCH(MessageStyle, style);
        QFETCH(QString, title);
        QFETCH(Act, act);
        QFETCH(QMessageBox::StandardButton, click);

        // Never shown. It exists only so the box's parent can be compared with a known widget.
        QWidget owner;
        SeenBox seen;
        // The callback captures locals by reference and runs inside show(), while those locals are
        // still in scope.
        whenModalOpens([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            // Any other modal is closed so that show() returns, and the test then fails on
            // seen.found.
            if (!box) {
                modal->close();
                return;
            }
            seen.found = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            seen.defaultButton = box->standardButton(box->defaultButton());
            const QLabel *label = labelShowing(box, hostileText);
            seen.textIsPlain = label && label->textFormat() == Qt::PlainText;
            seen.parent = box->parentWidget();
            seen.modal = box->isModal();
            // button(click) is null for NoButton, which only the non-click acts pass.
            ending(box, act, box->button(click));
        });

        platform::QtMessageBoxes boxes;
        // Blocks in the box's event loop until the callback ends it.
        const MessageAnswer answer = boxes.show(&owner, hostileText, style, title);

        QVERIFY(seen.found);
        // Example: an empty title makes the box show "Kringbaas".
        QCOMPARE(seen.title, title.isEmpty() ? QStringLiteral("Kringbaas") : title);
        QCOMPARE(seen.text, hostileText);
        QVERIFY(seen.textIsPlain);
        QCOMPARE(seen.parent, &owner);
        QVERIFY(seen.modal);
        QTEST(seen.icon, "icon");
        QTEST(seen.buttons, "buttons");
        QTEST(seen.defaultButton, "defaultButton");
        QTEST(answer, "answer");
    }

    void inputBox_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<Act>("act");
        // A null string leaves the default text in place, while an empty string clears it. The
        // "text cleared" row therefore expects an accepted empty answer, not a cancel.
        QTest::addColumn<QString>("typed");  // null: leave the text; otherwise replace it
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("answer");

        QTest::newRow("default text taken")
            << ""
            << "PA3ABC" << Act::Click << QString() << true << "PA3ABC";
        QTest::newRow("text typed") << "Nieuwe call"
                                    << "PA3ABC" << Act::Click << "PD0XYZ/P" << true << "PD0XYZ/P";
        QTest::newRow("text cleared") << ""
                                      << "PA3ABC" << Act::Click << "" << true << "";
        QTest::newRow("Enter") << ""
                               << "" << Act::Enter << "PD0XYZ" << true << "PD0XYZ";
        // Text is typed and then Cancel is clicked, so the typed text must be discarded.
        QTest::newRow("Cancel") << ""
                                << "PA3ABC" << Act::Click << "PD0XYZ" << false << QString();
        QTest::newRow("Escape") << ""
                                << "PA3ABC" << Act::Escape << QString() << false << QString();
        QTest::newRow("closed") << ""
                                << "PA3ABC" << Act::Close << QString() << false << QString();
    }

    void inputBox() {
        QFETCH(QString, title);
        QFETCH(QString, defaultText);
        QFETCH(Act, act);
        QFETCH(QString, typed);
        QFETCH(bool, answered);
        QFETCH(QString, answer);

        QWidget owner;
        SeenInput seen;
        whenModalOpens([&](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            auto *edit = modal->findChild<QLineEdit *>();
            auto *buttonBox = modal->findChild<QDialogButtonBox *>();
            // Closing any other modal lets input() return, so seen.found reports the mismatch.
            if (!dialog || !edit || !buttonBox) {
                modal->close();
                return;
            }
            seen.found = true;
            seen.title = dialog->windowTitle();
            seen.prompt = dialog->labelText();
            seen.text = edit->text();
            const QLabel *label = labelShowing(dialog, hostileText);
            seen.promptIsPlain = label && label->textFormat() == Qt::PlainText;
            seen.parent = dialog->parentWidget();
            seen.modal = dialog->isModal();
            // Selecting all and pressing Delete empties the field before typing, so the typed text
            // replaces the default rather than being appended to it.
            if (!typed.isNull()) {
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, typed);
            }
            // Return goes to the line edit, where a user would press it, and the dialog then
            // accepts through its default button.
            if (act == Act::Enter) {
                QTest::keyClick(edit, Qt::Key_Return);
                return;
            }
            // The answered flag picks the button to click, OK or Cancel; Escape and Close ignore
            // it.
            ending(dialog, act,
                   buttonBox->button(answered ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
        });

        platform::QtMessageBoxes boxes;
        // nullopt means the dialog was cancelled; any value, even an empty one, means it was
        // accepted.
        const std::optional<QString> result = boxes.input(&owner, hostileText, title, defaultText);

        QVERIFY(seen.found);
        QCOMPARE(seen.title, title.isEmpty() ? QStringLiteral("Kringbaas") : title);
        QCOMPARE(seen.prompt, hostileText);
        QVERIFY(seen.promptIsPlain);
        QCOMPARE(seen.text, defaultText);
        QCOMPARE(seen.parent, &owner);
        QVERIFY(seen.modal);
        // Separates an accepted empty string from a cancel.
        QCOMPARE(result.has_value(), answered);
        if (answered) {
            QCOMPARE(*result, answer);
        }
    }

    void dutchButtons_data() {
        QTest::addColumn<bool>("input");
        QTest::addColumn<MessageStyle>("style");
        QTest::addColumn<QStringList>("texts");  // sorted

        QTest::newRow("Yes/No") << false << MessageStyle::YesNoQuestion << QStringList{"Ja", "Nee"};
        QTest::newRow("OK/Cancel")
            << false << MessageStyle::OkCancelExclamation << QStringList{"Annuleren", "OK"};
        QTest::newRow("OK") << false << MessageStyle::OkInformation << QStringList{"OK"};
        // For the input row the style column is not used; the input box always offers OK and
        // Cancel.
        QTest::newRow("input") << true << MessageStyle::OkOnly << QStringList{"Annuleren", "OK"};
    }

    // With Qt's own Dutch translation loaded, as the program does, the buttons read Dutch.
    void dutchButtons() {
        QFETCH(bool, input);
        QFETCH(MessageStyle, style);

        QTranslator translator;
        // Loads qtbase_nl from Qt's translation folder with "_" as the separator between name and
        // locale.
        if (!translator.load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            // The test is skipped rather than failed, because the translation files come from an
            // optional package.
            QSKIP("Qt's Dutch translation (qt6-translations-l10n) is not installed");
        }
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // The guard removes the translator on every exit, failed checks included, so later tests
        // see the untranslated texts. It is declared after the translator, so removal happens
        // before the translator is destroyed.
        const auto removeTranslator =
            qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });

        QStringList texts;
        whenModalOpens([&texts](QWidget *modal) {
            texts = buttonTexts(modal);
            // Escape ends either dialog without a choice, and the answer is not checked here.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        platform::QtMessageBoxes boxes;
        if (input) {
            // A null owner is accepted and the box gets no parent.
            boxes.input(nullptr, QStringLiteral("Call"));
        } else {
            boxes.show(nullptr, QStringLiteral("Doorgaan?"), style);
        }
        QTEST(texts, "texts");
    }

    // The bar under the round sheet and the ham list: four buttons a screen reader names, each
    // saying only that it was pressed, and the caption its owner writes between them.
    void navigationBar() {
        platform::NavigationBar bar;
        QSignalSpy first(&bar, &platform::NavigationBar::firstPressed);
        QSignalSpy previous(&bar, &platform::NavigationBar::previousPressed);
        QSignalSpy next(&bar, &platform::NavigationBar::nextPressed);
        QSignalSpy last(&bar, &platform::NavigationBar::lastPressed);
        // Pairs each button with its own spy, in bar order.
        const QList<std::pair<QToolButton *, const QSignalSpy *>> buttons = {
            {bar.firstButton(), &first},
            {bar.previousButton(), &previous},
            {bar.nextButton(), &next},
            {bar.lastButton(), &last}};
        QStringList names;
        for (const auto &[button, spy] : buttons) {
            names << button->accessibleName();
            QTest::mouseClick(button, Qt::LeftButton);
            // Each click must raise its own signal exactly once.
            QCOMPARE(spy->size(), 1);
        }
        QCOMPARE(names, QStringList({"Eerste", "Vorige", "Volgende", "Laatste"}));
        // The total of 4 also rules out a click raising another button's signal, for example the
        // last button raising firstPressed, which the per-button check would miss.
        QCOMPARE(first.size() + previous.size() + next.size() + last.size(), 4);

        bar.setCaption(QStringLiteral("Ronde : 3 van de 12"));
        QCOMPARE(bar.caption(), QStringLiteral("Ronde : 3 van de 12"));
        // The first QLabel child is taken to be the caption.
        const QLabel *caption = bar.findChild<QLabel *>();
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Ronde : 3 van de 12"));
        // The caption's accessible name must follow its text, so a screen reader reads the current
        // position.
        QCOMPARE(caption->accessibleName(), caption->text());
    }

    // Other suites script their boxes with this; the order and the defaults must hold.
    void fakeMessageBoxesScript() {
        // The fake hands out queued answers and inputs first in, first out. With the answer queue
        // empty, show() returns the first button of the style: Yes for YesNo, Ok for OkCancel.
        platform::fakes::FakeMessageBoxes boxes;
        QWidget owner;
        boxes.queueAnswer(MessageAnswer::Cancel);
        boxes.queueAnswer(MessageAnswer::No);
        // A null QString queues an accepted empty answer; nullopt queues a cancel.
        boxes.queueInput(QString());
        boxes.queueInput(std::nullopt);

        QCOMPARE(boxes.show(&owner, "a", MessageStyle::OkCancelCritical), MessageAnswer::Cancel);
        QCOMPARE(boxes.show(nullptr, "b", MessageStyle::YesNoQuestion, "Ronde"), MessageAnswer::No);
        QCOMPARE(boxes.show(nullptr, "c", MessageStyle::YesNoInformation), MessageAnswer::Yes);
        QCOMPARE(boxes.show(nullptr, "d", MessageStyle::OkCancel), MessageAnswer::Ok);
        // Both queued answers have been used, and the two defaults did not queue anything.
        QCOMPARE(boxes.pendingAnswers(), 0);

        const std::optional<QString> first = boxes.input(&owner, "Call", {}, "PA3ABC");
        QVERIFY(first.has_value());
        QCOMPARE(*first, QString());
        QCOMPARE(boxes.input(nullptr, "Call"), std::nullopt);
        // An empty input queue answers as a cancel.
        QCOMPARE(boxes.input(nullptr, "Call"), std::nullopt);

        // Every show() is recorded, whether its answer came from the queue or from the defaults.
        QCOMPARE(boxes.shown().size(), 4);
        const auto &shownFirst = boxes.shown().at(0);
        QCOMPARE(shownFirst.text, QStringLiteral("a"));
        // With no title given, the record holds the default title, as the real boxes would show.
        QCOMPARE(shownFirst.title, QStringLiteral("Kringbaas"));
        QCOMPARE(shownFirst.style, MessageStyle::OkCancelCritical);
        QCOMPARE(shownFirst.owner, &owner);
        QCOMPARE(boxes.shown().at(1).title, QStringLiteral("Ronde"));
        // The record keeps the answer actually returned, including a default one.
        QCOMPARE(boxes.shown().at(2).answer, MessageAnswer::Yes);

        // All three input() calls are recorded, including the one answered from the empty queue.
        QCOMPARE(boxes.asked().size(), 3);
        QCOMPARE(boxes.asked().at(0).prompt, QStringLiteral("Call"));
        QCOMPARE(boxes.asked().at(0).title, QStringLiteral("Kringbaas"));
        QCOMPARE(boxes.asked().at(0).defaultText, QStringLiteral("PA3ABC"));
    }
};

// The generated .moc file included after this line is needed because PlatformTest uses Q_OBJECT
// and is declared in this .cpp file rather than in a header.
KB_TEST_MAIN(PlatformTest)
#include "tst_platform.moc"
