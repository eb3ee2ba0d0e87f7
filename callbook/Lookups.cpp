/*
 * Stores the chosen callbook account, loads the client module on demand, and remembers call
 * look-ups for a run. readAccount and writeAccount keep the service word and the cleaned user name
 * as two lines of one file, and LoadedCallbook gets the module's ClientFactory through
 * platform::loadModule. Lookups turns each call into trimmed capitals, answers from answers_ when
 * it can, and queues callbacks in waiting_ while a request is out. It makes its client lazily, at
 * most once between resets. Replies pass through answered, which fills the cache or reports a
 * failure once per kind through say, while generation_ drops replies of a client replaced by
 * reset.
 */
#include "callbook/Lookups.h"

#include "platform/Module.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace callbook {

namespace {

constexpr char kAccountFile[] = "callbook";
constexpr char kModuleName[] = "kringbaas-callbook.so";
// The kind of failure that is said once: the problems of Outcome, and a client not made.
constexpr int kNoClient = -1;

}  // namespace

// The word written as the first line of the account file; readAccount compares against this same
// function, so reading and writing stay in step.
QString serviceWord(Service service) {
    switch (service) {
        case Service::HamQth:
            return QStringLiteral("hamqth");
        case Service::Qrz:
            return QStringLiteral("qrz");
        case Service::None:
            break;
    }
    return QStringLiteral("geen");
}

QString serviceName(Service service) {
    switch (service) {
        case Service::HamQth:
            return QStringLiteral("HamQTH");
        case Service::Qrz:
            return QStringLiteral("QRZ.com");
        case Service::None:
            break;
    }
    return QStringLiteral("geen");
}

