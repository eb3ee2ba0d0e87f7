#pragma once

#include "speech/Voice.h"

#include <QTextToSpeech>

#include <memory>

namespace speech {

// A Dutch voice of Qt TextToSpeech (on Linux: speech-dispatcher, with espeak-ng's Dutch voice).
class QtVoice : public Voice {
    Q_OBJECT

public:
    // None when there is no engine or no Dutch voice; *missing says which, and how to get it.
    // engine: Qt's name of the engine to use; empty for the first there is.
    static std::unique_ptr<QtVoice> make(QString *missing, const QString &engine = {});

    void say(const QString &text) override;
    void stop() override;

    QLocale locale() const { return speech_->locale(); }

private:
    explicit QtVoice(std::unique_ptr<QTextToSpeech> speech);
    void stateChanged(QTextToSpeech::State state);

    std::unique_ptr<QTextToSpeech> speech_;
    bool ownCall_ = false;  // a change of state that say() or stop() itself causes
};

}  // namespace speech
