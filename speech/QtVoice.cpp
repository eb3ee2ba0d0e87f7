#include "speech/QtVoice.h"

#include "speech/Phrases.h"

#include <QLocale>

namespace speech {

std::unique_ptr<QtVoice> QtVoice::make(QString *missing, const QString &engine) {
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty() || (!engine.isEmpty() && !engines.contains(engine))) {
        *missing = phrases::noEngine();
        return nullptr;
    }
    auto speech = std::make_unique<QTextToSpeech>(engine.isEmpty() ? engines.first() : engine);
    if (speech->state() == QTextToSpeech::Error) {
        *missing = phrases::noEngine();
        return nullptr;
    }
    // Dutch as spoken in the Netherlands first, then any Dutch.
    const QList<QLocale> locales = speech->availableLocales();
    const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
    QLocale chosen = QLocale::c();
    for (const QLocale &locale : locales) {
        if (locale.language() == QLocale::Dutch &&
            (chosen.language() != QLocale::Dutch || locale.territory() == dutch.territory())) {
            chosen = locale;
        }
    }
    if (chosen.language() != QLocale::Dutch) {
        *missing = phrases::noDutchVoice();
        return nullptr;
    }
    speech->setLocale(chosen);
    return std::unique_ptr<QtVoice>(new QtVoice(std::move(speech)));
}

QtVoice::QtVoice(std::unique_ptr<QTextToSpeech> speech) : speech_(std::move(speech)) {
    connect(speech_.get(), &QTextToSpeech::stateChanged, this, &QtVoice::stateChanged);
}

void QtVoice::say(const QString &text) {
    ownCall_ = true;
    speech_->say(text);
    ownCall_ = false;
}

void QtVoice::stop() {
    ownCall_ = true;
    speech_->stop();
    ownCall_ = false;
}

// Done: the engine is ready again after speaking, or it failed (nothing more will come).
void QtVoice::stateChanged(QTextToSpeech::State state) {
    if (!ownCall_ && (state == QTextToSpeech::Ready || state == QTextToSpeech::Error)) {
        Q_EMIT finished();
    }
}

}  // namespace speech
