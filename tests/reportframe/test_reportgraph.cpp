/*
 * Checks the Charts tab and the filter labels of the report page by driving a real page in a host
 * and reading back its widgets, chart model and call history. Small generators registered under
 * five report numbers fill the tables; the payee one queries a ledger written once for the run.
 * Loading a report runs its generator, selecting the third tab draws the chart from the rows, and
 * a chart that cannot be drawn sends the page back to the rows. The generators share a run
 * counter, which shows whether a step ran the report again or only redrew it.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ChartControl.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Twips.h"
#include "common/ui/LVPrint.h"
#include "reportframe/FrmFilter.h"
#include "reportframe/ReportPage.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/StoreSupport.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "reportframe/ReportPageHost.h"

using namespace cv;

namespace {

// Raised by each generator below and set back to 0 in init(), so a test reads the runs it caused
// itself.
int g_runs = 0;
// Read by payeeReport while it runs, so a test has to set it before it loads the report.
bool g_zero = false;

// Spending by payee from the ledger: one row per payee, a bold total.
void payeeReport(ReportContext& ctx, ReportTable& table) {
    ++g_runs;
    // The page's filters reach the query through ctx.sqlWhere. Grouping adds up Shop's -10 and -5
    // to -15 and leaves Zoo at -70; the ordering fixes the label order that the chart tests
    // compare.
    db::RecordsetPtr rs = store::read("SELECT PP.Payee, Sum(T.Amount) AS Total " + reportSource() + ctx.sqlWhere +
                                      " GROUP BY PP.Payee ORDER BY PP.Payee");
    // The row key is a running number, not the PayeeID.
    for (int id = 1; !rs->Eof(); rs->MoveNext(), ++id) {
        ReportRow& row = table.addDataRow(QString::number(id), rs->value("Payee").toString());
        // With g_zero the rows are still there but hold 0.0, which is a different case from a
        // report without data rows.
        ReportTable::setAmount(row, 4, g_zero ? 0.0 : rs->value("Total").toDouble());
    }
    // The expected chart values hold Shop and Zoo alone, so this summary row must not turn up as a
    // slice.
    ReportTable::setAmount(table.addSummaryRow("Total (EUR)"), 4, 0, true);
}

// An account summary of two rows.
void accountReport(ReportContext&, ReportTable& table) {
    ++g_runs;
    for (const char* name : {"Current", "Savings"}) {
        ReportRow& row = table.addDataRow("1", name);
        // Both rows get 10, 20 and 30 in columns 1 to 3.
        for (int c = 1; c <= 3; ++c) ReportTable::setAmount(row, c, 10.0 * c);
    }
}

// Only total rows.
void totalsOnly(ReportContext&, ReportTable& table) {
    ++g_runs;
    ReportTable::setAmount(table.addSummaryRow("Total (EUR)"), 5, 0, true);
}

// The investments 5 and 6, keyed by their ids.
void investmentReport(ReportContext&, ReportTable& table) {
    ++g_runs;
    // The keys equal the PayeeIDs that writeLedger() gives these investments in tblPayees and
    // tblHistory. The rows carry no amounts: the points of this report's chart come from the price
    // history.
    table.addDataRow("5", "Acme Corp");
    table.addDataRow("6", "Bond Fund");
    table.addSummaryRow("Total");
}

// Forty payees, some of whose long names differ only at their ends.
QStringList fortyPayees() {
    static const QStringList stems{"Acme Hardware Supplies North", "Acme Hardware Supplies South",
                                   "Harbour Insurance Company Limited", "Harbour Insurance Company Ltd",
                                   "Northern Electricity Supply Board", "Veterinary Surgery and Pet Hospital",
                                   "City Council Tax Office", "Bakery"};
    QStringList names;
    // The eight stems come round five times and the running number tells the repeats apart: i = 0
    // gives "Acme Hardware Supplies North 1", i = 8 gives "Acme Hardware Supplies North 9".
    for (int i = 0; i < 40; ++i) names << QStringLiteral("%1 %2").arg(stems.at(i % stems.size())).arg(i + 1);
    return names;
}
void fortyPayeeReport(ReportContext&, ReportTable& table) {
    ++g_runs;
    const QStringList names = fortyPayees();
    // Amounts run from -100 for the first payee to -1562.5 for the fortieth (100 + 39 * 37.5), so
    // none is zero and each payee has something to draw.
    for (int i = 0; i < names.size(); ++i)
        ReportTable::setAmount(table.addDataRow(QString::number(i + 1), names.at(i)), 4, -(100.0 + i * 37.5));
    ReportTable::setAmount(table.addSummaryRow("Total (EUR)"), 4, 0, true);
}

// The text pdftotext reads on a PDF.
QString pdfText(const QString& path) {
    QProcess p;
    // The last "-" sends the text to standard output, where it is read below. If the program
    // cannot start, the result is an empty string, so the caller checks first that it is
    // installed.
    p.start("pdftotext", {"-raw", path, "-"});
    p.waitForFinished(60000);
    // Ligatures (the "ffi" of "Office") read as their letters; the words of
    // a turned label come a line each.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
}

// Fills the tables with fixed ids that the tests rely on: keyword Tax is 1, the investments are
// payees 5 and 6, and payee 5 has two prices against one for payee 6.
void writeLedger() {
    db::Connection& c = DataConnection();
    const QStringList sql = {
        "DELETE FROM tblTransactions", "DELETE FROM tblAccounts", "DELETE FROM tblCurrency", "DELETE FROM tblPayees",
        "DELETE FROM tblCategory", "DELETE FROM tblKeywords",
        "INSERT INTO tblCurrency (CurrencyID, Currency, Description) VALUES (1, 'EUR', 'Euro (EUR)')",
        "INSERT INTO tblAccounts (AccountID, Account, AccountTypeID, OpeningBalance, CurrencyId, CloseAccount) "
        "VALUES (1, 'Current', 1, 0, 1, 0)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (1, 'Food', Null, -1)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (1, 'Shop', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (2, 'Zoo', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (5, 'Acme Corp', 1)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (6, 'Bond Fund', 1)",
        "INSERT INTO tblKeywords (KeywordID, Keyword) VALUES (1, 'Tax')",
        "INSERT INTO tblKeywords (KeywordID, Keyword) VALUES (2, 'Holiday')",
        "INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (5, '2020-01-02', 10.5)",
        "INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (5, '2024-01-02', 12.25)",
        "INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (6, '2024-02-01', 99)",
    };
    for (const QString& s : sql) c.Execute(s);
    int id = 1;
    // Shop (payee 1) gets two transactions so that the payee report has something to add up; id++
    // numbers them 1 to 3.
    for (const auto& [payee, amount] : std::vector<std::pair<int, double>>{{1, -10}, {2, -70}, {1, -5}})
        c.Execute("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                  "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, Action) "
                  "VALUES (?, 1, 0, 1, 1, ?, 0, ?, '2024-03-01', 0, 0, 0, 0)",
                  {id++, payee, amount});
}

// Arms an action for one dialog: the hook clears itself before the action runs, so a later dialog
// needs its own call. Call it before the page method that opens the dialog. The cast is unchecked,
// so D must be the class of the dialog that will open.
template <typename D, typename F>
void onNextDialog(F act) {
    setModalHook([act](QDialog& d) {
        setModalHook({});
        act(static_cast<D&>(d));
    });
}

// Matches the whole text exactly; when no item matches, the list stays as it was and nothing
// reports it.
void tick(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) list->item(i)->setCheckState(Qt::Checked);
}

} // namespace

class TestReportGraph : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    // Built anew in init() and dropped in cleanup(), so each test and each data row starts with a
    // fresh page, while the data file is shared by the whole run.
    std::unique_ptr<cvtest::PageHost> m_host;

    // Opens report n on the page and selects its Charts tab.
    void openChart(int n) {
        // The order matters: LoadReportTab() runs the generator, and selecting tab 3, counted from
        // 1, then draws from the rows of that run. A test may call this again to move the same
        // page to another report.
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->LoadReportTab(n);
        h.page->selectTab(3);
    }

private slots:
    void initTestCase() {
        // A fixed locale keeps formatted text independent of the machine's settings.
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        writeLedger();
        // The numbers choose the catalogue entries, and with them the chart titles and kinds the
        // tests expect. Keep them in step with the list in cleanupTestCase().
        QVERIFY(registerReportGenerator(7, payeeReport));
        QVERIFY(registerReportGenerator(1, accountReport));
        QVERIFY(registerReportGenerator(5, totalsOnly));
        QVERIFY(registerReportGenerator(10, investmentReport));
        QVERIFY(registerReportGenerator(9, fortyPayeeReport));
    }
    void cleanupTestCase() {
        for (int n : {1, 5, 7, 9, 10}) unregisterReportGenerator(n);
        m_file.reset();
    }
    void init() {
        m_host = std::make_unique<cvtest::PageHost>();
        m_host->show();
        g_runs = 0;
        g_zero = false;
        mod::ShowClosedAccounts = true;
    }
    void cleanup() { m_host.reset(); }

    // The pie first, bars on request, the pie again when the tab is opened again.
    void payeePieThenBars() {
        cvtest::ScriptedMessages boxes;
        cvtest::PageHost& h = *m_host;
        openChart(7);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!h.graph->isHidden() && !h.cmbChart->isHidden());
        QCOMPARE(h.history.last(), QStringLiteral("LoadReportChart"));
        const ChartModel& pie = h.mscGraph->model();
        QCOMPARE(pie.title, QStringLiteral("Spending by Payee (Pie Chart)"));
        QCOMPARE(pie.columnLabels, QStringList({"Shop", "Zoo"}));
        // The model keeps the signs of the ledger, in one row of values with a column per payee;
        // the slices drawn from it take the sizes without sign, 15 and 70.
        QCOMPARE(pie.values, (std::vector<std::vector<double>>{{-15, -70}}));
        QCOMPARE(h.mscGraph->drawnSliceSizes(), (std::vector<double>{15, 70}));
        // The print button stands 100 twips right of the combo.
        QCOMPARE(h.cmdPrintChart->x(), h.cmbChart->x() + h.cmbChart->width() + twipsToPixels(100));

        // Index 1 is the bar chart. The test calls LoadReportGraph() itself to draw the new
        // choice.
        h.cmbChart->setCurrentIndex(1);
        h.page->LoadReportGraph();
        QCOMPARE(h.mscGraph->model().title, QStringLiteral("Spending by Payee (Bar Chart)"));
        QCOMPARE(h.mscGraph->drawnCategories(), QStringList({"Shop", "Zoo"}));
        // The chart is drawn from the rows of the run: no second run.
        QCOMPARE(g_runs, 1);

        // Choosing the tab again goes back to the pie although the combo was left on bars.
        h.page->selectTab(3);
        QCOMPARE(h.mscGraph->model().chartType, int(VtChChartType2dPie));

        QVERIFY(h.page->CopyChartToClipboard());
    }

    // A chart printed from a small window is drawn again for its page: the
    // pie's legend names every payee whole, the bars' names stand whole
    // under the axis, and all of it is text in the PDF.
    void printedChartIsDrawnForThePage() {
        QVERIFY(!QStandardPaths::findExecutable("pdftotext").isEmpty());
        QTemporaryDir dir;
        QString pdf;
        // The runner holds pdf by reference, so each print goes to the path pdf has at that
        // moment; set it before the click. Returning true accepts the dialog.
        const PrintDialogRunner before = setPrintDialogRunner([&pdf](QPrinter& choice, QWidget*) {
            choice.setOutputFormat(QPrinter::PdfFormat);
            choice.setOutputFileName(pdf);
            return true;
        });
        // A failed QVERIFY returns from the test at once. The guard still puts the old runner
        // back, which matters because the new one refers to the local pdf.
        auto restore = qScopeGuard([&] { setPrintDialogRunner(before); });
        cvtest::PageHost& h = *m_host;
        const QStringList names = fortyPayees();
        openChart(9);
        h.mscGraph->resize(480, 340);
        // Lets the resize take effect before the legend's layout is read.
        QCoreApplication::processEvents();
        // On the screen there is no room for them all whole.
        const PieLegendLayout& screen = h.mscGraph->pieLegend();
        // Makes sure the case is a real one: had the small window room for every name, the printed
        // legend would prove nothing about a new layout.
        QVERIFY(screen.leftOut > 0 || screen.texts.join("").contains(QChar(0x2026)));

        pdf = dir.filePath("pie.pdf");
        QTest::mouseClick(h.cmdPrintChart, Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        const QString pie = pdfText(pdf);
        QVERIFY2(pie.contains("Spending by Payment Type (Pie Chart)"), qPrintable(pie));
        for (const QString& name : names) QVERIFY2(pie.contains(name), qPrintable(name + " in\n" + pie));
        QVERIFY2(!pie.contains(QChar(0x2026)) && !pie.contains("more"), qPrintable(pie));

        h.cmbChart->setCurrentIndex(1);
        h.page->LoadReportGraph();
        pdf = dir.filePath("bars.pdf");
        QTest::mouseClick(h.cmdPrintChart, Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        const QString bars = pdfText(pdf);
        QVERIFY2(bars.contains("Spending by Payment Type (Bar Chart)") && bars.contains("Payment Type"),
                 qPrintable(bars));
        // The axis need not label every bar: half of the forty names and the first one are enough.
        int named = 0;
        for (const QString& name : names) named += bars.contains(name) ? 1 : 0;
        QVERIFY2(named >= 20 && bars.contains(names.first()), qPrintable(bars));
        QVERIFY2(!bars.contains(QChar(0x2026)), qPrintable(bars));
    }

    // Nothing to draw: the message, then the report's rows again without the Charts tab.
    void allZeroFallsBack() {
        cvtest::ScriptedMessages boxes;
        cvtest::PageHost& h = *m_host;
        // Has to come before openChart(), which runs the generator.
        g_zero = true;
        openChart(7);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Not enough points to produce chart."));
        QCOMPARE(boxes.last().title, QStringLiteral("Reports Error"));
        QCOMPARE(boxes.last().style, int(vbInformation));
        QCOMPARE(h.tabs->count(), 2);
        QVERIFY(h.graph->isHidden());
        QVERIFY(!h.lvReportSelect->isHidden());
        // One run from loading the report, a second from the fallback, which loads the rows again.
        QCOMPARE(g_runs, 2);
        QVERIFY(!h.history.contains("LoadReportChart"));
        QCOMPARE(h.history.last(), QStringLiteral("LoadReportSelected"));
    }

    // The account summary: bars, the combo hidden, the print button in its place.
    void accountBarsAndPrices() {
        cvtest::PageHost& h = *m_host;
        openChart(1);
        QVERIFY(h.cmbChart->isHidden());
        QCOMPARE(h.cmdPrintChart->x(), h.cmbChart->x());
        QCOMPARE(h.mscGraph->model().title, QStringLiteral("Account Summary"));
        QCOMPARE(h.mscGraph->drawnCategories(), QStringList({"Current", "Savings"}));

        // The same page goes on to the price report, so this also covers the change from bars to
        // lines.
        openChart(10);
        QVERIFY(h.cmbChart->isHidden());
        const ChartModel& m = h.mscGraph->model();
        QCOMPARE(m.chartType, int(VtChChartType2dLine));
        // One label per price, not per investment: Acme Corp has two prices and Bond Fund one,
        // which makes the three points.
        QCOMPARE(m.outerLabels, QStringList({"Acme Corp", "Acme Corp", "Bond Fund"}));
        QCOMPARE(h.mscGraph->drawnPointCount(), 3);
        QCOMPARE(h.history.last(), QStringLiteral("LoadReportChart"));
    }

    // A heading row of the report list draws nothing, and says so in the history.
    void headingRowDrawsNothing() {
        cvtest::PageHost& h = *m_host;
        // Draws a chart first, so that the empty model below shows the heading row cleared it. The
        // chart pane stays visible here, unlike in the fallbacks.
        openChart(1);
        h.lvReports->setSelectedItem(h.lvReports->item(2));
        h.page->LoadReportGraph();
        QVERIFY(h.mscGraph->model().empty());
        QVERIFY(!h.graph->isHidden());
        QCOMPARE(h.history.last(), QStringLiteral("LoadReportChart"));
    }

    void textFilter_data() {
        QTest::addColumn<QString>("typed");  // "<cancel>" for Cancel
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::newRow("text") << "abc" << "Yes" << "abc...";
        QTest::newRow("cancel") << "<cancel>" << "No" << "Show All";
        // The tip keeps 40 characters: the 41st, "y", is cut. The dots are added to short texts as
        // well, as "abc..." shows.
        QTest::newRow("41 characters") << QString(40, 'x') + "y" << "Yes" << QString(40, 'x') + "...";
    }
    void textFilter() {
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        cvtest::ScriptedMessages boxes;
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->LoadReportTab(7);
        // An old text and a disabled button are set up so that the checks see a change: Cancel
        // clears the filter instead of keeping it, and the button is enabled either way.
        h.state.FilterText = "old";
        h.noFilter->setEnabled(false);
        // For Cancel no answer is queued.
        if (typed != "<cancel>") boxes.answerInput(typed);
        h.page->TextFilter();
        QCOMPARE(boxes.last().kind, QStringLiteral("input"));
        QCOMPARE(boxes.last().text, QStringLiteral("Please Enter Text Filter"));
        QCOMPARE(boxes.last().title, QStringLiteral("Filter by Text"));
        QCOMPARE(h.state.FilterText, typed == "<cancel>" ? QString() : typed);
        QCOMPARE(h.lText->text(), caption);
        QCOMPARE(h.lText->toolTip(), tip);
        QVERIFY(h.noFilter->isEnabled());
        // One run from loading and one from TextFilter(), after Cancel too.
        QCOMPARE(g_runs, 2);
    }

    void keywordAndInvestmentFilters() {
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->LoadReportTab(7);
        onNextDialog<FrmFilter>([](FrmFilter& d) {
            QCOMPARE(d.kind(), QStringLiteral("KEYWORD"));
            tick(d.lstFilter, "Tax");
            d.Apply();
        });
        h.page->KeywordFilter();
        // The filter holds the keyword's id, while the tip shows its name.
        QCOMPARE(h.state.FilterKeyword, QStringLiteral("1"));
        QCOMPARE(h.lKeyword->text(), QStringLiteral("Yes"));
        QCOMPARE(h.lKeyword->toolTip(), QStringLiteral("Tax..."));

        // Only an action: the label says so, without its name.
        onNextDialog<FrmFilter>([](FrmFilter& d) {
            QCOMPARE(d.kind(), QStringLiteral("INVESTMENT"));
            d.cmbAction->setCurrentIndex(d.cmbAction->findText("Sell"));
            d.Apply();
        });
        h.page->InvestmentFilter();
        QCOMPARE(h.state.FilterInvestment, QString());
        QVERIFY(!h.state.FilterInvestmentAction.isEmpty());
        QCOMPARE(h.lInvest->text(), QStringLiteral("Yes"));
        QCOMPARE(h.lInvest->toolTip(), QStringLiteral("Action..."));

        // An investment and the action: " + Action" after the names.
        onNextDialog<FrmFilter>([](FrmFilter& d) {
            // Only the investment is ticked here; the action chosen in the dialog before is still
            // in force, hence the " + Action" in the tip.
            tick(d.lstFilter, "Bond Fund");
            d.Apply();
        });
        h.page->InvestmentFilter();
        QCOMPARE(h.lInvest->toolTip(), QStringLiteral("Bond Fund + Action..."));

        // Closed without Apply: the label from the filters as they are.
        onNextDialog<FrmFilter>([](FrmFilter& d) { d.reject(); });
        h.page->KeywordFilter();
        QCOMPARE(h.lKeyword->toolTip(), QStringLiteral("Tax..."));
        // One run from loading and one from each of the four filter calls, including the one
        // closed without Apply.
        QCOMPARE(g_runs, 5);
        QVERIFY(h.noFilter->isEnabled());
    }
    // Only total rows, or a chart that fails: no box, no chart, the rows again.
    void silentFallbacks_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<bool>("breakPrices");
        QTest::newRow("only total rows") << 5 << false;
        // Last: the price table goes for good.
        QTest::newRow("price query fails") << 10 << true;
    }
    // Keep this test after accountBarsAndPrices(), which needs tblHistory: Qt Test runs the slots
    // in the order they are declared, and the last row here drops that table.
    void silentFallbacks() {
        QFETCH(int, report);
        QFETCH(bool, breakPrices);
        cvtest::ScriptedMessages boxes;
        cvtest::PageHost& h = *m_host;
        h.page->ReportsShow();
        h.page->LoadReportTab(report);
        // A report of total rows only loses the tab at its run already.
        if (h.tabs->count() < 3) h.tabs->addTab("Charts");
        // Dropped after the report has run, so it is the chart's price query that fails and not
        // the report.
        if (breakPrices) DataConnection().Execute("DROP TABLE tblHistory");
        h.page->selectTab(3);
        // No box here, whereas rows that are all zero do bring up a message.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(h.tabs->count(), 2);
        QVERIFY(h.graph->isHidden());
        QVERIFY(!h.lvReportSelect->isHidden());
        QVERIFY(!h.history.contains("LoadReportChart"));
        // The load and the fallback's reload, as with the all-zero report.
        QCOMPARE(g_runs, 2);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
QTEST_MAIN(TestReportGraph)
#include "test_reportgraph.moc"
