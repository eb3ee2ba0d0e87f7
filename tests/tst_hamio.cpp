/*
 * Tests the ham list's CSV export and import. The tests check how fields become CSV lines (quoting
 * and formula marks) and how files with other separators or encodings are read back. They check
 * how planImport sorts the rows of a file into added, changed, unchanged and rejected against the
 * current list, and how applyImport and the frmImport preview write to the database or leave it
 * alone. The usual path is: readHams for the current list, planImport on the CSV bytes, then
 * applyImport or the preview dialog, and finally a fresh read through stored to compare. Each
 * database lives in its own QTemporaryDir, so no test sees another test's data.
 */
#include "FullDisk.h"
#include "OpenedDatabase.h"
#include "TestMain.h"

#include "extra/frmImport.h"
#include "hamio/Csv.h"
#include "hamio/HamImport.h"
#include "storage/Database.h"
#include "storage/HamStore.h"
#include "storage/Sql.h"
#include "storage/TableCursor.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <numeric>

#include <sqlite3.h>

using hamio::StoredHam;
using storage::Ham;

namespace {

// Builds a ham with the given call, name and particulars and country fixed to "Nederland";
// importWritesAll compares whole imported hams against hams built here, so the import must fill
// the same country for them to be equal.
Ham ham(const QString &call, const QString &naam = {}, const QString &byzonderheden = {}) {
    Ham h;
    h.call = call;
    h.name = naam;
    h.country = QStringLiteral("Nederland");
    h.particulars = byzonderheden;
    return h;
}

// A database whose ham list holds these hams (instead of the blank first record).
QString databaseWith(const QTemporaryDir &dir, const std::vector<Ham> &hams) {
    const QString path = storage::Database::pathIn(dir.path());
    storage::StorageError error;
    auto table = storage::TableCursor::open(path, QStringLiteral("qrz"), &error);
    // Indices 0 to kFields-1, so write and append take every field of the record.
    std::vector<int> all(Ham::kFields);
    std::iota(all.begin(), all.end(), 0);
    // Record 0 is overwritten rather than appended, so the first ham replaces the blank first
    // record; hams must hold at least one element, since front() on an empty vector is undefined.
    table->write(0, all, hams.front().toRecord(), &error);
    // The remaining hams follow in vector order, so {PA1AA, awkward} leaves awkward as the second
    // ham that readHams returns.
    for (size_t i = 1; i < hams.size(); ++i) {
        table->append(all, hams[i].toRecord(), &error);
    }
    return path;
}

// Opens the database afresh on each call and drops the bookmarks, so two reads can be compared
// with == even when a test still holds another connection.
std::vector<Ham> stored(const QString &path) {
    std::vector<StoredHam> hams;
    QString error;
    hamio::readHams(*fixture::openedDatabase(path), &hams, &error);
    std::vector<Ham> plain;
    for (const StoredHam &h : hams) {
        plain.push_back(h.ham);
    }
    return plain;
}

// What a plan does with the rows of a file, one line each: refused rows with their line, new
// hams in the given form, changed hams by call, and, when asked, one line per unchanged ham.
QStringList outcomesOf(const hamio::ImportPlan &plan,
                       const std::function<QString(const Ham &)> &added, bool withUnchanged) {
    QStringList outcomes;
    for (const hamio::RejectedRow &rejected : plan.rejected) {
        outcomes << QStringLiteral("regel %1: %2").arg(rejected.line).arg(rejected.reason);
    }
    for (const Ham &ham : plan.added) {
        outcomes << QStringLiteral("nieuw: ") + added(ham);
    }
    for (const hamio::ChangedHam &changed : plan.changed) {
        outcomes << QStringLiteral("gewijzigd: %1").arg(changed.after.call);
    }
    // unchanged is only a count, so each unchanged ham yields the same line and only their number
    // can be compared.
    for (int i = 0; withUnchanged && i < plan.unchanged; ++i) {
        outcomes << QStringLiteral("ongewijzigd");
    }
    return outcomes;
}

// Form for added hams when only the call matters.
QString callOf(const Ham &ham) {
    return ham.call;
}

}  // namespace

// QtTest runs the private slots as test functions, and each slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class HamIoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void csvLines_data();
    void csvLines();
    void formulaFieldsAreMarked_data();
    void formulaFieldsAreMarked();
    void roundTripOfHostileText();
    void roundTripKeepsWhatTheListHolds_data();
    void roundTripKeepsWhatTheListHolds();
    void utf16AndUtf32Files_data();
    void utf16AndUtf32Files();
    void unmarkedUtf16AndUtf32Said_data();
    void unmarkedUtf16AndUtf32Said();
    void invisibleCharactersInRows_data();
    void invisibleCharactersInRows();
    void callsFromAFileArePrintableAscii_data();
    void callsFromAFileArePrintableAscii();
    void knownCallsAsTheLookUpFindsThem_data();
    void knownCallsAsTheLookUpFindsThem();
    void importIntoLockedListChangesNothing();
    void emptyListReadWithoutWriting();
    void longParticularsImportWhole();
    void readsOtherSpreadsheets_data();
    void readsOtherSpreadsheets();
    void headerNames_data();
    void headerNames();
    void planWithBadRows();
    void cancelledImportChangesNothing();
    void importWritesAll();
    void largeImport();
};

