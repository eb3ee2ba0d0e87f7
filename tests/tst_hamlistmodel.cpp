// The rules of the ham list on its model alone: no window, no message box, Qt Core only. The
// window suite keeps a few end-to-end paths over the same rules.

#include "CoreTestMain.h"
#include "HamFixture.h"

#include "hamlist/HamListModel.h"
#include "storage/Database.h"
#include "storage/HamStore.h"
#include "storage/Sql.h"
#include "storage/TableCursor.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using hamlist::HamListModel;
using hamlist::Participant;
using Outcome = hamlist::HamListModel::SearchOutcome;
using Check = hamlist::HamListModel::FieldCheck;
using Removal = hamlist::HamListModel::Removal;

Q_DECLARE_METATYPE(hamlist::HamListModel::SearchOutcome)
Q_DECLARE_METATYPE(hamlist::HamListModel::FieldCheck)
Q_DECLARE_METATYPE(hamlist::HamListModel::Removal)

namespace {

using namespace fixture::hams;

storage::Ham toHam(const Ham &fields) {
    storage::Ham ham;
    for (int i = 0; i < storage::Ham::kFields; ++i) {
        ham.field(i) = i < fields.size() ? fields[i] : QString();
    }
    return ham;
}

Ham fromHam(const storage::Ham &ham) {
    Ham fields;
    for (int i = 0; i < storage::Ham::kFields; ++i) {
        fields << ham.field(i);
    }
    return fields;
}

}  // namespace

class HamListModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<storage::Database> db_;
    std::unique_ptr<HamListModel> model_;

    QString path() const { return storage::Database::pathIn(dir_->path()); }

    // The ham list holds exactly these hams; the model is open on it, showing the last.
    HamListModel &openOn(const QList<Ham> &hams = kHams) {
        model_.reset();
        db_.reset();
        storage::StorageError error;
        db_ = storage::Database::open(path(), &error);
        if (!db_) {
            qFatal("%s", qPrintable(error.description));
        }
        storage::Statement wipe(db_->handle(), QStringLiteral("DELETE FROM qrz"));
        if (!wipe.run()) {
            qFatal("cannot empty the ham list");
        }
        std::vector<storage::Ham> added;
        for (const Ham &ham : hams) {
            added.push_back(toHam(ham));
        }
        bool stopped = false;
        if (!db_->hams().import({}, added, nullptr, &stopped, &error)) {
            qFatal("%s", qPrintable(error.description));
        }
        model_ = std::make_unique<HamListModel>();
        if (!model_->open(*db_) || !model_->showLast()) {
            qFatal("%s", qPrintable(model_->lastError().description));
        }
        return *model_;
    }

    // What is stored, read past the model on a connection of its own.
    QList<Ham> stored() const {
        QList<Ham> hams;
        storage::StorageError error;
        auto cursor = storage::TableCursor::open(path(), QStringLiteral("qrz"), &error);
        for (int i = 0; cursor && i < cursor->count(); ++i) {
            storage::RecordValues values;
            if (cursor->read(i, &values, &error)) {
                hams << fromHam(storage::Ham::fromRecord(values));
            }
        }
        return hams;
    }

    static Ham shown(const HamListModel &model) { return fromHam(model.ham()); }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        model_.reset();
        db_.reset();
        dir_.reset();
    }

    // --- the place among the stored hams -------------------------------------------------------

    void movesKeepWithinTheList() {
        HamListModel &m = openOn();
        QCOMPARE(m.caption(), QStringLiteral("Amateur : 5 van de 5"));
        QCOMPARE(shown(m), kHams[4]);
        QSignalSpy moved(&m, &HamListModel::positionChanged);
        QVERIFY(m.showNext());  // at the last, the last again
        QCOMPARE(m.position(), 4);
        QVERIFY(m.showFirst());
        QVERIFY(m.showPrevious());  // at the first, the first again
        QCOMPARE(m.position(), 0);
        QCOMPARE(m.caption(), QStringLiteral("Amateur : 1 van de 5"));
        QVERIFY(m.showNext());
        QCOMPARE(shown(m), kHams[1]);
        QVERIFY(m.show(3));
        QCOMPARE(shown(m), kHams[3]);
        QCOMPARE(moved.count(), 5);
        QVERIFY(!m.show(5));
        QCOMPARE(m.position(), 3);
        QCOMPARE(m.lastError().code, storage::StorageError::kBadBookmark);
        QCOMPARE(stored(), kHams);
    }

    // The ham a look-up found, by its bookmark, as the main window hands it over.
    void showsTheStoredHamALookUpFound() {
        HamListModel &m = openOn();
        storage::StorageError error;
        const auto found = db_->hams().findByCall(QStringLiteral("pe1aaa"), &error);
        QVERIFY(found);
        QVERIFY(m.showStored(found->bookmark));
        QCOMPARE(m.position(), 3);
        QVERIFY(db_->hams().remove(3, &error));
        QVERIFY(!m.showStored(found->bookmark));
    }

    // The look-up the round sheet and the start dialog run: the first ham whose call equals the
    // one looked up, whatever its letter case; nothing for a call that is not whole.
    void lookUpByCall_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("found");  // -1: none
        QTest::newRow("lower case") << "pa3abc" << 0;
        QTest::newRow("upper case") << "PE1AAA" << 3;
        QTest::newRow("unknown") << "pa3xyz" << -1;
        QTest::newRow("only a part") << "PA3AB" << -1;
    }
    void lookUpByCall() {
        QFETCH(QString, call);
        QFETCH(int, found);
        HamListModel &m = openOn();
        QVERIFY(m.show(1));
        storage::StorageError error;
        const auto ham = db_->hams().findByCall(call, &error);
        QCOMPARE(ham.has_value(), found >= 0);
        if (ham) {
            QCOMPARE(fromHam(ham->ham), kHams[found]);
        }
        QCOMPARE(m.position(), 1);  // the list on screen stays where it was
    }

    // --- new, save, remove ---------------------------------------------------------------------

    void newHamIsSavedAndBecomesCurrent() {
        HamListModel &m = openOn();
        QVERIFY(m.addNew());
        QVERIFY(m.isNew());
        QCOMPARE(m.caption(), QStringLiteral("Amateur : 0 van de 5"));
        for (int i = 0; i < HamListModel::kFields; ++i) {
            QCOMPARE(m.text(i), i == kLand ? QStringLiteral("Nederland") : QString());
        }
        QVERIFY(!m.isEdited());  // "Nederland" is no edit

        m.setText(kCall, QStringLiteral("PD9NEW"));
        m.setText(kNaam, QStringLiteral("TRUUS"));
        m.setText(kByz, QStringLiteral("Nieuw in de ronde"));
        QVERIFY(m.save());
        QCOMPARE(m.caption(), QStringLiteral("Amateur : 6 van de 6"));
        QCOMPARE(m.text(kCall), QStringLiteral("PD9NEW"));
        QVERIFY(!m.isNew());
        const QList<Ham> after = stored();
        QCOMPARE(after.size(), 6);
        QCOMPARE(after.mid(0, 5), kHams);
        QCOMPARE(after[5], Ham({"PD9NEW", "TRUUS", "", "", "", "", "Nederland", "", "",
                                "Nieuw in de ronde"}));
    }

    void savingAnEditedHamStoresIt() {
        HamListModel &m = openOn();
        QVERIFY(m.show(1));
        m.setText(kTelefoon, QStringLiteral("070-7654321"));
        QVERIFY(m.save());
        QCOMPARE(m.caption(), QStringLiteral("Amateur : 2 van de 5"));
        QVERIFY(!m.isEdited());
        QCOMPARE(stored()[1][kTelefoon], QStringLiteral("070-7654321"));
        QCOMPARE(stored().size(), 5);
    }

    // Whatever leaves the ham stores its edits: a move, a new ham, closing.
    void leavingStoresTheEdits() {
        HamListModel &m = openOn();
        QVERIFY(m.show(1));
        m.setText(kNaam, QStringLiteral("ANTONIUS"));
        m.setText(kByz, QStringLiteral("Nieuwe antenne"));
        QVERIFY(m.showNext());
        Ham expected = kHams[1];
        expected[kNaam] = QStringLiteral("ANTONIUS");
        expected[kByz] = QStringLiteral("Nieuwe antenne");
        QCOMPARE(stored()[1], expected);

        m.setText(kQth, QStringLiteral("GENT-OOST"));
        QVERIFY(m.close());
        QCOMPARE(stored()[2][kQth], QStringLiteral("GENT-OOST"));
        QCOMPARE(stored().size(), 5);
    }

    // A new ham is stored by the move that leaves it once something was typed; "Nieuw" followed
    // by nothing typed stores nothing, however the ham is left.
    void pendingNewHamIsStoredOnlyWhenTyped() {
        HamListModel &m = openOn();
        QVERIFY(m.addNew());
        QVERIFY(m.showLast());
        QCOMPARE(stored(), kHams);
        QCOMPARE(m.position(), 4);
        QVERIFY(m.addNew());
        QVERIFY(m.close());
        QCOMPARE(stored(), kHams);

        QVERIFY(m.addNew());
        m.setText(kCall, QStringLiteral("PD9NEW"));
        QVERIFY(m.close());
        QCOMPARE(stored().size(), 6);
        QCOMPARE(stored()[5][kCall], QStringLiteral("PD9NEW"));
        QCOMPARE(stored()[5][kLand], QStringLiteral("Nederland"));
    }

    void removingAHam_data() {
        QTest::addColumn<QList<Ham>>("hams");
        QTest::addColumn<int>("start");
        QTest::addColumn<Removal>("removal");
        QTest::addColumn<QList<Ham>>("remaining");
        QTest::addColumn<QString>("caption");

        QList<Ham> withoutPiet = kHams;
        withoutPiet.removeAt(2);
        QTest::newRow("one of five") << kHams << 2 << Removal::Removed << withoutPiet
                                     << QStringLiteral("Amateur : 4 van de 4");
        QTest::newRow("the only ham")
            << QList<Ham>{kHams[2]} << 0 << Removal::LastOne << QList<Ham>{kHams[2]}
            << QStringLiteral("Amateur : 1 van de 1");
    }
    void removingAHam() {
        QFETCH(QList<Ham>, hams);
        QFETCH(int, start);
        QFETCH(QList<Ham>, remaining);
        HamListModel &m = openOn(hams);
        QVERIFY(m.show(start));
        QTEST(m.removeShown(), "removal");
        QCOMPARE(stored(), remaining);
        QTEST(m.caption(), "caption");
        // The model shows the ham the caption counts.
        QCOMPARE(shown(m), remaining[m.position()]);
    }

    // A new ham that was never stored is dropped by the removal, never stored by it.
    void removingAnUnstoredNewHamDropsIt() {
        HamListModel &m = openOn();
        QVERIFY(m.show(1));
        QVERIFY(m.addNew());
        m.setText(kCall, QStringLiteral("PD9NEW"));
        QCOMPARE(m.removeShown(), Removal::DroppedNew);
        QCOMPARE(m.position(), 4);
        QVERIFY(m.close());
        QCOMPARE(stored(), kHams);
    }

    // --- the fields ----------------------------------------------------------------------------

    void leavingAFieldPutsItInForm_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<Check>("check");

        QTest::newRow("call") << int(kCall) << " pa3xyz "
                              << "PA3XYZ" << Check::Ok;
        QTest::newRow("naam") << int(kNaam) << " jan de vries "
                              << "JAN DE VRIES" << Check::Ok;
        QTest::newRow("qth") << int(kQth) << "den haag "
                             << "DEN HAAG" << Check::Ok;
        QTest::newRow("postcode") << int(kPostcode) << "1234ab"
                                  << "1234 AB" << Check::Ok;
        QTest::newRow("postcode empty") << int(kPostcode) << ""
                                        << " " << Check::Ok;
        QTest::newRow("grid too short") << int(kGrid) << "jo22a"
                                        << "JO22A" << Check::GridTooShort;
        QTest::newRow("grid") << int(kGrid) << "jo22ab"
                              << "JO22ab" << Check::Ok;
        // Only a to z change case in a grid: ß stays ß (not SS), the Kelvin sign is not made k.
        QTest::newRow("grid with sharp s") << int(kGrid) << QStringLiteral("jo22\u00DFb")
                                           << QStringLiteral("JO22\u00DFb") << Check::Ok;
        QTest::newRow("grid with Kelvin sign") << int(kGrid) << QStringLiteral("jo22a\u212A")
                                               << QStringLiteral("JO22a\u212A") << Check::Ok;
        QTest::newRow("land empty") << int(kLand) << ""
                                    << "Nederland" << Check::Ok;
        QTest::newRow("land") << int(kLand) << "belgie"
                              << "BELGIE" << Check::Ok;
        QTest::newRow("email") << int(kEmail) << " Jan@Example.NL "
                               << "jan@example.nl" << Check::Ok;
        QTest::newRow("email without at sign") << int(kEmail) << "janexample.nl"
                                               << "janexample.nl" << Check::EmailRejected;
        QTest::newRow("email empty") << int(kEmail) << ""
                                     << "" << Check::Ok;
        QTest::newRow("adres as typed") << int(kAdres) << " dorpsstraat 1 "
                                        << " dorpsstraat 1 " << Check::Ok;
        QTest::newRow("telefoon as typed") << int(kTelefoon) << " 06-123 "
                                           << " 06-123 " << Check::Ok;
        QTest::newRow("bijzonderheden as typed") << int(kByz) << " 2 m "
                                                 << " 2 m " << Check::Ok;
        // A form longer than the text it was made of is kept whole.
        QTest::newRow("naam with sharp s")
            << int(kNaam) << QStringLiteral("stra\u00DFe") << "STRASSE" << Check::Ok;
    }
    void leavingAFieldPutsItInForm() {
        QFETCH(int, index);
        QFETCH(QString, typed);
        HamListModel &m = openOn();
        m.setFocusedField(index);
        m.setText(index, typed);
        QTEST(m.leaveField(index), "check");
        QTEST(m.text(index), "result");
        // The form is an edit of the ham, stored when it is left.
        QVERIFY(m.showFirst());
        QTEST(stored()[4][index], "result");
    }

    // The field that still has the focus when its ham is left or stored gets its form all the
    // same (silently), so a call is never stored in a form a look-up cannot find.
    void focusedFieldGetsItsFormBeforeTheHamIsLeft() {
        HamListModel &m = openOn();
        QVERIFY(m.showFirst());
        m.setFocusedField(kCall);
        m.setText(kCall, QStringLiteral("PA3ABCx "));
        QVERIFY(m.showNext());
        QCOMPARE(stored()[0][kCall], QStringLiteral("PA3ABCX"));

        m.setFocusedField(kGrid);
        m.setText(kGrid, QStringLiteral("jo2"));
        QVERIFY(m.save());
        QCOMPARE(stored()[1][kGrid], QStringLiteral("JO2"));

        m.setFocusedField(kQth);
        m.setText(kQth, QStringLiteral(" den haag "));
        QVERIFY(m.close());
        QCOMPARE(stored()[1][kQth], QStringLiteral("DEN HAAG"));
    }

    // Typing stops at 255 characters of particulars, but a longer stored text stays whole and
    // may be shortened.
    void particularsLimitAppliesToTypingOnly_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("stored 300, typed one") << 300 << 1 << 300;
        QTest::newRow("stored 300, one taken away") << 300 << -1 << 299;
        QTest::newRow("stored 250, typed ten") << 250 << 10 << 255;
        QTest::newRow("stored 10, typed three") << 10 << 3 << 13;
    }
    void particularsLimitAppliesToTypingOnly() {
        QFETCH(int, stored);
        QFETCH(int, typed);
        QFETCH(int, expected);
        QList<Ham> hams = kHams;
        hams[4][kByz] = QString(stored, QLatin1Char('x'));
        HamListModel &m = openOn(hams);
        QString text = m.text(kByz);
        // One key at a time, as they are typed.
        for (int i = 0; i < std::abs(typed); ++i) {
            text = typed > 0 ? text + QLatin1Char('y') : text.chopped(1);
            if (!m.typeParticulars(text)) {
                text = m.text(kByz);
            }
        }
        QCOMPARE(m.text(kByz).size(), expected);
        QVERIFY(m.text(kByz).startsWith(hams[4][kByz].left(std::min(stored, expected))));
        QVERIFY(m.close());
        QCOMPARE(this->stored()[4][kByz].size(), expected);
    }

    // A text too long to edit here is shown in part, with a note, and kept whole when its ham is
    // edited and stored; particulars beyond 10,000 characters, other fields beyond what a line
    // edit holds.
    void longStoredTextsStayWhole_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("inPart");
        QTest::newRow("adres of 42000") << int(kAdres) << 42000 << true;
        QTest::newRow("adres of 32768") << int(kAdres) << 32768 << true;
        QTest::newRow("adres of 32767") << int(kAdres) << 32767 << false;
        QTest::newRow("naam of 60") << int(kNaam) << 60 << false;
        QTest::newRow("bijzonderheden of 10000") << int(kByz) << 10000 << false;
        QTest::newRow("bijzonderheden of 10001") << int(kByz) << 10001 << true;
        QTest::newRow("bijzonderheden of ten million") << int(kByz) << 10000000 << true;
    }
    void longStoredTextsStayWhole() {
        QFETCH(int, index);
        QFETCH(int, length);
        QFETCH(bool, inPart);
        QList<Ham> hams = kHams;
        QString text(length, QLatin1Char('K'));
        // Shown: the first 10,000 particulars, or what a line edit holds but the ellipsis; with
        // a character outside the BMP where the part would have to cut it in two.
        const bool particulars = index == kByz;
        const int room = particulars ? HamListModel::kParticularsShown + 1 : 32767;
        if (length > room) {
            text.replace(room - 2, 2, QStringLiteral("\U0001F4FB"));
        }
        hams[4][index] = text;
        HamListModel &m = openOn(hams);
        QCOMPARE(m.isShownInPart(index), inPart);
        if (inPart) {
            const platform::PartShown part = m.shownPart(index);
            QVERIFY(part.text.size() <= room);
            QVERIFY(part.text.endsWith(QStringLiteral("\u2026")));
            QVERIFY(text.startsWith(part.text.chopped(1)));
            QVERIFY(!part.text.chopped(1).back().isHighSurrogate());
            QVERIFY2(part.note.contains(QString::number(length)), qPrintable(part.note));
            // Typing into it changes nothing, nor does the form of the field.
            m.setText(index, QStringLiteral("x"));
            QCOMPARE(m.leaveField(index), Check::Ok);
            QCOMPARE(m.text(index), text);
        }
        m.setText(kTelefoon, QStringLiteral("070-7654321"));
        QVERIFY(m.save());
        QCOMPARE(stored()[4][index], text);
        QCOMPARE(stored()[4][kTelefoon], QStringLiteral("070-7654321"));
        QVERIFY(m.showFirst());
        QVERIFY(!m.isShownInPart(index));
    }

    // "&Nieuw" and "&Opslaan" follow the fields and the search text.
    void addAndSaveFollowTheSearchText() {
        HamListModel &m = openOn();
        QSignalSpy buttons(&m, &HamListModel::addAndSaveChanged);
        QVERIFY(m.addAndSaveEnabled());
        QVERIFY(!m.canSearch());
        m.setSearchText(QStringLiteral("PA3"));
        QVERIFY(m.canSearch());
        QVERIFY(!m.addAndSaveEnabled());
        // Any change of a field enables them again, also another ham shown.
        QVERIFY(m.showFirst());
        QVERIFY(m.addAndSaveEnabled());
        m.setSearchText(QStringLiteral("PA3A"));
        QVERIFY(!m.addAndSaveEnabled());
        m.setText(kTelefoon, QStringLiteral("1"));
        QVERIFY(m.addAndSaveEnabled());
        m.setSearchText(QStringLiteral("PA3AB"));
        m.setSearchText(QString());
        QVERIFY(!m.canSearch());
        QVERIFY(m.addAndSaveEnabled());
        QCOMPARE(buttons.count(), 6);
    }

    // --- the search ----------------------------------------------------------------------------

    void search_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("hits");  // the hit list, when there are several
        QTest::addColumn<int>("pick");          // the hit chosen from it
        QTest::addColumn<int>("shown");         // the ham shown afterwards

        const QStringList none;
        // Every search starts at ON4ABC (position 2).
        QTest::newRow("call, other case")
            << 0 << false << "pa3abc" << Outcome::Shown << none << -1 << 0;
        QTest::newRow("call with blanks")
            << 0 << false << "  pe1aaa " << Outcome::Shown << none << -1 << 3;
        QTest::newRow("call is whole")
            << 0 << false << "PA3AB" << Outcome::NotFound << none << -1 << 2;
        QTest::newRow("call end is not enough")
            << 0 << false << "ABC" << Outcome::NotFound << none << -1 << 2;
        QTest::newRow("partial call: the end") << 0 << true << "ABC" << Outcome::Listed
                                               << QStringList{listLine(0), listLine(2)} << 1 << 2;
        QTest::newRow("partial call: first line")
            << 0 << true << "abc" << Outcome::Listed << QStringList{listLine(0), listLine(2)} << 0
            << 0;
        QTest::newRow("partial call: one hit")
            << 0 << true << "ABCD" << Outcome::Shown << QStringList{listLine(4)} << -1 << 4;
        QTest::newRow("partial call: the middle does not count")
            << 0 << true << "3AB" << Outcome::NotFound << none << -1 << 2;
        QTest::newRow("naam")
            << 1 << false << "jan" << Outcome::Listed
            << QStringList{QStringLiteral("0000 | PA3ABC  | JAN                    | UTRECHT"),
                           listLine(3)}
            << 1 << 3;
        QTest::newRow("naam, nothing")
            << 1 << false << "xyzzy" << Outcome::NotFound << none << -1 << 2;
        QTest::newRow("adres") << 2 << false << "straat" << Outcome::Shown
                               << QStringList{listLine(0)} << -1 << 0;
        QTest::newRow("postcode") << 3 << false << "bc" << Outcome::Shown
                                  << QStringList{listLine(1)} << -1 << 1;
        QTest::newRow("qth, one") << 4 << false << "den" << Outcome::Shown
                                  << QStringList{listLine(1)} << -1 << 1;
        QTest::newRow("qth, two") << 4 << false << "utrecht" << Outcome::Listed
                                  << QStringList{listLine(0), listLine(4)} << 1 << 4;
        QTest::newRow("grid") << 5 << false << "jo22" << Outcome::Listed
                              << QStringList{listLine(0), listLine(1), listLine(3)} << 1 << 1;
        QTest::newRow("land") << 6 << false << "nederland" << Outcome::Listed
                              << QStringList{listLine(0), listLine(1), listLine(3), listLine(4)}
                              << 1 << 1;
        QTest::newRow("telefoon") << 7 << false << "123" << Outcome::Shown
                                  << QStringList{listLine(0)} << -1 << 0;
        QTest::newRow("email") << 8 << false << "example.nl" << Outcome::Listed
                               << QStringList{listLine(0), listLine(1)} << 1 << 1;
        QTest::newRow("bijzonderheden") << 9 << false << "BEAM" << Outcome::Listed
                                        << QStringList{listLine(3), listLine(4)} << 0 << 3;
        // The partial-call tick is for the call only.
        QTest::newRow("naam with the partial-call tick")
            << 1 << true << "jan" << Outcome::Listed << QStringList{listLine(0), listLine(3)} << 1
            << 3;
    }
    void search() {
        QFETCH(int, field);
        QFETCH(bool, partial);
        QFETCH(QString, text);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, hits);
        QFETCH(int, pick);
        HamListModel &m = openOn();
        QVERIFY(m.show(2));
        m.setSearchField(field);
        m.setPartialCall(partial);
        m.setSearchText(text);

        QTEST(m.search(), "outcome");
        QCOMPARE(m.searchText(), text.trimmed());
        QStringList lines;
        for (const hamlist::Hit &hit : m.hits()) {
            lines << hit.line();
        }
        QCOMPARE(lines, hits);
        if (outcome == Outcome::Listed) {
            // The last hit stands on screen until one is chosen.
            QCOMPARE(m.position(), m.hits().back().position);
            QVERIFY(m.showHit(pick));
        }
        QTEST(m.position(), "shown");
        QCOMPARE(shown(m), kHams[m.position()]);
        QCOMPARE(stored(), kHams);
    }

    // Texts the criterion language reads otherwise: a quote is searched for as it stands, the
    // pattern characters act as such, an open bracket finds nothing; nothing is changed.
    void oddSearchTexts_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("listed");  // hits; -1: not found

        QTest::newRow("quote in a call") << 0 << false << "PA'3" << -1;
        QTest::newRow("quote in a call end") << 0 << true << "'" << -1;
        QTest::newRow("quote in a naam") << 1 << false << "O'BRIEN" << -1;
        QTest::newRow("open bracket in a naam") << 1 << false << "[" << -1;
        QTest::newRow("open bracket in a call end") << 0 << true << "[AB" << -1;
        QTest::newRow("open bracket in a call") << 0 << false << "[AB" << -1;
        QTest::newRow("close bracket") << 1 << false << "]" << -1;
        QTest::newRow("hash in a naam") << 1 << false << "#" << -1;
        QTest::newRow("hash in a call end") << 0 << true << "#" << -1;
        QTest::newRow("star in a call") << 0 << false << "*" << -1;
        QTest::newRow("star in a naam") << 1 << false << "*" << 5;
        QTest::newRow("star inside a naam") << 1 << false << "J*N" << 2;
        QTest::newRow("question mark in a naam") << 1 << false << "?" << 5;
        QTest::newRow("star in a call end") << 0 << true << "*C" << 2;
    }
    void oddSearchTexts() {
        QFETCH(int, field);
        QFETCH(bool, partial);
        QFETCH(QString, text);
        QFETCH(int, listed);
        HamListModel &m = openOn();
        QVERIFY(m.show(2));
        m.setSearchField(field);
        m.setPartialCall(partial);
        m.setSearchText(text);
        const Outcome outcome = m.search();
        if (listed < 0) {
            QCOMPARE(outcome, Outcome::NotFound);
            QCOMPARE(m.position(), 2);
        } else {
            QCOMPARE(int(m.hits().size()), listed);
        }
        QVERIFY(!m.isEdited());
        QCOMPARE(stored(), kHams);
    }

    void quoteIsSearchedAsItStands_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::newRow("place") << 4 << "'S-HERT"
                               << "PA2DB";
        QTest::newRow("name") << 1 << "O'NEI"
                              << "EI7AB";
        QTest::newRow("call, whole") << 0 << "EI7'X"
                                     << "EI7'X";
    }
    void quoteIsSearchedAsItStands() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QList<Ham> hams = kHams;
        hams << Ham{"PA2DB", "DIRK", "", "", "'S-HERTOGENBOSCH", "", "NEDERLAND", "", "", ""}
             << Ham{"EI7AB", "O'NEILL", "", "", "DUBLIN", "", "IERLAND", "", "", ""}
             << Ham{"EI7'X", "SEAN", "", "", "CORK", "", "IERLAND", "", "", ""};
        HamListModel &m = openOn(hams);
        m.setSearchField(field);
        m.setSearchText(text);
        QCOMPARE(m.search(), Outcome::Shown);
        QTEST(m.text(kCall), "found");
    }

    // Blanks alone are nothing to search for: nothing moves, nothing is stored, and the text is
    // left empty.
    void emptyOrBlankSearchDoesNothing_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 0 << "";
        QTest::newRow("blanks in a call") << 0 << "   ";
        QTest::newRow("blanks in a naam") << 1 << "   ";
    }
    void emptyOrBlankSearchDoesNothing() {
        QFETCH(int, field);
        QFETCH(QString, text);
        HamListModel &m = openOn();
        QVERIFY(m.show(2));
        m.setSearchField(field);
        m.setSearchText(text);
        QSignalSpy moved(&m, &HamListModel::positionChanged);
        QCOMPARE(m.search(), Outcome::NothingToSearch);
        QCOMPARE(m.searchText(), QString());
        QCOMPARE(moved.count(), 0);
        QVERIFY(m.addAndSaveEnabled());
        QCOMPARE(stored(), kHams);
    }

    // The search's first move stores a pending new ham; when nothing is found the first ham is
    // shown, as there is no stored ham to go back to.
    void searchStoresAPendingHamFirst() {
        HamListModel &m = openOn();
        QVERIFY(m.addNew());
        m.setText(kCall, QStringLiteral("PD9NEW"));
        m.setSearchText(QStringLiteral("PD9NEW"));
        QCOMPARE(m.search(), Outcome::Shown);
        QCOMPARE(m.position(), 5);
        QCOMPARE(stored().size(), 6);

        QVERIFY(m.addNew());
        m.setText(kCall, QStringLiteral("PD9TWO"));
        m.setSearchText(QStringLiteral("PX0"));
        QCOMPARE(m.search(), Outcome::NotFound);
        QCOMPARE(stored().size(), 7);
        QCOMPARE(m.position(), 0);
        QVERIFY(!m.isNew());
    }

    // A search whose first move cannot store the edits on screen (the ham went from the file)
    // says so and searches nothing; the edits stay on screen.
    void searchThatCannotStoreFirstFails() {
        HamListModel &m = openOn();
        QVERIFY(m.show(1));
        m.setText(kNaam, QStringLiteral("ANTONIUS"));
        {
            storage::StorageError error;
            auto other = storage::Database::open(path(), &error);
            QVERIFY(other);
            storage::Statement wipe(other->handle(), QStringLiteral("DELETE FROM qrz"));
            QVERIFY(wipe.run());
        }
        m.setSearchText(QStringLiteral("PA3ABC"));
        QCOMPARE(m.search(), Outcome::Failed);
        QCOMPARE(m.lastError().code, storage::StorageError::kBadBookmark);
        QVERIFY(m.isEdited());
        QCOMPARE(m.text(kNaam), QStringLiteral("ANTONIUS"));
        QCOMPARE(m.position(), 1);
    }

    // Positions of five digits stay whole in the hits: the one chosen is the one shown.
    void searchBeyondTenThousandHams() {
        QList<Ham> hams;
        for (int i = 0; i < 10050; ++i) {
            Ham ham{"PA" + QString::number(i), "HAM " + QString::number(i), "", "", "ERGENS"};
            if (i == 12 || i == 10010 || i == 10040) {
                ham = Ham{i == 12      ? "PA3ZEB"
                          : i == 10010 ? "PD1ZEB"
                                       : "ON7ZEB",
                          "ZEBEDEUS", "", "", "ZWOLLE"};
            }
            hams << ham;
        }
        HamListModel &m = openOn(hams);
        QCOMPARE(m.caption(), QStringLiteral("Amateur : 10050 van de 10050"));
        m.setSearchField(HamListModel::kNameEntry);
        m.setSearchText(QStringLiteral("ZEBEDEUS"));
        QCOMPARE(m.search(), Outcome::Listed);
        QStringList lines;
        for (const hamlist::Hit &hit : m.hits()) {
            lines << hit.line();
        }
        QCOMPARE(lines, QStringList(
                            {QStringLiteral("0012 | PA3ZEB  | ZEBEDEUS               | ZWOLLE"),
                             QStringLiteral("10010 | PD1ZEB  | ZEBEDEUS               | ZWOLLE"),
                             QStringLiteral("10040 | ON7ZEB  | ZEBEDEUS               | ZWOLLE")}));
        QVERIFY(m.showHit(1));
        QCOMPARE(m.position(), 10010);
        QCOMPARE(m.text(kCall), QStringLiteral("PD1ZEB"));
        QCOMPARE(m.caption(), QStringLiteral("Amateur : 10011 van de 10050"));
    }

    // --- the participant of the round ----------------------------------------------------------

    void participantSearch_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromRound");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("shown");
        QTest::newRow("one hit") << "kees" << true << Outcome::Shown << 4;
        QTest::newRow("no hit") << "Truus" << true << Outcome::OfferParticipant << 1;
        QTest::newRow("no hit, not from the round") << "Truus" << false << Outcome::NotFound << 1;
    }
    void participantSearch() {
        QFETCH(QString, name);
        QFETCH(bool, fromRound);
        HamListModel &m = openOn();
        QVERIFY(m.show(1));
        m.setParticipant({QStringLiteral("pd9new"), name, 7, fromRound});
        QCOMPARE(m.participant().row, 7);
        m.prepareParticipantSearch();
        QCOMPARE(m.searchField(), HamListModel::kNameEntry);
        QCOMPARE(m.searchText(), name);
        QTEST(m.search(), "outcome");
        QTEST(m.position(), "shown");
        QCOMPARE(stored(), kHams);
    }

    // Every later contains search that finds nothing offers the participant again; the search of
    // the call, whole, never does.
    void participantIsOfferedByEveryContainsSearch() {
        HamListModel &m = openOn();
        m.setParticipant({QStringLiteral("PD9NEW"), QStringLiteral("Truus"), 3, true});
        m.setSearchField(HamListModel::kCallEntry);
        m.setSearchText(QStringLiteral("PX0"));
        QCOMPARE(m.search(), Outcome::NotFound);
        m.setPartialCall(true);
        QCOMPARE(m.search(), Outcome::OfferParticipant);
        m.setSearchField(4);
        QCOMPARE(m.search(), Outcome::OfferParticipant);
    }

    // The participant added: a new ham with call and name in capitals, whole however long, and
    // no country default; stored when it is saved.
    void participantAddedWhole_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << "pd9new"
                               << "Truus";
        QTest::newRow("longer than the boxes take")
            << QStringLiteral("PD9NEW/") + QString(60, u'P')
            << QStringLiteral("Truus van der Berg-Hoogeveen ") + QString(60, u'x');
    }
    void participantAddedWhole() {
        QFETCH(QString, call);
        QFETCH(QString, name);
        HamListModel &m = openOn();
        m.setParticipant({call, name, 3, true});
        QVERIFY(m.addParticipant());
        QVERIFY(m.isNew());
        QCOMPARE(m.caption(), QStringLiteral("Amateur : 0 van de 5"));
        QCOMPARE(m.text(kNaam), name.toUpper());
        QCOMPARE(m.text(kCall), call.toUpper());
        QCOMPARE(m.text(kLand), QString());
        QCOMPARE(stored().size(), 5);
        QVERIFY(m.save());
        const QList<Ham> after = stored();
        QCOMPARE(after.size(), 6);
        QCOMPARE(after[5][kNaam], name.toUpper());
        QCOMPARE(after[5][kCall], call.toUpper());
    }

    // What an online callbook told of the participant comes with it into the new ham, and is
    // stored only with the save.
    void participantWithCallbookFields() {
        HamListModel &m = openOn();
        hamlist::Participant participant{QStringLiteral("PD9NEW"), QStringLiteral("Jan"), 3, true};
        participant.qth = QStringLiteral("Den Haag");
        participant.locator = QStringLiteral("JO22FB");
        participant.country = QStringLiteral("Netherlands");
        m.setParticipant(participant);
        QVERIFY(m.addParticipant());
        QCOMPARE(m.text(kQth), QStringLiteral("Den Haag"));
        QCOMPARE(m.text(kGrid), QStringLiteral("JO22FB"));
        QCOMPARE(m.text(kLand), QStringLiteral("Netherlands"));
        QCOMPARE(stored().size(), 5);
        QVERIFY(m.save());
        QCOMPARE(stored()[5][kGrid], QStringLiteral("JO22FB"));
    }
};

KB_CORE_TEST_MAIN(HamListModelTest)
#include "tst_hamlistmodel.moc"
