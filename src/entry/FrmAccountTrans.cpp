/*
 * Fills, checks and writes the full transaction form, including transfers, which are kept as two
 * linked rows. An activation that is not marked to be skipped runs LoadAllData and, in Edit mode,
 * fillFromRow. Save then goes through entryRefused, readTransferRate and writeRows in that order,
 * so nothing is written before the input is accepted and the rate is settled. mEditTransID and
 * mTransferID name the two rows, with 0 for one still to be added. mbSkipActivate and
 * m_skipChildReturn each let one activation pass without refilling the form.
 */
#include "entry/FrmAccountTrans.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <cmath>

#include "common/DateFormats.h"
#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ModCorvanta.h"
#include "platform/ui/FormCaption.h"
#include "store/QuoteDownload.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "entry/EntryCombos.h"
#include "entry/EntryHandOffs.h"
#include "entry/FrmAllocate.h"
#include "entry/FrmCurrency.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/OwnedRegistration.h"
#include "platform/db/Ado.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

namespace {

OwnedRegistration<EntryRegisterLink> g_link;

// Runs a handler that only proposes or shows something as the user types
// or moves on (the sub-categories of the category typed so far, the
// category of a payee, the account's currency): a failing read is passed
// over, since a box per key would bury the entry; nothing is written, and
// a data file that fails is reported by the Save that follows.
template <class F> void skipErrors(F&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}


// Reads a list again after a rolled-back save and puts the typed name back.
// The save's own failure is reported; a list that cannot be read again
// keeps the typed text without a selection, so the next save finds or
// creates the name afresh.
template <class F> void reloadTyped(QComboBox* combo, F&& loader, const QString& text, int index) {
    try {
        loadCombo(combo, loader);
    } catch (const std::exception&) {
        index = -1;
    }
    RestoreTyped(combo, text, index);
}

} // namespace

void setEntryRegisterLink(const void* owner, const EntryRegisterLink& link) { g_link.set(owner, link); }
void clearEntryRegisterLink(const void* owner) { g_link.clear(owner); }
// The callbacks in the link may be empty, so callers test each one before calling it.
const EntryRegisterLink& entryRegisterLink() { return g_link.value(); }

// Keeps the first failure and lets the later steps run, so one unreadable value does not leave the
// rest of the form empty. onActivate shows the kept text once, after the last step.
template <class F> void FrmAccountTrans::fillStep(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        if (m_fillError.isEmpty()) m_fillError = errorText(e);
    }
}

FrmAccountTrans::FrmAccountTrans(QWidget* parent) : ModalDialog(parent) {
    buildLayout();
    txtDate->setDate(today());
    SetFormCaption(this, QStringLiteral("Account Transactions"));
    // A new entry starts at the first field, whether the dialog has just
    // opened or Save or Add New has emptied it for the next one.
    focusFirstField(Qt::OtherFocusReason);
}

void FrmAccountTrans::focusFirstField(Qt::FocusReason reason) { txtDate->setFocus(reason); }

FrmAccountTrans::~FrmAccountTrans() = default;

// The store object is made on first use and then kept, so m_data is null until data() has been
// called.
clsCorvanta& FrmAccountTrans::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

