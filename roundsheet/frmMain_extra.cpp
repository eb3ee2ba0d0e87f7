// The menu "Extra": the round's times, the ADIF export of rounds, attendance, and the ham list
// in and out of a spreadsheet.

#include "extra/CallbookWindow.h"
#include "extra/frmImport.h"
#include "extra/frmLive.h"
#include "extra/frmPeriode.h"
#include "extra/frmStatistieken.h"
#include "hamio/HamImport.h"
#include "hamlist/frmAmateur.h"
#include "logbook/Adif.h"
#include "platform/FileChooser.h"
#include "platform/Twips.h"
#include "platform/WholeFile.h"
#include "roundsheet/frmMain.h"
#include "stats/Attendance.h"
#include "storage/Database.h"
#include "storage/RoundStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

namespace roundsheet {

namespace {

// A ham list file larger than this is no ham list.
constexpr qint64 kMaxImportBytes = 256 * 1024 * 1024;

// Writes the whole file or nothing: an earlier file of that name stays until the new one is
// complete. *message says in Dutch why not.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *message) {
    QString reason;
    if (!platform::writeWholeFile(path, bytes, &reason)) {
        *message = QStringLiteral("%1 kan niet worden geschreven: %2.").arg(path, reason);
        return false;
    }
    return true;
}

// The chosen path, or nothing when the user cancelled or chose a file of the database itself,
// which is then said: such a file is never opened or written but through the database.
std::optional<QString> usable(frmMain &main, const platform::FileChooser &files,
                              const std::optional<QString> &chosen, const QString &title) {
    // A cancelled chooser gives no path and shows nothing, so each caller can simply return on an
    // empty result.
    if (!chosen) {
        return std::nullopt;
    }
    // An empty refusal means the path is allowed. Any other text is shown as the reason under the
    // caller's title, and no path is returned.
    const QString refusal = files.refusal(*chosen);
    if (!refusal.isEmpty()) {
        main.services().messages.show(&main, refusal, platform::MessageStyle::OkCritical, title);
        return std::nullopt;
    }
    return chosen;
}

}  // namespace

void frmMain::setFileChooser(platform::FileChooser *files) {
    // A null chooser is accepted. Every action here that needs a file then returns without a word,
    // because exportAdif, hamexport_Click and hamimport_Click each check for it first.
    files_ = files;
    if (files_) {
        // The database file in dataFolder_ is registered as kept out, so a later refusal() on that
        // path yields a text and usable() turns the choice down.
        files_->keepOut(storage::Database::pathIn(dataFolder_));
    }
}

void frmMain::createExtras() {
    QMenu *extra = menuBar()->addMenu(QStringLiteral("Extra"));
    extra->setObjectName(QStringLiteral("extra"));
    // The actions are kept as members and only connected once all of them exist; the callback
    // action and the menu get object names so they can be found by name.
    adifronde = extra->addAction(QStringLiteral("Ronde exporteren naar ADIF…"));
    adifperiode = extra->addAction(QStringLiteral("Rondes van een periode exporteren naar ADIF…"));
    extra->addSeparator();
    statistieken = extra->addAction(QStringLiteral("Statistieken"));
    livelijst = extra->addAction(QStringLiteral("Live lijst delen…"));
    extra->addSeparator();
    hamexport = extra->addAction(QStringLiteral("HAM-lijst exporteren…"));
    hamimport = extra->addAction(QStringLiteral("HAM-lijst importeren…"));
    extra->addSeparator();
    callbookAction_ = extra->addAction(QStringLiteral("Callbook…"));
    callbookAction_->setObjectName(QStringLiteral("callbook"));
    connect(callbookAction_, &QAction::triggered, this, &frmMain::openCallbookWindow);
    connect(adifronde, &QAction::triggered, this, &frmMain::adifronde_Click);
    connect(adifperiode, &QAction::triggered, this, &frmMain::adifperiode_Click);
    connect(statistieken, &QAction::triggered, this, &frmMain::statistieken_Click);
    connect(hamexport, &QAction::triggered, this, &frmMain::hamexport_Click);
    connect(hamimport, &QAction::triggered, this, &frmMain::hamimport_Click);
    connect(livelijst, &QAction::triggered, this, &frmMain::livelijst_Click);
}

