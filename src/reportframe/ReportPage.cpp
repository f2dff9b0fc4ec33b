#include "reportframe/ReportPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

#include <functional>

#include "common/DateFormats.h"
#include "common/ErrorReport.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/EventYield.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ui/ChartControl.h"
#include "platform/ui/ListView.h"
#include "platform/ModRegAPI.h"
#include "platform/ui/Twips.h"
#include "controls/TabStrip.h"
#include "reportframe/FrmColumns.h"
#include "reportframe/FrmReport.h"
#include "common/ui/LVPrint.h"
#include "reportframe/ReportPanel.h"
#include "common/ModCorvanta.h"
#include "store/ui/ItemListAdapters.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCharts.h"
#include "reports/ReportRunner.h"
#include "reportframe/ReportListView.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

// Reports 1 to 10 have a chart; the others show their rows only.
bool hasChartsTab(int report) { return report >= 1 && report <= 10; }

// The hourglass while a step runs, the default pointer after it, also
// when the step ends in an error.
class Busy {
public:
    explicit Busy(IReportHost& host) : m_host(host) { m_host.setBusy(true); }
    ~Busy() { m_host.setBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    IReportHost& m_host;
};

bool shown(const QWidget* w) { return w && !w->isHidden(); }

// A report run on the stack (its rows, or its chart while it draws). The
// run has the data file in hand: what comes while its message boxes and
// yields let events in (a close request, a menu command, a control's
// handler) waits for its end.
class RunScope {
public:
    explicit RunScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~RunScope() { --m_depth; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    int& m_depth;
    const DataFileWork m_work;
};

// Ticks or unticks a box; a change acts as a click on it.
void setBox(QCheckBox* c, bool ticked) {
    if (c && c->isChecked() != ticked) c->setChecked(ticked);
}

QString boxText(const QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// Runs a handler when the watched widget loses the keyboard focus.
class FocusOutWatcher : public QObject {
public:
    FocusOutWatcher(QWidget* w, std::function<void()> f) : QObject(w), m_f(std::move(f)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The box's own drop-down list taking the focus is not leaving the box.
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) m_f();
        return false;
    }

private:
    std::function<void()> m_f;
};

// The hand over a selected report of the report list.
class HandOverChosenReport : public QObject {
public:
    // Lives with the list's viewport, which goes before the rest of the list.
    explicit HandOverChosenReport(ListView* lv) : QObject(lv->viewport()), m_lv(lv), m_viewport(lv->viewport()) {
        m_viewport->setMouseTracking(true);
        m_viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_viewport) return false;
        if (e->type() == QEvent::Leave) {
            m_viewport->unsetCursor();
        } else if (e->type() == QEvent::MouseMove) {
            ListItem* sel = m_lv->count() > 0 ? m_lv->selectedItem() : nullptr;
            if (sel && sel->selected() && reportNumberOfKey(sel->key()) != 0)
                m_viewport->setCursor(Qt::PointingHandCursor);
        }
        return false;
    }

private:
    ListView* m_lv;
    QWidget* m_viewport;
};

QList<double> columnWidths(const ListView& lv) {
    QList<double> widths;
    for (int i = 1; i <= lv.columnCount(); ++i) widths << lv.column(i)->width();
    return widths;
}

} // namespace

// Fits the report list's columns again when the list changes width (the
// window resized or maximized), as long as they are as the last fit left
// them: a column the user has dragged, or widths a saved report brought,
// stay as they are.
class ReportColumnRefit : public QObject {
public:
    ReportColumnRefit(ListView& lv, const ReportTable& table) : m_lv(lv), m_table(table) {
        lv.installEventFilter(this);
    }
    void fitted() {
        m_widths = columnWidths(m_lv);
        m_active = true;
    }
    void stop() { m_active = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == &m_lv && e->type() == QEvent::Resize && m_active && m_lv.columnCount() > 0 &&
            columnWidths(m_lv) == m_widths) {
            FitReportColumns(m_lv, m_table);
            m_widths = columnWidths(m_lv);
        }
        return false;
    }

private:
    ListView& m_lv;
    const ReportTable& m_table;
    QList<double> m_widths;
    bool m_active = false;
};

ReportPage::ReportPage(IReportHost& host) : m_host(host), m_table(m_filters.ReportTotalRows) {
    m_panel = new ReportPanel(host.clientArea(), host.listFrame());
    wire();
}

ReportPage::~ReportPage() { delete m_panel; }

void setFilterLabel(QLabel* label, bool on, const QString& names, bool setTip) {
    if (!label) return;
    if (on) {
        label->setText(QStringLiteral("Yes"));
        if (setTip) label->setToolTip(names.left(40) + QStringLiteral("..."));
    } else {
        label->setText(QStringLiteral("No"));
        label->setToolTip(QStringLiteral("Show All"));
    }
}

clsCorvanta& ReportPage::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

QString ReportPage::ReportName(int n) {
    const ReportInfo* report = reportInfo(n);
    return report ? report->name : QString();
}

