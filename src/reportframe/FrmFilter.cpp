/*
 * Shows a tick list of accounts, categories, payees, investments or keywords, chosen by
 * FilterKind, and turns the ticks into comma lists of ids in the shared ReportFilters. onActivate
 * sets up the options, loads the list and ticks what the state names; Apply goes the other way and
 * accepts. Select All and Invert change just the ticks, while Clear All also empties the stored
 * filter at once. Every tick set by code is made with m_filling on, so that the rule which ticks a
 * category's family answers the user alone.
 */
#include "reportframe/FrmFilter.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "platform/SortOrder.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/DialogLayout.h"
#include "store/ui/ItemListAdapters.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

constexpr int kFilterHelp = 800;

// Collects what a loader gives, to be put into a list in text order
// (without regard to case, as the sorted list boxes of the program do).
class CollectedItems : public IItemList {
public:
    void clear() override { m_items.clear(); }
    void addItem(const QString& text, int itemData) override { m_items.emplace_back(text, itemData); }
    int count() const override { return int(m_items.size()); }
    QString itemText(int index) const override { return m_items.at(size_t(index)).first; }
    int itemData(int index) const override { return m_items.at(size_t(index)).second; }
    // Stable, so entries whose texts compare equal keep the order in which the loader gave them.
    void sort() {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const auto& a, const auto& b) { return sortorder::compareText(a.first, b.first) < 0; });
    }

private:
    std::vector<std::pair<QString, int>> m_items;
};

QString captionOf(FilterKind kind) {
    switch (kind) {
    case FilterKind::Account: return QStringLiteral("Filter By Accounts");
    case FilterKind::Category: return QStringLiteral("Filter By Category");
    case FilterKind::Payee: return QStringLiteral("Filter By Payees");
    case FilterKind::Investment: return QStringLiteral("Filter By Investment");
    case FilterKind::Keyword: return QStringLiteral("Filter By Keyword");
    }
    return QString();
}

} // namespace

