/*
 * Runs the short entry form on the account in mod::CurrentAccountID. Activation empties the form
 * and loads that account's payees, and in Edit mode the stored transaction is laid over the
 * result; choosing a payee loads the categories that go with it. Save checks the fields, takes the
 * sign from the option and writes through clsCorvanta, after which Add mode starts the next entry
 * and Edit mode closes. The status has no control here, so m_status carries it from the load to
 * the write.
 */
#include "entry/FrmAccountAuto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <cmath>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "entry/EntryCombos.h"
#include "entry/FrmAccountTrans.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/FormCaption.h"
#include "store/clsCorvanta.h"

namespace cv {

FrmAccountAuto::FrmAccountAuto(QWidget* parent) : ModalDialog(parent) {
    buildLayout();
    txtDate->setDate(today());
    SetFormCaption(this, QStringLiteral("Autofill Transactions"));
}

FrmAccountAuto::~FrmAccountAuto() = default;

// The store object is made on first use and kept for the dialog's life, so go through data() and
// not m_data, which is null until then.
clsCorvanta& FrmAccountAuto::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

void FrmAccountAuto::buildLayout() {
    setObjectName(QStringLiteral("FrmAccountAuto"));
    txtDate = new DateBox(this);
    txtAmount = new AmountEdit(this);
    lblCurrency = new QLabel(this);
    lblCurrency->setMinimumWidth(40);
    lblPayee = new QLabel(QStringLiteral("Payee"), this);
    cmbPayee = makeEntryCombo(false, this);
    cmbCategory = makeEntryCombo(false, this);

    QGroupBox* typeBox = radioRow(this, {"Expense", "Income"}, "opType", opType);

    auto button = [this](const char* caption, const char* tip) { return dialogButton(this, caption, tip); };
    cmdAccept = button("&Save", "Save");
    cmdNew = button("Add &New", "Add New");
    cmdFull = button("More Details...", "Use the full transaction dialogue");
    cmdCancel = button("&Close", "Close");
    cmdHelp = button("&Help", "Help");
    cmdAccept->setDefault(true);
    nameWidgets({{txtDate, "txtDate"},     {txtAmount, "txtAmount"}, {lblCurrency, "lblCurrency"},
                 {cmbPayee, "cmbPayee"},   {cmbCategory, "cmbCategory"}, {cmdAccept, "cmdAccept"},
                 {cmdNew, "cmdNew"},       {cmdFull, "cmdFull"},     {cmdCancel, "cmdCancel"},
                 {cmdHelp, "cmdHelp"}});

    QGridLayout* grid = entryGrid();
    auto label = [this](const char* t) { return new QLabel(QString::fromLatin1(t), this); };
    grid->addWidget(label("Date"), 0, 0);
    grid->addWidget(txtDate, 0, 1);
    grid->addWidget(label("Amount"), 0, 2);
    grid->addLayout(amountWithCurrency(txtAmount, lblCurrency), 0, 3);
    grid->addWidget(typeBox, 1, 1, 1, 3);
    grid->addWidget(lblPayee, 2, 0);
    grid->addWidget(cmbPayee, 2, 1, 1, 3);
    grid->addWidget(label("Category"), 3, 0);
    grid->addWidget(cmbCategory, 3, 1, 1, 3);
    stretchFieldColumns(grid, 140);
    grid->setRowStretch(4, 1);

    chainTabOrder({txtDate, txtAmount, opType[0], opType[1], cmbPayee, cmbCategory, cmdAccept, cmdNew, cmdFull,
                   cmdCancel, cmdHelp});
    frameFieldsAndButtons(this, grid, buttonColumn({cmdAccept, cmdNew, cmdFull, cmdCancel}, cmdHelp));

    connect(cmbPayee, &QComboBox::currentIndexChanged, this, [this](int) { payeeChanged(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdFull, &QPushButton::clicked, this, [this] { MoreDetails(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, 300);
}

void FrmAccountAuto::reset() {
    // mbParent protects an amount set by the opener for one reset only; the flag drops at once, so
    // the reset made by AddNew empties the field again. The date is left alone, so the next entry
    // starts with the last one's date.
    if (!mbParent) txtAmount->clear();
    mbParent = false;
    {
        // With signals blocked, emptying the boxes does not run payeeChanged in the middle of the
        // reset. The blockers end with this scope, before the payees are loaded.
        QSignalBlocker blockPayee(cmbPayee);
        QSignalBlocker blockCategory(cmbCategory);
        cmbPayee->clear();
        cmbCategory->clear();
    }
    // Only a starting value: fillFromTransaction replaces it with the status of the transaction
    // being edited.
    m_status = mod::DefaultTransactionStatus;
    if (mod::CurrentAccountID != 0) {
        db::RecordsetPtr rs = data().GetAccount(mod::CurrentAccountID);
        if (rs && !rs->Eof()) lblCurrency->setText(rs->value(QStringLiteral("Currency")).toString());
    }
    loadCombo(cmbPayee, [&](IItemList* l) { data().LoadAccountPayee(mod::CurrentAccountID, l); });
}

// The category list depends on both the account and the payee. Without a selected payee the
// handler returns and leaves the list as it is.
void FrmAccountAuto::payeeChanged() {
    if (cmbPayee->currentIndex() < 0) return;
    const QString payee = cmbPayee->currentText();
    loadCombo(cmbCategory, [&](IItemList* l) { data().LoadPayeeCategory(mod::CurrentAccountID, payee, l); });
}

// The form is reset before the transaction is laid over it, because the payee must already be in
// the list to be selected. Outside Edit mode a leftover mTransID is dropped, so that Save adds a
// transaction instead of rewriting one.
void FrmAccountAuto::onActivate() {
    try {
        reset();
        if (mTransID != 0 && Tag == DialogMode::Edit) fillFromTransaction();
        else mTransID = 0;
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmAccountAuto::fillFromTransaction() {
    db::RecordsetPtr rs = data().GetTransaction(mTransID);
    // A transaction that is gone loads nothing; a save then adds a new one.
    if (!rs || rs->Eof()) return;
    const double amount = rs->value(QStringLiteral("Amount")).toDouble();
    txtDate->setDate(rs->value(QStringLiteral("Date")).toDate());
    // The stored sign becomes the option and the field shows the size alone: -25 selects Expense
    // with 25, and 25 selects Income with 25. A stored zero counts as Expense.
    opType[amount <= 0 ? 0 : 1]->setChecked(true);
    txtAmount->setText(FormatAmount(std::fabs(amount)));
    lblCurrency->setText(rs->value(QStringLiteral("Currency")).toString());
    const int categoryId = rs->value(QStringLiteral("CategoryId")).toInt();
    // The payee goes first, since its change handler is what fills cmbCategory; the other way
    // round there would be no category to select.
    selectId(cmbPayee, rs->value(QStringLiteral("PayeeID")).toInt());
    selectId(cmbCategory, categoryId);
    const bool cleared = rs->value(QStringLiteral("BankChk")).toInt() == 1;
    const bool reconciled = rs->value(QStringLiteral("BankRec")).toInt() == 1;
    // Reconciled counts only together with cleared: 1 and 1 give 2, 1 and 0 give 1, and 0 and 1
    // give 0.
    m_status = cleared && reconciled ? 2 : cleared ? 1 : 0;
}

bool FrmAccountAuto::check(bool failed, const QString& message, QWidget* focus) {
    return refuseSave(failed, message, focus);
}

// The checks are joined with ||, so the first one that refuses ends the chain and the user gets
// one message. commitTyping comes first so that a date still being typed is taken into txtDate
// before it is read below.
void FrmAccountAuto::Save() {
    double typed = 0;
    const bool number = ReadAmount(txtAmount->text(), typed);
    if (check(!txtDate->commitTyping(), QStringLiteral("You need to enter a valid Date"), txtDate)
        || check(!number || typed == 0, QStringLiteral("You need to enter a valid Amount"), txtAmount)
        || check(!opType[0]->isChecked() && !opType[1]->isChecked(),
                 QStringLiteral("You need to select either Expense or Income."), opType[0])
        || check(cmbPayee->currentIndex() < 0, QStringLiteral("You need to select a Payee"), cmbPayee)
        || check(cmbCategory->currentIndex() < 0, QStringLiteral("You need to select a Category/SubCategory"),
                 cmbCategory))
        return;

    // The option gives the sign, whatever sign was typed.
    const double amount = opType[0]->isChecked() ? -std::fabs(typed) : std::fabs(typed);
    // Stays 0 when nothing was written; the lines after the write use that to choose between the
    // warning and the next entry.
    int written = 0;
    try {
        WaitCursor wait;
        written = data().AddAutoTransaction(amount, formatShortDate(txtDate->date()), mod::CurrentAccountID,
                                            m_status, selectedData(cmbPayee), selectedData(cmbCategory),
                                            mTransID);
    } catch (const std::exception& e) {
        // A failed write is an error, not a lack of information; the entry
        // stays on screen.
        reportError(e);
        return;
    }
    if (written == 0)
        SaveWarning(QStringLiteral("Not enough information for Autofill Transactions"));
    // In Add mode an entry that was not written stays on screen to be completed; AddNew would
    // empty it.
    if (written != 0 && Tag == DialogMode::Add) AddNew();
    else if (Tag == DialogMode::Edit) accept();
}

// The mode and the ID change before the reset, so even if the reload fails the next Save adds a
// new transaction. Reset and register refresh have separate try blocks, so a failure in the first
// does not keep the register from showing what was saved.
void FrmAccountAuto::AddNew() {
    Tag = DialogMode::Add;
    mTransID = 0;
    try {
        reset();
    } catch (const std::exception& e) {
        reportError(e);
    }
    const EntryRegisterLink& link = entryRegisterLink();
    if (link.refreshRegister) {
        try {
            link.refreshRegister();
        } catch (const std::exception& e) {
            reportError(e);
        }
    }
}

// The full dialog gets the parent window as its parent, as this one is about to be hidden. Its
// mbParent flag is set so that LoadAllData keeps the amount passed here, and mAutoFill keeps its
// Transfer button enabled although mReminderTransID may be set.
void FrmAccountAuto::MoreDetails() {
    FrmAccountTrans full(parentWidget());
    full.mReminderTransID = mTransID;
    full.mAutoFill = true;
    full.Tag = Tag;
    full.mbParent = true;
    full.txtAmount->setText(txtAmount->text());
    full.txtDate->setDate(txtDate->date());
    // Hidden, this dialog's own modal show ends once the full dialog closes.
    hide();
    full.showModal();
}

} // namespace cv
