/*
 * Applies one set of choices to a fixed list of transaction ids, or deletes them all. Activation
 * empties the boxes and reloads their lists; Save then checks the entry, creates the names typed
 * anew, reads the ids back from the boxes and writes them to each row. Save and Delete each work
 * under one transaction guard, so a failure part of the way leaves no row changed. Fields left
 * empty travel as neutral codes, such as -1 for the status and 0 for the type.
 */
#include "entry/FrmAccountTransMulti.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "entry/EntryCombos.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "platform/ui/FormCaption.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

// The ids are copied into m_ids, so a later change to the caller's list does not alter which rows
// Save and Delete work on.
FrmAccountTransMulti::FrmAccountTransMulti(const QList<int>& transactionIds, QWidget* parent)
    : ModalDialog(parent), m_ids(transactionIds) {
    buildLayout();
    SetFormCaption(this, QStringLiteral("Multiple Account Transactions"));
}

// Defined here, where clsCorvanta is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
FrmAccountTransMulti::~FrmAccountTransMulti() = default;

// Created on the first call and then kept by the dialog. m_data is null until that call, so the
// other methods go through data().
clsCorvanta& FrmAccountTransMulti::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

void FrmAccountTransMulti::buildLayout() {
    setObjectName(QStringLiteral("FrmAccountTransMulti"));
    makeEntryBoxes(*this, this, false);

    QGroupBox* statusBox = radioRow(this, {"Uncleared", "Cleared", "Reconciled"}, "opPayment", opPayment);

    auto button = [this](const char* caption, const char* tip) { return dialogButton(this, caption, tip); };
    cmdAccept = button("&Save", "Save");
    cmdDelete = button("&Delete", "Delete");
    cmdCancel = button("&Close", "Close");
    cmdHelp = button("&Help", "Help");
    cmdAccept->setDefault(true);
    nameWidgets({{cmdAccept, "cmdAccept"}, {cmdDelete, "cmdDelete"}, {cmdCancel, "cmdCancel"}, {cmdHelp, "cmdHelp"}});

    QGridLayout* grid = entryGrid();
    auto label = [this](const char* t) { return new QLabel(QString::fromLatin1(t), this); };
    grid->addWidget(label("Type"), 0, 0);
    grid->addWidget(cmbType, 0, 1);
    grid->addWidget(label("Payment Type"), 0, 2);
    grid->addWidget(cmbPayment, 0, 3);
    grid->addWidget(lblAccount, 1, 0);
    grid->addWidget(cmbAccount, 1, 1, 1, 3);
    addPayeeRow(grid, 2, *this);
    addCategoryRow(grid, 3, *this);
    grid->addWidget(statusBox, 4, 0, 1, 4);
    stretchFieldColumns(grid, 160);
    grid->setRowStretch(5, 1);

    chainTabOrder({cmbType, cmbPayment, cmbAccount, cmbPayee, cmbCategory, cmbSubCategory, opPayment[0],
                   opPayment[1], opPayment[2], cmdAccept, cmdDelete, cmdCancel, cmdHelp});
    frameFieldsAndButtons(this, grid, buttonColumn({cmdAccept, cmdDelete, cmdCancel}, cmdHelp));

    connect(cmbCategory, &QComboBox::editTextChanged, this, [this](const QString&) { categoryChanged(); });
    completeWhileTyping({cmbCategory, cmbPayee, cmbPayment, cmbSubCategory});
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, 300);
}

void FrmAccountTransMulti::fillCategoryList() { loadCategoriesQuietly(cmbCategory, data()); }

