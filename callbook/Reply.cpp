#include "callbook/Reply.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>

#include <initializer_list>

namespace callbook {

namespace {

// No answer of either service nests deeper than three levels; a document nesting deeper than
// this is not one of theirs.
constexpr qsizetype kMaxDepth = 16;

// A character no row may show: C0 and C1 controls, DEL, the invisible format characters (among
// them the bidirectional overrides and isolates, which would turn the rest of a row around) and
// the line and paragraph separators, which would break a row in two.
bool isDropped(char32_t ucs) {
    if (ucs < 0x20 || ucs == 0x7F) {
        return true;
    }
    switch (QChar::category(ucs)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

// The characters of text a row may show, blanks at the ends trimmed, not cut. A surrogate
// without its partner is no character and goes too.
QString keptCharacters(const QString &text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(i + 1);
            if (!isDropped(QChar::surrogateToUcs4(c, low))) {
                kept.append(c);
                kept.append(low);
            }
            ++i;
            continue;
        }
        if (c.isSurrogate() || isDropped(c.unicode())) {
            continue;
        }
        kept.append(c);
    }
    return kept.trimmed();
}

// The part of text before its first blank ("FRED L" gives "FRED").
QString firstWord(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            return text.left(i);
        }
    }
    return text;
}

// The code points of text, a surrogate pair as one.
QList<char32_t> codePoints(const QString &text) {
    QList<char32_t> points;
    points.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            points.append(c.unicode());
        }
    }
    return points;
}

// A name the callbook keeps in capitals, as QRZ.com does, in the form a round sheet writes it:
// "FRED" gives "Fred", "JEAN-PIERRE" gives "Jean-Pierre". A name with any small letter is left
// as sent ("McKay" stays). Letters are mapped one by one (simple case mapping), so "SS" is not
// made of "ß" and the like.
QString titleCaseIfCapitals(const QString &name) {
    const QList<char32_t> points = codePoints(name);
    bool hasLetter = false;
    for (const char32_t ucs : points) {
        if (QChar::isLower(ucs)) {
            return name;
        }
        hasLetter = hasLetter || QChar::isLetter(ucs);
    }
    if (!hasLetter) {
        return name;
    }
    QString result;
    result.reserve(name.size());
    bool startOfPart = true;
    for (const char32_t ucs : points) {
        const bool letter = QChar::isLetter(ucs);
        const char32_t mapped = letter && !startOfPart ? QChar::toLower(ucs) : ucs;
        if (QChar::requiresSurrogates(mapped)) {
            result.append(QChar(QChar::highSurrogate(mapped)));
            result.append(QChar(QChar::lowSurrogate(mapped)));
        } else {
            result.append(QChar(char16_t(mapped)));
        }
        startOfPart = !letter && !QChar::isMark(ucs);
    }
    return result;
}

bool isAsciiLetterBetween(QChar c, char16_t lastUpper) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= lastUpper) || (u >= u'a' && u <= lastUpper - u'A' + u'a');
}

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A Maidenhead locator of 4, 6 or 8 characters in capitals ("jo22ab" gives "JO22AB"); anything
// else gives the empty text. The check comes before any case mapping, which would turn other
// characters into locator letters (the dotless i into I).
QString locatorFrom(const QString &grid) {
    const qsizetype size = grid.size();
    if (size != 4 && size != 6 && size != 8) {
        return {};
    }
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = grid.at(i);
        bool fits = false;
        switch (i) {
            case 0:
            case 1:
                fits = isAsciiLetterBetween(c, u'R');
                break;
            case 4:
            case 5:
                fits = isAsciiLetterBetween(c, u'X');
                break;
            default:
                fits = isAsciiDigit(c);
                break;
        }
        if (!fits) {
            return {};
        }
    }
    return grid.toUpper();
}

// A session key as the next request may send it back: cleaned, and not taken at all when it is
// longer than a field or has a blank inside, since a cut or odd key would only be refused.
QString sessionKeyFrom(const QString &raw) {
    const QString key = keptCharacters(raw);
    if (key.size() > kMaxFieldLength) {
        return {};
    }
    for (const QChar c : key) {
        if (c.isSpace()) {
            return {};
        }
    }
    return key;
}