QString ReportPage::namesOf(const std::function<QString()>& lookUp) {
    // A data access failure is no reason to stop showing the other
    // filters: the label then shows no names.
    try {
        return lookUp();
    } catch (const std::exception&) {
        return QString();
    }
}

int ReportPage::selectedReport() const {
    const ListView* lv = m_panel->lvReports;
    const ListItem* it = lv && lv->count() > 0 ? lv->selectedItem() : nullptr;
    if (!it || !it->selected()) return 0;
    return reportNumberOfKey(it->key());
}

// ---------------------------------------------------------------- wiring

void ReportPage::wire() {
    ReportPanel& p = *m_panel;
    // Every control's handler goes through handle(): none runs inside a
    // report run (nor inside other work).
    auto click = [this, &p](QPushButton* b, std::function<void()> fn) {
        QObject::connect(b, &QPushButton::clicked, &p, [this, fn = std::move(fn)] { handle(fn); });
    };
    auto toggle = [this, &p](QCheckBox* c, std::function<void()> fn) {
        QObject::connect(c, &QCheckBox::toggled, &p, [this, fn = std::move(fn)] { handle(fn); });
    };
    // The three buttons serve the schedule while it shows, else the report
    // page's investment, keyword and text filters.
    auto scheduleOrReport = [this](IPeriodBarUser::Button button, void (ReportPage::*report)()) {
        if (scheduleShown())
            m_periodUser->periodButton(button);
        else if (reportShown())
            (this->*report)();
    };
    click(p.cmdAddSchedule, [=] { scheduleOrReport(IPeriodBarUser::Button::Add, &ReportPage::InvestmentFilter); });
    click(p.cmdEditSchedule, [=] { scheduleOrReport(IPeriodBarUser::Button::Edit, &ReportPage::KeywordFilter); });
    click(p.cmdDelSchedule, [=] { scheduleOrReport(IPeriodBarUser::Button::Delete, &ReportPage::TextFilter); });
    toggle(p.chkUnsetR, [this] { chkUnsetRClick(); });
    click(p.cmdApplyDateRep, [this] { cmdApplyDateRepClick(); });
    click(p.cmdAccountFilter, [this] { FilterButtonClick(FilterKind::Account); });
    click(p.cmdCategoryFilter, [this] { FilterButtonClick(FilterKind::Category); });
    click(p.cmdPayeeFilter, [this] { FilterButtonClick(FilterKind::Payee); });
    click(p.cmdNoFilter, [this] { cmdNoFilterClick(); });
    toggle(p.chkDefaultCurrency, [this] { chkDefaultCurrencyClick(); });
    new FocusOutWatcher(p.cmbCurrencyR, [this] { handle([this] { cmbCurrencyRLostFocus(); }); });
    toggle(p.chkTransfers, [this] { runReportAgain(); });
    click(p.cmdPickColumns, [this] { PickReportColumns(); });
    click(p.cmdCustomReports, [this] { ShowCustomReports(); });
    QObject::connect(p.cmbChart, qOverload<int>(&QComboBox::activated), &p,
                     [this] { handle([this] { cmbChartClick(); }); });
    click(p.cmdPrintChart, [this] { cmdPrintChartClick(); });
    QObject::connect(p.tbReport, &TabStrip::Click, &p, [this] { handle([this] { tbReportClick(); }); });

    // The report lists.
    new HandOverChosenReport(p.lvReports);
    QObject::connect(p.lvReports, &ListView::itemDblClick, &p, [this] { handle([this] { lvReportsDblClick(); }); });
    QObject::connect(p.lvReports, &ListView::itemClick, &p, [this] { handle([this] { lvReportsItemClick(); }); });
    QObject::connect(p.lvReports, &ListView::itemSelect, &p, [this] { handle([this] { lvReportsItemClick(); }); });
    QObject::connect(p.lvReportSelect, &ListView::columnClick, &p, [this](ColumnHeader* c) {
        const int column = c ? c->index() : 1;
        handle([this, column] { lvReportSelectColumnClick(column); });
    });
    QObject::connect(p.lvReportSelect, &ListView::itemClick, &p,
                     [this] { handle([this] { lvReportSelectClick(); }); });
    m_clickWait = new QTimer(&p);
    m_clickWait->setSingleShot(true);
    QObject::connect(m_clickWait, &QTimer::timeout, &p, [this] { handle([this] { clickWaitOver(); }); });
    QObject::connect(p.lvReportSelect, &ListView::itemDblClick, &p,
                     [this] { handle([this] { lvReportSelectDblClick(); }); });
}

bool ReportPage::scheduleShown() const { return m_periodUser && m_periodUser->periodUserShown(); }

bool ReportPage::reportShown() const {
    return shown(m_panel->lvReportSelect) || shown(m_panel->lvReports) || shown(m_panel->fraReportsGraph);
}

