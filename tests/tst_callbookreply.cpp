/*
 * Exercises the callbook reply readers that turn a HamQTH or QRZ.com XML answer into a Reply
 * holding a kind, a session key, an error message and a Station. Small builders wrap a body in
 * each service's root element, so each data row writes only the part under test. The shared
 * constants kOk7mt and kAa7bq are the stations expected from the full sample answers. Data-driven
 * slots cover the kind chosen for each answer, how station fields are picked and shaped, locator
 * checks, cleanField, content the readers skip, input that yields a default Reply, and the size
 * limit.
 */
#include "CoreTestMain.h"

#include "callbook/Reply.h"

#include <QByteArray>
#include <QObject>
#include <QString>

using callbook::Reply;
using callbook::Service;
using callbook::Station;

// Registering these types lets them be QTest::addColumn column types and be read back with QFETCH.
Q_DECLARE_METATYPE(callbook::Service)
Q_DECLARE_METATYPE(callbook::Reply)
Q_DECLARE_METATYPE(callbook::Station)

namespace callbook {

// What a failing comparison prints.
const char *kindName(Reply::Kind kind) {
    // Each enumerator listed here gets its own name; a value outside them falls through the switch
    // to the "?" below.
    switch (kind) {
        case Reply::Kind::Session:
            return "Session";
        case Reply::Kind::Found:
            return "Found";
        case Reply::Kind::NotFound:
            return "NotFound";
        case Reply::Kind::SessionExpired:
            return "SessionExpired";
        case Reply::Kind::WrongLogin:
            return "WrongLogin";
        case Reply::Kind::SubscriptionExpired:
            return "SubscriptionExpired";
        case Reply::Kind::ServiceError:
            return "ServiceError";
        case Reply::Kind::Unreadable:
            return "Unreadable";
    }
    return "?";
}

// Quotes each field so that an empty field and a field of blanks can be told apart in a failure
// message.
QString stationText(const Station &station) {
    return QStringLiteral("{call '%1' name '%2' qth '%3' locator '%4' country '%5'}")
        .arg(station.call, station.name, station.qth, station.locator, station.country);
}

// QTest finds these overloads by argument-dependent lookup in namespace callbook and frees the
// returned string with delete[], so it must be a fresh copy from qstrdup rather than the literal
// itself.
char *toString(const Reply::Kind &kind) {
    return qstrdup(kindName(kind));
}

char *toString(const Station &station) {
    // QTest::toString on a QString returns a new[]-allocated copy, which meets the same ownership
    // rule.
    return QTest::toString(stationText(station));
}

// Prints kind, key, message and station together, so a QCOMPARE on whole Replies shows every field
// that differs.
char *toString(const Reply &reply) {
    return QTest::toString(QStringLiteral("%1 key '%2' message '%3' %4")
                               .arg(QString::fromLatin1(kindName(reply.kind)), reply.sessionKey,
                                    reply.message, stationText(reply.station)));
}

}  // namespace callbook

