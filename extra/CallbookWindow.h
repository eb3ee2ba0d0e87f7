#pragma once

#include "callbook/Client.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace extra {

// "Callbook…": which online callbook fills the rows of stations the ham list does not know (none,
// HamQTH or QRZ.com), with the user name and password of the account. "Test" logs in with what
// is typed and says whether that worked; "Bewaren" keeps the service and user name in the file
// callbook and the password in the desktop's keyring, or where none answers in a file only the
// user may read, and says which. The password is shown nowhere.
class CallbookWindow : public QDialog {
    Q_OBJECT

public:
    // The module's factory; none when it cannot be loaded (*reason says why).
    using Factory = std::function<callbook::ClientFactory *(QString *reason)>;

    CallbookWindow(QString dataFolder, Factory factory, callbook::Endpoints endpoints,
                   bool tryKeyring, QWidget *parent = nullptr);
    ~CallbookWindow() override;

    static QString title() { return QStringLiteral("Callbook"); }

Q_SIGNALS:
    // The service, user name or password was kept anew.
    void accountChanged();

private:
    callbook::Account typedAccount() const;
    callbook::ClientFactory *factory();
    std::shared_ptr<callbook::Vault> vault();
    void test();
    void keep();
    void showPlace();
    void showServiceChoice();
    void say(const QString &text);

    QString dataFolder_;
    Factory makeFactory_;
    callbook::Endpoints endpoints_;
    bool tryKeyring_;
    std::shared_ptr<callbook::Vault> vault_;
    std::unique_ptr<callbook::Client> testing_;

    QComboBox *service_ = nullptr;
    QLineEdit *user_ = nullptr;
    QLineEdit *password_ = nullptr;
    QLabel *place_ = nullptr;   // where the password is kept
    QLabel *result_ = nullptr;  // what the test or the keeping said
    QPushButton *test_ = nullptr;
    QPushButton *keep_ = nullptr;
};

}  // namespace extra
