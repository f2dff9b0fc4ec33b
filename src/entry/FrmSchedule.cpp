/*
 * Lets the user enter, change, delete and allocate a scheduled payment or transfer. The
 * constructor builds the boxes and fills the lists; onActivate then either starts a new entry or
 * loads the stored schedule. Saving runs the checks first and then writes everything in one
 * transaction. mScheduleID ties the steps together: 0 means nothing is stored yet, and a committed
 * save sets it. mSkipActivate links allocation to saving and activation, because Allocate may have
 * to save first and must not have its entry reloaded when its own dialog closes.
 */
#include "entry/FrmSchedule.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <cmath>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "entry/EntryCombos.h"
#include "entry/FrmAllocate.h"
#include "panes/PaneInterfaces.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/FormCaption.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

const QString kAllocateWarning = QStringLiteral("Allocate Item Warning");

// The number a box holds; false for an empty box or a text that is no number.
bool boxNumber(const QString& text, double& value) {
    // Zeroed first, so a caller that ignores the result, as writeSchedule does for the amount,
    // still gets 0 from an empty box.
    value = 0;
    return !text.trimmed().isEmpty() && ReadAmount(text.trimmed(), value);
}

} // namespace

// The signals are connected in buildLayout, before LoadAllData fills the lists, so the change
// handlers can already run during the filling. A failed load is reported and the dialog is still
// constructed. The start date is set here and not in LoadAllData, so it stays as it is when AddNew
// clears the form for another entry.
FrmSchedule::FrmSchedule(QWidget* parent, std::function<ISchedulePanes*()> schedulePanes)
    : ModalDialog(parent), m_schedulePanes(std::move(schedulePanes)) {
    buildLayout();
    SetFormCaption(this, QStringLiteral("Schedule"));
    dtFrom->setDate(today());
    try {
        LoadAllData();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Destroying m_data needs the full clsCorvanta type, which is included here.
FrmSchedule::~FrmSchedule() = default;

// The data object is created at the first use and then kept for the life of the dialog.
clsCorvanta& FrmSchedule::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

void FrmSchedule::buildLayout() {
    setObjectName(QStringLiteral("FrmSchedule"));
    // Must come first: the shared boxes such as cmbType, cmbAccount and cmbPayee are not created
    // below, yet the grid, the tab order and the connections all use them.
    makeEntryBoxes(*this, this, true);
    cmbPeriod = makeEntryCombo(false, this);
    txtAmount = new AmountEdit(this);
    lblCurrency = new QLabel(this);
    lblCurrency->setMinimumWidth(40);
    lblTimes = new QLabel(QStringLiteral("Number of Payments"), this);
    dtFrom = new DateBox(this);
    txtNumber = new QLineEdit(this);
    // Three characters keep the count at 999 or less.
    txtNumber->setMaxLength(3);
    txtNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits and decimal separators only: a minus sign is never taken.
    txtNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), txtNumber));
    txtDescription = entryDescriptionBox(this);
    txtReference = new QLineEdit(this);
    txtReference->setMaxLength(25);
    chkAutomated = new QCheckBox(QStringLiteral("Add to Account Automatically"), this);
    chkAutomated->setToolTip(QStringLiteral("Selecting this option Schedule transactions will be added when due."));

    addEntryButtons(this, 900);

    nameWidgets({{cmbPeriod, "cmbPeriod"},
                 {txtAmount, "txtAmount"},
                 {lblCurrency, "lblCurrency"},
                 {dtFrom, "dtFrom"},
                 {txtNumber, "txtNumber"},
                 {txtDescription, "txtDescription"},
                 {txtReference, "txtReference"},
                 {chkAutomated, "chkAutomated"}});

    QGridLayout* grid = entryGrid();
    auto label = [this](const char* t) { return new QLabel(QString::fromLatin1(t), this); };
    // row moves on with the last item put in each grid row, through row++ in the call itself. A
    // new field must keep that pattern, or two fields land in the same cell.
    int row = 0;
    grid->addWidget(label("Type"), row, 0);
    grid->addWidget(cmbType, row, 1);
    grid->addWidget(label("Amount"), row, 2);
    grid->addLayout(amountWithCurrency(txtAmount, lblCurrency), row++, 3);
    grid->addWidget(lblAccount, row, 0);
    grid->addWidget(cmbAccount, row, 1);
    grid->addWidget(label("Payment Type"), row, 2);
    grid->addWidget(cmbPayment, row++, 3);
    addPayeeRow(grid, row++, *this);
    addCategoryRow(grid, row++, *this);
    grid->addWidget(label("Start Date"), row, 0);
    grid->addWidget(dtFrom, row, 1);
    grid->addWidget(label("Frequency"), row, 2);
    grid->addWidget(cmbPeriod, row++, 3);
    grid->addWidget(lblTimes, row, 0);
    grid->addWidget(txtNumber, row, 1, Qt::AlignLeft);
    txtNumber->setFixedWidth(60);
    grid->addWidget(label("Reference"), row, 2);
    grid->addWidget(txtReference, row++, 3);
    grid->addWidget(label("Description"), row, 0, Qt::AlignTop);
    grid->addWidget(txtDescription, row++, 1, 1, 3);
    grid->addWidget(chkAutomated, row++, 1, 1, 3);
    stretchFieldColumns(grid, 170);
    // row is now one past the last used row (8, after rows 0 to 7), so this empty row takes the
    // spare height and the fields stay together at the top.
    grid->setRowStretch(row, 1);
    // Hidden until typeChanged shows the transfer fields.
    cmbAccountTo->hide();

    chainTabOrder({cmbType, txtAmount, cmbAccount, cmbPayment, cmbPayee, cmbAccountTo, cmbCategory, cmbSubCategory,
                   dtFrom, cmbPeriod, txtNumber, txtReference, txtDescription, chkAutomated, cmdAccept, cmdNew,
                   cmdAllocate, cmdDelete, cmdCancel, cmdHelp});
    frameFieldsAndButtons(this, grid,
                          buttonColumn({cmdAccept, cmdNew, cmdAllocate, cmdDelete, cmdCancel}, cmdHelp));

    // An index of -1, as when the list is emptied, is no choice of type and is ignored.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) typeChanged();
    });
    connect(cmbAccount, &QComboBox::currentIndexChanged, this, [this](int) { accountChanged(); });
    // Follows the text rather than the index, so a category typed by hand also brings up its sub
    // categories.
    connect(cmbCategory, &QComboBox::editTextChanged, this, [this](const QString&) { categoryChanged(); });
    connect(cmbPeriod, &QComboBox::currentIndexChanged, this, [this](int) { periodChanged(); });
    completeWhileTyping({cmbCategory, cmbPayee, cmbPayment, cmbSubCategory});
    keepEnterInDescription(txtDescription, cmdAccept);
    txtNumber->installEventFilter(this);
}

