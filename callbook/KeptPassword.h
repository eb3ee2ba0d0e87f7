#pragma once

#include "callbook/Client.h"

#include <QObject>

namespace callbook {

// Keeps the password in the desktop's keyring (through QtKeychain, where the module was built
// with it), and where no keyring answers in the file callbook-wachtwoord of the data folder, which
// only the user may read (mode 0600). The password is kept apart from the file callbook with the
// service and user name.
class KeptPassword : public QObject, public Vault {
    Q_OBJECT

public:
    KeptPassword(QString dataFolder, bool tryKeyring);

    void read(const Account &account,
              std::function<void(std::optional<QString>, PasswordPlace)> done) override;
    void write(const Account &account, const QString &password,
               std::function<void(PasswordPlace, const QString &)> done) override;

    // The file, for the tests.
    static QString filePath(const QString &dataFolder);

private:
    std::optional<QString> readFile(const Account &account) const;
    bool writeFile(const Account &account, const QString &password, QString *reason) const;
    void removeFile() const;

    QString dataFolder_;
    bool tryKeyring_;
};

}  // namespace callbook
