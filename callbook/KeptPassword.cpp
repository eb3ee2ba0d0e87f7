/*
 * Keeps the callbook password in the desktop keyring through QtKeychain, when built with
 * KRINGBAAS_KEYCHAIN and tryKeyring is set, or in one file in the data folder that holds an
 * account key line and a password line. read tries the keyring and falls back to the file on any
 * keyring error. write stores in the keyring and then removes the file; if the keyring fails, it
 * starts deleting the keyring entry and writes the file. Without the keyring, both go straight to
 * the file on a zero timer, so answers still come later, and QPointer guards drop them once the
 * object is gone.
 */
#include "callbook/KeptPassword.h"

#include "callbook/Lookups.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#ifdef KRINGBAAS_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace callbook {

namespace {

constexpr char kPasswordFile[] = "callbook-wachtwoord";
constexpr char kKeyringService[] = "Kringbaas callbook";

// The entry of an account in the keyring and in the file: the service and the user name.
QString accountKey(const Account &account) {
    // The key names both service and user, so a password kept for one account is not handed to
    // another.
    return serviceWord(account.service) + QLatin1Char(':') + account.user;
}

}  // namespace

KeptPassword::KeptPassword(QString dataFolder, bool tryKeyring)
    : dataFolder_(std::move(dataFolder)), tryKeyring_(tryKeyring) {}

QString KeptPassword::filePath(const QString &dataFolder) {
    return QDir(dataFolder).filePath(QLatin1String(kPasswordFile));
}

std::optional<QString> KeptPassword::readFile(const Account &account) const {
    const QByteArray path = QFile::encodeName(filePath(dataFolder_));
    // O_NOFOLLOW refuses a symbolic link at the path, so only the file itself is read.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    // A file that others may read, or that is not the user's, holds no password worth using.
    struct stat status {};
    // One read of at most 4096 bytes; a longer file is cut there.
    QByteArray bytes(4096, '\0');
    ssize_t got = -1;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 077) == 0 &&
        status.st_uid == ::getuid()) {
        got = ::read(fd, bytes.data(), size_t(bytes.size()));
    }
    ::close(fd);
    // got stays -1 when the checks fail; a read error or an empty file also gives no password.
    if (got <= 0) {
        return std::nullopt;
    }
    bytes.truncate(got);
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // writeFile ends with a newline, so "key\npassword\n" splits into key, password and an empty
    // third item; the first must match the account.
    if (lines.value(0) != accountKey(account) || lines.size() < 2) {
        return std::nullopt;
    }
    return lines.value(1);
}

// The file is made under a name of its own with mode 0600 from its first byte (mkstemp), written
// whole, and then put in place; an earlier file stays until then.
bool KeptPassword::writeFile(const Account &account, const QString &password,
                             QString *reason) const {
    const QString path = filePath(dataFolder_);
    // mkstemp replaces the six X's with a unique suffix and creates the file for the owner only.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const QByteArray text =
        (accountKey(account) + QLatin1Char('\n') + password + QLatin1Char('\n')).toUtf8();
    struct stat status {};
    // The mode is checked again before writing. fsync puts the bytes on disk before the rename
    // makes them the kept file.
    bool written = ::fstat(fd, &status) == 0 && (status.st_mode & 077) == 0 &&
                   ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size()) &&
                   ::fsync(fd) == 0;
    // errno is saved here because close may overwrite it.
    const int error = errno;
    written = ::close(fd) == 0 && written;
    // rename replaces the old file in one step, so a reader sees the old file or the new one,
    // never a partial one.
    if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(written ? errno : error));
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

void KeptPassword::removeFile() const {
    // A missing file is not an error here.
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
        // No password from the file means place Nowhere.
        done(password, password ? PasswordPlace::File : PasswordPlace::Nowhere);
    };
#ifdef KRINGBAAS_KEYCHAIN
    if (tryKeyring_) {
        auto *job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kKeyringService), this);
        job->setAutoDelete(true);
        job->setKey(accountKey(account));
        // Any keyring error, including no keyring answering, falls back to the file.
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
    // A zero timer keeps the answer later than the call.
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
                return;
            }
            // The file keeps it; an older one in the keyring must not be read instead.
            auto *forget =
                new QKeychain::DeletePasswordJob(QString::fromLatin1(kKeyringService), self);
            forget->setAutoDelete(true);
            forget->setKey(job->key());
            forget->start();
            toFile();
        });
        job->start();
        return;
    }
#endif
    // Without the keyring, only the file is written, later, on a zero timer.
    QTimer::singleShot(0, this, toFile);
}

}  // namespace callbook

#include "moc_KeptPassword.cpp"
