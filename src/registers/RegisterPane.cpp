/*
 * Shows the current account's transactions with running balances, period totals and commands on
 * the selected rows. RefreshDateSelected is the centre: it turns the date pickers and the host's
 * filter into the date members, updates the labels and calls LoadlvBank, which reads the rows and
 * hands them to the list as a RegisterRowSource. ReloadlvBankColH has to follow a fill to bring
 * back the sort and the header mark. Commands find records through row keys such as 12*, work
 * through the store or a host dialog, and then refill. The current account is shared state in mod,
 * not a member.
 */
#include "registers/RegisterPane.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <exception>

#include "common/DateFormats.h"
#include "common/ErrorReport.h"
#include "common/Help.h"
#include "platform/BackgroundRelease.h"
#include "platform/EventYield.h"
#include "store/InvestText.h"
#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "common/ui/ModListView.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/Colour.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "registers/RegisterCommon.h"
#include "registers/ListSorting.h"
#include "common/ui/RowIcons.h"
#include "store/RegisterFilter.h"
#include "store/StoreSupport.h"

namespace cv {

namespace {


// Busy pointer for the length of a scope.
class BusyScope {
public:
    explicit BusyScope(IRegisterHost& host) : m_host(host) { m_host.setBusy(true); }
    // Runs on every way out of the scope, early returns and exceptions included, so the host's
    // busy calls stay paired.
    ~BusyScope() { m_host.setBusy(false); }

private:
    IRegisterHost& m_host;
};

} // namespace

RegisterPane::RegisterPane(IRegisterHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("RegisterPane"));
    buildDesign();
}

RegisterPane::~RegisterPane() = default;

// Creates the child widgets under this pane or its frames, so Qt deletes them with it. The pane's
// own signals are connected last, after the first dates and button states are set, so that setup
// runs none of these handlers.
void RegisterPane::buildDesign() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    fraTransactions = new QFrame(this);
    fraTransactions->setObjectName(QStringLiteral("fraTransactions"));
    fraTransactions->setFixedWidth(200);
    // The buttons' access keys keep clear of the menu bar's (Alt+A, Alt+T,
    // Alt+E): each marks another letter of its caption.
    auto* left = new QVBoxLayout(fraTransactions);
    left->setContentsMargins(8, 8, 8, 8);
    left->setSpacing(6);

    auto* accountCaption = new QLabel(QStringLiteral("Account"), fraTransactions);
    accountCaption->setObjectName(QStringLiteral("lblAccountCaption"));
    cmbAccount = new QComboBox(fraTransactions);
    cmbAccount->setObjectName(QStringLiteral("cmbAccount"));
    chkAStartAccount = new QCheckBox(QStringLiteral("Show on Startup"), fraTransactions);
    chkAStartAccount->setObjectName(QStringLiteral("chkAStartAccount"));
    left->addWidget(accountCaption);
    left->addWidget(cmbAccount);
    left->addWidget(chkAStartAccount);

    auto* figures = new QFrame(fraTransactions);
    figures->setObjectName(QStringLiteral("fraFigures"));
    figures->setFrameShape(QFrame::StyledPanel);
    auto* fig = new QVBoxLayout(figures);
    fig->setContentsMargins(8, 6, 8, 6);
    fig->setSpacing(3);
    lblPeriod = new QLabel(figures);
    lblIncome = new QLabel(figures);
    lblExpenditure = new QLabel(figures);
    lblBalance = new QLabel(figures);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    lblIncome->setObjectName(QStringLiteral("lblIncome"));
    lblExpenditure->setObjectName(QStringLiteral("lblExpenditure"));
    lblBalance->setObjectName(QStringLiteral("lblBalance"));
    QFont bold = lblBalance->font();
    bold.setBold(true);
    lblBalance->setFont(bold);
    for (QLabel* l : {lblPeriod, lblIncome, lblExpenditure, lblBalance}) fig->addWidget(l);
    left->addSpacing(4);
    left->addWidget(figures);

    auto* dates = new QGridLayout();
    dates->setHorizontalSpacing(6);
    auto* fromLabel = new QLabel(QStringLiteral("From"), fraTransactions);
    auto* toLabel = new QLabel(QStringLiteral("To"), fraTransactions);
    DTPickStart = new DateBox(fraTransactions);
    DTPickEnd = new DateBox(fraTransactions);
    DTPickStart->setObjectName(QStringLiteral("DTPickStart"));
    DTPickEnd->setObjectName(QStringLiteral("DTPickEnd"));
    const QDate t = today();
    // The first range runs from the start of this month to today: on 17 May it is 1 to 17 May. The
    // main window puts its own dates in place of these on the first show.
    DTPickStart->setDate(QDate(t.year(), t.month(), 1));
    DTPickEnd->setDate(t);
    chkUnset = new QCheckBox(QStringLiteral("Set"), fraTransactions);
    chkUnset->setObjectName(QStringLiteral("chkUnset"));
    cmdApplyDate = new QPushButton(QStringLiteral("A&pply Dates"), fraTransactions);
    cmdApplyDate->setObjectName(QStringLiteral("cmdApplyDate"));
    dates->addWidget(fromLabel, 0, 0);
    dates->addWidget(DTPickStart, 0, 1);
    dates->addWidget(toLabel, 1, 0);
    dates->addWidget(DTPickEnd, 1, 1);
    left->addSpacing(4);
    left->addLayout(dates);
    auto* dateButtons = new QHBoxLayout();
    dateButtons->addWidget(chkUnset);
    dateButtons->addWidget(cmdApplyDate, 1);
    left->addLayout(dateButtons);

    left->addSpacing(8);
    cmdNewTrans = new QPushButton(QStringLiteral("Add Tra&nsaction"), fraTransactions);
    cmdEditTrans = new QPushButton(QStringLiteral("Ed&it Transaction"), fraTransactions);
    cmdDelTrans = new QPushButton(QStringLiteral("&Delete Transaction"), fraTransactions);
    cmdBalanceAccountT = new QPushButton(QStringLiteral("Ba&lance Account"), fraTransactions);
    cmdNewTrans->setObjectName(QStringLiteral("cmdNewTrans"));
    cmdEditTrans->setObjectName(QStringLiteral("cmdEditTrans"));
    cmdDelTrans->setObjectName(QStringLiteral("cmdDelTrans"));
    cmdBalanceAccountT->setObjectName(QStringLiteral("cmdBalanceAccountT"));
    for (QPushButton* b : {cmdNewTrans, cmdEditTrans, cmdDelTrans, cmdBalanceAccountT}) left->addWidget(b);
    left->addStretch(1);

    lvBank = new ListView(this);
    lvBank->setObjectName(QStringLiteral("lvBank"));
    lvBank->setProperty("HelpContextID", int(HelpTransactions));
    lvBank->setMultiSelect(true);
    lvBank->setFullRowSelect(true);
    lvBank->setHideSelection(false);
    // The images are registered under the keys that LoadlvBank later writes into
    // RegisterRow::icon; the two sets have to agree for a row to find its picture.
    for (const QString& key : RegisterRowIconKeys()) lvBank->addSmallImage(key, RegisterRowIcon(key));

    outer->addWidget(fraTransactions);
    outer->addWidget(lvBank, 1);

    buildPopupMenu();

    ResetLabels();
    // Edit and Delete stay off until onItemClick reports a row, and a completed fill turns them
    // off again.
    setRowButtons(false);

    connect(cmdNewTrans, &QPushButton::clicked, this, [this] { TransactionAdd(); });
    // TransactionEdit takes its flag by reference and may change it, so each caller needs a
    // variable of its own.
    connect(cmdEditTrans, &QPushButton::clicked, this, [this] { bool a = false; TransactionEdit(a); });
    connect(cmdDelTrans, &QPushButton::clicked, this, [this] { TransactionDelete(); });
    connect(cmdBalanceAccountT, &QPushButton::clicked, this, [this] { BalanceAccount(); });
    connect(cmdApplyDate, &QPushButton::clicked, this, [this] { onApplyDates(); });
    // clicked and activated fire for the user's own action only. Code that calls setChecked or
    // setCurrentIndex, as LoadAccountChooser does, runs none of these three handlers.
    connect(chkUnset, &QCheckBox::clicked, this, [this] { onDateFilterClicked(); });
    connect(chkAStartAccount, &QCheckBox::clicked, this, [this] { onStartupToggled(); });
    connect(cmbAccount, qOverload<int>(&QComboBox::activated), this, [this](int i) { onAccountChosen(i); });

    // Header indexes count from 1 and the host's sort column from 0, so the Date column arrives as
    // 1 and is stored as 0.
    connect(lvBank, &ListView::columnClick, this, [this](ColumnHeader* c) { onColumnClick(c->index() - 1); });
    connect(lvBank, &ListView::itemClick, this, [this](ListItem*) { onItemClick(); });
    connect(lvBank, &ListView::itemSelect, this, [this](ListItem*) { onItemClick(); });
    connect(lvBank, &ListView::itemDblClick, this, [this](ListItem*) {
        if (lvBank->selectedCount() > 0) {
            bool a = false;
            TransactionEdit(a);
        }
    });
    connect(lvBank, &ListView::keyDown, this, [this](int k, int s) { onKeyDown(k, s); });
    connect(lvBank, &ListView::mouseDown, this,
            [this](int b, int s, double x, double y) { onMouseDown(b, s, x, y); });
}