bool ReportPage::reportTabsShown() const { return shown(m_panel->tbReport); }

void ReportPage::reloadShown() {
    if (scheduleShown())
        m_periodUser->periodChanged();
    else if (reportTabsShown())
        runReportAgain();
}

void ReportPage::handle(std::function<void()> fn) {
    // The page may be gone (the window unloaded) by the time a held one runs.
    afterWork([panel = QPointer<ReportPanel>(m_panel), fn = std::move(fn)] {
        if (panel) guarded(fn);
    });
}

bool ReportPage::holdRun() {
    if (m_runDepth == 0) return false;
    // Asked for from inside a run (the window's refresh key while the chart
    // yields, say): the run on the stack holds a DataFileWork, so this
    // waits for its end. However often it is asked for, it runs once.
    if (!std::exchange(m_runHeld, true))
        afterWork([this, panel = QPointer<ReportPanel>(m_panel)] {
            if (!panel) return;
            m_runHeld = false;
            guarded([this] { runReportAgain(); });
        });
    return true;
}

void ReportPage::runReportAgain() {
    if (holdRun()) return;
    LoadlvReportSelect();
    // The run takes the Charts tab away from a report left without data rows.
    if (chartShown()) LoadReportGraph();
}

// ---------------------------------------------------------------- the page

void ReportPage::ReportsShow() {
    ReportPanel& c = *m_panel;
    m_host.resetForm();
    c.tbReport->show();
    c.lvReports->show();
    if (c.tbReport->tabCount() == 3) {
        c.tbReport->removeTab(3);
        c.fraReportsGraph->hide();
    }
    if (c.tbReport->tabCount() == 2) {
        c.tbReport->removeTab(2);
        c.lvReportSelect->hide();
    }
    m_host.sizeControls(&c);
    c.show();
    c.fraReportsToolbar->show();
    yieldToEvents();
    LoadlvReports();
}

void ReportPage::LoadReportTab(int n) {
    TabStrip* tabs = m_panel->tbReport;
    if (tabs->tabCount() == 1) tabs->addTab(QString());
    if (tabs->tabCount() == 2 && hasChartsTab(n)) tabs->addTab(QStringLiteral("Charts"));
    if (tabs->tabCount() == 3 && !hasChartsTab(n)) tabs->removeTab(3);
    if (tabs->tabCount() == 3) tabs->setTabCaption(3, QStringLiteral("Charts"));
    // The marked row hands the report number to the run.
    ListView* lv = m_panel->lvReports;
    ListItem* mark = nullptr;
    for (int i = 1; i <= lv->count(); ++i) {
        ListItem* it = lv->item(i);
        const bool mine = reportNumberOfKey(it->key()) == n;
        if (mine && !mark) mark = it;
        it->setSelected(mine);
    }
    if (mark) {
        lv->setSelectedItem(mark);
        mark->ensureVisible();
    }
    if (n >= 1 && n <= 11) tabs->setTabCaption(2, ReportName(n));
    tabs->selectTab(2);
    m_host.setStatusBar(tabs->tabCaption(2));
}

void ReportPage::LoadlvReports() {
    ReportPanel& c = *m_panel;
    const Busy busy(m_host);
    setBox(c.chkUnsetR, m_filters.FilterDate);
    for (QWidget* w : std::initializer_list<QWidget*>{c.lblInvestmentFilter, c.lblKeywordFilter, c.lblTextFilter,
                                                      c.chkTransfers, c.chkDefaultCurrency, c.cmbCurrencyR})
        w->show();
    c.cmbCurrencyR->setEnabled(!c.chkDefaultCurrency->isChecked());
    const struct {
        QPushButton* button;
        const char* caption;
        const char* tip;
    } filters[] = {{c.cmdAddSchedule, "Investment Filter...", "Investment Filter"},
                   {c.cmdEditSchedule, "Keyword Filter...", "Keyword Filter"},
                   {c.cmdDelSchedule, "Text Filter...", "Search Text Filter"}};
    for (const auto& f : filters) {
        f.button->setEnabled(true);
        f.button->setText(QString::fromLatin1(f.caption));
        f.button->setToolTip(QString::fromLatin1(f.tip));
    }
    ListView* lv = c.lvReports;
    lv->beginUpdate();
    lv->clear();
    if (lv->columnCount() == 0) lv->addColumn(QString(), lv->widthTwips() * 0.99, lvwColumnLeft);
    // Its one column has no title: no empty header strip over the list.
    lv->setHeaderHidden(true);
    for (int pos = 1; pos <= 25; ++pos) {
        // Reports stand on the even rows from 4 to 24, in their number's order.
        const int n = pos >= 4 && pos % 2 == 0 ? (pos - 2) / 2 : 0;
        const QString key = QString::number(n) + QLatin1Char('*') + QString::number(pos);
        QString text;
        if (pos == 2) text = QStringLiteral("   Corvanta Reports");
        else if (n > 0) text = QStringLiteral("      ") + ReportName(n);
        ListItem* it = lv->addItem(key, text);
        if (pos == 2) it->setBold(true);
    }
    lv->endUpdate();
    lv->clearSelection();
    m_host.addHistory(QStringLiteral("LoadReport"));
}

