/*
 * Lists the hits of the model's last search, one line per hit, and rebuilds the list whenever the
 * model signals hitsChanged. A double-click passes the row to the model's showHit and hides the
 * window; showEvent brings the count, the search text and the focus up to date on every showing.
 */
#include "hamlist/frmMultiFound.h"

#include "hamlist/HamListModel.h"
#include "platform/Controls.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace hamlist {

using platform::twips;
using platform::twipsRect;

// Only a reference to the model is held, so the model must outlive this window.
frmMultiFound::frmMultiFound(HamListModel &hams, QWidget *owner) : QDialog(owner), hams_(hams) {
    setObjectName(QStringLiteral("frmMultiFound"));
    setWindowTitle(QStringLiteral("Er zijn meerdere resultaten gevonden."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(twips(7455), twips(7755));

    const QFont bold = platform::verdana(9, true);

    Label1 = new QLabel(QStringLiteral("Dubbelkik op de gewenste HAM:"), this);
    Label1->setGeometry(twipsRect(120, 160, 6255, 255));
    Label1->setFont(bold);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(120, 480, 7215, 6300));
    // Every character takes the same width, so that parts of the hit lines stand under each other.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setPointSizeF(9.75);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    List1->setFont(fixed);
    // One line of one font each: laid out without measuring every line.
    List1->setUniformItemSizes(true);
    // The list takes its prompt as its name, and the label's buddy is the list, so a screen reader
    // announces the list with the prompt.
    List1->setAccessibleName(Label1->text());
    Label1->setBuddy(List1);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(120, 6840, 2895, 255));
    Label2->setFont(bold);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(3120, 6840, 4215, 255));
    Label3->setFont(bold);
    // Only the search text is shown in dark red.
    QPalette darkRed = Label3->palette();
    darkRed.setColor(QPalette::WindowText, QColor(192, 0, 0));
    Label3->setPalette(darkRed);

    Command2 = new QPushButton(QStringLiteral("&Annuleren"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(5880, 7200, 1455, 495));
    Command2->setAccessibleName(QStringLiteral("Annuleren"));

    connect(List1, &QListWidget::itemDoubleClicked, this, &frmMultiFound::List1_DblClick);
    connect(Command2, &QPushButton::clicked, this, &frmMultiFound::Command2_Click);
    // Connected before the first fill, so the list holds the hits from creation on and follows
    // each later search.
    connect(&hams_, &HamListModel::hitsChanged, this, &frmMultiFound::showHits);
    showHits();
}

// The lines go in at once: a search over the whole list may give a thousand hits.
void frmMultiFound::showHits() {
    QStringList lines;
    lines.reserve(qsizetype(hams_.hits().size()));
    for (const Hit &hit : hams_.hits()) {
        lines << hit.line();
    }
    // The list is emptied first, so no line of an earlier search stays.
    List1->clear();
    List1->addItems(lines);
}

// The counts and the search text are brought up to date whenever the window is shown, and the
// focus goes to "Annuleren", so that Enter closes the window.
void frmMultiFound::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    const int count = List1->count();
    // One hit gives "1 Amateur gevonden met ", and none also takes the singular ("0 Amateur
    // gevonden met "); three give "3 Amateurs gevonden met ".
    Label2->setText(QString::number(count) + (count < 2
                                                  ? QStringLiteral(" Amateur gevonden met ")
                                                  : QStringLiteral(" Amateurs gevonden met ")));
    Label3->setText(hams_.searchText());
    Command2->setFocus();
}

void frmMultiFound::List1_DblClick() {
    const int row = List1->currentRow();
    // -1 when no line is current: nothing is shown and the window stays open.
    if (row < 0) {
        return;
    }
    // The row is the hit's index in hits(), because showHits adds the lines in that order.
    hams_.showHit(row);
    hide();
}

void frmMultiFound::Command2_Click() {
    close();
}

}  // namespace hamlist

#include "moc_frmMultiFound.cpp"