void FrmAccountTrans::buildLayout() {
    setObjectName(QStringLiteral("FrmAccountTrans"));
    txtDate = new DateBox(this);
    txtAmount = new AmountEdit(this);
    // Given the dialog itself, this helper and addEntryButtons create the boxes and buttons that
    // are not made here. Both must run before the grid, the tab order and the connections use
    // those pointers.
    makeEntryBoxes(*this, this, true);
    txtReference = new QLineEdit(this);
    txtReference->setMaxLength(25);
    txtDescription = entryDescriptionBox(this);
    lblCurrency = new QLabel(this);
    lblCurrency->setMinimumWidth(40);

    QGroupBox* statusBox = radioRow(this, {"Uncleared", "Cleared", "Reconciled"}, "opPayment", opPayment);

    addEntryButtons(this, 300);
    // Its key is neither Help's nor Close's letter.
    cmdAddSchedule = dialogButton(this, "Add to Schedu&le", "Add to Schedule", "cmdAddSchedule");
    cmdAutoFill = dialogButton(this, "Auto&fill ...", "Autofill Transactions", "cmdAutoFill");
    cmdCurrencyLookup = dialogButton(this, "C&urrency...", "Currency Lookup", "cmdCurrencyLookup");
    nameWidgets({{txtDate, "txtDate"},
                 {txtAmount, "txtAmount"},
                 {txtReference, "txtReference"},
                 {txtDescription, "txtDescription"},
                 {lblCurrency, "lblCurrency"}});

    QGridLayout* grid = entryGrid();
    int row = 0;
    auto label = [this](const char* t) { return new QLabel(QString::fromLatin1(t), this); };
    grid->addWidget(label("Date"), row, 0);
    grid->addWidget(txtDate, row, 1);
    grid->addWidget(label("Amount"), row, 2);
    grid->addLayout(amountWithCurrency(txtAmount, lblCurrency), row++, 3);
    grid->addWidget(label("Type"), row, 0);
    grid->addWidget(cmbType, row, 1);
    grid->addWidget(label("Payment Type"), row, 2);
    grid->addWidget(cmbPayment, row++, 3);
    grid->addWidget(lblAccount, row, 0);
    grid->addWidget(cmbAccount, row, 1, 1, 3);
    ++row;
    addPayeeRow(grid, row++, *this);
    addCategoryRow(grid, row++, *this);
    grid->addWidget(label("Reference"), row, 0);
    grid->addWidget(txtReference, row++, 1);
    grid->addWidget(label("Description"), row, 0, Qt::AlignTop);
    grid->addWidget(txtDescription, row++, 1, 1, 3);
    grid->addWidget(statusBox, row++, 0, 1, 4);
    stretchFieldColumns(grid, 170);
    // Hidden until typeChanged shows the transfer fields for the Transfer type.
    cmbAccountTo->hide();

    // The keyboard goes through the fields as they stand on the window,
    // then the status and the buttons.
    chainTabOrder({txtDate, txtAmount, cmbType, cmbPayment, cmbAccount, cmbPayee, cmbAccountTo, cmbCategory,
                   cmbSubCategory, txtReference, txtDescription, opPayment[0], opPayment[1], opPayment[2], cmdAccept,
                   cmdCancel, cmdNew, cmdDelete, cmdAllocate, cmdAddSchedule, cmdAutoFill, cmdCurrencyLookup,
                   cmdHelp});
    // The entry's own commands, a gap, then the helpers that open other windows.
    frameFieldsAndButtons(this, grid,
                          buttonColumn({cmdAccept, cmdCancel, cmdNew, cmdDelete, nullptr, cmdAllocate, cmdAddSchedule,
                                        cmdAutoFill, cmdCurrencyLookup},
                                       cmdHelp));

    // Emptying or reloading the type list reports index -1, which is no type and must not switch
    // the fields.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) typeChanged();
    });
    connect(cmbAccount, &QComboBox::currentIndexChanged, this, [this](int) { accountChanged(); });
    // Follows the text and not the index, because a category may be typed that is not in the list.
    connect(cmbCategory, &QComboBox::editTextChanged, this, [this](const QString&) { categoryChanged(); });
    completeWhileTyping({cmbCategory, cmbPayee, cmbPayment, cmbSubCategory});
    // Leaving the payee proposes its usual category.
    cmbPayee->lineEdit()->installEventFilter(this);
    // The focus can leave from the box or from its line edit, so both are watched and eventFilter
    // accepts either one.
    cmbPayee->installEventFilter(this);
    keepEnterInDescription(txtDescription, cmdAccept);

    connect(cmdAddSchedule, &QPushButton::clicked, this, [this] { AddToSchedule(); });
    connect(cmdAutoFill, &QPushButton::clicked, this, [this] { AutoFill(); });
    connect(cmdCurrencyLookup, &QPushButton::clicked, this, [this] { CurrencyLookup(); });
}

// Only observes: the event goes on to ModalDialog in every case, so the boxes still handle their
// own focus change.
bool FrmAccountTrans::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == cmbPayee || watched == cmbPayee->lineEdit())) {
        const auto* fe = static_cast<QFocusEvent*>(event);
        // Moving between the box and its own pop-up is no departure.
        if (fe->reason() != Qt::PopupFocusReason) payeeLeft();
    }
    return ModalDialog::eventFilter(watched, event);
}

// The type used for the load is kept in the box's Tag property. categoryChanged reads it to load
// sub-categories of the same type, and restoreTypedEntry reads it to load the same list again. An
// empty property reads as 0.
void FrmAccountTrans::loadCategoryList(int type) {
    loadCombo(cmbCategory, [&](IItemList* l) { data().LoadCategory(l, nullptr, type); });
    cmbCategory->setProperty("Tag", QString::number(type));
}

void FrmAccountTrans::selectCategoryById(int categoryId) {
    selectCategoryId(cmbCategory, cmbSubCategory, categoryId, data());
}

