#pragma once

#include "callbook/Reply.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace callbook {

// The account of the chosen service. The password is not kept here between runs: see Vault.
struct Account {
    Service service = Service::None;
    QString user;
};

// Where the requests go: the services' own addresses, or, in the tests, a local server whose
// certificate is trusted beside the system's.
struct Endpoints {
    QUrl hamQth = QUrl(QStringLiteral("https://www.hamqth.com/xml.php"));
    QUrl qrz = QUrl(QStringLiteral("https://xmldata.qrz.com/xml/current/"));
    QByteArray extraTrustedPem;
    int timeoutMs = 3000;  // a request that takes longer is given up
};

// How a request ended.
struct Outcome {
    enum class Kind { Found, NotFound, Failed };
    enum class Problem {
        None,
        NoPassword,           // no password is kept for the account
        NoNetwork,            // the service could not be reached
        TooSlow,              // no whole answer within the time
        WrongLogin,           // user name or password refused
        SubscriptionExpired,  // the account may not use the service
        Unreadable,           // an answer the program cannot read, or too big
        Refused,              // a redirect, or an address that is not https
        ServiceError,         // another error the service reported
    };

    Kind kind = Kind::Failed;
    Station station;  // Found
    Problem problem = Problem::None;
    QString detail;  // the service's or the network's own words, for the status text
};

// The status text of a failed request, in Dutch; it never holds the password.
QString problemText(const Outcome &outcome);

// Asks one service for stations. Every answer comes back through done, on the thread that asked,
// later (never inside the call); none comes once the client is gone.
class Client {
public:
    virtual ~Client() = default;
    using Done = std::function<void(const Outcome &)>;
    // Logs in (or renews the session) and looks the call up.
    virtual void lookUp(const QString &call, Done done) = 0;
    // Logs in afresh: Found (without a station) when that worked.
    virtual void logIn(Done done) = 0;
};

// Where a password is kept: the desktop's keyring, or, where none answers, a file in the data
// folder that only the user may read.
enum class PasswordPlace { Keyring, File, Nowhere };
QString placeText(PasswordPlace place);

// Keeps the password of the account. Answers come later, on the thread that asked.
class Vault {
public:
    virtual ~Vault() = default;
    virtual void read(const Account &account,
                      std::function<void(std::optional<QString> password, PasswordPlace)> done) = 0;
    // Keeps the password, in the keyring where one answers, else in the file; the other place
    // forgets it. problem says in Dutch why it could not be kept (place Nowhere).
    virtual void write(const Account &account, const QString &password,
                       std::function<void(PasswordPlace place, const QString &problem)> done) = 0;
};

// What the module kringbaas-callbook offers.
class ClientFactory {
public:
    virtual ~ClientFactory() = default;
    // A client that logs in with this password.
    virtual std::unique_ptr<Client> makeClient(const Account &account, const QString &password,
                                               const Endpoints &endpoints) = 0;
    // A client that reads the account's password from the vault when it first logs in.
    virtual std::unique_ptr<Client> makeClient(const Account &account, std::shared_ptr<Vault> vault,
                                               const Endpoints &endpoints) = 0;
    // The vault of the data folder; tryKeyring false keeps it to the file.
    virtual std::shared_ptr<Vault> makeVault(const QString &dataFolder, bool tryKeyring) = 0;
};

}  // namespace callbook

Q_DECLARE_INTERFACE(callbook::ClientFactory, "nl.kringbaas.callbook.ClientFactory/1")
