/*
 * Builds a real ReportPage on a bare widget and answers the page's calls to its host, so that
 * tests can drive the page without the main window. The constructor takes the controls from the
 * page's panel, gives them fixed places and keeps plain pointers to them for the tests. What the
 * page reports back, such as history, status text and opened dialogs, is stored in members the
 * tests read afterwards. Member order matters, because the page is created while the host itself
 * is still being built.
 */
#pragma once
// The reports page on a plain window that stands in for the main window's
// client area and list frame, for the page's tests and its benchmark.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <memory>

#include "controls/TabStrip.h"
#include "platform/ui/ChartControl.h"
#include "platform/ui/ListView.h"
#include "reportframe/ReportPage.h"
#include "reportframe/ReportPanel.h"
#include "reports/ReportTable.h"

namespace cvtest {

using namespace cv;

// The transactions a double click on a report row opens, by dialog.
struct OpenedTransactions : ITransactionEntry, IInvestDialogs {
    // Both interfaces write into this one list, so the order of calls across the dialogs is kept.
    // An entry reads like "EditTransaction 5", with the mode word before the number where the
    // dialog has a mode.
    QStringList calls;
    void TransactionDialog(DialogMode mode, int id) override {
        calls << QStringLiteral("Transaction %1 %2").arg(dialogModeWord(mode)).arg(id);
    }
    void EditTransaction(int id) override { calls << QStringLiteral("EditTransaction %1").arg(id); }
    void InvestTransDialog(DialogMode mode, int id) override {
        calls << QStringLiteral("InvestTrans %1 %2").arg(dialogModeWord(mode)).arg(id);
    }
};

class PageHost : public QWidget, public IReportHost {
public:
    // Runs after the member initialisers, so the page and its panel exist here. The pointers
    // declared below have no value until this body sets them.
    PageHost() {
        resize(1000, 700);
        ReportPanel& p = page->panel();
        lvReports = p.lvReports;
        lvReportSelect = p.lvReportSelect;
        lvReports->setGeometry(0, 40, 800, 400);
        lvReportSelect->setGeometry(0, 40, 800, 400);
        tabs = p.tbReport->bar();
        graph = p.fraReportsGraph;
        graph->setGeometry(0, 40, 800, 400);
        cmbChart = p.cmbChart;
        cmbChart->setGeometry(0, 4, 120, 22);
        cmdPrintChart = p.cmdPrintChart;
        cmdPrintChart->setGeometry(0, 3, 73, 24);
        mscGraph = p.mscGraph;
        mscGraph->setGeometry(0, 32, 800, 368);
        fraReports = &p;
        toolbar = p.fraReportsToolbar;
        start = p.DTPickSRep;
        end = p.DTPickERep;
        start->setDate(QDate(2024, 1, 1));
        end->setDate(QDate(2024, 12, 31));
        chkUnsetR = p.chkUnsetR;
        chkTransfers = p.chkTransfers;
        chkDefaultCurrency = p.chkDefaultCurrency;
        cmbCurrencyR = p.cmbCurrencyR;
        cmbCurrencyR->addItem("Euro (EUR)", 1);
        cmbCurrencyR->addItem("US Dollar (USD)", 2);
        // Adding the first item to an empty combo box makes it current, so the choice is taken
        // back to none.
        cmbCurrencyR->setCurrentIndex(-1);
        add = p.cmdAddSchedule;
        edit = p.cmdEditSchedule;
        del = p.cmdDelSchedule;
        noFilter = p.cmdNoFilter;
        lAccount = p.lblAccountFilter;
        lCategory = p.lblCategoryFilter;
        lPayee = p.lblPayeeFilter;
        lInvest = p.lblInvestmentFilter;
        lKeyword = p.lblKeywordFilter;
        lText = p.lblTextFilter;
        // These three start hidden; the account, category and payee labels are left as the panel
        // made them.
        for (QWidget* w : {static_cast<QWidget*>(lInvest), static_cast<QWidget*>(lKeyword),
                           static_cast<QWidget*>(lText)})
            w->hide();
    }

    ListSortState sort;
    QStringList history;
    QString status;
    int runs = 0;
    // Built first: the page's controls stand on this window.
    std::unique_ptr<ReportPage> page = std::make_unique<ReportPage>(*this);
    // A reference into the page, so it must stay declared after it. Tests change the page's own
    // filters through it, not a copy.
    ReportFilters& state = page->reportFilters();
    ListView *lvReports, *lvReportSelect;
    QTabBar* tabs;
    QWidget *graph, *fraReports, *toolbar;
    QComboBox* cmbChart;
    QPushButton* cmdPrintChart;
    ChartControl* mscGraph;
    QDateEdit *start, *end;
    QCheckBox *chkUnsetR, *chkTransfers, *chkDefaultCurrency;
    QComboBox* cmbCurrencyR;
    QPushButton *add, *edit, *del, *noFilter;
    QLabel *lAccount, *lCategory, *lPayee, *lInvest, *lKeyword, *lText;

    ListSortState& listSort() override { return sort; }
    ViewTicks viewTicks() const override { return {}; }
    QWidget* clientArea() override { return this; }
    QWidget* listFrame() override { return this; }
    // Hides only these five widgets; the page has to show again what the next view needs.
    void resetForm() override {
        for (QWidget* w : {static_cast<QWidget*>(lvReports), static_cast<QWidget*>(lvReportSelect), graph,
                           fraReports, toolbar})
            w->hide();
    }
    // Does nothing, so the places given in the constructor are not changed from here.
    void sizeControls(QWidget*) override {}
    void addHistory(const QString& viewName) override { history << viewName; }
    void skipHistory() override {}
    void setStatusBar(const QString& text) override { status = text; }
    void setBusy(bool) override {}
    QWidget* window() override { return this; }
    OpenedTransactions opened;
    ITransactionEntry& transactionEntry() override { return opened; }
    // The same object as transactionEntry returns.
    IInvestDialogs& investDialogs() override { return opened; }
};

} // namespace cvtest
