/*
 * A dialog where the user picks a callbook service, types a user name and password, tests a log-in
 * and keeps the choice. The service and user name go to the account file through writeAccount. The
 * password goes separately to a Vault made by the module's ClientFactory, and the module is loaded
 * only when a button or a kept service needs it. Vault reads, vault writes and test log-ins answer
 * through callbacks, each holding a QPointer so that it does nothing once the window is gone.
 * accountChanged is emitted only after the whole choice is kept.
 */
#include "extra/CallbookWindow.h"

#include "callbook/Lookups.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace extra {

using callbook::Service;

CallbookWindow::CallbookWindow(QString dataFolder, Factory factory, callbook::Endpoints endpoints,
                               bool tryKeyring, QWidget *parent)
    : QDialog(parent),
      dataFolder_(std::move(dataFolder)),
      makeFactory_(std::move(factory)),
      endpoints_(std::move(endpoints)),
      tryKeyring_(tryKeyring) {
    setWindowTitle(title());
    setObjectName(QStringLiteral("callbookWindow"));

    auto *intro = new QLabel(
        QStringLiteral("Een call die niet in de HAM-lijst staat, wordt opgezocht in een "
                       "online callbook: naam, QTH en afstand komen dan vanzelf in de rij."),
        this);
    intro->setWordWrap(true);

    service_ = new QComboBox(this);
    service_->setObjectName(QStringLiteral("service"));
    // The item data is int(Service); typedAccount reads it back, and the constructor finds the
    // kept service with findData on the same values.
    service_->addItem(QStringLiteral("Geen"), int(Service::None));
    service_->addItem(QStringLiteral("HamQTH"), int(Service::HamQth));
    service_->addItem(QStringLiteral("QRZ.com (abonnement)"), int(Service::Qrz));
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("user"));
    // Limited to kMaxFieldLength, so cleanField never cuts a typed name, though it still trims
    // blanks at the ends.
    user_->setMaxLength(int(callbook::kMaxFieldLength));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(256);
    // An empty field means the kept password is used: test then reads it from the vault, and keep
    // leaves the vault alone.
    password_->setPlaceholderText(QStringLiteral("leeg: het bewaarde wachtwoord blijft"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Dienst:"), service_);
    form->addRow(QStringLiteral("&Gebruikersnaam:"), user_);
    form->addRow(QStringLiteral("&Wachtwoord:"), password_);

    place_ = new QLabel(this);
    place_->setObjectName(QStringLiteral("place"));
    place_->setWordWrap(true);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("result"));
    result_->setWordWrap(true);
    result_->setAccessibleName(QStringLiteral("Uitslag"));

    auto *buttons = new QDialogButtonBox(this);
    test_ = buttons->addButton(QStringLiteral("&Test"), QDialogButtonBox::ActionRole);
    test_->setObjectName(QStringLiteral("test"));
    keep_ = buttons->addButton(QStringLiteral("&Bewaren"), QDialogButtonBox::ApplyRole);
    keep_->setObjectName(QStringLiteral("keep"));
    QPushButton *close =
        buttons->addButton(QStringLiteral("&Sluiten"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    connect(test_, &QPushButton::clicked, this, &CallbookWindow::test);
    connect(keep_, &QPushButton::clicked, this, &CallbookWindow::keep);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(service_, &QComboBox::currentIndexChanged, this, &CallbookWindow::showServiceChoice);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(place_);
    layout->addWidget(result_);
    layout->addWidget(buttons);
    setMinimumWidth(480);

    // The kept account fills the fields. showPlace then loads the module only when a service other
    // than None is kept.
    const callbook::Account kept = callbook::readAccount(dataFolder_);
    service_->setCurrentIndex(service_->findData(int(kept.service)));
    user_->setText(kept.user);
    showServiceChoice();
    showPlace();
}

CallbookWindow::~CallbookWindow() = default;

// The user name is cleaned here, so test and keep both see it trimmed and free of control
// characters.
callbook::Account CallbookWindow::typedAccount() const {
    return {Service(service_->currentData().toInt()), callbook::cleanField(user_->text())};
}

// makeFactory_ is called on each use. A failure is shown in the result label, with a general text
// when no reason came back.
callbook::ClientFactory *CallbookWindow::factory() {
    QString reason;
    callbook::ClientFactory *made = makeFactory_ ? makeFactory_(&reason) : nullptr;
    if (!made) {
        say(reason.isEmpty() ? QStringLiteral("Callbook niet beschikbaar.") : reason);
    }
    return made;
}

// The vault of the data folder, made once from the module; none when it cannot be loaded.
std::shared_ptr<callbook::Vault> CallbookWindow::vault() {
    // vault_ is made once. When the factory fails it stays empty, and the next call tries again.
    if (!vault_) {
        if (callbook::ClientFactory *made = factory()) {
            vault_ = made->makeVault(dataFolder_, tryKeyring_);
        }
    }
    return vault_;
}

void CallbookWindow::showServiceChoice() {
    const bool chosen = typedAccount().service != Service::None;
    user_->setEnabled(chosen);
    password_->setEnabled(chosen);
    test_->setEnabled(chosen);
}

// Where the password of the kept account is, read from the vault (the module is loaded only
// once a service was chosen).
void CallbookWindow::showPlace() {
    const callbook::Account kept = callbook::readAccount(dataFolder_);
    if (kept.service == Service::None) {
        place_->clear();
        return;
    }
    if (!vault()) {
        return;
    }
    QPointer<CallbookWindow> self(this);
    vault_->read(kept, [self](std::optional<QString> password, callbook::PasswordPlace place) {
        if (self) {
            self->place_->setText(
                callbook::placeText(password ? place : callbook::PasswordPlace::Nowhere));
        }
    });
}

// Tests the typed account. With the password field empty the client gets the vault, so the kept
// password is what is tried.
void CallbookWindow::test() {
    const callbook::Account account = typedAccount();
    callbook::ClientFactory *made = factory();
    if (!made || account.service == Service::None) {
        return;
    }
    if (account.user.isEmpty()) {
        say(QStringLiteral("Vul de gebruikersnaam in."));
        return;
    }
    if (password_->text().isEmpty()) {
        testing_ = made->makeClient(account, vault(), endpoints_);
    } else {
        testing_ = made->makeClient(account, password_->text(), endpoints_);
    }
    // The button stays off until the log-in answers, so only one test at a time is started here.
    test_->setEnabled(false);
    say(QStringLiteral("Aanmelden bij %1…").arg(callbook::serviceName(account.service)));
    QPointer<CallbookWindow> self(this);
    // account is captured by value, so the message names the service that was tested even if the
    // choice has changed since.
    testing_->logIn([self, account](const callbook::Outcome &outcome) {
        if (!self) {
            return;
        }
        self->test_->setEnabled(true);
        self->say(outcome.kind == callbook::Outcome::Kind::Failed
                      ? callbook::problemText(outcome)
                      : QStringLiteral("Aanmelden bij %1 gelukt.")
                            .arg(callbook::serviceName(account.service)));
    });
}

// The account file is written first. With no service, or no new password, that completes the keep
// at once; otherwise the password still goes to the vault.
void CallbookWindow::keep() {
    const callbook::Account account = typedAccount();
    if (account.service != Service::None && account.user.isEmpty()) {
        say(QStringLiteral("Vul de gebruikersnaam in."));
        return;
    }
    QString reason;
    if (!callbook::writeAccount(dataFolder_, account, &reason)) {
        say(QStringLiteral("De keuze kan niet worden bewaard: %1.").arg(reason));
        return;
    }
    if (account.service == Service::None || password_->text().isEmpty()) {
        Q_EMIT accountChanged();
        say(QStringLiteral("Bewaard."));
        showPlace();
        return;
    }
    // At this point the account file already holds the new choice, but accountChanged waits for
    // the password to be kept.
    if (!vault()) {
        return;
    }
    // Kept disabled until the vault answers, so writes cannot overlap.
    keep_->setEnabled(false);
    QPointer<CallbookWindow> self(this);
    vault_->write(account, password_->text(),
                  [self](callbook::PasswordPlace place, const QString &problem) {
                      if (!self) {
                          return;
                      }
                      self->keep_->setEnabled(true);
                      // On failure the typed password stays in the field, so the user can press
                      // the button again.
                      if (place == callbook::PasswordPlace::Nowhere) {
                          self->say(problem);
                          return;
                      }
                      self->password_->clear();
                      self->place_->setText(callbook::placeText(place));
                      self->say(QStringLiteral("Bewaard."));
                      Q_EMIT self->accountChanged();
                  });
}

void CallbookWindow::say(const QString &text) {
    result_->setText(text);
}

}  // namespace extra

#include "moc_CallbookWindow.cpp"