void ReportPage::UpdateFilterStatus() {
    ReportPanel& c = *m_panel;
    ReportFilters& f = m_filters;
    clsCorvanta& d = data();
    int set = 0;
    auto label = [&set](QLabel* l, bool on, const QString& names) {
        setFilterLabel(l, on, names);
        if (on) ++set;
    };
    label(c.lblAccountFilter, !f.FilterAccount.isEmpty(),
          f.FilterAccount.isEmpty() ? QString() : namesOf([&] { return d.GetAccountIN(f.FilterAccount); }));
    label(c.lblPayeeFilter, !f.FilterPayee.isEmpty(),
          f.FilterPayee.isEmpty() ? QString() : namesOf([&] { return d.GetPayeeIN(f.FilterPayee); }));
    label(c.lblCategoryFilter, !f.FilterCategory.isEmpty() || f.FilterCategoryParent == 1,
          f.FilterCategory.isEmpty() ? QString() : namesOf([&] { return d.GetCategoryIN(f.FilterCategory); }));
    QString invest =
        f.FilterInvestment.isEmpty() ? QString() : namesOf([&] { return d.GetInvestmentIN(f.FilterInvestment); });
    if (!f.FilterInvestmentAction.isEmpty())
        invest = invest.isEmpty() ? QStringLiteral("Action") : invest + QStringLiteral(" + Action");
    label(c.lblInvestmentFilter, !f.FilterInvestment.isEmpty() || !f.FilterInvestmentAction.isEmpty(), invest);
    label(c.lblKeywordFilter, !f.FilterKeyword.isEmpty(),
          f.FilterKeyword.isEmpty() ? QString() : namesOf([&] { return d.GetKeywordIN(f.FilterKeyword); }));
    label(c.lblTextFilter, !f.FilterText.isEmpty(), f.FilterText);

    const QStringList range = f.CustomDate.split(QLatin1Char('#'));
    if (range.size() >= 2) {
        const QDateTime start = CDate(range.at(0));
        const QDateTime end = CDate(range.at(1));
        if (start.isValid()) c.DTPickSRep->setDate(start.date());
        if (end.isValid()) c.DTPickERep->setDate(end.date());
    }
    setBox(c.chkUnsetR, f.FilterDate);
    if (f.FilterDate) ++set;
    c.cmdNoFilter->setEnabled(set > 0);
    if (!f.CustomCurr.trimmed().isEmpty()) {
        bool number = false;
        const int id = f.CustomCurr.trimmed().toInt(&number);
        if (number) c.cmbCurrencyR->setCurrentIndex(GetComboIndexByItemData(c.cmbCurrencyR, id));
        setBox(c.chkDefaultCurrency, false);
    } else {
        setBox(c.chkDefaultCurrency, true);
    }
}

void ReportPage::LoadPage(const QDate& start, const QDate& end, bool dateApplied) {
    ReportPanel& c = *m_panel;
    c.DTPickSRep->setDate(start);
    c.DTPickERep->setDate(end);
    {
        const QSignalBlocker b(c.chkUnsetR);
        m_filters.FilterDate = dateApplied;
        c.chkUnsetR->setChecked(dateApplied);
    }
    c.cmdNoFilter->setEnabled(false);
    for (QLabel* l : c.filterLabels()) setFilterLabel(l, false, QString());
    try {
        ComboItemList items(c.cmbCurrencyR);
        data().LoadCurrency(&items);
    } catch (...) {
        // Deliberate: without its currencies the page still opens; the
        // reports then run in the default currency.
    }
    // No report currency until the user chooses one: the box would
    // otherwise show its first entry as if it were chosen.
    c.cmbCurrencyR->setCurrentIndex(-1);
    m_ranCurrency.clear();
}

ReportSnapshot ReportPage::takeSnapshot() {
    ReportPanel& c = *m_panel;
    ReportFilters& f = m_filters;
    if (!c.chkDefaultCurrency->isChecked() && c.cmbCurrencyR->currentIndex() >= 0)
        f.CustomCurr = QString::number(c.cmbCurrencyR->currentData().toInt());
    ReportSnapshot s;
    s.customReport = f.CustomReport;
    s.start = c.DTPickSRep->date();
    s.end = c.DTPickERep->date();
    s.filterDate = f.FilterDate;
    s.account = f.FilterAccount;
    s.category = f.FilterCategory;
    s.categoryParent = f.FilterCategoryParent;
    s.payment = f.FilterPayment;
    s.payee = f.FilterPayee;
    s.investment = f.FilterInvestment;
    s.investmentAction = f.FilterInvestmentAction;
    s.keyword = f.FilterKeyword;
    s.text = f.FilterText;
    s.transfers = c.chkTransfers->isChecked();
    s.defaultCurrency = c.chkDefaultCurrency->isChecked();
    s.customCurrency = f.CustomCurr;
    return s;
}