namespace {

// kQrzKey is the same text as the Key inside kQrzSubscriber, so rows built from kQrzSubscriber
// expect it back as the session key.
const QString kHamQthKey = QStringLiteral("09b0ae90050be03c452ad235a1f2915ad684393c");
const QString kQrzKey = QStringLiteral("2331uf894c4bd29f3923f3bacf02c532d7bd9");

// The XML declaration comes before the root tag, so rows can drop it by taking the text from the
// position of the root's opening tag.
QByteArray hamQth(const QByteArray &body) {
    return "<?xml version=\"1.0\"?>\n<HamQTH version=\"2.7\" xmlns=\"https://www.hamqth.com\">" +
           body + "</HamQTH>\n";
}

QByteArray qrz(const QByteArray &body) {
    return "<?xml version=\"1.0\" ?>\n<QRZDatabase version=\"1.34\" "
           "xmlns=\"http://xmldata.qrz.com\">" +
           body + "</QRZDatabase>\n";
}

// Any service other than HamQth, Service::None included, gets the QRZ wrapping.
QByteArray answer(Service service, const QByteArray &body) {
    return service == Service::HamQth ? hamQth(body) : qrz(body);
}

// HamQTH reports failures as an error element inside session; the reader maps its text to a kind,
// as the kinds rows show.
QByteArray hamQthError(const QByteArray &text) {
    return hamQth("<session><error>" + text + "</error></session>");
}

// GMTime is an element the reader must pass over, so each QRZ session built here carries content
// that is not taken.
QByteArray qrzSession(const QByteArray &inner) {
    return "<Session>" + inner + "<GMTime>Sun Aug 16 03:51:47 2024</GMTime></Session>";
}

QByteArray qrzError(const QByteArray &text) {
    return qrz(qrzSession("<Error>" + text + "</Error>"));
}

// A look-up answer as HamQTH sends it, with all the elements the reader does not take.
const QByteArray kHamQthSearch =
    "<search><callsign>ok7mt</callsign><nick>Petr</nick><qth>Neratovice</qth>"
    "<country>Czech Republic</country><adif>503</adif><itu>28</itu><cq>15</cq>"
    "<grid>jo70gg</grid><adr_name>Petr Hlozek</adr_name><adr_street1>17. listopadu 1065"
    "</adr_street1><adr_city>Neratovice</adr_city><adr_zip>27711</adr_zip><adr_country>Czech "
    "Republic</adr_country><district>GZL</district><lotw>Y</lotw><qsl>Y</qsl><eqsl>Y</eqsl>"
    "<email>petr@ok7mt.com</email><birth_year>1982</birth_year><lic_year>1998</lic_year>"
    "<web>https://www.ok7mt.com</web><latitude>50.07</latitude><longitude>14.42</longitude>"
    "<continent>EU</continent><utc_offset>-1</utc_offset></search>";

// kAa7bq follows from this answer: fname "FRED L" gives "Fred" (first word, title case), addr2
// gives the qth while name and addr1 are not used, and grid DM43bq becomes DM43BQ.
const QByteArray kQrzCallsign =
    "<Callsign><call>AA7BQ</call><aliases>N6UFT,KJ6RK,DL/AA7BQ</aliases><dxcc>291</dxcc>"
    "<fname>FRED L</fname><name>LLOYD</name><addr1>8711 E PINNACLE PEAK RD 193</addr1>"
    "<addr2>SCOTTSDALE</addr2><state>AZ</state><zip>85014</zip><country>USA</country>"
    "<lat>34.23456</lat><lon>-112.34356</lon><grid>DM43bq</grid><county>Maricopa</county>"
    "<land>USA</land><class>E</class><email>flloyd@qrz.com</email><u_views>115336</u_views>"
    "<moddate>2003-11-04 19:37:02</moddate><TimeZone>Mountain</TimeZone><GMTOffset>-7"
    "</GMTOffset><DST>N</DST><eqsl>Y</eqsl><cqzone>3</cqzone><ituzone>2</ituzone></Callsign>";

// SubExp here is a date rather than "non-subscriber", so rows built from it expect the key back
// without SubscriptionExpired.
const QByteArray kQrzSubscriber =
    "<Key>2331uf894c4bd29f3923f3bacf02c532d7bd9</Key><Count>123"
    "</Count><SubExp>Wed Jan 1 12:34:03 2025</SubExp>";

// Arguments follow Station's field order call, name, qth, locator, country, the same order
// stationText prints.
Station station(const QString &call, const QString &name, const QString &qth,
                const QString &locator, const QString &country) {
    return {call, name, qth, locator, country};
}

// The station read from hamQth(kHamQthSearch): the call in capitals, the nick as name, and grid
// jo70gg as JO70GG.
const Station kOk7mt =
    station(QStringLiteral("OK7MT"), QStringLiteral("Petr"), QStringLiteral("Neratovice"),
            QStringLiteral("JO70GG"), QStringLiteral("Czech Republic"));
const Station kAa7bq =
    station(QStringLiteral("AA7BQ"), QStringLiteral("Fred"), QStringLiteral("SCOTTSDALE"),
            QStringLiteral("DM43BQ"), QStringLiteral("USA"));

// Omitted arguments stay empty, so reply(Kind::WrongLogin) expects no key, no message and an empty
// station.
Reply reply(Reply::Kind kind, const QString &key = {}, const QString &message = {},
            const Station &found = {}) {
    Reply result;
    result.kind = kind;
    result.sessionKey = key;
    result.message = message;
    result.station = found;
    return result;
}

// A HamQTH look-up answer whose deepest element sits at depth levels, the root being the first.
QByteArray nestedTo(int levels) {
    // Trace for levels 16: the loop adds x elements for levels 3 to 16, fourteen in all, nested
    // inside search at level 2 under the root at level 1, so the deepest x sits at level 16; below
    // 3 no x is added.
    QByteArray open;
    QByteArray close;
    for (int level = 3; level <= levels; ++level) {
        open += "<x>";
        close += "</x>";
    }
    return hamQth("<search><callsign>ok7mt</callsign>" + open + close + "</search>");
}

// Repeats part count times, giving strings exactly at, just over and just under the field limit.
QString times(const char *part, qsizetype count) {
    return QString::fromUtf8(part).repeated(count);
}

}  // namespace

// Each name_data slot fills the rows for the slot of the same name, which QtTest then runs once
// per row.
class CallbookReplyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kinds_data();
    void kinds();
    void stationFields_data();
    void stationFields();
    void locators_data();
    void locators();
    void cleanField_data();
    void cleanField();
    void unknownContentIgnored_data();
    void unknownContentIgnored();
    void unreadable_data();
    void unreadable();
    void sizeLimit_data();
    void sizeLimit();
};

