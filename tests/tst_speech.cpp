/*
 * Tests the Dutch spelling of calls, the phrases built from a call and a name, and the Announcer
 * that queues announcements by kind and passes them to a voice. Voices come from the fixture's
 * FakeVoices, whose maker counts the voices it makes and whose voice records what it was told to
 * say and how often it was stopped. Each step, such as a voice finishing or speech being switched
 * off, is driven by hand, so every check sees a fixed order of events.
 */
#include "CoreTestMain.h"
#include "SpeechFixture.h"
#include "speech/Announcer.h"
#include "speech/Phonetic.h"
#include "speech/Phrases.h"

#include <QSignalSpy>
#include <QTest>

using speech::Announcer;
using Kind = speech::Announcer::Kind;

class SpeechTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row maps a call to the text expected from spokenCall: a slash becomes "streep", case
    // and surrounding blanks do not matter, and a call with nothing to spell gives empty text.
    void callsAreSpelled_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("digits") << "PA3ABC"
                                << "Papa Alfa drie Alfa Bravo Charlie";
        QTest::newRow("every figure") << "0123456789"
                                      << "nul één twee drie vier vijf zes zeven acht negen";
        QTest::newRow("portable") << "ON4XYZ/P"
                                  << "Oscar November vier X-ray Yankee Zulu streep Papa";
        QTest::newRow("prefix and suffix") << "DL/PD0A/M"
                                           << "Delta Lima streep Papa Delta nul Alfa streep Mike";
        QTest::newRow("lower case, blanks") << " pi4zud "
                                            << "Papa India vier Zulu Uniform Delta";
        QTest::newRow("letters only") << "KLMQWJ"
                                      << "Kilo Lima Mike Quebec Whiskey Juliett";
        QTest::newRow("nothing to spell") << "-"
                                          << "";
    }
    void callsAreSpelled() {
        QFETCH(QString, call);
        // QTEST compares the spelled call with the row's "spoken" column.
        QTEST(speech::spokenCall(call), "spoken");
    }

    void phrasesSayCallAndName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        using namespace speech::phrases;
        QTest::newRow("turn, name known")
            << turnGiven("PA3ABC", "Jan") << "Papa Alfa drie Alfa Bravo Charlie, Jan";
        // A name of only a blank adds no ", name" part, just as an empty name does in the last
        // row.
        QTest::newRow("turn, unknown call") << turnGiven("PD0A", " ") << "Papa Delta nul Alfa";
        // callPlaced puts "Rij n: " before the spelled call, with n the row number passed in.
        QTest::newRow("placed, with row")
            << callPlaced(7, "PA3ABC", "Jan") << "Rij 7: Papa Alfa drie Alfa Bravo Charlie, Jan";
        QTest::newRow("placed, no name") << callPlaced(2, "ON4XYZ/P", "")
                                         << "Rij 2: Oscar November vier X-ray Yankee Zulu "
                                            "streep Papa";
    }
    void phrasesSayCallAndName() {
        QFETCH(QString, text);
        QTEST(text, "expected");
    }

    // What is said, in what order: one at a time, the next when the voice is done; a newer
    // announcement of a kind replaces one waiting or being said.
    void orderAndReplacement_data() {
        // Each step is either "kind:text" to announce, "finish" to end what the voice is saying,
        // or "off"/"on" to switch speech.
        QTest::addColumn<QStringList>("steps");  // "kind:text", "finish", "off", "on"
        QTest::addColumn<QStringList>("said");
        // How often the voice was stopped.
        QTest::addColumn<int>("stops");
        QTest::newRow("one after the other")
            << QStringList{"placed:Rij 1", "turn:A", "finish", "finish"}
            << QStringList{"Rij 1", "A"} << 0;
        // A has already reached the voice when B comes, so both are said and nothing is stopped.
        QTest::newRow("two turns quickly: only the latest")
            << QStringList{"turn:A", "turn:B", "finish"} << QStringList{"A", "B"} << 0;
        QTest::newRow("a turn waiting is replaced")
            << QStringList{"placed:Rij 1", "turn:A", "turn:B", "finish", "finish"}
            << QStringList{"Rij 1", "B"} << 0;
        // Tijd is spoken while Rij 1 and A wait; Rij 2 replaces Rij 1 but is queued behind A, so
        // the three finishes give Tijd, A, Rij 2.
        QTest::newRow("a replaced announcement goes to the back")
            << QStringList{"time:Tijd", "placed:Rij 1", "turn:A", "placed:Rij 2",
                           "finish",    "finish",       "finish"}
            << QStringList{"Tijd", "A", "Rij 2"} << 0;
        // Switching off while Rij 1 is being said stops the voice once and drops the waiting A; B,
        // announced while off, is never said.
        QTest::newRow("tick removed mid-sentence: stopped, nothing more")
            << QStringList{"placed:Rij 1", "turn:A", "off", "finish", "turn:B"}
            << QStringList{"Rij 1"} << 1;
        QTest::newRow("on again: speaks again")
            << QStringList{"turn:A", "off", "on", "turn:B"} << QStringList{"A", "B"} << 1;
        // Switching off while nothing is being said stops nothing.
        QTest::newRow("nothing said while idle and off")
            << QStringList{"off", "turn:A"} << QStringList{} << 0;
    }
    void orderAndReplacement() {
        QFETCH(QStringList, steps);
        fixture::FakeVoices voices;
        Announcer announcer(voices.maker());
        // The voice is made on the first switch on, so it must exist before any step runs.
        announcer.setEnabled(true);
        QVERIFY(voices.voice);
        for (const QString &step : steps) {
            if (step == QLatin1String("finish")) {
                voices.voice->finish();
            } else if (step == QLatin1String("off")) {
                announcer.setEnabled(false);
            } else if (step == QLatin1String("on")) {
                announcer.setEnabled(true);
            } else {
                const QString kind = step.section(QLatin1Char(':'), 0, 0);
                // The text is everything after the first colon, later colons included.
                const QString text = step.section(QLatin1Char(':'), 1);
                // Any kind other than "turn" or "placed" is taken as TimeUp.
                announcer.announce(kind == QLatin1String("turn")     ? Kind::TurnGiven
                                   : kind == QLatin1String("placed") ? Kind::CallPlaced
                                                                     : Kind::TimeUp,
                                   text);
            }
        }
        QTEST(voices.voice->said, "said");
        QTEST(voices.voice->stops, "stops");
        // Switching off and on again never makes a second voice.
        QCOMPARE(voices.made, 1);
    }

    // Without an engine (or a Dutch voice) the choice stands, it is said once what is missing,
    // and announcements go nowhere.
    void noVoiceSaidOnce() {
        fixture::FakeVoices voices;
        // With missing set, the maker gives no voice, and this text is what unavailable is
        // expected to carry.
        voices.missing = speech::phrases::noDutchVoice();
        Announcer announcer(voices.maker());
        QSignalSpy unavailable(&announcer, &Announcer::unavailable);
        announcer.setEnabled(true);
        announcer.announce(Kind::TurnGiven, QStringLiteral("A"));
        announcer.setEnabled(false);
        // Switching off and on again neither makes another voice nor emits unavailable a second
        // time.
        announcer.setEnabled(true);
        QVERIFY(announcer.isEnabled());
        QVERIFY(!announcer.hasVoice());
        QCOMPARE(voices.made, 1);
        QCOMPARE(unavailable.size(), 1);
        QCOMPARE(unavailable[0][0].toString(), voices.missing);
        QVERIFY(voices.missing.contains(QStringLiteral("speech-dispatcher-espeak-ng")));
    }

    // Nothing is loaded until speech is first switched on; closing stops the voice.
    void voiceMadeWhenFirstOnAndStoppedAtTheEnd() {
        fixture::FakeVoices voices;
        auto announcer = std::make_unique<Announcer>(voices.maker());
        // Announcing before speech is switched on makes no voice.
        announcer->announce(Kind::TurnGiven, QStringLiteral("A"));
        QCOMPARE(voices.made, 0);
        announcer->setEnabled(true);
        announcer->announce(Kind::TurnGiven, QStringLiteral("A"));
        QVERIFY(voices.voice->speaking);
        // Destroying the announcer releases the voice after stopping it once.
        announcer.reset();
        QVERIFY(!voices.voice);
        QCOMPARE(voices.stopsWhenGone, 1);
    }
};

KB_CORE_TEST_MAIN(SpeechTest)
#include "tst_speech.moc"
