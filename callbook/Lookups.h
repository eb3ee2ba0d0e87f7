#pragma once

#include "callbook/Client.h"

#include <QHash>
#include <QObject>
#include <QPluginLoader>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace callbook {

// The service chosen in "Callbook…" and its user name, kept in the file callbook of the data
// folder (two lines: "hamqth", "qrz" or "geen", then the user name). Never the password.
Account readAccount(const QString &dataFolder);
bool writeAccount(const QString &dataFolder, const Account &account, QString *reason);
QString serviceWord(Service service);
// The name of a service as the user reads it: "HamQTH", "QRZ.com", "geen".
QString serviceName(Service service);

// Loads the module kringbaas-callbook (Qt Network and the keyring) when a service is first
// used: the program does not load those libraries while it starts.
class LoadedCallbook {
public:
    explicit LoadedCallbook(QStringList modulePaths) : modulePaths_(std::move(modulePaths)) {}
    static QStringList modulePathsFor(const QString &programFolder,
                                      const QString &installedRelative);
    // None when the module cannot be loaded (*reason says why, in Dutch).
    ClientFactory *factory(QString *reason);

private:
    QStringList modulePaths_;
    QPluginLoader module_;
};

// The callbook as the round uses it: looks up the calls the ham list does not know, each at most
// once a run (what was found, and what the service does not know, is remembered), and says what
// went wrong once per kind of failure, quietly, as a status text.
class Lookups : public QObject {
    Q_OBJECT

public:
    // Makes the client of the chosen service; none when no service is chosen or the module
    // cannot be loaded (*problem then says why, or is empty when no service is chosen).
    using ClientMaker = std::function<std::unique_ptr<Client>(QString *problem)>;

    explicit Lookups(ClientMaker makeClient, QObject *parent = nullptr);
    ~Lookups() override;

    // Asks for a station; found comes later, only when the callbook knows the call. A call asked
    // before is answered from memory, and one on its way is not asked twice.
    using Found = std::function<void(const Station &)>;
    void lookUp(const QString &call, Found found);
    // What the callbook said of this call this run, when it found it.
    std::optional<Station> known(const QString &call) const;
    // The service or account changed: the next look-up makes a fresh client; what was remembered
    // is forgotten and failures are said again.
    void reset();

Q_SIGNALS:
    // A failure, in Dutch, for a status line; each kind once (until reset).
    void problem(const QString &text);

private:
    void answered(const QString &call, const Outcome &outcome);
    void say(int kind, const QString &text);

    ClientMaker makeClient_;
    std::unique_ptr<Client> client_;
    bool clientTried_ = false;
    QHash<QString, std::optional<Station>> answers_;  // nullopt: not found
    QHash<QString, std::vector<Found>> waiting_;
    QSet<int> said_;
    quint64 generation_ = 0;  // answers of a client before reset() are dropped
};

}  // namespace callbook
