/*
 * Shows holdings and investment transactions as two tabs over two lists, with one column of
 * buttons serving both. Showing a tab clears its list, fills it from the store and then sorts it
 * by the state the host keeps. The load also sets the buttons' captions and their Tag, which
 * decides whether a click works on holdings or on transactions. Add, edit and delete do not patch
 * rows in place: they run a dialog or the store's delete calls and load again. Each load has to be
 * followed by its list's sort step, which for transactions also colours the rows.
 */
#include "invest/InvestPane.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <unordered_map>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ModCorvanta.h"
#include "common/ui/AmountEdit.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "invest/FrmInvest.h"
#include "invest/FrmInvestTrans.h"
#include "invest/InvestColumns.h"
#include "invest/InvestLinks.h"
#include "invest/InvestValuation.h"
#include "platform/EventYield.h"
#include "platform/LeadingNumber.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ListView.h"
#include "store/InvestText.h"
#include "store/StoreSupport.h"

namespace cv {

namespace {

constexpr int vbKeyDelete = 46;

constexpr int vbRightButton = 2;

// Prices, quantities and totals in both lists share this format, so their decimals come from the
// one setting.
QString figure(double value) { return FormatAmount(value, mod::InvestmentDecimals); }


// Row keys are the record id followed by "*", so "37*" gives 37. No row gives 0, which
// listMouseDown takes as no record to open a menu for.
int rowId(const ListItem* it) { return it ? leadingWholeNumber(it->key()) : 0; }

// The hourglass for the length of a load, also when it fails.
class Busy {
public:
    explicit Busy(IInvestHost& host) : m_host(host) { m_host.setBusy(true); }
    ~Busy() { m_host.setBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    IInvestHost& m_host;
};

// Lets the first screenful be drawn while the rest of a long list loads:
// once, when a new row lies below the bottom of the list.
class EarlyPaint {
public:
    explicit EarlyPaint(ListView* lv) : m_lv(lv) {}
    // index() counts from 1 and the model's rows from 0, hence the - 1. With a viewport 400 high,
    // a row whose top is at 410 triggers the paint and one at 390 does not. m_done is set before
    // events run, so a nested call cannot start a second round.
    void rowAdded(const ListItem* it) {
        if (m_done || !it) return;
        const QRect r = m_lv->visualRect(m_lv->model()->index(it->index() - 1, 0));
        if (r.isValid() && r.top() > m_lv->viewport()->height()) {
            m_done = true;
            // User input stays queued here, so a click or key press cannot act on a half-filled
            // list.
            yieldToEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }

private:
    ListView* m_lv;
    bool m_done = false;
};

// A row's cleared state from the load until the sort turns it into a colour.
const QString kUncleared = QStringLiteral("cv:uncleared");
const QString kCleared = QStringLiteral("cv:cleared");

// A column gets the list's width divided by divisor: 7 in a list 7000 twips wide gives 1000. The
// tag goes on the header, and nullptr leaves it unset.
struct ColumnSpec {
    const char* header;
    int divisor;
    int alignment;
    const char* tag;
};

// Columns are made on the first load only. Later loads find them and return, so a change to the
// list's size does not bring the divisors into play again.
void createColumns(ListView* lv, const ColumnSpec* specs, int n) {
    if (lv->columnCount() != 0) return;
    const double width = lv->widthTwips();
    for (int i = 0; i < n; ++i) {
        ColumnHeader* c = lv->addColumn(QString::fromLatin1(specs[i].header), width / specs[i].divisor,
                                        specs[i].alignment);
        if (specs[i].tag) c->setTag(QString::fromLatin1(specs[i].tag));
    }
}

} // namespace

// The lists can be registered only after buildDesign has created them. The pane's own address is
// the owner key, and the destructor must pass the same one to withdraw them.
InvestPane::InvestPane(IInvestHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("InvestPane"));
    buildDesign();
    wireLists();
    setInvestLists(this, lvInvest, lvInvestTrans);
}

// This body runs before QWidget's destructor deletes the child widgets, so the registration is
// withdrawn while both lists still exist.
InvestPane::~InvestPane() { clearInvestLists(this); }

// Both lists sit in the same column of the layout with equal stretch, and one of them is kept
// hidden so that the other fills the space under the tab bar.
void InvestPane::buildDesign() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    fraInvestment = new QFrame(this);
    fraInvestment->setObjectName(QStringLiteral("fraInvestment"));
    fraInvestment->setFixedWidth(200);
    auto* left = new QVBoxLayout(fraInvestment);
    left->setContentsMargins(8, 8, 8, 8);
    left->setSpacing(6);
    auto button = [this, left](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), fraInvestment);
        b->setObjectName(QString::fromLatin1(name));
        left->addWidget(b);
        return b;
    };
    // The buttons' keys stay clear of the menu bar's (Accounts, Edit, Tools):
    // Alt with a menu's letter always opens that menu.
    cmdNewInvest = button("cmdNewInvest", "Add I&nvestment");
    cmdEditInvest = button("cmdEditInvest", "Edit Invest&ment");
    cmdDelInvest = button("cmdDelInvest", "&Delete Investment");
    cmdAddInvestTrans = button("cmdAddInvestTrans", "Add Tran&saction");
    left->addSpacing(10);
    cmdDownload = button("cmdDownload", "Do&wnload");
    cmdDownload->setToolTip(QStringLiteral("Download Latest Prices"));
    cmdInvestReport = button("cmdInvestReport", "&Investment Report");
    left->addSpacing(10);
    // The caption and the indicator show and hide together.
    m_filterBox = new QWidget(fraInvestment);
    QWidget* filterBox = m_filterBox;
    auto* filterRow = new QHBoxLayout(filterBox);
    filterRow->setContentsMargins(0, 0, 0, 0);
    auto* filterCaption = new QLabel(QStringLiteral("Filter:"), filterBox);
    lblInvestiFilter = new QLabel(QStringLiteral("No"), filterBox);
    lblInvestiFilter->setObjectName(QStringLiteral("lblInvestiFilter"));
    QFont bold = lblInvestiFilter->font();
    bold.setBold(true);
    lblInvestiFilter->setFont(bold);
    filterRow->addWidget(filterCaption);
    filterRow->addWidget(lblInvestiFilter, 1);
    left->addWidget(filterBox);
    left->addStretch(1);
    // Tag "0" makes the buttons work on holdings and "1" on transactions. Each load sets it again;
    // this is the state before the first one.
    for (QPushButton* b : {cmdNewInvest, cmdEditInvest, cmdDelInvest, cmdAddInvestTrans})
        b->setProperty("Tag", QStringLiteral("0"));
    lblInvestiFilter->setToolTip(QStringLiteral("Show All"));
    m_filterBox->hide();

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    tbInvest = new QTabBar(this);
    tbInvest->setObjectName(QStringLiteral("tbInvest"));
    tbInvest->setDrawBase(true);
    tbInvest->setExpanding(false);
    // Only this tab exists until InvestmentShow adds the second, so code that wants tab 2 has to
    // make sure it is there first.
    tbInvest->addTab(QStringLiteral("Select Investment"));
    lvInvest = new ListView(this);
    lvInvest->setObjectName(QStringLiteral("lvInvest"));
    lvInvestTrans = new ListView(this);
    lvInvestTrans->setObjectName(QStringLiteral("lvInvestTrans"));
    lvInvest->setProperty("HelpContextID", int(HelpInvestments));
    lvInvestTrans->setProperty("HelpContextID", int(HelpInvestmentTransactions));
    for (ListView* lv : {lvInvest, lvInvestTrans}) {
        lv->setFullRowSelect(true);
        lv->setHideSelection(false);
        lv->setMultiSelect(true);
    }
    right->addWidget(tbInvest);
    right->addWidget(lvInvest, 1);
    right->addWidget(lvInvestTrans, 1);
    lvInvestTrans->hide();

    outer->addWidget(fraInvestment);
    outer->addLayout(right, 1);

    // Connected after the first tab was added: that addTab moves the current index from -1 to 0
    // and emits currentChanged, which would otherwise start a load while the pane is still being
    // built.
    connect(tbInvest, &QTabBar::currentChanged, this, [this](int) { guarded([this] { tbInvestClick(); }); });
    connect(cmdNewInvest, &QPushButton::clicked, this, [this] { guarded([this] { cmdNewInvestClick(); }); });
    connect(cmdEditInvest, &QPushButton::clicked, this, [this] { guarded([this] { cmdEditInvestClick(); }); });
    connect(cmdDelInvest, &QPushButton::clicked, this, [this] { guarded([this] { cmdDelInvestClick(); }); });
    connect(cmdAddInvestTrans, &QPushButton::clicked, this,
            [this] { guarded([this] { cmdAddInvestTransClick(); }); });
    connect(cmdDownload, &QPushButton::clicked, this, [this] { guarded([this] { InvestmentDownload(); }); });
    connect(cmdInvestReport, &QPushButton::clicked, this, [this] { guarded([this] { m_host.showInvestmentReport(); }); });
}