// --- the online callbook ---

void frmMain::setCallbookFactory(CallbookFactory factory, callbook::Endpoints endpoints,
                                 bool tryKeyring) {
    // The lambda below reads callbookFactory_, callbookEndpoints_ and callbookKeyring_ through
    // this each time it runs, so it uses these members and not copies taken now.
    callbookFactory_ = std::move(factory);
    callbookEndpoints_ = std::move(endpoints);
    callbookKeyring_ = tryKeyring;
    // The client is made when the first unknown call is placed, from the account kept then: no
    // service chosen, and the module is never loaded.
    callbook_ = std::make_unique<callbook::Lookups>([this](QString *problem) {
        // The account is read from dataFolder_ anew each time a client is made. An account saved
        // in the callbook window is therefore used by the next client that is made.
        const callbook::Account account = callbook::readAccount(dataFolder_);
        if (account.service == callbook::Service::None) {
            return std::unique_ptr<callbook::Client>();
        }
        // A null factory gives no client. Anything in *problem is left to callbookFactory_ to
        // fill.
        callbook::ClientFactory *factory = callbookFactory_(problem);
        if (!factory) {
            return std::unique_ptr<callbook::Client>();
        }
        // The vault is made from the data folder and the keyring flag, and it is handed to the new
        // client together with the account and the endpoints.
        return factory->makeClient(account, factory->makeVault(dataFolder_, callbookKeyring_),
                                   callbookEndpoints_);
    });
    // Problems reported by the lookups end up in the status label made by showCallbookProblem.
    connect(callbook_.get(), &callbook::Lookups::problem, this, &frmMain::showCallbookProblem);
    // UniqueConnection keeps a second call of setCallbookFactory from connecting askCallbook
    // twice, which would ask the callbook twice for every unknown call.
    connect(&sheet_, &roundmodel::RoundSheet::unknownCallPlaced, this, &frmMain::askCallbook,
            Qt::UniqueConnection);
}

void frmMain::askCallbook(int index, const QString &call) {
    // Until setCallbookFactory has made the lookups, an unknown call is simply left as typed.
    if (!callbook_) {
        return;
    }
    // Asked once the placing is done, so that the row shows before anything of the network runs.
    QTimer::singleShot(0, this, [this, index, call] {
        // The answer can come long after the request. The QPointer turns null if the window is
        // destroyed, and the callback then does nothing.
        QPointer<frmMain> self(this);
        callbook_->lookUp(call, [self, index, call](const callbook::Station &station) {
            // The index and the call both go to completeFromCallbook. The round is stored only
            // when it reports that it filled something, so an answer that fills nothing writes
            // nothing.
            if (self && self->sheet_.completeFromCallbook(index, call, station.name, station.qth,
                                                          station.locator)) {
                // What the callbook filled is kept like the call itself.
                self->storeRound();
            }
        });
    });
}

void frmMain::showCallbookProblem(const QString &text) {
    // The label is made only when the first problem is reported, as a sibling of Label5. Later
    // problems reuse it and just replace its text.
    if (!callbookStatus_) {
        callbookStatus_ = new QLabel(Label5->parentWidget());
        callbookStatus_->setObjectName(QStringLiteral("callbookStatus"));
        // The position is given in twips and converted by platform::twipsRect, like the form's
        // other controls.
        callbookStatus_->setGeometry(platform::twipsRect(11100, 12600, 7500, 255));
        callbookStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        callbookStatus_->setForegroundRole(QPalette::PlaceholderText);
        callbookStatus_->setAccessibleName(QStringLiteral("Callbook"));
    }
    callbookStatus_->setText(text);
    // The tooltip repeats the text so that it can be read whole when the label cuts it off.
    callbookStatus_->setToolTip(text);
    callbookStatus_->show();
}