// The separator is ';' and each line ends in CRLF. A field is quoted when it holds ';', '"' or a
// line break, ends in a blank, or starts with U+FEFF, and inner quotes are doubled. A comma needs
// nothing because it is not the separator, and an empty last field leaves a trailing ';'.
void HamIoTest::csvLines_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("plain") << QStringList{"PA3ABC", "JAN"} << QByteArray("PA3ABC;JAN\r\n");
    QTest::newRow("separator") << QStringList{"a;b", ""} << QByteArray("\"a;b\";\r\n");
    QTest::newRow("quote") << QStringList{"de \"baas\""} << QByteArray("\"de \"\"baas\"\"\"\r\n");
    QTest::newRow("line break") << QStringList{"r1\nr2"} << QByteArray("\"r1\nr2\"\r\n");
    QTest::newRow("blank at the end") << QStringList{"x "} << QByteArray("\"x \"\r\n");
    QTest::newRow("comma needs nothing") << QStringList{"1,5"} << QByteArray("1,5\r\n");
    // The U+FEFF of the second field is written as its UTF-8 bytes inside the quotes.
    QTest::newRow("U+FEFF first") << QStringList{"PA3ABC", QStringLiteral("\uFEFFx")}
                                  << QByteArray("PA3ABC;\"\xEF\xBB\xBFx\"\r\n");
}

void HamIoTest::csvLines() {
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, line);
    QCOMPARE(hamio::csvLine(fields), line);
}

// A field a spreadsheet would take for a formula gets the text mark; the reader takes the mark
// off again, so each field comes back exactly as it went out.
void HamIoTest::formulaFieldsAreMarked_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("line");

    // The mark is a leading apostrophe, put before any field that starts with '=', '+', '@', '-',
    // a tab or a carriage return.
    QTest::newRow("sum") << "=1+1" << QByteArray("'=1+1\r\n");
    QTest::newRow("telephone") << "+31 6 12345678" << QByteArray("'+31 6 12345678\r\n");
    QTest::newRow("at") << "@SUM(1+1)" << QByteArray("'@SUM(1+1)\r\n");
    QTest::newRow("minus") << "-5" << QByteArray("'-5\r\n");
    QTest::newRow("command") << "+cmd|' /C calc'!A0" << QByteArray("'+cmd|' /C calc'!A0\r\n");
    // When the field also needs quotes, the mark goes inside them and the inner quotes are doubled
    // as usual.
    QTest::newRow("hyperlink, quoted")
        << "=HYPERLINK(\"http://x.nl\";\"klik\")"
        << QByteArray("\"'=HYPERLINK(\"\"http://x.nl\"\";\"\"klik\"\")\"\r\n");
    QTest::newRow("tab") << "\tTAB" << QByteArray("'\tTAB\r\n");
    // The carriage return both triggers the mark and forces quoting.
    QTest::newRow("carriage return") << "\rCR" << QByteArray("\"'\rCR\"\r\n");
    QTest::newRow("sign alone") << "=" << QByteArray("'=\r\n");
    // A typed apostrophe followed by a letter, or standing alone, is written as it is, because the
    // reader strips a mark only where removing it leaves a sign-led field.
    QTest::newRow("mark before a letter") << "'t Gooi" << QByteArray("'t Gooi\r\n");
    QTest::newRow("mark alone") << "'" << QByteArray("'\r\n");
    // A typed apostrophe before a sign gets one more: "'=x" becomes "''=x", and reading strips
    // exactly one, so "'=x" comes back.
    QTest::newRow("typed mark before a sign") << "'=x" << QByteArray("''=x\r\n");
    QTest::newRow("two typed marks") << "''+1" << QByteArray("'''+1\r\n");
    // A sign past the first character needs no mark.
    QTest::newRow("sign inside") << "PA3ABC=1" << QByteArray("PA3ABC=1\r\n");
}

void HamIoTest::formulaFieldsAreMarked() {
    QFETCH(QString, field);
    QFETCH(QByteArray, line);
    // Besides the single line, the field goes through a whole file with a header; records[0] is
    // the header, and the field sits in two columns so the mark is handled the same way in both.
    QCOMPARE(hamio::csvLine({field}), line);
    const hamio::CsvTable table =
        hamio::readCsv(hamio::csvFile({{"Call", "Telefoon"}, {field, field}}));
    QVERIFY(table.error.isEmpty());
    QCOMPARE(table.records.size(), size_t(2));
    QCOMPARE(table.records[1].fields, QStringList({field, field}));
}

// Export, then import of the export: every ham comes back unchanged, however its texts look.
void HamIoTest::roundTripOfHostileText() {
    std::vector<StoredHam> hams;
    // Texts with separators and quotes, the three kinds of line break, letters outside ASCII,
    // characters outside the Basic Multilingual Plane, outer blanks, formula starts, typed marks,
    // a leading tab and an empty string.
    const QStringList texts = {
        QStringLiteral("\"quoted\"; and ;semi;colons;"),
        QStringLiteral("regel 1\nregel 2\r\nregel 3\r"),
        QStringLiteral("Hélène Čapek, Zoë, Straße"),
        QStringLiteral("73 \U0001F4FB \U0001F600"),
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral("=1+1"),
        QStringLiteral("+31 6 12345678"),
        QStringLiteral("'=x"),
        QStringLiteral("'t Gooi"),
        QStringLiteral("\tmet een tab vooraan"),
        QString(),
    };
    for (int i = 0; i < texts.size(); ++i) {
        Ham h = ham(QStringLiteral("PA%1ABC").arg(i), QStringLiteral("NAAM %1").arg(i), texts[i]);
        // Rotating the texts puts each one in three different fields across the hams; for example,
        // i = 10 (empty particulars) gets texts[0] as its address and texts[1] as its phone.
        h.address = texts[(i + 1) % texts.size()];
        h.phone = texts[(i + 2) % texts.size()];
        // Bookmarks start at 1, as stored records do.
        hams.push_back({i + 1, h});
    }
    const QByteArray csv = hamio::hamListCsv(hams);
    // The export starts with the UTF-8 byte order mark and a fixed ten-column header in field
    // order, ending in CRLF.
    QVERIFY(
        csv.startsWith("\xEF\xBB\xBF"
                       "Call;Naam;Adres;Postcode;Qth;Grid;Land;Telefoon;"
                       "E-mailadres;Bijzonderheden\r\n"));
    const hamio::CsvTable table = hamio::readCsv(csv);
    QVERIFY(table.error.isEmpty());
    QCOMPARE(table.separator, QLatin1Char(';'));
    // One header record plus one record per ham.
    QCOMPARE(table.records.size(), hams.size() + 1);
    for (size_t i = 0; i < hams.size(); ++i) {
        QCOMPARE(table.records[i + 1].fields.size(), qsizetype(Ham::kFields));
        for (int f = 0; f < Ham::kFields; ++f) {
            // Column f of each record holds field(f), so the header order and the field indices
            // agree.
            QCOMPARE(table.records[i + 1].fields[f], hams[i].ham.field(f));
        }
    }
    // Names are already upper case here, as the import would make them, so an exact round trip
    // must leave every ham unchanged rather than changed.
    const hamio::ImportPlan plan = hamio::planImport(csv, hams);
    QVERIFY(plan.error.isEmpty());
    QCOMPARE(plan.unchanged, int(hams.size()));
    QVERIFY(plan.added.empty());
    QVERIFY(plan.changed.empty());
    QVERIFY(plan.rejected.empty());
}

