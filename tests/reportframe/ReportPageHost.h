#pragma once
// The reports page's controls on a plain window, with the main window's tab
// click (tab 2 shows the report list and runs the report), for the page's
// tests and its benchmark.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <memory>

#include "platform/ui/ChartControl.h"
#include "platform/ui/ListView.h"
#include "reportframe/ReportPage.h"
#include "reports/ReportTable.h"
#include "reports/ui/ReportListView.h"

namespace cvtest {

using namespace cv;

class PageHost : public QWidget, public IReportHost {
public:
    PageHost() {
        resize(1000, 700);
        lvReports = new ListView(this);
        lvReportSelect = new ListView(this);
        lvReports->setGeometry(0, 40, 800, 400);
        lvReportSelect->setGeometry(0, 40, 800, 400);
        tabs = new QTabBar(this);
        tabs->addTab("Select Report");
        graph = new QWidget(this);
        graph->setGeometry(0, 40, 800, 400);
        cmbChart = new QComboBox(graph);
        cmbChart->addItems({"Pie Chart", "Bar Chart"});
        cmbChart->setGeometry(0, 4, 120, 22);
        cmdPrintChart = new QPushButton("&Print", graph);
        cmdPrintChart->setGeometry(0, 3, 73, 24);
        mscGraph = new ChartControl(graph);
        mscGraph->setGeometry(0, 32, 800, 368);
        fraReports = new QWidget(this);
        toolbar = new QWidget(this);
        start = new QDateEdit(QDate(2024, 1, 1), this);
        end = new QDateEdit(QDate(2024, 12, 31), this);
        chkUnsetR = new QCheckBox(this);
        chkTransfers = new QCheckBox(this);
        chkDefaultCurrency = new QCheckBox(this);
        chkDefaultCurrency->setChecked(true);
        cmbCurrencyR = new QComboBox(this);
        cmbCurrencyR->addItem("Euro (EUR)", 1);
        cmbCurrencyR->addItem("US Dollar (USD)", 2);
        cmbCurrencyR->setCurrentIndex(-1);
        for (QPushButton** b : {&add, &edit, &del, &noFilter}) *b = new QPushButton(this);
        for (QLabel** l : {&lAccount, &lCategory, &lPayee, &lInvest, &lKeyword, &lText}) *l = new QLabel("No", this);
        for (QWidget* w : {static_cast<QWidget*>(lvReportSelect), graph, static_cast<QWidget*>(lInvest),
                           static_cast<QWidget*>(lKeyword), static_cast<QWidget*>(lText)})
            w->hide();
        page = std::make_unique<ReportPage>(*this);
    }

    ReportFilters state;
    ListSortState sort;
    QStringList history;
    QString status;
    int runs = 0;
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
    std::unique_ptr<ReportPage> page;

    ReportFilters& reportFilters() override { return state; }
    ListSortState& listSort() override { return sort; }
    ViewTicks viewTicks() const override { return {}; }
    ReportControls controls() override {
        ReportControls c{lvReports, lvReportSelect, tabs, fraReports, toolbar, graph, start, end, chkUnsetR,
                         chkTransfers, chkDefaultCurrency, cmbCurrencyR, add, edit, del, noFilter, lAccount,
                         lCategory, lPayee, lInvest, lKeyword, lText};
        c.mscGraph = mscGraph;
        c.cmbChart = cmbChart;
        c.cmdPrintChart = cmdPrintChart;
        return c;
    }
    int reportTabCount() const override { return tabs->count(); }
    void addReportTab(const QString& caption) override {
        const QSignalBlocker b(tabs);
        tabs->addTab(caption);
    }
    void removeReportTab(int index) override {
        const QSignalBlocker b(tabs);
        tabs->removeTab(index - 1);
    }
    QString reportTabCaption(int index) const override { return tabs->tabText(index - 1); }
    void setReportTabCaption(int index, const QString& caption) override { tabs->setTabText(index - 1, caption); }
    void selectReportTab(int index) override {
        {
            const QSignalBlocker b(tabs);
            tabs->setCurrentIndex(index - 1);
        }
        if (index == 2) {
            lvReportSelect->show();
            page->LoadlvReportSelect();
        }
        // The Charts tab opens on the pie.
        if (index == 3) {
            graph->show();
            lvReportSelect->hide();
            lvReports->hide();
            cmbChart->setCurrentIndex(0);
            page->LoadReportGraph();
        }
    }
    void fillReportList(const ReportTable& table) override { FillReportList(*lvReportSelect, table); }
    void sortReportList(ReportTable& table, int column, bool descending) override {
        SortReportList(*lvReportSelect, table, column, descending);
    }
    void resetForm() override {
        for (QWidget* w : {static_cast<QWidget*>(lvReports), static_cast<QWidget*>(lvReportSelect), graph,
                           fraReports, toolbar})
            w->hide();
    }
    void sizeControls(QWidget*) override {}
    void addHistory(const QString& viewName) override { history << viewName; }
    void setStatusBar(const QString& text) override { status = text; }
    void setBusy(bool) override {}
    QWidget* window() override { return this; }
};

} // namespace cvtest
