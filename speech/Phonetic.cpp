/*
 * Spells each character by lookup. The upper-cased code unit picks from kLetters or kFigures by
 * its offset from 'A' or '0', and '/' becomes "streep". Any other character adds nothing. The
 * words are joined by single blanks, so "a1/" gives "Alfa één streep".
 */
#include "speech/Phonetic.h"

#include <QStringList>

#include <array>

namespace speech {

namespace {

constexpr std::array<const char *, 26> kLetters = {
    "Alfa",    "Bravo", "Charlie", "Delta",  "Echo",     "Foxtrot", "Golf",   "Hotel",  "India",
    "Juliett", "Kilo",  "Lima",    "Mike",   "November", "Oscar",   "Papa",   "Quebec", "Romeo",
    "Sierra",  "Tango", "Uniform", "Victor", "Whiskey",  "X-ray",   "Yankee", "Zulu"};

constexpr std::array<const char *, 10> kFigures = {"nul",  "één", "twee",  "drie", "vier",
                                                   "vijf", "zes", "zeven", "acht", "negen"};

}  // namespace

QString spokenCall(const QString &call) {
    QStringList words;
    for (const QChar c : call) {
        const char16_t u = c.toUpper().unicode();
        if (u >= u'A' && u <= u'Z') {
            words << QString::fromLatin1(kLetters[size_t(u - u'A')]);
        } else if (u >= u'0' && u <= u'9') {
            // The figure table holds non-ASCII text ("één") in UTF-8, so it is read with fromUtf8.
            words << QString::fromUtf8(kFigures[size_t(u - u'0')]);
        } else if (u == u'/') {
            words << QStringLiteral("streep");
        }
    }
    return words.join(QLatin1Char(' '));
}

}  // namespace speech