void HamIoTest::roundTripKeepsWhatTheListHolds_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");

    // A QString of the single character U+FEFF.
    const QString bom(QChar(0xFEFF));
    // The indices follow fieldOfHeader: 0 call, 1 name, 2 address, 3 postcode, 5 grid, 6 country,
    // 8 e-mail, 9 particulars. Each value is one a list can hold but the import would not make
    // from a file: lower case, a postcode or grid in another form, or a leading byte order mark.
    QTest::newRow("call in lower case") << 0 << "pa3abc";
    QTest::newRow("call in mixed case") << 0 << "Pa3AbC/p";
    QTest::newRow("call with blanks at the ends") << 0 << " PA3ABC ";
    QTest::newRow("call of another ham in lower case") << 0 << "pa1aa";
    QTest::newRow("call outside ASCII, lower case") << 0 << QStringLiteral("pa\u00F8abc");
    QTest::newRow("call starting with a byte order mark") << 0 << bom + "PA3ABC";
    QTest::newRow("name in lower case") << 1 << "jan";
    QTest::newRow("name starting with a byte order mark") << 1 << bom + "JAN";
    QTest::newRow("address only a byte order mark") << 2 << bom;
    QTest::newRow("postcode unformed") << 3 << "1234ab";
    QTest::newRow("grid in other case") << 5 << "jo22AB";
    QTest::newRow("country empty") << 6 << "";
    QTest::newRow("e-mail in capitals") << 8 << "JAN@VOORBEELD.NL";
    QTest::newRow("particulars starting with a byte order mark") << 9 << bom + "Komt elke week";
    QTest::newRow("particulars two byte order marks") << 9 << bom + bom;
    QTest::newRow("particulars byte order mark and formula") << 9 << bom + "=1+1";
    QTest::newRow("particulars zero-width space first") << 9 << QStringLiteral("\u200Bx");
}

// A list as another program left it goes out and comes back in: every field comes back as the
// list holds it, so nothing is new, changed or rejected, and the file holds each value exactly.
void HamIoTest::roundTripKeepsWhatTheListHolds() {
    QFETCH(int, field);
    QFETCH(QString, value);
    QTemporaryDir dir;
    Ham awkward = ham(QStringLiteral("PD1XYZ"), QStringLiteral("PIET"));
    // field(int) yields a reference, so the chosen field of awkward is set by index.
    awkward.field(field) = value;
    // With the row "call of another ham in lower case", the two hams' calls differ only in case
    // (PA1AA and pa1aa).
    const QString path = databaseWith(dir, {ham(QStringLiteral("PA1AA"), "ANNA"), awkward});
    std::vector<StoredHam> current;
    QString error;
    QVERIFY(hamio::readHams(*fixture::openedDatabase(path), &current, &error));
    QCOMPARE(current.size(), size_t(2));
    // readHams hands back the stored value untouched.
    QCOMPARE(current[1].ham.field(field), value);

    const QByteArray csv = hamio::hamListCsv(current);
    const hamio::CsvTable table = hamio::readCsv(csv);
    QVERIFY(table.error.isEmpty());
    QCOMPARE(table.records.size(), size_t(3));
    // records[0] is the header and records[1] is PA1AA, so records[2] is awkward.
    QCOMPARE(table.records[2].fields.value(field), value);

    const hamio::ImportPlan plan = hamio::planImport(csv, current);
    QVERIFY(plan.error.isEmpty());
    // With unchanged lines left out, an empty list means no row was rejected, added or changed.
    QCOMPARE(outcomesOf(plan, callOf, false), QStringList());
    QCOMPARE(plan.unchanged, 2);
}

void HamIoTest::readsOtherSpreadsheets_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("naam");

    // The reader works out the separator (comma, tab or ';'), accepts LF-only line ends and
    // lower-case header names, and skips empty lines, so every row here yields the header and one
    // data record.
    QTest::newRow("comma, LF, no mark")
        << QByteArray("call,name\nPA3ABC,\"Jan, de\"\n") << "Jan, de";
    QTest::newRow("tab") << QByteArray("Call\tNaam\r\nPA3ABC\tJan\r\n") << "Jan";
    // Bytes that are not valid UTF-8 are read as Windows-1252, as the row name says, giving "Zoë".
    QTest::newRow("Windows-1252") << QByteArray("Call;Naam\r\nPA3ABC;Zo\xEB\r\n") << "Zoë";
    QTest::newRow("empty lines skipped")
        << QByteArray("Call;Naam\r\n\r\nPA3ABC;Jan\r\n\r\n") << "Jan";
}

void HamIoTest::readsOtherSpreadsheets() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, naam);
    const hamio::CsvTable table = hamio::readCsv(csv);
    QCOMPARE(table.records.size(), size_t(2));
    // Column 1 is the name in every header here.
    QCOMPARE(table.records[1].fields.value(1), naam);
}