void ReportPage::restoreSnapshot(const ReportSnapshot& s) {
    ReportPanel& c = *m_panel;
    ReportFilters& f = m_filters;
    f.CustomReport = s.customReport;
    c.DTPickSRep->setDate(s.start);
    c.DTPickERep->setDate(s.end);
    f.FilterDate = s.filterDate;
    setBox(c.chkUnsetR, f.FilterDate);
    f.FilterAccount = s.account;
    f.FilterCategory = s.category;
    f.FilterCategoryParent = s.categoryParent;
    f.FilterPayment = s.payment;
    f.FilterPayee = s.payee;
    f.FilterInvestment = s.investment;
    f.FilterInvestmentAction = s.investmentAction;
    f.FilterKeyword = s.keyword;
    f.FilterText = s.text;
    setBox(c.chkTransfers, s.transfers);
    setBox(c.chkDefaultCurrency, s.defaultCurrency);
    f.CustomCurr = s.customCurrency;
}

void ReportPage::hidePane() { m_panel->hideAll(); }

void ReportPage::layoutPane(double frameWidth, double frameHeight) { m_panel->layoutIn(frameWidth, frameHeight); }

void ReportPage::viewTicksChanged() {
    const TabStrip* tabs = m_panel->tbReport;
    if (tabs && tabs->isVisibleTo(tabs->window())) runReportAgain();
}

void ReportPage::enableRemoveFilters() { m_panel->cmdNoFilter->setEnabled(true); }

ListView* ReportPage::paneList(ListCode code) {
    return code == ListCode::ReportRows ? m_panel->lvReportSelect.data() : nullptr;
}

int ReportPage::selectedTab() const { return m_panel->tbReport->selectedIndex(); }

QString ReportPage::tabCaption(int index1) const { return m_panel->tbReport->tabCaption(index1); }

void ReportPage::selectTab(int index1) { m_panel->tbReport->selectTab(index1); }

bool ReportPage::chartShown() const {
    const TabStrip* tabs = m_panel->tbReport;
    return tabs->isVisibleTo(tabs->window()) && tabs->tabCount() >= 3 && tabs->selectedIndex() == 3;
}

bool ReportPage::refreshShown() {
    ReportPanel& c = *m_panel;
    if (!c.tbReport->isVisibleTo(c.tbReport->window())) return false;
    if (c.tbReport->selectedIndex() != 1) runReportAgain();
    return true;
}

PrintedList ReportPage::printedList() {
    ListView* rows = m_panel->lvReportSelect;
    if (!rows || !rows->isVisibleTo(rows->window()) || m_panel->tbReport->selectedIndex() != 2) return {};
    const QString& custom = m_filters.CustomReportName;
    return {rows, custom.isEmpty() ? m_panel->tbReport->tabCaption(2) : custom};
}

void ReportPage::dataFileChanged() {
    ReportPanel& c = *m_panel;
    // Ids of accounts, payees and the like mean other records (or none) in
    // another file; the dates and the date check stay as the user set them.
    m_filters.clearFilters();
    m_filters.FilterPayment.clear();
    m_filters.CustomCurr.clear();
    // A custom report belongs to the file it was saved in: the report it
    // was built on is shown under its own name.
    if (!m_filters.CustomReportName.isEmpty()) {
        m_filters.CustomReportName.clear();
        m_filters.CustomDate.clear();
        const int n = selectedReport();
        if (n >= 1 && n <= 11 && c.tbReport->tabCount() >= 2) c.tbReport->setTabCaption(2, ReportName(n));
    }
    LoadPage(c.DTPickSRep->date(), c.DTPickERep->date(), m_filters.FilterDate);
    // Back to the default currency without a run: the window's refresh
    // runs what is on show.
    {
        const QSignalBlocker quiet(c.chkDefaultCurrency);
        c.chkDefaultCurrency->setChecked(true);
    }
    c.cmbCurrencyR->setEnabled(false);
}

// ---------------------------------------------------------------- the shared panel

QDate ReportPage::periodStart() const { return m_panel->DTPickSRep->date(); }
QDate ReportPage::periodEnd() const { return m_panel->DTPickERep->date(); }

void ReportPage::showScheduleMode() {
    ReportPanel& c = *m_panel;
    {
        const QSignalBlocker quiet(c.chkUnsetR);
        c.chkUnsetR->setChecked(m_filters.FilterDate);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{c.lblInvestmentFilter, c.lblKeywordFilter, c.lblTextFilter,
                                                      c.chkTransfers, c.chkDefaultCurrency, c.cmbCurrencyR})
        w->hide();
    struct Caption {
        QPushButton* button;
        const char* caption;
        const char* tip;
    } const captions[] = {{c.cmdDelSchedule, "&Delete Schedule", "Delete Selected Schedule Item"},
                          {c.cmdEditSchedule, "Ed&it Schedule", "Edit Selected Schedule Item"},
                          {c.cmdAddSchedule, "Add &Schedule", "Add New Schedule Item"}};
    for (const Caption& k : captions) {
        k.button->setText(QString::fromLatin1(k.caption));
        k.button->setToolTip(QString::fromLatin1(k.tip));
    }
}