// Empties the form for a new entry and reads each list again. It leaves the date and the IDs
// alone: AddNew clears the IDs itself, and onActivate sets mEditTransID afterwards. The lists are
// loaded before anything is selected, since a selection needs its item to be there.
void FrmAccountTrans::LoadAllData() {
    cmdAccept->setDefault(true);
    cmdDelete->setEnabled(false);
    cmdAllocate->setEnabled(true);

    loadCombo(cmbPayment, [&](IItemList* l) { data().LoadPayment(l); });
    loadCombo(cmbAccount, [&](IItemList* l) { data().LoadAccount(l); });
    loadCategoryList(0);
    loadCombo(cmbPayee, [&](IItemList* l) { data().LoadPayee(l); });
    loadCombo(cmbType, [&](IItemList* l) { data().LoadTransType(l, 1); });

    const int status = mod::DefaultTransactionStatus;
    // A default other than 1 or 2 falls back to Uncleared.
    opPayment[status == 1 ? 1 : status == 2 ? 2 : 0]->setChecked(true);

    // An opener that filled in the amount sets mbParent to carry it through this one load; the
    // flag is then dropped, so the next new entry starts empty.
    if (!mbParent) txtAmount->clear();
    mbParent = false;

    for (QComboBox* c : {cmbPayment, cmbCategory, cmbSubCategory, cmbPayee}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    clearQuietly(cmbSubCategory);
    // Comes after the account list is loaded; the change of account also runs accountChanged,
    // which shows that account's currency.
    selectId(cmbAccount, mod::CurrentAccountID);
    txtDescription->clear();
    txtReference->clear();
    mbForeignReceive = false;

    cmdAddSchedule->setText(QStringLiteral("Add to Schedu&le"));
    cmdAddSchedule->setToolTip(QStringLiteral("Add to Schedule"));
    // An empty Tag means the entry has no schedule yet, which makes AddToSchedule offer a new one
    // instead of opening an existing one.
    cmdAddSchedule->setProperty("Tag", QString());
}

// Runs again when a child window closes, so an opener of such a window sets one of the two flags
// to keep what the user has typed. Each flag is used up by a single activation.
void FrmAccountTrans::onActivate() {
    if (m_skipChildReturn) {
        m_skipChildReturn = false;
        return;
    }
    if (mbSkipActivate) {
        mbSkipActivate = false;
        return;
    }
    m_fillError.clear();
    fillStep([&] { LoadAllData(); });
    // The transaction comes from mRegisterTransID or, if that is 0, from the register's current
    // selection; mReminderTransID overrides both. The result counts only in Edit mode, and
    // otherwise the ID goes back to 0 so that Save adds a row.
    if (mRegisterTransID != 0) mEditTransID = mRegisterTransID;
    else if (entryRegisterLink().selectedTransaction) fillStep([&] {
        const int id = entryRegisterLink().selectedTransaction();
        if (id != 0) mEditTransID = id;
    });
    if (mReminderTransID != 0) mEditTransID = mReminderTransID;

    if (Tag == DialogMode::Edit && mEditTransID != 0) {
        // fillFromRow has steps of its own inside this one, so a failure in a single field is kept
        // there and the remaining fields are still filled.
        fillStep([&] { fillFromRow(mEditTransID); });
        cmdDelete->setEnabled(true);
    } else {
        mEditTransID = 0;
    }
    if (!m_fillError.isEmpty()) {
        // The text is copied out first, because another activation while the box is open would
        // clear m_fillError.
        const QString text = m_fillError;
        m_fillError.clear();
        ShowError(text);
    }
}

// Lays a stored row over the form that LoadAllData has just emptied. The order matters: the type
// goes first because its handler rearranges the fields, and transfer details go before the
// category because they reload the category list.
void FrmAccountTrans::fillFromRow(int transactionId) {
    db::RecordsetPtr rs = data().GetTransaction(transactionId);
    if (!rs || rs->Eof()) return;
    const double amount = rs->value(QStringLiteral("Amount")).toDouble();
    const int accountId = rs->value(QStringLiteral("AccountID")).toInt();
    const QString currency = rs->value(QStringLiteral("Currency")).toString();
    const int transferId = rs->value(QStringLiteral("TransferID")).toInt();
    const int categoryId = rs->value(QStringLiteral("CategoryId")).toInt();
    const int schedule = rs->value(QStringLiteral("BankSch")).toInt();

    // Income or Expense is taken from the sign, with zero as Income; for a transfer fillTransfer
    // changes the type afterwards.
    fillStep([&] { selectId(cmbType, amount < 0 ? -1 : 1); });
    fillStep([&] {
        txtDate->setDate(rs->value(QStringLiteral("Date")).toDate());
        txtAmount->setText(FormatAmount(std::fabs(amount)));
        lblCurrency->setText(currency);
    });
    fillStep([&] {
        selectId(cmbPayment, rs->value(QStringLiteral("PaymentID")).toInt());
        selectId(cmbPayee, rs->value(QStringLiteral("PayeeID")).toInt());
        selectId(cmbAccount, accountId);
    });
    fillStep([&] {
        txtReference->setText(rs->value(QStringLiteral("Reference")).toString());
        txtDescription->setPlainText(rs->value(QStringLiteral("Description")).toString());
    });
    fillStep([&] {
        const int chk = rs->value(QStringLiteral("BankChk")).toInt();
        const int rec = rs->value(QStringLiteral("BankRec")).toInt();
        // Reconciled needs both marks: 1 and 1 select the third button, 1 and 0 the second, and a
        // row that is not cleared selects the first whatever BankRec holds.
        opPayment[chk == 1 && rec == 1 ? 2 : chk == 1 ? 1 : 0]->setChecked(true);
    });
    if (transferId != 0) fillStep([&] { fillTransfer(transferId, accountId, amount, currency); });
    // Must follow fillTransfer, whose loadCategoryList would otherwise discard the selection made
    // here.
    fillStep([&] { selectCategoryById(categoryId); });
    if (schedule != 0) {
        cmdAddSchedule->setText(QStringLiteral("View Schedu&le"));
        cmdAddSchedule->setToolTip(QStringLiteral("View Schedule"));
        // The schedule's ID is kept in the button, where AddToSchedule finds it and opens that
        // schedule.
        cmdAddSchedule->setProperty("Tag", QString::number(schedule));
    } else {
        cmdAddSchedule->setText(QStringLiteral("Add to Schedu&le"));
        cmdAddSchedule->setToolTip(QStringLiteral("Add to Schedule"));
        cmdAddSchedule->setProperty("Tag", QString());
    }
}

// Completes the form for a row that is one side of a transfer. The other side's account and
// category are read from its own row, and the category is remembered because the form has no box
// for it.
void FrmAccountTrans::fillTransfer(int transferId, int ownAccountId, double ownAmount,
                                   const QString& ownCurrency) {
    mTransferID = transferId;
    selectId(cmbType, 0);
    // Selecting the Transfer type runs typeChanged, which reloads both account lists and selects
    // the current account, so the row's own account has to be selected again here.
    selectId(cmbAccount, ownAccountId);
    db::RecordsetPtr other = data().GetTransaction(transferId);
    if (!other || other->Eof()) return;
    selectId(cmbAccountTo, other->value(QStringLiteral("AccountID")).toInt());
    mTransferCategoryID = other->value(QStringLiteral("CategoryId")).toInt();
    // Remembers which side is being edited, so that a save keeps the direction: a row of -80 gives
    // -1 and stays the paying side, a row of 80 gives 1 and stays the receiving side.
    mTransferSign = ownAmount < 0 ? -1 : 1;
    loadCategoryList(0);
    // Set when this row is the receiving side and the currencies differ. readTransferRate then
    // fetches no rate, and writeRows passes the flag on with the other row.
    if (ownCurrency != other->value(QStringLiteral("Currency")).toString() && ownAmount >= 0)
        mbForeignReceive = true;
}

// Switches the form between a plain entry and a transfer. The button texts and states are first
// set for a plain entry and then changed for a transfer, so going back from Transfer leaves
// nothing behind.
void FrmAccountTrans::typeChanged() {
    const bool transfer = cmbType->currentText() == transferName();
    showTransferFields(transfer, *this);
    cmdAllocate->setText(QStringLiteral("&Allocate..."));
    cmdAllocate->setToolTip(QStringLiteral("Allocate Item"));
    cmdAllocate->setEnabled(true);
    cmdAutoFill->setEnabled(true);
    if (transfer) {
        cmdAutoFill->setEnabled(false);
        cmdAllocate->setText(QStringLiteral("&Transfer..."));
        cmdAllocate->setToolTip(QStringLiteral("Edit Transfer Item"));
        // Both boxes are filled by the same call, which lets entryRefused compare their positions
        // to detect a transfer to the same account.
        loadCombo(cmbAccount, [&](IItemList* l) { data().LoadAccount(l); });
        loadCombo(cmbAccountTo, [&](IItemList* l) { data().LoadAccount(l); });
        selectId(cmbAccount, mod::CurrentAccountID);
        // A dialog opened on the other side of a transfer has mReminderTransID set; disabling the
        // button keeps the two sides from opening each other in turn. With mAutoFill set it stays
        // enabled.
        if (mReminderTransID != 0 && !mAutoFill) cmdAllocate->setEnabled(false);
    }
}

void FrmAccountTrans::accountChanged() {
    const int i = cmbAccount->currentIndex();
    if (i < 0) return;
    skipErrors([&] {
        if (const auto currency = accountCurrency(data(), cmbAccount->itemData(i).toInt()))
            lblCurrency->setText(*currency);
    });
}

// Reloads the sub-categories for the text as it stands, on each edit. An empty text keeps the
// list, so clearing the category box causes no read.
void FrmAccountTrans::categoryChanged() {
    const QString text = cmbCategory->currentText();
    if (text.isEmpty()) return;
    skipErrors([&] {
        const int type = cmbCategory->property("Tag").toString().toInt();
        loadCombo(cmbSubCategory, [&](IItemList* l) { data().LoadSubCategory(text, l, type); });
    });
}

// Proposes the category that the store finds for this payee in the selected account. Both are
// needed for the lookup, and a result of 0 leaves the category as it is. The other values filled
// by the call are not used.
void FrmAccountTrans::payeeLeft() {
    const QString payee = cmbPayee->currentText();
    const int account = selectedData(cmbAccount);
    if (payee.isEmpty() || SelectedIndex(cmbAccount) < 0) return;
    skipErrors([&] {
        int payeeId = 0;
        QString category, subCategory;
        const int categoryId = data().SetAutoImportCategory(payee, account, payeeId, category, subCategory);
        if (categoryId != 0) selectCategoryById(categoryId);
    });
}

// Gives the factor that turns the entered amount into the stored one: an Expense of 40 is stored
// as -40. A new transfer has mTransferSign 0 and counts as -1, since the money leaves cmbAccount.
// The 0 for no type would erase the amount, so entryRefused must have required a type before
// writeRows runs.
int FrmAccountTrans::signOfType() const {
    const QString type = cmbType->currentText();
    if (type == QLatin1String("Income")) return 1;
    if (type == QLatin1String("Expense")) return -1;
    if (type == transferName()) return mTransferSign != 0 ? mTransferSign : -1;
    return 0;
}

int FrmAccountTrans::statusCode() const {
    if (opPayment[1]->isChecked()) return 1;
    if (opPayment[2]->isChecked()) return 2;
    return 0;
}

bool FrmAccountTrans::check(bool failed, const QString& message, QWidget* focus) {
    return refuseSave(failed, message, focus);
}

// Returns true when the entry must not be written. The checks run from left to right and stop at
// the first refusal, so the user gets one message at a time. Reading the allocated items comes
// first, because the rule for a zero amount depends on them.
bool FrmAccountTrans::entryRefused(bool isTransfer, double amount) {
    bool hasSplits = false;
    if (mEditTransID != 0) {
        try {
            db::RecordsetPtr rs = data().GetAllocated(mEditTransID);
            hasSplits = rs && rs->State() == db::adStateOpen && !rs->Eof();
        } catch (const std::exception& e) {
            reportError(e);
            // If it is unknown whether items are allocated, the zero check cannot be decided, so
            // the save is refused.
            return true;
        }
    }

    if (check(hasSplits && amount == 0,
              QStringLiteral("You need to enter a valid Amount, as there are Allocated items"), txtAmount)
        || check(amount == 0 && isTransfer,
                 QStringLiteral("You need to enter a valid Amount, as this is a Transfer"), txtAmount)
        || check(cmbType->currentIndex() < 0, QStringLiteral("You need to select a Type"), cmbType)
        || check(cmbPayment->currentText().isEmpty(), QStringLiteral("You need to enter a Payment Type"),
                 cmbPayment)
        || nameTooLong(cmbPayment, QStringLiteral("Payment Type"))
        || check(SelectedIndex(cmbAccount) < 0,
                 QStringLiteral("You need to select an Account / Transfer From"), cmbAccount)
        || check(!isTransfer && SelectedIndex(cmbPayee) < 0 && cmbPayee->currentText().isEmpty(),
                 QStringLiteral("You need to select a Payee"), cmbPayee)
        || nameTooLong(cmbPayee, QStringLiteral("Payee"))
        || check(SelectedIndex(cmbCategory) < 0 && cmbCategory->currentText().isEmpty(),
                 QStringLiteral("You need to enter a Category"), cmbCategory)
        || nameTooLong(cmbCategory, QStringLiteral("Category"))
        || nameTooLong(cmbSubCategory, QStringLiteral("Sub Category"))
        || check(isTransfer && SelectedIndex(cmbAccountTo) < 0,
                 QStringLiteral("You need to select an Account / Transfer To"), cmbAccountTo)
        || check(isTransfer && SelectedIndex(cmbAccount) == SelectedIndex(cmbAccountTo),
                 QStringLiteral("You can not transfer to the same Account"), cmbType))
        return true;
    // An amount that is no number is never written as zero behind the user's back.
    if (txtAmount->holdsNoNumber()) {
        check(true, QStringLiteral("Please enter a valid value for Amount"), txtAmount);
        return true;
    }
    return false;
}

// Returns false only when the save has to stop. True with out left untouched means that the other
// side is written without conversion, as happens for equal currencies or when mbForeignReceive is
// set.
bool FrmAccountTrans::readTransferRate(double amount, TransferRate& out) {
    try {
        const QString from = accountCurrency(data(), selectedData(cmbAccount)).value_or(QString());
        const QString to = accountCurrency(data(), selectedData(cmbAccountTo)).value_or(QString());
        if (from == to || mbForeignReceive) return true;
        QStringList fields;
        bool ok = false;
        {
            // The inner scope ends the wait cursor before a message or the conversion dialog can
            // appear.
            WaitCursor wait;
            ok = DownloadCurrencyRate(from, to, fields, 0);
        }
        if (!ok) {
            MsgBox(QStringLiteral("Could not connect to website"), vbInformation, QStringLiteral("Download Currency"));
            // Without a rate the amount received is asked for in the
            // conversion dialog; closing it keeps the amount unconverted.
            FrmCurrency dialog(this);
            dialog.lblCurrency->setText(to);
            dialog.setPresetCurrency(from);
            dialog.txtAmountCurrency->setText(FormatAmount(std::fabs(amount)));
            // Keeps the return from the conversion dialog from refilling the form in the middle of
            // a save. mbSkipActivate would not do here, because Save takes it as a request to
            // continue with Allocate.
            m_skipChildReturn = true;
            dialog.showModal();
            double received = 0;
            if (ReadAmount(dialog.acceptedAmount(), received) && received != 0) out.received = std::fabs(received);
        } else if (fields.size() > 1) {
            double r = 0;
            // A rate that cannot be read or is not positive is ignored, so a bad answer cannot
            // turn the other side into zero or flip its sign.
            if (ReadAmount(fields.at(1), r) && r > 0) out.rate = r;
        }
    } catch (const std::exception& e) {
        // Without the two currencies the other side cannot be written right.
        reportError(e);
        return false;
    }
    return true;
}

// Texts and positions are both kept: a position alone cannot bring back a name that was typed and
// is in no list.
FrmAccountTrans::TypedEntry FrmAccountTrans::typedEntry() const {
    return TypedEntry{cmbPayment->currentText(),     cmbPayee->currentText(),      cmbCategory->currentText(),
                      cmbSubCategory->currentText(), cmbPayment->currentIndex(),   cmbPayee->currentIndex(),
                      cmbCategory->currentIndex(),   cmbSubCategory->currentIndex(), mEditTransID,
                      mTransferID};
}

void FrmAccountTrans::restoreTypedEntry(const TypedEntry& typed) {
    // The IDs go back as well. If a new entry got ID 57 and the second row then failed, row 57
    // went with the rollback; with mEditTransID back at 0 the next Save adds the row afresh.
    mEditTransID = typed.editID;
    mTransferID = typed.transferID;
    // Names created by the save went with the rollback: read the lists
    // again and put back what the user typed.
    reloadTyped(cmbPayment, [&](IItemList* l) { data().LoadPayment(l); }, typed.payment, typed.paymentIndex);
    reloadTyped(cmbPayee, [&](IItemList* l) { data().LoadPayee(l); }, typed.payee, typed.payeeIndex);
    {
        QSignalBlocker block(cmbSubCategory);
        const QString type = cmbCategory->property("Tag").toString();
        reloadTyped(cmbCategory, [&](IItemList* l) { data().LoadCategory(l, nullptr, type.toInt()); },
                    typed.category, typed.categoryIndex);
        cmbCategory->setProperty("Tag", type);
    }
    // Loads the sub-categories for the restored category. The typed sub-category is put back after
    // this, as the reload would overwrite it.
    categoryChanged();
    RestoreTyped(cmbSubCategory, typed.subCategory, typed.subCategoryIndex);
}

// Must run inside the guard in writeRows, so that names created for a failed save are rolled back
// with it. Afterwards the boxes give the IDs that the rows need.
void FrmAccountTrans::createTypedNames(int sign) {
    createTypedEntryNames(*this, data(), [&] { loadCategoryList(sign); });
}

// Writes the entry, and for a transfer its other side, as one unit: either both rows and any new
// names are kept or none of them. The snapshot is taken first because the steps below change the
// boxes, the payee of a transfer among them.
bool FrmAccountTrans::writeRows(double amount, bool isTransfer, const TransferRate& rate) {
    // What the user typed, to put back when the write fails.
    const TypedEntry typed = typedEntry();
    const int t = signOfType();
    const int status = statusCode();
    const QString dateText = formatShortDate(txtDate->date());
    const QString reference = txtReference->text();
    const QString description = txtDescription->toPlainText();
    const int toAccountId = isTransfer ? selectedData(cmbAccountTo) : 0;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Leaving the block without reaching commit undoes what was written, so each database
        // write of the save belongs between these two points.
        store::TransactionGuard guard;
        if (isTransfer) {
            cmbPayee->setCurrentIndex(-1);
            cmbPayee->setEditText(transferName());
        }
        // A new transfer files its other side under Credit, while an existing one keeps the
        // category that fillTransfer read from that row.
        const int otherCategory = isTransfer
                                      ? (mTransferID == 0 ? data().SetCategory(QStringLiteral("Credit"))
                                                          : mTransferCategoryID)
                                      : 0;
        createTypedNames(t);
        if (amount == 0) txtAmount->setText(FormatAmount(0));
        const double stored = amount * t;
        const int accountId = selectedData(cmbAccount);
        const int paymentId = selectedData(cmbPayment);
        const int categoryId = chosenCategoryId(*this);
        const int payeeId = selectedData(cmbPayee);

        // An ID of 0 adds a row and any other rewrites that row. The returned ID is kept, because
        // the second row of a transfer stores it as its link and Allocate needs it.
        mEditTransID = data().AddTransaction(stored, reference, description, dateText, accountId, status,
                                             paymentId, payeeId, categoryId, mEditTransID, 0, 0,
                                             QString(), false);
        if (isTransfer) {
            double other = stored;
            // Formatting and reading back gives the other side the same precision as an amount
            // shown on screen.
            if (rate.rate > 0) other = AmountValue(FormatAmount(stored * rate.rate));
            // The other side has the opposite sign: 100 paid at a rate of 1.25 is stored as -100,
            // and the other row gets 125.
            other = other * -1;
            // An amount given in the conversion dialog replaces the computed one and again takes
            // the sign opposite to stored: with -100 stored, 130 received is written as 130.
            if (rate.received != 0) other = stored < 0 ? rate.received : -rate.received;
            mTransferID = data().AddTransaction(other, reference, description, dateText, toAccountId,
                                                status, paymentId, payeeId, otherCategory, mTransferID,
                                                mEditTransID, 0, QString(), mbForeignReceive);
        }
        guard.commit();
    } catch (const std::exception& e) {
        // The guard has rolled the whole save back: nothing of it is kept.
        QApplication::restoreOverrideCursor();
        restoreTypedEntry(typed);
        reportError(e);
        return false;
    }
    if (isTransfer) mbForeignReceive = false;
    QApplication::restoreOverrideCursor();
    return true;
}

