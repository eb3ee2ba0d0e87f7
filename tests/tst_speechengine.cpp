// The voice through the real engine: the module kringbaas-speech as the program loads it, Qt
// TextToSpeech, speech-dispatcher and espeak-ng's Dutch voice. The sound goes nowhere: the test
// gives speech-dispatcher a configuration of its own that plays through libao's null driver.

#include "CoreTestMain.h"
#include "speech/LoadedVoice.h"
#include "speech/Phrases.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

class SpeechEngineTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;

    bool write(const QString &path, const QByteArray &text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty()) {
            QSKIP("speech-dispatcher is not installed (packages-test.txt installs it)");
        }
        QVERIFY(home_.isValid());
        const QString home = home_.path();
        QVERIFY(write(home + QStringLiteral("/.libao"), "default_driver=null\n"));
        QVERIFY(write(home + QStringLiteral("/config/speech-dispatcher/speechd.conf"),
                      "AudioOutputMethod \"libao\"\n"
                      "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                      "DefaultModule espeak-ng\n"
                      "DefaultLanguage \"nl\"\n"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/run")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/cache")));
    }

    // The engine itself speaks Dutch: it goes from speaking back to ready, with no error.
    void engineSpeaksDutch() {
        QVERIFY(QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")));
        QTextToSpeech engine(QStringLiteral("speechd"));
        bool dutch = false;
        for (const QLocale &locale : engine.availableLocales()) {
            dutch = dutch || locale.language() == QLocale::Dutch;
        }
        QVERIFY(dutch);
        engine.setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
        QList<QTextToSpeech::State> states;
        connect(&engine, &QTextToSpeech::stateChanged, this,
                [&states](QTextToSpeech::State state) { states << state; });
        engine.say(QStringLiteral("Papa Alfa drie"));
        QVERIFY(QTest::qWaitFor([&] { return states.contains(QTextToSpeech::Ready); }, 20000));
        QVERIFY(states.contains(QTextToSpeech::Speaking));
        QVERIFY(!states.contains(QTextToSpeech::Error));
    }

    // The Dutch voice is found, and an announcement is said to its end.
    void dutchVoiceSpeaks() {
        speech::LoadedVoice voices(
            {QStringLiteral(KRINGBAAS_BUILD_DIR) + QStringLiteral("/kringbaas-speech.so")});
        QString missing;
        std::unique_ptr<speech::Voice> voice = voices.make(&missing);
        QVERIFY2(voice, qPrintable(missing));
        QSignalSpy finished(voice.get(), &speech::Voice::finished);
        voice->say(speech::phrases::turnGiven(QStringLiteral("PA3ABC"), QStringLiteral("Jan")));
        QVERIFY(finished.wait(20000));
        voice->stop();
    }
};

KB_CORE_TEST_MAIN(SpeechEngineTest)
#include "tst_speechengine.moc"