// What the reader takes from an answer: which children of the root were there, and the text of
// the first of each wanted grandchild, by "child/grandchild" in small letters. Element names are
// matched by local name and without regard to case, as the services' namespaces and spelling
// have varied. Text inside elements below a wanted one is not part of its text.
struct Document {
    bool readable = false;
    QSet<QString> sections;
    QHash<QString, QString> texts;

    bool has(const QString &path) const { return texts.contains(path); }
    QString field(const QString &path) const { return cleanField(texts.value(path)); }
};

Document readDocument(const QByteArray &xml, QStringView rootName,
                      std::initializer_list<QStringView> wanted) {
    if (xml.size() > kMaxReplyBytes) {
        return {};
    }
    Document document;
    QXmlStreamReader reader(xml);
    QStringList open;
    QString current;  // the wanted element being read, if any
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                // Entity declarations are never honoured, nor references they would resolve.
                return {};
            case QXmlStreamReader::StartElement: {
                if (open.size() >= kMaxDepth) {
                    return {};
                }
                const QString name = reader.name().toString().toLower();
                if (open.isEmpty() && name != rootName) {
                    return {};
                }
                open.append(name);
                if (open.size() == 2) {
                    document.sections.insert(name);
                } else if (open.size() == 3) {
                    const QString path = open.at(1) + u'/' + name;
                    for (const QStringView candidate : wanted) {
                        if (candidate == path && !document.texts.contains(path)) {
                            document.texts.insert(path, QString());
                            current = path;
                            break;
                        }
                    }
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (open.size() == 3) {
                    current.clear();
                }
                open.removeLast();
                break;
            case QXmlStreamReader::Characters:
                if (open.size() == 3 && !current.isEmpty()) {
                    document.texts[current].append(reader.text());
                }
                break;
            default:
                break;
        }
    }
    if (reader.hasError()) {
        return {};
    }
    document.readable = true;
    return document;
}

// Every field once more through cleanField after the case mappings, which may lengthen a text
// ("ß" becomes "SS").
Station cleaned(const Station &station) {
    return {cleanField(station.call), cleanField(station.name), cleanField(station.qth),
            cleanField(station.locator), cleanField(station.country)};
}

Reply found(const QString &sessionKey, const Station &station) {
    Reply reply;
    reply.station = cleaned(station);
    if (reply.station.call.isEmpty()) {
        return {};
    }
    reply.kind = Reply::Kind::Found;
    reply.sessionKey = sessionKey;
    return reply;
}

Reply withKind(Reply::Kind kind, const QString &sessionKey, const QString &message = {}) {
    Reply reply;
    reply.kind = kind;
    reply.sessionKey = sessionKey;
    reply.message = message;
    return reply;
}

bool mentions(const QString &text, QStringView part) {
    return text.contains(part, Qt::CaseInsensitive);
}

}  // namespace