void frmMain::openCallbookWindow() {
    // Without a factory nothing can log in, so a message is shown instead of the window.
    if (!callbookFactory_) {
        services().messages.show(this, QStringLiteral("Het callbook is niet beschikbaar."),
                                 platform::MessageStyle::OkCritical,
                                 extra::CallbookWindow::title());
        return;
    }
    // Only one window is made; a later call brings the same one to the front. WA_DeleteOnClose has
    // it delete itself when it is closed.
    if (!callbookWindow_) {
        auto *window = new extra::CallbookWindow(dataFolder_, callbookFactory_, callbookEndpoints_,
                                                 callbookKeyring_, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &extra::CallbookWindow::accountChanged, this, [this] {
            if (callbook_) {
                // After an account change the lookups are reset, and the last problem is hidden
                // because it concerned the old account.
                callbook_->reset();
            }
            if (callbookStatus_) {
                callbookStatus_->hide();
            }
        });
        callbookWindow_ = window;
    }
    callbookWindow_->show();
    callbookWindow_->raise();
    callbookWindow_->activateWindow();
}

// --- sharing the round as a live page ---

void frmMain::setSharingFactory(live::LiveShare::Factory factory) {
    // The live window holds a reference to *share_. It goes before share_ is replaced, so that it
    // never refers to a deleted LiveShare (deleting a null pointer does nothing).
    delete liveWindow_;
    share_ = std::make_unique<live::LiveShare>(sheet_, std::move(factory));
    // Every change in sharing rewrites the window title through showSharing.
    connect(share_.get(), &live::LiveShare::sharingChanged, this, &frmMain::showSharing);
}

extra::frmLive *frmMain::liveWindow() const {
    return liveWindow_;
}