void RegisterPane::buildPopupMenu() {
    mnuTrans = new QMenu(this);
    mnuTrans->setObjectName(QStringLiteral("mnuTrans"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuTransEdit = item(mnuTrans, "mnuTransEdit", QStringLiteral("&Edit..."));
    mnuTrans->addSeparator();
    mnuTransAutofil = item(mnuTrans, "mnuTransAutofil", QStringLiteral("A&utoFill..."));
    mnuTransAdd = item(mnuTrans, "mnuTransAdd", QStringLiteral("&Add New..."));
    mnuTrans->addSeparator();
    mnuTransCopy = item(mnuTrans, "mnuTransCopy", QStringLiteral("&Copy"));
    mnuTransPaste = item(mnuTrans, "mnuTransPaste", QStringLiteral("&Paste"));
    mnuTransDel = item(mnuTrans, "mnuTransDel", QStringLiteral("&Delete"));
    mnuTransBreak1 = mnuTrans->addSeparator();
    mnuTransBreak1->setObjectName(QStringLiteral("mnuTransBreak1"));
    mnuTransSch = item(mnuTrans, "mnuTransSch", QStringLiteral("&Schedule Item"));
    mnuTransTfr = item(mnuTrans, "mnuTransTfr", QStringLiteral("&Transfer Item"));
    mnuTrans->addSeparator();
    // The submenus' items are arrays in menu order: the keywords' first
    // item is "None"; the attachments' are "Attach...", "Remove All..." and
    // a separator, then one item per attached file.
    mnuTransTag = mnuTrans->addMenu(QStringLiteral("&Keywords"));
    mnuTransTag->setObjectName(QStringLiteral("mnuTransTag"));
    mnuTransTag->menuAction()->setObjectName(QStringLiteral("mnuTransTag"));
    item(mnuTransTag, "mnuTransKeywordItem", QStringLiteral("None"));
    mnuTransAttach = mnuTrans->addMenu(QStringLiteral("Attac&hments"));
    mnuTransAttach->setObjectName(QStringLiteral("mnuTransAttach"));
    mnuTransAttach->menuAction()->setObjectName(QStringLiteral("mnuTransAttach"));
    item(mnuTransAttach, "mnuTransAttachItem", QStringLiteral("Attach..."));
    item(mnuTransAttach, "mnuTransAttachItem", QStringLiteral("Remove All..."));
    // The separator takes a place in the array too: Attach is 0, Remove All is 1, the separator 2,
    // and the first attached file 3.
    mnuTransAttach->addSeparator()->setObjectName(QStringLiteral("mnuTransAttachItem"));
    mnuTrans->addSeparator();
    mnuTransUChk = item(mnuTrans, "mnuTransUChk", QStringLiteral("U&ncleared"));
    mnuTransChk = item(mnuTrans, "mnuTransChk", QStringLiteral("C&leared"));
    mnuTranRec = item(mnuTrans, "mnuTranRec", QStringLiteral("&Reconciled"));
    for (QAction* a : {mnuTransUChk, mnuTransChk, mnuTranRec}) a->setCheckable(true);
    // PreparePopupMenu brings these three back for a row that has a schedule or transfer link.
    for (QAction* a : {mnuTransBreak1, mnuTransSch, mnuTransTfr}) a->setVisible(false);

    connect(mnuTransEdit, &QAction::triggered, this, [this] { bool a = false; TransactionEdit(a); });
    connect(mnuTransAutofil, &QAction::triggered, this, [this] { bool a = true; TransactionEdit(a); });
    connect(mnuTransAdd, &QAction::triggered, this, [this] { TransactionAdd(); });
    connect(mnuTransCopy, &QAction::triggered, this, [this] { m_host.copySelected(); });
    connect(mnuTransPaste, &QAction::triggered, this, [this] { m_host.pasteSelected(); });
    connect(mnuTransDel, &QAction::triggered, this, [this] { TransactionDelete(); });
    connect(mnuTransSch, &QAction::triggered, this, [this] { TransactionSchedule(); });
    connect(mnuTransTfr, &QAction::triggered, this, [this] { TransactionTransfer(); });
    connect(mnuTransUChk, &QAction::triggered, this, [this] { TransactionUnClear(); });
    connect(mnuTransChk, &QAction::triggered, this, [this] { TransactionClear(); });
    connect(mnuTranRec, &QAction::triggered, this, [this] { TransactionReconcile(); });
    // A submenu item is chosen by its place in its submenu.
    connect(mnuTransTag, &QMenu::triggered, this, [this](QAction* a) {
        // actions() counts separators as well, which keeps the index in step with the array order.
        // A menu also emits triggered for items of menus nested inside it; those are not among its
        // own actions, give -1 and are ignored.
        const int index = int(mnuTransTag->actions().indexOf(a));
        if (index >= 0) m_host.keywordChosen(index);
    });
    connect(mnuTransAttach, &QMenu::triggered, this, [this](QAction* a) {
        const int index = int(mnuTransAttach->actions().indexOf(a));
        if (index >= 0) m_host.attachmentChosen(index);
    });
}

// Leaves the captions without figures, so that a total that cannot be read shows no number left
// from the account or range before.
void RegisterPane::ResetLabels() {
    lblPeriod->setText(QStringLiteral("This Period: "));
    lblBalance->setText(QStringLiteral("Balance: "));
    lblIncome->setText(QStringLiteral("Paid In: "));
    lblExpenditure->setText(QStringLiteral("Paid Out: "));
}

void RegisterPane::setRowButtons(bool enabled) {
    cmdEditTrans->setEnabled(enabled);
    cmdDelTrans->setEnabled(enabled);
}

// ---- pane procedures

void RegisterPane::TransactionShow() {
    // The order matters: the pane must be in place before its width is shared out among the
    // columns, the columns must exist before rows arrive, and the sort needs the rows.
    m_host.showPane(this);
    ResetLabels();
    lvBank->setVisible(true);
    // Lets the pane paint and settle before the slow fill. User input is held back, so no second
    // command can start halfway through this one.
    yieldToEvents(QEventLoop::ExcludeUserInputEvents);
    LoadlvAccountTrans();
    RefreshDateSelected();
    ReloadlvBankColH();
    m_host.addHistory(QStringLiteral("TransactionShow"));
}

// Makes the columns once, while the list has none, and applies the saved widths on each call. It
// empties the list but loads no rows; that is left to RefreshDateSelected.
void RegisterPane::LoadlvAccountTrans() {
    lvBank->clear();
    if (lvBank->columnCount() == 0) {
        const double w = lvBank->widthTwips();
        // A whole date beside the row's icon, however narrow the list.
        const double dateWidth = pixelsToTwips(QFontMetrics(lvBank->font()).horizontalAdvance(
                                                   formatShortDate(QDate(2028, 12, 28)))
                                               + lvBank->iconSize().width() + 20);
        struct Col { const char* text; double width; int align; const char* tag; };
        // Widths are shares of the list's width: 9000 twips give Payee 1000 and Category 1500, and
        // Date the larger of 900 and dateWidth. Ref, Description and Status get width 0 when their
        // option is off. The column still exists, so the cell numbers 0 to 9 in
        // RegisterRowSource::text hold whichever columns are shown.
        const Col cols[] = {
            {"Date", std::max(w / 10, dateWidth), lvwColumnLeft, "Date"},
            {"Payee", w / 9, lvwColumnLeft, "Text"},
            {"Category", w / 6, lvwColumnLeft, "Text"},
            {"Payment", w / 9, lvwColumnLeft, "Text"},
            {"Ref", mod::ShowRefColumn ? w / 20 : 0, lvwColumnLeft, "Text"},
            {"Description", mod::ShowDescColumn ? w / 8 : 0, lvwColumnLeft, "Text"},
            {"Status", mod::ShowStatusColumn ? w / 30 : 0, lvwColumnLeft, "Text"},
            {"Paid Out", w / 9, lvwColumnRight, "Numeric"},
            {"Paid In", w / 9, lvwColumnRight, "Numeric"},
            {"Balance", w / 9, lvwColumnRight, "Numeric"},
        };
        for (const Col& c : cols)
            lvBank->addColumn(QString::fromLatin1(c.text), c.width, c.align)->setTag(QString::fromLatin1(c.tag));
        // The even share of a first start, or a narrow list, still shows
        // the whole date.
        lvBank->column(1)->setLeastWidth(dateWidth);
    }
    SetColumnWidths(*lvBank, false);
}

// Brings the date members, labels, status bar and rows up to date together. If a total cannot be
// read, the error is reported and the method returns before LoadlvBank, so the list keeps the rows
// it had.
void RegisterPane::RefreshDateSelected() {
    try {
        // LoadlvBank parses these two texts back with the pattern MM/dd/yyyy, so a change of
        // format has to be made in both places.
        mStartDateSQL = FormatSQLDate(DTPickStart->date());
        mEndDateSQL = FormatSQLDate(DTPickEnd->date());
        ResetLabels();
        const ViewTicks ticks = m_host.viewTicks();
        const int account = mod::CurrentAccountID;
        const bool ranged = m_host.registerDateFilter();
        // An empty clause means no date limit. LoadlvBank also tests it for emptiness when it
        // builds the status condition.
        mDateClause = ranged ? store::dateRangeClause(DTPickStart->date(), DTPickEnd->date()) : QString();
        const std::optional<PeriodTotals> period = m_data.GetPeriodTotals(account, ticks, mDateClause);
        if (period) {
            lblPeriod->setText(QStringLiteral("This Period: ") + FormatRegionalNumber(period->balance));
            lblIncome->setText(QStringLiteral("Paid In : ") + FormatRegionalNumber(period->income));
            // Paid Out is shown without its sign: an expense total of -250 appears as a positive
            // 250.
            lblExpenditure->setText(QStringLiteral("Paid Out : ") + FormatRegionalNumber(std::abs(period->expense)));
        }
        // The balance counts every row up to the end of the range.
        const std::optional<PeriodTotals> upToEnd =
            ranged ? m_data.GetPeriodTotals(account, ticks, store::dateUpToClause(DTPickEnd->date())) : period;
        // With a range of 1 to 31 May, This Period counts May alone while the balance also takes
        // in all earlier rows. Without a range both labels come from the same totals, and no
        // second query is made.
        if (upToEnd) lblBalance->setText(QStringLiteral("Balance: ") + FormatRegionalNumber(upToEnd->balance));
        m_host.setStatusBar(QStringLiteral("Number of Uncleared records = ")
                            + QString::number(m_data.GetUnclearedCount(account)));
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    // Kept outside the try because LoadlvBank reports its own failures; inside it, the two error
    // paths would overlap.
    LoadlvBank();
}

namespace {

// One register row as read, with the texts that are not worked out from
// its numbers; the list asks for a row's cells when it paints the row (or
// when code asks for its item), so that a register of a hundred thousand
// rows fills without a list item and ten texts for every row.
struct RegisterRow {
    int id = 0;
    qint64 day = 0;            // Julian day of the date (an invalid date: QDate's null day)
    double amount = 0;
    double balance = 0;
    QString payee, category, payment, reference, description;
    QString icon;
    quint8 status = 0;         // 0 none, 1 cleared, 2 reconciled
    quint8 colour = 0;         // index into RegisterRowSource's colours (0: the list's own)
    quint8 cells = 10;         // fewer when a look-up failed while the row was made
};

// The rows in blocks of a fixed size: a block is small enough to come from
// memory the process already holds, where one growing array of every row
// would be moved about and written to fresh pages on each fill.
class RegisterRows {
public:
    static constexpr size_t kBlock = 256;
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Row 600 is entry 88 of block 2, as 600 = 2 x 256 + 88. This holds because every block but
    // the last is full: push_back is the only way in, and single rows are never removed.
    const RegisterRow& operator[](size_t r) const { return m_blocks[r / kBlock][r % kBlock]; }
    // A new block starts at sizes 0, 256, 512 and so on. Reserving its whole room at once means
    // that adding a row never moves the rows before it.
    void push_back(RegisterRow&& row) {
        if (m_size % kBlock == 0) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kBlock);
        }
        m_blocks.back().push_back(std::move(row));
        ++m_size;
    }

private:
    std::vector<std::vector<RegisterRow>> m_blocks;
    size_t m_size = 0;
};

// Answers the list's questions from the rows LoadlvBank has read, which do not change after the
// handover; a refill makes a new source. Rows and cells count from 0 here, while the list's items
// count from 1.
class RegisterRowSource final : public ListRowSource {
public:
    RegisterRowSource(RegisterRows rows, std::array<QColor, 4> colours)
        : m_rows(std::move(rows)), m_colours(std::move(colours)) {}
    // Freeing the texts of many rows takes time that would be felt at the next refill. From 5000
    // rows on they are moved out and handed to releaseInBackground; a smaller set is freed on the
    // spot.
    ~RegisterRowSource() override {
        if (m_rows.size() >= 5000) releaseInBackground(std::make_shared<RegisterRows>(std::move(m_rows)));
    }

    int rowCount() const override { return int(m_rows.size()); }
    QString key(int row) const override { return QString::number(m_rows[size_t(row)].id) + QStringLiteral("*"); }
    int cellCount(int row) const override { return m_rows[size_t(row)].cells; }
    QString text(int row, int cell) const override {
        const RegisterRow& r = m_rows[size_t(row)];
        // Cells from r.cells on were not filled because a look-up failed. They stay blank instead
        // of showing part of an unfinished row.
        if (cell >= r.cells) return QString();
        switch (cell) {
        case 0: {
            // Many rows share a date: each date is formatted once.
            auto shown = m_dates.constFind(r.day);
            if (shown == m_dates.constEnd()) shown = m_dates.insert(r.day, formatShortDate(QDate::fromJulianDay(r.day)));
            return shown.value();
        }
        case 1: return r.payee;
        case 2: return r.category;
        case 3: return r.payment;
        case 4: return r.reference;
        case 5: return r.description;
        case 6: return r.status == 1 ? QStringLiteral("C") : r.status == 2 ? QStringLiteral("R") : QString();
        // The sign picks the column: -12.5 is shown as a positive amount under Paid Out with a
        // blank under Paid In, while zero and above go to Paid In.
        case 7: return r.amount < 0 ? FormatRegionalNumber(std::abs(r.amount)) : QStringLiteral(" ");
        case 8: return r.amount < 0 ? QStringLiteral(" ") : FormatRegionalNumber(r.amount);
        case 9: return FormatRegionalNumber(r.balance);
        default: return QString();
        }
    }
    bool bold(int, int) const override { return false; }
    QColor foreColor(int row) const override { return m_colours[m_rows[size_t(row)].colour]; }
    bool foreColorWholeRow() const override { return true; }
    QString smallIcon(int row) const override { return m_rows[size_t(row)].icon; }

private:
    RegisterRows m_rows;
    std::array<QColor, 4> m_colours;
    // Date texts by Julian day, filled by the const text method, hence mutable. The cache goes
    // with its source, so a refill formats dates afresh.
    mutable QHash<qint64, QString> m_dates;
};

} // namespace

// Relies on the date members, so RefreshDateSelected must have run first; the pickers are not read
// here. Balances are worked out in the order the rows are read and stored with them, so a later
// sort by another column moves the figures with their rows and does not recalculate them.
void RegisterPane::LoadlvBank() {
    BusyScope busy(m_host);
    // Rows and colours are declared outside the try so that the catch can still show what was read
    // before a failure.
    RegisterRows rows;
    std::array<QColor, 4> colours;
    try {
        // Rows go in as the query orders them. ReloadlvBankColH sorts afterwards when a column
        // other than the date is chosen.
        lvBank->setSorted(false);
        lvBank->setSortKey(0);
        lvBank->clear();

        const QString status = store::statusCondition(m_host.viewTicks(), !mDateClause.isEmpty());
        // Trimming only decides whether there is a search at all: a text of blanks counts as none,
        // and any other text is passed on as typed, outer spaces included.
        const QString search = m_host.findText().trimmed().isEmpty() ? QString() : m_host.findText();
        const bool descending = m_host.registerSortDescending();
        const int account = mod::CurrentAccountID;
        std::unique_ptr<db::RowReader> rs = m_data.ReadTransactionByDate(account, mDateClause, status, descending, search);
        // Without a first row the list stays empty and no balance is asked for.
        if (rs && rs->next()) {
            // The starting figure depends on the direction. Ascending needs the balance before the
            // first row, so a range from 1 May asks for 30 April, and without a range it starts
            // from 0. Descending needs the balance after the newest row, so it asks for the end of
            // the range, or for the whole sum when there is no range.
            double balance = 0;
            if (m_host.registerDateFilter()) {
                if (!descending) {
                    const QDate start = QDate::fromString(mStartDateSQL, QStringLiteral("MM/dd/yyyy"));
                    balance = m_data.GetBalanceByDate(account, FormatSQLDate(start.addDays(-1)), status);
                } else {
                    balance = m_data.GetBalanceByDate(account, FormatSQLDate(QDate::fromString(mEndDateSQL, QStringLiteral("MM/dd/yyyy"))), status);
                }
            } else if (descending) {
                balance = m_data.GetBalanceSum(account, status);
            }
            const int fOpening = rs->column(QStringLiteral("OpeningBalance"));
            // The opening balance is read from the first row and added once, before the loop, in
            // either direction; a null counts as 0.
            balance += rs->isNull(fOpening) ? 0.0 : rs->number(fOpening);

            // The order must match the numbers put in RegisterRow::colour below: 0 the list's own,
            // 1 reconciled, 2 uncleared, 3 cleared.
            colours = {QColor(), WindowTextColour(), oleColour(quint32(mod::UnclearedColour)),
                       oleColour(quint32(mod::ClearedColour))};
            double previous = 0;
            bool first = true;
            // The fields by position, found once.
            const int fAmount = rs->column(QStringLiteral("Amount"));
            const int fId = rs->column(QStringLiteral("TransactionID"));
            const int fBankSch = rs->column(QStringLiteral("BankSch"));
            const int fTransfer = rs->column(QStringLiteral("TransferID"));
            const int fAction = rs->column(QStringLiteral("Action"));
            const int fAttachment = rs->column(QStringLiteral("bAttachment"));
            const int fAllocated = rs->column(QStringLiteral("Allocated"));
            const int fDate = rs->column(QStringLiteral("Date"));
            const int fPayee = rs->column(QStringLiteral("Payee"));
            const int fCategory = rs->column(QStringLiteral("Category"));
            const int fSubCategory = rs->column(QStringLiteral("SubCategory"));
            const int fPayment = rs->column(QStringLiteral("Payment"));
            const int fReference = rs->column(QStringLiteral("Reference"));
            const int fDescription = rs->column(QStringLiteral("Description"));
            const int fChk = rs->column(QStringLiteral("BankChk"));
            const int fRec = rs->column(QStringLiteral("BankRec"));
            const QString iconSchedule = QStringLiteral("SCHEDULE"), iconAllocated = QStringLiteral("ALLOCATED"),
                          iconTransfer = QStringLiteral("TRANSFER"), iconBlank = QStringLiteral("BLANK"),
                          iconAttach = QStringLiteral("ATTACH");
            // Payees, categories and payment types repeat: each distinct text
            // is held once and shared by its rows.
            QHash<QString, QString> shared;
            auto share = [&shared](QString text) {
                auto known = shared.constFind(text);
                if (known == shared.constEnd()) {
                    // Once the hash is this large, new texts are no longer added, which bounds it
                    // when texts hardly repeat. Texts already known are still shared, because the
                    // search comes first.
                    if (shared.size() > 8192) return text;
                    known = shared.insert(text, text);
                }
                return known.value();
            };
            // The reader already stands on the first row, so the loop works first and moves on at
            // its end.
            do {
                RegisterRow row;
                row.amount = rs->number(fAmount);
                if (!descending) {
                    // From a start of 40, the amounts 50, -20 and 30 give the balances 90, 70 and
                    // 100: each row includes its own amount.
                    balance += row.amount;
                } else {
                    // Going down, a row's balance is the one above it less the amount of the row
                    // above. A start of 100 with the amounts 30, -20 and 50 gives 100, 70 and 90,
                    // the same figure per row as in ascending order. The first row takes the start
                    // unchanged.
                    if (!first) balance -= previous;
                    previous = row.amount;
                }
                first = false;
                row.balance = balance;

                row.id = int(rs->integer(fId));
                const long long bankSch = rs->integer(fBankSch);
                const int transferId = int(rs->integer(fTransfer));
                const long long action = rs->integer(fAction);
                const bool attachment = rs->integer(fAttachment) != 0;
                const bool allocated = rs->integer(fAllocated) != 0;
                // A schedule wins over an allocation, and an allocation over a transfer, so a
                // scheduled transfer shows SCHEDULE. An attachment turns that key into ASCHEDULE,
                // or into plain ATTACH where the row would have been BLANK.
                row.icon = bankSch != 0 ? iconSchedule : allocated ? iconAllocated : transferId != 0 ? iconTransfer : iconBlank;
                if (attachment) row.icon = bankSch == 0 && !allocated && transferId == 0 ? iconAttach : QStringLiteral("A") + row.icon;

                QDate date;
                QTime time;
                rs->date(fDate, &date, &time);
                // Kept as a day number only; the text is made in RegisterRowSource::text when the
                // row is painted.
                row.day = date.toJulianDay();
                try {
                    // cells records how far the row got: a failing payee look-up leaves 1, so only
                    // the date is shown, and a failing category look-up leaves 2. It becomes 10
                    // once both have succeeded.
                    row.cells = 1;
                    // A transfer has an account's name in the payee column, looked up for the row;
                    // other rows use the payee text that came with the query.
                    row.payee = transferId != 0 ? m_data.GetTransferAccount(transferId, 0) : share(rs->text(fPayee));
                    row.cells = 2;
                    // A non-zero Action marks an investment entry, the same test TransactionEdit
                    // uses to choose its dialog, and its category text is built from the
                    // transaction.
                    if (action != 0) {
                        row.category = GetInvestTransText(row.id);
                    } else {
                        QString category = rs->text(fCategory);
                        const QString sub = rs->text(fSubCategory);
                        // Food with the sub-category Bakery is shown as Food:Bakery; an empty
                        // sub-category adds no colon.
                        if (!sub.isEmpty()) category += QStringLiteral(":") + sub;
                        row.category = share(std::move(category));
                    }
                } catch (...) {
                    // A look-up that fails stops the fill (reported below);
                    // the row stays with what it had.
                    rows.push_back(std::move(row));
                    throw;
                }
                row.cells = 10;
                row.payment = share(rs->text(fPayment));
                row.reference = rs->text(fReference);
                row.description = rs->text(fDescription);
                const long long chk = rs->integer(fChk);
                const long long rec = rs->integer(fRec);
                // Cleared means chk 1 with rec 0, and reconciled means both 1. A row with rec 1
                // but chk 0 gets neither a letter here nor a colour of its own below.
                row.status = chk == 1 && rec == 0 ? 1 : chk == 1 && rec == 1 ? 2 : 0;
                // The row's colour is every cell's colour.
                row.colour = chk != 0 && rec != 0 ? 1 : chk == 0 && rec == 0 ? 2 : chk == 1 && rec == 0 ? 3 : 0;
                rows.push_back(std::move(row));
            } while (rs->next());
        }
        // The reader is released before the list gets its rows, so the query is not held while the
        // list works on them.
        rs.reset();
        // rows is moved into the source and must not be read after this line. With no rows the
        // list gets no source and stays as clear left it.
        if (!rows.empty()) lvBank->setRowSource(std::make_shared<RegisterRowSource>(std::move(rows), colours));
        if (lvBank->count() > 0) {
            // Ascending order brings the last row into view. Descending order prefers the selected
            // row and otherwise takes the first, so the newest entries are what the user sees.
            if (!descending) {
                lvBank->item(lvBank->count())->ensureVisible();
            } else if (ListItem* sel = lvBank->selectedItem()) {
                sel->ensureVisible();
            } else {
                lvBank->item(1)->ensureVisible();
            }
        }
        setRowButtons(false);
    } catch (const std::exception& e) {
        // The rows read before the failure stay shown.
        if (!rows.empty() && lvBank->count() == 0)
            lvBank->setRowSource(std::make_shared<RegisterRowSource>(std::move(rows), colours));
        reportError(e);
    }
}

// Column 0 needs no sort, as the query has already returned the rows by date in the chosen
// direction. The header is marked in either case, since the mark also shows the date order.
void RegisterPane::ReloadlvBankColH() {
    const int col = m_host.registerSortColumn();
    const bool desc = m_host.registerSortDescending();
    if (col != 0) SortListView(*lvBank, col, desc ? 1 : 0);
    MarkSortHeader(*lvBank, col, desc);
    int band = 1;
    SetListViewStyle(*lvBank, band, false);
}

// m_loadingChooser makes onAccountChosen return at once while the entries are being replaced. Each
// entry carries its AccountID as data, which is how the current account is found again at the end.
// An account that is not listed gives -1 and leaves the box without a choice.
void RegisterPane::LoadAccountChooser() {
    m_loadingChooser = true;
    cmbAccount->clear();
    try {
        db::RecordsetPtr rs = m_data.GetAccountsByName(mod::ShowClosedAccounts);
        for (; !rs->Eof(); rs->MoveNext())
            cmbAccount->addItem(db::nullableText(rs->value(QStringLiteral("Account"))),
                                rs->value(QStringLiteral("AccountID")).toInt());
    } catch (const std::exception& e) {
        reportError(e);
    }
    cmbAccount->setCurrentIndex(cmbAccount->findData(mod::CurrentAccountID));
    cmbAccount->setToolTip(mod::CurrentAccountName);
    // The test against 0 keeps the tick off when no account is current, because 0 is also the
    // value for having no startup account.
    chkAStartAccount->setChecked(mod::CurrentAccountID != 0 && mod::CurrentAccountID == m_host.startupAccountID());
    m_loadingChooser = false;
}

// ---- handlers

void RegisterPane::onColumnClick(int column0) {
    // Every click reverses the direction, also on a column not used before: from ascending dates,
    // a click on Payee sorts payees descending. The host must know this before the refresh, as
    // LoadlvBank reads the direction there for its query and running balance.
    m_host.setRegisterSort(column0, !m_host.registerSortDescending());
    RefreshDateSelected();
    ReloadlvBankColH();
}

void RegisterPane::onItemClick() { setRowButtons(lvBank->count() > 0); }

void RegisterPane::onKeyDown(int keyCode, int shift) {
    // A non-empty list is enough here, because TransactionDelete asks the user first and
    // runOnSelection does nothing without a selected row.
    if (keyCode == 46 && lvBank->count() > 0) TransactionDelete();
    // Enter opens the selected transaction as a double click does.
    if (keyCode == 13 && shift == 0 && lvBank->selectedCount() > 0) {
        bool autoFill = false;
        TransactionEdit(autoFill);
    }
}

// A press while no row is selected starts a new entry, whichever button it was; with a row
// selected, only button 2 goes on to the pop-up menu. A closed account stops both with a message.
void RegisterPane::onMouseDown(int button, int, double, double) {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Add Item"));
        return;
    }
    if (lvBank->selectedCount() == 0) {
        if (mod::UseAutoFill) m_host.scheduleDialogs().AutoFillDialog(DialogMode::Add, 0);
        else m_host.transactionEntry().TransactionDialog(DialogMode::Add, 0);
        RefreshDateSelected();
        ReloadlvBankColH();
        return;
    }
    if (button != 2) return;
    ListItem* current = lvBank->selectedItem();
    // An id of 0 covers both no current item and a key without a record number; neither has a menu
    // to show.
    const int id = current ? KeyId(current->key()) : 0;
    if (id == 0) return;
    // The menu must fit this row before it opens: popup returns at once, and the items run later
    // with what is stored now.
    PreparePopupMenu(id);
    mnuTrans->popup(QCursor::pos());
}

