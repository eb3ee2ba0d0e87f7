// The module kringbaas-live: the server of the live page, made for the program when sharing is
// first switched on (see LoadedSharing).

#include "live/LiveServer.h"
#include "live/ServerFactory.h"

namespace live {

class LiveServerFactory : public QObject, public ServerFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "nl.kringbaas.live.ServerFactory/2")
    Q_INTERFACES(live::ServerFactory)

public:
    std::unique_ptr<Sharing> makeServer() override { return std::make_unique<LiveServer>(); }
};

}  // namespace live

#include "LiveModule.moc"
