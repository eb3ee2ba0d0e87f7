#include "storage/StartCheck.h"

#include "storage/Backups.h"
#include "storage/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

DataFolderLock::DataFolderLock(const QString &folder)
    : folder_(folder), path_(QDir(folder).filePath(QString::fromLatin1(kFileName))) {}

DataFolderLock::~DataFolderLock() {
    unlock();
}

bool DataFolderLock::tryLock(StorageError *error) {
    if (fd_ >= 0) {
        return true;
    }
    const QByteArray path = QFile::encodeName(path_);
    // The file may be removed by the copy that held it between our open and our lock; a lock on
    // a file that is no longer the folder's would hold nothing, so that is tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            break;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            if (!held) {
                break;
            }
            *error = {StorageError::kLocked,
                      QStringLiteral("Kringbaas draait al met de gegevens in de map %1. "
                                     "Gebruik het venster van Kringbaas dat al open is.")
                          .arg(QDir::toNativeSeparators(folder_))};
            return false;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(path.constData(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            const QByteArray content = QByteArray::number(QCoreApplication::applicationPid()) +
                                       '\n' + QCoreApplication::applicationName().toUtf8() + '\n';
            // For whoever looks: which process holds the folder. Nothing depends on it.
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t written =
                    ::write(fd, content.constData(), size_t(content.size()));
            }
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    *error = {StorageError::kReadOnly,
              QStringLiteral("Kringbaas kan het bestand %1 niet aanmaken in de map %2. "
                             "Rondes kunnen zo niet worden opgeslagen.")
                  .arg(QString::fromLatin1(kFileName), QDir::toNativeSeparators(folder_))};
    return false;
}

void DataFolderLock::unlock() {
    if (fd_ < 0) {
        return;
    }
    // Removed while still held, so that no other copy takes a file that is about to go.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

std::unique_ptr<Database> openDatabaseAtStart(const QString &databasePath, StorageError *error) {
    auto db = Database::open(databasePath, error, &rondeTable(), true);
    if (!db || !db->checkUsable(error)) {
        return nullptr;
    }
    return db;
}

DailyBackupJob::DailyBackupJob(QString databasePath, QDate day)
    : databasePath_(std::move(databasePath)), day_(day) {}

DailyBackupJob::~DailyBackupJob() {
    wait();
}

void DailyBackupJob::start(QObject *context,
                           std::function<void(const StorageError &failure)> failed) {
    wait();
    QPointer<QObject> reportTo(context);
    thread_ = std::thread([path = databasePath_, day = day_, reportTo, failed = std::move(failed)] {
        bool made = false;
        StorageError failure;
        if (Backups::makeDaily(path, day, &made, &failure)) {
            return;
        }
        // The application outlives the job; whether the context is still there is asked in its
        // own thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [reportTo, failed, failure] {
                if (reportTo) {
                    failed(failure);
                }
            },
            Qt::QueuedConnection);
    });
}

void DailyBackupJob::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace storage