void CallbookReplyTest::kinds_data() {
    QTest::addColumn<Service>("service");
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Reply>("expected");

    using Kind = Reply::Kind;
    // The session_id text becomes the session key, and no station is expected.
    QTest::newRow("HamQTH log-in")
        << Service::HamQth
        << hamQth("<session><session_id>" + kHamQthKey.toLatin1() + "</session_id></session>")
        << reply(Kind::Session, kHamQthKey);
    QTest::newRow("HamQTH look-up")
        << Service::HamQth << hamQth(kHamQthSearch) << reply(Kind::Found, {}, {}, kOk7mt);
    QTest::newRow("HamQTH wrong login")
        << Service::HamQth << hamQthError("Wrong user name or password") << reply(Kind::WrongLogin);
    QTest::newRow("HamQTH session expired")
        << Service::HamQth << hamQthError("Session does not exist or expired")
        << reply(Kind::SessionExpired);
    QTest::newRow("HamQTH not found")
        << Service::HamQth << hamQthError("Callsign not found") << reply(Kind::NotFound);
    QTest::newRow("HamQTH other error")
        << Service::HamQth << hamQthError("Too many requests")
        << reply(Kind::ServiceError, {}, QStringLiteral("Too many requests"));
    // The leading newline and blanks, the right-to-left override and the trailing tab and blank
    // are removed, while the single inner blank stays.
    QTest::newRow("HamQTH error text cleaned")
        << Service::HamQth << hamQthError("\n  Server &#x202E;busy\t ")
        << reply(Kind::ServiceError, {}, QStringLiteral("Server busy"));
    // An error element decides the kind even when a complete search answer follows it, and the
    // station is then dropped.
    QTest::newRow("HamQTH error beside a station")
        << Service::HamQth
        << hamQth("<session><error>Callsign not found</error></session>" + kHamQthSearch)
        << reply(Kind::NotFound);

    // A session with a key and a dated SubExp but no Callsign gives Session with that key.
    QTest::newRow("QRZ log-in") << Service::Qrz << qrz(qrzSession(kQrzSubscriber))
                                << reply(Kind::Session, kQrzKey);
    QTest::newRow("QRZ look-up") << Service::Qrz << qrz(kQrzCallsign + qrzSession(kQrzSubscriber))
                                 << reply(Kind::Found, kQrzKey, {}, kAa7bq);
    // The same answer with Session before Callsign: the order of the two children does not change
    // the result.
    QTest::newRow("QRZ look-up, session first")
        << Service::Qrz << qrz(qrzSession(kQrzSubscriber) + kQrzCallsign)
        << reply(Kind::Found, kQrzKey, {}, kAa7bq);
    QTest::newRow("QRZ username/password incorrect")
        << Service::Qrz << qrzError("Username/password incorrect") << reply(Kind::WrongLogin);
    QTest::newRow("QRZ password incorrect")
        << Service::Qrz << qrzError("Password incorrect") << reply(Kind::WrongLogin);
    QTest::newRow("QRZ username not found")
        << Service::Qrz << qrzError("Username not found") << reply(Kind::WrongLogin);
    // Login failures are recognised from the error text regardless of letter case, as "USERNAME"
    // shows.
    QTest::newRow("QRZ login text in other case")
        << Service::Qrz << qrzError("Invalid USERNAME given") << reply(Kind::WrongLogin);
    QTest::newRow("QRZ session timeout")
        << Service::Qrz << qrzError("Session Timeout") << reply(Kind::SessionExpired);
    // Both the timeout text and the invalid-key text map to SessionExpired, with no key kept.
    QTest::newRow("QRZ invalid session key")
        << Service::Qrz << qrzError("Invalid session key") << reply(Kind::SessionExpired);
    // Unlike the error-only rows, this session also carries a Key, and NotFound keeps it.
    QTest::newRow("QRZ not found, with the key")
        << Service::Qrz << qrz(qrzSession("<Error>Not found: XX1XX</Error>" + kQrzSubscriber))
        << reply(Kind::NotFound, kQrzKey);
    QTest::newRow("QRZ subscription in the error")
        << Service::Qrz << qrzError("A subscription is required to access the XML data")
        << reply(Kind::SubscriptionExpired);
    // SubExp "non-subscriber" gives SubscriptionExpired even though a key is present, and the key
    // is kept.
    QTest::newRow("QRZ non-subscriber log-in")
        << Service::Qrz
        << qrz(qrzSession("<Key>" + kQrzKey.toLatin1() +
                          "</Key><Count>3</Count><SubExp>non-subscriber</SubExp>"))
        << reply(Kind::SubscriptionExpired, kQrzKey);
    // Without a subscription QRZ.com answers with a few fields and no locator: no station.
    QTest::newRow("QRZ non-subscriber look-up")
        << Service::Qrz
        << qrz("<Callsign><call>AA7BQ</call><fname>FRED L</fname><name>LLOYD</name>"
               "<addr2>SCOTTSDALE</addr2><country>USA</country></Callsign>" +
               qrzSession("<Key>" + kQrzKey.toLatin1() + "</Key><SubExp>non-subscriber</SubExp>"))
        << reply(Kind::SubscriptionExpired, kQrzKey);
    QTest::newRow("QRZ other error")
        << Service::Qrz << qrzError("Connection refused")
        << reply(Kind::ServiceError, {}, QStringLiteral("Connection refused"));
    // An unrecognised error text of 100 characters is cut to kMaxFieldLength, so messages pass
    // through the same length limit as station fields.
    QTest::newRow("QRZ other error, long text cut")
        << Service::Qrz << qrzError(QByteArray(100, 'e'))
        << reply(Kind::ServiceError, {}, QString(callbook::kMaxFieldLength, u'e'));
}

// Both the dispatching readReply and the reader for that one service are checked, so the two must
// agree on every row.
void CallbookReplyTest::kinds() {
    QFETCH(Service, service);
    QFETCH(QByteArray, xml);
    QFETCH(Reply, expected);

    QCOMPARE(callbook::readReply(service, xml), expected);
    const Reply direct =
        service == Service::HamQth ? callbook::readHamQthReply(xml) : callbook::readQrzReply(xml);
    QCOMPARE(direct, expected);
}

