/*
 * Carries out the HTTPS callbook client. lookUp and logIn wrap each callback with once; ask sends
 * a question with the current session, or queues it in waiting_ and calls ensureSession.
 * ensureSession runs one log-in at a time, with the password given at construction or one read
 * from the vault. loggedIn then answers every logIn caller and either asks again or fails each
 * queued look-up. All traffic passes through get, which holds a request to https, no redirects, a
 * size cap and a timeout, and through finish, which turns the ended reply into a parsed Reply or a
 * failure.
 */
#include "callbook/HttpsClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>

#include <utility>

namespace callbook {

namespace {

constexpr char kProgram[] = "Kringbaas";

// Only problem and detail are filled in; the station stays default, so callers of a Failed outcome
// read nothing else.
Outcome failed(Outcome::Problem problem, const QString &detail = {}) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::Failed;
    outcome.problem = problem;
    outcome.detail = detail;
    return outcome;
}

// The query of a request, each value percent-encoded whole (a password may hold & = + ; %).
QUrl withQuery(QUrl url, const std::vector<std::pair<const char *, QString>> &items) {
    // Keys go in raw and only values are encoded. For example, a password "a&b" is sent as
    // p=a%26b, so the service sees one value rather than an extra key b.
    QByteArray query;
    for (const auto &[key, value] : items) {
        if (!query.isEmpty()) {
            query += '&';
        }
        query += key;
        query += '=';
        query += QUrl::toPercentEncoding(value);
    }
    // After percent-encoding the bytes are all ASCII, so fromLatin1 keeps them exactly, and
    // StrictMode takes the encoded text as it stands instead of correcting it.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// The network's failure in words of our own: Qt's error texts may quote the address, and the
// address of a log-in holds the password.
QString networkDetail(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("verbinding geweigerd");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("server niet gevonden");
        case QNetworkReply::SslHandshakeFailedError:
            return QStringLiteral("beveiligde verbinding mislukt");
        case QNetworkReply::RemoteHostClosedError:
            return QStringLiteral("verbinding verbroken");
        default:
            break;
    }
    // One range test covers the server-side errors that Qt numbers from ContentAccessDenied
    // through UnknownServerError.
    if (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError) {
        return QStringLiteral("de server weigert het verzoek");
    }
    // Any other error gets an empty detail, so none of Qt's own text, which may quote the log-in
    // address, reaches the status.
    return {};
}

}  // namespace

// ssl_ starts from the system's trust and adds the endpoints' extra certificates; get sets it on
// every request.
HttpsClient::HttpsClient(const Account &account, std::optional<QString> password,
                         std::shared_ptr<Vault> vault, const Endpoints &endpoints)
    : account_(account),
      password_(std::move(password)),
      vault_(std::move(vault)),
      endpoints_(endpoints),
      ssl_(QSslConfiguration::defaultConfiguration()) {
    if (!endpoints_.extraTrustedPem.isEmpty()) {
        ssl_.addCaCertificates(QSslCertificate::fromData(endpoints_.extraTrustedPem));
    }
    // get also sets manual redirects on each request, so a redirect status reaches finish, which
    // refuses it.
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    network_.setStrictTransportSecurityEnabled(true);
}

// Disconnecting before abort keeps the abort's finished signal from queueing a call to finish,
// which uses this.
HttpsClient::~HttpsClient() {
    // The replies go with the network manager; none of them answers any more.
    const auto replies = network_.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        reply->disconnect();
        reply->abort();
    }
}

// Every answer reaches its caller once, later, and only while the client lives: a look-up that
// has no answer within the time (log-in and renewal included) is given up, and what comes after
// is dropped.
HttpsClient::Done HttpsClient::once(Done done, bool withDeadline) {
    // The real answer and the deadline share one slot. Whichever comes first empties it with
    // exchange, so the other finds nothing and does nothing.
    auto pending = std::make_shared<Done>(std::move(done));
    Done answer = [pending](const Outcome &outcome) {
        if (*pending) {
            // The slot is emptied before done runs, so a second answer that arrives while done is
            // running finds nothing.
            const Done done = std::exchange(*pending, nullptr);
            done(outcome);
        }
    };
    if (withDeadline) {
        // The deadline covers the whole look-up: waiting for a log-in, the question itself and one
        // retry. Because the timer is tied to this, no TooSlow fires once the client is gone.
        QTimer::singleShot(endpoints_.timeoutMs, this,
                           [answer] { answer(failed(Outcome::Problem::TooSlow)); });
    }
    return answer;
}

void HttpsClient::later(const Done &done, const Outcome &outcome) {
    // A zero-delay timer keeps the rule that no answer comes inside the caller's own call.
    QTimer::singleShot(0, this, [done, outcome] { done(outcome); });
}

void HttpsClient::lookUp(const QString &call, Done done) {
    Done answer = once(std::move(done), true);
    if (refused_) {
        // A refused account is not tried again for every call: the service might lock it.
        later(answer, *refused_);
        return;
    }
    ask({call, std::move(answer)});
}

