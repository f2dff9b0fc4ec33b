/*
 * Records the views the user opens and replays them for Back and Forward. Two parallel lists hold
 * the view names and the filter snapshots, with a 1-based position marking the current entry.
 * Going back or forward moves the position, restores that entry's filters and then reopens its
 * view by name. The window's skip flag keeps a replayed view from being recorded as a new one. The
 * ribbon buttons are updated only from AddHistory, so after a replay they depend on the reopened
 * view reporting itself there.
 */
#include "shell/NavigationHistory.h"

#include "common/ModCorvanta.h"
#include "shell/FrmMain.h"
#include "shell/ShellServices.h"

namespace cv {

namespace {

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
// Dates are kept in a form that reads back whatever the regional format.
QString dateText(const QDate& d) { return d.toString(Qt::ISODate); }
QString boxValue(bool ticked) { return QString::number(ticked ? 1 : 0); }

} // namespace

NavigationHistory::NavigationHistory(FrmMain& main) : m(main) {}

// Uncleared with cleared gives 4, and all three give 9. Unlike the saved View setting, 9 is not
// folded into 0 here; RestoreState reads both as everything ticked.
int NavigationHistory::ViewCodeOf(bool uncleared, bool cleared, bool reconciled) {
    return (uncleared ? 1 : 0) + (cleared ? 3 : 0) + (reconciled ? 5 : 0);
}

NavigationHistory::Entry NavigationHistory::SaveState() {
    Entry e;
    e.period = m.registers().registerPeriod();
    // The applied flag is taken from the window's date filter, whatever registerPeriod returned,
    // and RestoreState hands it back to the same place.
    e.period.applied = m.registerDateFilter();
    e.account = mod::CurrentAccountID;
    e.viewCode = ViewCodeOf(m.menuItem(QStringLiteral("mnuViewUnCleared"))->isChecked(),
                            m.menuItem(QStringLiteral("mnuViewCleared"))->isChecked(),
                            m.menuItem(QStringLiteral("mnuViewReconciled"))->isChecked());
    e.report = m.reports().takeSnapshot();
    return e;
}

QStringList NavigationHistory::state(int entry) const {
    // Entries count from 1, so 0 or a number past the end gives an empty list.
    if (entry < 1 || entry > m_entries.size()) return {};
    const Entry& e = m_entries.at(entry - 1);
    const ReportSnapshot& r = e.report;
    QStringList s;
    s.reserve(StateCount);
    // The order of the values is fixed: three for the period, two for account and View code, then
    // sixteen for the report, which makes the 21 of StateCount. A value added here must be counted
    // there.
    s << dateText(e.period.start) << dateText(e.period.end) << boolText(e.period.applied);
    s << QString::number(e.account) << QString::number(e.viewCode);
    s << QString::number(r.customReport) << dateText(r.start) << dateText(r.end) << boolText(r.filterDate);
    s << r.account << r.category << QString::number(r.categoryParent) << r.payment << r.payee << r.investment
      << r.investmentAction << r.keyword << r.text;
    s << boxValue(r.transfers) << boxValue(r.defaultCurrency);
    s << r.customCurrency;
    return s;
}

void NavigationHistory::AddHistory(const QString& view) {
    if (!m.skipHistory()) {
        // Entries after the current one are dropped.
        m_count = m_position;
        m_views = m_views.mid(0, m_count);
        m_entries = m_entries.mid(0, m_count);
        m_views << view;
        m_entries << SaveState();
        m_count = m_count + 1;
        m_position = m_count;
    }
    // The flag covers one call only. It is cleared even when nothing was recorded, so the next
    // view the user opens is kept again.
    m.setSkipHistory(false);
    m_backEnabled = m_position > 1;
    m_forwardEnabled = m_count > m_position;
    UpdateButtons();
}

void NavigationHistory::UpdateButtons() {
    // The shown flags hold what the ribbon was last told, so it is redrawn only when a button
    // really changes.
    if (m_backEnabled != m_backShown) {
        m_backShown = m_backEnabled;
        m.ribbon()->UpdateButton(QStringLiteral("0"), m_backEnabled ? 1 : 2);
        m.ribbon()->Refresh();
    }
    if (m_forwardEnabled != m_forwardShown) {
        m_forwardShown = m_forwardEnabled;
        m.ribbon()->UpdateButton(QStringLiteral("1"), m_forwardEnabled ? 3 : 4);
        m.ribbon()->Refresh();
    }
}

void NavigationHistory::HistoryBack() {
    // Position 1 has nothing before it: staying put keeps the entry shown.
    if (m_position > 1) {
        m_position = m_position - 1;
        ShowHistory();
    }
}

void NavigationHistory::HistoryForward() {
    if (m_position < m_count) {
        m_position = m_position + 1;
        ShowHistory();
    }
}

void NavigationHistory::ShowHistory() {
    if (m_position < 1 || m_position > m_count) return;
    // Set before anything is reopened: recording the replayed view as new would cut off the
    // entries after it and leave Forward with nowhere to go. The filters are restored before the
    // view opens, so that it loads with them.
    m.setSkipHistory(true);
    const QString view = m_views.at(m_position - 1);
    RestoreState(m_entries.at(m_position - 1));
    ReopenView(view);
}

void NavigationHistory::RestoreState(const Entry& e) {
    // Register period and account.
    m.setRegisterDateFilter(e.period.applied);
    m.registers().setRegisterPeriod(e.period);
    const int account = e.account;
    // The lookup is needed only when the account differs, to bring the name and closed state in
    // line with the id set below.
    if (account != mod::CurrentAccountID) {
        int id = 0;
        QString name;
        bool closed = false;
        if (shell::FetchAccount(account, &id, &name, &closed)) {
            mod::CurrentAccountName = name;
            mod::CurrentAccountClosed = closed;
        }
    }
    mod::CurrentAccountID = account;
    // The View menu's status ticks.
    const int code = e.viewCode;
    // Undoes the sums of ViewCodeOf: 6 is 1 + 5, so uncleared and reconciled are ticked. Codes 0
    // and 9 match none of the three tests and tick everything. The menu's handlers listen to
    // triggered, which setChecked does not emit, so SetRegView does not run.
    const bool u = code == 1 || code == 4 || code == 6;
    const bool c = code == 3 || code == 4 || code == 8;
    const bool r = code == 5 || code == 6 || code == 8;
    const bool all = !(u || c || r);
    m.menuItem(QStringLiteral("mnuViewUnCleared"))->setChecked(u || all);
    m.menuItem(QStringLiteral("mnuViewCleared"))->setChecked(c || all);
    m.menuItem(QStringLiteral("mnuViewReconciled"))->setChecked(r || all);
    m.reports().restoreSnapshot(e.report);
}

// The names must match the texts passed to AddHistory; an unknown one opens nothing. One
// AddHistory call clears the skip flag, so it is set again before later steps that may record a
// view themselves.
void NavigationHistory::ReopenView(const QString& view) {
    if (view == QLatin1String("AccountShow")) {
        m.registers().AccountShow();
    } else if (view == QLatin1String("TransactionShow")) {
        m.setSkipHistory(true);
        m.registers().TransactionShow();
    } else if (view == QLatin1String("PayeeShow")) {
        m.payees().PayeeShow();
    } else if (view == QLatin1String("CategoryShow")) {
        m.payees().CategoryShow();
    } else if (view == QLatin1String("LoadSchedule")) {
        m.setSkipHistory(true);
        m.reports().UpdateFilterStatus();
        m.setSkipHistory(true);
        m.schedule().ScheduleShow();
    } else if (view == QLatin1String("InvestmentShow")) {
        m.invest().InvestmentShow();
        m.setSkipHistory(true);
        m.invest().selectTab(1);
    } else if (view == QLatin1String("InvestmentTransShow")) {
        m.reports().UpdateFilterStatus();
        m.setSkipHistory(true);
        m.invest().InvestmentShow();
        m.setSkipHistory(true);
        m.invest().selectTab(2);
    } else if (view == QLatin1String("LoadReport")) {
        m.reports().UpdateFilterStatus();
        m.setSkipHistory(true);
        m.reports().ReportsShow();
    } else if (view == QLatin1String("LoadReportSelected") || view == QLatin1String("LoadReportChart")) {
        m.reports().UpdateFilterStatus();
        m.setSkipHistory(true);
        m.reports().ReportsShow();
        // With no report number the replay stops at the reports page. Otherwise that report's tab
        // is loaded, and a chart entry then moves on to tab 3.
        if (m.reports().reportFilters().CustomReport != 0) {
            m.setSkipHistory(true);
            m.reports().LoadReportTab(m.reports().reportFilters().CustomReport);
            if (view == QLatin1String("LoadReportChart")) {
                m.setSkipHistory(true);
                m.reports().selectTab(3);
            }
        }
    }
}

} // namespace cv