bool FrmSchedule::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNumber) {
        if (event->type() == QEvent::KeyPress) {
            // A second decimal separator is dropped, as in the amount box.
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString sep = entryDecimalSeparator();
            if (key->text() == sep && txtNumber->text().contains(sep)) return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The event still goes on to the base class below, so the box handles its loss of
            // focus as usual.
            normaliseNumber();
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

// Turns the count into a whole number, with halves rounded away from zero: 2.5 becomes 3. An empty
// or unreadable box becomes 0.
void FrmSchedule::normaliseNumber() {
    double n = 0;
    txtNumber->setText(boxNumber(txtNumber->text(), n) ? QString::number(std::llround(std::fabs(n)))
                                                       : QStringLiteral("0"));
}

void FrmSchedule::fillAccountList(QComboBox* combo) {
    loadCombo(combo, [&](IItemList* l) { data().LoadAccount(l); });
}

void FrmSchedule::fillCategoryList() { loadCategoriesQuietly(cmbCategory, data()); }

void FrmSchedule::selectCategoryById(int categoryId) {
    selectCategoryId(cmbCategory, cmbSubCategory, categoryId, data());
}

// Fills the lists and empties the entry, both at construction and for each further entry from
// AddNew. Neither mScheduleID nor Tag is touched here; the caller sets them.
void FrmSchedule::LoadAllData() {
    cmdAccept->setDefault(true);
    cmdDelete->setEnabled(false);

    loadCombo(cmbPeriod, [&](IItemList* l) { data().LoadPeriods(l); });
    loadCombo(cmbPayment, [&](IItemList* l) { data().LoadPayment(l); });
    fillAccountList(cmbAccount);
    fillCategoryList();
    loadCombo(cmbPayee, [&](IItemList* l) { data().LoadPayee(l); });
    loadCombo(cmbType, [&](IItemList* l) { data().LoadTransType(l, 1); });

    txtAmount->clear();
    // Cleared after the lists are filled, so a 1 that periodChanged may have put here during the
    // filling does not stay.
    txtNumber->clear();
    chkAutomated->setChecked(false);
    clearQuietly(cmbSubCategory);
    selectId(cmbAccount, mod::CurrentAccountID);
    txtDescription->clear();
    txtReference->clear();
}

// For a transfer both account lists are read again and the current account is selected as the
// source, which replaces an earlier choice. Code that sets an account must therefore set the type
// first. Leaving Transfer only switches the fields back.
void FrmSchedule::typeChanged() {
    const bool transfer = cmbType->currentText() == transferName();
    showTransferFields(transfer, *this);
    if (!transfer) return;
    try {
        fillAccountList(cmbAccount);
        fillAccountList(cmbAccountTo);
        selectId(cmbAccount, mod::CurrentAccountID);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Shows the currency of the chosen account. With no account selected, or no currency found, the
// label keeps its text.
void FrmSchedule::accountChanged() {
    const int id = selectedData(cmbAccount);
    if (cmbAccount->currentIndex() < 0) return;
    try {
        if (const auto currency = accountCurrency(data(), id)) lblCurrency->setText(*currency);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmSchedule::categoryChanged() {
    const QString text = cmbCategory->currentText();
    if (text.isEmpty()) return;
    try {
        loadCombo(cmbSubCategory, [&](IItemList* l) { data().LoadSubCategory(text, l); });
    } catch (const std::exception&) {
        // Only a proposal while the user types: a data file that fails is
        // reported by the save that follows.
    }
}

// A single payment has a count of 1. Other frequencies leave the number as it is.
void FrmSchedule::periodChanged() {
    if (cmbPeriod->currentIndex() >= 0 && cmbPeriod->currentText() == QLatin1String("Once"))
        txtNumber->setText(QStringLiteral("1"));
}

// An activation that finds mSkipActivate set only clears it. Without that, coming back from the
// allocation dialog would reload the stored schedule over the entry in Edit mode, or set
// mScheduleID to 0 in the other modes, and the next save would add a second schedule.
void FrmSchedule::onActivate() {
    if (mSkipActivate) {
        mSkipActivate = false;
        return;
    }
    if (cmbAccount->count() == 0) {
        MsgBox(QStringLiteral("There are no Accounts set up. Please add an Account to start"), vbInformation,
               QStringLiteral("Please Add Account"));
        reject();
        return;
    }
    if (Tag != DialogMode::Edit) {
        mScheduleID = 0;
        return;
    }
    mScheduleID = mReminderScheduleID;
    try {
        fillFromSchedule(mScheduleID);
    } catch (const std::exception& e) {
        reportError(e);
    }
    cmdDelete->setEnabled(true);
}

// Puts a stored schedule into the boxes. The order matters, because selecting a type, account or
// frequency can run a change handler that writes to other boxes.
void FrmSchedule::fillFromSchedule(int scheduleId) {
    db::RecordsetPtr rs = data().GetSchedule(scheduleId);
    if (scheduleId == 0 || !rs || rs->Eof()) {
        // Nothing of that id: a save writes a new schedule rather than a
        // row that is not there.
        mScheduleID = 0;
        return;
    }
    const double amount = rs->value(QStringLiteral("Amount")).toDouble();
    const int transferTo = rs->value(QStringLiteral("TfrAccountID")).toInt();
    const int categoryId = rs->value(QStringLiteral("CategoryID")).toInt();

    // The sign gives the type at first; a target account then overrides it. An amount of -120 with
    // TfrAccountID 7 is first selected as type -1, then as a transfer to account 7, and shown as
    // 120.
    selectId(cmbType, amount < 0 ? -1 : 1);
    if (transferTo != 0) {
        // Selecting Transfer runs typeChanged, which fills cmbAccountTo; only then can the target
        // be selected on the next line.
        cmbType->setCurrentIndex(cmbType->findText(transferName()));
        selectId(cmbAccountTo, transferTo);
    }
    dtFrom->setDate(store::variantDate(rs->value(QStringLiteral("DateFrom"))).date());
    txtAmount->setText(FormatAmount(std::fabs(amount)));
    lblCurrency->setText(rs->value(QStringLiteral("Currency")).toString());
    selectId(cmbPayment, rs->value(QStringLiteral("PaymentID")).toInt());
    selectCategoryById(categoryId);
    selectId(cmbPayee, rs->value(QStringLiteral("PayeeID")).toInt());
    // Has to follow the type, since typeChanged selects the current account in this list.
    selectId(cmbAccount, rs->value(QStringLiteral("AccountID")).toInt());
    selectId(cmbPeriod, rs->value(QStringLiteral("PeriodID")).toInt());
    txtDescription->setPlainText(rs->value(QStringLiteral("Description")).toString());
    txtReference->setText(rs->value(QStringLiteral("Reference")).toString());
    const int times = rs->value(QStringLiteral("NoTimes")).toInt();
    // Set after the frequency, so the stored count wins over the 1 that periodChanged writes for
    // "Once". A stored 0 is shown as an empty box, and writeSchedule reads an empty box as 0
    // again.
    txtNumber->setText(times == 0 ? QString() : QString::number(times));
    // 2 stands for automatic adding and 1 for not, the same values writeSchedule stores.
    chkAutomated->setChecked(rs->value(QStringLiteral("AddToAccount")).toInt() == 2);
}

// Everything but Income counts as money going out, so a transfer is stored with a negative amount
// on the account it leaves.
int FrmSchedule::signOfType() const {
    return cmbType->currentText() == QLatin1String("Income") ? 1 : -1;
}

bool FrmSchedule::check(bool failed, const QString& message, QWidget* focus) {
    return refuseSave(failed, message, focus);
}

// The checks run from top to bottom and stop at the first that refuses, so the user gets one
// message at a time. The order of the lines is the order of the messages. A transfer needs no
// payee but must have a target account other than its source.
bool FrmSchedule::entryRefused() {
    const bool isTransfer = cmbType->currentText() == transferName();
    double amount = 0;
    const bool validAmount = boxNumber(txtAmount->text(), amount) && amount != 0;
    return check(!dtFrom->commitTyping(), QStringLiteral("You need to enter a valid Date"), dtFrom)
           || check(cmbPeriod->currentIndex() < 0, QStringLiteral("You need to select a Frequency"), cmbPeriod)
           || check(!validAmount, QStringLiteral("You need to enter a valid Amount"), txtAmount)
           || check(cmbType->currentIndex() < 0, QStringLiteral("You need to select a Type"), cmbType)
           || check(cmbPayment->currentText().isEmpty(), QStringLiteral("You need to enter a Payment Type"),
                    cmbPayment)
           || nameTooLong(cmbPayment, QStringLiteral("Payment Type"))
           || check(cmbAccount->currentIndex() < 0,
                    QStringLiteral("You need to select an Account / Transfer From"), cmbAccount)
           || check(!isTransfer && SelectedIndex(cmbPayee) < 0 && cmbPayee->currentText().isEmpty(),
                    QStringLiteral("You need to select a Payee"), cmbPayee)
           || nameTooLong(cmbPayee, QStringLiteral("Payee"))
           || check(cmbCategory->currentText().isEmpty(), QStringLiteral("You need to enter a Category"),
                    cmbCategory)
           || nameTooLong(cmbCategory, QStringLiteral("Category"))
           || nameTooLong(cmbSubCategory, QStringLiteral("Sub Category"))
           || check(isTransfer && cmbAccountTo->currentIndex() < 0,
                    QStringLiteral("You need to select an Account / Transfer To"), cmbAccountTo)
           || check(isTransfer && selectedData(cmbAccount) == selectedData(cmbAccountTo),
                    QStringLiteral("You can not transfer to the the same Account"), cmbType);
}

// Writes the entry, including names typed but not yet in the lists, as one transaction. Expects
// entryRefused to have passed. Returns false after a failure, with mScheduleID unchanged.
bool FrmSchedule::writeSchedule() {
    // What the user typed, to put back when the write is rolled back.
    const TypedNames typedNames(*this);

    const bool isTransfer = cmbType->currentText() == transferName();
    double typed = 0;
    boxNumber(txtAmount->text(), typed);
    // The type gives the sign, whatever sign was typed.
    const double amount = std::fabs(typed) * signOfType();
    double times = 0;
    const int noTimes = boxNumber(txtNumber->text(), times) ? int(std::llround(std::fabs(times))) : 0;
    const int mode = chkAutomated->isChecked() ? 2 : 1;
    const QString start = formatShortDate(dtFrom->date());
    const QString reference = txtReference->text();
    const QString description = txtDescription->toPlainText();

    try {
        WaitCursor wait;
        // Declared inside the try block, so it is destroyed, and an uncommitted transaction ended,
        // before the catch block reads the lists again.
        store::TransactionGuard guard;
        // Must run before the ids are read: a name typed for the first time has an id to select
        // only once it has been created.
        createTypedEntryNames(*this, data(), [&] { fillCategoryList(); });
        const int accountId = selectedData(cmbAccount);
        const int categoryId = chosenCategoryId(*this);
        const int paymentId = selectedData(cmbPayment);
        const int periodId = cmbPeriod->currentData().toInt();
        int payeeId = isTransfer ? 0 : selectedData(cmbPayee);
        const int toAccountId = isTransfer ? selectedData(cmbAccountTo) : 0;
        const int id = data().AddSchedule(accountId, categoryId, paymentId, payeeId, periodId, amount, reference,
                                          description, start, noTimes, mode, toAccountId, mScheduleID);
        guard.commit();
        // Taken over only after the commit, so a failed save never leaves the id of a row that was
        // rolled back.
        mScheduleID = id;
    } catch (const std::exception& e) {
        // Names created by this save went with the rollback: read the lists
        // again and put back what the user typed.
        typedNames.reloadAndRestore(data());
        reportError(e);
        return false;
    }
    cmdDelete->setEnabled(true);
    return true;
}

// What follows a successful write depends on who asked. With mSkipActivate set, the save came from
// Allocate and goes back there; a new entry clears the form for the next one; an edited schedule
// closes the dialog.
void FrmSchedule::Save() {
    if (entryRefused()) return;
    // A failed write keeps the dialog and the entry as they are.
    if (!writeSchedule()) return;
    if (mSkipActivate) Allocate();
    else if (Tag != DialogMode::Edit) AddNew();
    else accept();
}

// Splits the amount over allocation rows, which need a stored schedule to belong to. For a new
// entry the path is Allocate, Save, Allocate: the first pass finds id 0 and saves, and the second
// finds the new id and opens the dialog.
void FrmSchedule::Allocate() {
    if (cmbType->currentIndex() < 0 || cmbType->currentText() == transferName()) {
        MsgBox(QStringLiteral("Please select a Type (Not Transfer) to allocate an Item"), vbInformation,
               kAllocateWarning);
        return;
    }
    double amount = 0;
    if (!boxNumber(txtAmount->text(), amount) || amount == 0) {
        MsgBox(QStringLiteral("Please select a valid value for Amount"), vbInformation, kAllocateWarning);
        return;
    }
    // Set before Save, which reads it to know that it has to come back here.
    mSkipActivate = true;
    if (mScheduleID == 0) {
        // A successful save comes back here with the schedule's id.
        Save();
        return;
    }
    // The type's own data is its sign, the 1 or -1 that fillFromSchedule selects by.
    const int sign = cmbType->currentData().toInt();
    {
        FrmAllocate dialog(this);
        dialog.SetTransactionInfo(mScheduleID, lblCurrency->text(), amount, sign, QStringLiteral("SCHEDULE"));
        dialog.showModal();
    }
    try {
        double sum = 0;
        db::RecordsetPtr rs = data().GetAllocatedSchedule(mScheduleID);
        for (; rs && !rs->Eof(); rs->MoveNext()) sum += rs->value(QStringLiteral("Amount")).toDouble();
        // Multiplying by the sign gives the box a positive figure: rows of -30 and -20 under sign
        // -1 add up to -50 and show as 50.
        txtAmount->setText(FormatAmount(sum * sign));
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Starts a fresh entry in the same window. Tag moves to Add so that a later activation does not
// load the earlier schedule again.
void FrmSchedule::AddNew() {
    mScheduleID = 0;
    Tag = DialogMode::Add;
    try {
        LoadAllData();
        // The panes are looked up at each use. With no lookup function, or none returned, the list
        // refresh is skipped. The rows are loaded before the column headers are redone.
        if (ISchedulePanes* panes = m_schedulePanes ? m_schedulePanes() : nullptr) {
            panes->LoadlvSchedule();
            panes->ReloadlvScheduleColH();
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// The dialog closes only when deleteAfterAsking returns true; otherwise it stays open with the
// entry unchanged.
void FrmSchedule::Delete() {
    if (deleteAfterAsking(mScheduleID, [&] { data().DeleteSchedule(mScheduleID); })) accept();
}

} // namespace cv