void HttpsClient::logIn(Done done) {
    // Only logIn clears a remembered refusal; lookUp keeps returning it.
    refused_.reset();
    logInWaiting_.push_back(once(std::move(done), true));
    // With the session cleared, look-ups made in the meantime queue behind this log-in. If a
    // log-in is already running, ensureSession does nothing and this caller gets that log-in's
    // result.
    session_.clear();
    ensureSession();
}

void HttpsClient::ask(Ask request) {
    if (session_.isEmpty()) {
        waiting_.push_back(std::move(request));
        ensureSession();
        return;
    }
    // Ask is moved into a shared pointer so the copyable callback can hold it and move it back
    // into ask for a retry.
    auto shared = std::make_shared<Ask>(std::move(request));
    // usedSession is kept to tell whether a log-in has replaced session_ while the question was
    // out.
    const QString usedSession = session_;
    get(lookUpUrl(shared->call),
        [this, shared, usedSession](const Reply &reply, const Outcome &failure) {
            if (failure.kind == Outcome::Kind::Failed) {
                shared->done(failure);
                return;
            }
            // A renewed key in the answer replaces the session only if no newer session has taken
            // its place since.
            if (!reply.sessionKey.isEmpty() && session_ == usedSession) {
                session_ = reply.sessionKey;
            }
            Outcome outcome;
            switch (reply.kind) {
                case Reply::Kind::Found:
                    outcome.kind = Outcome::Kind::Found;
                    outcome.station = reply.station;
                    shared->done(outcome);
                    return;
                case Reply::Kind::NotFound:
                    outcome.kind = Outcome::Kind::NotFound;
                    shared->done(outcome);
                    return;
                case Reply::Kind::SessionExpired:
                    // Only the session the question went with; a newer one stays.
                    if (session_ == usedSession) {
                        session_.clear();
                    }
                    // There is one retry only. If the first answer is SessionExpired, the question
                    // is queued behind a fresh log-in; if the second answer is expired as well, it
                    // fails with ServiceError instead of looping.
                    if (!shared->retried) {
                        shared->retried = true;
                        ask(std::move(*shared));
                        return;
                    }
                    shared->done(
                        failed(Outcome::Problem::ServiceError, QStringLiteral("sessie verlopen")));
                    return;
                case Reply::Kind::WrongLogin:
                    // errorOutcome then records the refusal, so later look-ups are answered
                    // without asking until logIn.
                    session_.clear();
                    break;
                default:
                    break;
            }
            shared->done(errorOutcome(reply));
        });
}

// An answer that is neither a session nor a station. A refused account is remembered, so that
// it is not tried again for every call.
Outcome HttpsClient::errorOutcome(const Reply &reply) {
    // Only WrongLogin and SubscriptionExpired are remembered in refused_. A Session or Found reply
    // that reaches here without a key counts as Unreadable, like any other kind.
    switch (reply.kind) {
        case Reply::Kind::WrongLogin:
            refused_ = failed(Outcome::Problem::WrongLogin);
            return *refused_;
        case Reply::Kind::SubscriptionExpired:
            refused_ = failed(Outcome::Problem::SubscriptionExpired);
            return *refused_;
        case Reply::Kind::ServiceError:
            return failed(Outcome::Problem::ServiceError, reply.message);
        default:
            return failed(Outcome::Problem::Unreadable);
    }
}

void HttpsClient::ensureSession() {
    // Concurrent callers share one log-in: they wait in waiting_ and logInWaiting_ until loggedIn.
    if (loggingIn_) {
        return;
    }
    loggingIn_ = true;
    if (password_) {
        startLogIn(*password_);
        return;
    }
    // With neither a password nor a vault, NoPassword is still answered later, through a zero
    // timer.
    if (!vault_) {
        QTimer::singleShot(0, this, [this] { loggedIn(failed(Outcome::Problem::NoPassword)); });
        return;
    }
    // The vault may answer after the client is gone; the guard then drops the answer.
    QPointer<HttpsClient> self(this);
    vault_->read(account_, [self](std::optional<QString> password, PasswordPlace) {
        if (!self) {
            return;
        }
        // An empty password counts as none.
        if (!password || password->isEmpty()) {
            self->loggedIn(failed(Outcome::Problem::NoPassword));
            return;
        }
        // The password is kept, so a later renewal after an expired session does not read the
        // vault again.
        self->password_ = std::move(password);
        self->startLogIn(*self->password_);
    });
}

void HttpsClient::startLogIn(const QString &password) {
    get(logInUrl(password), [this](const Reply &reply, const Outcome &failure) {
        if (failure.kind == Outcome::Kind::Failed) {
            loggedIn(failure);
            return;
        }
        switch (reply.kind) {
            // Only a reply that carries a session key counts as a log-in; one without a key goes
            // to errorOutcome.
            case Reply::Kind::Session:
            case Reply::Kind::Found:
                if (!reply.sessionKey.isEmpty()) {
                    session_ = reply.sessionKey;
                    Outcome outcome;
                    outcome.kind = Outcome::Kind::Found;
                    loggedIn(outcome);
                    return;
                }
                break;
            default:
                break;
        }
        loggedIn(errorOutcome(reply));
    });
}