// Gives both lists the same handlers. The flag holdings is captured by value, because the loop
// variable is gone by the time a signal arrives.
void InvestPane::wireLists() {
    for (ListView* lv : {lvInvest, lvInvestTrans}) {
        const bool holdings = lv == lvInvest;
        connect(lv, &ListView::columnClick, this, [this, holdings](ColumnHeader* c) {
            guarded([&] {
                // Headers count from 1 and the sort state from 0, so the third header gives column
                // 2. A missing header falls back to column 0.
                const short column = short((c ? c->index() : 1) - 1);
                ListSortState& s = m_host.listSort();
                if (holdings) {
                    // Every click turns the direction round, also a click on another column, so a
                    // newly chosen column starts opposite to the last one used.
                    s.sbIOrder = !s.sbIOrder;
                    s.siICol = column;
                    ReloadlvInvestColH();
                } else {
                    s.sbITOrder = !s.sbITOrder;
                    s.siITCol = column;
                    // The rows are read again before sorting because the sort step uses up the
                    // cleared marks in their tags. Sorting alone would find the tags empty and
                    // paint every row in the plain colour. The holdings carry no such marks and
                    // need only the sort.
                    LoadlvInvestmentTrans();
                    ReloadlvInvestTransColH();
                }
            });
        });
        // Each load ends with Edit and Delete switched off; clicking or selecting a row is what
        // switches them on again.
        connect(lv, &ListView::itemClick, this, [this, lv] { setEditButtons(lv->count() > 0); });
        connect(lv, &ListView::itemSelect, this, [this, lv] { setEditButtons(lv->count() > 0); });
        connect(lv, &ListView::itemDblClick, this, [this, lv, holdings] {
            if (!lv->selectedItem()) return;
            guarded([&] { holdings ? InvestEdit() : InvestTransEdit(); });
        });
        // The Delete key takes the same path as the button, including the question, and is ignored
        // in an empty list.
        connect(lv, &ListView::keyDown, this, [this, lv, holdings](int key, int) {
            if (key != vbKeyDelete || lv->count() == 0) return;
            guarded([&] { holdings ? InvestDelete() : InvestTransDelete(); });
        });
        connect(lv, &ListView::mouseDown, this, [this, lv](int button, int, double x, double y) {
            guarded([&] { listMouseDown(lv, button, x, y); });
        });
    }
}

