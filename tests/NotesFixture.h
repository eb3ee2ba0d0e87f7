#pragma once

#include "notes/NotesModel.h"

#include <QString>
#include <QStringList>

namespace fixture {

// The ten texts of one notes record, n1 first, each the prefix and its number.
inline QStringList numberedNotes(const QString &prefix) {
    QStringList notes;
    for (int n = 1; n <= notes::NotesModel::kNotes; ++n) {
        notes << prefix + QString::number(n);
    }
    return notes;
}

}  // namespace fixture