void FrmAccountTrans::Save() {
    // A date being typed is read first; a text that is no date is refused.
    if (check(!txtDate->commitTyping(), QStringLiteral("You need to enter a valid Date"), txtDate)) return;

    const bool isTransfer = cmbType->currentText() == transferName();
    double amount = 0;
    // Text that is no number becomes 0 here. A plain entry without allocated items may be zero, so
    // entryRefused separately asks the field whether it holds a number.
    if (!ReadAmount(txtAmount->text(), amount)) amount = 0;
    if (entryRefused(isTransfer, amount)) return;

    // The rate between the two currencies of a transfer, fetched before any
    // write so that no database transaction waits on the network.
    TransferRate rate;
    if (isTransfer && !readTransferRate(amount, rate)) return;
    if (!writeRows(amount, isTransfer, rate)) return;
    cmdDelete->setEnabled(true);

    // Here mbSkipActivate means that Allocate asked for the save because the entry had no ID. It
    // has one now, so control returns there. Otherwise Add mode empties the form for the next
    // entry and Edit mode closes.
    if (mbSkipActivate) Allocate();
    else if (Tag != DialogMode::Edit) AddNew();
    else accept();
}

// Drops both IDs and the transfer details before the reload, so that even after a failed read the
// next Save cannot overwrite the entry just left.
void FrmAccountTrans::AddNew() {
    Tag = DialogMode::Add;
    mEditTransID = 0;
    mTransferID = 0;
    mTransferCategoryID = 0;
    mTransferSign = 0;
    try {
        LoadAllData();
    } catch (const std::exception& e) {
        reportError(e);
    }
    // Without a registerVisible callback the register counts as visible; one known to be hidden is
    // not refreshed.
    if (entryRegisterLink().refreshRegister && (!entryRegisterLink().registerVisible || entryRegisterLink().registerVisible())) {
        try {
            entryRegisterLink().refreshRegister();
        } catch (const std::exception& e) {
            reportError(e);
        }
    }
    // The next entry is typed from its first field, not into the field or
    // button the last one ended in.
    focusFirstField(Qt::TabFocusReason);
}