// A file with a byte order mark of UTF-16 or UTF-32 is read in that encoding.
void HamIoTest::utf16AndUtf32Files_data() {
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-16 LE") << int(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 BE") << int(QStringConverter::Utf16BE);
    QTest::newRow("UTF-32 LE") << int(QStringConverter::Utf32LE);
    QTest::newRow("UTF-32 BE") << int(QStringConverter::Utf32BE);
}

void HamIoTest::utf16AndUtf32Files() {
    QFETCH(int, encoding);
    // WriteBom makes the encoder put that encoding's byte order mark first, which is what tells
    // the reader the encoding.
    QStringEncoder encoder(QStringConverter::Encoding(encoding), QStringConverter::Flag::WriteBom);
    const QByteArray csv = encoder.encode(
        QStringLiteral("Call;Naam;Bijzonderheden\r\npa3abc;Zoë;73 € \U0001F4FB\r\n"));
    const hamio::CsvTable table = hamio::readCsv(csv);
    QVERIFY(table.error.isEmpty());
    QCOMPARE(table.records.size(), size_t(2));
    QCOMPARE(table.records[1].fields,
             QStringList({"pa3abc", "Zoë", QStringLiteral("73 € \U0001F4FB")}));
    // An empty current list makes the row new, and the import upper-cases call and name, with ë
    // becoming Ë.
    const hamio::ImportPlan plan = hamio::planImport(csv, {});
    QVERIFY(plan.rejected.empty());
    QCOMPARE(plan.added.size(), size_t(1));
    QCOMPARE(plan.added[0].call, QStringLiteral("PA3ABC"));
    QCOMPARE(plan.added[0].name, QStringLiteral("ZOË"));

    // Cut off in the middle of a character: said, not guessed.
    QVERIFY(!hamio::readCsv(csv.chopped(1)).error.isEmpty());
    QVERIFY(!hamio::planImport(csv.chopped(1), {}).error.isEmpty());
}

void HamIoTest::unmarkedUtf16AndUtf32Said_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("name");
    QTest::newRow("UTF-16 LE") << int(QStringConverter::Utf16LE) << "UTF-16";
    QTest::newRow("UTF-16 BE") << int(QStringConverter::Utf16BE) << "UTF-16";
    QTest::newRow("UTF-32 LE") << int(QStringConverter::Utf32LE) << "UTF-32";
    QTest::newRow("UTF-32 BE") << int(QStringConverter::Utf32BE) << "UTF-32";
}

// Without its byte order mark such a file is said once to be what it looks like, instead of
// every line being refused for its NUL bytes.
void HamIoTest::unmarkedUtf16AndUtf32Said() {
    QFETCH(int, encoding);
    QFETCH(QString, name);
    // No WriteBom flag here, so the bytes start with the text itself; the check below confirms
    // that no byte order mark leads.
    QStringEncoder encoder{QStringConverter::Encoding(encoding)};
    QString text = QStringLiteral("Call;Naam;Bijzonderheden\r\n");
    // Fifty rows of mostly ASCII text, so the encoded file is full of zero bytes.
    for (int i = 0; i < 50; ++i) {
        text += QStringLiteral("PA%1ABC;Zoë;73 € \U0001F4FB\r\n").arg(i);
    }
    const QByteArray csv = encoder.encode(text);
    QVERIFY(!csv.startsWith("\xFF\xFE") && !csv.startsWith("\xFE\xFF"));
    const QString said =
        QStringLiteral(
            "Het bestand lijkt %1-tekst zonder byte order mark (BOM) en is zo niet te "
            "lezen. Sla het op als CSV in UTF-8 en importeer het opnieuw.")
            .arg(name);
    // readCsv and planImport give the same message, naming only UTF-16 or UTF-32, whatever the
    // byte order.
    QCOMPARE(hamio::readCsv(csv).error, said);
    const hamio::ImportPlan plan = hamio::planImport(csv, {});
    QCOMPARE(plan.error, said);
    // The plan carries only the error: no row is refused or added one by one.
    QVERIFY(plan.rejected.empty() && plan.added.empty());
    // A short file too, down to one character in UTF-16.
    QCOMPARE(hamio::readCsv(encoder.encode(QStringLiteral("Call"))).error, said);
}

// Control and format characters (NUL, BEL, ESC, a zero-width space, a byte order mark) never
// become part of a call: anywhere in a call they reject the row; at the ends of another field
// that is trimmed they go with the blanks.
void HamIoTest::invisibleCharactersInRows_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("NUL as call") << QByteArrayLiteral("\0;leeg;")
                                 << "regel 2: de call bevat een onzichtbaar teken (U+0000)";
    // Outer blanks are trimmed but the NUL stays, and the message names the first invisible
    // character after the blanks.
    QTest::newRow("NUL, BEL and blanks as call")
        << QByteArrayLiteral(" \0\a ;leeg;")
        << "regel 2: de call bevat een onzichtbaar teken (U+0000)";
    // BEL comes before ESC, so U+0007 is reported.
    QTest::newRow("BEL inside, ESC at the end")
        << QByteArray("PA2\aCC\x1b;x;") << "regel 2: de call bevat een onzichtbaar teken (U+0007)";
    QTest::newRow("NUL inside") << QByteArrayLiteral("PA2\0CC;x;")
                                << "regel 2: de call bevat een onzichtbaar teken (U+0000)";
    QTest::newRow("zero-width space inside")
        << QByteArray(
               "PA1\xE2\x80\x8B"
               "ABC;x;")
        << "regel 2: de call bevat een onzichtbaar teken (U+200B)";
    // A line break inside a quoted call belongs to the field and counts as invisible.
    QTest::newRow("line break inside")
        << QByteArray("\"PA1\nABC\";x;") << "regel 2: de call bevat een onzichtbaar teken (U+000A)";
    // Even where the call without the invisible character would match the known PA1ABC, the row is
    // refused rather than matched.
    QTest::newRow("zero-width space before a known call")
        << QByteArray("\xE2\x80\x8BPA1ABC;JAN;")
        << "regel 2: de call bevat een onzichtbaar teken (U+200B)";
    QTest::newRow("byte order mark before a known call")
        << QByteArray("\xEF\xBB\xBFPA1ABC;JAN;")
        << "regel 2: de call bevat een onzichtbaar teken (U+FEFF)";
    // The blanks around the soft hyphen are trimmed, so the soft hyphen is the first character
    // reported.
    QTest::newRow("blank and soft hyphen before a known call")
        << QByteArray(" \xC2\xAD pa1abc\x1b;JAN;")
        << "regel 2: de call bevat een onzichtbaar teken (U+00AD)";
    // Blanks and a tab are trimmed from the call, and the lower-case pa1abc then finds PA1ABC with
    // the same name, so nothing changes.
    QTest::newRow("blanks and tab around a known call")
        << QByteArray(" pa1abc\t;JAN;") << "ongewijzigd";
    // Control and format characters at the ends of the name and qth go with the blanks: ESC and
    // NUL from "piet", BEL, a blank and a zero-width space from "amsterdam"; then the fields are
    // upper-cased.
    QTest::newRow("ends of other fields")
        << QByteArrayLiteral("PE2EE\t;\x1bpiet\0;\a amsterdam\xE2\x80\x8B")
        << "nieuw: PE2EE|PIET|AMSTERDAM";
    // Only the ends are trimmed: a zero-width space inside the name stays.
    QTest::newRow("inside other fields kept") << QByteArray("PE2FF;jan\xE2\x80\x8Bpiet;x")
                                              << QStringLiteral("nieuw: PE2FF|JAN\u200BPIET|X");
}

