/*
 * Runs the modal editor for one account. Activation copies the opener's id into the working record
 * id, fills the three lists, then either shows the stored row or blanks the form for a new one.
 * Save checks the entries, turns a group or bank name that belongs to no selected item into a
 * stored row, and writes the account with the ids the combos then hold. The lists must be loaded
 * before an item is selected, because a selection is looked up by id among the items.
 */
#include "refdata/FrmAccounts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/MessageService.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/ListView.h"
#include "refdata/BankCommands.h"
#include "refdata/EditorBoxes.h"
#include "refdata/EditorControls.h"
#include "store/clsCorvanta.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {


namespace {

QComboBox* nameCombo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    // Enter on a typed name must not add an item by itself: such an item would carry no id. A new
    // name gets its item when createTyped has stored it and reloaded the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Completion is left to ComboAutoComplete, called from eventFilter; Qt's own completer would
    // compete with it for the same text.
    c->setCompleter(nullptr);
    // A longer name is refused on Save with its own message.
    c->lineEdit()->setMaxLength(100 + 1);
    c->setMaxVisibleItems(16);
    fitNameBox(c);
    return c;
}

// The index of the item the combo has selected: -1 when none is, or when the
// text typed into it is no longer that item's text.
int selectedIndex(const QComboBox* combo) {
    const int i = combo->currentIndex();
    if (i < 0) return -1;
    // Qt can keep the current index while the text is being edited. With "Savings" selected and
    // "Savings 2" typed, the index may still point to "Savings"; the comparison gives -1, so the
    // old item's id is not taken for the new name.
    if (combo->isEditable() && combo->currentText() != combo->itemText(i)) return -1;
    return i;
}

// When the id leaves nothing selected, the text is blanked as well: setting -1 over an index that
// is already -1 changes nothing in Qt, and text typed earlier would stay in the box.
void selectByData(QComboBox* combo, int itemData) {
    combo->setCurrentIndex(GetComboIndexByItemData(combo, itemData));
    if (combo->isEditable() && combo->currentIndex() < 0) combo->setEditText(QString());
}

} // namespace

FrmAccounts::FrmAccounts(QWidget* parent) : ModalDialog(parent) {
    buildLayout();
    SetFormCaption(this, QStringLiteral("Accounts"));
}

// Defined here because the header just forward-declares clsCorvanta, and unique_ptr needs the
// complete type to delete it.
FrmAccounts::~FrmAccounts() = default;

// Creates the store object on first use and keeps it as long as the window lives; later calls
// return the same one.
clsCorvanta& FrmAccounts::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

void FrmAccounts::buildLayout() {
    setObjectName(QStringLiteral("FrmAccounts"));
    txtAccount = new QLineEdit(this);
    txtAccount->setMaxLength(100);
    txtAccountNo = new QLineEdit(this);
    txtAccountNo->setMaxLength(20);
    txtAccountNo->setMaximumWidth(200);
    cmbAccountType = nameCombo(this);
    cmbBank = nameCombo(this);
    txtOpening = new AmountEdit(this);
    txtOpening->setMaximumWidth(200);
    cmbCurrency = new QComboBox(this);
    cmbCurrency->setMaxVisibleItems(16);
    txtDescription = refdata::descriptionBox(200, 3, this);
    chkClosed = new QCheckBox(QStringLiteral("Close Account"), this);

    addRecordButtons(this, HelpAccounts);
    cmdAddBank = dialogButton(this, "Add / Edit &Bank", "Add / Edit Bank", "cmdAddBank");
    connect(cmdAddBank, &QPushButton::clicked, this, [this] { AddEditBank(); });

    nameWidgets({{txtAccount, "txtAccount"}, {txtAccountNo, "txtAccountNo"}, {cmbAccountType, "cmbAccountType"},
                 {cmbBank, "cmbBank"}, {txtOpening, "txtOpening"}, {cmbCurrency, "cmbCurrency"},
                 {txtDescription, "txtDescription"}, {chkClosed, "chkClosed"}});

    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(cmbBank, 1);
    bankRow->addWidget(cmdAddBank);

    QFormLayout* form = recordForm();
    form->addRow(QStringLiteral("Account"), txtAccount);
    form->addRow(QStringLiteral("Account No"), txtAccountNo);
    form->addRow(QStringLiteral("Account Group"), cmbAccountType);
    form->addRow(QStringLiteral("Bank"), bankRow);
    form->addRow(QStringLiteral("Opening Balance"), txtOpening);
    form->addRow(QStringLiteral("Currency"), cmbCurrency);
    form->addRow(QStringLiteral("Description"), txtDescription);
    form->addRow(QString(), chkClosed);

    frameFormAndButtons(this, form, {cmdAccept, cmdNew, cmdCancel, cmdDelete, cmdHelp});
    setMinimumWidth(560);

    chainTabOrder({txtAccount, txtAccountNo, cmbAccountType, cmbBank, cmdAddBank, txtOpening, cmbCurrency,
                   txtDescription, chkClosed, cmdAccept, cmdNew, cmdCancel, cmdDelete, cmdHelp});

    for (QComboBox* c : {cmbAccountType, cmbBank}) c->lineEdit()->installEventFilter(this);

}