// The dialog closes only when the helper reports true; otherwise it stays open with the entry.
void FrmAccountTrans::Delete() {
    if (deleteAfterAsking(mEditTransID, [&] { data().DeleteTransaction(mEditTransID); })) accept();
}

// Opens the allocation dialog for a plain entry, or the other side for a transfer. Allocated items
// need a stored transaction, so a new entry is saved first, and Save then calls this method again
// with mEditTransID set.
void FrmAccountTrans::Allocate() {
    if (cmbType->currentText() == transferName()) {
        ShowTransferItem();
        return;
    }
    const QString warning = QStringLiteral("Allocate Item Warning");
    if (cmbType->currentIndex() < 0) {
        MsgBox(QStringLiteral("Please select a Type (Not Transfer) to allocate an Item"), vbInformation, warning);
        return;
    }
    if (AmountValue(txtAmount->text()) == 0) {
        MsgBox(QStringLiteral("Please select a valid value for Amount"), vbInformation, warning);
        return;
    }
    // Serves two purposes: it tells Save to come back here, and it keeps the return from
    // FrmAllocate from refilling the form.
    mbSkipActivate = true;
    if (mEditTransID == 0) {
        Save();
        return;
    }
    const int sign = cmbType->currentData().toInt();
    const double amount = AmountValue(txtAmount->text());
    FrmAllocate dialog(this);
    dialog.SetTransactionInfo(mEditTransID, lblCurrency->text(), amount, sign, QStringLiteral("TRANSACTION"));
    dialog.showModal();
    try {
        db::RecordsetPtr rs = data().GetAllocated(mEditTransID);
        if (!rs || rs->State() != db::adStateOpen) return;
        double sum = 0;
        for (; !rs->Eof(); rs->MoveNext()) sum += rs->value(QStringLiteral("Amount")).toDouble();
        // The allocated items decide the amount. Multiplying by the sign shows an expense as
        // positive: rows of -30 and -20 add up to -50, and times -1 give 50.
        txtAmount->setText(FormatAmount(sum * sign));
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Opens the linked row in a second dialog of the same class; a transfer not yet saved has no such
// row and nothing happens. No skip flag is set, so the next activation of this dialog reads its
// own row again.
void FrmAccountTrans::ShowTransferItem() {
    if (mTransferID == 0) return;
    FrmAccountTrans other(this);
    other.mReminderTransID = mTransferID;
    other.Tag = Tag;
    other.showModal();
    other.mReminderTransID = 0;
}

void FrmAccountTrans::CurrencyLookup() {
    // Without the flag, the return from the lookup would reload the form and lose what was typed,
    // along with any amount put into txtAmount.
    mbSkipActivate = true;
    FrmCurrency dialog(this);
    dialog.txtAmount->setText(txtAmount->text());
    dialog.lblCurrency->setText(lblCurrency->text());
    dialog.setTargetAmount(txtAmount);
    dialog.showModal();
}

void FrmAccountTrans::AddToSchedule() {
    const QString tag = cmdAddSchedule->property("Tag").toString();
    try {
        // A Tag with a value is the ID of the schedule this entry already belongs to, so that one
        // is opened and nothing is handed over.
        if (!tag.isEmpty()) {
            entryHandOffs().ViewSchedule(tag.toInt());
            return;
        }
        ScheduleHandOff h;
        h.amountText = txtAmount->text();
        // The lists are handed over as positions, not IDs, so they mean the same items only where
        // the lists are loaded in the same order.
        h.accountIndex = SelectedIndex(cmbAccount);
        h.paymentIndex = SelectedIndex(cmbPayment);
        h.typeIndex = SelectedIndex(cmbType);
        h.payeeIndex = SelectedIndex(cmbPayee);
        h.categoryIndex = SelectedIndex(cmbCategory);
        h.subCategoryIndex = SelectedIndex(cmbSubCategory);
        h.description = txtDescription->toPlainText();
        h.reference = txtReference->text();
        entryHandOffs().AddScheduleFromEntry(h);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Closes this dialog with reject once the hand-off reports true; on false it stays open with the
// entry. If no hand-offs are installed, entryHandOffs throws and the catch reports it.
void FrmAccountTrans::AutoFill() {
    try {
        // The quick auto-fill dialog hides this one while it has the entry.
        if (entryHandOffs().AutoFillFromEntry(*this, Tag, mEditTransID, txtAmount->text(), txtDate->date()))
            reject();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

} // namespace cv
