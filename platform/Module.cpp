/*
 * Builds the list of places to look for a module and loads the first one that fits. It collects a
 * Dutch reason when none does.
 */
#include "platform/Module.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QStringList modulePaths(const QString &programFolder, const QString &installedRelative,
                        const QString &fileName) {
    const QDir folder(programFolder);
    // For example, folder /opt/k/bin with installedRelative ../lib gives /opt/k/bin/name and,
    // after cleanPath, /opt/k/lib/name.
    return {folder.filePath(fileName),
            QDir::cleanPath(folder.filePath(installedRelative + QLatin1Char('/') + fileName))};
}

QObject *loadModule(QPluginLoader &loader, const QStringList &paths,
                    const std::function<bool(QObject *)> &fits, QString *reason) {
    // A module that is already loaded and fits is returned without searching the paths again.
    if (loader.isLoaded() && fits(loader.instance())) {
        return loader.instance();
    }
    // A path that does not exist adds no failure. So when no path exists, the reason is just
    // "ontbreekt".
    QStringList failures;
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        loader.setFileName(path);
        QObject *root = loader.instance();
        if (!root) {
            failures << loader.errorString();
            continue;
        }
        if (!fits(root)) {
            failures << QStringLiteral("%1 hoort niet bij deze versie van Kringbaas")
                            .arg(QDir::toNativeSeparators(path));
            // A module that does not fit is unloaded, so the same loader can try the next path.
            loader.unload();
            continue;
        }
        return root;
    }
    *reason = failures.isEmpty() ? QStringLiteral("ontbreekt")
                                 : QStringLiteral("kan niet worden geladen (%1)")
                                       .arg(failures.join(QStringLiteral("; ")));
    return nullptr;
}

}  // namespace platform