void HamIoTest::invisibleCharactersInRows() {
    QFETCH(QByteArray, row);
    QFETCH(QString, outcome);
    // The known ham lets rows with call PA1ABC be compared instead of added.
    const std::vector<StoredHam> current = {{1, ham("PA1ABC", "JAN")}};
    const hamio::ImportPlan plan = hamio::planImport("Call;Naam;Qth\r\n" + row + "\r\n", current);
    QVERIFY(plan.error.isEmpty());
    const QStringList outcomes = outcomesOf(
        plan,
        [](const Ham &added) {
            return QStringLiteral("%1|%2|%3").arg(added.call, added.name, added.qth);
        },
        true);
    // Each row here yields exactly one outcome.
    QCOMPARE(outcomes, QStringList({outcome}));
}

void HamIoTest::callsFromAFileArePrintableAscii_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("outcome");

    // %1 takes the code point as U+ and hex digits; the emoji row shows that a character outside
    // the Basic Multilingual Plane is reported as one code point (U+1F600), not as two surrogates.
    const QString foreign = QStringLiteral(
        "de call bevat een teken dat niet in een call hoort (%1); een call bestaat uit letters "
        "A-Z, cijfers en leestekens");
    QTest::newRow("combining grapheme joiner")
        << QStringLiteral("PA3\u034FABC") << foreign.arg("U+034F");
    QTest::newRow("variation selector") << QStringLiteral("PA3ABC\uFE0F") << foreign.arg("U+FE0F");
    QTest::newRow("Hangul filler") << QStringLiteral("PA3\u3164ABC") << foreign.arg("U+3164");
    QTest::newRow("line separator") << QStringLiteral("PA3\u2028ABC") << foreign.arg("U+2028");
    QTest::newRow("letter with diaeresis")
        << QStringLiteral("PA3\u00C4BC") << foreign.arg("U+00C4");
    // Only the first offending character is named, here the Cyrillic one at the start.
    QTest::newRow("Cyrillic look-alike")
        << QStringLiteral("\u0420\u04103ABC") << foreign.arg("U+0420");
    QTest::newRow("full-width letters")
        << QStringLiteral("\uFF30\uFF213ABC") << foreign.arg("U+FF30");
    QTest::newRow("emoji") << QStringLiteral("PA3ABC\U0001F600") << foreign.arg("U+1F600");
    // Blanks, the no-break space included, get their own message; a tab counts as invisible, not
    // as a blank.
    QTest::newRow("no-break space")
        << QStringLiteral("PA3\u00A0ABC") << "de call bevat een spatie (U+00A0)";
    QTest::newRow("blank") << "PA3 ABC"
                           << "de call bevat een spatie (U+0020)";
    QTest::newRow("zero-width space")
        << QStringLiteral("PA3\u200BABC") << "de call bevat een onzichtbaar teken (U+200B)";
    QTest::newRow("tab") << "PA3\tABC"
                         << "de call bevat een onzichtbaar teken (U+0009)";
    QTest::newRow("plain") << "PA3ABC"
                           << "nieuw: PA3ABC";
    // Lower case is raised and '/' is allowed as punctuation.
    QTest::newRow("portable, lower case") << "pa3abc/p"
                                          << "nieuw: PA3ABC/P";
    QTest::newRow("maritime mobile") << "ON4XYZ/MM"
                                     << "nieuw: ON4XYZ/MM";
    QTest::newRow("blanks at the ends") << "  PE1AAA "
                                        << "nieuw: PE1AAA";
}

// A call that comes from a file holds printable ASCII without blanks; any other character is
// refused with the line and its code, so that no look-alike of a call comes in.
void HamIoTest::callsFromAFileArePrintableAscii() {
    QFETCH(QString, call);
    QFETCH(QString, outcome);
    const QByteArray csv = hamio::csvFile({{"Call", "Naam"}, {"PD1XYZ", "PIET"}, {call, "JAN"}});
    const hamio::ImportPlan plan = hamio::planImport(csv, {});
    QVERIFY(plan.error.isEmpty());
    const QStringList outcomes = outcomesOf(plan, callOf, false);
    // Refusals come before new hams in outcomesOf, while two accepted rows appear in file order.
    const QStringList expected = outcome.startsWith(QLatin1String("nieuw"))
                                     ? QStringList{"nieuw: PD1XYZ", outcome}
                                     : QStringList{"regel 3: " + outcome, "nieuw: PD1XYZ"};
    QCOMPARE(outcomes, expected);
}