// With no row selected, a press of any mouse button opens the Add dialog for that list. Otherwise
// only the right button matters, and only when the selected row has a record id.
void InvestPane::listMouseDown(ListView* lv, int button, double x, double y) {
    ListItem* sel = lv->selectedItem();
    if (!sel) {
        lv == lvInvest ? InvestAdd() : InvestTransAdd();
        return;
    }
    if (button != vbRightButton || rowId(sel) == 0) return;
    // Runs before the menu opens, so that the menu's commands, which work on the selection, meet
    // the row under the pointer.
    ListViewHitTestSelect(*lv, float(x), float(y));
    m_host.popupMenu(lv == lvInvest ? QStringLiteral("mnuInvest") : QStringLiteral("mnuInvestTrans"));
}

// ---------------------------------------------------------------- tabs and showing

int InvestPane::selectedTab() const { return tbInvest->currentIndex() + 1; }
int InvestPane::tabCount() const { return tbInvest->count(); }
// Tabs count from 1 in this class and from 0 in QTabBar, so tabCaption(2) reads index 1. An index
// out of range gives an empty text.
QString InvestPane::tabCaption(int index1) const { return tbInvest->tabText(index1 - 1); }

// With the signal blocked, the switch does not load by itself. The direct call then loads exactly
// once, also when the tab was already current and currentChanged would not have been emitted.
void InvestPane::selectTab(int index1) {
    {
        const QSignalBlocker quiet(tbInvest);
        tbInvest->setCurrentIndex(index1 - 1);
    }
    tbInvestClick();
}