void ReportPage::setScheduleButtons(bool enabled) {
    for (QPushButton* b : {m_panel->cmdEditSchedule, m_panel->cmdDelSchedule}) b->setEnabled(enabled);
}

// ---------------------------------------------------------------- the left panel's controls

void ReportPage::chkUnsetRClick() {
    ReportPanel& c = *m_panel;
    m_filters.FilterDate = c.chkUnsetR->isChecked();
    SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("SetReportDate"), boxText(c.chkUnsetR));
    if (scheduleShown())
        m_periodUser->periodChanged();
    else if (reportTabsShown() && c.lvReports->count() > 0)
        runReportAgain();
}

void ReportPage::cmdApplyDateRepClick() {
    setBox(m_panel->chkUnsetR, true);
    m_filters.FilterDate = true;
    reloadShown();
}

void ReportPage::chkDefaultCurrencyClick() {
    ReportPanel& c = *m_panel;
    if (c.chkDefaultCurrency->isChecked()) {
        c.cmbCurrencyR->setEnabled(false);
        runReportAgain();
    } else {
        c.cmbCurrencyR->setEnabled(true);
        if (c.cmbCurrencyR->currentIndex() >= 0) runReportAgain();
    }
}

void ReportPage::cmbCurrencyRLostFocus() {
    const ReportPanel& c = *m_panel;
    if (c.chkDefaultCurrency->isChecked() || c.cmbCurrencyR->currentIndex() < 0) return;
    // Leaving the box on the currency the rows on show were run in changes
    // nothing: the report is not run again (nor a rate downloaded again).
    if (c.cmbCurrencyR->currentText() == m_ranCurrency) return;
    runReportAgain();
}

void ReportPage::cmbChartClick() {
    // Drawn at once, but not recorded as a view of its own.
    m_host.skipHistory();
    LoadReportGraph();
}

void ReportPage::cmdPrintChartClick() {
    // Only a chart on show is printed; the clipboard may hold anything else.
    if (!shown(m_panel->fraReportsGraph) || !shown(m_panel->tbReport)) return;
    CopyChartToClipboard();
    yieldToEvents();
    PrintClipboardPicture();
}

// A tab click brings its list (or the chart) to the front, loads it and
// records the view.
void ReportPage::tbReportClick() {
    ReportPanel& c = *m_panel;
    if (c.tbReport->selectedIndex() == 1) {
        c.lvReports->show();
        c.lvReports->raise();
        m_host.addHistory(QStringLiteral("LoadReport"));
    }
    if (c.tbReport->selectedIndex() == 2) {
        c.lvReportSelect->show();
        c.lvReportSelect->raise();
        LoadlvReportSelect();
    }
    if (c.tbReport->selectedIndex() == 3) {
        c.fraReportsGraph->show();
        c.lvReportSelect->hide();
        c.lvReports->hide();
        if (c.cmbChart->currentIndex() != 0) {
            c.cmbChart->setCurrentIndex(0);
            cmbChartClick();
        }
        LoadReportGraph();
    }
}

// ---------------------------------------------------------------- the report lists

void ReportPage::lvReportsDblClick() {
    ListItem* sel = m_panel->lvReports->selectedItem();
    if (!sel) return;
    const int n = reportNumberOfKey(sel->key());
    if (n == 0) return;
    m_filters.CustomReportName.clear();
    LoadReportTab(n);
}

void ReportPage::lvReportsItemClick() {
    ListItem* sel = m_panel->lvReports->selectedItem();
    if (sel && reportNumberOfKey(sel->key()) == 0) sel->setSelected(false);
}

void ReportPage::lvReportSelectColumnClick(int column1) {
    ListSortState& s = m_host.listSort();
    s.sbROrder = !s.sbROrder;
    s.siRCol = short(column1 - 1);
    ReloadlvReportSelectColH();
}

// ---------------------------------------------------------------- report tab

ReportWidthsOwner ReportPage::widthsOwner() const {
    const ListView* lv = m_panel->lvReports;
    const bool any = lv && lv->count() > 0 && lv->selectedItem() && lv->selectedItem()->selected();
    return {any ? selectedReport() : m_filters.CustomReport, m_widthsReport};
}

void ReportPage::AddReportHeader(const QString& names, const QString& types) {
    cv::AddReportHeader(*m_panel->lvReportSelect, names, types, m_filters, widthsOwner());
}

void ReportPage::SetReportColumnHeaders(bool record) {
    const ReportWidthsOwner owner = widthsOwner();
    cv::SetReportColumnHeaders(*m_panel->lvReportSelect, record, m_filters, owner);
    if (record && m_panel->lvReportSelect->columnCount() > 0) m_widthsReport = owner.shownReport;
}

