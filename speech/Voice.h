#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace speech {

// A speech engine with a Dutch voice. Saying never waits: the text is spoken while the program
// goes on, and finished() comes when it is done or was stopped.
class Voice : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts saying text, cutting off whatever is being said.
    virtual void say(const QString &text) = 0;
    // Stops at once.
    virtual void stop() = 0;

Q_SIGNALS:
    void finished();
};

// What the module kringbaas-speech offers: a voice. None when the machine has no speech engine or
// no Dutch voice; *missing then says in Dutch what is missing and how to get it.
class VoiceFactory {
public:
    virtual ~VoiceFactory() = default;
    virtual std::unique_ptr<Voice> makeVoice(QString *missing) = 0;
};

}  // namespace speech

Q_DECLARE_INTERFACE(speech::VoiceFactory, "nl.kringbaas.speech.VoiceFactory/1")
