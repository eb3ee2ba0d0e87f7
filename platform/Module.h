#pragma once

#include <QPluginLoader>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// A part of the program that it loads only when first needed (printing, the live page), so that
// its libraries are not loaded while the program starts. Each is a Qt plugin whose root object
// implements one interface, declared with Q_DECLARE_INTERFACE; the interface's identifier carries
// its version, so a module built for another version of the program does not fit.
//
// Where the program looks for the module fileName: beside itself (a build), then in the library
// folder of an installation (installedRelative, relative to the folder of the program).
QStringList modulePaths(const QString &programFolder, const QString &installedRelative,
                        const QString &fileName);

// Loads into loader the first module of paths that exists, loads and whose root object fits.
// Null when none does: *reason then says in Dutch, after the module's name, what is wrong
// ("ontbreekt", "kan niet worden geladen (…)").
QObject *loadModule(QPluginLoader &loader, const QStringList &paths,
                    const std::function<bool(QObject *)> &fits, QString *reason);

// The same, for a module whose root object implements Interface.
template <class Interface>
Interface *loadModule(QPluginLoader &loader, const QStringList &paths, QString *reason) {
    QObject *root = loadModule(
        loader, paths, [](QObject *object) { return qobject_cast<Interface *>(object); }, reason);
    return root ? qobject_cast<Interface *>(root) : nullptr;
}

}  // namespace platform