// Reads the marks and links afresh from the store, since the list holds texts and not these
// fields. If the transaction no longer exists, it returns and leaves the menu as it was.
void RegisterPane::PreparePopupMenu(int transactionId) {
    try {
        db::RecordsetPtr rs = m_data.GetTransaction(transactionId);
        if (!rs || rs->Eof()) return;
        const int chk = rs->value(QStringLiteral("BankChk")).toInt();
        const int rec = rs->value(QStringLiteral("BankRec")).toInt();
        // The three ticks exclude one another, and a record with rec 1 but chk 0 gets none of
        // them.
        mnuTransUChk->setChecked(chk == 0 && rec == 0);
        mnuTransChk->setChecked(chk == 1 && rec == 0);
        mnuTranRec->setChecked(chk == 1 && rec == 1);
        // The menu flips a checkable item's tick before its handler runs:
        // Clear and Reconcile take their direction from these instead.
        m_popupCleared = mnuTransChk->isChecked();
        m_popupReconciled = mnuTranRec->isChecked();
        mnuTransBreak1->setVisible(false);
        mnuTransSch->setVisible(false);
        mnuTransTfr->setVisible(false);
        const int bankSch = rs->value(QStringLiteral("BankSch")).toInt();
        const int transferId = rs->value(QStringLiteral("TransferID")).toInt();
        // Both commands open one linked record, so they are offered for a single selected row
        // only. The linked id travels in the action's data, where TransactionSchedule and
        // TransactionTransfer pick it up.
        if (lvBank->selectedCount() == 1 && (bankSch != 0 || transferId != 0)) {
            mnuTransBreak1->setVisible(true);
            if (bankSch != 0) {
                mnuTransSch->setVisible(true);
                mnuTransSch->setData(bankSch);
            }
            if (transferId != 0) {
                mnuTransTfr->setVisible(true);
                mnuTransTfr->setData(transferId);
            }
        }
        m_host.prepareRowSubmenus(transactionId);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Makes the chosen account the current one in mod, which the rest of the pane reads. If the
// account is not found, its name, id and closed flag keep their old values and the register is not
// reloaded.
void RegisterPane::onAccountChosen(int index) {
    if (m_loadingChooser || index < 0) return;
    const int oldId = mod::CurrentAccountID;
    lvBank->setVisible(true);
    try {
        db::RecordsetPtr rs = m_data.GetAccount(cmbAccount->itemData(index).toInt());
        if (rs && !rs->Eof()) {
            mod::CurrentAccountName = db::nullableText(rs->value(QStringLiteral("Account")));
            mod::CurrentAccountID = rs->value(QStringLiteral("AccountID")).toInt();
            mod::CurrentAccountClosed = rs->value(QStringLiteral("CloseAccount")).toInt() == 1;
        }
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    const bool tick = mod::CurrentAccountID == m_host.startupAccountID();
    // setChecked runs no click handler, so onStartupToggled is called by hand. The startup account
    // stays as it was in both cases: a new tick stores the same id again, and a removed tick
    // returns early because the startup id belongs to another account.
    if (chkAStartAccount->isChecked() != tick) {
        chkAStartAccount->setChecked(tick);
        onStartupToggled();
    }
    // Compared with the id from before, so that picking the same account again costs no reload.
    if (mod::CurrentAccountID != oldId) TransactionShow();
    cmbAccount->setToolTip(mod::CurrentAccountName);
}

// Ticking makes the current account the startup one. Unticking sets 0, but only if the startup
// account is the current one: with startup 4 and account 7 current, an unticked box changes
// nothing.
void RegisterPane::onStartupToggled() {
    int startup = m_host.startupAccountID();
    if (chkAStartAccount->isChecked() && mod::CurrentAccountID != 0) {
        startup = mod::CurrentAccountID;
    } else if (!chkAStartAccount->isChecked() && startup == mod::CurrentAccountID) {
        startup = 0;
    } else {
        return;
    }
    // The host's value and the stored setting are written together so that they do not drift
    // apart.
    m_host.setStartupAccountID(startup);
    SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Account"), QString::number(startup));
}

void RegisterPane::onDateFilterClicked() {
    // The host is told first because RefreshDateSelected asks it, not the check box, whether the
    // range applies.
    m_host.setRegisterDateFilter(chkUnset->isChecked());
    SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("SetDate"),
                 chkUnset->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (lvBank->isVisible()) {
        RefreshDateSelected();
        ReloadlvBankColH();
    }
    m_host.addHistory(QStringLiteral("TransactionShow"));
}

void RegisterPane::onApplyDates() {
    if (!chkUnset->isChecked()) {
        // A tick set from code emits no clicked signal, so the handler that stores the setting has
        // to be called directly.
        chkUnset->setChecked(true);
        onDateFilterClicked();
    }
    m_host.setRegisterDateFilter(true);
    RefreshDateSelected();
    ReloadlvBankColH();
    m_host.addHistory(QStringLiteral("TransactionShow"));
}

// ---- commands

QString RegisterPane::currentKey() const {
    // An empty result means that there is no current row, which TransactionEdit takes as nothing
    // to open.
    ListItem* it = lvBank->count() > 0 ? lvBank->selectedItem() : nullptr;
    return it ? it->key() : QString();
}

// Items do not outlive a refill, so the row is looked up again by its key. The list allows several
// selected rows, hence the clearing first; a key that has gone leaves nothing selected.
void RegisterPane::reselect(const QString& key) {
    if (lvBank->count() == 0) return;
    lvBank->clearSelection();
    if (ListItem* it = lvBank->findKey(key)) {
        lvBank->setSelectedItem(it);
        it->ensureVisible();
    }
}

// Keeps the two steps in their needed order after a command: new totals and rows first, then the
// sort and header mark on those rows.
void RegisterPane::rebuild() {
    RefreshDateSelected();
    ReloadlvBankColH();
}

// Runs step once for the record id of each selected row, inside one database transaction and with
// progress shown. True means that all steps were committed or nothing was selected; false means
// that a step failed and the error has been reported.
template <typename Step>
bool RegisterPane::runOnSelection(const QString& message, Step step) {
    QList<int> rows;
    const int n = GetSelectedItems(*lvBank, rows);
    if (n < 1) return true;
    // The ids are collected before the first step, because events run between steps and the loop
    // should not depend on list items that may change meanwhile.
    QList<int> ids;
    for (int r : rows)
        if (ListItem* it = lvBank->item(r + 1)) ids << KeyId(it->key());

    // Kept because the progress display takes over the status bar; the text is put back after
    // success and after failure.
    const QString saved = m_host.statusBarText();
    // The maximum is the last index, not the count: three rows run through 0, 1 and 2 of 2.
    m_host.showProgress(n - 1);
    m_host.setProgressMessage(message);
    bool ok = true;
    try {
        // The rows change together or not at all; the guard rolls back
        // before the failure is shown.
        store::TransactionGuard guard;
        for (int i = 0; i < ids.size(); ++i) {
            step(ids[i]);
            // Lets the progress display paint during a long run. Without the exclusion the user
            // could start another command inside the open transaction.
            yieldToEvents(QEventLoop::ExcludeUserInputEvents);
            m_host.updateProgress(i);
        }
        // Reached only when every step has succeeded; leaving the block without it undoes them
        // all.
        guard.commit();
    } catch (const std::exception& e) {
        ok = false;
        m_host.hideProgress();
        m_host.setStatusBar(saved);
        reportError(e);
        return false;
    }
    m_host.hideProgress();
    m_host.setStatusBar(saved);
    return ok;
}

void RegisterPane::TransactionAdd() {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be added"), vbOKOnly | vbInformation,
               QStringLiteral("Add Item"));
        return;
    }
    if (mod::UseAutoFill) m_host.scheduleDialogs().AutoFillDialog(DialogMode::Add, 0);
    else m_host.transactionEntry().TransactionDialog(DialogMode::Add, 0);
    // The dialogs return no result, so the list is refilled whether or not an entry was saved.
    rebuild();
}

// Chooses the dialog by record and selection. A current row with a non-zero Action opens the
// investment dialog, however many rows are selected. Otherwise one row opens the quick-entry or
// the full dialog by the flag, and several open MultiChangeDialog with all their ids. The
// UseAutoFill option turns the flag on for the caller as well.
void RegisterPane::TransactionEdit(bool& bAutoFill) {
    if (mod::UseAutoFill) bAutoFill = true;
    if (lvBank->count() == 0) {
        MsgBox(QStringLiteral("No items available"), vbOKOnly | vbInformation, QStringLiteral("Edit Item"));
        return;
    }
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Edit Item"));
        return;
    }
    const QString key = currentKey();
    if (key.isEmpty()) return;   // no current row: nothing to open
    const int id = KeyId(key);
    try {
        int action = 0;
        {
            // The inner block releases the recordset before a dialog opens, so it is not held for
            // as long as the user edits.
            db::RecordsetPtr rs = m_data.GetTransaction(id);
            if (rs && !rs->Eof()) action = rs->value(QStringLiteral("Action")).toInt();
        }
        if (action != 0) {
            m_host.investDialogs().InvestTransDialog(DialogMode::Edit, id);
        } else {
            const int n = lvBank->selectedCount();
            if (n == 1 && bAutoFill) {
                m_host.scheduleDialogs().AutoFillDialog(DialogMode::Edit, id);
            } else if (n == 1) {
                m_host.transactionEntry().TransactionDialog(DialogMode::Edit, id);
            } else if (n > 1) {
                QList<int> rows, ids;
                GetSelectedItems(*lvBank, rows);
                for (int r : rows) ids << KeyId(lvBank->item(r + 1)->key());
                m_host.scheduleDialogs().MultiChangeDialog(ids);
            }
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
    rebuild();
    reselect(key);
}

void RegisterPane::TransactionDelete() {
    if (lvBank->count() == 0) {
        MsgBox(QStringLiteral("No items available"), vbOKOnly | vbInformation, QStringLiteral("Delete Item"));
        return;
    }
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be deleted"), vbOKOnly | vbInformation,
               QStringLiteral("Delete Item"));
        return;
    }
    {
        BusyScope busy(m_host);
        const int n = lvBank->selectedCount();
        const int answer =
            n > 1 ? MsgBox(QStringLiteral("Do you wish to delete these ") + QString::number(n) + QStringLiteral(" items?"),
                           vbYesNo | vbInformation, QStringLiteral("Delete Items?"))
                  : MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                           QStringLiteral("Delete Item?"));
        if (answer == vbYes && n >= 1)
            runOnSelection(QStringLiteral("Please wait deleting records..."),
                           [this](int id) { m_data.DeleteTransaction(id); });
    }
    // No row is selected again here, since the keys that were selected are the ones just deleted.
    // The refill also follows a No.
    rebuild();
}