void HamIoTest::knownCallsAsTheLookUpFindsThem_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("outcome");
    // The file's upper-case call finds the stored lower-case pa1abc and the ham counts as changed,
    // since the stored call differs.
    QTest::newRow("lower case in the list") << QByteArray("PA1ABC;JAN") << "gewijzigd: PA1ABC";
    // A call exactly as the list holds it is kept, so the ham is unchanged although the import
    // upper-cases calls elsewhere.
    QTest::newRow("as the list holds it") << QByteArray("pa1abc;JAN") << "ongewijzigd";
    // A call from a file is ASCII; one the list already holds comes back as it stands.
    QTest::newRow("letter outside ASCII, in other case")
        << QByteArray(
               "PA\xC3\x98"
               "ABC;JAN")
        << "regel 2: de call bevat een teken dat niet in een call hoort (U+00D8); een call "
           "bestaat uit letters A-Z, cijfers en leestekens";
    // Letters outside ASCII pass only when the call matches a stored one exactly; the upper-case
    // form of the same call is refused on the row above.
    QTest::newRow("letter outside ASCII, as the list holds it") << QByteArray(
                                                                       "pa\xC3\xB8"
                                                                       "abc;JAN")
                                                                << "ongewijzigd";
    // Full upper-casing turns ß into "SS", but the look-up does not equate "PASS" with "PAß", so
    // the row is new.
    QTest::newRow("SS is not the sharp s") << QByteArray("PASS;JAN") << "nieuw: PASS|JAN";
}

// A row is the known ham that the exact look-up finds for its call, and no other: the same
// folded call, not merely the same capitals.
void HamIoTest::knownCallsAsTheLookUpFindsThem() {
    QFETCH(QByteArray, row);
    QFETCH(QString, outcome);
    // As another program left them.
    const std::vector<StoredHam> current = {{1, ham(QStringLiteral("pa1abc"), "JAN")},
                                            {2, ham(QStringLiteral("pa\u00F8abc"), "JAN")},
                                            {3, ham(QStringLiteral("PA\u00DF"), "JAN")}};
    const hamio::ImportPlan plan = hamio::planImport("Call;Naam\r\n" + row + "\r\n", current);
    QVERIFY(plan.error.isEmpty());
    const QStringList outcomes = outcomesOf(
        plan, [](const Ham &added) { return QStringLiteral("%1|%2").arg(added.call, added.name); },
        true);
    QCOMPARE(outcomes, QStringList({outcome}));
}

// Another program holds the write lock: the import says so and writes nothing.
void HamIoTest::importIntoLockedListChangesNothing() {
    QTemporaryDir dir;
    const QString path = databaseWith(dir, {ham("PA3ABC", "JAN")});
    const std::vector<Ham> before = stored(path);
    std::vector<StoredHam> current;
    QString error;
    QVERIFY(hamio::readHams(*fixture::openedDatabase(path), &current, &error));
    // The plan is made before the lock is taken, so only applyImport meets the lock.
    const hamio::ImportPlan plan = hamio::planImport("Call;Naam\r\nPE2AA;Anna\r\n", current);

    // A second, raw SQLite connection to the same file; it holds the write transaction below.
    sqlite3 *holder = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &holder, SQLITE_OPEN_READWRITE,
                             nullptr),
             SQLITE_OK);
    // The wait is set to 0 for the attempt and put back before the results are checked, so later
    // tests keep the usual value.
    const int wait = storage::Database::lockWait();
    storage::Database::setLockWait(0);
    bool imported = true;
    const std::unique_ptr<storage::Database> database = fixture::openedDatabase(path);
    {
        // The transaction lives until the end of the block, which runs before the holder
        // connection is closed.
        storage::Transaction lock(holder);
        QVERIFY(lock.isActive());
        imported = hamio::applyImport(*database, plan, {}, &error);
    }
    storage::Database::setLockWait(wait);
    sqlite3_close_v2(holder);
    QVERIFY(!imported);
    QCOMPARE(error, QStringLiteral("De HAM-lijst kan niet worden bijgewerkt: de database is in "
                                   "gebruik door een ander programma"));
    // The list reads the same as before the attempt.
    QCOMPARE(stored(path), before);
}

// A fresh database whose ham list is empty is read (for an export) on a disk that takes no more:
// the list is read as empty and the file is not written to.
void HamIoTest::emptyListReadWithoutWriting() {
    QTemporaryDir dir;
    const QString path = storage::Database::pathIn(dir.path());
    storage::StorageError failure;
    // Opening the fresh file directly leaves a qrz table with no rows, as the count shows.
    const std::unique_ptr<storage::Database> holder = storage::Database::open(path, &failure);
    QVERIFY2(holder, qPrintable(failure.description));
    const auto hamCount = [&holder] {
        storage::Statement count(holder->handle(), QStringLiteral("SELECT count(*) FROM qrz"));
        // -1 means the count query gave no row, which keeps it apart from an empty table.
        return count.next() ? count.integer(0) : -1;
    };
    QCOMPARE(hamCount(), 0);
    // The vector starts non-empty, so the test sees readHams clear it.
    std::vector<StoredHam> hams = {{1, ham("PA3ABC")}};
    QString error;
    bool read = false;
    {
        // The limit holds only while this object lives, so only the read runs under it.
        const fixture::FileSizeLimit full(0);
        QVERIFY(full.ok());
        read = hamio::readHams(*holder, &hams, &error);
    }
    QVERIFY2(read, qPrintable(error));
    QVERIFY(hams.empty());
    QCOMPARE(hamCount(), 0);
    // The export of an empty list is the header line alone.
    QCOMPARE(hamio::hamListCsv(hams), hamio::csvFile({hamio::csvHeader()}));
}

