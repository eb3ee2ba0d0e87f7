/*
 * Builds live-page servers from a module looked up on the stored paths and held in module_. When
 * loading fails, no server is made and *error gets a Dutch message with the module's name and the
 * loader's reason.
 */
#include "live/LoadedSharing.h"

#include "live/ServerFactory.h"
#include "platform/Module.h"

namespace live {

namespace {

constexpr char kModuleName[] = "kringbaas-live.so";

}  // namespace

QStringList LoadedSharing::modulePathsFor(const QString &programFolder,
                                          const QString &installedRelative) {
    return platform::modulePaths(programFolder, installedRelative,
                                 QString::fromLatin1(kModuleName));
}

std::unique_ptr<Sharing> LoadedSharing::make(QString *error) {
    QString reason;
    // On failure, the reason filled in by loadModule becomes the second part of the message below.
    if (auto *factory = platform::loadModule<ServerFactory>(module_, modulePaths_, &reason)) {
        return factory->makeServer();
    }
    *error = QStringLiteral(
                 "De live lijst kan niet worden gedeeld: het onderdeel %1 van "
                 "Kringbaas %2.")
                 .arg(QString::fromLatin1(kModuleName), reason);
    return nullptr;
}

}  // namespace live
