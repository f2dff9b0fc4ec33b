// The command buttons, check boxes, combo boxes and filter labels of the
// panes' left panels. Most buttons call one pane or report command; the
// current-account choice, the start-up account, the date ranges, the
// report filters and the two-role buttons have logic of their own.
#include "shell/FrmMain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>

#include <functional>

#include "common/ModCorvanta.h"
#include "shell/CommandGuard.h"
#include "shell/ShellServices.h"
#include "shell/ShellSettings.h"
#include "shell/ToolLaunchers.h"

namespace cv {

namespace {

bool shown(const QWidget* w) { return w && !w->isHidden(); }

int rowCount(const shell::MainList* list) {
    return list->count();
}

QString boxText(const QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// Ticks or unticks a box; a change runs its click handling.
void setBox(QCheckBox* c, bool ticked) {
    if (c->isChecked() != ticked) c->setChecked(ticked);
}

using shell::guarded;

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

// "Yes" with the first 40 characters of the names, or "No" and "Show All".
void setFilterLabel(QLabel* label, bool set, const QString& names, bool setTip = true) {
    if (set) {
        label->setText(QStringLiteral("Yes"));
        if (setTip) label->setToolTip(names.left(40) + QStringLiteral("..."));
    } else {
        label->setText(QStringLiteral("No"));
        label->setToolTip(QStringLiteral("Show All"));
    }
}

} // namespace

void FrmMain::wirePaneButtons() {
    auto click = [this](QPushButton* b, auto&& fn) {
        connect(b, &QPushButton::clicked, this, [fn = std::forward<decltype(fn)>(fn)] { guarded(fn); });
    };
    auto toggle = [this](QCheckBox* c, void (FrmMain::*handler)()) {
        connect(c, &QCheckBox::toggled, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    // Schedule and reports: the three schedule buttons serve the report
    // page's investment, keyword and text filters as well.
    auto scheduleOrReport = [this](auto schedule, auto report) {
        if (shown(ListForCode(ListCode::Schedule)))
            schedule();
        else if (shown(lvReportSelect) || shown(lvReports) || shown(fraReportsGraph))
            report();
    };
    click(cmdAddSchedule, [this, scheduleOrReport] {
        scheduleOrReport([this] { m_schedule->ScheduleAdd(); }, [this] { m_reports->InvestmentFilter(); });
    });
    click(cmdEditSchedule, [this, scheduleOrReport] {
        scheduleOrReport([this] { m_schedule->ScheduleEdit(); }, [this] { m_reports->KeywordFilter(); });
    });
    click(cmdDelSchedule, [this, scheduleOrReport] {
        scheduleOrReport([this] { m_schedule->ScheduleDelete(); }, [this] { m_reports->TextFilter(); });
    });
    toggle(chkUnsetR, &FrmMain::chkUnsetRClick);
    click(cmdApplyDateRep, [this] { cmdApplyDateRepClick(); });
    click(cmdAccountFilter, [this] { FilterButtonClick(QStringLiteral("ACCOUNT")); });
    click(cmdCategoryFilter, [this] { FilterButtonClick(QStringLiteral("CATEGORY")); });
    click(cmdPayeeFilter, [this] { FilterButtonClick(QStringLiteral("PAYEE")); });
    click(cmdNoFilter, [this] { cmdNoFilterClick(); });
    toggle(chkDefaultCurrency, &FrmMain::chkDefaultCurrencyClick);
    new FocusOutWatcher(cmbCurrencyR, [this] { guarded([this] { cmbCurrencyRLostFocus(); }); });
    connect(chkTransfers, &QCheckBox::toggled, this, [this] { guarded([this] { m_reports->LoadlvReportSelect(); }); });
    click(cmdPickColumns, [this] { m_reports->PickReportColumns(); });
    click(cmdCustomReports, [this] { m_reports->ShowCustomReports(); });
    connect(cmbChart, qOverload<int>(&QComboBox::activated), this, [this] { guarded([this] { cmbChartClick(); }); });
    click(cmdPrintChart, [this] { cmdPrintChartClick(); });
}

void FrmMain::chkUnsetRClick() {
    m_reportFilters.FilterDate = chkUnsetR->isChecked();
    shell::SaveSetting(QStringLiteral("SetReportDate"), boxText(chkUnsetR));
    if (shown(ListForCode(ListCode::Schedule)))
        m_schedule->LoadlvSchedule();
    else if (shown(lvReports) && rowCount(lvReports) > 0)
        m_reports->LoadlvReportSelect();
}

void FrmMain::cmdApplyDateRepClick() {
    setBox(chkUnsetR, true);
    m_reportFilters.FilterDate = true;
    if (shown(ListForCode(ListCode::Schedule)))
        m_schedule->LoadlvSchedule();
    else if (shown(lvReports))
        m_reports->LoadlvReportSelect();
}

void FrmMain::FilterButtonClick(const QString& kind) {
    m_reports->ShowFilterDialog(kind);
    // The label follows the filter, whatever the dialog's outcome.
    if (kind == QLatin1String("ACCOUNT")) {
        const bool set = !m_reportFilters.FilterAccount.isEmpty();
        setFilterLabel(lblAccountFilter, set, set ? m_data.GetAccountIN(m_reportFilters.FilterAccount) : QString());
    } else if (kind == QLatin1String("CATEGORY")) {
        const bool ids = !m_reportFilters.FilterCategory.isEmpty();
        setFilterLabel(lblCategoryFilter, ids || m_reportFilters.FilterCategoryParent == 1,
                       ids ? m_data.GetCategoryIN(m_reportFilters.FilterCategory) : QString(), ids);
    } else if (kind == QLatin1String("PAYEE")) {
        const bool set = !m_reportFilters.FilterPayee.isEmpty();
        setFilterLabel(lblPayeeFilter, set, set ? m_data.GetPayeeIN(m_reportFilters.FilterPayee) : QString());
    }
    cmdNoFilter->setEnabled(true);
    if (shown(ListForCode(ListCode::Schedule)))
        m_schedule->LoadlvSchedule();
    else if (shown(lvReports))
        m_reports->LoadlvReportSelect();
}

void FrmMain::cmdNoFilterClick() {
    cmdNoFilter->setEnabled(false);
    m_reportFilters.FilterAccount.clear();
    m_reportFilters.FilterCategory.clear();
    m_reportFilters.FilterPayee.clear();
    m_reportFilters.FilterInvestment.clear();
    m_reportFilters.FilterInvestmentAction.clear();
    m_reportFilters.FilterKeyword.clear();
    m_reportFilters.FilterText.clear();
    m_reportFilters.FilterCategoryParent = 0;
    for (QLabel* l : {lblAccountFilter, lblCategoryFilter, lblPayeeFilter, lblInvestmentFilter, lblKeywordFilter,
                      lblTextFilter})
        setFilterLabel(l, false, QString());
    if (shown(ListForCode(ListCode::Schedule)))
        m_schedule->LoadlvSchedule();
    else if (shown(lvReports))
        m_reports->LoadlvReportSelect();
}

void FrmMain::chkDefaultCurrencyClick() {
    if (chkDefaultCurrency->isChecked()) {
        cmbCurrencyR->setEnabled(false);
        m_reports->LoadlvReportSelect();
    } else {
        cmbCurrencyR->setEnabled(true);
        if (cmbCurrencyR->currentIndex() >= 0) m_reports->LoadlvReportSelect();
    }
}

void FrmMain::cmbCurrencyRLostFocus() {
    if (!chkDefaultCurrency->isChecked() && cmbCurrencyR->currentIndex() >= 0) m_reports->LoadlvReportSelect();
}

void FrmMain::cmbChartClick() {
    // Drawn at once, but not recorded as a view of its own.
    SkipHistory = true;
    m_reports->LoadReportGraph();
}

void FrmMain::cmdPrintChartClick() {
    // Only a chart on show is printed; the clipboard may hold anything else.
    if (!shown(fraReportsGraph) || !shown(tbReport)) return;
    m_reports->CopyChartToClipboard();
    QCoreApplication::processEvents();
    shell::PrintClipboardPicture();
}

} // namespace cv
