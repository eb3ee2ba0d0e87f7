#pragma once

#include "live/Sharing.h"

#include <QObject>

#include <memory>

namespace live {

// What the module kringbaas-live offers: the server of the live page.
class ServerFactory {
public:
    virtual ~ServerFactory() = default;
    virtual std::unique_ptr<Sharing> makeServer() = 0;
};

}  // namespace live

Q_DECLARE_INTERFACE(live::ServerFactory, "nl.kringbaas.live.ServerFactory/2")
