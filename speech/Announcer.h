#pragma once

#include "speech/Voice.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace speech {

// What the program says while "Spraak " is ticked, one announcement at a time, in the order they
// came. An announcement of a kind that is already waiting, or being said, replaces it: after two
// turns given quickly only the latest is said. Announcing never waits for the voice.
//
// The voice is made when speech is first switched on (the engine's libraries are not loaded
// before). When there is none, unavailable() says once, for the whole run, what is missing; the
// announcements are then dropped.
class Announcer : public QObject {
    Q_OBJECT

public:
    enum class Kind { Confirmation, CallPlaced, TurnGiven, TimeUp };
    using VoiceMaker = std::function<std::unique_ptr<Voice>(QString *missing)>;

    explicit Announcer(VoiceMaker makeVoice, QObject *parent = nullptr);
    ~Announcer() override;

    // Speech on or off; off stops at once and forgets what was waiting.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Whether a voice could be made (false before speech was first switched on).
    bool hasVoice() const { return voice_ != nullptr; }

    void announce(Kind kind, const QString &text);

Q_SIGNALS:
    void unavailable(const QString &message);

private:
    void speakNext();
    void voiceFinished();

    VoiceMaker makeVoice_;
    std::unique_ptr<Voice> voice_;
    bool triedVoice_ = false;
    bool enabled_ = false;
    std::optional<Kind> speaking_;
    std::vector<std::pair<Kind, QString>> waiting_;
};

}  // namespace speech
