/*
 * Adds, changes or deletes one investment transaction. The constructor connects the signals before
 * it calls LoadAllData, so entries preselected there already reach the selection handlers.
 * onActivate then decides, once per dialog, whether a stored row is shown or a new one started, so
 * the tag must be set before that. The chosen action determines which figure boxes are open,
 * CalculateTotal derives the total from them, and Save checks all input before m_data writes it.
 * mInvestTransID names the row throughout, with 0 for a new one.
 */
#include "invest/FrmInvestTrans.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <cmath>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "invest/InvestLinks.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ModalDialog.h"
#include "store/StoreSupport.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

namespace {
constexpr int kTransMaxDescription = 200;
} // namespace

FrmInvestTrans::FrmInvestTrans(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmInvestTrans"));
    dtInvest = new DateBox(this);
    dtInvest->setObjectName(QStringLiteral("dtInvest"));
    cmbAccount = new QComboBox(this);
    cmbInvestment = new QComboBox(this);
    cmbAction = new QComboBox(this);
    for (QComboBox* c : {cmbAccount, cmbInvestment, cmbAction}) {
        c->setMinimumWidth(220);
        fitNameBox(c);
    }
    lblCurrAccount = new QLabel(this);
    lblCurrInvest = new QLabel(this);
    for (QLabel* l : {lblCurrAccount, lblCurrInvest}) l->setMinimumWidth(36);
    txtDividend = new FigureEdit(this);
    txtShares = new FigureEdit(this);
    txtPrice = new FigureEdit(this);
    txtCommission = new FigureEdit(this);
    txtTotal = new FigureEdit(this);
    txtDescription = descriptionBox(this, kTransMaxDescription, 60);
    // A button's position is its status number: 0 Uncleared, 1 Cleared, 2 Reconciled. LoadAllData
    // and onActivate pick a button by that number and Save passes it to the store, so the order of
    // these words must not change.
    const char* const status[] = {"Uncleared", "Cleared", "Reconciled"};
    for (int i = 0; i < 3; ++i) opPayment[i] = new QRadioButton(QString::fromLatin1(status[i]), this);
    makeRecordButtons(this);

    FieldGrid grid(this);
    grid.addRow("Date", dtInvest);
    grid.addRow("Account", cmbAccount, lblCurrAccount);
    grid.addRow("Investment", cmbInvestment, lblCurrInvest);
    grid.addRow("Action", cmbAction);
    grid.addRow("Dividend", txtDividend);
    grid.addRow("No Shares", txtShares);
    grid.addRow("Price", txtPrice);
    grid.addRow("Commission", txtCommission);
    grid.addRow("Total", txtTotal);
    grid.addWideRow("Description", txtDescription);
    auto* statusRow = new QHBoxLayout;
    for (QRadioButton* r : opPayment) statusRow->addWidget(r);
    statusRow->addStretch(1);
    grid.addWideRow(statusRow);
    frameWithCommands(this, grid.layout(), commandColumn({cmdAccept, cmdNew, cmdCancel, cmdDelete}, {cmdHelp}));

    chainTabOrder({dtInvest, cmbAccount, cmbInvestment, cmbAction, txtDividend, txtShares, txtPrice, txtCommission,
                   txtTotal, txtDescription, opPayment[0]});

    connect(cmbAccount, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { accountSelected(); });
    connect(cmbInvestment, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { investmentSelected(); });
    connect(cmbAction, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { actionSelected(); });
    // The total box is left out on purpose of this loop: a total typed by hand stays until one of
    // these four boxes is left again, which replaces it with the computed figure.
    for (FigureEdit* box : {txtDividend, txtShares, txtPrice, txtCommission})
        connect(box, &FigureEdit::left, this, [this] { CalculateTotal(); });
    // Enter makes a new line in the description instead of saving.
    releaseDefaultWhileFocused(txtDescription, cmdAccept);
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        mInvestTransID = 0;
        reject();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    setWindowHelp(this, {cmdHelp}, HelpInvestmentTransactions);

    SetFormCaption(this, QStringLiteral("Investment Transaction"));
    // The date is set here and not in LoadAllData, so AddNew keeps the date last entered while it
    // empties the other boxes.
    dtInvest->setDate(today());
    LoadAllData();
}