// Bodies go through answer() in the test, so each row writes only the part under the root.
void CallbookReplyTest::stationFields_data() {
    QTest::addColumn<Service>("service");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Station>("expected");

    const QString ok7mt = QStringLiteral("OK7MT");
    // adr_name gives only its first word, here "Petr" from "Petr Hlozek", and only when nick is
    // empty.
    QTest::newRow("HamQTH name from adr_name when nick is empty")
        << Service::HamQth
        << QByteArray(
               "<search><callsign>ok7mt</callsign><nick></nick>"
               "<adr_name>Petr Hlozek</adr_name><qth>Neratovice</qth></search>")
        << station(ok7mt, QStringLiteral("Petr"), QStringLiteral("Neratovice"), {}, {});
    // A nick made only of blanks and invisible characters counts as empty after cleaning; the
    // newline and blanks before "Jan" are dropped before the first word is taken.
    QTest::newRow("HamQTH name from adr_name when nick is invisible")
        << Service::HamQth
        << QByteArray(
               "<search><nick> &#x200B;&#x202E; </nick><callsign>ok7mt</callsign>"
               "<adr_name>\n   Jan  de Vries</adr_name></search>")
        << station(ok7mt, QStringLiteral("Jan"), {}, {}, {});
    // nick is used whole, every word, and wins whatever its position relative to adr_name.
    QTest::newRow("HamQTH nick wins over adr_name")
        << Service::HamQth
        << QByteArray(
               "<search><callsign>ok7mt</callsign><adr_name>Petr Hlozek</adr_name>"
               "<nick>Pete the Great</nick></search>")
        << station(ok7mt, QStringLiteral("Pete the Great"), {}, {}, {});
    // A qth of blanks only counts as empty, so adr_city is used instead.
    QTest::newRow("HamQTH qth from adr_city when qth is empty")
        << Service::HamQth
        << QByteArray(
               "<search><callsign>ok7mt</callsign><qth>  </qth>"
               "<adr_city>Melnik</adr_city></search>")
        << station(ok7mt, {}, QStringLiteral("Melnik"), {}, {});
    QTest::newRow("HamQTH qth wins over adr_city")
        << Service::HamQth
        << QByteArray(
               "<search><callsign>ok7mt</callsign><adr_city>Melnik</adr_city>"
               "<qth>Neratovice</qth></search>")
        << station(ok7mt, {}, QStringLiteral("Neratovice"), {}, {});
    // The slashes of prefix and suffix are kept; only letters change to capitals.
    QTest::newRow("HamQTH call in capitals, portable kept")
        << Service::HamQth << QByteArray("<search><callsign>pa/ok7mt/p</callsign></search>")
        << station(QStringLiteral("PA/OK7MT/P"), {}, {}, {}, {});
    // Predefined entities and CDATA are decoded before cleaning, so the angle brackets arrive as
    // plain text.
    QTest::newRow("HamQTH predefined entities and CDATA")
        << Service::HamQth
        << QByteArray(
               "<search><callsign>ok7mt</callsign><qth>Ner &amp; Mel &lt;b&gt;</qth>"
               "<country><![CDATA[Czech <Republic>]]></country></search>")
        << station(ok7mt, {}, QStringLiteral("Ner & Mel <b>"), {},
                   QStringLiteral("Czech <Republic>"));
    // Control, bidi and format characters are removed from inside the text, tab and line break
    // included, while the two inner spaces in the country stay.
    QTest::newRow("HamQTH controls and bidi overrides removed, inner blanks kept")
        << Service::HamQth
        << QByteArray(
               "<search><callsign>ok7mt</callsign><nick>Pe&#x202E;tr&#x2066;</nick>"
               "<qth>Nera\ttovice\r\n</qth><country>Czech&#x85;  Republic&#xFEFF;"
               "</country></search>")
        << station(ok7mt, QStringLiteral("Petr"), QStringLiteral("Neratovice"), {},
                   QStringLiteral("Czech  Republic"));
    // The expected call is made only of capital S, so the length cut is applied to the call after
    // capitals are made; the 70-letter nick is cut to kMaxFieldLength as well.
    QTest::newRow("HamQTH long fields cut, also after capitals")
        << Service::HamQth
        << "<search><callsign>" + QByteArray("\xc3\x9f").repeated(40) + "</callsign><nick>" +
               QByteArray(70, 'n') + "</nick></search>"
        << station(QString(callbook::kMaxFieldLength, u'S'),
                   QString(callbook::kMaxFieldLength, u'n'), {}, {}, {});
    // Multi-byte UTF-8 text in the name and the qth passes through unchanged, while the call is
    // still made capitals.
    QTest::newRow("HamQTH non-ASCII kept")
        << Service::HamQth
        << QByteArray(
               "<search><callsign>ok1abc</callsign><nick>Ji\xc5\x99\xc3\xad</nick>"
               "<qth>\xc4\x8c\x65sk\xc3\xbd Krumlov \xf0\x9f\x93\xbb</qth></search>")
        << station(QStringLiteral("OK1ABC"), QString::fromUtf8("Ji\xc5\x99\xc3\xad"),
                   QString::fromUtf8("\xc4\x8c\x65sk\xc3\xbd Krumlov \xf0\x9f\x93\xbb"), {}, {});

    const QString aa7bq = QStringLiteral("AA7BQ");
    // Builds a minimal QRZ answer with call aa7bq, the given fname and session key "k", so the
    // name rows differ only in fname.
    const auto qrzName = [](const QByteArray &fname) {
        return "<Callsign><call>aa7bq</call><fname>" + fname + "</fname><name>LLOYD</name>" +
               "</Callsign><Session><Key>k</Key></Session>";
    };
    QTest::newRow("QRZ full look-up: fname's first word, addr2, not name or addr1")
        << Service::Qrz << kQrzCallsign << kAa7bq;
    // Title case applies only to a word in all capitals: "JAN" becomes "Jan", while "McKAY" and
    // "fred" below stay as sent.
    QTest::newRow("QRZ capitals to title case")
        << Service::Qrz << qrzName("JAN") << station(aa7bq, QStringLiteral("Jan"), {}, {}, {});
    // Each part split by a hyphen gets its own capital, "JEAN-PIERRE" to "Jean-Pierre"; the second
    // word is dropped as for any fname.
    QTest::newRow("QRZ capitals to title case, each part")
        << Service::Qrz << qrzName("JEAN-PIERRE O'NEIL")
        << station(aa7bq, QStringLiteral("Jean-Pierre"), {}, {}, {});
    QTest::newRow("QRZ capitals to title case, accented")
        << Service::Qrz << qrzName("\xc3\x89MILE \xc3\x85SE")
        << station(aa7bq, QString::fromUtf8("\xc3\x89mile"), {}, {}, {});
    QTest::newRow("QRZ mixed case kept")
        << Service::Qrz << qrzName("McKAY") << station(aa7bq, QStringLiteral("McKAY"), {}, {}, {});
    QTest::newRow("QRZ small letters kept")
        << Service::Qrz << qrzName("fred l") << station(aa7bq, QStringLiteral("fred"), {}, {}, {});
    // Blanks around fname are trimmed before the first word is taken, and a word of initials with
    // dots is kept as it is.
    QTest::newRow("QRZ initials only")
        << Service::Qrz << qrzName("  J.W. ") << station(aa7bq, QStringLiteral("J.W."), {}, {}, {});
    QTest::newRow("QRZ no letters kept as sent")
        << Service::Qrz << qrzName("123") << station(aa7bq, QStringLiteral("123"), {}, {}, {});
    // An empty fname still gives Found, with an empty name.
    QTest::newRow("QRZ empty fname gives no name")
        << Service::Qrz << qrzName("") << station(aa7bq, {}, {}, {}, {});
}

