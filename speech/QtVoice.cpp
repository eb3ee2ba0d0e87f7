#include "speech/QtVoice.h"

#include "speech/Phrases.h"

#include <QTextToSpeech>

namespace speech {

// The engine on its own thread. A change of state that say() or stop() causes itself (the
// engine stops what it was saying before it says the next) is not the end of what was said.
class SpeechWorker : public QObject {
    Q_OBJECT

public:
    explicit SpeechWorker(std::unique_ptr<QTextToSpeech> speech) : speech_(std::move(speech)) {
        speech_->setParent(this);
        connect(speech_.get(), &QTextToSpeech::stateChanged, this, [this](auto state) {
            if (!ownCall_ && (state == QTextToSpeech::Ready || state == QTextToSpeech::Error)) {
                Q_EMIT finished();
            }
        });
    }
    ~SpeechWorker() override { speech_.release(); }  // a child: deleted with this object

    void say(const QString &text) {
        ownCall_ = true;
        speech_->say(text);
        ownCall_ = false;
    }
    void stop() {
        ownCall_ = true;
        speech_->stop();
        ownCall_ = false;
    }

Q_SIGNALS:
    void finished();

private:
    std::unique_ptr<QTextToSpeech> speech_;
    bool ownCall_ = false;
};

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
    const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
    QLocale chosen = QLocale::c();
    for (const QLocale &locale : speech->availableLocales()) {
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
    return std::unique_ptr<QtVoice>(new QtVoice(std::move(speech), chosen));
}

QtVoice::QtVoice(std::unique_ptr<QTextToSpeech> speech, QLocale locale)
    : locale_(std::move(locale)) {
    thread_.setObjectName(QStringLiteral("speech"));
    worker_ = new SpeechWorker(std::move(speech));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &SpeechWorker::finished, this, &Voice::finished, Qt::QueuedConnection);
    thread_.start();
}

// Whatever is being said stops with the program.
QtVoice::~QtVoice() {
    QMetaObject::invokeMethod(worker_, &SpeechWorker::stop, Qt::QueuedConnection);
    thread_.quit();
    thread_.wait();
}

void QtVoice::say(const QString &text) {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, text] { worker->say(text); }, Qt::QueuedConnection);
}

void QtVoice::stop() {
    QMetaObject::invokeMethod(worker_, &SpeechWorker::stop, Qt::QueuedConnection);
}

}  // namespace speech

#include "QtVoice.moc"

#include "moc_QtVoice.cpp"