// With no entry selected the result is 0, which matches no case in actionSelected and gives a sign
// of 0 in CalculateTotal.
int FrmInvestTrans::selectedData(const QComboBox* combo) const {
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

void FrmInvestTrans::LoadAllData() {
    try {
        cmdAccept->setDefault(true);
        cmdDelete->setEnabled(false);
        for (QLineEdit* box : {static_cast<QLineEdit*>(txtTotal), static_cast<QLineEdit*>(txtDividend),
                               static_cast<QLineEdit*>(txtPrice), static_cast<QLineEdit*>(txtCommission),
                               static_cast<QLineEdit*>(txtShares)})
            box->clear();
        txtDescription->clear();
        {
            // The handlers stay silent while the lists are refilled, otherwise each change of
            // index would query the store for a record. Leaving all three at -1 also means that
            // any index chosen after this block is a real change and emits its signal.
            const QSignalBlocker a(cmbAccount), b(cmbInvestment), c(cmbAction);
            m_data.LoadAccount(asItems(cmbAccount).get());
            m_data.LoadInvestment(asItems(cmbInvestment).get());
            m_data.LoadInvestAction(*asItems(cmbAction));
            for (QComboBox* combo : {cmbAccount, cmbInvestment, cmbAction}) combo->setCurrentIndex(-1);
        }
        // The handlers return at once for an index of -1 and are blocked above, so the old
        // currencies have to be removed here.
        lblCurrAccount->clear();
        lblCurrInvest->clear();
        const int status = mod::DefaultTransactionStatus;
        opPayment[status == 1 ? 1 : status == 2 ? 2 : 0]->setChecked(true);
        // A list with a single entry leaves nothing to choose. The signals are live again, so this
        // also fills the currency label.
        if (cmbAccount->count() == 1) cmbAccount->setCurrentIndex(0);
        if (cmbInvestment->count() == 1) cmbInvestment->setCurrentIndex(0);
        // Comes after the single entry rule so that the holding remembered by onActivate wins,
        // also when AddNew empties the dialog for the next transaction.
        if (mPresetInvestID != 0) cmbInvestment->setCurrentIndex(GetComboIndexByItemData(cmbInvestment, mPresetInvestID));
        if (cmbAction->count() > 0) cmbAction->setCurrentIndex(0);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmInvestTrans::accountSelected() {
    if (cmbAccount->currentIndex() < 0) return;
    try {
        db::RecordsetPtr rs = m_data.GetAccount(selectedData(cmbAccount));
        if (rs && !rs->Eof()) lblCurrAccount->setText(rs->value(QStringLiteral("Currency")).toString());
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmInvestTrans::investmentSelected() {
    if (cmbInvestment->currentIndex() < 0) return;
    try {
        db::RecordsetPtr rs = m_data.GetInvestment(selectedData(cmbInvestment));
        if (rs && !rs->Eof()) lblCurrInvest->setText(rs->value(QStringLiteral("Currency")).toString());
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Opens all five boxes first and then closes those the action does not use, so nothing stays
// closed from the action before. Going from code 3 to code 1, for example, reopens shares and
// price and closes the dividend.
void FrmInvestTrans::actionSelected() {
    if (cmbAction->currentIndex() < 0) return;
    for (FigureEdit* box : {txtDividend, txtShares, txtPrice, txtCommission, txtTotal}) box->setEnabled(true);
    // A closed box is also set to 0, so a figure typed for an earlier action cannot enter the
    // total.
    auto off = [](std::initializer_list<FigureEdit*> boxes) {
        for (FigureEdit* box : boxes) {
            box->setEnabled(false);
            box->setValue(0);
        }
    };
    // Code 4 has no case of its own and falls to the default, which leaves all boxes open because
    // it uses dividend, shares and price together.
    switch (selectedData(cmbAction)) {
    case 1:
    case 2: off({txtDividend}); break;
    case 3: off({txtShares, txtPrice}); break;
    case 5:
    case 6: off({txtDividend, txtPrice, txtCommission, txtTotal}); break;
    default: break;
    }
}

// The sign makes the commission raise the total for codes 1 and 4 and lower it for codes 2 and 3.
// With 10 shares at 5 and a commission of 2, code 1 gives 50 + 2 = 52 and code 2 gives 50 - 2 =
// 48.
void FrmInvestTrans::CalculateTotal() {
    const int action = cmbAction->currentIndex() >= 0 ? selectedData(cmbAction) : 0;
    const double sign = (action == 1 || action == 4) ? -1 : (action == 2 || action == 3) ? 1 : 0;
    const double dividend = txtDividend->value();
    double total = txtShares->value() * txtPrice->value() - txtCommission->value() * sign;
    // For code 3 shares and price are 0, so a dividend of 30 with a commission of 2 gives -2 + 30
    // = 28. For code 4 the purchase is taken from the dividend: 9 shares at 10 with a commission
    // of 2 cost 92, and a dividend of 100 leaves -92 + 100 = 8.
    if (dividend > 0) total = total * sign + dividend;
    txtTotal->setValue(total);
}

// The guard lets this run once, so a later activation cannot overwrite what the user has typed
// with the stored row.
void FrmInvestTrans::onActivate() {
    if (m_activatedOnce) return;
    m_activatedOnce = true;
    if (cmbAccount->count() == 0) {
        MsgBox(QStringLiteral("There are no Accounts set up. Please add an Account to start"), vbInformation,
               QStringLiteral("Please Add Account"));
        reject();
        return;
    }
    if (const auto holding = selectedHolding()) mPresetInvestID = *holding;
    if (mInvestTransID == 0)
        if (const auto trans = selectedInvestTransaction()) mInvestTransID = *trans;
    // Outside Edit the id is dropped even if a row is selected in the list, since Save would
    // otherwise write over that row.
    if (m_tag != DialogMode::Edit) {
        mInvestTransID = 0;
        // The holding selected in the main window is preselected.
        if (mPresetInvestID != 0) {
            const int i = GetComboIndexByItemData(cmbInvestment, mPresetInvestID);
            if (i >= 0) cmbInvestment->setCurrentIndex(i);
        }
        return;
    }
    // An edit with no transaction to show would save a new one and delete
    // none: the user is told, and nothing is changed.
    auto notFound = [this] {
        MsgBox(QStringLiteral("The transaction to edit could not be found. Select it in the list and try again."),
               vbInformation, QStringLiteral("Edit Transaction"));
        mInvestTransID = 0;
        reject();
    };
    if (mInvestTransID == 0) return notFound();
    // An edit shows the investment of its own row. Forgetting the holding also keeps a later
    // AddNew from preselecting it.
    mPresetInvestID = 0;
    try {
        db::RecordsetPtr rs = m_data.GetInvestTrans(0, mInvestTransID);
        if (!rs || rs->Eof()) return notFound();
        cmdDelete->setEnabled(true);
        const QDateTime when = store::variantDate(rs->value(QStringLiteral("Date")));
        if (when.isValid()) dtInvest->setDate(when.date());
        cmbInvestment->setCurrentIndex(GetComboIndexByItemData(cmbInvestment, rs->value(QStringLiteral("PayeeID")).toInt()));
        cmbAccount->setCurrentIndex(GetComboIndexByItemData(cmbAccount, rs->value(QStringLiteral("AccountID")).toInt()));
        // The action must be set before the figures: its handler sets the boxes it closes to 0,
        // and the stored values follow below.
        cmbAction->setCurrentIndex(GetComboIndexByItemData(cmbAction, rs->value(QStringLiteral("Action")).toInt()));
        // The stored amount can carry a sign, while the box holds only the size, as Save refuses a
        // negative total. An amount of -52 is shown as 52.
        txtTotal->setValue(std::fabs(rs->value(QStringLiteral("Amount")).toDouble()));
        txtCommission->setValue(rs->value(QStringLiteral("Commission")).toDouble());
        txtShares->setValue(rs->value(QStringLiteral("Shares")).toDouble());
        txtPrice->setValue(rs->value(QStringLiteral("Price")).toDouble());
        txtDividend->setValue(rs->value(QStringLiteral("Dividend")).toDouble());
        const int chk = rs->value(QStringLiteral("BankChk")).toInt();
        const int rec = rs->value(QStringLiteral("BankRec")).toInt();
        // Reconciled needs both flags. BankRec without BankChk counts as Uncleared.
        opPayment[chk == 1 && rec == 1 ? 2 : chk == 1 ? 1 : 0]->setChecked(true);
        const db::Variant description = rs->value(QStringLiteral("Description"));
        if (!description.isNull()) txtDescription->setPlainText(description.toString());
    } catch (const std::exception& e) {
        // A form filled in part is never saved over the row.
        reportError(e);
        reject();
    }
}

// Checks run from the account down to the figures and stop at the first failure with the dialog
// still open. Nothing is written until all have passed.
bool FrmInvestTrans::Save() {
    if (cmbAccount->currentIndex() < 0) {
        SaveWarning(QStringLiteral("You need to select an Account"), cmbAccount);
        return false;
    }
    try {
        db::RecordsetPtr account = m_data.GetAccount(selectedData(cmbAccount));
        if (account && !account->Eof() && account->value(QStringLiteral("CloseAccount")).toInt() == 1) {
            SaveWarning(QStringLiteral("This Account is closed, investments cannot be added"), nullptr);
            return false;
        }
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
    if (cmbInvestment->currentIndex() < 0) {
        SaveWarning(QStringLiteral("You need to select an Investment"), cmbInvestment);
        return false;
    }
    if (cmbAction->currentIndex() < 0) {
        SaveWarning(QStringLiteral("You need to select an Investment Action"), cmbAction);
        return false;
    }
    // Closed boxes are set to 0 before the number check, so text left in a box the user cannot
    // reach neither blocks the save nor gets stored.
    for (FigureEdit* box : {txtCommission, txtDividend, txtPrice, txtShares, txtTotal})
        if (!box->isEnabled()) box->setValue(0);
    // Letters in a figure box are no figure: refused, never stored as zero.
    for (FigureEdit* box : {txtDividend, txtShares, txtPrice, txtCommission, txtTotal})
        if (box->holdsNoNumber()) {
            SaveWarning(QStringLiteral("Please enter a valid number"), box);
            return false;
        }
    const double total = txtTotal->value();
    if (total < 0) {
        SaveWarning(QStringLiteral("Total can not be negative."), txtTotal);
        return false;
    }
    // A total of exactly 1e12 is still accepted.
    if (total > 1e12) {
        SaveWarning(QStringLiteral("Total is too large"), txtTotal);
        return false;
    }
    const int status = opPayment[1]->isChecked() ? 1 : opPayment[2]->isChecked() ? 2 : 0;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor puts the cursor back on success and on an exception alike. It runs before
        // the catch block is entered, so the error is reported with the normal cursor.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        m_data.AddInvestmentTrans(selectedData(cmbAccount), txtDescription->toPlainText().trimmed(),
                                  selectedData(cmbInvestment), selectedData(cmbAction), txtDividend->value(),
                                  txtShares->value(), txtPrice->value(), txtCommission->value(), total,
                                  store::dateText(dtInvest->date()), status, mInvestTransID);
    } catch (const std::exception& e) {
        // The entry stays on screen so that nothing typed is lost.
        reportError(e);
        return false;
    }
    mInvestTransID = 0;
    accept();
    return true;
}

// Clearing the id is what turns the next Save into a new transaction instead of a change to the
// one just shown.
void FrmInvestTrans::AddNew() {
    mInvestTransID = 0;
    m_tag = DialogMode::Add;
    LoadAllData();
}

// In Add mode there is no stored row, so this only closes the dialog.
void FrmInvestTrans::Delete() {
    if (m_tag == DialogMode::Edit) {
        if (MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                   QStringLiteral("Delete Item?")) == vbYes) {
            try {
                m_data.DeleteInvestTrans(mInvestTransID);
            } catch (const std::exception& e) {
                // After a failed delete the id is kept and the dialog stays open, so the user can
                // try again.
                reportError(e);
                return;
            }
        }
    }
    mInvestTransID = 0;
    reject();
}

} // namespace cv
