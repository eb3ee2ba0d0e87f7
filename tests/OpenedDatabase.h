#pragma once

#include "storage/Database.h"
#include "storage/HamStore.h"
#include "storage/Schema.h"

#include <QtGlobal>

#include <memory>
#include <optional>

namespace fixture {

// The database file at path, opened as the program opens it; a test cannot go on without it.
inline std::unique_ptr<storage::Database> openedDatabase(const QString &path) {
    storage::StorageError error;
    std::unique_ptr<storage::Database> database = storage::Database::open(path, &error);
    if (!database) {
        qFatal("%s", qPrintable(error.description));
    }
    return database;
}

// Looks calls up in the ham list of a file as the program does, on a connection of its own.
class CallLookUp {
public:
    explicit CallLookUp(const QString &path)
        : database_(storage::Database::open(path, &error_, &storage::qrzTable())) {}
    std::optional<storage::StoredHam> find(const QString &call) {
        return database_ ? database_->hams().findByCall(call, &error_) : std::nullopt;
    }
    const storage::StorageError &lastError() const { return error_; }

private:
    storage::StorageError error_;
    std::unique_ptr<storage::Database> database_;
};

}  // namespace fixture