QString cleanField(const QString &text) {
    QString field = keptCharacters(text);
    if (field.size() > kMaxFieldLength) {
        qsizetype cut = kMaxFieldLength;
        if (field.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        field.truncate(cut);
        field = field.trimmed();
    }
    return field;
}

// HamQTH answers a log-in with session/session_id, a look-up with search, and reports every
// failure in session/error.
Reply readHamQthReply(const QByteArray &xml) {
    const Document document = readDocument(
        xml, u"hamqth",
        {u"session/session_id", u"session/error", u"search/callsign", u"search/nick",
         u"search/adr_name", u"search/qth", u"search/adr_city", u"search/grid", u"search/country"});
    if (!document.readable) {
        return {};
    }
    const QString key = sessionKeyFrom(document.texts.value(QStringLiteral("session/session_id")));
    if (document.has(QStringLiteral("session/error"))) {
        const QString error = document.field(QStringLiteral("session/error"));
        if (mentions(error, u"password") || mentions(error, u"user name") ||
            mentions(error, u"username")) {
            return withKind(Reply::Kind::WrongLogin, key);
        }
        if (mentions(error, u"session") &&
            (mentions(error, u"expired") || mentions(error, u"does not exist"))) {
            return withKind(Reply::Kind::SessionExpired, key);
        }
        if (mentions(error, u"not found")) {
            return withKind(Reply::Kind::NotFound, key);
        }
        return withKind(Reply::Kind::ServiceError, key, error);
    }
    if (document.sections.contains(QStringLiteral("search"))) {
        Station station;
        station.call = document.field(QStringLiteral("search/callsign")).toUpper();
        station.name = document.field(QStringLiteral("search/nick"));
        if (station.name.isEmpty()) {
            station.name = firstWord(document.field(QStringLiteral("search/adr_name")));
        }
        station.qth = document.field(QStringLiteral("search/qth"));
        if (station.qth.isEmpty()) {
            station.qth = document.field(QStringLiteral("search/adr_city"));
        }
        station.locator = locatorFrom(document.field(QStringLiteral("search/grid")));
        station.country = document.field(QStringLiteral("search/country"));
        return found(key, station);
    }
    if (!key.isEmpty()) {
        return withKind(Reply::Kind::Session, key);
    }
    return {};
}

// QRZ.com sends Session with every answer: the key, the end of the subscription (SubExp) and any
// Error; a look-up answer adds Callsign. An account without a subscription may log in and gets
// look-up answers without the locator and most other fields; both answers are read as
// SubscriptionExpired (with the key), so the net controller is told why no locator comes rather
// than being given half a station.
Reply readQrzReply(const QByteArray &xml) {
    const Document document =
        readDocument(xml, u"qrzdatabase",
                     {u"session/key", u"session/error", u"session/subexp", u"callsign/call",
                      u"callsign/fname", u"callsign/addr2", u"callsign/grid", u"callsign/country"});
    if (!document.readable) {
        return {};
    }
    const QString key = sessionKeyFrom(document.texts.value(QStringLiteral("session/key")));
    if (document.has(QStringLiteral("session/error"))) {
        const QString error = document.field(QStringLiteral("session/error"));
        // "Not found: XX1XX" first: the call it names could spell anything.
        if (error.startsWith(u"not found", Qt::CaseInsensitive)) {
            return withKind(Reply::Kind::NotFound, key);
        }
        if (mentions(error, u"password") || mentions(error, u"username")) {
            return withKind(Reply::Kind::WrongLogin, key);
        }
        if (mentions(error, u"subscription")) {
            return withKind(Reply::Kind::SubscriptionExpired, key);
        }
        if (mentions(error, u"session timeout") || mentions(error, u"invalid session key")) {
            return withKind(Reply::Kind::SessionExpired, key);
        }
        return withKind(Reply::Kind::ServiceError, key, error);
    }
    if (document.field(QStringLiteral("session/subexp"))
            .compare(u"non-subscriber", Qt::CaseInsensitive) == 0) {
        return withKind(Reply::Kind::SubscriptionExpired, key);
    }
    if (document.sections.contains(QStringLiteral("callsign"))) {
        Station station;
        station.call = document.field(QStringLiteral("callsign/call")).toUpper();
        station.name =
            titleCaseIfCapitals(firstWord(document.field(QStringLiteral("callsign/fname"))));
        station.qth = document.field(QStringLiteral("callsign/addr2"));
        station.locator = locatorFrom(document.field(QStringLiteral("callsign/grid")));
        station.country = document.field(QStringLiteral("callsign/country"));
        return found(key, station);
    }
    if (!key.isEmpty()) {
        return withKind(Reply::Kind::Session, key);
    }
    return {};
}

Reply readReply(Service service, const QByteArray &xml) {
    switch (service) {
        case Service::HamQth:
            return readHamQthReply(xml);
        case Service::Qrz:
            return readQrzReply(xml);
        case Service::None:
            break;
    }
    return {};
}

}  // namespace callbook