void RegisterPane::TransactionUnClear() {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Amend Item"));
        return;
    }
    // The key is read before the change because rebuild replaces the rows; this lets the user go
    // on from the same place.
    const QString key = currentKey();
    runOnSelection(QStringLiteral("Please wait updating records..."),
                   [this](int id) { m_data.UpdateCheckTrans(id, 0, 1, 1); });
    rebuild();
    reselect(key);
}

void RegisterPane::TransactionClear() {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Amend Item"));
        return;
    }
    const QString key = currentKey();
    // m_popupCleared is the state PreparePopupMenu last read: true sets the mark back to 0, false
    // sets it to 1. The one value v goes to all selected rows, so a mixed selection ends up
    // uniform.
    const int v = m_popupCleared ? 0 : 1;
    runOnSelection(QStringLiteral("Please wait updating records..."), [this, v](int id) {
        // One call carries one value, so each row takes two: v for the cleared mark, then 0 for
        // the reconciled one. Both run inside runOnSelection's transaction, so a failure between
        // them leaves neither.
        m_data.UpdateCheckTrans(id, v, 1, 0);
        m_data.UpdateCheckTrans(id, 0, 0, 1);
    });
    rebuild();
    reselect(key);
}

void RegisterPane::TransactionReconcile() {
    if (mod::CurrentAccountClosed) {
        MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
               QStringLiteral("Amend Item"));
        return;
    }
    const QString key = currentKey();
    // As in TransactionClear, the direction comes from the state before the click and is the same
    // for all selected rows.
    const int v = m_popupReconciled ? 0 : 1;
    runOnSelection(QStringLiteral("Please wait updating records..."), [this, v](int id) {
        // A reconciled row has both marks at 1, so the cleared mark is set to 1 in either
        // direction: undoing a reconcile leaves the row cleared, not uncleared.
        m_data.UpdateCheckTrans(id, v, 0, 1);
        m_data.UpdateCheckTrans(id, 1, 1, 0);
    });
    rebuild();
    reselect(key);
}

void RegisterPane::TransactionSchedule() {
    // The id is the schedule's, put in the action's data by PreparePopupMenu; it is not a
    // transaction id and cannot be taken from a row key.
    const int id = mnuTransSch->data().toInt();
    m_host.scheduleDialogs().ScheduleDialog(DialogMode::Edit, id);
    const QString key = currentKey();
    rebuild();
    if (!key.isEmpty()) reselect(key);
}

void RegisterPane::TransactionTransfer() {
    // TransferID is used as a transaction id of its own: the linked entry opens, not the row the
    // menu was opened on.
    const int id = mnuTransTfr->data().toInt();
    m_host.transactionEntry().TransactionDialog(DialogMode::Edit, id);
    // Read after the dialog but before rebuild, while the list still has its current row.
    const QString key = currentKey();
    rebuild();
    if (!key.isEmpty()) reselect(key);
}

void RegisterPane::BalanceAccount() { m_host.reconcileAccount(); }

} // namespace cv
