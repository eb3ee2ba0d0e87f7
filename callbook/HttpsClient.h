#pragma once

#include "callbook/Client.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;

namespace callbook {

// A client of HamQTH's XML callbook or QRZ.com's XML data service over HTTPS. It logs in when
// first asked, keeps the session, and logs in again once when the service says the session
// expired. Only https is used: an address of another scheme, and any redirect, are refused. An
// answer is read only up to Reply's size limit and within the endpoints' time.
class HttpsClient : public QObject, public Client {
    Q_OBJECT

public:
    // With a password, or with the vault that keeps it (read when first logging in).
    HttpsClient(const Account &account, std::optional<QString> password,
                std::shared_ptr<Vault> vault, const Endpoints &endpoints);
    ~HttpsClient() override;

    void lookUp(const QString &call, Done done) override;
    void logIn(Done done) override;

private:
    struct Ask {
        QString call;
        Done done;
        bool retried = false;  // asked again after a fresh log-in
    };
    using Answer = std::function<void(const Reply &reply, const Outcome &failure)>;

    Done once(Done done, bool withDeadline);
    void later(const Done &done, const Outcome &outcome);
    Outcome errorOutcome(const Reply &reply);
    void ensureSession();
    void startLogIn(const QString &password);
    void loggedIn(const Outcome &outcome);
    void ask(Ask ask);
    void get(const QUrl &url, Answer answer);
    void finish(QNetworkReply *reply, const Answer &answer, bool tooBig, bool tooSlow);
    QUrl logInUrl(const QString &password) const;
    QUrl lookUpUrl(const QString &call) const;

    Account account_;
    std::optional<QString> password_;
    std::shared_ptr<Vault> vault_;
    Endpoints endpoints_;
    QSslConfiguration ssl_;
    QNetworkAccessManager network_;
    QString session_;
    bool loggingIn_ = false;
    std::optional<Outcome> refused_;  // the account was refused: not tried again until logIn()
    std::deque<Ask> waiting_;         // look-ups waiting for a session
    std::vector<Done> logInWaiting_;  // logIn() callers
};

}  // namespace callbook
