#pragma once

// The ham list the ham list suites start from, and the lines its hit list shows.

#include <QList>
#include <QString>
#include <QStringList>

namespace fixture::hams {

enum Field { kCall, kNaam, kAdres, kPostcode, kQth, kGrid, kLand, kTelefoon, kEmail, kByz };

// A ham as stored: call, naam, adres, postcode, qth, grid, land, telefoon, email, byzonderheden.
using Ham = QStringList;

inline const QList<Ham> kHams = {
    {"PA3ABC", "JAN", "Dorpsstraat 1", "1234 AB", "UTRECHT", "JO22ab", "NEDERLAND", "030-1234567",
     "jan@example.nl", "Komt elke week"},
    {"PD0XYZ", "ANTON", "Kerkweg 5", "2345 BC", "DEN HAAG", "JO22cd", "NEDERLAND", "",
     "anton@example.nl", "Zendt met 5 W"},
    {"ON4ABC", "PIET", "Grote Markt 3", "", "GENT", "JO11ab", "BELGIE", "", "piet@example.be", ""},
    {"PE1AAA", "JANSSEN", "Laan 7", "3456 CD", "AMSTERDAM", "JO22ef", "NEDERLAND", "", "",
     "Antenne: beam"},
    {"PA3ABCD", "KEES", "", "", "UTRECHT", "", "NEDERLAND", "", "", "Heeft een 2m beam"},
};

// One line of the hit list, written out column by column.
inline QString listLine(int position, const QString &call, const QString &naam,
                        const QString &qth) {
    return QString::number(position).rightJustified(4, QLatin1Char('0')) + QStringLiteral(" | ") +
           call.leftJustified(7, QLatin1Char(' '), true) + QStringLiteral(" | ") +
           naam.leftJustified(22, QLatin1Char(' '), true) + QStringLiteral(" | ") + qth;
}

// The line of the ham at this position of kHams.
inline QString listLine(int position) {
    const Ham &ham = kHams[position];
    return listLine(position, ham[kCall], ham[kNaam], ham[kQth]);
}

}  // namespace fixture::hams
