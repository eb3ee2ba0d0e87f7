// The search of the ham list window.

#include "hamlist/frmAmateur.h"
#include "hamlist/frmMultiFound.h"
#include "platform/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace hamlist {

frmMultiFound *frmAmateur::multiFound() const {
    return multiFound_;
}

void frmAmateur::showSearch() {
    if (txtZoek->text() != model_.searchText()) {
        const QSignalBlocker quiet(txtZoek);
        txtZoek->setText(model_.searchText());
    }
    {
        const QSignalBlocker quiet(Combo1);
        Combo1->setCurrentIndex(model_.searchField());
    }
    {
        const QSignalBlocker quiet(Check1);
        Check1->setChecked(model_.partialCall());
    }
    Command1->setEnabled(model_.canSearch());
}

void frmAmateur::Command1_Click() {
    // The hit list shows the hits of the last search, and is made for the first.
    if (!multiFound_) {
        multiFound_ = new frmMultiFound(model_, this);
    }
    HamListModel::SearchOutcome outcome = HamListModel::SearchOutcome::NothingToSearch;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        outcome = model_.search();
        QApplication::restoreOverrideCursor();
    }
    switch (outcome) {
        case HamListModel::SearchOutcome::NothingToSearch:
        case HamListModel::SearchOutcome::Shown:
            break;
        case HamListModel::SearchOutcome::Listed:
            multiFound_->exec();
            break;
        case HamListModel::SearchOutcome::Failed:
            reportFailure();
            break;
        case HamListModel::SearchOutcome::NotFound:
            messages_.show(this, QStringLiteral("Niets gevonden"),
                           platform::MessageStyle::OkInformation, QStringLiteral("Zoekresultaat"));
            txtZoek->setFocus();
            break;
        case HamListModel::SearchOutcome::OfferParticipant: {
            // The country default of "&Nieuw" is not set here: the country field gets it when the
            // user leaves it empty.
            const platform::MessageAnswer answer = messages_.show(
                this, QStringLiteral("Niets gevonden\nWil je deze amateur toevoegen?"),
                platform::MessageStyle::YesNoInformation, model_.participant().name);
            if (answer == platform::MessageAnswer::Yes) {
                recordAction([this] { return model_.addParticipant(); });
                txtFields[HamListModel::kAddress]->setFocus();
                return;
            }
            txtZoek->setFocus();
            break;
        }
    }
}

void frmAmateur::Command4_Click() {
    txtZoek->clear();
    txtZoek->setFocus();
}

void frmAmateur::Combo1_LostFocus() {
    Check1->setEnabled(Combo1->currentIndex() == HamListModel::kCallEntry);
}

void frmAmateur::setParticipant(const Participant &participant) {
    model_.setParticipant(participant);
    tmrKlik->start();
}

// The participant search: the names searched for the participant's, whatever the partial-call
// option shows; the search text is emptied once the hit list (if any) is closed.
void frmAmateur::tmrKlik_Timer() {
    tmrKlik->stop();
    model_.prepareParticipantSearch();
    Command1_Click();
    txtZoek->clear();
}

}  // namespace hamlist