void CallbookReplyTest::stationFields() {
    QFETCH(Service, service);
    QFETCH(QByteArray, body);
    QFETCH(Station, expected);

    const Reply read = callbook::readReply(service, answer(service, body));
    QCOMPARE(read.kind, Reply::Kind::Found);
    QCOMPARE(read.station, expected);
}

// The same grid text is fed to both readers, so both must apply one locator rule.
void CallbookReplyTest::locators_data() {
    QTest::addColumn<QByteArray>("grid");
    QTest::addColumn<QString>("expected");

    // Accepted: 4, 6 or 8 characters after trimming, as pairs of letters, digits, letters, digits,
    // with letters turned to capitals.
    QTest::newRow("square") << QByteArray("JO70") << "JO70";
    QTest::newRow("subsquare, small letters") << QByteArray("jo70gg") << "JO70GG";
    QTest::newRow("mixed case") << QByteArray("Jo70gG") << "JO70GG";
    QTest::newRow("extended square") << QByteArray("jo70gg12") << "JO70GG12";
    QTest::newRow("blanks around") << QByteArray("  JO22ab\n") << "JO22AB";
    // The first pair runs A to R and the third pair A to X, so RR and XX are the highest allowed.
    QTest::newRow("highest letters") << QByteArray("RR99XX99") << "RR99XX99";
    QTest::newRow("empty") << QByteArray("") << "";
    // A locator that breaks any rule becomes an empty string while the reply is still Found.
    QTest::newRow("three characters") << QByteArray("JO7") << "";
    QTest::newRow("five characters") << QByteArray("JO70G") << "";
    QTest::newRow("seven characters") << QByteArray("JO70GG1") << "";
    QTest::newRow("ten characters") << QByteArray("JO70GG12AB") << "";
    QTest::newRow("field letter past R") << QByteArray("JS70") << "";
    QTest::newRow("subsquare letter past X") << QByteArray("JO70GY") << "";
    QTest::newRow("digit for a letter") << QByteArray("J070") << "";
    QTest::newRow("letter for a digit") << QByteArray("JOA0") << "";
    QTest::newRow("letters for the last digits") << QByteArray("JO70GGAB") << "";
    QTest::newRow("blank inside") << QByteArray("JO70 GG") << "";
    // Only ASCII letters count, so the dotless i and full-width letters are rejected.
    QTest::newRow("dotless i") << QByteArray("JO70G\xc4\xb1") << "";
    QTest::newRow("full-width letters") << QByteArray("\xef\xbc\xaa\xef\xbc\xaf\x37\x30") << "";
}

void CallbookReplyTest::locators() {
    QFETCH(QByteArray, grid);
    QFETCH(QString, expected);

    const QByteArray body = "<grid>" + grid + "</grid>";
    const Reply hamQthRead = callbook::readHamQthReply(
        hamQth("<search><callsign>ok7mt</callsign>" + body + "</search>"));
    QCOMPARE(hamQthRead.kind, Reply::Kind::Found);
    QCOMPARE(hamQthRead.station.locator, expected);
    const Reply qrzRead = callbook::readQrzReply(
        qrz("<Callsign><call>aa7bq</call>" + body + "</Callsign><Session><Key>k</Key></Session>"));
    QCOMPARE(qrzRead.kind, Reply::Kind::Found);
    QCOMPARE(qrzRead.station.locator, expected);
}

