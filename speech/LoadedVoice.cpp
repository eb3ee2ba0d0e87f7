/*
 * Loads the speech module as a Qt plugin from the given paths and asks its VoiceFactory for a
 * voice. If loading fails, *missing names the module file and the loader's reason.
 */
#include "speech/LoadedVoice.h"

#include "platform/Module.h"
#include "speech/Phrases.h"

namespace speech {

namespace {

constexpr char kModuleName[] = "kringbaas-speech.so";

}  // namespace

QStringList LoadedVoice::modulePathsFor(const QString &programFolder,
                                        const QString &installedRelative) {
    return platform::modulePaths(programFolder, installedRelative,
                                 QString::fromLatin1(kModuleName));
}

std::unique_ptr<Voice> LoadedVoice::make(QString *missing) {
    QString reason;
    if (auto *factory = platform::loadModule<VoiceFactory>(module_, modulePaths_, &reason)) {
        // Once the module is loaded, the factory fills *missing itself when it makes no voice.
        return factory->makeVoice(missing);
    }
    *missing = phrases::noModule(QString::fromLatin1(kModuleName) + QLatin1Char(' ') + reason);
    return nullptr;
}

}  // namespace speech
