#include "shell/NavigationHistory.h"

#include "common/ModCorvanta.h"
#include "shell/FrmMain.h"
#include "shell/ShellServices.h"

namespace cv {

namespace {

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
bool textBool(const QString& s) { return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }
// Dates are kept in a form that reads back whatever the regional format.
QString dateText(const QDate& d) { return d.toString(Qt::ISODate); }
QDate textDate(const QString& s) { return QDate::fromString(s, Qt::ISODate); }
QString boxValue(const QCheckBox* c) { return QString::number(c->isChecked() ? 1 : 0); }

// Ticks or unticks a check box; a change runs the box's click handling.
void setBox(QCheckBox* c, bool ticked) {
    if (c->isChecked() != ticked) c->setChecked(ticked);
}

} // namespace

NavigationHistory::NavigationHistory(FrmMain& main) : m(main) {}

int NavigationHistory::ViewCodeOf(bool uncleared, bool cleared, bool reconciled) {
    return (uncleared ? 1 : 0) + (cleared ? 3 : 0) + (reconciled ? 5 : 0);
}

QStringList NavigationHistory::SaveState() {
    QStringList s;
    s.reserve(StateCount);
    const RegisterPeriod period = m.registers().registerPeriod();
    s << dateText(period.start);
    s << dateText(period.end);
    s << boolText(m.TFilterDate);
    s << QString::number(mod::CurrentAccountID);
    s << QString::number(ViewCodeOf(m.menuItem(QStringLiteral("mnuViewUnCleared"))->isChecked(),
                                    m.menuItem(QStringLiteral("mnuViewCleared"))->isChecked(),
                                    m.menuItem(QStringLiteral("mnuViewReconciled"))->isChecked()));
    s << QString::number(m.reportFilters().CustomReport);
    s << dateText(m.DTPickSRep->date());
    s << dateText(m.DTPickERep->date());
    s << boolText(m.reportFilters().FilterDate);
    s << m.reportFilters().FilterAccount << m.reportFilters().FilterCategory << QString::number(m.reportFilters().FilterCategoryParent) << m.reportFilters().FilterPayment
      << m.reportFilters().FilterPayee << m.reportFilters().FilterInvestment << m.reportFilters().FilterInvestmentAction << m.reportFilters().FilterKeyword << m.reportFilters().FilterText;
    s << boxValue(m.chkTransfers) << boxValue(m.chkDefaultCurrency);
    s << m.reportFilters().CustomCurr;
    return s;
}

void NavigationHistory::AddHistory(const QString& view) {
    if (!m.SkipHistory) {
        // Entries after the current one are dropped.
        m_count = m_position;
        m_views = m_views.mid(0, m_count);
        m_states = m_states.mid(0, m_count);
        if (!m.chkDefaultCurrency->isChecked() && m.cmbCurrencyR->currentIndex() >= 0)
            m.reportFilters().CustomCurr = QString::number(m.cmbCurrencyR->currentData().toInt());
        m_views << view;
        m_states << SaveState();
        m_count = m_count + 1;
        m_position = m_count;
    }
    m.SkipHistory = false;
    m_backEnabled = m_position > 1;
    m_forwardEnabled = m_count > m_position;
    UpdateButtons();
}

void NavigationHistory::UpdateButtons() {
    if (m_backEnabled != m_backShown) {
        m_backShown = m_backEnabled;
        m.QorRibbon1->UpdateButton(QStringLiteral("0"), m_backEnabled ? 1 : 2);
        m.QorRibbon1->Refresh();
    }
    if (m_forwardEnabled != m_forwardShown) {
        m_forwardShown = m_forwardEnabled;
        m.QorRibbon1->UpdateButton(QStringLiteral("1"), m_forwardEnabled ? 3 : 4);
        m.QorRibbon1->Refresh();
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
    m.SkipHistory = true;
    const QString view = m_views.at(m_position - 1);
    RestoreState(m_states.at(m_position - 1));
    ReopenView(view);
}

void NavigationHistory::RestoreState(const QStringList& state) {
    const QStringList& s = state;
    // Register period and account.
    m.TFilterDate = textBool(s.value(2));
    m.registers().setRegisterPeriod({textDate(s.value(0)), textDate(s.value(1)), m.TFilterDate});
    const int account = s.value(3).toInt();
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
    const int code = s.value(4).toInt();
    const bool u = code == 1 || code == 4 || code == 6;
    const bool c = code == 3 || code == 4 || code == 8;
    const bool r = code == 5 || code == 6 || code == 8;
    const bool all = !(u || c || r);
    m.menuItem(QStringLiteral("mnuViewUnCleared"))->setChecked(u || all);
    m.menuItem(QStringLiteral("mnuViewCleared"))->setChecked(c || all);
    m.menuItem(QStringLiteral("mnuViewReconciled"))->setChecked(r || all);
    // Report state.
    m.reportFilters().CustomReport = static_cast<short>(s.value(5).toInt());
    m.DTPickSRep->setDate(textDate(s.value(6)));
    m.DTPickERep->setDate(textDate(s.value(7)));
    m.reportFilters().FilterDate = textBool(s.value(8));
    setBox(m.chkUnsetR, m.reportFilters().FilterDate);
    m.reportFilters().FilterAccount = s.value(9);
    m.reportFilters().FilterCategory = s.value(10);
    m.reportFilters().FilterCategoryParent = static_cast<short>(s.value(11).toInt());
    m.reportFilters().FilterPayment = s.value(12);
    m.reportFilters().FilterPayee = s.value(13);
    m.reportFilters().FilterInvestment = s.value(14);
    m.reportFilters().FilterInvestmentAction = s.value(15);
    m.reportFilters().FilterKeyword = s.value(16);
    m.reportFilters().FilterText = s.value(17);
    setBox(m.chkTransfers, s.value(18).toInt() == 1);
    setBox(m.chkDefaultCurrency, s.value(19).toInt() == 1);
    m.reportFilters().CustomCurr = s.value(20);
}

void NavigationHistory::ReopenView(const QString& view) {
    if (view == QLatin1String("AccountShow")) {
        m.registers().AccountShow();
    } else if (view == QLatin1String("TransactionShow")) {
        m.SkipHistory = true;
        m.registers().TransactionShow();
    } else if (view == QLatin1String("PayeeShow")) {
        m.payees().PayeeShow();
    } else if (view == QLatin1String("CategoryShow")) {
        m.payees().CategoryShow();
    } else if (view == QLatin1String("LoadSchedule")) {
        m.SkipHistory = true;
        m.reports().UpdateFilterStatus();
        m.SkipHistory = true;
        m.schedule().ScheduleShow();
    } else if (view == QLatin1String("InvestmentShow")) {
        m.invest().InvestmentShow();
        m.SkipHistory = true;
        m.invest().selectTab(1);
    } else if (view == QLatin1String("InvestmentTransShow")) {
        m.reports().UpdateFilterStatus();
        m.SkipHistory = true;
        m.invest().InvestmentShow();
        m.SkipHistory = true;
        m.invest().selectTab(2);
    } else if (view == QLatin1String("LoadReport")) {
        m.reports().UpdateFilterStatus();
        m.SkipHistory = true;
        m.reports().ReportsShow();
    } else if (view == QLatin1String("LoadReportSelected") || view == QLatin1String("LoadReportChart")) {
        m.reports().UpdateFilterStatus();
        m.SkipHistory = true;
        m.reports().ReportsShow();
        if (m.reportFilters().CustomReport != 0) {
            m.SkipHistory = true;
            m.reports().LoadReportTab(m.reportFilters().CustomReport);
            if (view == QLatin1String("LoadReportChart")) {
                m.SkipHistory = true;
                m.tbReport->selectTab(3);
            }
        }
    }
}

} // namespace cv
