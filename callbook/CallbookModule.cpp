// The module kringbaas-callbook: the clients of the online callbooks over Qt Network, and the
// keeping of the password, made for the program when a service is first used (LoadedCallbook).

#include "callbook/Client.h"
#include "callbook/HttpsClient.h"
#include "callbook/KeptPassword.h"

namespace callbook {

class HttpsClientFactory : public QObject, public ClientFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "nl.kringbaas.callbook.ClientFactory/1")
    Q_INTERFACES(callbook::ClientFactory)

public:
    std::unique_ptr<Client> makeClient(const Account &account, const QString &password,
                                       const Endpoints &endpoints) override {
        return std::make_unique<HttpsClient>(account, password, nullptr, endpoints);
    }
    std::unique_ptr<Client> makeClient(const Account &account, std::shared_ptr<Vault> vault,
                                       const Endpoints &endpoints) override {
        return std::make_unique<HttpsClient>(account, std::nullopt, std::move(vault), endpoints);
    }
    std::shared_ptr<Vault> makeVault(const QString &dataFolder, bool tryKeyring) override {
        return std::make_shared<KeptPassword>(dataFolder, tryKeyring);
    }
};

}  // namespace callbook

#include "CallbookModule.moc"
