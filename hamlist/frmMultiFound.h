#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace hamlist {

class HamListModel;

// The hits of a search with more than one result, one line each; a double-click on a line puts
// that ham on the ham list's screen. The controls carry the names List1, Label2, Label3 and
// Command2 ("&Annuleren").
class frmMultiFound : public QDialog {
    Q_OBJECT

public:
    frmMultiFound(HamListModel &hams, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void List1_DblClick();
    void Command2_Click();

private:
    void showHits();

    HamListModel &hams_;
    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Command2 = nullptr;  // "&Annuleren"
};

}  // namespace hamlist