FrmFilter::FrmFilter(FilterKind kind, ReportFilters& state, QWidget* parent)
    : ModalDialog(parent), m_kind(kind), m_state(state) {
    setObjectName(QStringLiteral("FrmFilter"));
    lstFilter = new QListWidget(this);
    lstFilter->setObjectName(QStringLiteral("lstFilter"));
    lstFilter->setProperty("Tag", filterKindWord(kind));
    chkCategory = new QCheckBox(QStringLiteral("Show Parent Categories Only"), this);
    chkCategory->setToolTip(QStringLiteral("Show parent categories only"));
    lblAction = new QLabel(QStringLiteral("Investment Action"), this);
    cmbAction = new QComboBox(this);
    cmbAction->setMinimumWidth(180);
    cmdSelect = commandButton(this, QStringLiteral("&Select All"), QStringLiteral("Select All"));
    cmdInvert = commandButton(this, QStringLiteral("Invert"), QStringLiteral("Invert Selection"));
    cmdDSelect = commandButton(this, QStringLiteral("Clea&r All"), QStringLiteral("Clear All"));
    cmdHelp = commandButton(this, QStringLiteral("&Help"), QStringLiteral("Help"));
    cmdAccept = commandButton(this, QStringLiteral("&Apply"), QStringLiteral("Apply"));
    cmdCancel = commandButton(this, QStringLiteral("&Close"), QStringLiteral("Close"));
    cmdSelect->setDefault(true);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto* options = new QHBoxLayout;
    options->addWidget(chkCategory);
    options->addWidget(lblAction);
    options->addWidget(cmbAction);
    options->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdSelect, cmdInvert, cmdDSelect, cmdHelp}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 4);
    body->addWidget(lstFilter, 1);
    body->addLayout(options);
    body->addLayout(buttons);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addLayout(body, 1);
    top->addWidget(StatusBar1);
    resize(470, 320);

    connect(cmdSelect, &QPushButton::clicked, this, [this] { SelectAll(); });
    connect(cmdInvert, &QPushButton::clicked, this, [this] { Invert(); });
    connect(cmdDSelect, &QPushButton::clicked, this, [this] { ClearAll(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(chkCategory, &QCheckBox::toggled, this, [this] { chkCategoryClick(); });
    // itemChanged comes for any change to an item, its data and flags included, not just for
    // ticks; itemTicked sorts out the ones that matter.
    connect(lstFilter, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { itemTicked(item); });
    setWindowHelp(this, {cmdHelp}, kFilterHelp);
    SetFormCaption(this, captionOf(kind));
}

FrmFilter::~FrmFilter() = default;

void FrmFilter::onActivate() {
    lblAction->hide();
    cmbAction->hide();
    chkCategory->hide();
    // Made at the first activation and kept for later ones; until then chkCategoryClick does
    // nothing.
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    SetFormCaption(this, captionOf(m_kind));
    if (m_kind == FilterKind::Category) {
        chkCategory->show();
        // Without the blocker, setChecked could send toggled and load the list an extra time
        // through chkCategoryClick.
        const QSignalBlocker block(chkCategory);
        chkCategory->setChecked(m_state.FilterCategoryParent == 1);
    }
    // Comes after the check box is set, as loadList reads it to decide which categories to ask
    // for, and before the ticks, which need the items to be there.
    loadList();
    if (m_kind == FilterKind::Account) SetCheckedItems(m_state.FilterAccount);
    else if (m_kind == FilterKind::Category) SetCheckedItems(m_state.FilterCategory);
    else if (m_kind == FilterKind::Payee) SetCheckedItems(m_state.FilterPayee);
    else if (m_kind == FilterKind::Keyword) SetCheckedItems(m_state.FilterKeyword);
    else if (m_kind == FilterKind::Investment) {
        lblAction->show();
        cmbAction->show();
        SetCheckedItems(m_state.FilterInvestment);
        CollectedItems actions;
        m_data->LoadInvestAction(actions);
        // A blank entry with the id 0 lets the user go back to no action; Apply stores it as an
        // empty text.
        actions.addItem(QString(), 0);
        actions.sort();
        cmbAction->clear();
        for (int i = 0; i < actions.count(); ++i) cmbAction->addItem(actions.itemText(i), actions.itemData(i));
        // Starts with nothing chosen; a stored action is then found by its id, not by its
        // position, which depends on the sort.
        cmbAction->setCurrentIndex(-1);
        if (!m_state.FilterInvestmentAction.isEmpty())
            cmbAction->setCurrentIndex(GetComboIndexByItemData(cmbAction, m_state.FilterInvestmentAction.toInt()));
    }
}

// Leaves every item unticked, so a caller that wants the stored choice must call SetCheckedItems
// afterwards.
void FrmFilter::loadList() {
    CollectedItems items;
    if (m_kind == FilterKind::Account)
        m_data->LoadAccountAll(nullptr, mod::ShowClosedAccounts, &items);
    else if (m_kind == FilterKind::Category)
        m_data->LoadCategory(nullptr, &items, 0, !chkCategory->isChecked());
    else if (m_kind == FilterKind::Payee)
        m_data->LoadPayee(nullptr, &items);
    else if (m_kind == FilterKind::Investment)
        m_data->LoadInvestment(nullptr, &items);
    else if (m_kind == FilterKind::Keyword)
        m_data->LoadKeywords(&items);
    items.sort();
    // The items already belong to the list while their data, flags and ticks are set, so each of
    // these steps can send itemChanged.
    m_filling = true;
    lstFilter->clear();
    for (int i = 0; i < items.count(); ++i) {
        auto* item = new QListWidgetItem(items.itemText(i), lstFilter);
        item->setData(Qt::UserRole, items.itemData(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
}

// With items 4, 7 and 9, ticking the first and last gives "4,9", and ticking all three gives the
// empty text, which stands for no limit. Keywords are the exception and list all their ids. No
// ticks at all give the empty text too.
QString FrmFilter::GetCheckedItems() const {
    QStringList ids;
    for (int i = 0; i < lstFilter->count(); ++i)
        if (lstFilter->item(i)->checkState() == Qt::Checked)
            ids << QString::number(lstFilter->item(i)->data(Qt::UserRole).toInt());
    if (ids.size() == lstFilter->count() && m_kind != FilterKind::Keyword) return QString();
    return ids.join(QLatin1Char(','));
}

// Only adds ticks and leaves the others as they are, which itemTicked relies on. Ids that are not
// in the list have no effect, and an entry that is no number, such as the single empty one from an
// empty text, is skipped.
void FrmFilter::SetCheckedItems(const QString& ids) {
    // Ticks set here are not the user's: the parent rule does not run for them.
    m_filling = true;
    for (const QString& entry : ids.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = entry.trimmed().toInt(&ok);
        if (!ok) continue;
        for (int i = 0; i < lstFilter->count(); ++i)
            if (lstFilter->item(i)->data(Qt::UserRole).toInt() == id) lstFilter->item(i)->setCheckState(Qt::Checked);
    }
    m_filling = false;
}

// Gives the ids of a parent category and its sub-categories, and an empty list for a sub-category
// or an unknown id. If 10 is a parent whose rows are 11 and 12, the result is 10, 11, 12.
QStringList FrmFilter::categoryFamily(int categoryId) {
    QStringList ids;
    db::RecordsetPtr row = m_data->GetCategory(categoryId);
    if (row->Eof()) return ids;
    const QString sub = row->value(QStringLiteral("SubCategory")).toString();
    if (!sub.isEmpty()) return ids;
    QString parent = row->value(QStringLiteral("Category")).toString();
    // The name has been copied out, so the first recordset is let go before the next query.
    row.reset();
    db::RecordsetPtr rows = m_data->GetSubCategory(parent);
    for (; !rows->Eof(); rows->MoveNext())
        ids << rows->value(QStringLiteral("CategoryId")).toString().trimmed();
    // The rows of a category leave out a parent whose sub-category is Null;
    // its own transactions belong to the family all the same.
    const QString own = QString::number(categoryId);
    if (!ids.contains(own)) ids.prepend(own);
    return ids;
}

// Ticking a parent ticks its sub-categories too; unticking it leaves them alone. In the
// parents-only view this does nothing, and Apply adds the families instead.
void FrmFilter::itemTicked(QListWidgetItem* item) {
    if (m_filling || !item || item->checkState() != Qt::Checked) return;
    if (m_kind != FilterKind::Category || chkCategory->isChecked()) return;
    const QStringList family = categoryFamily(item->data(Qt::UserRole).toInt());
    const QString current = GetCheckedItems();
    // An empty list means every item is ticked already.
    if (family.isEmpty() || current.isEmpty()) return;
    // With 5 ticked before and 10 just ticked, the text is "5,10" plus the family "10,11,12". The
    // repeated 10 does no harm, as ticking twice changes nothing.
    SetCheckedItems(current + QLatin1Char(',') + family.join(QLatin1Char(',')));
}

// The rule maps an old tick to a new one and is a plain function pointer, so lambdas passed in
// cannot capture. The family rule must be off here: during Invert, a parent's new tick would
// otherwise tick sub-categories that the loop then flips back.
void FrmFilter::setAllTicks(Qt::CheckState (*rule)(Qt::CheckState)) {
    m_filling = true;
    for (int i = 0; i < lstFilter->count(); ++i) lstFilter->item(i)->setCheckState(rule(lstFilter->item(i)->checkState()));
    m_filling = false;
}

void FrmFilter::SelectAll() {
    setAllTicks([](Qt::CheckState) { return Qt::Checked; });
}

void FrmFilter::Invert() {
    setAllTicks([](Qt::CheckState s) { return s == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
}

// Changes the stored filter without waiting for Apply, so leaving with Close afterwards does not
// bring the old one back.
void FrmFilter::ClearAll() {
    setAllTicks([](Qt::CheckState) { return Qt::Unchecked; });
    if (m_kind == FilterKind::Account) {
        m_state.FilterAccount.clear();
    } else if (m_kind == FilterKind::Category) {
        m_state.FilterCategoryParent = 0;
        m_state.FilterCategory.clear();
    } else if (m_kind == FilterKind::Payee) {
        m_state.FilterPayee.clear();
    } else if (m_kind == FilterKind::Investment) {
        m_state.FilterInvestment.clear();
        m_state.FilterInvestmentAction.clear();
    } else if (m_kind == FilterKind::Keyword) {
        m_state.FilterKeyword.clear();
    }
    cmbAction->setCurrentIndex(-1);
    // Must come after FilterCategory is emptied: if the box was ticked, this runs
    // chkCategoryClick, which reloads the list and ticks whatever the state still holds.
    chkCategory->setChecked(false);
}

// The two views hold different items, so the list is loaded anew and ticked from the stored
// filter; ticks not yet applied are lost.
void FrmFilter::chkCategoryClick() {
    if (m_kind != FilterKind::Category || !m_data) return;
    loadList();
    SetCheckedItems(m_state.FilterCategory);
}

void FrmFilter::Apply() {
    if (m_kind == FilterKind::Account) {
        m_state.FilterAccount = GetCheckedItems();
    } else if (m_kind == FilterKind::Payee) {
        m_state.FilterPayee = GetCheckedItems();
    } else if (m_kind == FilterKind::Keyword) {
        m_state.FilterKeyword = GetCheckedItems();
    } else if (m_kind == FilterKind::Category) {
        QString ids = GetCheckedItems();
        m_state.FilterCategoryParent = chkCategory->isChecked() ? 1 : 0;
        // The parents-only view lists no sub-categories, so each ticked parent is replaced by its
        // family: "10" becomes "10,11,12". When all parents are ticked the ids are empty, nothing
        // is expanded, and the filter stays empty for no limit.
        if (chkCategory->isChecked()) {
            QStringList expanded;
            for (const QString& entry : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                expanded << categoryFamily(entry.toInt());
            if (!expanded.isEmpty()) ids = expanded.join(QLatin1Char(','));
        }
        m_state.FilterCategory = ids;
    } else if (m_kind == FilterKind::Investment) {
        m_state.FilterInvestment = GetCheckedItems();
        // No choice and the blank entry both come out as 0 and are stored as an empty text, which
        // onActivate reads as no action to select.
        const int action = cmbAction->currentIndex() < 0 ? 0 : cmbAction->currentData().toInt();
        m_state.FilterInvestmentAction = action == 0 ? QString() : QString::number(action);
    } else {
        // A kind with no branch above changes nothing and leaves the dialog open.
        return;
    }
    accept();
}

} // namespace cv