void HttpsClient::loggedIn(const Outcome &outcome) {
    // loggingIn_ is cleared before any callback runs, so a callback that asks again can start a
    // new log-in.
    loggingIn_ = false;
    // Both lists are taken out first, so anything queued from inside a callback waits for the next
    // log-in rather than being answered by this one.
    const std::vector<Done> callers = std::exchange(logInWaiting_, {});
    std::deque<Ask> asks = std::exchange(waiting_, {});
    // A callback may destroy the client; the guard stops queued look-ups from being asked again
    // through it.
    QPointer<HttpsClient> self(this);
    for (const Done &done : callers) {
        done(outcome);
    }
    for (Ask &waiting : asks) {
        if (outcome.kind == Outcome::Kind::Failed) {
            waiting.done(outcome);
        } else if (self) {
            ask(std::move(waiting));
        }
    }
}

// QRZ takes username, password and agent; every other service gets u and p at the HamQTH address.
QUrl HttpsClient::logInUrl(const QString &password) const {
    if (account_.service == Service::Qrz) {
        return withQuery(endpoints_.qrz, {{"username", account_.user},
                                          {"password", password},
                                          {"agent", QString::fromLatin1(kProgram)}});
    }
    return withQuery(endpoints_.hamQth, {{"u", account_.user}, {"p", password}});
}

// Each look-up carries the current session, as s for QRZ and id otherwise.
QUrl HttpsClient::lookUpUrl(const QString &call) const {
    if (account_.service == Service::Qrz) {
        return withQuery(endpoints_.qrz, {{"s", session_}, {"callsign", call}});
    }
    return withQuery(
        endpoints_.hamQth,
        {{"id", session_}, {"callsign", call}, {"prg", QString::fromLatin1(kProgram)}});
}

void HttpsClient::get(const QUrl &url, Answer answer) {
    // The check comes before anything is sent, so a log-in address with another scheme never
    // leaves the program; the failure still comes later.
    if (url.scheme() != QLatin1String("https")) {
        QTimer::singleShot(0, this, [answer] { answer({}, failed(Outcome::Problem::Refused)); });
        return;
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(ssl_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kProgram));
    // Unpacked answers only, so that the bytes counted are the bytes held.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = network_.get(request);
    // What an answer can make the program hold is capped: it is not read past the limit, and one
    // that says or turns out to be larger, or does not finish in time, is given up.
    reply->setReadBufferSize(kMaxReplyBytes + 1);
    // An abort ends the reply with an error; these flags let finish tell a timeout or oversize
    // from a network failure.
    auto tooBig = std::make_shared<bool>(false);
    auto tooSlow = std::make_shared<bool>(false);
    // The timer is a child of the reply, so it goes when the reply is deleted.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, tooSlow] {
        *tooSlow = true;
        reply->abort();
    });
    timer->start(endpoints_.timeoutMs);
    // The announced Content-Length is checked when headers arrive, and the held bytes on each
    // read. Only a reply still running is aborted.
    const auto checkSize = [reply, tooBig] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if ((announced > kMaxReplyBytes || reply->bytesAvailable() > kMaxReplyBytes) &&
            reply->isRunning()) {
            *tooBig = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
    connect(reply, &QNetworkReply::readyRead, reply, checkSize);
    connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    // Answered once the reply has finished signalling, never from inside it.
    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, answer, tooBig, tooSlow] { finish(reply, answer, *tooBig, *tooSlow); },
        Qt::QueuedConnection);
}

// deleteLater keeps the reply readable until this method returns. tooSlow and tooBig are checked
// first, because their abort also sets an error that would otherwise read as NoNetwork.
void HttpsClient::finish(QNetworkReply *reply, const Answer &answer, bool tooBig, bool tooSlow) {
    reply->deleteLater();
    if (tooSlow) {
        answer({}, failed(Outcome::Problem::TooSlow));
        return;
    }
    if (tooBig) {
        answer({}, failed(Outcome::Problem::Unreadable, QStringLiteral("te groot")));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 3xx status is refused as a redirect, not followed.
    if (status >= 300 && status < 400) {
        answer({}, failed(Outcome::Problem::Refused));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        answer({}, failed(Outcome::Problem::NoNetwork, networkDetail(reply->error())));
        return;
    }
    const QByteArray body = reply->read(kMaxReplyBytes + 1);
    // An outcome of kind Found here only means that nothing failed; the parsed Reply says what the
    // service answered.
    answer(readReply(account_.service, body), Outcome{Outcome::Kind::Found, {}, {}, {}});
}

}  // namespace callbook

#include "moc_HttpsClient.cpp"