void CallbookReplyTest::cleanField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // max is the field limit; rows build strings at it, one over it and around it.
    const qsizetype max = callbook::kMaxFieldLength;
    // One character stored as two UTF-16 units, used to check that a cut never splits it.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x93\xbb");  // a surrogate pair

    QTest::newRow("plain") << "Petr"
                           << "Petr";
    QTest::newRow("empty") << ""
                           << "";
    // The non-breaking space at the end is trimmed along with ordinary blanks.
    QTest::newRow("blanks at the ends") << QStringLiteral(" \t\n Petr \r\n\u00a0") << "Petr";
    QTest::newRow("inner blanks not collapsed") << "de  Vries"
                                                << "de  Vries";
    QTest::newRow("C0 controls and DEL")
        << QStringLiteral("P\u0001e\u001bt\u007fr\u0000") << "Petr";
    // Tab and newline inside the text are removed, not turned into spaces, so "Nera\ttov\nice"
    // becomes "Neratovice".
    QTest::newRow("tab and newline inside") << "Nera\ttov\nice"
                                            << "Neratovice";
    QTest::newRow("C1 controls") << QStringLiteral("P\u0085e\u009bt\u0080r") << "Petr";
    QTest::newRow("bidi overrides, embeddings, isolates")
        << QStringLiteral("\u202eP\u202de\u202at\u2066r\u2067\u2068\u2069\u200f\u200e") << "Petr";
    QTest::newRow("zero-width and byte order marks")
        << QStringLiteral("\ufeffP\u200be\u200dt\u00adr\u2060") << "Petr";
    QTest::newRow("line and paragraph separators") << QStringLiteral("Pe\u2028t\u2029r") << "Petr";
    // The character is built from a high and a low surrogate, and both halves must go together.
    QTest::newRow("format character beyond the BMP")
        << QStringLiteral("Pe") + QChar(QChar::highSurrogate(0xE0001)) +
               QChar(QChar::lowSurrogate(0xE0001)) + QStringLiteral("tr")
        << "Petr";
    // Unpaired surrogates are removed, while a proper pair, as in the next row, is kept.
    QTest::newRow("lone surrogates")
        << QStringLiteral("P") + QChar(0xD800) + QStringLiteral("et") + QChar(0xDC00) + QChar(u'r')
        << "Petr";
    QTest::newRow("pair kept") << emoji + QStringLiteral(" 73") << emoji + QStringLiteral(" 73");
    // Removal comes before trimming: once the override and the control are gone, the blanks they
    // hid stand at the ends and are trimmed.
    QTest::newRow("blanks uncovered by removal trimmed")
        << QStringLiteral("\u202e Petr \u0001") << "Petr";
    QTest::newRow("exactly the longest") << times("a", max) << times("a", max);
    QTest::newRow("one too long") << times("a", max + 1) << times("a", max);
    // The limit counts text after trimming, so three leading blanks plus max letters still give
    // all max letters.
    QTest::newRow("leading blanks do not count")
        << QStringLiteral("   ") + times("b", max) << times("b", max);
    // max letters c each followed by an override: after removal max letters remain and none is
    // cut.
    QTest::newRow("removed characters do not count") << times("c\u202e", max) << times("c", max);
    // Worked case: max minus 1 letters plus the two-unit pair would be max plus 1 units, so the
    // whole pair and the e after it are dropped, leaving max minus 1 letters.
    QTest::newRow("cut before a pair, not inside")
        << times("d", max - 1) + emoji + QChar(u'e') << times("d", max - 1);
    // max minus 2 letters plus the pair is exactly max units, so the pair stays and only the
    // trailing e is cut.
    QTest::newRow("pair at the end kept whole")
        << times("d", max - 2) + emoji + QChar(u'e') << times("d", max - 2) + emoji;
    // Cutting at max leaves max minus 1 letters and a blank; trimming runs again after the cut and
    // removes that blank.
    QTest::newRow("blank left by the cut trimmed")
        << times("f", max - 1) + QStringLiteral(" g") << times("f", max - 1);
}

void CallbookReplyTest::cleanField() {
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const QString cleaned = callbook::cleanField(text);
    QCOMPARE(cleaned, expected);
    // Cleaning the result again must change nothing, so every expected output is already fully
    // cleaned.
    QCOMPARE(callbook::cleanField(cleaned), cleaned);
}

