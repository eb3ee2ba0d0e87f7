#include "callbook/KeptPassword.h"

#include "callbook/Lookups.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#ifdef KRINGBAAS_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

#include <sys/stat.h>

namespace callbook {

namespace {

constexpr char kPasswordFile[] = "callbook-wachtwoord";
constexpr char kKeyringService[] = "Kringbaas callbook";

// The entry of an account in the keyring and in the file: the service and the user name.
QString accountKey(const Account &account) {
    return serviceWord(account.service) + QLatin1Char(':') + account.user;
}

}  // namespace

KeptPassword::KeptPassword(QString dataFolder, bool tryKeyring)
    : dataFolder_(std::move(dataFolder)), tryKeyring_(tryKeyring) {}

QString KeptPassword::filePath(const QString &dataFolder) {
    return QDir(dataFolder).filePath(QLatin1String(kPasswordFile));
}

std::optional<QString> KeptPassword::readFile(const Account &account) const {
    QFile file(filePath(dataFolder_));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    if (lines.value(0) != accountKey(account) || lines.size() < 2) {
        return std::nullopt;
    }
    return lines.value(1);
}

bool KeptPassword::writeFile(const Account &account, const QString &password,
                             QString *reason) const {
    QSaveFile file(filePath(dataFolder_));
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    // Only the user may read it, from the first byte on.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        *reason = QStringLiteral("de rechten van het bestand kunnen niet worden gezet");
        return false;
    }
    file.write((accountKey(account) + QLatin1Char('\n') + password + QLatin1Char('\n')).toUtf8());
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

void KeptPassword::removeFile() const {
    QFile::remove(filePath(dataFolder_));
}

void KeptPassword::read(const Account &account,
                        std::function<void(std::optional<QString>, PasswordPlace)> done) {
    QPointer<KeptPassword> self(this);
    auto fromFile = [self, account, done] {
        if (!self) {
            return;
        }
        const std::optional<QString> password = self->readFile(account);
        done(password, password ? PasswordPlace::File : PasswordPlace::Nowhere);
    };
#ifdef KRINGBAAS_KEYCHAIN
    if (tryKeyring_) {
        auto *job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kKeyringService), this);
        job->setAutoDelete(true);
        job->setKey(accountKey(account));
        connect(job, &QKeychain::Job::finished, this, [job, done, fromFile](QKeychain::Job *) {
            if (job->error() == QKeychain::NoError) {
                done(job->textData(), PasswordPlace::Keyring);
            } else {
                fromFile();
            }
        });
        job->start();
        return;
    }
#endif
    QTimer::singleShot(0, this, fromFile);
}

void KeptPassword::write(const Account &account, const QString &password,
                         std::function<void(PasswordPlace, const QString &)> done) {
    QPointer<KeptPassword> self(this);
    auto toFile = [self, account, password, done] {
        if (!self) {
            return;
        }
        QString reason;
        if (self->writeFile(account, password, &reason)) {
            done(PasswordPlace::File, QString());
        } else {
            done(PasswordPlace::Nowhere,
                 QStringLiteral("Het wachtwoord kan niet worden bewaard: %1.").arg(reason));
        }
    };
#ifdef KRINGBAAS_KEYCHAIN
    if (tryKeyring_) {
        auto *job = new QKeychain::WritePasswordJob(QString::fromLatin1(kKeyringService), this);
        job->setAutoDelete(true);
        job->setKey(accountKey(account));
        job->setTextData(password);
        connect(job, &QKeychain::Job::finished, this, [self, job, done, toFile](QKeychain::Job *) {
            if (!self) {
                return;
            }
            if (job->error() == QKeychain::NoError) {
                // The keyring keeps it; the file forgets it.
                self->removeFile();
                done(PasswordPlace::Keyring, QString());
            } else {
                toFile();
            }
        });
        job->start();
        return;
    }
#endif
    QTimer::singleShot(0, this, toFile);
}

}  // namespace callbook
