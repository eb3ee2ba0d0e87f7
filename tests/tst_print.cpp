/*
 * Tests the printing of a round sheet and of the tips page: the drawing operations a page
 * produces, the questions and messages around print and export, the printer choice and the lazily
 * loaded printing module, and real PDF files read back with Poppler. Most tests draw onto a
 * FakePrinterSurface and compare its recorded operations as text lines; others drive
 * QtPrinterSurface with fake print queues and a fake file chooser, or a real CUPS queue when one
 * is given. init() gives every test a fresh data folder, a fixed clock and fresh fakes, and
 * cleanup() fails the test if any queued answer, modal handler or printer result was left unused.
 * The expected positions are in twips, 20 to a point and 1440 to an inch.
 */
#include "Fixture.h"
#include "FullDisk.h"
#include "TestMain.h"

#include "MainControls.h"
#include "platform/FileChooser.h"
#include "platform/LoadedPrinter.h"
#include "platform/PrinterDialog.h"
#include "platform/QtPrinterSurface.h"
#include "platform/fakes/FakeFileChooser.h"
#include "platform/fakes/FakePrintQueues.h"
#include "platform/fakes/FakePrinterSurface.h"
#include "print/KeptPrinter.h"
#include "print/RoundPage.h"
#include "print/RoundPrinting.h"
#include "print/TipsPage.h"
#include "print/frmTip.h"
#include "roundsheet/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <memory>

using platform::DocumentResult;
using platform::MessageAnswer;
using platform::MessageStyle;
using platform::QueueState;
using platform::fakes::FakePrinterSurface;
using roundsheet::frmMain;

// These registrations let QTest::addColumn and QFETCH carry these types in data-driven rows;
// without them the data columns would not compile.
Q_DECLARE_METATYPE(platform::DocumentResult)
Q_DECLARE_METATYPE(platform::MessageStyle)
Q_DECLARE_METATYPE(platform::MessageAnswer)
Q_DECLARE_METATYPE(print::PrintedRound)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(platform::QueueState::Kind)

namespace {

// The PDF printer's name as the platform layer defines it, so tests that select or expect it match
// whatever that constant holds.
const QString kPdf = QString::fromLatin1(platform::kPdfPrinterName);
// A second printer name that the fake surface accepts; several tests treat it as the printer
// current before the test changes anything.
const QString kOffice = QStringLiteral("Kantoorprinter");
// The round date used in titles and document names, so every expected name is built from this one
// value.
const QString kDate = QStringLiteral("donderdag 10 december 2026");

// A home folder of the test's own, with or without a documents folder, for as long as it lives;
// the desktop's folder settings under it are not there, so the usual names count.
class HomeFolder {
public:
    // Points HOME at the temporary folder and unsets XDG_CONFIG_HOME, so Qt's standard locations
    // find no folder settings and fall back to the plain names under this home.
    explicit HomeFolder(bool withDocuments)
        : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        // QFile::encodeName turns the path into the local 8-bit form the environment expects.
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qunsetenv("XDG_CONFIG_HOME");
        // Only created on request, so tests can check the fall-back to the home folder when no
        // documents folder exists.
        if (withDocuments) {
            QDir(dir_.path()).mkdir(QStringLiteral("Documents"));
        }
    }
    // Restores the environment before the members are destroyed, so the temporary folder is
    // removed only after HOME no longer points at it.
    ~HomeFolder() {
        qputenv("HOME", oldHome_);
        // An empty saved value is treated as unset and left unset, rather than set to an empty
        // string.
        if (oldConfig_.isEmpty()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        }
    }
    // Copying is forbidden because each copy would restore the environment again in its destructor
    // and share one temporary folder.
    HomeFolder(const HomeFolder &) = delete;
    HomeFolder &operator=(const HomeFolder &) = delete;

    QString path() const { return dir_.path(); }

private:
    // Declared before the saved values, so it is created first and its path is ready when the
    // constructor body sets HOME.
    QTemporaryDir dir_;
    // The values read before the constructor body changes them, put back by the destructor.
    QByteArray oldHome_;
    QByteArray oldConfig_;
};

// One operation of the fake surface as one line, so whole pages compare at a glance.
QString describe(const FakePrinterSurface::Op &op) {
    using Kind = FakePrinterSurface::Op::Kind;
    // Each kind keeps only the fields that matter for it; a text line also shows font, size, an
    // optional " bold", colour and the text in brackets.
    switch (op.kind) {
        case Kind::Portrait:
            return QStringLiteral("portrait");
        case Kind::Picture:
            // A picture is written as its top-left corner followed by width and height, e.g.
            // "picture 600,700 1450x1450" for the logo.
            return QStringLiteral("picture %1,%2 %3x%4")
                .arg(op.rect.left())
                .arg(op.rect.top())
                .arg(op.rect.width())
                .arg(op.rect.height());
        case Kind::Line:
            return QStringLiteral("line %1,%2 %3,%4")
                .arg(op.at.x())
                .arg(op.at.y())
                .arg(op.to.x())
                .arg(op.to.y());
        case Kind::Text:
            // %4 and %5 sit together, so the size runs straight into " bold" when set: "Verdana 16
            // bold".
            return QStringLiteral("text %1,%2 %3 %4%5 %6 [%7]")
                .arg(op.at.x())
                .arg(op.at.y())
                .arg(op.fontName)
                .arg(op.fontSize)
                .arg(op.bold ? QStringLiteral(" bold") : QString())
                .arg(op.color.name(), op.text);
    }
    // Reached only for a kind the switch does not list.
    return {};
}

// Turns a whole page of operations into lines, so QCOMPARE shows the first differing line on
// failure.
QStringList describe(const QList<FakePrinterSurface::Op> &ops) {
    QStringList lines;
    for (const FakePrinterSurface::Op &op : ops) {
        lines << describe(op);
    }
    return lines;
}

// The texts of the rows: everything printed between the column header and the footer's rule,
// as "x,y text".
QStringList rowTexts(const QList<FakePrinterSurface::Op> &ops) {
    // Collects only the rows part of a page; the header text and the lines drawn before it stay
    // out.
    QStringList texts;
    bool inRows = false;
    for (const FakePrinterSurface::Op &op : ops) {
        // Rows start after the column header's text, which comes after the two rules around the
        // header.
        if (op.kind == FakePrinterSurface::Op::Kind::Text && op.text == print::columnHeader()) {
            inRows = true;
        } else if (op.kind == FakePrinterSurface::Op::Kind::Line && op.at.y() == 15000) {
            break;
        } else if (inRows) {
            // Anything in the rows that is not 11-point text in the row font is kept as
            // "unexpected: ..." so a stray operation shows up in the compared list instead of
            // being lost.
            if (op.kind != FakePrinterSurface::Op::Kind::Text || op.fontName != "Verdana" ||
                op.fontSize != 11) {
                texts << QStringLiteral("unexpected: ") + describe(op);
            } else {
                // A row text is kept as "x,y text", e.g. "780,3400 PA3ABC" for the call of the
                // first row.
                texts << QStringLiteral("%1,%2 %3").arg(op.at.x()).arg(op.at.y()).arg(op.text);
            }
        }
    }
    return texts;
}

// A sheet with only the station, controller and round data set and every participant row empty.
print::PrintedRound stationSheet() {
    print::PrintedRound sheet;
    sheet.round.controllerCall = QStringLiteral("PA3ABC");
    sheet.round.controllerName = QStringLiteral("Henk");
    sheet.round.date = kDate;
    sheet.roundNumber = QStringLiteral("7");
    sheet.clubCall = QStringLiteral("PI4ZUD");
    sheet.frequency = QStringLiteral("145.550");
    sheet.unit = QStringLiteral("Mhz");
    sheet.year = 2026;
    return sheet;
}

