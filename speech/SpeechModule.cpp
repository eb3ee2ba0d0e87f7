// The module kringbaas-speech: a Dutch voice of Qt TextToSpeech, made for the program when speech
// is first switched on (see LoadedVoice).

#include "speech/QtVoice.h"
#include "speech/Voice.h"

namespace speech {

class QtVoiceFactory : public QObject, public VoiceFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "nl.kringbaas.speech.VoiceFactory/1")
    Q_INTERFACES(speech::VoiceFactory)

public:
    std::unique_ptr<Voice> makeVoice(QString *missing) override { return QtVoice::make(missing); }
};

}  // namespace speech

#include "SpeechModule.moc"
