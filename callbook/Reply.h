#pragma once

#include <QByteArray>
#include <QString>

namespace callbook {

// The online callbooks the program can ask for a station it does not know.
enum class Service { None, HamQth, Qrz };

// What a callbook tells about one station, as the round sheet and the ham list may take it: every
// field stripped of control characters and blanks at its ends, and cut to a length a row can show.
struct Station {
    QString call;
    QString name;
    QString qth;
    QString locator;
    QString country;

    bool operator==(const Station &) const = default;
};

// One answer of a callbook's XML service, read.
struct Reply {
    enum class Kind {
        Session,              // a log-in answered with a session key
        Found,                // a look-up answered with a station
        NotFound,             // the callbook does not know the call
        SessionExpired,       // the session key is no longer valid: log in again
        WrongLogin,           // user name or password refused
        SubscriptionExpired,  // the account may not use the service (QRZ.com: no subscription)
        ServiceError,         // another error the service reported (text in message)
        Unreadable,           // not an answer of the service: too big, not XML, a DTD, ...
    };

    Kind kind = Kind::Unreadable;
    QString sessionKey;  // Session (QRZ.com also sends it with every answer)
    Station station;     // Found
    QString message;     // the service's own error text, cleaned, for ServiceError

    bool operator==(const Reply &) const = default;
};

// Answers larger than this are not read.
inline constexpr qsizetype kMaxReplyBytes = 64 * 1024;

// The longest field taken from an answer; longer ones are cut.
inline constexpr qsizetype kMaxFieldLength = 64;

// Reads an answer of HamQTH's XML callbook (xml.php) or of QRZ.com's XML data service.
Reply readHamQthReply(const QByteArray &xml);
Reply readQrzReply(const QByteArray &xml);
Reply readReply(Service service, const QByteArray &xml);

// A field as it may reach a row: control characters removed, blanks at the ends trimmed, at most
// kMaxFieldLength characters.
QString cleanField(const QString &text);

}  // namespace callbook