// Acts on key release, because a pressed character is in the text only after the press has been
// handled. The event goes on to the base class in either case, so nothing is swallowed here.
bool FrmAccounts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        for (QComboBox* c : {cmbAccountType, cmbBank})
            if (watched == c->lineEdit())
                ComboAutoComplete(c, ListView::vbKeyCode(static_cast<QKeyEvent*>(event)->key()));
    }
    return ModalDialog::eventFilter(watched, event);
}

void FrmAccounts::loadCombos() {
    data().LoadAccountType(asItems(cmbAccountType).get());
    data().LoadBank(asItems(cmbBank).get());
    data().LoadCurrency(asItems(cmbCurrency).get());
    for (QComboBox* c : {cmbAccountType, cmbBank, cmbCurrency}) {
        // Qt makes the first item current when an empty combo is filled. Without this reset a new
        // account could get a group, bank or currency that nobody chose.
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
    }
}

void FrmAccounts::showAccount(int accountId) {
    db::RecordsetPtr rs = data().GetAccount(accountId);
    if (rs->Eof()) return;
    txtAccount->setText(rs->value(QStringLiteral("Account")).toString());
    txtAccountNo->setText(rs->value(QStringLiteral("AccountNo")).toString());
    selectByData(cmbAccountType, rs->value(QStringLiteral("AccountTypeID")).toInt());
    // Zero is what Save passes for an account without a bank. Nothing is selected then, and the
    // box keeps the blank state loadCombos gave it.
    const int bank = rs->value(QStringLiteral("BankID")).toInt();
    if (bank != 0) selectByData(cmbBank, bank);
    selectByData(cmbCurrency, rs->value(QStringLiteral("CurrencyID")).toInt());
    txtOpening->setText(FormatAmount(rs->value(QStringLiteral("OpeningBalance")).toDouble()));
    txtDescription->setPlainText(rs->value(QStringLiteral("Description")).toString());
    chkClosed->setChecked(rs->value(QStringLiteral("CloseAccount")).toInt() != 0);
}

