#pragma once

#include <QString>

namespace speech {

// A call as radio amateurs spell it on the air, in Dutch: letters in the international phonetic
// alphabet ("Papa Alfa"), figures as Dutch numbers ("drie"), a portable stroke as "streep".
// Anything else (a blank, a hyphen) is left out. Lower case is spelled as upper case.
QString spokenCall(const QString &call);

}  // namespace speech