void CallbookReplyTest::unknownContentIgnored_data() {
    QTest::addColumn<Service>("service");
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Station>("expected");

    const Station ok7mt = station(QStringLiteral("OK7MT"), QStringLiteral("Petr"), {}, {}, {});
    // Fields are taken only as direct children of search under the root: the callsign under news
    // and the nick under photo are ignored, and the self-closing extra with an attribute does not
    // disturb reading.
    QTest::newRow("HamQTH unknown elements at every depth")
        << Service::HamQth
        << hamQth(
               "<news><callsign>EVIL</callsign></news><search><photo><nick>Evil</nick>"
               "</photo><callsign>ok7mt</callsign><nick>Petr</nick><extra a=\"1\"/></search>"
               "<trailer>x</trailer>")
        << ok7mt;
    // Field names at the root or under session are not station fields.
    QTest::newRow("HamQTH field names elsewhere not taken")
        << Service::HamQth
        << hamQth(
               "<callsign>EVIL</callsign><session><nick>Evil</nick></session><search>"
               "<callsign>ok7mt</callsign><nick>Petr</nick></search>")
        << ok7mt;
    // The first callsign and nick win; later ones in the same search and a second search are
    // ignored.
    QTest::newRow("HamQTH first of a repeated field")
        << Service::HamQth
        << hamQth(
               "<search><callsign>ok7mt</callsign><nick>Petr</nick><callsign>pa3xyz"
               "</callsign><nick>Evil</nick></search><search><nick>Evil</nick></search>")
        << ok7mt;
    // Only the direct text of a field counts: the text of b and i inside nick is dropped, leaving
    // "Petr".
    QTest::newRow("HamQTH text of elements inside a field left out")
        << Service::HamQth
        << hamQth(
               "<search><callsign>ok7mt</callsign><nick>Pe<b>EVIL<i>x</i></b>tr</nick>"
               "</search>")
        << ok7mt;
    // A comment that splits the call text is skipped and the two pieces join into ok7mt.
    QTest::newRow("HamQTH comments and processing instructions")
        << Service::HamQth
        << hamQth(
               "<!-- c --><search><?pi x?><callsign>ok<!-- c -->7mt</callsign>"
               "<nick>Petr</nick></search>")
        << ok7mt;
    // Elements are matched by local name, so a prefix bound to the HamQTH namespace reads like the
    // unprefixed form.
    QTest::newRow("HamQTH prefixed namespace")
        << Service::HamQth
        << QByteArray(
               "<h:HamQTH xmlns:h=\"https://www.hamqth.com\"><h:search><h:callsign>ok7mt"
               "</h:callsign><h:nick>Petr</h:nick></h:search></h:HamQTH>")
        << ok7mt;
    // Element names match regardless of case, and no namespace is required.
    QTest::newRow("HamQTH no namespace, names in capitals")
        << Service::HamQth
        << QByteArray(
               "<HAMQTH><SEARCH><CALLSIGN>ok7mt</CALLSIGN><Nick>Petr</Nick></SEARCH>"
               "</HAMQTH>")
        << ok7mt;
    // Sixteen levels, counted as in nestedTo, are still read; the x elements carry no fields, so
    // only the call is found.
    QTest::newRow("HamQTH nested to the deepest level read")
        << Service::HamQth << nestedTo(16) << station(QStringLiteral("OK7MT"), {}, {}, {}, {});

    const Station aa7bq = station(QStringLiteral("AA7BQ"), QStringLiteral("Fred"), {}, {}, {});
    // The same rules hold for QRZ: only call and fname directly in Callsign are taken, and unknown
    // children of Session are ignored.
    QTest::newRow("QRZ unknown elements at every depth")
        << Service::Qrz
        << qrz("<Extra><call>EVIL</call></Extra><Callsign><Photo><fname>EVIL</fname></Photo>"
               "<call>aa7bq</call><fname>FRED</fname><Unknown/></Callsign>"
               "<Session><Key>k</Key><Extra>x</Extra></Session>")
        << aa7bq;
    // A different namespace on the QRZ root is still read, and a Callsign with no Session at all
    // still gives Found.
    QTest::newRow("QRZ other namespace")
        << Service::Qrz
        << QByteArray(
               "<QRZDatabase xmlns=\"https://xmldata.qrz.com/v2\"><Callsign>"
               "<call>aa7bq</call><fname>FRED</fname></Callsign></QRZDatabase>")
        << aa7bq;
}

void CallbookReplyTest::unknownContentIgnored() {
    QFETCH(Service, service);
    QFETCH(QByteArray, xml);
    QFETCH(Station, expected);

    const Reply read = callbook::readReply(service, xml);
    QCOMPARE(read.kind, Reply::Kind::Found);
    QCOMPARE(read.station, expected);
}