void FrmAccountTransMulti::LoadAllData() {
    loadCombo(cmbPayment, [&](IItemList* l) { data().LoadPayment(l); });
    loadCombo(cmbAccount, [&](IItemList* l) { data().LoadAccountAll(l, true); });
    fillCategoryList();
    loadCombo(cmbPayee, [&](IItemList* l) { data().LoadPayee(l); });
    loadCombo(cmbType, [&](IItemList* l) { data().LoadTransType(l, 2); });
    clearQuietly(cmbSubCategory);
    // No status chosen: the rows keep theirs.
    for (QRadioButton* b : opPayment) {
        // Qt does not let the checked button of an auto-exclusive group be unchecked, so
        // exclusivity is lifted while the buttons are cleared.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // The register's own account, which leaves the rows where they are.
    selectId(cmbAccount, mod::CurrentAccountID);
}

void FrmAccountTransMulti::onActivate() {
    try {
        LoadAllData();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Refills the sub-categories for the text now in the category box. Empty text returns early and
// leaves the sub-category list as it was.
void FrmAccountTransMulti::categoryChanged() {
    const QString text = cmbCategory->currentText();
    if (text.isEmpty()) return;
    try {
        loadCombo(cmbSubCategory, [&](IItemList* l) { data().LoadSubCategory(text, l); });
    } catch (const std::exception&) {
        // Only a proposal while the user types: a data file that fails is
        // reported by the save that follows.
    }
}

bool FrmAccountTransMulti::check(bool failed, const QString& message, QWidget* focus) {
    return refuseSave(failed, message, focus);
}

// True stops Save. The tests are joined by ||, so the first one that refuses ends the chain and
// the later ones are not run.
bool FrmAccountTransMulti::changeRefused() {
    const bool nothing = cmbPayment->currentText().isEmpty() && cmbPayee->currentText().isEmpty()
                         && cmbCategory->currentText().isEmpty() && SelectedIndex(cmbPayment) < 0
                         && cmbType->currentIndex() < 0 && cmbAccount->currentIndex() < 0
                         && SelectedIndex(cmbPayee) < 0 && SelectedIndex(cmbCategory) < 0;
    return check(nothing,
                 QStringLiteral("You need to select at least one from Type, Payment Type, Account, Payee or Category"),
                 cmbPayment)
           || nameTooLong(cmbPayment, QStringLiteral("Payment Type")) || nameTooLong(cmbPayee, QStringLiteral("Payee"))
           || nameTooLong(cmbCategory, QStringLiteral("Category"))
           || nameTooLong(cmbSubCategory, QStringLiteral("Sub Category"))
           || check(!cmbSubCategory->currentText().isEmpty() && cmbCategory->currentText().isEmpty(),
                    QStringLiteral("You need to enter a Category"), cmbCategory);
}

// The button's index is the code, so Cleared gives 1. With no button chosen the result is -1,
// since 0 already means Uncleared.
int FrmAccountTransMulti::statusCode() const {
    for (int i = 0; i < 3; ++i)
        if (opPayment[i]->isChecked()) return i;
    return -1;
}

// 0 means that no type was chosen; a text other than the three compared here gives 0 as well.
int FrmAccountTransMulti::typeCode() const {
    if (cmbType->currentIndex() < 0) return 0;
    const QString type = cmbType->currentText();
    if (type == QLatin1String("Income")) return 1;
    if (type == QLatin1String("Expense")) return -1;
    if (type == QLatin1String("Reverse")) return 2;
    return 0;
}

void FrmAccountTransMulti::createTypedNames() {
    createTypedEntryNames(*this, data(), [&] { fillCategoryList(); });
}

void FrmAccountTransMulti::Save() {
    if (changeRefused()) return;
    const int type = typeCode();
    const int status = statusCode();
    // What the user typed, to put back when the change is rolled back.
    const TypedNames typed(*this);
    try {
        WaitCursor wait;
        // The new names and every row change together or not at all.
        store::TransactionGuard guard;
        // Has to come before the ids are read: a name typed anew has no list entry, and so no id,
        // until it is created.
        createTypedNames();
        const int accountId = selectedData(cmbAccount);
        const int paymentId = selectedData(cmbPayment);
        const int payeeId = selectedData(cmbPayee);
        const int categoryId = chosenCategoryId(*this);
        for (int id : m_ids) {
            data().UpdateMultiTransaction(id, status, accountId, paymentId, payeeId, categoryId, type);
            // Lets the window repaint between rows. User input stays queued, so a click on Save or
            // Close cannot run inside the loop.
            yieldToEvents(QEventLoop::ExcludeUserInputEvents);
        }
        guard.commit();
    } catch (const std::exception& e) {
        // The guard was destroyed when the exception left the try block, so the lists are read
        // after the rollback and hold no name that was undone. The dialog stays open for another
        // try, as accept() is not reached.
        typed.reloadAndRestore(data());
        reportError(e);
        return;
    }
    accept();
}

void FrmAccountTransMulti::Delete() {
    if (m_ids.isEmpty()) {
        MsgBox(QStringLiteral("No items available"), vbOKOnly | vbInformation, QStringLiteral("Delete Item"));
        return;
    }
    const int n = int(m_ids.size());
    const int answer =
        n > 1 ? MsgBox(QStringLiteral("Do you wish to delete these ") + QString::number(n) + QStringLiteral(" items?"),
                       vbYesNo | vbInformation, QStringLiteral("Delete Items?"))
              : MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                       QStringLiteral("Delete Item?"));
    if (answer == vbYes) {
        try {
            WaitCursor wait;
            store::TransactionGuard guard;
            // If the third of five deletions throws, the guard ends without a commit and the first
            // two are undone as well.
            for (int id : m_ids) {
                data().DeleteTransaction(id);
                yieldToEvents(QEventLoop::ExcludeUserInputEvents);
            }
            guard.commit();
        } catch (const std::exception& e) {
            reportError(e);
        }
    }
    // Reached after Yes, No and a reported failure alike; only the empty list above leaves the
    // dialog open.
    accept();
}

} // namespace cv