// Without a current tab selectedTab() is 0, and neither branch runs.
void InvestPane::tbInvestClick() {
    // The shown list is laid out before it is filled: its columns take
    // their widths from its own width.
    auto layOut = [this] {
        // Applies the new geometry at once. Left to itself, Qt would do so when events are next
        // processed, after the columns had been sized from the old width.
        if (QLayout* l = layout()) l->activate();
    };
    if (selectedTab() == 1) {
        lvInvestTrans->hide();
        lvInvest->show();
        layOut();
        LoadlvInvestment();
        ReloadlvInvestColH();
        m_host.addHistory(QStringLiteral("InvestmentShow"));
    } else if (selectedTab() == 2) {
        lvInvest->hide();
        lvInvestTrans->show();
        layOut();
        LoadlvInvestmentTrans();
        ReloadlvInvestTransColH();
        m_host.addHistory(QStringLiteral("InvestmentTransShow"));
    }
}

// Events run once after the pane is shown, so it can appear before the load begins. The second tab
// is added on the first call only, with signals blocked. The call at the end reloads whichever tab
// is current, which need not be the holdings.
void InvestPane::InvestmentShow() {
    m_host.showPane(this);
    yieldToEvents(QEventLoop::ExcludeUserInputEvents);
    if (tbInvest->count() == 1) {
        const QSignalBlocker quiet(tbInvest);
        tbInvest->addTab(QString());
    }
    tbInvest->setTabText(1, QStringLiteral("Investment Transactions"));
    tbInvestClick();
}

// ---------------------------------------------------------------- buttons

void InvestPane::setButtons(const char* const captions[4], const char* const tips[4], const QString& tag) {
    // The captions and tips of both loads must follow this order: new, edit, delete, and the
    // fourth button, which adds a transaction on one tab and opens the filter on the other.
    QPushButton* const buttons[] = {cmdNewInvest, cmdEditInvest, cmdDelInvest, cmdAddInvestTrans};
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setText(QString::fromLatin1(captions[i]));
        buttons[i]->setToolTip(QString::fromLatin1(tips[i]));
        buttons[i]->setProperty("Tag", tag);
    }
}

// Only Edit and Delete need a row to work on; the other buttons stay usable on an empty list.
void InvestPane::setEditButtons(bool enabled) {
    cmdEditInvest->setEnabled(enabled);
    cmdDelInvest->setEnabled(enabled);
}

namespace {
// A Tag that is missing or not a number reads as 0, which means holdings.
int tagOf(const QPushButton* b) { return b->property("Tag").toString().toInt(); }
} // namespace

void InvestPane::cmdNewInvestClick() {
    if (tagOf(cmdNewInvest) == 0) InvestAdd();
    else if (tagOf(cmdNewInvest) == 1) InvestTransAdd();
}

void InvestPane::cmdEditInvestClick() {
    if (tagOf(cmdEditInvest) == 0) InvestEdit();
    else if (tagOf(cmdEditInvest) == 1) InvestTransEdit();
}

void InvestPane::cmdDelInvestClick() {
    if (tagOf(cmdDelInvest) == 0) InvestDelete();
    else if (tagOf(cmdDelInvest) == 1) InvestTransDelete();
}

void InvestPane::cmdAddInvestTransClick() {
    if (tagOf(cmdAddInvestTrans) == 0) {
        // The transactions tab comes first, then the new transaction.
        if (tbInvest->count() == 2) selectTab(2);
        // The tab switch has set this button's Tag to "1" by now, but the branch was chosen before
        // that, so the dialog still opens.
        InvestTransAdd();
    } else if (tagOf(cmdAddInvestTrans) == 1) {
        InvestmentTransFilter();
    }
}

// ---------------------------------------------------------------- holdings

