#pragma once

#include "speech/Voice.h"

#include <QPluginLoader>
#include <QStringList>

#include <memory>

namespace speech {

// Makes the voice from the module kringbaas-speech (Qt TextToSpeech), loaded when speech is
// first switched on: the program does not load the speech libraries while it starts. The module
// stays loaded while this object lives; every voice it made must go first.
class LoadedVoice {
public:
    explicit LoadedVoice(QStringList modulePaths) : modulePaths_(std::move(modulePaths)) {}

    static QStringList modulePathsFor(const QString &programFolder,
                                      const QString &installedRelative);

    // A voice; none when the module cannot be loaded or has no Dutch voice (*missing says why,
    // in Dutch, and how to get it).
    std::unique_ptr<Voice> make(QString *missing);

private:
    QStringList modulePaths_;
    QPluginLoader module_;
};

}  // namespace speech
