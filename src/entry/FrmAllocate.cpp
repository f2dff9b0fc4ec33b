/*
 * Splits the amount of one transaction or schedule into items, each with its own category.
 * SetTransactionInfo has to run before activation, because it sets the parent id, the signed total
 * and the kind of parent that the other methods use. PoplvAllocate is the hub: it lists the stored
 * items, ends any editing and proposes the part of the total still open as the next amount.
 * Choosing a row switches Save from adding to overwriting through m_editing, and a successful save
 * or delete leads back to PoplvAllocate.
 */
#include "entry/FrmAllocate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "entry/FrmAccountTrans.h"
#include "platform/LeadingNumber.h"
#include "platform/MessageService.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/FormCaption.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

namespace {

// Runs a step whose failure the user must see: it is reported and the
// dialog goes on from where it stands.
template <class F> bool reportErrors(F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
}

} // namespace

FrmAllocate::FrmAllocate(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmAllocate"));
    lvAllocated = new ListView(this);
    lvAllocated->setFullRowSelect(true);
    lvAllocated->setMinimumSize(520, 180);
    cmbCategory = new QComboBox(this);
    cmbSubCategory = new QComboBox(this);
    for (QComboBox* c : {cmbCategory, cmbSubCategory}) {
        // Must come first: lineEdit() is null until the box is editable, and the event filter
        // below is installed on it.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // Qt's own completer is taken off so that it does not compete with ComboAutoComplete,
        // which eventFilter runs.
        c->setCompleter(nullptr);
        c->lineEdit()->installEventFilter(this);
        fitNameBox(c);
    }
    txtDescription = new QLineEdit(this);
    txtDescription->setMaxLength(200);
    txtReference = new QLineEdit(this);
    txtReference->setMaxLength(25);
    txtAmount = new AmountEdit(this);
    auto button = [this](const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        // In a dialog, a focused auto-default button would take the Enter key over from cmdAccept.
        b->setAutoDefault(false);
        return b;
    };
    cmdAccept = button("&Save");
    cmdNew = button("Add &New");
    cmdDelete = button("&Delete");
    cmdCancel = button("&Close");
    cmdHelp = button("&Help");
    cmdAccept->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Category / Sub Category"), this), 0, 0);
    grid->addWidget(cmbCategory, 0, 1);
    grid->addWidget(cmbSubCategory, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0);
    grid->addWidget(txtDescription, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Reference"), this), 2, 0);
    grid->addWidget(txtReference, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Amount"), this), 3, 0);
    grid->addWidget(txtAmount, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(lvAllocated, 1);
    left->addLayout(grid);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAccept, cmdNew, cmdDelete, cmdCancel}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(14);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    // This signal fires for typing and also when setCurrentIndex changes the text. RowClick and
    // Save rely on that: selecting a parent category there fills cmbSubCategory before their next
    // line runs.
    connect(cmbCategory, &QComboBox::editTextChanged, this, [this](const QString&) { categoryChanged(); });
    connect(lvAllocated, &ListView::itemClick, this, [this](ListItem*) { RowClick(); });
    connect(lvAllocated, &ListView::itemSelect, this, [this](ListItem*) { RowClick(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { DeleteItem(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, 300);

    SetFormCaption(this, QStringLiteral("Allocate Items"));
}

FrmAllocate::~FrmAllocate() = default;

clsCorvanta& FrmAllocate::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

// lSign gives the total the sign that its items carry: 80 with sign -1 is kept as -80, and an item
// of -30 then leaves -50. An lType other than "SCHEDULE" is handled as a transaction.
void FrmAllocate::SetTransactionInfo(int lTransId, const QString& sCurrency, double dAmt, int lSign,
                                     const QString& lType) {
    m_parentId = lTransId;
    m_currency = sCurrency;
    m_total = dAmt * lSign;
    m_schedule = lType == QLatin1String("SCHEDULE");
}

// Completion waits for the key release, when the typed character is already in the box. The event
// still goes on to the base class, so it is not swallowed here.
bool FrmAllocate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        for (QComboBox* c : {cmbCategory, cmbSubCategory})
            if (watched == c->lineEdit()) ComboAutoComplete(c, static_cast<QKeyEvent*>(event)->key());
    }
    return ModalDialog::eventFilter(watched, event);
}

// Adds up the items from the data file, not from the list on screen. No parent, or a recordset
// that is missing or not open, counts as 0; exceptions are left to the caller.
double FrmAllocate::storedSum() {
    double sum = 0;
    if (m_parentId == 0) return 0;
    db::RecordsetPtr rs = m_schedule ? data().GetAllocatedSchedule(m_parentId) : data().GetAllocated(m_parentId);
    if (!rs || rs->State() != db::adStateOpen) return 0;
    for (; !rs->Eof(); rs->MoveNext()) sum += rs->value(QStringLiteral("Amount")).toDouble();
    return sum;
}

void FrmAllocate::showRest(double rest) {
    txtAmount->setText(FormatAmount(rest));
    QPalette p = txtAmount->palette();
    p.setColor(QPalette::Text, AmountValue(txtAmount->text()) < 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    txtAmount->setPalette(p);
}

// When reading fails part of the way, the error is reported and the rest is worked out from the
// rows read so far. The category boxes are left alone; callers that want them empty clear them
// themselves.
void FrmAllocate::PoplvAllocate() {
    double sum = 0;
    if (m_parentId != 0) {
        reportErrors([&] {
            // Columns are added only while the list has none, so a refill does not repeat them.
            // They take nine tenths of the width: of 6000, they get 1500, 1500, 1200 and 1200.
            if (lvAllocated->columnCount() == 0) {
                const double w = lvAllocated->widthTwips();
                lvAllocated->addColumn(QStringLiteral("Category"), w / 4);
                lvAllocated->addColumn(QStringLiteral("Description"), w / 4);
                lvAllocated->addColumn(QStringLiteral("Ref"), w / 5);
                lvAllocated->addColumn(QStringLiteral("Amount (") + m_currency + QStringLiteral(")"), w / 5,
                                       lvwColumnRight);
            }
            lvAllocated->clear();
            db::RecordsetPtr rs =
                m_schedule ? data().GetAllocatedSchedule(m_parentId) : data().GetAllocated(m_parentId);
            if (!rs || rs->State() != db::adStateOpen) return;
            for (; !rs->Eof(); rs->MoveNext()) {
                QString text = rs->value(QStringLiteral("Category")).toString();
                const QString sub = rs->value(QStringLiteral("SubCategory")).toString();
                if (!sub.isEmpty()) text += QStringLiteral(":") + sub;
                const double amount = rs->value(QStringLiteral("Amount")).toDouble();
                // The key carries the id for selectedItemId: transaction 42 gets "42*", whose
                // leading number is read back as 42.
                ListItem* item = lvAllocated->addItem(
                    rs->value(QStringLiteral("transactionid")).toString() + QStringLiteral("*"), text);
                if (!item) continue;
                item->setSubItem(1, rs->value(QStringLiteral("Description")).toString());
                item->setSubItem(2, rs->value(QStringLiteral("Reference")).toString());
                item->setSubItem(3, FormatAmount(amount));
                sum += amount;
            }
        });
    }
    txtDescription->clear();
    txtReference->clear();
    // Without this, the next Save could overwrite the row edited before instead of adding an item.
    m_editing = false;
    // A total of 100 with items of 60 and 30 proposes 10. With no parent the sum stays 0 and the
    // whole total is proposed.
    showRest(m_total - sum);
}

void FrmAllocate::loadCategories() {
    {
        // Filling a box can select an entry by itself; blocked signals keep categoryChanged from
        // reading sub-categories for it.
        QSignalBlocker block(cmbCategory);
        data().LoadCategory(asItems(cmbCategory).get());
        cmbCategory->setCurrentIndex(-1);
    }
    cmbCategory->setEditText(QString());
}

void FrmAllocate::onActivate() {
    PoplvAllocate();
    reportErrors([&] { loadCategories(); });
    {
        QSignalBlocker block(cmbSubCategory);
        cmbSubCategory->clear();
        cmbSubCategory->setEditText(QString());
    }
    cmdDelete->setEnabled(false);
}

void FrmAllocate::categoryChanged() {
    const QString text = cmbCategory->currentText();
    if (text.isEmpty()) return;
    // Runs at every key typed into the category: a failing read leaves the
    // sub-categories empty and is passed over (a box per key would bury the
    // entry); nothing is written here, and Save reports a failing data file.
    try {
        QSignalBlocker block(cmbSubCategory);
        data().LoadSubCategory(text, asItems(cmbSubCategory).get());
        cmbSubCategory->setCurrentIndex(-1);
        cmbSubCategory->setEditText(QString());
    } catch (const std::exception&) {
    }
}

// 0 stands for no selected item: RowClick and DeleteItem then leave the database alone, and Save
// writes a new item.
int FrmAllocate::selectedItemId() const {
    ListItem* item = lvAllocated->count() > 0 ? lvAllocated->selectedItem() : nullptr;
    return item ? leadingWholeNumber(item->key(), keyReading) : 0;
}

void FrmAllocate::RowClick() {
    const int id = selectedItemId();
    if (id == 0) return;
    // An item that cannot be read is not taken up for editing: a Save would
    // otherwise write the fields still shown over it.
    const bool read = reportErrors([&] {
        db::RecordsetPtr rs = m_schedule ? data().GetSchedule(id) : data().GetTransaction(id);
        if (!rs || rs->Eof()) return;
        const int categoryId = rs->value(QStringLiteral("CategoryId")).toInt();
        // The id may be that of a category or a sub-category. If it is 12 with parent 5, 12 is not
        // found in cmbCategory and the index becomes -1; parent 5 is then looked up and selected
        // instead.
        cmbCategory->setCurrentIndex(GetComboIndexByItemData(cmbCategory, categoryId));
        if (cmbCategory->currentIndex() < 0) {
            const int parent = data().GetParentCategoryID(categoryId);
            if (parent != 0) {
                cmbCategory->setCurrentIndex(GetComboIndexByItemData(cmbCategory, parent));
                // Works only after the parent is selected: that change runs categoryChanged, which
                // loads the sub-categories searched here.
                cmbSubCategory->setCurrentIndex(GetComboIndexByItemData(cmbSubCategory, categoryId));
            }
        }
        ListItem* item = lvAllocated->selectedItem();
        txtDescription->setText(item->subItem(1));
        txtReference->setText(item->subItem(2));
        txtAmount->setText(item->subItem(3));
        QPalette p = txtAmount->palette();
        p.setColor(QPalette::Text, AmountValue(item->subItem(3)) < 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
        txtAmount->setPalette(p);
        cmdDelete->setEnabled(true);
    });
    if (read) m_editing = true;
}

// Starts an empty entry. PoplvAllocate at the end resets m_editing, so the next Save adds an item
// even if a row was being edited.
void FrmAllocate::AddNew() {
    double sum = 0;
    reportErrors([&] { sum = storedSum(); });
    reportErrors([&] { loadCategories(); });
    {
        QSignalBlocker block(cmbSubCategory);
        cmbSubCategory->clear();
        cmbSubCategory->setEditText(QString());
    }
    txtDescription->clear();
    txtReference->clear();
    showRest(m_total - sum);
    PoplvAllocate();
}

void FrmAllocate::Save() {
    auto fail = [](const QString& text, QWidget* focus) { SaveWarning(text, focus); };
    double amount = 0;
    if (cmbCategory->currentText().isEmpty() && cmbCategory->currentIndex() < 0)
        return fail(QStringLiteral("You need to enter a Category"), cmbCategory);
    if (cmbCategory->currentText().size() > 100)
        return fail(QStringLiteral("Category must be less than 100 characters long"), cmbCategory);
    if (cmbSubCategory->currentText().size() > 100)
        return fail(QStringLiteral("Sub Category must be less than 100 characters long"), cmbSubCategory);
    if (!ReadAmount(txtAmount->text(), amount) || amount == 0)
        return fail(QStringLiteral("Please enter a valid value for Amount"), txtAmount);

    int itemId = 0;
    // A selected row counts only once RowClick has taken it up; otherwise itemId stays 0 and the
    // item is written as a new one.
    if (lvAllocated->count() > 0 && m_editing) itemId = selectedItemId();
    // The value to store is read back from this text further down, so the data file gets the
    // amount as displayed.
    txtAmount->setText(FormatAmount(amount));

    // What the user typed, to put back when the write fails.
    const QString typedCategory = cmbCategory->currentText(), typedSub = cmbSubCategory->currentText();
    const int indexCategory = cmbCategory->currentIndex(), indexSub = cmbSubCategory->currentIndex();
    const QString typedDescription = txtDescription->text(), typedReference = txtReference->text();
    try {
        // A category typed anew and the item (with its parent's link) are
        // kept together or not at all.
        store::TransactionGuard guard;
        if (!typedCategory.isEmpty()) {
            const int id = data().SetiSubCategory(typedCategory.trimmed(), typedSub.trimmed());
            // A category created just now is not in the list yet, so the list is read again. That
            // empties the box, which is why the typed texts were copied beforehand.
            loadCategories();
            cmbCategory->setCurrentIndex(GetComboIndexByItemData(cmbCategory, id));
            if (cmbCategory->currentIndex() < 0) {
                const int parent = data().GetParentCategoryID(id);
                if (parent != 0) {
                    cmbCategory->setCurrentIndex(GetComboIndexByItemData(cmbCategory, parent));
                    cmbSubCategory->setCurrentIndex(GetComboIndexByItemData(cmbSubCategory, id));
                }
            }
        }
        if (SelectedIndex(cmbCategory) >= 0) {
            int categoryId = cmbCategory->currentData().toInt();
            // A selected sub-category replaces its parent's id, so the item is stored under the
            // more specific of the two.
            if (SelectedIndex(cmbSubCategory) >= 0) categoryId = cmbSubCategory->currentData().toInt();
            const QString description = typedDescription.trimmed();
            const QString reference = typedReference.trimmed();
            const double value = AmountValue(txtAmount->text());
            if (m_schedule)
                data().UpdateAllocatedItemSchedule(itemId, categoryId, description, value, m_parentId, reference);
            else
                data().UpdateAllocatedItem(itemId, categoryId, description, value, m_parentId, reference);
        }
        guard.commit();
    } catch (const std::exception& e) {
        // Rolled back by the guard: the parent and its items are as they
        // were. The entry stays as typed for another try; a category created
        // by this save went with the rollback, so the lists are read again
        // (a list that cannot be read keeps the typed text without a
        // selection, and the next save creates the name afresh).
        bool listsRead = true;
        // A second failure is caught here so that the typed entry is still put back and the first
        // error is still reported.
        try {
            loadCategories();
        } catch (const std::exception&) {
            listsRead = false;
        }
        RestoreTyped(cmbCategory, typedCategory, listsRead ? indexCategory : -1);
        // categoryChanged empties the sub-category box, so it has to run before the typed
        // sub-category is put back.
        categoryChanged();
        RestoreTyped(cmbSubCategory, typedSub, listsRead ? indexSub : -1);
        txtDescription->setText(typedDescription);
        txtReference->setText(typedReference);
        reportError(e);
        // PoplvAllocate is not reached, so m_editing keeps its value and another Save goes to the
        // same item.
        return;
    }
    PoplvAllocate();
}

void FrmAllocate::DeleteItem() {
    const int id = selectedItemId();
    if (id != 0) {
        try {
            if (m_schedule) data().DeleteAllocatedSchedule(id);
            else data().DeleteAllocated(id);
        } catch (const std::exception& e) {
            // The item stays, and so does the entry shown for it.
            reportError(e);
            return;
        }
    }
    cmbCategory->setCurrentIndex(-1);
    cmbSubCategory->setCurrentIndex(-1);
    txtDescription->clear();
    txtReference->clear();
    txtAmount->clear();
    QPalette p = txtAmount->palette();
    p.setColor(QPalette::Text, QColor(0, 0, 0));
    txtAmount->setPalette(p);
    cmdDelete->setEnabled(false);
    // Fills txtAmount again, now with the deleted item's share back in the rest: with a total of
    // 100 and items of 60 and 30, deleting the 30 proposes 40.
    PoplvAllocate();
}

// AddNew drops an unfinished entry and puts the rest into txtAmount, so the amount tested below is
// the unallocated part and not what the user was typing. With 10 of 100 left the question appears,
// and an answer other than Yes keeps the dialog open.
void FrmAllocate::reject() {
    AddNew();
    if (AmountValue(txtAmount->text()) != 0
        && MsgBox(QStringLiteral("Allocated items do not match total amount. Do you want to update the total amount?"),
                  vbYesNo | vbInformation, QStringLiteral("Exit Allocate Items?"))
               != vbYes)
        return;
    ModalDialog::reject();
}

} // namespace cv
