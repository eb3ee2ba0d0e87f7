/*
 * Keeps a live-page server publishing the round sheet as JSON while sharing is on. Every sheet
 * signal arms one zero-interval timer, so a burst of changes in a single pass of the event loop
 * ends in a single publish. start() builds the server through the factory and swaps it in only
 * after it listens. stop() drops the server and stops the timer. sharingChanged fires only when
 * sharing goes from off to on or from on to off.
 */
#include "live/LiveShare.h"

#include "live/RoundJson.h"

namespace live {

LiveShare::LiveShare(const roundmodel::RoundSheet &sheet, Factory factory, QObject *parent)
    : QObject(parent), sheet_(sheet), factory_(std::move(factory)) {
    // Single-shot with no delay: the publish runs once control returns to the event loop, after
    // every change made in the same pass.
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &LiveShare::publish);

    using roundmodel::RoundSheet;
    const auto changed = [this] { roundChanged(); };
    connect(&sheet, &RoundSheet::textChanged, this, changed);
    connect(&sheet, &RoundSheet::cellChanged, this, changed);
    connect(&sheet, &RoundSheet::awayChanged, this, changed);
    connect(&sheet, &RoundSheet::listeningChanged, this, changed);
    connect(&sheet, &RoundSheet::turnChanged, this, changed);
    connect(&sheet, &RoundSheet::plannedTimeChanged, this, changed);
    connect(&sheet, &RoundSheet::beginTimeChanged, this, changed);
    connect(&sheet, &RoundSheet::roundShown, this, changed);
    connect(&sheet, &RoundSheet::stored, this, changed);
}

LiveShare::~LiveShare() = default;

bool LiveShare::start(quint16 port, QString *error) {
    // While sharing, port 0 or the current port keeps the running server and succeeds without
    // building another.
    if (isOn() && (port == 0 || port == server_->port())) {
        return true;
    }
    std::unique_ptr<Sharing> server = factory_(error);
    if (!server) {
        return false;
    }
    server->setOpenToAll(openToAll_);
    // A server on another port replaces the one before only once it listens.
    if (!server->listen(port, error)) {
        return false;
    }
    // The new server gets the current round at once, so the page has content before any change
    // comes in.
    server->publish(roundJson(sheet_));
    const bool wasOn = isOn();
    // Assigning the unique_ptr destroys any previous server here, so a restart on a new port never
    // leaves two servers at once.
    server_ = std::move(server);
    if (!wasOn) {
        Q_EMIT sharingChanged(true);
    }
    return true;
}

void LiveShare::setOpenToAll(bool open) {
    openToAll_ = open;
    if (server_) {
        server_->setOpenToAll(open);
    }
}

void LiveShare::stop() {
    if (!server_) {
        return;
    }
    // A change still queued must not fire for a server that is gone.
    pending_.stop();
    server_.reset();
    Q_EMIT sharingChanged(false);
}

void LiveShare::roundChanged() {
    // Nothing is queued while sharing is off, and a timer already armed is not restarted.
    if (server_ && !pending_.isActive()) {
        pending_.start();
    }
}

void LiveShare::publish() {
    if (server_) {
        server_->publish(roundJson(sheet_));
    }
}

}  // namespace live

#include "moc_LiveShare.cpp"
