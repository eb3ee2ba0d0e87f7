#pragma once

#include <QString>

namespace platform {

// The most characters a line edit holds.
inline constexpr int kMostInALine = 32767;

// The beginning of a text longer than a line edit with room for so many characters holds, as the
// box shows it (an ellipsis at the end, no character pair split), and the note that says why it
// is not all there and cannot be edited.
struct PartShown {
    QString text;
    QString note;
};
PartShown partOfLongText(const QString &text, qsizetype room);

}  // namespace platform