void InvestPane::LoadlvInvestment() {
    static const char* const captions[] = {"Add I&nvestment", "Edit Invest&ment", "&Delete Investment",
                                           "Add Tran&saction"};
    static const char* const tips[] = {"Add New Investment", "Edit Selected Investment", "Delete Selected Investment",
                                       "Add Investment Transaction"};
    // The eight shares add up to about 0.99 of the list's width: 1/7, twice 1/9 and five times
    // 1/8. A column added here needs the others' divisors raised to keep the sum below 1, the
    // count passed to createColumns changed, and a matching setSubItem below.
    static const ColumnSpec columns[] = {
        {"Name", 7, lvwColumnLeft, nullptr},        {"Symbol", 9, lvwColumnLeft, nullptr},
        {"Currency", 9, lvwColumnLeft, nullptr},    {"Description", 8, lvwColumnLeft, nullptr},
        {"Last Price", 8, lvwColumnRight, "Numeric"}, {"Quantity", 8, lvwColumnRight, "Numeric"},
        {"Total", 8, lvwColumnRight, "Numeric"},    {"Gain", 8, lvwColumnRight, "Numeric"},
    };
    try {
        // Declared inside the try, so that the hourglass is off again before reportError runs.
        Busy busy(m_host);
        setButtons(captions, tips, QStringLiteral("0"));
        m_filterBox->hide();
        lvInvest->clear();
        createColumns(lvInvest, columns, 8);
        SetColumnWidths(*lvInvest, false);

        // Every investment transaction in one read, summed per investment
        // (the order of the rows does not matter).
        std::unordered_map<int, Holding> holdings;
        // PayeeID in a transaction holds the investment's id, so the sums are found again by
        // InvestID below.
        db::RecordsetPtr trans = m_data.GetHoldingTransactions();
        for (; trans && !trans->Eof(); trans->MoveNext())
            holdings[trans->value(QStringLiteral("PayeeID")).toInt()].apply(
                trans->value(QStringLiteral("Action")).toInt(), trans->value(QStringLiteral("Shares")).toDouble(),
                trans->value(QStringLiteral("Amount")).toDouble());
        trans.reset();

        EarlyPaint paint(lvInvest);
        db::RecordsetPtr rs = m_data.GetInvestment();
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const int id = rs->value(QStringLiteral("InvestID")).toInt();
            // An investment without transactions gets a default Holding from operator[] and still
            // appears as a row.
            const Holding h = holdings[id];
            // Stays 0 when no price is stored, and the total and gain are then worked out with a
            // price of 0.
            double lastPrice = 0;
            db::RecordsetPtr price = m_data.GetLastStockPrice(id);
            if (price && !price->Eof()) lastPrice = price->value(QStringLiteral("Price")).toDouble();
            ListItem* it = lvInvest->addItem(QString::number(id) + QLatin1Char('*'),
                                             db::nullableText(rs->value(QStringLiteral("Investment"))));
            if (!it) continue;
            it->setSubItem(1, db::nullableText(rs->value(QStringLiteral("Symbol"))));
            it->setSubItem(2, db::nullableText(rs->value(QStringLiteral("Currency"))));
            it->setSubItem(3, db::nullableText(rs->value(QStringLiteral("Description"))));
            it->setSubItem(4, figure(lastPrice));
            it->setSubItem(5, figure(h.quantity));
            it->setSubItem(6, figure(h.total(lastPrice)));
            it->setSubItem(7, figure(h.gain(lastPrice)));
            paint.rowAdded(it);
        }
        if (lvInvest->count() > 0)
            if (ListItem* sel = lvInvest->selectedItem()) sel->ensureVisible();
        setEditButtons(false);
    } catch (const std::exception& e) {
        // The rows read so far stay.
        reportError(e);
    }
}

// Works on the rows already in the list and does not read the store. The host's sort state
// outlives each load, so a reload keeps the chosen column and direction.
void InvestPane::ReloadlvInvestColH() {
    const ListSortState& s = m_host.listSort();
    SortListView(*lvInvest, s.siICol, s.sbIOrder ? 1 : 0);
    MarkSortHeader(*lvInvest, s.siICol, s.sbIOrder);
}

// ---------------------------------------------------------------- investment transactions

namespace {

// The indicator's tool tip for a filter in force: the investments' names
// and/or "Action", cut to 40 characters, with "..." after it.
QString filterTip(clsCorvanta& data, const ReportFilters& f) {
    // The names "Alpha, Beta" with an action filter give "Alpha, Beta + Action...". The dots are
    // added even when nothing was cut, so the tip has at most 43 characters, and without any
    // filter it would be "..." alone.
    QString tip;
    if (!f.FilterInvestment.isEmpty()) tip = data.GetInvestmentIN(f.FilterInvestment);
    if (!f.FilterInvestmentAction.isEmpty())
        tip = tip.isEmpty() ? QStringLiteral("Action") : tip + QStringLiteral(" + Action");
    return tip.left(40) + QStringLiteral("...");
}

} // namespace