void HamIoTest::headerNames_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("field");
    QTest::newRow("Call") << "Call" << 0;
    // Matching ignores case and outer blanks and takes English and Dutch names; -1 marks a header
    // that names no field.
    QTest::newRow("callsign") << " Callsign " << 0;
    QTest::newRow("Name") << "NAME" << 1;
    QTest::newRow("Postal code") << "Postal code" << 3;
    QTest::newRow("Woonplaats") << "Woonplaats" << 4;
    QTest::newRow("Locator") << "locator" << 5;
    QTest::newRow("Country") << "Country" << 6;
    QTest::newRow("Phone") << "Phone" << 7;
    QTest::newRow("E-mail") << "E-mail" << 8;
    QTest::newRow("Bijzonderheden") << "Bijzonderheden" << 9;
    QTest::newRow("unknown") << "Leeftijd" << -1;
}

void HamIoTest::headerNames() {
    QFETCH(QString, header);
    QFETCH(int, field);
    QCOMPARE(hamio::fieldOfHeader(header), field);
}

// New, changed, unchanged and rejected rows, with the forms of the ham list window.
void HamIoTest::planWithBadRows() {
    // The stored hams carry bookmarks 1 and 2, which the changed entry refers back to.
    std::vector<StoredHam> current = {{1, ham("PA3ABC", "JAN")}, {2, ham("PD1XYZ", "PIET")}};
    // "Roepnaam" is taken as the call column and "Leeftijd" names no field; the trailing comments
    // give each row's line number.
    const QByteArray csv =
        "Roepnaam;Naam;Postcode;Grid;E-mail;Leeftijd\r\n"  // line 1
        "pa3abc ;jan;;;;40\r\n"                            // 2: unchanged
        "PD1XYZ;Pieter;1234ab;jo22ab;P@X.NL;50\r\n"        // 3: changed
        ";Niemand;;;;\r\n"                                 // 4: no call
        "PE2AA;Anna;;jo22;;\r\n"                           // 5: short grid
        "PE2BB;Bob;;;bob@voorbeeld;\r\n"                   // 6: e-mail
        "PE2CC;\"Cor\r\nnelis\";;;;\r\n"                   // 7-8: new
        "PE2CC;Cor;;;;\r\n"                                // 9: twice
        "PE2DD;Dirk;;;;;te veel\r\n";                      // 10: too many
    const hamio::ImportPlan plan = hamio::planImport(csv, current);
    QVERIFY(plan.error.isEmpty());
    // Unknown headers are listed as written and their values are dropped.
    QCOMPARE(plan.ignoredColumns, QStringList({"Leeftijd"}));
    QCOMPARE(plan.unchanged, 1);
    QCOMPARE(plan.changed.size(), size_t(1));
    // The change is tied to the stored record by bookmark; PD1XYZ was stored as 2.
    QCOMPARE(plan.changed[0].bookmark, 2);
    QCOMPARE(plan.changed[0].after.name, QStringLiteral("PIETER"));
    // Values are normalized: name upper case, postcode "1234ab" as "1234 AB", grid "jo22ab" as
    // "JO22ab" (first four upper, last two lower), e-mail lower case.
    QCOMPARE(plan.changed[0].after.postcode, QStringLiteral("1234 AB"));
    QCOMPARE(plan.changed[0].after.grid, QStringLiteral("JO22ab"));
    QCOMPARE(plan.changed[0].after.email, QStringLiteral("p@x.nl"));
    QCOMPARE(plan.added.size(), size_t(1));
    QCOMPARE(plan.added[0].call, QStringLiteral("PE2CC"));
    QCOMPARE(plan.added[0].name, QStringLiteral("COR\r\nNELIS"));
    // The file has no country column, and the new ham gets "Nederland".
    QCOMPARE(plan.added[0].country, QStringLiteral("Nederland"));
    QStringList rejected;
    for (const hamio::RejectedRow &row : plan.rejected) {
        rejected << QStringLiteral("%1: %2").arg(row.line).arg(row.reason);
    }
    // Refusals are in file order. Leeftijd counts as a column, so row 10 has seven fields against
    // six headers.
    QCOMPARE(rejected, QStringList({
                           "4: geen call",
                           "5: Grid locatie moet uit 6 tekens bestaan (\"jo22\")",
                           "6: E-mailadres onjuist! (\"bob@voorbeeld\")",
                           "9: PE2CC staat al op regel 7",
                           "10: meer velden dan de kopregel",
                       }));

    // A file without a call column fails as a whole, not row by row.
    QCOMPARE(hamio::planImport("Naam;Qth\r\nJan;X\r\n", current).error,
             QStringLiteral("De kopregel heeft geen kolom \"Call\"."));
    // An unterminated quote also fails the whole file.
    QVERIFY(!hamio::planImport("Call\r\n\"open\r\n", current).error.isEmpty());
}

