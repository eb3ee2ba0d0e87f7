/*
 * Builds the Dutch sentences from parts. turnGiven and callPlaced spell the call with spokenCall
 * and add the name through withName, so callPlaced(3, "a1", "") gives "Rij 3: Alfa één". The
 * failure messages noEngine and noDutchVoice share the install hint from packages(). All three
 * failure messages end by saying the speech choice was saved.
 */
#include "speech/Phrases.h"

#include "speech/Phonetic.h"

namespace speech::phrases {

namespace {

QString withName(const QString &spoken, const QString &name) {
    const QString trimmed = name.trimmed();
    // A name of only blanks counts as none, so no trailing comma is added. A real name is trimmed
    // before it is appended.
    return trimmed.isEmpty() ? spoken : spoken + QStringLiteral(", ") + trimmed;
}

// What the controller can install to hear the program (Debian's packages).
QString packages() {
    return QStringLiteral(
        "Installeer de pakketten qt6-speech-speechd-plugin en "
        "speech-dispatcher-espeak-ng (sudo apt install "
        "qt6-speech-speechd-plugin speech-dispatcher-espeak-ng) en start "
        "Kringbaas opnieuw.");
}

}  // namespace

QString speechOn() {
    return QStringLiteral("Spraak staat aan.");
}

QString turnGiven(const QString &call, const QString &name) {
    return withName(spokenCall(call), name);
}

QString callPlaced(int rowNumber, const QString &call, const QString &name) {
    return withName(QStringLiteral("Rij %1: %2").arg(rowNumber).arg(spokenCall(call)), name);
}

QString noModule(const QString &reason) {
    // The reason fills %1 in the middle of a sentence, so it must read as the end of that clause.
    // LoadedVoice passes the module file name followed by the loader's reason.
    return QStringLiteral(
               "Kringbaas kan niet spreken: het onderdeel voor spraak %1. Het wordt "
               "gebouwd wanneer qt6-speech-dev en qt6-declarative-dev geïnstalleerd "
               "zijn (sudo apt install qt6-speech-dev qt6-declarative-dev "
               "qt6-speech-speechd-plugin speech-dispatcher-espeak-ng, daarna tools/build). "
               "De keuze voor Spraak is wel bewaard.")
        .arg(reason);
}

QString noEngine() {
    // noEngine and noDutchVoice differ only in their first sentence.
    return QStringLiteral(
               "Kringbaas kan niet spreken: er is geen spraakprogramma op deze "
               "computer. ") +
           packages() + QStringLiteral(" De keuze voor Spraak is wel bewaard.");
}

QString noDutchVoice() {
    return QStringLiteral(
               "Kringbaas kan niet spreken: het spraakprogramma heeft geen "
               "Nederlandse stem. ") +
           packages() + QStringLiteral(" De keuze voor Spraak is wel bewaard.");
}

}  // namespace speech::phrases