ReportInputs ReportPage::reportInputs() const {
    const ReportPanel& c = *m_panel;
    ReportInputs in;
    in.ticks = m_host.viewTicks();
    in.showClosedAccounts = mod::ShowClosedAccounts;
    in.includeInvestments = mod::IncludeInvestments;
    in.showTransfers = c.chkTransfers->isChecked();
    in.start = c.DTPickSRep->date();
    in.end = c.DTPickERep->date();
    in.currencyText = c.cmbCurrencyR->currentIndex() >= 0 ? c.cmbCurrencyR->currentText() : QString();
    in.useDefaultCurrency = c.chkDefaultCurrency->isChecked();
    return in;
}

void ReportPage::LoadlvReportSelect() {
    if (holdRun()) return;
    ReportPanel& c = *m_panel;
    const RunScope run(m_runDepth);
    const Busy busy(m_host);
    // The run's own changes of the tabs are no clicks on them.
    const QSignalBlocker quietTabs(c.tbReport);
    ListView* lv = c.lvReportSelect;
    lv->clear();
    lv->clearColumns();
    // The run reads the report number from the marked row of the report list.
    const int number = selectedReport();
    m_shownReport = number;
    // The payment filter narrows one run only; a run again keeps it.
    const QString payment = m_filters.FilterPayment;
    const auto ranIn = [&c] {
        return c.chkDefaultCurrency->isChecked() || c.cmbCurrencyR->currentIndex() < 0 ? QString()
                                                                                         : c.cmbCurrencyR->currentText();
    };
    m_ranCurrency = ranIn();
    ReportRunResult result = RunReport(number, m_filters, reportInputs(), m_table);
    if (result.rateMissing && !c.chkDefaultCurrency->isChecked()) {
        // The user has been told that a rate could not be had, and nothing
        // was converted: the box goes back to the currencies the figures are
        // in, and the report is run in them, so that the two agree.
        {
            const QSignalBlocker quiet(c.chkDefaultCurrency);
            c.chkDefaultCurrency->setChecked(true);
        }
        c.cmbCurrencyR->setCurrentIndex(-1);
        c.cmbCurrencyR->setEnabled(false);
        m_filters.CustomCurr.clear();
        m_filters.FilterPayment = payment;
        m_ranCurrency = ranIn();
        result = RunReport(number, m_filters, reportInputs(), m_table);
    }
    // A generator that looked no further than a capped end date shows it.
    if (m_table.endDateCap().isValid()) c.DTPickERep->setDate(m_table.endDateCap());
    if (!m_table.columns().empty()) AddReportHeader(m_table.titleList(), m_table.typeList());
    FillReportList(*lv, m_table);
    // Columns a saved report keeps its own widths for stay as the user left
    // them; any other report's columns are fitted to the list's width.
    if (!m_refit || m_refitList != lv) {
        m_refit = std::make_unique<ReportColumnRefit>(*lv, m_table);
        m_refitList = lv;
    }
    if (!m_table.columns().empty() && !StoredWidthsApply(m_filters, widthsOwner())) {
        FitReportColumns(*lv, m_table);
        m_refit->fitted();
    } else {
        m_refit->stop();
    }
    // The Charts tab follows the rows: taken away from a report left
    // without data rows, back when a later run brings rows again.
    if (result.dataRows < 1 && c.tbReport->tabCount() == 3) {
        c.tbReport->removeTab(3);
        lv->show();
        lv->raise();
    } else if (result.dataRows >= 1 && !m_chartRefused && c.tbReport->tabCount() == 2 && hasChartsTab(number)) {
        c.tbReport->addTab(QStringLiteral("Charts"));
    }
    // A failed run has shown its error; it is not recorded as a view.
    if (result.ok) m_host.addHistory(QStringLiteral("LoadReportSelected"));
}

void ReportPage::ReloadlvReportSelectColH() {
    // The table's data rows sorted (totals last), the list filled again and
    // the clicked header marked as the other lists mark theirs.
    const ListSortState& s = m_host.listSort();
    ListView& lv = *m_panel->lvReportSelect;
    SortReportList(lv, m_table, s.siRCol, s.sbROrder);
    MarkSortHeader(lv, s.siRCol, s.sbROrder);
}

// ---------------------------------------------------------------- dialogs

void ReportPage::PickReportColumns() {
    ReportFilters& f = m_filters;
    const QString kept = f.ColumnExclude;
    FrmColumns dialog(f, m_host.window());
    dialog.ReportColumns = f.ColumnExclude;
    dialog.showModal();
    // The chart shows no columns: the rows take the choice when their tab is chosen.
    if (reportTabsShown() && !chartShown() && f.ColumnExclude != kept) {
        f.ColumnWidths.clear();
        LoadlvReportSelect();
    }
}