// The preview shows the counts; "Annuleren" before or during the import leaves the list alone.
void HamIoTest::cancelledImportChangesNothing() {
    QTemporaryDir dir;
    const QString path = databaseWith(dir, {ham("PA3ABC", "JAN"), ham("PD1XYZ", "PIET")});
    const std::unique_ptr<storage::Database> database = fixture::openedDatabase(path);
    const std::vector<Ham> before = stored(path);
    // One changed row (PD1XYZ), one row without a call, then 2000 new rows PE0 to PE1999; the text
    // is ASCII, so toLatin1 keeps it exact.
    QByteArray csv = "Call;Naam\r\nPD1XYZ;Pieter\r\n;geen call\r\n";
    for (int i = 0; i < 2000; ++i) {
        csv += QStringLiteral("PE%1;Nieuw\r\n").arg(i).toLatin1();
    }
    std::vector<StoredHam> current;
    QString error;
    QVERIFY(hamio::readHams(*database, &current, &error));
    const hamio::ImportPlan plan = hamio::planImport(csv, current);

    {
        // The dialog shows the plan's counts as label texts before anything is written.
        extra::frmImport preview(*database, plan, QStringLiteral("hams.csv"));
        QCOMPARE(preview.lblNieuw->text(), QStringLiteral("2000"));
        QCOMPARE(preview.lblGewijzigd->text(), QStringLiteral("1"));
        QCOMPARE(preview.lblOngewijzigd->text(), QStringLiteral("0"));
        QCOMPARE(preview.lblAfgewezen->text(), QStringLiteral("1"));
        preview.cmdAnnuleren->click();
        QCOMPARE(preview.outcome(), extra::frmImport::Outcome::Cancelled);
    }
    QCOMPARE(stored(path), before);

    {
        // Pressed while the import runs: the progress hands back and the import rolls back.
        extra::frmImport preview(*database, plan, QStringLiteral("hams.csv"));
        // A zero-time single shot fires only when an event loop runs, so the cancel click lands
        // while the import started by the next click is still running.
        QTimer::singleShot(0, preview.cmdAnnuleren, &QPushButton::click);
        preview.cmdImporteren->click();
        QCOMPARE(preview.outcome(), extra::frmImport::Outcome::Cancelled);
    }
    QCOMPARE(stored(path), before);

    // Stopped by its caller, the import writes nothing either.
    QVERIFY(!hamio::applyImport(
        *database, plan, [](int done, int) { return done < 1000; }, &error));
    // The callback gets the rows done so far and stops the import by returning false once done
    // reaches 1000; applyImport then returns false with an empty error, which keeps a stop apart
    // from a failure.
    QVERIFY(error.isEmpty());
    QCOMPARE(stored(path), before);
}

void HamIoTest::importWritesAll() {
    QTemporaryDir dir;
    const QString path = databaseWith(dir, {ham("PA3ABC", "JAN"), ham("PD1XYZ", "PIET")});
    const std::unique_ptr<storage::Database> database = fixture::openedDatabase(path);
    std::vector<StoredHam> current;
    QString error;
    QVERIFY(hamio::readHams(*database, &current, &error));
    const hamio::ImportPlan plan =
        hamio::planImport("Call;Naam\r\npd1xyz;Pieter\r\nPE2AA;Anna\r\n", current);
    extra::frmImport preview(*database, plan, QStringLiteral("hams.csv"));
    preview.cmdImporteren->click();
    QCOMPARE(preview.outcome(), extra::frmImport::Outcome::Imported);
    const std::vector<Ham> after = stored(path);
    // New hams come after the existing ones.
    QCOMPARE(after.size(), size_t(3));
    QCOMPARE(after[0], ham("PA3ABC", "JAN"));
    QCOMPARE(after[1], ham("PD1XYZ", "PIETER"));
    QCOMPARE(after[2], ham("PE2AA", "ANNA"));
    // Imported and changed hams are found by call, in any case of letters.
    storage::StorageError failure;
    for (const char *call : {"pe2aa", "Pd1Xyz"}) {
        // Calls are stored upper case and findByCall finds them from any mix of cases.
        const auto found = database->hams().findByCall(QString::fromLatin1(call), &failure);
        QVERIFY2(found, call);
        QCOMPARE(found->ham.call, QString::fromLatin1(call).toUpper());
    }
}

// Particulars of a million characters on one line are stored whole.
void HamIoTest::longParticularsImportWhole() {
    QTemporaryDir dir;
    const QString path = databaseWith(dir, {ham("PA3ABC", "JAN")});
    // After a million x's, a tab, ';' and '"' force quoting; '=' and '+' are not at the start, so
    // they need no mark.
    const QString particulars = QString(1000000, QLatin1Char('x')) + QStringLiteral("=+\t;\"");
    // The export comes from a separate one-ham list, so against PA3ABC in the database, PE2AA is
    // new.
    const QByteArray csv = hamio::hamListCsv({{1, ham("PE2AA", "ANNA", particulars)}});
    std::vector<StoredHam> current;
    QString error;
    QVERIFY(hamio::readHams(*fixture::openedDatabase(path), &current, &error));
    const hamio::ImportPlan plan = hamio::planImport(csv, current);
    QCOMPARE(plan.added.size(), size_t(1));
    QVERIFY(hamio::applyImport(*fixture::openedDatabase(path), plan, {}, &error));
    // The added ham is appended, so it is the last one read.
    QCOMPARE(stored(path).back().particulars, particulars);
}

// 100,000 rows from reading the file to the committed table; the time is reported.
void HamIoTest::largeImport() {
    QTemporaryDir dir;
    const QString path = databaseWith(dir, {ham("PA3ABC", "JAN")});
    std::vector<StoredHam> hams;
    // Every ham already has its normalized postcode, grid and e-mail form, and the particulars
    // hold a line break and ';', so every row is quoted.
    for (int i = 0; i < 100000; ++i) {
        Ham h = ham(QStringLiteral("PE%1").arg(i), QStringLiteral("NAAM %1").arg(i),
                    QStringLiteral("regel 1\nregel; 2"));
        h.postcode = QStringLiteral("1234 AB");
        h.grid = QStringLiteral("JO22ab");
        h.email = QStringLiteral("pe%1@voorbeeld.nl").arg(i);
        hams.push_back({i + 1, h});
    }
    const QByteArray csv = hamio::hamListCsv(hams);
    // The timer starts after the export, so the time covers reading the list, planning and
    // applying, not building the CSV.
    QElapsedTimer timer;
    timer.start();
    std::vector<StoredHam> current;
    QString error;
    QVERIFY(hamio::readHams(*fixture::openedDatabase(path), &current, &error));
    const hamio::ImportPlan plan = hamio::planImport(csv, current);
    QCOMPARE(plan.added.size(), size_t(100000));
    QVERIFY(hamio::applyImport(
        *fixture::openedDatabase(path), plan, [](int, int) { return true; }, &error));
    qInfo("100,000 rows imported in %lld ms", timer.elapsed());
    // 100,000 new hams plus PA3ABC.
    QCOMPARE(stored(path).size(), size_t(100001));
}

KB_TEST_MAIN(HamIoTest)
#include "tst_hamio.moc"