void FrmAccounts::onActivate() {
    // The account the opener picked; none opens a new account (never the
    // one an earlier opening left).
    m_recordID = mAccountID;
    try {
        loadCombos();
        // Edit with no account picked falls through to AddNew, which also switches Tag to Add.
        if (Tag == DialogMode::Edit && m_recordID != 0) {
            showAccount(m_recordID);
            cmdDelete->setEnabled(true);
            return;
        }
        AddNew();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Blanks the form and proposes a group and currency: those of the row GetLastAccount returns or,
// when it returns none, group id 1 and the local currency.
void FrmAccounts::AddNew() {
    txtAccount->clear();
    txtAccountNo->clear();
    txtDescription->clear();
    loadCombos();
    db::RecordsetPtr last = data().GetLastAccount();
    if (last->Eof()) {
        selectByData(cmbAccountType, 1);
        selectByData(cmbCurrency, data().GetCurrencyLocal());
    } else {
        selectByData(cmbAccountType, last->value(QStringLiteral("AccountTypeID")).toInt());
        selectByData(cmbCurrency, last->value(QStringLiteral("CurrencyID")).toInt());
    }
    // A lone group is picked whatever the lookup above found. If the last account had group 7 and
    // the list holds just group 3, the box would otherwise stay blank.
    if (cmbAccountType->count() == 1) cmbAccountType->setCurrentIndex(0);
    txtOpening->clear();
    chkClosed->setChecked(false);
    // Id 0 with Tag at Add means that the form stands for no stored row: Save passes 0 as the
    // record id, and Delete merely closes the window.
    m_recordID = 0;
    Tag = DialogMode::Add;
}

// Hands the failed flag back so that Save can chain its checks with ||. The first failure shows
// its message and stops the rest, so one attempt gives one warning.
bool FrmAccounts::refuse(bool failed, const QString& message, QWidget* focus) {
    if (!failed) return false;
    SaveWarning(message, focus);
    return true;
}

// Stores the name, reloads the list and selects the returned id, in that order: the item that
// carries the new id does not exist before the reload. Empty boxes and names that match their
// selected item are left alone.
void FrmAccounts::createTyped() {
    if (selectedIndex(cmbAccountType) < 0 && !cmbAccountType->currentText().isEmpty()) {
        const int id = data().SetAccountType(cmbAccountType->currentText().trimmed());
        data().LoadAccountType(asItems(cmbAccountType).get());
        selectByData(cmbAccountType, id);
    }
    if (selectedIndex(cmbBank) < 0 && !cmbBank->currentText().isEmpty()) {
        const int id = data().SetBank(cmbBank->currentText().trimmed());
        data().LoadBank(asItems(cmbBank).get());
        selectByData(cmbBank, id);
    }
}

void FrmAccounts::Save() {
    const QString name = txtAccount->text();
    const QString group = cmbAccountType->currentText();
    const QString bank = cmbBank->currentText();
    // Nothing is stored before these checks pass. The name "none" is compared in lower case, so
    // "None" and "NONE" are refused too.
    if (refuse(name.isEmpty(), QStringLiteral("You need to enter an Account"), txtAccount)
        || refuse(name.toLower() == QLatin1String("none"), QStringLiteral("You can not select this as an Account"),
                  txtAccount)
        || refuse(group.isEmpty() && selectedIndex(cmbAccountType) < 0,
                  QStringLiteral("You need to enter an Account Group"), cmbAccountType)
        || refuse(group.size() > 100, QStringLiteral("Account Group must be less than 100 characters long"),
                  cmbAccountType)
        || refuse(bank.size() > 100, QStringLiteral("Bank must be less than 100 characters long"), cmbBank)
        || refuse(cmbCurrency->currentIndex() < 0, QStringLiteral("You need to select a Currency"), cmbCurrency))
        return;

    // A blank box stands for an opening balance of 0; other text has to pass ReadAmount.
    double opening = 0;
    if (!txtOpening->text().trimmed().isEmpty() && !ReadAmount(txtOpening->text(), opening)) {
        // Text that is no amount is never stored as some other figure.
        refuse(true, QStringLiteral("You need to enter a valid Opening Balance"), txtOpening);
        return;
    }
    try {
        // Must run before the ids are read below, since a typed group or bank has no item data
        // until then.
        createTyped();
        const int groupId = cmbAccountType->currentData().toInt();
        const int currencyId = cmbCurrency->currentData().toInt();
        // Emptying the box can leave Qt's index on the old bank. selectedIndex notices that the
        // text no longer matches, and the account is saved with bank 0.
        const int bankId = selectedIndex(cmbBank) < 0 ? 0 : cmbBank->currentData().toInt();
        // The save goes on only when the check hands back this record's own id, which is 0 for a
        // new account. Any other result leaves the window open with its entries.
        if (data().CheckDupAccount(name.trimmed(), m_recordID) != m_recordID) return;
        const int closed = chkClosed->isChecked() ? 1 : 0;
        const int written = data().AddAccount(name, txtAccountNo->text(), txtDescription->toPlainText(), groupId,
                                              opening, currencyId, closed, m_recordID, bankId);
        // A write that failed has been reported: the entries stay for another try.
        if (written == 0) return;
        // Keeps the shared closed flag in step when the saved account is the current one. It tests
        // the id from before the write, so it stands ahead of the assignment below.
        if (m_recordID != 0 && m_recordID == mod::CurrentAccountID) mod::CurrentAccountClosed = closed != 0;
        // Lets the opener read the id of a newly created account through recordID() after the
        // window has closed.
        m_recordID = written;
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    accept();
}

void FrmAccounts::AddEditBank() {
    if (txtAccount->text().isEmpty() && cmbAccountType->currentText().isEmpty() && cmbBank->currentText().isEmpty()
        && cmbCurrency->currentIndex() < 0) {
        refdata::BankAdd(this);
    } else if (m_recordID != 0) {
        // The id handed over is the account's, not that of the bank in the box.
        refdata::BankEdit(m_recordID, this);
    } else {
        SaveWarning(QStringLiteral("Account details have not been saved. Please save details before continuing"));
    }
    try {
        // The bank list again, with what the box showed (when the window
        // refilled itself meanwhile, that is the stored account's bank).
        const QString shown = cmbBank->currentText();
        data().LoadBank(asItems(cmbBank).get());
        // MatchFixedString compares the whole text without regard to case, so "city bank" finds
        // "City Bank".
        const int i = cmbBank->findText(shown, Qt::MatchFixedString);
        cmbBank->setCurrentIndex(shown.isEmpty() ? -1 : i);
        // A name that is not in the list goes back as plain text, and Save then treats it as a new
        // bank.
        if (cmbBank->currentIndex() < 0) cmbBank->setEditText(shown);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// A failed deletion keeps the window open. A successful one closes it with the same rejected
// result as a cancel.
void FrmAccounts::Delete() {
    if (Tag == DialogMode::Edit) {
        try {
            data().DeleteAccount(m_recordID);
        } catch (const std::exception& e) {
            reportError(e);
            return;
        }
    }
    reject();
}

} // namespace cv