void frmMain::livelijst_Click() {
    // Without a sharing factory there is no LiveShare, so a message is shown instead of the
    // window.
    if (!share_) {
        services().messages.show(this, QStringLiteral("De live lijst kan niet worden gedeeld."),
                                 platform::MessageStyle::OkCritical, extra::frmLive::title());
        return;
    }
    if (!liveWindow_) {
        // The window is made on first use with the share, the settings and the message boxes, and
        // it deletes itself when closed.
        liveWindow_ = new extra::frmLive(*share_, settings_, services().messages, this);
        liveWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    liveWindow_->show();
    liveWindow_->raise();
    liveWindow_->activateWindow();
}

void frmMain::resumeSharing() {
    const storage::Settings::Live kept = settings_.readLive();
    // Nothing is resumed unless sharing exists and the settings ask for it to be kept on.
    if (!share_ || !kept.keepOn) {
        return;
    }
    share_->setOpenToAll(kept.openToAll);
    QString error;
    // A port missing from the settings is passed as 0. A failed start is only reported as
    // information and leaves sharing off.
    if (!share_->start(kept.port.value_or(0), &error)) {
        services().messages.show(this,
                                 QStringLiteral("De live lijst wordt niet gedeeld.\n%1").arg(error),
                                 platform::MessageStyle::OkInformation, extra::frmLive::title());
    }
}

// The title says that the round is shared, and where.
void frmMain::showSharing(bool on) {
    if (title_.isEmpty()) {
        // The title without the sharing text is captured on the first call. Repeated calls then
        // replace the suffix instead of stacking it: "T" becomes "T  -  live lijst gedeeld op A",
        // and switching off restores "T".
        title_ = windowTitle();
    }
    if (!on) {
        setWindowTitle(title_);
        return;
    }
    setWindowTitle(QStringLiteral("%1  -  live lijst gedeeld op %2")
                       .arg(title_, share_->addresses().value(0)));
}

namespace {

// Asks the mode of the contacts once per export, offering the last one (FM the first time);
// nothing when cancelled or not a mode of the list, which is then said. *note says when the mode
// could not be kept for the next export.
std::optional<QString> askMode(frmMain &main, const storage::Settings &settings, QString *note) {
    QString last = settings.readAdifModus();
    // A stored mode that is no longer in kModes, or one that was never stored, falls back to FM.
    if (!logbook::kModes.contains(last)) {
        last = QStringLiteral("FM");
    }
    const std::optional<QString> answer =
        main.services().messages.input(&main,
                                       QStringLiteral("Modus van de verbindingen (%1):")
                                           .arg(logbook::kModes.join(QStringLiteral(", "))),
                                       QStringLiteral("Exporteren naar ADIF"), last);
    if (!answer) {
        return std::nullopt;
    }
    // Case and spaces are forgiven, so " fm " is taken as FM. The error message quotes what was
    // typed, trimmed but not uppercased.
    const QString mode = answer->trimmed().toUpper();
    if (!logbook::kModes.contains(mode)) {
        main.services().messages.show(
            &main,
            QStringLiteral("Onbekende modus: %1\nKies een van: %2")
                .arg(answer->trimmed(), logbook::kModes.join(QStringLiteral(", "))),
            platform::MessageStyle::OkCritical, QStringLiteral("Exporteren naar ADIF"));
        return std::nullopt;
    }
    // Failing to store the mode does not stop the export. It only adds a note for the final
    // message.
    if (!settings.writeAdifModus(mode)) {
        *note = QStringLiteral(
            "De modus is niet bewaard voor de volgende export: het bestand adifmodus kan niet "
            "worden geschreven.");
    }
    return mode;
}

void exportAdif(frmMain &main, const storage::Settings &settings, platform::FileChooser *files,
                const std::vector<logbook::NumberedRound> &rounds, const logbook::GridOf &gridOf,
                const QString &suggestedName) {
    const QString title = QStringLiteral("Exporteren naar ADIF");
    platform::MessageBoxes &messages = main.services().messages;
    // The steps run in this order: mode, then log, then file. A mode cancelled by the user ends
    // the export before any file is asked for.
    if (!files) {
        return;
    }
    QString modeNote;
    const std::optional<QString> mode = askMode(main, settings, &modeNote);
    if (!mode) {
        return;
    }
    using roundmodel::Field;
    const roundmodel::RoundSheet &sheet = main.sheet();
    // The station comes from the round on screen: club call, frequency and unit, plus the chosen
    // mode. This holds even when a period of stored rounds is exported.
    const logbook::AdifStation station{sheet.text(Field::ClubCall), sheet.text(Field::Frequency),
                                       sheet.text(Field::Unit), *mode};
    const logbook::AdifLog log =
        logbook::writeAdif(rounds, station, gridOf, main.services().clock.utcNow());
    const QStringList notes =
        modeNote.isEmpty() ? log.problems : log.problems + QStringList{modeNote};
    // The problems are joined one per line after a blank line, or left empty. This lets them be
    // appended to any message below.
    const QString problems =
        notes.isEmpty() ? QString() : QStringLiteral("\n\n") + notes.join('\n');
    if (log.records == 0) {
        // With no records, the problems the writer found are still shown, since they may explain
        // why nothing was left.
        messages.show(&main,
                      QStringLiteral("Er zijn geen verbindingen om te exporteren.") + problems,
                      platform::MessageStyle::OkInformation, title);
        return;
    }
    const std::optional<QString> path =
        usable(main, *files,
               files->saveFileName(&main, title,
                                   QDir(platform::defaultSaveFolder()).filePath(suggestedName),
                                   QStringLiteral("ADIF-bestanden (*.adi)")),
               title);
    if (!path) {
        return;
    }
    QString error;
    if (!writeWhole(*path, log.bytes, &error)) {
        // On a write error only the note about the mode is added. The log's problems are not,
        // since no file was written.
        if (!modeNote.isEmpty()) {
            error += QStringLiteral("\n\n") + modeNote;
        }
        messages.show(&main, error, platform::MessageStyle::OkCritical, title);
        return;
    }
    messages.show(
        &main,
        QStringLiteral("%1 verbinding(en) geschreven naar %2").arg(log.records).arg(*path) +
            problems,
        platform::MessageStyle::OkInformation, title);
}

}  // namespace

// The grid the ham list holds for a call, looked up without moving the ham list.
logbook::GridOf frmMain::gridOfCall() {
    // The database is fetched on each call, so the lookup uses whatever database is open at that
    // moment. With no database, no match or a read error, the grid is empty; the error is
    // discarded.
    return [this](const QString &call) {
        storage::Database *db = database();
        storage::StorageError error;
        const std::optional<storage::FoundHam> found =
            db ? db->hams().findByCall(call, &error) : std::nullopt;
        return found ? found->ham.grid : QString();
    };
}

void frmMain::adifronde_Click() {
    // A round number that is not numeric gives 0. With no begin time the date is empty and the
    // name drops it, for example "Ronde 7.adi".
    const int number = sheet_.text(roundmodel::Field::RoundNumber).toInt();
    QString date = sheet_.beginTime().date().toString(Qt::ISODate);
    QString name = date.isEmpty() ? QStringLiteral("Ronde %1.adi").arg(number)
                                  : QStringLiteral("Ronde %1 %2.adi").arg(number).arg(date);
    // A single round is exported under its own number, as it stands on screen, even when it has
    // not been stored.
    exportAdif(*this, settings_, files_, {{number, round()}}, gridOfCall(), name);
}

void frmMain::adifperiode_Click() {
    // Without a chooser the period dialog is not shown at all.
    if (!files_) {
        return;
    }
    // The period offered runs from one month back up to today, by local time.
    const QDate today = services_.clock.localNow().date();
    extra::frmPeriode period(QStringLiteral("Rondes exporteren naar ADIF"), today.addMonths(-1),
                             today, this);
    if (period.exec() != QDialog::Accepted) {
        return;
    }
    if (sheet_.isEdited()) {
        // Storing first makes readAll below include the edits on screen.
        storeRound();  // the round on screen as it stands
    }
    storage::Database *db = database();
    // The error is preset so that a missing database reaches the same message as a failed read.
    storage::StorageError error{storage::StorageError::kCannotOpen,
                                QStringLiteral("De database kan niet worden geopend.")};
    std::vector<storage::Round> stored;
    if (!db || !db->rounds().readAll(&stored, &error)) {
        services_.messages.show(this, error.description, platform::MessageStyle::OkCritical,
                                QStringLiteral("Exporteren naar ADIF"));
        return;
    }
    std::vector<logbook::NumberedRound> rounds;
    const stats::RoundDates dates(services_.clock.locale());
    for (size_t position = 0; position < stored.size(); ++position) {
        // A round whose date cannot be worked out gives an invalid date and is left out. Both ends
        // of the period are included.
        const QDate day = dates.dateOf(stored[position].date, stored[position].beginTime);
        if (day.isValid() && day >= period.from() && day <= period.to()) {
            // Numbers count all stored rounds in readAll order, starting at 1, not only the ones
            // in the period. If the first match is the third stored round, it is numbered 3.
            rounds.push_back({int(position) + 1, std::move(stored[position])});
        }
    }
    exportAdif(*this, settings_, files_, rounds, gridOfCall(),
               QStringLiteral("Rondes %1 tot en met %2.adi")
                   .arg(period.from().toString(Qt::ISODate), period.to().toString(Qt::ISODate)));
}

void frmMain::statistieken_Click() {
    // The round on screen is stored first so that the attendance includes it.
    if (sheet_.isEdited()) {
        storeRound();
    }
    stats::Attendance attendance;
    QString error;
    storage::Database *db = database();
    if (!db) {
        error = QStringLiteral("De database kan niet worden geopend.");
    }
    if (!db || !stats::readAttendance(*db, services_.clock.locale(), &attendance, &error)) {
        services_.messages.show(this, error, platform::MessageStyle::OkCritical,
                                QStringLiteral("Statistieken"));
        return;
    }
    extra::frmStatistieken window(std::move(attendance), this);
    // The window is captured by reference. That is sound only while exec() runs, which is the only
    // time openHam can be called.
    window.openHam = [this, &window](const QString &call) {
        if (!lookUpHam(call)) {
            services_.messages.show(
                &window, QStringLiteral("%1 staat niet in de HAM-lijst.").arg(call),
                platform::MessageStyle::OkInformation, QStringLiteral("Statistieken"));
            return;
        }
        // lastFoundHam_ is the ham that lookUpHam has just found. If no ham window can be made,
        // nothing is shown after the lookup.
        if (hamlist::frmAmateur *hams = amateurWindow()) {
            hams->showHam(lastFoundHam_);
            hams->exec();
        }
    };
    window.exec();
}

void frmMain::hamexport_Click() {
    const QString title = QStringLiteral("HAM-lijst exporteren");
    if (!files_) {
        return;
    }
    // All hams are read before a path is asked for, so a database error is reported before the
    // chooser opens.
    std::vector<hamio::StoredHam> hams;
    QString error;
    storage::Database *db = database();
    if (!db) {
        error = QStringLiteral("De database kan niet worden geopend.");
    }
    if (!db || !hamio::readHams(*db, &hams, &error)) {
        services_.messages.show(this, error, platform::MessageStyle::OkCritical, title);
        return;
    }
    const std::optional<QString> path =
        usable(*this, *files_,
               files_->saveFileName(this, title,
                                    QDir(platform::defaultSaveFolder()).filePath("HAM-lijst.csv"),
                                    QStringLiteral("CSV-bestanden (*.csv)")),
               title);
    if (!path) {
        return;
    }
    // error is still empty here, because readHams succeeded, so writeWhole fills it fresh.
    if (!writeWhole(*path, hamio::hamListCsv(hams), &error)) {
        services_.messages.show(this, error, platform::MessageStyle::OkCritical, title);
        return;
    }
    services_.messages.show(
        this, QStringLiteral("%1 hams geschreven naar %2").arg(hams.size()).arg(*path),
        platform::MessageStyle::OkInformation, title);
}

void frmMain::hamimport_Click() {
    const QString title = QStringLiteral("HAM-lijst importeren");
    if (!files_) {
        return;
    }
    // Refused before it is opened: reading the database as a list would drop its locks.
    const std::optional<QString> path =
        usable(*this, *files_,
               files_->openFileName(this, title, platform::defaultSaveFolder(),
                                    QStringLiteral("CSV-bestanden (*.csv *.txt)")),
               title);
    if (!path) {
        return;
    }
    QFile file(*path);
    // The size is checked only once the file is open. isOpen() then tells the two failures apart:
    // a file that cannot be opened shows Qt's error text, and a file that is too big says so.
    // readAll is never reached for too large a file.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxImportBytes) {
        services_.messages.show(
            this,
            QStringLiteral("%1 kan niet worden gelezen: %2")
                .arg(*path, file.isOpen() ? QStringLiteral("het bestand is te groot")
                                          : file.errorString()),
            platform::MessageStyle::OkCritical, title);
        return;
    }
    const QByteArray bytes = file.readAll();
    storage::Database *database = this->database();
    std::vector<hamio::StoredHam> hams;
    QString error;
    if (!database) {
        error = QStringLiteral("De database kan niet worden geopend.");
    }
    // The hams already stored are read so that planImport can weigh the file against them.
    if (!database || !hamio::readHams(*database, &hams, &error)) {
        services_.messages.show(this, error, platform::MessageStyle::OkCritical, title);
        return;
    }
    hamio::ImportPlan plan = hamio::planImport(bytes, hams);
    // A plan with an error stops the import before the preview, with the database unchanged.
    if (!plan.error.isEmpty()) {
        services_.messages.show(this, plan.error, platform::MessageStyle::OkCritical, title);
        return;
    }
    // A ham list window made hidden shows the ham it read before the import; it goes, and the
    // next use makes it afresh with the hams as imported.
    if (amateur_ && !amateur_->isVisible()) {
        delete amateur_;
    }
    extra::frmImport preview(*database, std::move(plan), QFileInfo(*path).fileName(), this);
    preview.exec();
    // Any outcome other than Failed or Imported, such as closing the preview without importing,
    // ends without a message.
    if (preview.outcome() == extra::frmImport::Outcome::Failed) {
        services_.messages.show(this, preview.failure(), platform::MessageStyle::OkCritical, title);
    } else if (preview.outcome() == extra::frmImport::Outcome::Imported) {
        services_.messages.show(this, QStringLiteral("De HAM-lijst is bijgewerkt."),
                                platform::MessageStyle::OkInformation, title);
    }
}

}  // namespace roundsheet
