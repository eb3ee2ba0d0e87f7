#pragma once

#include "speech/Voice.h"

#include <QLocale>
#include <QThread>

#include <memory>

class QTextToSpeech;

namespace speech {

class SpeechWorker;

// A Dutch voice of Qt TextToSpeech (on Linux: speech-dispatcher, with espeak-ng's Dutch voice).
// The engine lives on a thread of its own: telling speech-dispatcher to say or stop something
// waits for its answer over a socket, and the window never waits for that.
class QtVoice : public Voice {
    Q_OBJECT

public:
    // None when there is no engine or no Dutch voice; *missing says which, and how to get it.
    // engine: Qt's name of the engine to use; empty for the first there is.
    static std::unique_ptr<QtVoice> make(QString *missing, const QString &engine = {});
    ~QtVoice() override;

    void say(const QString &text) override;
    void stop() override;

    QLocale locale() const { return locale_; }

private:
    QtVoice(std::unique_ptr<QTextToSpeech> speech, QLocale locale);

    QThread thread_;
    SpeechWorker *worker_ = nullptr;  // on thread_; deleted there
    QLocale locale_;
};

}  // namespace speech
