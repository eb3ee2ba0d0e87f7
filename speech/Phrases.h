#pragma once

#include <QString>

// Everything the program says aloud, and what it says when it cannot speak, in one place so that
// the wording can be read and changed together.
namespace speech::phrases {

// Said when the controller ticks "Spraak ".
QString speechOn();
// A turn given: the call spelled, then the name when it is known.
QString turnGiven(const QString &call, const QString &name);
// A call placed in the round: the row's number, the call spelled, the name when it is known.
QString callPlaced(int rowNumber, const QString &call, const QString &name);

// Messages (shown, not spoken) when speech cannot be given.
QString noModule(const QString &reason);
QString noEngine();
QString noDutchVoice();

}  // namespace speech::phrases
