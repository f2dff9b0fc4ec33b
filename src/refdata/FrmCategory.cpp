/*
 * Runs the modal editor for one category or sub-category and its budget. The opener gives mode and
 * id through open; activation fills the lists and then shows the stored row or starts a new one.
 * Save goes in stages: checkEntries looks at the boxes alone, settleRow asks the database which
 * row is to be written, a changed category name is confirmed, and AddCategory writes. Category and
 * sub-category have ids of their own, so the two name boxes together decide which record a save
 * touches.
 */
#include "refdata/FrmCategory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ui/ModForms.h"
#include "panes/DialogInterfaces.h"
#include "platform/MessageService.h"
#include "platform/ui/FormCaption.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

// The merge interface may be null, and the Merge button then does nothing. Otherwise it is used on
// a later click, so it has to stay alive as long as the window can be used.
FrmCategory::FrmCategory(IPayeeCategoryDialogs* merge, QWidget* parent) : ModalDialog(parent), m_merge(merge) {
    setObjectName(QStringLiteral("FrmCategory"));
    // The category box takes longer names so that Save can refuse them with its message.
    cmbCategory = new NameCombo(32767, this);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    cmbCategory->setMaxVisibleItems(20);
    txtSubCategory = new QLineEdit(this);
    txtSubCategory->setObjectName(QStringLiteral("txtSubCategory"));
    txtSubCategory->setMaxLength(100);
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbBudgetPeriod = new QComboBox(this);
    cmbBudgetPeriod->setObjectName(QStringLiteral("cmbBudgetPeriod"));
    txtBudget = new AmountEdit(this);
    txtBudget->setObjectName(QStringLiteral("txtBudget"));
    txtDescription = new DescriptionBox(200, this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setFixedHeight(80);

    const auto makeButton = [this](const QString& caption, const QString& name, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        // Qt makes push buttons in a dialog auto-default, and the focused one would then take
        // Enter away from Save, the default button.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        return b;
    };
    cmdAccept = makeButton(QStringLiteral("&Save"), QStringLiteral("cmdAccept"), QStringLiteral("Save"));
    cmdNew = makeButton(QStringLiteral("Add &New"), QStringLiteral("cmdNew"), QStringLiteral("Add New"));
    cmdCancel = makeButton(QStringLiteral("&Close"), QStringLiteral("cmdCancel"), QStringLiteral("Close"));
    cmdMerge = makeButton(QStringLiteral("&Merge..."), QStringLiteral("cmdMerge"), QStringLiteral("Merge Category"));
    cmdHelp = makeButton(QStringLiteral("&Help"), QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdDelete = makeButton(QStringLiteral("&Delete"), QStringLiteral("cmdDelete"), QStringLiteral("Delete"));
    cmdAccept->setDefault(true);
    cmdDelete->setEnabled(false);
    // Enter in the description saves, as everywhere else in this window.
    txtDescription->enterClicks(cmdAccept);
    // Needs the widgets made above, since it places them and chains their tab order.
    buildLayout();

    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdMerge, &QPushButton::clicked, this, [this] { Merge(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    setWindowHelp(this, {cmdHelp}, HelpCategories);

    SetFormCaption(this, QStringLiteral("Category"));
}

void FrmCategory::buildLayout() {
    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(8);
    const auto row = [&](int r, const QString& caption, QWidget* w) {
        auto* lbl = new QLabel(caption, this);
        lbl->setBuddy(w);
        fields->addWidget(lbl, r, 0, w == txtDescription ? Qt::AlignTop : Qt::Alignment());
        fields->addWidget(w, r, 1);
    };
    row(0, QStringLiteral("Category"), cmbCategory);
    row(1, QStringLiteral("Sub Category"), txtSubCategory);
    row(2, QStringLiteral("Budget Type"), cmbType);
    row(3, QStringLiteral("Budget Period"), cmbBudgetPeriod);
    row(4, QStringLiteral("Budget"), txtBudget);
    row(5, QStringLiteral("Description"), txtDescription);
    fields->setColumnMinimumWidth(1, 300);
    // Row 6 is empty and takes up the spare height, so the six rows above stay together at the
    // top.
    fields->setRowStretch(6, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {cmdAccept, cmdNew, cmdCancel, cmdMerge}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addSpacing(12);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdDelete);

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(16);
    top->addLayout(fields, 1);
    top->addLayout(buttons);

    const QList<QWidget*> order{cmbCategory, txtSubCategory, cmbType, cmbBudgetPeriod, txtBudget, txtDescription,
                                cmdAccept, cmdNew, cmdCancel, cmdMerge, cmdHelp, cmdDelete};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));
}

// Stores the two values and loads nothing; onActivate reads them, so this has to be called before
// the window is shown.
void FrmCategory::open(DialogMode mode, int recordId) {
    Tag = mode;
    m_recordId = recordId;
}

void FrmCategory::showBudget(double value) { txtBudget->setText(FormatAmount(value)); }

void FrmCategory::fillLists() {
    m_data.LoadPeriods(asItems(cmbBudgetPeriod).get(), true);
    // The blank item carries 0, the same value Save passes when no period is selected.
    cmbBudgetPeriod->insertItem(0, QString(), QVariant(0));
    cmbBudgetPeriod->setCurrentIndex(-1);
    m_data.LoadTransType(asItems(cmbType).get(), 0);
    cmbType->setCurrentIndex(-1);
    m_data.LoadCategory(asItems(cmbCategory).get(), nullptr, 0, false);
    cmbCategory->setCurrentIndex(-1);
    cmbCategory->setEditText(QString());
}

void FrmCategory::onActivate() {
    try {
        db::RecordsetPtr row;
        if (m_recordId != 0) row = m_data.GetCategory(m_recordId);
        fillLists();
        // Takes off a lock left by the record shown before. showStored sets it again where the new
        // record needs it.
        cmbCategory->setLocked(false);
        if (Tag == DialogMode::Edit && m_recordId != 0) {
            if (row && !row->Eof()) showStored(row);
            row.reset();
            showBudget(AmountValue(txtBudget->text()));
            cmdDelete->setEnabled(true);
            cmdMerge->setEnabled(true);
        } else {
            // Reached by Add and also by Edit without an id; AddNew turns Tag to Add in both
            // cases.
            AddNew();
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
    cmbCategory->setFocus();
}

// Selects the category by the record's own id first and by its parent's id second. For
// sub-category 12 under category 4 the list has no item 12, so the parent lookup gives 4 and that
// item is selected. With no parent either, the index stays negative and no category is selected.
void FrmCategory::showStored(const db::RecordsetPtr& row) {
    int index = GetComboIndexByItemData(cmbCategory, m_recordId);
    if (index < 0) {
        // A sub-category: its category's own row.
        const int parent = m_data.GetParentCategoryID(m_recordId);
        if (parent != 0) index = GetComboIndexByItemData(cmbCategory, parent);
    }
    cmbCategory->setCurrentIndex(index);
    const QString sub = db::nullableText(row, QStringLiteral("SubCategory"));
    if (!sub.isEmpty()) {
        txtSubCategory->setText(sub);
        // While a sub-category is shown, its category name is locked, so an edit concerns the
        // sub-category's own name.
        cmbCategory->setLocked(true);
    }
    const db::Variant type = row->value(QStringLiteral("Type"));
    cmbType->setCurrentIndex(type.isNull() ? -1 : GetComboIndexByItemData(cmbType, type.toInt()));
    const db::Variant period = row->value(QStringLiteral("BudgetPeriod"));
    // The row gives the period as text and not as the item's id, so it is searched by text. A text
    // that is not in the list leaves nothing selected.
    if (!period.isNull()) cmbBudgetPeriod->setCurrentIndex(cmbBudgetPeriod->findText(period.toString()));
    const db::Variant budget = row->value(QStringLiteral("Budget"));
    showBudget(budget.isNull() ? 0.0 : budget.toDouble());
    txtDescription->setText(db::nullableText(row, QStringLiteral("Description")));
    // The transfer categories keep their names.
    const QString name = cmbCategory->currentText().toLower();
    // The comparison is made in lower case, so "Credit" and "DEBIT" are locked as well.
    if (name == QLatin1String("credit") || name == QLatin1String("debit")) cmbCategory->setLocked(true);
}

// Also detaches the form from a record on display: with the id at 0, the next Save no longer
// refers to that row. The Delete button may still be enabled from before, but with Tag at Add it
// just closes the window.
void FrmCategory::AddNew() {
    cmdMerge->setEnabled(false);
    m_recordId = 0;
    txtDescription->clear();
    txtSubCategory->clear();
    cmbCategory->setCurrentIndex(-1);
    cmbCategory->setEditText(QString());
    cmbCategory->setLocked(false);
    showBudget(0);
    try {
        m_data.LoadPeriods(asItems(cmbBudgetPeriod).get(), true);
    } catch (const std::exception& e) {
        reportError(e);
    }
    cmbBudgetPeriod->setCurrentIndex(-1);
    Tag = DialogMode::Add;
}

// Reads the boxes without touching the database. The first failed check gives its warning, puts
// the focus on a box and ends the rest.
bool FrmCategory::checkEntries() {
    const QString category = cmbCategory->currentText();
    if (category.isEmpty() && cmbCategory->currentIndex() < 0) {
        SaveWarning(QStringLiteral("You need to enter a Category"), cmbCategory);
        return false;
    }
    if (category.size() > 100) {
        SaveWarning(QStringLiteral("Category must be less than 100 characters long"), cmbCategory);
        return false;
    }
    if (txtSubCategory->text().size() > 100) {
        SaveWarning(QStringLiteral("Sub Category must be less than 100 characters long"), txtSubCategory);
        return false;
    }
    // Letters in the budget box are no budget: refused, never read as zero.
    if (txtBudget->holdsNoNumber()) {
        SaveWarning(QStringLiteral("Please enter a valid value for Budget"), txtBudget);
        return false;
    }
    // Type and period are required as soon as there is a budget: 50 without a type is refused,
    // while 0 is accepted without either.
    if (AmountValue(txtBudget->text()) != 0) {
        if (cmbType->currentIndex() < 0) {
            SaveWarning(QStringLiteral("You need to enter a Budget Type, when setting a budget"), txtBudget);
            return false;
        }
        if (cmbBudgetPeriod->currentIndex() < 0) {
            SaveWarning(QStringLiteral("You need to select a Budget Period, when setting a budget"), cmbBudgetPeriod);
            return false;
        }
    }
    return true;
}

// Settles which row the save writes. On entry id is the shown record, 0 for a new one; on success
// it is the row to write, with 0 for a new row. False means that the save must stop. Both values
// are changed in place, so the caller should pass copies.
bool FrmCategory::settleRow(int& id, bool& spread) {
    const QString category = cmbCategory->currentText().trimmed();
    const QString sub = txtSubCategory->text().trimmed();
    const int found = m_data.CheckDupCategory(category, id);
    if (sub.isEmpty()) {
        // Without a sub-category the name must belong to this record. Typing "Food" as a new
        // category when row 4 already has that name gives 4 against 0 and is refused.
        if (found != id) {
            MsgBox(QStringLiteral("Category already exists"), vbInformation, QStringLiteral("Duplicate Record"));
            cmbCategory->setFocus();
            return false;
        }
        return true;
    }
    // With a sub-category there are three cases. A new "Bread" under the stored "Food" gives 4
    // against 0, so spread goes off. "Bread" typed while category 4 itself is shown gives 4
    // against 4, so id becomes 0 as well. A category that is new too gives 0 against 0, and spread
    // stays on.
    if (found != id) {
        spread = false;   // the category's row exists: only the sub-category row is written
    } else if (id != 0) {
        id = 0;           // a sub-category typed over a category: a new row, the shown one stays
        spread = false;
    }
    // Compares with the id as settled above: a sub-category that becomes a new row is checked
    // against 0, not against the category that was shown.
    if (m_data.CheckDupSubCategory(category, sub, id) != id) {
        txtSubCategory->setFocus();
        return false;
    }
    return true;
}

void FrmCategory::Save() {
    if (!checkEntries()) return;
    const QString category = cmbCategory->currentText();
    // A copy, because settleRow may set it to 0. When the save is refused or fails, m_recordId
    // still names the record on display.
    int id = m_recordId;
    bool spread = true;
    try {
        if (!settleRow(id, spread)) return;
        // The question concerns an existing category saved without a sub-category. The names are
        // compared exactly, so changing "Food" to "food" asks too, and any answer but Yes ends the
        // save with nothing written.
        if (id != 0 && !category.isEmpty() && txtSubCategory->text().trimmed().isEmpty()) {
            db::RecordsetPtr row = m_data.GetCategory(id);
            if (!row->Eof() && db::nullableText(row, QStringLiteral("Category")) != category) {
                // The row is let go before the question, so it is not held for as long as the
                // message box stays open.
                row.reset();
                const int answer =
                    MsgBox(QStringLiteral("Do you want to amend the name for this category and all sub categories"),
                           vbYesNo | vbInformation, QStringLiteral("Amend Category"));
                if (answer != vbYes) return;
            }
        }
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    const int type = cmbType->currentIndex() < 0 ? 0 : cmbType->currentData().toInt();
    int period = 0;
    double budget = 0;
    // Without a period the budget stays 0. No figure is lost by that, because checkEntries has
    // already refused a non-zero budget with no period selected.
    if (cmbBudgetPeriod->currentIndex() >= 0) {
        period = cmbBudgetPeriod->currentData().toInt();
        budget = AmountValue(txtBudget->text());
    }
    // A failed write has been reported and rolled back; the entries stay.
    if (m_data.AddCategory(category, txtSubCategory->text(), txtDescription->text(), type, period, budget, id,
                           spread) == 0)
        return;
    accept();
}

// Closes with the accepted result after a deletion, after the answer No and outside Edit alike. An
// exception keeps the window open.
void FrmCategory::Delete() {
    if (Tag == DialogMode::Edit) {
        const int answer = MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                                  QStringLiteral("Delete Item?"));
        if (answer == vbYes) {
            try {
                m_data.DeleteCategory(m_recordId);
            } catch (const std::exception& e) {
                reportError(e);
                return;
            }
        }
    }
    accept();
}

void FrmCategory::Merge() {
    const QString category = cmbCategory->currentText();
    if (category.isEmpty() || !m_merge) return;
    // The name is passed as "Food" for a category and as "Food:Bread" for a sub-category. It is
    // built from the boxes, so it contains edits not saved yet, while the id is that of the stored
    // record.
    const QString name = txtSubCategory->text().isEmpty()
                             ? category
                             : category + QStringLiteral(":") + txtSubCategory->text();
    m_merge->MergeDialog(QStringLiteral("CATEGORY"), m_recordId, name);
    // The editor becomes active again and shows its record afresh.
    onActivate();
}

} // namespace cv
