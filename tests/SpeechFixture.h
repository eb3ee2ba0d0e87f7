#pragma once

#include "speech/Announcer.h"
#include "speech/Voice.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace fixture {

// A voice that notes what it was told. Nothing is said until the test says it finished.
class FakeVoice : public speech::Voice {
public:
    ~FakeVoice() override {
        if (stopsWhenGone) {
            *stopsWhenGone = stops;
        }
    }
    void say(const QString &text) override {
        said << text;
        speaking = true;
        if (finishesAtOnce) {
            finish();
        }
    }
    void stop() override {
        ++stops;
        speaking = false;
    }
    // The engine is done with the text it was saying.
    void finish() {
        speaking = false;
        Q_EMIT finished();
    }

    QStringList said;
    int stops = 0;
    bool speaking = false;
    int *stopsWhenGone = nullptr;  // where the count of stops goes when the voice goes
    bool finishesAtOnce = false;   // a voice that is done as soon as it is told
};

// Makes the voices of a window or an announcer: a FakeVoice, or none with what is missing.
struct FakeVoices {
    QString missing;  // when set, no voice is made and this is said instead
    int made = 0;     // how often a voice was asked for
    QPointer<FakeVoice> voice;
    int stopsWhenGone = -1;     // how often the last voice was stopped, once it is gone
    bool finishAtOnce = false;  // the voices made are done as soon as they are told

    speech::Announcer::VoiceMaker maker() {
        return [this](QString *why) -> std::unique_ptr<speech::Voice> {
            ++made;
            if (!missing.isEmpty()) {
                *why = missing;
                return nullptr;
            }
            auto fake = std::make_unique<FakeVoice>();
            fake->stopsWhenGone = &stopsWhenGone;
            fake->finishesAtOnce = finishAtOnce;
            voice = fake.get();
            return fake;
        };
    }
    QStringList said() const { return voice ? voice->said : QStringList(); }
};

}  // namespace fixture