void CallbookReplyTest::unreadable_data() {
    QTest::addColumn<Service>("service");
    QTest::addColumn<QByteArray>("xml");

    // Entities that reference other entities inside a DTD; the row built from it must give the
    // default Reply, not a nick.
    const QByteArray bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE HamQTH [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<HamQTH><search><callsign>ok7mt</callsign><nick>&d;</nick></search></HamQTH>";
    const QByteArray found = hamQth(kHamQthSearch);

    // Each row below is made once per service with the service name as prefix, so one list covers
    // both readers.
    for (const Service service : {Service::HamQth, Service::Qrz}) {
        const char *name = service == Service::HamQth ? "HamQTH" : "QRZ";
        // good is a full readable answer for the service, which several rows cut short or extend.
        const QByteArray good =
            service == Service::HamQth ? found : qrz(kQrzCallsign + qrzSession(kQrzSubscriber));
        const QByteArray root = service == Service::HamQth ? "HamQTH" : "QRZDatabase";
        const auto row = [name, service](const char *what, const QByteArray &xml) {
            QTest::addRow("%s %s", name, what) << service << xml;
        };
        row("empty", QByteArray());
        row("plain text", "Service temporarily unavailable");
        row("HTML page", "<html><body><h1>502 Bad Gateway</h1></body></html>");
        row("cut off", good.left(good.size() / 2));
        row("mismatched tags", answer(service, "<search><callsign>ok7mt</nick></search>"));
        row("error after the fields",
            answer(service,
                   (service == Service::HamQth ? kHamQthSearch : kQrzCallsign) + "<x></y>"));
        row("garbage after the root", good + "<");
        // Taking good from the root's opening tag drops the XML declaration, so the appended copy
        // is a bare second root after the first.
        row("a second root", good + good.mid(good.indexOf('<' + root)));
        row("root of the other service",
            service == Service::HamQth ? qrz(kQrzCallsign + qrzSession(kQrzSubscriber)) : found);
        // Renaming the root to Answer keeps the content, yet the answer must be refused, so the
        // root name has to match the service.
        row("other root, same content", QByteArray(good).replace(root, "Answer"));
        row("root only as a child", "<Answer>" + good.mid(good.indexOf('<' + root)) + "</Answer>");
        row("empty root", "<" + root + "/>");
        // A DOCTYPE is refused even when it declares nothing.
        row("DTD without declarations",
            "<!DOCTYPE " + root + ">" + good.mid(good.indexOf('<' + root)));
        row("DTD with an entity", "<!DOCTYPE " + root + " [<!ENTITY a \"OK7MT\">]><" + root +
                                      "><search><callsign>&a;</callsign></search><Callsign><call>"
                                      "&a;</call></Callsign></" +
                                      root + ">");
        row("external entity", "<!DOCTYPE " + root +
                                   " [<!ENTITY a SYSTEM \"file:///etc/passwd\">]>"
                                   "<" +
                                   root +
                                   "><search><callsign>&a;</callsign></search>"
                                   "<Callsign><call>&a;</call></Callsign></" +
                                   root + ">");
        // Bodies shared by both services hold both a search and a Callsign, so each reader meets
        // its own elements and fails only on the fault under test.
        row("undeclared entity", answer(service,
                                        "<search><callsign>ok7mt&nbsp;</callsign>"
                                        "</search><Callsign><call>AA7BQ&nbsp;</call>"
                                        "</Callsign>"));
        row("raw control character", answer(service,
                                            "<search><callsign>ok\x01</callsign>"
                                            "</search><Callsign><call>AA7BQ\x01</call>"
                                            "</Callsign>"));
        row("control character reference", answer(service,
                                                  "<search><callsign>ok7mt&#27;</callsign></search>"
                                                  "<Callsign><call>AA7BQ&#27;</call></Callsign>"));
        row("not UTF-8", answer(service,
                                "<search><callsign>ok7mt\xff</callsign></search>"
                                "<Callsign><call>AA7BQ\xff</call></Callsign>"));
        row("station without call",
            answer(service, service == Service::HamQth
                                ? "<search><nick>Petr</nick><grid>JO70gg</grid></search>"
                                : "<Callsign><fname>FRED</fname><grid>DM43bq</grid></Callsign>"));
        row("call of invisible characters only",
            answer(service, service == Service::HamQth
                                ? "<search><callsign> &#x202E;&#x200B; </callsign></search>"
                                : "<Callsign><call>&#x85;\t</call></Callsign>"));
        // Empty session elements give no key, station or error, and such an answer counts as
        // unreadable.
        row("nothing said", answer(service,
                                   "<session></session><Session><Count>1</Count>"
                                   "</Session>"));
        // A key with a blank inside is refused rather than trimmed or split.
        row("session key with a blank inside",
            answer(service, service == Service::HamQth
                                ? "<session><session_id>09b0 ae90</session_id></session>"
                                : "<Session><Key>2331 uf89</Key></Session>"));
        // A key of 65 characters is refused outright, not cut.
        row("session key too long to be taken",
            answer(service,
                   service == Service::HamQth
                       ? "<session><session_id>" + QByteArray(65, 'a') + "</session_id></session>"
                       : "<Session><Key>" + QByteArray(65, 'a') + "</Key></Session>"));
    }
    // One level beyond what nestedTo(16) reaches is refused, as is very deep nesting.
    QTest::newRow("HamQTH nested a level too deep") << Service::HamQth << nestedTo(17);
    QTest::newRow("HamQTH nested very deep") << Service::HamQth << nestedTo(5000);
    QTest::newRow("HamQTH entity expansion bomb") << Service::HamQth << bomb;
    // A readable HamQTH answer read with Service::None still gives the default Reply.
    QTest::newRow("no service") << Service::None << found;
}

void CallbookReplyTest::unreadable() {
    QFETCH(Service, service);
    QFETCH(QByteArray, xml);

    // Every row must give exactly the default Reply, so a partly read answer, such as a kind with
    // an empty station, fails the row.
    QCOMPARE(callbook::readReply(service, xml), Reply());
}

void CallbookReplyTest::sizeLimit_data() {
    QTest::addColumn<Service>("service");
    QTest::addColumn<QByteArray>("xml");

    QTest::newRow("HamQTH") << Service::HamQth << hamQth(kHamQthSearch);
    QTest::newRow("QRZ") << Service::Qrz << qrz(kQrzCallsign + qrzSession(kQrzSubscriber));
}

// An answer of exactly the largest size is read; one byte more, and it is not. The padding is
// blanks after the root, which XML allows.
void CallbookReplyTest::sizeLimit() {
    QFETCH(Service, service);
    QFETCH(QByteArray, xml);

    // The padding count is kMaxReplyBytes minus the answer's size, so padded ends exactly at the
    // limit, as the next line checks.
    QByteArray padded = xml + QByteArray(callbook::kMaxReplyBytes - xml.size(), ' ');
    QCOMPARE(padded.size(), callbook::kMaxReplyBytes);
    QCOMPARE(callbook::readReply(service, padded).kind, Reply::Kind::Found);
    // One more blank puts the answer one byte over the limit.
    padded.append(' ');
    QCOMPARE(callbook::readReply(service, padded), Reply());
}

// The Q_OBJECT class is declared in this .cpp, so the moc output for it is included at the end of
// the file.
KB_CORE_TEST_MAIN(CallbookReplyTest)
#include "tst_callbookreply.moc"
