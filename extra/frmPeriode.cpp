/*
 * Asks for a date range with two calendar-popup date fields. from() and to() return the earlier
 * and the later of the two, so a range entered the wrong way round still comes out ordered.
 */
#include "extra/frmPeriode.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace extra {

frmPeriode::frmPeriode(const QString &title, const QDate &from, const QDate &to, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmPeriode"));
    setWindowTitle(title);
    dteVan = new QDateEdit(from, this);
    dteTot = new QDateEdit(to, this);
    for (QDateEdit *edit : {dteVan, dteTot}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Van"), dteVan);
    form->addRow(QStringLiteral("Tot en met"), dteTot);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAnnuleren);
    form->addRow(buttons);
    // The caller runs exec() and reads from() and to() after Accepted.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
}

QDate frmPeriode::from() const {
    // When "Van" lies after "Tot en met", the two are swapped here and in to(), so the range is
    // never empty.
    return std::min(dteVan->date(), dteTot->date());
}

QDate frmPeriode::to() const {
    return std::max(dteVan->date(), dteTot->date());
}

}  // namespace extra

#include "moc_frmPeriode.cpp"