void ReportPage::ShowCustomReports() {
    ReportPanel& c = *m_panel;
    ReportFilters& f = m_filters;
    f.CustomCurr.clear();
    if (!c.chkDefaultCurrency->isChecked() && c.cmbCurrencyR->currentIndex() >= 0)
        f.CustomCurr = QString::number(c.cmbCurrencyR->currentData().toInt());
    FrmReport dialog(f, m_host.window());
    if (c.lvReports->count() > 0) dialog.def.RReport = short(selectedReport());
    SetReportColumnHeaders(true);
    ReportDefinition& d = dialog.def;
    d.RAccount = f.FilterAccount;
    d.RCategory = f.FilterCategory;
    d.RCategoryParent = f.FilterCategoryParent;
    d.RPayee = f.FilterPayee;
    d.RInvest = f.FilterInvestment;
    d.RInvestAction = f.FilterInvestmentAction;
    d.RKeyword = f.FilterKeyword;
    d.RText = f.FilterText;
    d.RColumns = f.ColumnExclude;
    d.RWidths = f.ColumnWidths;
    d.RCurrency = f.CustomCurr;
    if (f.FilterDate) {
        d.RDateStart = formatShortDate(c.DTPickSRep->date());
        d.RDateEnd = formatShortDate(c.DTPickERep->date());
    }
    dialog.showModal();
    LoadCustomReport();
}

// ---------------------------------------------------------------- charts

void ReportPage::chartFallback() {
    ReportPanel& c = *m_panel;
    if (c.tbReport->tabCount() == 3) c.tbReport->removeTab(3);
    c.fraReportsGraph->hide();
    c.lvReportSelect->show();
    c.lvReportSelect->raise();
    // The rows again, without the Charts tab that could not draw them.
    m_chartRefused = true;
    auto again = qScopeGuard([this] { m_chartRefused = false; });
    LoadlvReportSelect();
}

void ReportPage::LoadReportGraph() {
    if (holdRun()) return;
    ReportPanel& c = *m_panel;
    {
        const Busy busy(m_host);
        if (m_table.dataRowCount() <= 0) {
            // Only total rows (or none): nothing to draw. The run resets the
            // pointer and records its own view.
            if (c.tbReport->tabCount() == 3) c.tbReport->removeTab(3);
            c.fraReportsGraph->hide();
            c.lvReportSelect->show();
            c.lvReportSelect->raise();
            LoadlvReportSelect();
            return;
        }
    }
    bool drawn = false;
    {
        // The chart is drawn, or its message shown, as part of the run:
        // what asks for a run meanwhile waits.
        const RunScope run(m_runDepth);
        bool notEnough = false;
        {
            const Busy busy(m_host);
            c.cmbChart->hide();
            c.fraReportsGraph->hide();
            const ListView* lv = c.lvReports;
            const ListItem* it = lv && lv->count() > 0 ? lv->selectedItem() : nullptr;
            try {
                // No report chosen in the list: there is no report to chart.
                if (!it || !it->selected()) throw std::runtime_error("no report chosen");
                const int number = reportNumberOfKey(it->key());
                c.mscGraph->reset();
                const ReportChart chart = number == 0 ? ReportChart()
                                                      : BuildReportChart(number, m_table, c.cmbChart->currentIndex() > 0);
                if (chart.offersKind) c.cmbChart->show();
                if (chart.outcome == ReportChart::NotEnoughPoints) {
                    notEnough = true;
                } else {
                    c.mscGraph->setModel(chart.model);
                    drawn = true;
                }
            } catch (const std::exception&) {
                // A chart that fails shows the report's rows instead, without a
                // message: the rows are what the user asked for.
            }
        }
        if (notEnough) MsgBox(chartNoPointsText(), vbOKOnly | vbInformation, chartNoPointsTitle());
    }
    if (!drawn) {
        chartFallback();
        return;
    }
    // The chart draws while the window paints: no run starts meanwhile.
    const RunScope run(m_runDepth);
    c.fraReportsGraph->show();
    c.fraReportsGraph->raise();
    // The print button stands where the hidden combo is, or beside it.
    const QRect combo = c.cmbChart->geometry();
    const int left = c.cmbChart->isHidden() ? combo.left() : combo.left() + combo.width() + twipsToPixels(100);
    c.cmdPrintChart->move(left, c.cmdPrintChart->y());
    yieldToEvents();
    c.mscGraph->Refresh();
    yieldToEvents();
    m_host.addHistory(QStringLiteral("LoadReportChart"));
}

bool ReportPage::CopyChartToClipboard() {
    ChartControl* chart = m_panel->mscGraph;
    return chart && chart->EditCopy();
}

void ReportPage::LoadCustomReport() {
    // The widths the dialog left belong to the report it leaves to show.
    m_widthsReport = m_filters.CustomReport;
    UpdateFilterStatus();
    const int n = m_filters.CustomReport;
    if (n > 0) {
        ReportsShow();
        LoadReportTab(n);
    }
}

} // namespace cv