// The tip passed in is used only when a filter is in force, so a caller may pass an empty one
// otherwise.
void InvestPane::showFilterState(const QString& tipWhenOn) {
    const ReportFilters& f = m_host.reportFilters();
    if (f.FilterInvestment.isEmpty() && f.FilterInvestmentAction.isEmpty()) {
        lblInvestiFilter->setText(QStringLiteral("No"));
        lblInvestiFilter->setToolTip(QStringLiteral("Show All"));
    } else {
        lblInvestiFilter->setText(QStringLiteral("Yes"));
        lblInvestiFilter->setToolTip(tipWhenOn);
    }
}

// Rows leave this load with a mark in their tag and no colour yet; ReloadlvInvestTransColH has to
// run next to sort and colour them.
void InvestPane::LoadlvInvestmentTrans() {
    static const char* const captions[] = {"Add Tra&nsaction", "Edit Tran&saction", "&Delete Transaction",
                                           "Investment Filter..."};
    static const char* const tips[] = {"Add New Transaction", "Edit Selected Transaction",
                                       "Delete Selected Transaction", "Investment Filter"};
    static const ColumnSpec columns[] = {
        {"Account", 7, lvwColumnLeft, nullptr},        {"Symbol", 10, lvwColumnLeft, nullptr},
        {"Date", 8, lvwColumnLeft, "Date"},            {"Action", 10, lvwColumnLeft, nullptr},
        {"Dividend", 10, lvwColumnRight, "Numeric"},   {"Price", 10, lvwColumnRight, "Numeric"},
        {"Qty", 10, lvwColumnRight, "Numeric"},        {"Commission", 10, lvwColumnRight, "Numeric"},
        {"Total", 10, lvwColumnRight, "Numeric"},
    };
    try {
        Busy busy(m_host);
        setButtons(captions, tips, QStringLiteral("1"));
        // This is the host's own object and not a copy, so clearing the action here changes the
        // filter for the reports too.
        ReportFilters& f = m_host.reportFilters();
        // "0" is the old word for every action.
        if (f.FilterInvestmentAction == QLatin1String("0")) f.FilterInvestmentAction.clear();
        m_filterBox->show();
        showFilterState(f.FilterInvestment.isEmpty() && f.FilterInvestmentAction.isEmpty()
                            ? QString()
                            : filterTip(m_data, f));
        lvInvestTrans->clear();
        createColumns(lvInvestTrans, columns, 9);
        SetColumnWidths(*lvInvestTrans, false);
        // Comes after SetColumnWidths, so on first use the fitted widths replace the shares given
        // by the divisors.
        fitColumnsUntilStored(*lvInvestTrans);

        db::RecordsetPtr rs =
            m_data.GetAllInvestTrans(f.FilterInvestment, f.FilterInvestmentAction, mod::ShowClosedAccounts);
        EarlyPaint paint(lvInvestTrans);
        lvInvestTrans->beginUpdate();
        // Ends the update when the scope is left, so an exception in the middle of the rows does
        // not leave the list with its updates held back while the error is reported.
        struct EndUpdate {
            ListView* lv;
            ~EndUpdate() { lv->endUpdate(); }
        } endUpdate{lvInvestTrans};
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            // Null values show as empty cells (a Null symbol or date does not
            // end the load).
            const int bankChk = rs->value(QStringLiteral("BankChk")).toInt();
            const int bankRec = rs->value(QStringLiteral("BankRec")).toInt();
            ListItem* it = lvInvestTrans->addItem(
                QString::number(rs->value(QStringLiteral("TransactionID")).toInt()) + QLatin1Char('*'),
                db::nullableText(rs->value(QStringLiteral("Account"))));
            if (!it) continue;
            const db::Variant date = rs->value(QStringLiteral("Date"));
            it->setSubItem(1, db::nullableText(rs->value(QStringLiteral("Symbol"))));
            it->setSubItem(2, date.isNull() ? QString() : store::dateText(store::variantDate(date)));
            it->setSubItem(3, GetInvestActionName(rs->value(QStringLiteral("Action")).toInt()));
            // The order is that of columns 4 to 7. The field behind the "Qty" column is Shares.
            const char* const figures[] = {"Dividend", "Price", "Shares", "Commission"};
            for (int k = 0; k < 4; ++k) {
                const db::Variant v = rs->value(QString::fromLatin1(figures[k]));
                it->setSubItem(4 + k, v.isNull() ? QString() : figure(v.toDouble()));
            }
            const db::Variant amount = rs->value(QStringLiteral("Amount"));
            // The sign is dropped: an amount of -250 appears as 250.
            it->setSubItem(8, amount.isNull() ? QString() : figure(std::fabs(amount.toDouble())));
            // BankChk 0 with BankRec 0 is uncleared, and 1 with 0 is cleared. Any other pair, such
            // as 1 with 1, gets an empty tag and so the plain colour.
            if (bankChk == 0 && bankRec == 0) it->setTag(kUncleared);
            else if (bankChk == 1 && bankRec == 0) it->setTag(kCleared);
            else it->setTag(QString());
            paint.rowAdded(it);
        }
        if (lvInvestTrans->count() > 0)
            if (ListItem* sel = lvInvestTrans->selectedItem()) sel->ensureVisible();
        setEditButtons(false);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void InvestPane::ReloadlvInvestTransColH() {
    const ListSortState& s = m_host.listSort();
    SortListView(*lvInvestTrans, s.siITCol, s.sbITOrder ? 1 : 0);
    MarkSortHeader(*lvInvestTrans, s.siITCol, s.sbITOrder);
    // The cast keeps the bit pattern if the setting is held as a negative number, as OLE system
    // colours with the high bit set are in a signed integer.
    const QColor uncleared = oleColour(quint32(mod::UnclearedColour));
    const QColor cleared = oleColour(quint32(mod::ClearedColour));
    // Taken from the Active group, so the colour does not depend on whether the window is active
    // or the pane enabled at this moment.
    const QColor plain = palette().color(QPalette::Active, QPalette::WindowText);
    lvInvestTrans->beginUpdate();
    for (int i = 1; i <= lvInvestTrans->count(); ++i) {
        ListItem* it = lvInvestTrans->item(i);
        const QColor c = it->tag() == kUncleared ? uncleared : it->tag() == kCleared ? cleared : plain;
        it->setTag(QString());
        it->setForeColor(c);
        // Starts at 1 because column 0 is the item's own text, which setForeColor has just
        // coloured.
        for (int k = 1; k < lvInvestTrans->columnCount(); ++k) it->setSubItemForeColor(k, c);
    }
    lvInvestTrans->endUpdate();
}

// ---------------------------------------------------------------- commands

void InvestPane::editSelected(ListView* lv, void (InvestPane::*load)(), void (InvestPane::*sort)(), bool holdings) {
    // Shared by both lists: load and sort must be the pair belonging to lv. The dialog gets no
    // record id here; the lists registered in InvestLinks tell the dialogs which row is selected.
    if (lv->count() == 0) return;
    const ListItem* sel = lv->selectedItem();
    // The key is copied because the load clears the list, and sel must not be used after that.
    const QString key = sel ? sel->key() : QString();
    if (holdings) {
        FrmInvest dlg(window());
        dlg.setTag(DialogMode::Edit);
        dlg.showModal();
    } else {
        FrmInvestTrans dlg(window());
        dlg.setTag(DialogMode::Edit);
        dlg.showModal();
    }
    (this->*load)();
    // The row is found again by key, since an edit can give it another position. This happens
    // before the sort, while the list is in the order it was read.
    if (lv->count() > 0) SelectListItemByKey(lv, key);
    (this->*sort)();
}

void InvestPane::InvestEdit() {
    editSelected(lvInvest, &InvestPane::LoadlvInvestment, &InvestPane::ReloadlvInvestColH, true);
}

void InvestPane::InvestTransEdit() {
    editSelected(lvInvestTrans, &InvestPane::LoadlvInvestmentTrans, &InvestPane::ReloadlvInvestTransColH, false);
}

void InvestPane::InvestAdd() {
    {
        // The inner block destroys the dialog before the list is loaded again. The load follows
        // whatever way the dialog was closed, also after a cancel.
        FrmInvest dlg(window());
        dlg.setTag(DialogMode::Add);
        dlg.showModal();
    }
    LoadlvInvestment();
    ReloadlvInvestColH();
}

void InvestPane::InvestTransAdd() {
    {
        FrmInvestTrans dlg(window());
        dlg.setTag(DialogMode::Add);
        dlg.showModal();
    }
    LoadlvInvestmentTrans();
    ReloadlvInvestTransColH();
}

// Collects the selected rows, asks once for all of them, deletes them one by one and loads the
// list again.
void InvestPane::deleteSelected(ListView* lv, bool holdings) {
    QList<int> rows;
    int n = 0;
    {
        // This block ends before the question is asked, so the hourglass does not stay on over the
        // message box.
        Busy busy(m_host);
        n = GetSelectedItems(*lv, rows);
    }
    int answer = vbNo;
    if (n > 1)
        answer = MsgBox(QStringLiteral("Do you wish to delete these ") + QString::number(n)
                            + QStringLiteral(" items? If these items are being used by existing Transactions, then "
                                             "these items will not be deleted"),
                        vbYesNo | vbInformation, QStringLiteral("Delete Items?"));
    else
        answer = MsgBox(QStringLiteral("Do you wish to delete this item? If this item is being used by existing "
                                       "Transactions, then this item will not be deleted"),
                        vbYesNo | vbInformation, QStringLiteral("Delete Item?"));
    // Without a selected row n is 0 and a Yes deletes nothing; the test also keeps showProgress
    // from being given -1.
    if (answer == vbYes && n >= 1) {
        Busy busy(m_host);
        const QString saved = m_host.statusBarText();
        // The maximum is n - 1 because the loop reports its index: three rows give 0, 1 and 2.
        m_host.showProgress(n - 1);
        m_host.setProgressMessage(QStringLiteral("Please wait deleting records..."));
        // Puts the status bar back on every way out of this block. The old text was read before
        // the progress bar and its message replaced it.
        struct Restore {
            IInvestHost& host;
            QString text;
            ~Restore() {
                host.hideProgress();
                host.setStatusBar(text);
            }
        } restore{m_host, saved};
        try {
            for (int i = 0; i < n; ++i) {
                // The collected numbers count from 0 and item() from 1. They stay valid through
                // the loop because deleting a record does not take its row out of the list; the
                // load afterwards does that.
                ListItem* it = lv->item(rows.at(i) + 1);
                if (!it) continue;
                // Changing the selection does not affect which rows are deleted, since their
                // numbers were collected beforehand.
                lv->setSelectedItem(it);
                const int id = rowId(it);
                if (holdings) m_data.DeleteInvestment(id);
                else m_data.DeleteInvestTrans(id);
                // Lets the progress bar and the list repaint between records while keyboard and
                // mouse input waits.
                yieldToEvents(QEventLoop::ExcludeUserInputEvents);
                m_host.updateProgress(i);
            }
        } catch (const std::exception& e) {
            // The rows not yet deleted stay; the list shows what is left.
            reportError(e);
        }
    }
    // Runs after a No or an error as well. Holdings go through InvestmentShow, which shows the
    // pane and adds a history entry; transactions are only loaded and sorted.
    if (holdings) {
        InvestmentShow();
    } else {
        LoadlvInvestmentTrans();
        ReloadlvInvestTransColH();
    }
}

void InvestPane::InvestDelete() { deleteSelected(lvInvest, true); }
void InvestPane::InvestTransDelete() { deleteSelected(lvInvestTrans, false); }

// Goes through the rows now in the holdings list, whichever tab is shown, and stops at the first
// update that returns false. If the second of three fails, the third is not tried and no
// completion message appears. An empty list gives no message either, because last starts as false.
void InvestPane::InvestmentDownload() {
    bool last = false;
    for (int i = 1; i <= lvInvest->count(); ++i) {
        last = m_data.UpdateInvestment(rowId(lvInvest->item(i)));
        if (!last) break;
    }
    if (last)
        MsgBox(QStringLiteral("Downloading latest stock prices now complete"), vbInformation,
               QStringLiteral("Download Stock"));
    // Also runs after an early stop, so a holdings tab shows the prices as the store has them now.
    InvestmentShow();
}

void InvestPane::InvestmentTransFilter() {
    m_host.showFilterDialog(FilterKind::Investment);
    // Refers to the filters as the dialog has left them, so the tip below describes the new
    // choice.
    const ReportFilters& f = m_host.reportFilters();
    showFilterState(filterTip(m_data, f));
    m_host.enableRemoveFilters();
    // Makes sure the second tab exists before selectTab(2) asks for it; that call then loads the
    // transactions with the new filter.
    InvestmentShow();
    selectTab(2);
}

} // namespace cv
