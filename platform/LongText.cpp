/*
 * Cuts a text that does not fit in a box of room characters. One place is kept for the ellipsis.
 * The cut steps back one character if it would split a surrogate pair. For example, room 32767
 * keeps 32766 characters, or 32765 when index 32765 is a high surrogate.
 */
#include "platform/LongText.h"

namespace platform {

PartShown partOfLongText(const QString &text, qsizetype room) {
    qsizetype shown = room - 1;  // one place for the ellipsis
    if (text[shown - 1].isHighSurrogate()) {
        --shown;
    }
    const QString note = QStringLiteral(
                             "Deze tekst is %1 tekens lang; hier staan de eerste %2. Hij blijft "
                             "bij opslaan heel bewaard, maar is hier niet te wijzigen.")
                             .arg(text.size())
                             .arg(shown);
    return {text.left(shown) + QStringLiteral("\u2026"), note};
}

}  // namespace platform
