/*
 * Keeps one announcement being said in speaking_ and the rest in waiting_, in arrival order. When
 * speech is idle, announce starts the next one at once. Voice::finished clears speaking_ and
 * starts the next through voiceFinished. The voice is made at most once, on the first switch-on.
 */
#include "speech/Announcer.h"

#include <algorithm>

namespace speech {

Announcer::Announcer(VoiceMaker makeVoice, QObject *parent)
    : QObject(parent), makeVoice_(std::move(makeVoice)) {}

// Disconnecting first keeps a finished signal raised by stop() from reaching the announcer while
// it is destroyed.
Announcer::~Announcer() {
    if (voice_) {
        voice_->disconnect(this);
        voice_->stop();
    }
}

void Announcer::setEnabled(bool on) {
    if (!on) {
        enabled_ = false;
        waiting_.clear();
        // speaking_ is cleared before stop(), so a finished signal from stop() makes voiceFinished
        // return without starting anything.
        if (voice_ && speaking_) {
            speaking_.reset();
            voice_->stop();
        }
        return;
    }
    // After a failed attempt, switching on again neither retries nor repeats unavailable. announce
    // then drops everything for lack of a voice.
    if (!triedVoice_) {
        triedVoice_ = true;
        QString missing;
        voice_ = makeVoice_ ? makeVoice_(&missing) : nullptr;
        if (voice_) {
            connect(voice_.get(), &Voice::finished, this, &Announcer::voiceFinished);
        } else {
            Q_EMIT unavailable(missing);
        }
    }
    enabled_ = true;
}

void Announcer::announce(Kind kind, const QString &text) {
    if (!enabled_ || !voice_ || text.isEmpty()) {
        return;
    }
    // The same kind being said is out of date: the newer one is said instead, at once.
    if (speaking_ == kind) {
        speaking_ = kind;
        voice_->say(text);
        return;
    }
    // At most one entry per kind waits. With waiting [TurnGiven, CallPlaced], a new TurnGiven
    // gives [CallPlaced, TurnGiven].
    const auto same = std::find_if(waiting_.begin(), waiting_.end(),
                                   [kind](const auto &entry) { return entry.first == kind; });
    if (same != waiting_.end()) {
        waiting_.erase(same);
    }
    waiting_.emplace_back(kind, text);
    if (!speaking_) {
        speakNext();
    }
}

void Announcer::speakNext() {
    if (waiting_.empty()) {
        return;
    }
    auto [kind, text] = waiting_.front();
    waiting_.erase(waiting_.begin());
    speaking_ = kind;
    voice_->say(text);
}

void Announcer::voiceFinished() {
    if (!speaking_) {
        return;
    }
    speaking_.reset();
    speakNext();
}

}  // namespace speech

#include "moc_Announcer.cpp"
#include "moc_Voice.cpp"