// A missing or unopenable file gives a default Account. CRLF line ends do no harm: the first line
// is trimmed, and cleanField drops the carriage return from the second.
Account readAccount(const QString &dataFolder) {
    QFile file(QDir(dataFolder).filePath(QLatin1String(kAccountFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    Account account;
    const QString word = lines.value(0).trimmed();
    if (word == serviceWord(Service::HamQth)) {
        account.service = Service::HamQth;
    } else if (word == serviceWord(Service::Qrz)) {
        account.service = Service::Qrz;
    }
    account.user = cleanField(lines.value(1));
    return account;
}

// The user name goes through cleanField, which removes control characters, so a newline in it
// cannot add a line and shift the file's layout.
bool writeAccount(const QString &dataFolder, const Account &account, QString *reason) {
    const QString text = serviceWord(account.service) + QLatin1Char('\n') +
                         cleanField(account.user) + QLatin1Char('\n');
    return platform::writeWholeFile(QDir(dataFolder).filePath(QLatin1String(kAccountFile)),
                                    text.toUtf8(), reason);
}

QStringList LoadedCallbook::modulePathsFor(const QString &programFolder,
                                           const QString &installedRelative) {
    return platform::modulePaths(programFolder, installedRelative,
                                 QString::fromLatin1(kModuleName));
}

// On failure *reason is written, so it must not be null then; the loader's own explanation follows
// the module name in the message.
ClientFactory *LoadedCallbook::factory(QString *reason) {
    QString why;
    if (auto *made = platform::loadModule<ClientFactory>(module_, modulePaths_, &why)) {
        return made;
    }
    *reason = QStringLiteral("Callbook niet beschikbaar: het onderdeel %1 %2.")
                  .arg(QLatin1String(kModuleName), why);
    return nullptr;
}

Lookups::Lookups(ClientMaker makeClient, QObject *parent)
    : QObject(parent), makeClient_(std::move(makeClient)) {}

Lookups::~Lookups() = default;

// Normalising the key makes " pa3abc " and "PA3ABC" share one cache entry and one request. A
// cached nullopt means not found: found is never called for it.
void Lookups::lookUp(const QString &call, Found found) {
    const QString key = call.trimmed().toUpper();
    if (key.isEmpty()) {
        return;
    }
    if (auto known = answers_.constFind(key); known != answers_.cend()) {
        if (known->has_value()) {
            found(**known);
        }
        return;
    }
    if (auto pending = waiting_.find(key); pending != waiting_.end()) {
        pending->push_back(std::move(found));
        return;
    }
    // clientTried_ keeps a failed maker from being called on every look-up until reset. An empty
    // problem means no service is chosen, so nothing is said; otherwise it is said under
    // kNoClient, a kind kept apart from the Outcome problems.
    if (!client_ && !clientTried_) {
        clientTried_ = true;
        QString problem;
        client_ = makeClient_ ? makeClient_(&problem) : nullptr;
        if (!client_ && !problem.isEmpty()) {
            say(kNoClient, problem);
        }
    }
    // Without a client the callback is dropped and never called.
    if (!client_) {
        return;
    }
    waiting_[key].push_back(std::move(found));
    // The captured generation lets a reply from a client replaced by reset be ignored, so it
    // cannot empty the new waiting_ list of the same call.
    const quint64 generation = generation_;
    client_->lookUp(key, [this, key, generation](const Outcome &outcome) {
        if (generation == generation_) {
            answered(key, outcome);
        }
    });
}

// take removes the callbacks before any is called, so a callback that asks for the same call again
// meets the cache, not a stale queue. For NotFound and Failed the queued callbacks are dropped
// uncalled.
void Lookups::answered(const QString &call, const Outcome &outcome) {
    const std::vector<Found> waiting = waiting_.take(call);
    switch (outcome.kind) {
        case Outcome::Kind::Found:
            answers_.insert(call, outcome.station);
            for (const Found &found : waiting) {
                found(outcome.station);
            }
            break;
        case Outcome::Kind::NotFound:
            answers_.insert(call, std::nullopt);
            break;
        case Outcome::Kind::Failed:
            // Asked again when the call is placed again: the network may be back.
            say(int(outcome.problem), problemText(outcome));
            break;
    }
}

// Gives nullopt both for a call never asked and for one the service did not know.
std::optional<Station> Lookups::known(const QString &call) const {
    return answers_.value(call.trimmed().toUpper(), std::nullopt);
}

// The client moves into a shared_ptr held by a zero-delay timer's lambda, so it is destroyed only
// after the event loop runs again, not while it may still be inside its own reply callback.
void Lookups::reset() {
    ++generation_;
    // The client may be the one answering right now: it goes once that answer is done.
    if (client_) {
        QTimer::singleShot(0, this, [gone = std::shared_ptr<Client>(std::move(client_))] {});
    }
    clientTried_ = false;
    answers_.clear();
    waiting_.clear();
    // Clearing said_ lets each kind of failure be reported again after the reset.
    said_.clear();
}

// Reports a kind only the first time it is seen; later failures of that kind are silent.
void Lookups::say(int kind, const QString &text) {
    if (said_.contains(kind)) {
        return;
    }
    said_.insert(kind);
    Q_EMIT problem(text);
}

// Problem::None gives empty text. A detail is cleaned and added in brackets: NoNetwork with detail
// " host not found " gives "Callbook niet bereikbaar (host not found)".
QString problemText(const Outcome &outcome) {
    QString text;
    switch (outcome.problem) {
        case Outcome::Problem::None:
            return {};
        case Outcome::Problem::NoPassword:
            text = QStringLiteral(
                "Callbook: er is geen wachtwoord bewaard; vul het in bij "
                "Extra, Callbook…");
            break;
        case Outcome::Problem::NoNetwork:
            text = QStringLiteral("Callbook niet bereikbaar");
            break;
        case Outcome::Problem::TooSlow:
            text = QStringLiteral("Callbook antwoordt niet binnen 3 seconden");
            break;
        case Outcome::Problem::WrongLogin:
            text = QStringLiteral("Callbook: gebruikersnaam of wachtwoord niet juist");
            break;
        case Outcome::Problem::SubscriptionExpired:
            text = QStringLiteral("Callbook: het abonnement is verlopen of geeft geen toegang");
            break;
        case Outcome::Problem::Unreadable:
            text = QStringLiteral("Callbook: het antwoord is niet te lezen");
            break;
        case Outcome::Problem::Refused:
            text = QStringLiteral(
                "Callbook: het antwoord kwam niet beveiligd (https) en is "
                "geweigerd");
            break;
        case Outcome::Problem::ServiceError:
            text = QStringLiteral("Callbook meldt een fout");
            break;
    }
    const QString detail = cleanField(outcome.detail);
    return detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + QLatin1Char(')');
}

// Nowhere, and any value not listed in the switch, fall through to the last text.
QString placeText(PasswordPlace place) {
    switch (place) {
        case PasswordPlace::Keyring:
            return QStringLiteral("Het wachtwoord staat in de sleutelbos van de desktop.");
        case PasswordPlace::File:
            return QStringLiteral(
                "Er antwoordt geen sleutelbos: het wachtwoord staat in het "
                "bestand callbook-wachtwoord in de gegevensmap, dat alleen u "
                "kunt lezen.");
        case PasswordPlace::Nowhere:
            break;
    }
    return QStringLiteral("Er is geen wachtwoord bewaard.");
}

}  // namespace callbook

#include "moc_Lookups.cpp"
