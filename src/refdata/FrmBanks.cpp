/*
 * Runs the modal editor for one bank. Tag and setOpening have to be set before the window is
 * shown, because activation works out from them which bank is meant: the id given, or the bank
 * linked to an account id. It then shows that bank, blanks the form for a new one, or gives a
 * message and closes. Save and Delete work on the id found there, with 0 standing for a bank not
 * stored yet, and an exception in either leaves the window open.
 */
#include "refdata/FrmBanks.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/ModForms.h"
#include "platform/MessageService.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ModalDialog.h"
#include "refdata/EditorBoxes.h"
#include "refdata/EditorControls.h"
#include "store/clsCorvanta.h"

namespace cv {


FrmBanks::FrmBanks(QWidget* parent) : ModalDialog(parent) {
    buildLayout();
    SetFormCaption(this, QStringLiteral("Bank"));
}

FrmBanks::~FrmBanks() = default;

clsCorvanta& FrmBanks::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

// Just remembers the source and the id; the lookup waits for onActivate, so a call made after
// activation has no effect until the next one.
void FrmBanks::setOpening(Opening from, int id) {
    m_from = from;
    m_openingID = id;
}

void FrmBanks::buildLayout() {
    setObjectName(QStringLiteral("FrmBanks"));
    auto line = [this](int maxLength) {
        auto* box = new QLineEdit(this);
        box->setMaxLength(maxLength);
        // Short codes and numbers get boxes of their size.
        if (maxLength <= 20) box->setMaximumWidth(200);
        return box;
    };
    txtBank = line(100);
    txtAddress = refdata::descriptionBox(200, 3, this);
    txtPostcode = line(20);
    txtTelephone = line(20);
    txtAccountNo = line(20);
    txtSortCode = line(20);
    txtWeb = line(250);
    txtDescription = refdata::descriptionBox(200, 3, this);

    addRecordButtons(this, HelpAccounts);
    nameWidgets({{txtBank, "txtBank"}, {txtAddress, "txtAddress"}, {txtPostcode, "txtPostcode"},
                 {txtTelephone, "txtTelephone"}, {txtAccountNo, "txtAccountNo"}, {txtSortCode, "txtSortCode"},
                 {txtWeb, "txtWeb"}, {txtDescription, "txtDescription"}});

    QFormLayout* form = recordForm();
    form->addRow(QStringLiteral("Bank Name"), txtBank);
    form->addRow(QStringLiteral("Address"), txtAddress);
    form->addRow(QStringLiteral("Postcode / Zip"), txtPostcode);
    form->addRow(QStringLiteral("Telephone"), txtTelephone);
    form->addRow(QStringLiteral("Bank No"), txtAccountNo);
    form->addRow(QStringLiteral("Sort / Routing Code"), txtSortCode);
    form->addRow(QStringLiteral("Web Address"), txtWeb);
    form->addRow(QStringLiteral("Description"), txtDescription);

    frameFormAndButtons(this, form, {cmdAccept, cmdNew, cmdCancel, cmdDelete, cmdHelp});
    setMinimumWidth(520);

    chainTabOrder({txtBank, txtAddress, txtPostcode, txtTelephone, txtAccountNo, txtSortCode, txtWeb,
                   txtDescription, cmdAccept, cmdNew, cmdCancel, cmdDelete, cmdHelp});
}

bool FrmBanks::showBank(int bankId) {
    db::RecordsetPtr rs = data().GetBank(bankId);
    if (rs->Eof()) return false;
    txtBank->setText(rs->value(QStringLiteral("Bank")).toString());
    txtAddress->setPlainText(rs->value(QStringLiteral("Address")).toString());
    txtPostcode->setText(rs->value(QStringLiteral("Postcode")).toString());
    txtTelephone->setText(rs->value(QStringLiteral("Telephone")).toString());
    // The column Account holds the number that the form labels "Bank No".
    txtAccountNo->setText(rs->value(QStringLiteral("Account")).toString());
    txtSortCode->setText(rs->value(QStringLiteral("SortCode")).toString());
    txtWeb->setText(rs->value(QStringLiteral("Web")).toString());
    txtDescription->setPlainText(rs->value(QStringLiteral("Description")).toString());
    return true;
}

void FrmBanks::onActivate() {
    // Reset first, so that a lookup that fails or finds nothing cannot leave the id of an earlier
    // opening.
    m_recordID = 0;
    try {
        if (m_from == Opening::Account) {
            db::RecordsetPtr rs = data().GetBankByAccount(m_openingID);
            // The state is tested before Eof, so that a closed recordset is not asked for its
            // position. When it is closed or has no row, the id stays 0.
            if (rs->State() != db::adStateClosed && !rs->Eof())
                m_recordID = rs->value(QStringLiteral("BankID")).toInt();
        } else {
            m_recordID = m_openingID;
        }
        if (Tag == DialogMode::Edit && m_recordID != 0) {
            showBank(m_recordID);
            cmdDelete->setEnabled(true);
            return;
        }
    } catch (const std::exception& e) {
        // The bank cannot be read: said so, and the window closes.
        reportError(e);
        // The close is queued for the event loop, so that activation has returned before the
        // window is rejected.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    // Add starts blank whatever the lookup found: if the account led to bank 5, AddNew sets the id
    // back to 0 and Save creates a new row.
    if (Tag == DialogMode::Add) {
        AddNew();
        return;
    }
    // An Edit without a bank ends here, for example when the account's BankID is 0.
    MsgBox(QStringLiteral("No bank assigned. Please add to Account"), vbInformation, QStringLiteral("Bank Warning"));
    QTimer::singleShot(0, this, [this] { reject(); });
}

void FrmBanks::AddNew() {
    for (QLineEdit* box : {txtBank, txtPostcode, txtTelephone, txtAccountNo, txtSortCode}) box->clear();
    txtAddress->clear();
    txtDescription->clear();
    // The web box is given a start of an address instead of being emptied, and Save stores the
    // text as it stands.
    txtWeb->setText(QStringLiteral("http://www"));
    m_recordID = 0;
    Tag = DialogMode::Add;
}

void FrmBanks::Save() {
    if (txtBank->text().isEmpty()) {
        SaveWarning(QStringLiteral("You need to enter a Bank"), txtBank);
        return;
    }
    try {
        // The check must hand back the id being saved: 0 for a new bank, 5 for bank 5. Any other
        // result stops the save and keeps the entries.
        if (data().CheckDupBank(txtBank->text().trimmed(), m_recordID) != m_recordID) return;
        data().AddBank(txtBank->text(), txtAddress->toPlainText(), txtPostcode->text(), txtTelephone->text(),
                       txtAccountNo->text(), txtSortCode->text(), txtWeb->text(), txtDescription->toPlainText(),
                       m_recordID);
    } catch (const std::exception& e) {
        // Nothing was written: the entries stay for another try.
        reportError(e);
        return;
    }
    accept();
}

// Answering No skips the deletion, but the window still closes; an exception is what keeps it
// open.
void FrmBanks::Delete() {
    if (Tag == DialogMode::Edit
        && MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                  QStringLiteral("Delete Item?")) == vbYes) {
        try {
            data().DeleteBank(m_recordID);
        } catch (const std::exception& e) {
            reportError(e);
            return;
        }
    }
    reject();
}

} // namespace cv