// A round of 30 stations, each with its own call, name, QTH, distance and turns.
print::PrintedRound fullSheet() {
    // Fills every row i with call PD(i+10)XYZ, name and QTH numbered i+1, distance 10*i+5 and
    // turns i%4+1; row 0 is PD10XYZ at 5 with 1 turn, row 29 is PD39XYZ at 295 with 2 turns.
    print::PrintedRound sheet = stationSheet();
    for (int i = 0; i < storage::Round::kRows; ++i) {
        storage::Participant &p = sheet.round.participants[size_t(i)];
        p.call = QStringLiteral("PD%1XYZ").arg(i + 10);
        p.name = QStringLiteral("Naam%1").arg(i + 1);
        p.qth = QStringLiteral("PLAATS%1").arg(i + 1);
        p.distance = QString::number(10 * i + 5);
        sheet.turns[size_t(i)] = i % 4 + 1;
    }
    return sheet;
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so init() can make a fresh folder for each test function and row.
    std::unique_ptr<QTemporaryDir> dir_;
    fixture::Fakes fakes_;
    // Recreated in init(), so recorded operations, documents and queued results never carry over
    // between tests.
    std::unique_ptr<FakePrinterSurface> printer_;
    // The printer choice kept in the test's data folder, as the program keeps it.
    std::unique_ptr<print::KeptPrinter> keptPrinter_;
    // Answers the modal dialogs a test expects; cleanup() checks that each was used and none
    // reported a problem.
    std::unique_ptr<ModalAnswers> modals_;
    std::unique_ptr<frmMain> w_;

    // Every file the program reads or writes in these tests lives in the per-test folder.
    QString path(const QString &name) const { return QDir(dir_->path()).filePath(name); }

    // The printer source is a lambda, so the window asks for printer_ each time it prints and
    // always gets the current test's fake.
    frmMain &makeWindow() {
        w_ = fixture::makeMainWindow(dir_->path(), fakes_.services(), [this](frmMain &w) {
            w.setPrinterSource([this] { return printer_.get(); });
        });
        return *w_;
    }

    // The messages shown, as "style|title|text".
    QStringList shownMessages() const {
        // Both this and message() build the same "style|title|text" form, so shown and expected
        // messages compare as plain strings.
        QStringList shown;
        for (const auto &box : fakes_.messages.shown()) {
            shown << QStringLiteral("%1|%2|%3").arg(int(box.style)).arg(box.title, box.text);
        }
        return shown;
    }
    static QString message(MessageStyle style, const QString &title, const QString &text) {
        return QStringLiteral("%1|%2|%3").arg(int(style)).arg(title, text);
    }

private Q_SLOTS:
    void init() {
        // A fresh data folder per test; its path also feeds KeptPrinter so the printer choice file
        // lives there.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // A fixed local time, so anything the program derives from the clock is the same in every
        // run.
        fakes_.clock.setLocalNow(QDateTime(QDate(2026, 12, 10), QTime(20, 15, 0)));
        fakes_.messages.clear();
        printer_ = std::make_unique<FakePrinterSurface>();
        keptPrinter_ = std::make_unique<print::KeptPrinter>(storage::Settings(dir_->path()));
        modals_ = std::make_unique<ModalAnswers>();
        // Writes the station data file the main window reads, one field per CRLF line: club call,
        // place, frequency, unit and locator.
        QFile basis(path(QStringLiteral("basis")));
        QVERIFY(basis.open(QIODevice::WriteOnly));
        basis.write("PI4ZUD\r\nZoetermeer\r\n145.550\r\nMhz\r\nJO22ab\r\n");
    }
    void cleanup() {
        // Closing first lets the window run its normal close handling before it is destroyed.
        if (w_) {
            w_->close();
        }
        w_.reset();
        // Read before the modal helper is destroyed; the checks come last so a failing check still
        // leaves nothing behind for the next test.
        const QStringList problems = modals_->problems();
        const qsizetype pending = modals_->pending();
        modals_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        // Every queued modal handler, message answer and printer result must have been used; a
        // leftover means the code under test skipped a dialog, question or print it was expected
        // to make.
        QCOMPARE(pending, 0);
        QCOMPARE(fakes_.messages.pendingAnswers(), 0);
        QCOMPARE(printer_->pendingResults(), 0);
    }

    // --- the page -----------------------------------------------------------------------------

    void emptyRoundPage_data() {
        // Each row gives a sheet with no participants and the title and footer texts its page
        // should carry.
        QTest::addColumn<print::PrintedRound>("sheet");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("footer");
        QTest::newRow("station data") << stationSheet() << "Radioronde PI4ZUD van " + kDate
                                      << "Kringbaas: PA3ABC, Henk via PI4ZUD op 145.550 Mhz";
        // Nothing is trimmed: the separators of empty fields stay.
        print::PrintedRound bare;
        // Only the year is set, so the small print at the bottom shows it while every other field
        // is empty.
        bare.year = 2031;
        QTest::newRow("all fields empty") << bare << "Radioronde  van "
                                          << "Kringbaas: ,  via  op  ";
    }
    void emptyRoundPage() {
        QFETCH(print::PrintedRound, sheet);
        QFETCH(QString, title);
        QFETCH(QString, footer);
        // Draws one page onto the fake, which records the operations as pending until a document
        // ends.
        print::drawRoundPage(*printer_, sheet, print::roundLogo());
        // The small print's year comes from the sheet, not from the clock.
        const QString year = QString::number(sheet.year);
        // The page in drawing order: orientation, logo, the two title lines, the rules around the
        // header, the header, the rules around the footer and the small grey line; rows are absent
        // because every participant is empty.
        const QStringList expected = {
            "portrait",
            "picture 600,700 1450x1450",
            "text 2300,1300 Verdana 16 #000000 [Deelnemers]",
            "text 2300,1700 Verdana 16 #000000 [" + title + "]",
            "line 600,2800 11000,2800",
            "line 600,3200 11000,3200",
            "text 780,2850 Verdana 12 #000000 [" + print::columnHeader() + "]",
            "line 600,15000 11000,15000",
            "text 780,15070 Verdana 11 #000000 [" + footer + "]",
            "line 600,15400 11000,15400",
            "text 780,15800 Verdana 7 #a0a0a0 [Kringbaas " + year + "]",
        };
        QCOMPARE(describe(printer_->pendingOps()), expected);
        // The logo operation must carry the image passed in, not an empty one.
        QVERIFY(!printer_->pendingOps()[1].image.isNull());
        // Only the header is spaced to fit its columns.
        for (const FakePrinterSurface::Op &op : printer_->pendingOps()) {
            // Letter spacing is compared only for texts other than the header, which is spaced to
            // line its titles up with the row columns.
            if (op.text != print::columnHeader()) {
                QCOMPARE(op.letterSpacing, 0.0);
            }
        }
    }

    void columnHeaderIsOneHundredCharacters() {
        const QString header = print::columnHeader();
        // The header is a fixed-width text: 100 characters with the titles at 0, 15, 50 and 80, so
        // each title's place follows from its character position.
        QCOMPARE(header.size(), 100);
        QCOMPARE(header.indexOf(QLatin1String("Naam")), 15);
        QCOMPARE(header.indexOf(QLatin1String("QTH")), 50);
        QCOMPARE(header.indexOf(QLatin1String("Afstand")), 80);
        QVERIFY(header.endsWith(QLatin1String("   Spreektijd")));
    }

    // Each column of a row on its own; a row keeps its place when rows above it are empty.
    void rowColumns_data() {
        // Each row fills one participant row with the given fields and lists the row texts
        // expected from it, in drawing order.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("fields");  // call, name, QTH, distance, turns
        QTest::addColumn<QStringList>("printed");
        // A full row prints call, name, QTH and distance at x 780, 2300, 5600 and 8400, " Km" at
        // 9000, the turns at 10240 and an "x" at 10550, all on y 3400.
        QTest::newRow("full first row")
            << 0 << QStringList{"PA3ABC", "Henk", "DELFT", "176", "3"}
            << QStringList{"780,3400 PA3ABC", "2300,3400 Henk", "5600,3400 DELFT", "8400,3400 176",
                           "9000,3400  Km",   "10240,3400 3",   "10550,3400 x"};
        // Row 4 stands at 3400 + 4 * 350 = 4800, although rows 0 to 3 are empty.
        QTest::newRow("name without call")
            << 4 << QStringList{"", "Henk", "", "", "0"} << QStringList{"2300,4800 Henk"};
        // Row 29 stands at 3400 + 29 * 350 = 13550, still above the footer rule at 15000.
        QTest::newRow("last row") << 29 << QStringList{"PE1BAD", "", "", "", "0"}
                                  << QStringList{"780,13550 PE1BAD"};
        // " Km" is printed on every row with a distance field set, even when the distance itself
        // prints as nothing.
        QTest::newRow("distance 0")
            << 1 << QStringList{"", "", "", "0", "0"} << QStringList{"9000,3750  Km"};
        QTest::newRow("distance ver") << 1 << QStringList{"", "", "", "ver", "0"}
                                      << QStringList{"8400,3750 ver", "9000,3750  Km"};
        // A distance with a decimal point is printed as a whole number, rounded half up: 175.5
        // gives 176.
        QTest::newRow("distance 175.5") << 1 << QStringList{"", "", "", "175.5", "0"}
                                        << QStringList{"8400,3750 176", "9000,3750  Km"};
        QTest::newRow("turns 12") << 2 << QStringList{"", "", "", "", "12"}
                                  << QStringList{"10240,4100 12", "10550,4100 x"};
        // The column holds the last two figures of a count.
        QTest::newRow("turns 105") << 2 << QStringList{"", "", "", "", "105"}
                                   << QStringList{"10240,4100 5", "10550,4100 x"};
        QTest::newRow("turns 100")
            << 2 << QStringList{"", "", "", "", "100"} << QStringList{"10550,4100 x"};
        // With zero turns and no other fields the row prints nothing at all, not even the "x".
        QTest::newRow("no turns") << 2 << QStringList{"", "", "", "", "0"} << QStringList{};
    }
    void rowColumns() {
        QFETCH(int, row);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, printed);
        print::PrintedRound sheet = stationSheet();
        // The row index selects one of the sheet's participants; the test data keep it within the
        // rows of a round.
        storage::Participant &p = sheet.round.participants[size_t(row)];
        p.call = fields[0];
        p.name = fields[1];
        p.qth = fields[2];
        p.distance = fields[3];
        sheet.turns[size_t(row)] = fields[4].toInt();
        // Drawn without a logo, since rowTexts ignores everything before the header.
        print::drawRoundPage(*printer_, sheet, QImage());
        QCOMPARE(rowTexts(printer_->pendingOps()), printed);
    }

    void wholeNumberForm_data() {
        // Each row is a field text and the form a page prints for it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        QTest::newRow("whole") << "176"
                               << "176";
        // Zero and all-zero texts print as nothing rather than "0".
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("zeros") << "00"
                               << "";
        QTest::newRow("leading zero") << "05"
                                      << "5";
        QTest::newRow("blank and digit") << " 3"
                                         << "3";
        // Halves round away from zero: 174.5 gives 175 and -2.5 gives -3.
        QTest::newRow("half up") << "174.5"
                                 << "175";
        // A comma is taken as the decimal separator too.
        QTest::newRow("decimal comma") << "175,5"
                                       << "176";
        QTest::newRow("below a half") << "0.4"
                                      << "";
        QTest::newRow("negative half") << "-2.5"
                                       << "-3";
        // Text that is not a single number is printed as it is, including two separators or a
        // separator alone.
        QTest::newRow("word") << "ver"
                              << "ver";
        QTest::newRow("digits and letters") << "12a"
                                            << "12a";
        QTest::newRow("two separators") << "1.2.3"
                                        << "1.2.3";
        QTest::newRow("separator only") << "."
                                        << ".";
        // The expected text differs from the input in its last digits, as a value carried through
        // a double would.
        QTest::newRow("huge") << "123456789012345678901"
                              << "123456789012345683968";
    }
    void wholeNumberForm() {
        QFETCH(QString, text);
        // QTEST fetches the "form" column and compares it with the result.
        QTEST(print::wholeNumberForm(text), "form");
    }

    // --- print, export and printer setup -------------------------------------------------------

    void printAsksUnlessThePdfPrinterIsCurrent_data() {
        // Each row picks the current printer, the answer to the question, whether the question is
        // expected and whether a document is expected.
        QTest::addColumn<QString>("current");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("printed");
        QTest::newRow("OK") << kOffice << MessageAnswer::Ok << true << true;
        QTest::newRow("Cancel") << kOffice << MessageAnswer::Cancel << true << false;
        QTest::newRow("PDF printer") << kPdf << MessageAnswer::Ok << false << true;
    }
    void printAsksUnlessThePdfPrinterIsCurrent() {
        QFETCH(QString, current);
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, asked);
        QFETCH(bool, printed);
        QVERIFY(printer_->select(current));
        // An answer is queued only when the question is expected; cleanup() fails the test if a
        // queued answer is left unused.
        if (asked) {
            fakes_.messages.queueAnswer(answer);
        }
        // A null parent is passed since these calls show no real widget; the fakes stand in for
        // the printer and the message boxes.
        print::printRound(nullptr, *printer_, fakes_.messages, stationSheet());
        QCOMPARE(shownMessages(),
                 asked ? QStringList{message(MessageStyle::OkCancel, "Deelnemers ronde",
                                             "Je gaat deze ronde uitprinten")}
                       : QStringList{});
        QCOMPARE(printer_->documents().size(), printed ? 1 : 0);
        // Nothing may stay pending: a cancelled print leaves no drawn operations behind either.
        QVERIFY(printer_->pendingOps().isEmpty());
        if (printed) {
            QCOMPARE(printer_->documents()[0].printer, current);
            // The document name is "Ronde", the round number and the date, e.g. "Ronde 7 "
            // followed by kDate.
            QCOMPARE(printer_->documents()[0].name, "Ronde 7 " + kDate);
        }
    }

    void aFailingPrintIsShown() {
        // The queued reason becomes the title of the error message, with a fixed text underneath.
        printer_->queueResult(DocumentResult::Failed, QStringLiteral("De printer is weg"));
        print::printRound(nullptr, *printer_, fakes_.messages, stationSheet());
        QCOMPARE(shownMessages(),
                 QStringList({message(MessageStyle::OkCancel, "Deelnemers ronde",
                                      "Je gaat deze ronde uitprinten"),
                              message(MessageStyle::OkCritical, "De printer is weg",
                                      "Er is een fout opgetreden")}));
    }

    // The export prints on the PDF printer without a question; the printer that was current is
    // current again whatever happened; only a written file is reported as saved.
    void exportRound_data() {
        // Each row gives the printer current before the export, the result the PDF printing
        // returns and the messages expected.
        QTest::addColumn<QString>("current");
        QTest::addColumn<DocumentResult>("result");
        QTest::addColumn<QStringList>("shown");
        const QString saved =
            message(MessageStyle::OkInformation, "Bestand geëxporteerd naar PDF bestand",
                    "Ronde succesvol opgeslagen");
        QTest::newRow("written") << kOffice << DocumentResult::Printed << QStringList{saved};
        QTest::newRow("PDF printer current")
            << kPdf << DocumentResult::Printed << QStringList{saved};
        QTest::newRow("file cancelled") << kOffice << DocumentResult::Cancelled << QStringList{};
        QTest::newRow("writing failed")
            << kOffice << DocumentResult::Failed
            << QStringList{
                   message(MessageStyle::OkCritical, "Schijf vol", "Er is een fout opgetreden")};
    }
    void exportRound() {
        QFETCH(QString, current);
        QFETCH(DocumentResult, result);
        QVERIFY(printer_->select(current));
        // Queued for every row; the reason is only seen when the result is Failed.
        printer_->queueResult(result, QStringLiteral("Schijf vol"));
        print::exportRound(nullptr, *printer_, fakes_.messages, fullSheet());
        QTEST(shownMessages(), "shown");
        // The document always goes to the PDF printer, whichever printer was current.
        QCOMPARE(printer_->documents().size(), 1);
        QCOMPARE(printer_->documents()[0].printer, kPdf);
        // The printer current before the export is current again afterwards, also after a cancel
        // or a failure.
        QCOMPARE(printer_->deviceName(), current);
    }

    void exportWithoutAPdfPrinterPrintsNothing() {
        // Replaces the fake's printer list with one that has no PDF printer in it.
        printer_->setPrinters({kOffice, QStringLiteral("Labelprinter")});
        QVERIFY(printer_->select(QStringLiteral("Labelprinter")));
        print::exportRound(nullptr, *printer_, fakes_.messages, fullSheet());
        QVERIFY(printer_->documents().isEmpty());
        QCOMPARE(printer_->deviceName(), QStringLiteral("Labelprinter"));
        // The failure is said with the PDF printer's name in the title and nothing is printed; the
        // current printer stays selected.
        QCOMPARE(shownMessages(),
                 QStringList{message(MessageStyle::OkCritical,
                                     "Er is geen printer \"Microsoft Print to PDF\"",
                                     "Er is een fout opgetreden")});
    }

    // Printer setup from the menu: another printer asks for a restart and closes the program
    // the normal way, saving the station data; the same one or Cancel changes nothing.
    // A choice that cannot be written is said, and the program stays open: a restart would
    // bring the old printer back.
    void printerSetup_data() {
        // Each row gives the dialog's choice (empty for Cancel), whether writing it succeeds, the
        // expected messages and whether the program restarts.
        QTest::addColumn<std::optional<QString>>("choice");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("restart");
        const QStringList none;
        QTest::newRow("another printer")
            << std::optional<QString>(kPdf) << true
            << QStringList{message(MessageStyle::OkInformation, "Printer her-initialiseren",
                                   "Programma opnieuw opstarten SVP")}
            << true;
        QTest::newRow("another printer not kept")
            << std::optional<QString>(kPdf) << false
            << QStringList{message(MessageStyle::OkCritical, "Printerkeuze niet bewaard",
                                   "De keuze kon niet worden bewaard")}
            << false;
        QTest::newRow("the same printer")
            << std::optional<QString>(kOffice) << true << none << false;
        QTest::newRow("cancel") << std::optional<QString>() << true << none << false;
    }
    void printerSetup() {
        QFETCH(std::optional<QString>, choice);
        QFETCH(bool, kept);
        QFETCH(QStringList, shown);
        QFETCH(bool, restart);
        frmMain &w = makeWindow();
        w.show();
        // Removing the station data file first lets the test see whether the window wrote it again
        // while closing.
        QFile::remove(path(QStringLiteral("basis")));
        // The reason is only shown when writing the choice fails.
        printer_->queueDialogChoice(choice, kept,
                                    QStringLiteral("De keuze kon niet worden bewaard"));
        fixture::menuItem(w, QStringLiteral("Printer Setup"))->trigger();
        QCOMPARE(printer_->dialogsShown(), 1);
        QCOMPARE(shownMessages(), shown);
        // A restart closes the main window, so it is visible exactly when no restart happens.
        QCOMPARE(w.isVisible(), !restart);
        // The station data file reappears only when the program closed the normal way for a
        // restart.
        QCOMPARE(QFile::exists(path(QStringLiteral("basis"))), restart);
    }

    // The menus print the round on screen; printing leaves the sheet and its round alone.
    void menusPrintTheSheet_data() {
        // The row name is the menu item's text; the flag tells which of the two is triggered.
        QTest::addColumn<bool>("exporting");
        QTest::newRow("Ronde Uitprinten") << false;
        QTest::newRow("Ronde Exporteren naar PDF") << true;
    }
    void menusPrintTheSheet() {
        QFETCH(bool, exporting);
        frmMain &w = makeWindow();
        QCOMPARE(fixture::menuItem(w, QStringLiteral("Ronde Uitprinten"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(fixture::menuItem(w, QStringLiteral("Ronde Exporteren naar PDF"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+E")));
        // Fills the station fields through the window's own widgets, as a user would.
        fixture::ui(w).txtKringbaasCall->setText(QStringLiteral("PA3ABC"));
        fixture::ui(w).txtKringbaasNaam->setText(QStringLiteral("Henk"));
        fixture::ui(w).txtRondeNR->setText(QStringLiteral("12"));
        fixture::ui(w).txtDatum->setText(kDate);
        // Three rows with distances that print as nothing, as 176 and as the word itself.
        const QStringList distances = {"0", "175.5", "ver"};
        for (int i = 0; i < 3; ++i) {
            fixture::ui(w).Text1[i]->setText(QStringLiteral("PD0A%1").arg(i + 1));
            fixture::ui(w).Text5[i]->setText(distances[i]);
        }
        // Two clicks on the second row's turn button give that row 2 turns, printed as "10240,3750
        // 2".
        fixture::ui(w).cmdBeurt[1]->click();
        fixture::ui(w).cmdBeurt[1]->click();
        // Kept to check that printing changes neither the round nor the distance fields shown.
        const storage::Round before = w.round();

        (exporting ? fixture::menuItem(w, QStringLiteral("Ronde Exporteren naar PDF"))
                   : fixture::menuItem(w, QStringLiteral("Ronde Uitprinten")))
            ->trigger();

        QCOMPARE(printer_->documents().size(), 1);
        const auto &document = printer_->documents()[0];
        // Printing goes to the current printer, export always to the PDF printer.
        QCOMPARE(document.printer, exporting ? kPdf : kOffice);
        QCOMPARE(document.name, "Ronde 12 " + kDate);
        // Rows 0 to 2 stand at y 3400, 3750 and 4100; row 0's distance "0" prints only " Km", row
        // 1's 175.5 prints as 176.
        QCOMPARE(rowTexts(document.ops),
                 QStringList({"780,3400 PD0A1", "9000,3400  Km", "780,3750 PD0A2", "8400,3750 176",
                              "9000,3750  Km", "10240,3750 2", "10550,3750 x", "780,4100 PD0A3",
                              "8400,4100 ver", "9000,4100  Km"}));
        // The footer uses the window's controller fields and the club data read from the station
        // file.
        QVERIFY(describe(document.ops)
                    .contains("text 780,15070 Verdana 11 #000000 [Kringbaas: PA3ABC, Henk via "
                              "PI4ZUD op 145.550 "
                              "Mhz]"));
        QCOMPARE(w.round(), before);
        // The shown distances keep their original text; only the printed form is rounded.
        QCOMPARE(fixture::ui(w).Text5[0]->text(), QStringLiteral("0"));
        QCOMPARE(fixture::ui(w).Text5[1]->text(), QStringLiteral("175.5"));
    }

    // --- the printing module ---------------------------------------------------------------------

    // The program loads Qt Print Support and CUPS only when printing first needs them: the PDF
    // export through the module the build made writes a real round; a module that is missing or
    // is no module prints nothing and says why in Dutch.
    void printingModuleLoadsWhenFirstNeeded_data() {
        // Each row names how the module folder is set up and the start of the message expected;
        // empty means the export succeeds.
        QTest::addColumn<QString>("module");  // "built", "missing" or "no module"
        QTest::addColumn<QString>("says");
        QTest::newRow("built") << "built"
                               << "";
        QTest::newRow("missing") << "missing"
                                 << "Afdrukken is niet mogelijk: het onderdeel "
                                    "kringbaas-printing.so van Kringbaas ontbreekt.";
        QTest::newRow("no module") << "no module"
                                   << "Afdrukken is niet mogelijk: het onderdeel "
                                      "kringbaas-printing.so van Kringbaas kan niet worden geladen";
        // A module of the program, but not the printing one (or of another version).
        QTest::newRow("another module")
            << "another module"
            << "Afdrukken is niet mogelijk: het onderdeel kringbaas-printing.so van Kringbaas kan "
               "niet worden geladen (";
    }
    void printingModuleLoadsWhenFirstNeeded() {
        QFETCH(QString, module);
        QFETCH(QString, says);
        // The build folder, holding the real printing module, is used only for the "built" row.
        QString folder = QStringLiteral(KRINGBAAS_BUILD_DIR);
        if (module != QLatin1String("built")) {
            // The other rows use a folder under the test folder: left empty for "missing", given a
            // text file for "no module", or a copy of another module of the program.
            folder = path(QStringLiteral("programma"));
            QVERIFY(QDir().mkpath(folder));
            const QString fake = QDir(folder).filePath(QStringLiteral("kringbaas-printing.so"));
            if (module == QLatin1String("no module")) {
                QFile notALibrary(fake);
                QVERIFY(notALibrary.open(QIODevice::WriteOnly));
                notALibrary.write("geen bibliotheek");
            } else if (module == QLatin1String("another module")) {
                QVERIFY(QFile::copy(
                    QDir(QStringLiteral(KRINGBAAS_BUILD_DIR)).filePath("kringbaas-live.so"), fake));
            }
        }
        platform::fakes::FakeFileChooser files;
        const QString file = path(QStringLiteral("ronde.pdf"));
        files.queueAnswer(file);
        // The chooser answers with the file name, so a loaded module writes the PDF there without
        // showing a dialog.
        platform::LoadedPrinter printer(
            files, keptPrinter_.get(),
            platform::LoadedPrinter::modulePathsFor(folder, QStringLiteral("../nergens")));
        // Constructing the printer does not load the module yet.
        QVERIFY(!printer.isLoaded());

        // The surface is handed out before any loading, so failures must show up through the
        // surface itself.
        platform::PrinterSurface &surface = printer.surface();
        print::exportRound(nullptr, surface, fakes_.messages, fullSheet());
        if (says.isEmpty()) {
            QVERIFY(printer.isLoaded());
            QCOMPARE(shownMessages(), QStringList{message(MessageStyle::OkInformation,
                                                          "Bestand geëxporteerd naar PDF bestand",
                                                          "Ronde succesvol opgeslagen")});
            // Poppler opens the written file, showing it is a real one-page PDF.
            const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
            QVERIFY(pdf && pdf->numPages() == 1);
            return;
        }
        QVERIFY(!printer.isLoaded());
        // A failed load writes no file.
        QVERIFY(!QFile::exists(file));
        const QString reason = surface.lastError();
        // Only the start is compared, since the "no module" and "another module" messages go on
        // with further detail.
        QVERIFY2(reason.startsWith(says), qPrintable(reason));
        if (module == QLatin1String("another module")) {
            // A copied module of the program is recognised and said to belong to another version.
            QVERIFY2(reason.endsWith(QStringLiteral(
                         "kringbaas-printing.so hoort niet bij deze versie van Kringbaas).")),
                     qPrintable(reason));
        }
        // Without the module the surface still offers just the PDF printer, and its printer dialog
        // changes nothing.
        QCOMPARE(surface.printers(), QStringList{kPdf});
        QCOMPARE(surface.showPrinterDialog(nullptr), platform::PrinterChoice::Unchanged);
        // The failure is said once, through the export's message.
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownMessages()[0].contains(says), qPrintable(shownMessages()[0]));
    }

    // --- the PDF printer ------------------------------------------------------------------------

    // A real PDF file of a full round: one portrait A4 page whose text reads back at the places
    // the list puts it.
    void pdfOfAFullRoundReadsBack() {
        platform::fakes::FakeFileChooser files;
        const QString file = path(QStringLiteral("ronde.pdf"));
        files.queueAnswer(file);
        // A real Qt surface with the kept choice from the test folder; the fake chooser answers
        // the file name.
        platform::QtPrinterSurface surface(files, keptPrinter_.get());
        QCOMPARE(surface.printers().count(kPdf), 1);
        // The current printer before the export, checked unchanged afterwards.
        const QString before = surface.deviceName();

        print::exportRound(nullptr, surface, fakes_.messages, fullSheet());

        QCOMPARE(shownMessages(), QStringList{message(MessageStyle::OkInformation,
                                                      "Bestand geëxporteerd naar PDF bestand",
                                                      "Ronde succesvol opgeslagen")});
        QCOMPARE(surface.deviceName(), before);
        QCOMPARE(files.asked().size(), 1);
        // The chooser is offered the document name plus ".pdf" in the default save folder.
        QCOMPARE(files.asked()[0].suggestedPath,
                 QDir(platform::defaultSaveFolder()).filePath("Ronde 7 " + kDate + ".pdf"));
        // The PDF must stay within 100 KiB; the message shows the actual size on failure.
        QVERIFY2(QFileInfo(file).size() <= 100 * 1024,
                 qPrintable(QString::number(QFileInfo(file).size())));

        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
        QVERIFY(pdf && !pdf->isLocked());
        QCOMPARE(pdf->numPages(), 1);
        const std::unique_ptr<Poppler::Page> page = pdf->page(0);
        QCOMPARE(page->orientation(), Poppler::Page::Portrait);
        // Poppler gives page sizes in points; 595 by 842 points is A4.
        QCOMPARE(qRound(page->pageSizeF().width()), 595);  // A4, in points
        QCOMPARE(qRound(page->pageSizeF().height()), 842);

        // Words and where they stand, in twips from the top-left of the printable area.
        const double margin = platform::QtPrinterSurface::kPdfMarginMm / 25.4 * 1440;
        QMultiHash<QString, QPointF> words;
        for (const std::unique_ptr<Poppler::TextBox> &box : page->textList()) {
            // Box positions are in points; times 20 gives twips, and subtracting the margin makes
            // them relative to the printable area used by the page code.
            words.insert(box->text(), box->boundingBox().topLeft() * 20 - QPointF(margin, margin));
        }
        auto expectAt = [&words](const QString &word, int x, int y) {
            const QList<QPointF> found = words.values(word);
            // Each checked word must occur exactly once on the page, so a duplicated or missing
            // text fails here.
            QVERIFY2(found.size() == 1,
                     qPrintable(word + QStringLiteral(" found %1 times").arg(found.size())));
            // A word's box starts at its first glyph, a little right of and below the point
            // where the text starts.
            QVERIFY2(
                qAbs(found[0].x() - x) <= 40 && found[0].y() - y >= -20 && found[0].y() - y <= 100,
                qPrintable(QStringLiteral("%1 at %2,%3, expected %4,%5")
                               .arg(word)
                               .arg(found[0].x())
                               .arg(found[0].y())
                               .arg(x)
                               .arg(y)));
        };
        expectAt(QStringLiteral("Deelnemers"), 2300, 1300);
        expectAt(QStringLiteral("Radioronde"), 2300, 1700);
        expectAt(QStringLiteral("CALL"), 780, 2850);
        for (int i = 0; i < storage::Round::kRows; ++i) {
            // Rows are 350 twips apart starting at 3400, so row 29 is at 13550.
            const int y = 3400 + 350 * i;
            expectAt(QStringLiteral("PD%1XYZ").arg(i + 10), 780, y);
            expectAt(QStringLiteral("Naam%1").arg(i + 1), 2300, y);
            expectAt(QStringLiteral("PLAATS%1").arg(i + 1), 5600, y);
        }
        // " Km" and "x" are on all 30 rows, so only their count is checked.
        QCOMPARE(words.values(QStringLiteral("Km")).size(), 30);
        QCOMPARE(words.values(QStringLiteral("x")).size(), 30);
        // The footer starts with "Kringbaas:" and the small print with "Kringbaas", so the two
        // words are told apart by the colon.
        expectAt(QStringLiteral("Kringbaas:"), 780, 15070);
        expectAt(QStringLiteral("Kringbaas"), 780, 15800);
        QVERIFY(words.contains(QStringLiteral("PI4ZUD")));
    }

    // The column header is one text; in whatever font stands in for Verdana each title starts
    // over its column: the last one, too wide to start over the count, where Verdana puts it.
    void columnTitlesStandOverTheirColumns_data() {
        // Each row is a title word in the header and the x at which its column's rows start.
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("x");
        QTest::newRow("CALL") << "CALL" << 780;
        QTest::newRow("Naam") << "Naam" << 2300;
        QTest::newRow("QTH") << "QTH" << 5600;
        QTest::newRow("Afstand") << "Afstand" << 8400;
        // This title is expected at 9600 rather than at the turns column's 10240.
        QTest::newRow("Spreektijd") << "Spreektijd" << 9600;
    }
    void columnTitlesStandOverTheirColumns() {
        QFETCH(QString, title);
        QFETCH(int, x);
        platform::fakes::FakeFileChooser files;
        const QString file = path(QStringLiteral("ronde.pdf"));
        files.queueAnswer(file);
        platform::QtPrinterSurface surface(files, keptPrinter_.get());
        // A sheet without participants, so each title word occurs only once on the page.
        print::exportRound(nullptr, surface, fakes_.messages, stationSheet());
        QCOMPARE(fakes_.messages.shown().size(), 1);
        // Cleared so the messages of the export do not leak into cleanup's checks or later rows.
        fakes_.messages.clear();

        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
        QVERIFY(pdf);
        const std::unique_ptr<Poppler::Page> page = pdf->page(0);
        const double margin = platform::QtPrinterSurface::kPdfMarginMm / 25.4 * 1440;
        QList<QPointF> found;
        for (const std::unique_ptr<Poppler::TextBox> &box : page->textList()) {
            if (box->text() == title) {
                found << box->boundingBox().topLeft() * 20 - QPointF(margin, margin);
            }
        }
        QCOMPARE(found.size(), 1);
        // Both the title's x and the header's y at 2850 may differ by up to 100 twips.
        QVERIFY2(qAbs(found[0].x() - x) <= 100 && qAbs(found[0].y() - 2850) <= 100,
                 qPrintable(
                     QStringLiteral("%1 at %2,%3").arg(title).arg(found[0].x()).arg(found[0].y())));
    }

    // Only a written file is reported as saved; the printer that was current stays current.
    void pdfChooser_data() {
        // An empty answer stands for a cancelled file chooser; the other row names a file in a
        // folder that does not exist.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("cancelled") << std::optional<QString>() << QStringList{};
        QTest::newRow("folder missing") << std::optional<QString>(QStringLiteral("weg/ronde.pdf"))
                                        << QStringList{QStringLiteral("Er is een fout opgetreden")};
    }
    void pdfChooser() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QStringList, shown);
        platform::fakes::FakeFileChooser files;
        // The relative name is placed under the test folder, so "weg" is a folder that is never
        // created.
        files.queueAnswer(answer ? std::optional<QString>(path(*answer)) : std::nullopt);
        platform::QtPrinterSurface surface(files, keptPrinter_.get());
        const QString before = surface.deviceName();
        print::exportRound(nullptr, surface, fakes_.messages, fullSheet());
        QStringList texts;
        for (const auto &box : fakes_.messages.shown()) {
            texts << box.text;
            // Every shown message must be critical and name the file, in native separators, with
            // the reason that its folder does not exist.
            QCOMPARE(box.style, MessageStyle::OkCritical);
            QCOMPARE(box.title, QStringLiteral("Het bestand %1 kan niet worden geschreven: de map "
                                               "bestaat niet")
                                    .arg(QDir::toNativeSeparators(path(*answer))));
        }
        QCOMPARE(texts, shown);
        QCOMPARE(surface.deviceName(), before);
        // No PDF file may appear in the test folder in either row.
        QCOMPARE(QDir(dir_->path()).entryList({"*.pdf"}, QDir::Files), QStringList());
    }

    // The printer dialog lists every printer with the current one selected; the one picked
    // there is current, and is current again in the next run.
    // A choice that cannot be written is current for this run only, and says why.
    void printerDialogKeepsTheChoice_data() {
        // Each row gives whether the dialog is accepted and whether the choice can be written.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("writable");
        QTest::newRow("OK") << true << true;
        QTest::newRow("Cancel") << false << true;
        QTest::newRow("OK, printer is a folder") << true << false;
    }
    void printerDialogKeepsTheChoice() {
        QFETCH(bool, ok);
        QFETCH(bool, writable);
        platform::fakes::FakeFileChooser files;
        const QString choice = path(QStringLiteral("printer"));
        // A folder named "printer" in the data folder stands where the kept choice would be
        // written, so writing it fails.
        if (!writable) {
            QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("printer")));
        }
        platform::QtPrinterSurface surface(files, keptPrinter_.get());
        const QString before = surface.deviceName();
        // Registered before the dialog opens; the modal helper runs it with the dialog window once
        // it is shown.
        modals_->then(QStringLiteral("dlgPrinter"), [&](QWidget *window) {
            auto *dialog = qobject_cast<platform::PrinterDialog *>(window);
            QVERIFY(dialog);
            QStringList listed;
            for (int i = 0; i < dialog->lstPrinters->count(); ++i) {
                listed << dialog->lstPrinters->item(i)->text();
            }
            // The dialog lists the surface's printers in the same order, and the current one is
            // preselected.
            QCOMPARE(listed, surface.printers());
            QCOMPARE(dialog->chosen(), before);
            // Always picks the PDF printer in the list.
            dialog->lstPrinters->setCurrentRow(int(listed.indexOf(kPdf)));
            ok ? dialog->accept() : dialog->reject();
        });
        const platform::PrinterChoice result = surface.showPrinterDialog(nullptr);
        QCOMPARE(surface.deviceName(), ok ? kPdf : before);
        // A second surface over the same kept choice stands for the next run: it starts on the PDF
        // printer only when the choice was accepted and written.
        QCOMPARE(platform::QtPrinterSurface(files, keptPrinter_.get()).deviceName(),
                 ok && writable ? kPdf : before);
        // Picking the printer that was already current counts as unchanged, as does a cancel.
        if (!ok || before == kPdf) {
            QCOMPARE(result, platform::PrinterChoice::Unchanged);
        } else if (writable) {
            QCOMPARE(result, platform::PrinterChoice::Kept);
        } else {
            QCOMPARE(result, platform::PrinterChoice::NotKept);
            QVERIFY2(
                surface.lastError().contains(QLatin1String("kon niet worden bewaard")) &&
                    surface.lastError().contains(QDir::toNativeSeparators(choice)) &&
                    surface.lastError().contains(QLatin1String("er staat een map met die naam")),
                qPrintable(surface.lastError()));
            // The folder stays in place; the failed write does not remove it.
            QVERIFY(QFileInfo(choice).isDir());
        }
    }

    // Printing a text moves the current point to the left edge, one line of the font lower.
    void realSurfaceLineAdvance_data() {
        // Font sizes in points whose line advance is checked.
        QTest::addColumn<double>("points");
        QTest::newRow("8 points") << 8.0;
        QTest::newRow("11 points") << 11.0;
        QTest::newRow("16 points") << 16.0;
    }
    void realSurfaceLineAdvance() {
        QFETCH(double, points);
        platform::fakes::FakeFileChooser files;
        // No kept choice is given, so this surface works without a stored printer.
        platform::QtPrinterSurface surface(files, nullptr);
        surface.setFontName(QStringLiteral("Verdana"));
        surface.setFontSize(points);
        surface.setCurrentX(500);
        surface.setCurrentY(1500);
        surface.print(QStringLiteral("Korte tips voor de kringbaas:"));
        QCOMPARE(surface.currentX(), 0);
        const int advance = surface.currentY() - 1500;
        // The advance must be at least the font size in twips and at most half again as much: for
        // 11 points, 220 to 330 twips.
        QVERIFY2(advance >= points * 20 && advance <= points * 20 * 1.5,
                 qPrintable(QString::number(advance)));
        // Nothing reaches a printer or a file until the document ends; a cancelled file leaves
        // a fresh surface behind.
        QVERIFY(surface.select(kPdf));
        // The fake chooser has no answer queued, so the PDF file is not chosen and the document
        // ends as cancelled, after asking once.
        QCOMPARE(surface.endDocument(), DocumentResult::Cancelled);
        QCOMPARE(surface.currentY(), 0);
        QCOMPARE(files.asked().size(), 1);
    }

    // The name offered for the PDF file stays a plain name in the documents folder.
    void suggestedPdfPath_data() {
        // Each row gives a document name and the file name expected in the documents folder.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("file");
        QTest::newRow("round") << "Ronde 7 " + kDate << "Ronde 7 " + kDate + ".pdf";
        // Slashes become dashes, so the name stays in the documents folder.
        QTest::newRow("slashes") << "Ronde 7 10/12/2026"
                                 << "Ronde 7 10-12-2026.pdf";
        // "../../etc/passwd" becomes "..-..-etc-passwd" after the slashes are replaced, then loses
        // its leading dots, giving "-..-etc-passwd.pdf".
        QTest::newRow("up a folder") << "../../etc/passwd"
                                     << "-..-etc-passwd.pdf";
        QTest::newRow("hidden") << ".verborgen"
                                << "verborgen.pdf";
        // A name of only blanks falls back to "Kringbaas.pdf".
        QTest::newRow("nothing") << "  "
                                 << "Kringbaas.pdf";
    }
    void suggestedPdfPath() {
        QFETCH(QString, document);
        QFETCH(QString, file);
        // A home with a documents folder, so the expected path is under Documents.
        const HomeFolder home(true);
        QCOMPARE(platform::QtPrinterSurface::suggestedPdfPath(document),
                 QDir(home.path()).filePath(QStringLiteral("Documents/") + file));
    }

    // Files are offered in a folder that exists: the documents folder, else the home folder;
    // the real chooser stands in the folder of the name it offers, also when that folder has
    // gone in the meantime.
    void offeredFolderExists_data() {
        // Each row gives whether a documents folder exists, the folder under home the name is
        // offered in, and the folder the chooser must stand in.
        QTest::addColumn<bool>("documents");
        QTest::addColumn<QString>("offeredIn");  // under the home folder; empty: the default
        QTest::addColumn<QString>("folder");     // where the chooser stands, under home
        QTest::newRow("documents folder") << true << QString() << "Documents";
        // Without a documents folder the home folder itself is used.
        QTest::newRow("no documents folder") << false << QString() << "";
        // A name offered in a missing folder puts the chooser in the documents folder, still with
        // the same file name.
        QTest::newRow("offered in a missing folder") << true << "weg"
                                                     << "Documents";
        // An existing folder other than the documents folder is kept as it is.
        QTest::newRow("offered in another folder") << false << "elders"
                                                   << "elders";
    }
    void offeredFolderExists() {
        QFETCH(bool, documents);
        QFETCH(QString, offeredIn);
        QFETCH(QString, folder);
        const HomeFolder home(documents);
        const QString name = "Ronde 7 " + kDate + ".pdf";
        const QString expectedFolder = QDir(home.path()).filePath(folder);
        // For the default rows the default save folder itself and the suggested path are also
        // checked.
        if (offeredIn.isEmpty()) {
            QCOMPARE(QDir::cleanPath(platform::defaultSaveFolder()),
                     QDir::cleanPath(expectedFolder));
            QCOMPARE(platform::QtPrinterSurface::suggestedPdfPath("Ronde 7 " + kDate),
                     QDir(platform::defaultSaveFolder()).filePath(name));
        } else if (offeredIn == QLatin1String("elders")) {
            // Only the "elders" row creates its folder; "weg" stays missing.
            QVERIFY(QDir(home.path()).mkdir(offeredIn));
        }
        const QString offered =
            offeredIn.isEmpty() ? platform::QtPrinterSurface::suggestedPdfPath("Ronde 7 " + kDate)
                                : QDir(home.path()).filePath(offeredIn + "/" + name);

        // The handler checks where the real file dialog stands and which file it preselects, then
        // cancels it.
        modals_->then(QStringLiteral("fileChooser"), [&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            QVERIFY(dialog);
            QCOMPARE(QDir::cleanPath(dialog->directory().absolutePath()),
                     QDir::cleanPath(expectedFolder));
            QCOMPARE(dialog->selectedFiles(), QStringList{QDir(expectedFolder).filePath(name)});
            dialog->reject();
        });
        platform::QtFileChooser chooser;
        // A cancelled dialog yields no file name.
        QCOMPARE(chooser.saveFileName(nullptr, QStringLiteral("PDF bestand opslaan"), offered,
                                      QStringLiteral("PDF-bestanden (*.pdf)")),
                 std::nullopt);
    }

    // A PDF that cannot be written whole leaves the earlier file as it was, and says so.
    void aPdfThatDoesNotFitKeepsTheOldFile() {
        platform::fakes::FakeFileChooser files;
        const QString file = path(QStringLiteral("ronde.pdf"));
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("oude ronde");
        }
        files.queueAnswer(file);
        platform::QtPrinterSurface surface(files, keptPrinter_.get());
        {
            // The limit lasts only for this block, so the checks afterwards read the file without
            // it.
            const fixture::FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            print::exportRound(nullptr, surface, fakes_.messages, fullSheet());
        }
        QCOMPARE(fakes_.messages.shown().size(), 1);
        // The failure names the file, in native separators, and says it would grow beyond the
        // allowed size.
        QCOMPARE(fakes_.messages.shown()[0].title,
                 QStringLiteral("Het bestand %1 kan niet worden geschreven: het bestand wordt "
                                "groter dan toegestaan")
                     .arg(QDir::toNativeSeparators(file)));
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("oude ronde"));
        // Hidden files are listed too, so no leftover beside the PDF, hidden or not, is missed.
        QCOMPARE(QDir(dir_->path()).entryList({"ronde.pdf*"}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("ronde.pdf")});
    }

    // A print-out goes to the chosen printer's queue or nowhere: a queue that has gone, stopped
    // or refuses jobs, or a job the print system did not take, is said, naming the printer
    // (and the one standing in), and nothing goes to another printer.
    void printsOnlyOnTheChosenQueue_data() {
        using Kind = QueueState::Kind;
        // The chosen queue's state when the surface is built and when the page is printed.
        QTest::addColumn<Kind>("atStart");  // the chosen queue when the program starts
        QTest::addColumn<Kind>("atPrint");  // and when the page is printed
        // A refusal text makes the next job submission fail with it.
        QTest::addColumn<QString>("refusal");
        // Each listed phrase must appear in the surface's last error.
        QTest::addColumn<QStringList>("said");  // empty: printed on the chosen queue
        QTest::newRow("ready") << Kind::Ready << Kind::Ready << QString() << QStringList();
        // When the chosen queue is gone at the start, the surface shows the office printer as
        // current, yet printing still fails and names both printers.
        QTest::newRow("gone before the start") << Kind::Missing << Kind::Missing << QString()
                                               << QStringList{"\"Thuisprinter\" is er niet meer",
                                                              "de huidige printer is "
                                                              "\"Kantoorprinter\"",
                                                              "ook niet op een andere printer"};
        // A queue back by the time of printing takes the job, so the choice read at the start is
        // not lost.
        QTest::newRow("back after the start")
            << Kind::Missing << Kind::Ready << QString() << QStringList();
        QTest::newRow("removed while running")
            << Kind::Ready << Kind::Missing << QString()
            << QStringList{"\"Thuisprinter\" is er niet", "ook niet op een andere printer"};
        QTest::newRow("not accepting jobs")
            << Kind::Ready << Kind::NotAccepting << QString()
            << QStringList{"\"Thuisprinter\" neemt geen opdrachten aan (papier op)"};
        QTest::newRow("stopped") << Kind::Ready << Kind::Stopped << QString()
                                 << QStringList{"\"Thuisprinter\" is gestopt (papier op)"};
        QTest::newRow("job refused")
            << Kind::Ready << Kind::Ready << QStringLiteral("Forbidden")
            << QStringList{"\"Thuisprinter\" heeft de afdruk niet aangenomen (Forbidden)"};
    }
    void printsOnlyOnTheChosenQueue() {
        QFETCH(QueueState::Kind, atStart);
        QFETCH(QueueState::Kind, atPrint);
        QFETCH(QString, refusal);
        QFETCH(QStringList, said);
        const QString home = QStringLiteral("Thuisprinter");
        platform::fakes::FakePrintQueues queues;
        queues.add(kOffice);
        // Removes the home queue for Missing and otherwise adds it in the given state with a
        // reason.
        auto put = [&](QueueState::Kind kind) {
            if (kind == QueueState::Kind::Missing) {
                queues.remove(home);
            } else {
                queues.add(home, kind, QStringLiteral("papier op"));
            }
        };
        put(atStart);
        // The kept choice is a file "printer" in the data folder holding the queue name and a
        // newline.
        QFile choice(path(QStringLiteral("printer")));
        QVERIFY(choice.open(QIODevice::WriteOnly));
        choice.write(home.toUtf8() + '\n');
        choice.close();
        platform::fakes::FakeFileChooser files;
        platform::QtPrinterSurface surface(files, keptPrinter_.get(), queues);
        // Reading deviceName here is what makes the surface look at the queues and the kept
        // choice.
        QCOMPARE(surface.deviceName(), atStart == QueueState::Kind::Missing ? kOffice : home);

        put(atPrint);
        if (!refusal.isEmpty()) {
            queues.failNextSubmit(refusal);
        }
        surface.setDocumentName(QStringLiteral("Ronde 7"));
        surface.print(QStringLiteral("PD0XYZ"));
        const DocumentResult result = surface.endDocument();

        if (said.isEmpty()) {
            QCOMPARE(result, DocumentResult::Printed);
            QCOMPARE(queues.jobs().size(), 1);
            QCOMPARE(queues.jobs()[0].queue, home);
            QCOMPARE(queues.jobs()[0].title, QStringLiteral("Ronde 7"));
            // The job holds the page as PDF data, checked by its opening bytes.
            QVERIFY(queues.jobs()[0].pdf.startsWith("%PDF"));
            QCOMPARE(surface.deviceName(), home);
        } else {
            QCOMPARE(result, DocumentResult::Failed);
            QVERIFY(queues.jobs().isEmpty());
            // Nothing may be submitted to the office printer, also not when it stood in as
            // current.
            QVERIFY(!queues.submitted().contains(kOffice));
            for (const QString &words : said) {
                QVERIFY2(surface.lastError().contains(words), qPrintable(surface.lastError()));
            }
        }
    }

    // Nobody prints in the first second: the queues are asked when printing first needs them,
    // not while the program starts, and the kept choice is read then.
    void queuesAskedOnlyWhenPrinting() {
        // Two queues are known and the kept choice names the second.
        platform::fakes::FakePrintQueues queues;
        queues.add(kOffice);
        queues.add(QStringLiteral("Thuisprinter"));
        QFile choice(path(QStringLiteral("printer")));
        QVERIFY(choice.open(QIODevice::WriteOnly));
        choice.write("Thuisprinter\n");
        choice.close();
        platform::fakes::FakeFileChooser files;
        // The kept choice, counting how often it is read.
        struct CountedChoice : platform::PrinterChoiceStore {
            // Forwards every call to the real store; only read() is counted.
            const platform::PrinterChoiceStore &kept;
            // Mutable because the store's read() is const.
            mutable int reads = 0;
            explicit CountedChoice(const platform::PrinterChoiceStore &store) : kept(store) {}
            QString read() const override {
                ++reads;
                return kept.read();
            }
            bool write(const QString &name, QString *reason) const override {
                return kept.write(name, reason);
            }
            QString where() const override { return kept.where(); }
        } counted(*keptPrinter_);
        platform::QtPrinterSurface surface(files, &counted, queues);
        // Building the surface neither asks the queues nor reads the choice.
        QCOMPARE(queues.asked(), 0);
        QCOMPARE(counted.reads, 0);
        // The first question for the current printer asks the queues and reads the choice once.
        QCOMPARE(surface.deviceName(), QStringLiteral("Thuisprinter"));
        const int asked = queues.asked();
        QVERIFY(asked > 0);
        QVERIFY(surface.printers().contains(kOffice));
        // Listing the printers afterwards does not ask the queues again.
        QCOMPARE(queues.asked(), asked);
        QCOMPARE(counted.reads, 1);
    }

    // A failed print on the real surface reaches the user as the round's print failure.
    void aRefusedPrintIsShown() {
        platform::fakes::FakePrintQueues queues;
        // The only queue takes no jobs.
        queues.add(kOffice, QueueState::Kind::NotAccepting);
        platform::fakes::FakeFileChooser files;
        platform::QtPrinterSurface surface(files, keptPrinter_.get(), queues);
        QCOMPARE(surface.deviceName(), kOffice);
        // Answers the question before printing; the failure follows as the second message.
        fakes_.messages.queueAnswer(MessageAnswer::Ok);
        print::printRound(nullptr, surface, fakes_.messages, stationSheet());
        QCOMPARE(fakes_.messages.shown().size(), 2);
        QCOMPARE(fakes_.messages.shown()[1].style, MessageStyle::OkCritical);
        QVERIFY2(fakes_.messages.shown()[1].title.contains(
                     QLatin1String("\"Kantoorprinter\" neemt geen opdrachten aan")),
                 qPrintable(fakes_.messages.shown()[1].title));
        // No job reaches the refusing queue.
        QVERIFY(queues.submitted().isEmpty());
    }

    // The same against a real CUPS scheduler, run by tools/cups-print-check with a queue of
    // its own in the state it names; skipped without one.
    void realCupsQueue() {
        // Both names come from the environment; without a queue the test is skipped.
        const QString queue = qEnvironmentVariable("KRINGBAAS_CUPS_QUEUE");
        const QString state = qEnvironmentVariable("KRINGBAAS_CUPS_STATE");
        if (queue.isEmpty()) {
            QSKIP("no CUPS queue given (tools/cups-print-check gives one)");
        }
        // Each known state maps to the phrase expected in the error, with %1 for the queue name;
        // "ready" expects success.
        const QHash<QString, QString> said{
            {QStringLiteral("ready"), QString()},
            {QStringLiteral("disabled"), QStringLiteral("\"%1\" is gestopt")},
            {QStringLiteral("rejecting"), QStringLiteral("\"%1\" neemt geen opdrachten aan")},
            {QStringLiteral("removed"), QStringLiteral("\"%1\" is er niet meer")},
        };
        // An unknown state fails the test and shows the state given.
        QVERIFY2(said.contains(state), qPrintable(state));
        QFile choice(path(QStringLiteral("printer")));
        QVERIFY(choice.open(QIODevice::WriteOnly));
        choice.write(queue.toUtf8() + '\n');
        choice.close();
        platform::fakes::FakeFileChooser files;
        // No queues are passed, so this surface uses the real print system.
        platform::QtPrinterSurface surface(files, keptPrinter_.get());
        surface.setDocumentName(QStringLiteral("Kringbaas CUPS-proef"));
        surface.print(QStringLiteral("PD0XYZ"));
        const DocumentResult result = surface.endDocument();
        if (said[state].isEmpty()) {
            QVERIFY2(result == DocumentResult::Printed, qPrintable(surface.lastError()));
            QCOMPARE(surface.deviceName(), queue);
        } else {
            QCOMPARE(result, DocumentResult::Failed);
            QVERIFY2(surface.lastError().contains(said[state].arg(queue)),
                     qPrintable(surface.lastError()));
        }
        // Printing to a queue never asks for a file.
        QCOMPARE(files.asked().size(), 0);
    }

    // A chosen printer that has gone while no other printer is there stays current: the PDF
    // printer would ask for a file instead of saying that the printer is not there.
    void aGoneChoiceWithoutAnotherPrinterStaysCurrent() {
        // The kept choice names a printer that no queue has, and there are no queues at all.
        QFile file(path(QStringLiteral("printer")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Printer die er niet meer is\n");
        file.close();
        platform::fakes::FakePrintQueues queues;
        platform::fakes::FakeFileChooser files;
        platform::QtPrinterSurface surface(files, keptPrinter_.get(), queues);
        // With no other printer to stand in, the gone printer stays current and listed beside the
        // PDF printer.
        QCOMPARE(surface.deviceName(), QStringLiteral("Printer die er niet meer is"));
        QVERIFY(surface.printers().contains(surface.deviceName()));
        QVERIFY(surface.printers().contains(kPdf));
        surface.print(QStringLiteral("PD0XYZ"));
        QCOMPARE(surface.endDocument(), DocumentResult::Failed);
        QVERIFY2(surface.lastError().contains(
                     QLatin1String("\"Printer die er niet meer is\" is er niet meer")),
                 qPrintable(surface.lastError()));
        // No file is asked for and no job submitted: the failure is said instead.
        QCOMPARE(files.asked().size(), 0);
        QVERIFY(queues.submitted().isEmpty());
    }

    // --- the tips -----------------------------------------------------------------------------

    void tipsText() {
        // The window text has 28 lines; the page text below has 38.
        const QStringList lines = print::tipsWindowLines();
        QCOMPARE(lines.size(), 28);
        // The window text ends every line with CRLF, the last one too.
        QCOMPARE(print::tipsWindowText(), lines.join(QStringLiteral("\r\n")) + "\r\n");
        // The empty lines are given as 1-based line numbers, hence the index empty - 1.
        for (int empty : {6, 9, 11, 17, 19, 21, 23, 26}) {
            QCOMPARE(lines[empty - 1], QString());
        }
        // The contact line stands at index 24 of the window text and at 26 of the page text.
        QCOMPARE(lines[24], QStringLiteral("e-mail :  kringbaas@example.org"));
        // These two lines keep a trailing blank.
        QVERIFY(lines[12].endsWith(QLatin1String("amateur. ")));
        QVERIFY(lines[14].endsWith(QLatin1String("automatisch ")));
        QCOMPARE(lines[27], QStringLiteral("Bram, QX9ZZA    73"));

        const QStringList page = print::tipsPageLines();
        QCOMPARE(page.size(), 38);
        QCOMPARE(page[0], QStringLiteral("Korte tips voor de kringbaas:"));
        QCOMPARE(page[26], QStringLiteral("e-mail :  kringbaas@example.org"));
        QCOMPARE(page[28], QStringLiteral("Veel succes met de ronde(s),"));
        // The page ends in 8 lines of a single blank each.
        for (int i = 30; i < 38; ++i) {
            QCOMPARE(page[i], QStringLiteral(" "));
        }
    }

    // The help menu shows the tips modally; Print prints the page, twice gives two equal
    // pages; OK, Enter and Escape close the window.
    void tipsWindow_data() {
        // 0 means a click on OK; otherwise the key pressed in the text box.
        QTest::addColumn<int>("closeKey");  // 0: a click on OK
        QTest::newRow("OK") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void tipsWindow() {
        QFETCH(int, closeKey);
        frmMain &w = makeWindow();
        bool answered = false;
        // The handler runs while the window is modal, checks its parent, title, text and buttons,
        // prints twice and closes it.
        modals_->then(QStringLiteral("frmTip"), [&](QWidget *window) {
            auto *tip = qobject_cast<print::frmTip *>(window);
            QVERIFY(tip);
            answered = true;
            QCOMPARE(tip->parentWidget(), &w);
            QCOMPARE(tip->windowTitle(), QStringLiteral("Handige gebruikers tips"));
            // The text box holds the window lines joined with LF and ending in one, not the CRLF
            // form.
            QCOMPARE(tip->textbox1->toPlainText(),
                     print::tipsWindowLines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
            QCOMPARE(tip->Command1->text(), QStringLiteral("Print"));
            QCOMPARE(tip->cmdOK->text(), QStringLiteral("OK"));
            QTest::mouseClick(tip->Command1, Qt::LeftButton);
            QTest::mouseClick(tip->Command1, Qt::LeftButton);
            if (closeKey == 0) {
                QTest::mouseClick(tip->cmdOK, Qt::LeftButton);
            } else {
                QTest::keyClick(tip->textbox1, Qt::Key(closeKey));
            }
        });
        // The tips open from the Help menu item; the handler must have run before exec returns.
        fixture::menuItem(w, QStringLiteral("Help"))->trigger();
        QVERIFY(answered);
        QCOMPARE(printer_->documents().size(), 2);
        for (const FakePrinterSurface::Document &document : printer_->documents()) {
            QCOMPARE(document.name, QStringLiteral("Korte tips voor de kringbaas"));
        }
        // Both prints draw the same operations, so printing leaves no state behind that changes
        // the next page.
        QCOMPARE(describe(printer_->documents()[0].ops), describe(printer_->documents()[1].ops));
        // Printing the tips shows no question and no message.
        QVERIFY(fakes_.messages.shown().isEmpty());
    }

    // Enter presses the focused Print button, which prints and leaves the window open; with the
    // focus anywhere else Enter is OK's.
    void enterOnTheFocusedPrintButtonPrints_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterOnTheFocusedPrintButtonPrints() {
        QFETCH(int, key);
        // A tips window of its own over the fake printer, not opened from the main window.
        print::frmTip tip([this] { return printer_.get(); }, fakes_.messages);
        tip.setModal(false);  // shown on its own here, not over the main window
        tip.show();
        QVERIFY(QTest::qWaitForWindowActive(&tip));
        // OK has the focus when the window opens; Shift+Tab moves it to Print.
        QCOMPARE(QApplication::focusWidget(), tip.cmdOK);
        QTest::keyClick(tip.cmdOK, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), tip.Command1);
        QTest::keyClick(tip.Command1, Qt::Key(key));
        QCOMPARE(printer_->documents().size(), 1);
        // Enter on Print prints one document and keeps the window open.
        QVERIFY(tip.isVisible());

        tip.textbox1->setFocus(Qt::MouseFocusReason);
        // With the focus in the text box, Enter accepts the window without printing again.
        QTest::keyClick(tip.textbox1, Qt::Key(key));
        QVERIFY(!tip.isVisible());
        QCOMPARE(tip.result(), int(QDialog::Accepted));
        QCOMPARE(printer_->documents().size(), 1);
    }

    // The printed tips as a real PDF: titled, and its text searchable as it was written, without
    // ligatures standing in for letters.
    void tipsPdfReadsBack() {
        platform::fakes::FakeFileChooser files;
        const QString file = path(QStringLiteral("tips.pdf"));
        files.queueAnswer(file);
        platform::QtPrinterSurface surface(files, keptPrinter_.get());
        // The PDF printer is selected so the tips go to a file.
        QVERIFY(surface.select(kPdf));
        print::frmTip tip([&surface] { return &surface; }, fakes_.messages);
        // Calls the Print button's handler directly, without showing the window.
        tip.Command1_Click();
        QVERIFY(fakes_.messages.shown().isEmpty());
        QCOMPARE(files.asked().size(), 1);
        // The suggested file is named after the document.
        QCOMPARE(QFileInfo(files.asked()[0].suggestedPath).fileName(),
                 QStringLiteral("Korte tips voor de kringbaas.pdf"));

        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
        QVERIFY(pdf && !pdf->isLocked());
        QCOMPARE(pdf->info(QStringLiteral("Title")),
                 QStringLiteral("Korte tips voor de kringbaas"));
        const std::unique_ptr<Poppler::Page> page = pdf->page(0);
        const QString text = page->text(QRectF());
        // The word is searched twice in the extracted text, so it must have been written as plain
        // letters.
        QVERIFY2(text.count(QStringLiteral("betreffende")) == 2, qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Korte tips voor de kringbaas:")));
        for (const QChar c : text) {
            // U+FB00 to U+FB06 are the Latin ligature characters; none may appear in the extracted
            // text.
            QVERIFY2(c.unicode() < 0xFB00 || c.unicode() > 0xFB06,
                     qPrintable(QStringLiteral("ligature U+%1").arg(c.unicode(), 4, 16)));
        }
    }

    void tipsPage() {
        print::drawTipsPage(*printer_);
        const QStringList page = print::tipsPageLines();
        QStringList expected;
        // The line height in twips for 8-point text, as the fake surface advances it.
        const int lineHeight = 8 * FakePrinterSurface::kTwipsPerPointLine;
        for (int i = 0; i < page.size(); ++i) {
            // Every line is 8-point text at x 500, one line height below the previous one from y
            // 1500, with the font name in lower case and only the first line bold.
            expected << QStringLiteral("text 500,%1 verdana 8%2 #000000 [%3]")
                            .arg(1500 + lineHeight * i)
                            .arg(i == 0 ? QStringLiteral(" bold") : QString(), page[i]);
        }
        QCOMPARE(describe(printer_->pendingOps()), expected);
    }

    void aFailingTipsPrintIsShown() {
        print::frmTip tip([this] { return printer_.get(); }, fakes_.messages);
        // The reason queued becomes the title of the error message.
        printer_->queueResult(DocumentResult::Failed, QStringLiteral("De printer is weg"));
        tip.Command1_Click();
        QCOMPARE(shownMessages(), QStringList{message(MessageStyle::OkCritical, "De printer is weg",
                                                      "Er is een fout opgetreden")});
    }

    // The tips page on a queue that is stopped or takes no jobs: said, and no job is made.
    void aRefusedTipsPrintIsShown_data() {
        // Each row gives the queue's state and the phrase expected in the error title.
        QTest::addColumn<QueueState::Kind>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("stopped") << QueueState::Kind::Stopped << "\"Kantoorprinter\" is gestopt";
        QTest::newRow("not accepting jobs")
            << QueueState::Kind::NotAccepting << "\"Kantoorprinter\" neemt geen opdrachten aan";
    }
    void aRefusedTipsPrintIsShown() {
        QFETCH(QueueState::Kind, kind);
        QFETCH(QString, said);
        platform::fakes::FakePrintQueues queues;
        // The office queue is the only one, so it is current and in the given state.
        queues.add(kOffice, kind);
        platform::fakes::FakeFileChooser files;
        platform::QtPrinterSurface surface(files, keptPrinter_.get(), queues);
        print::frmTip tip([&surface] { return &surface; }, fakes_.messages);
        tip.Command1_Click();
        // One critical message and no submitted job.
        QCOMPARE(fakes_.messages.shown().size(), 1);
        QCOMPARE(fakes_.messages.shown()[0].style, MessageStyle::OkCritical);
        QVERIFY2(fakes_.messages.shown()[0].title.contains(said),
                 qPrintable(fakes_.messages.shown()[0].title));
        QVERIFY(queues.submitted().isEmpty());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp file.
KB_TEST_MAIN(PrintTest)
#include "tst_print.moc"
