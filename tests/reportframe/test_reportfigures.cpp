// The reports page on a real data file with the program's own report runs:
// what a chart names is what it draws (every bar of a monthly chart under
// its own payee, on the screen and on the printed page), the Charts tab
// follows the rows on every road that runs the report again, and the
// currency box names the currency the figures are in when a rate cannot
// be had.
#include <QtTest>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QValueAxis>

#include <map>

#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "common/ui/LVPrint.h"
#include "platform/Locale.h"
#include "platform/UrlDownload.h"
#include "platform/db/Ado.h"
#include "platform/ui/ChartControl.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "reportframe/ReportPage.h"
#include "reportframe/ReportPageHost.h"
#include "reports/ReportGenerators.h"
#include "store/LedgerRows.h"
#include "support/ChartReading.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using namespace cv;

namespace {

constexpr int kUSD = 140, kGBP = 17;
constexpr int kMonthlyByPayee = 8;

// Long payee names that share their starts, each ending in its own number.
QStringList payeeNames(int n) {
    static const QStringList stems{"Acme Software", "Acme Company", "Better Buys", "Bank of UK", "West Country Garage",
                                   "Platform", "Harbour Insurance Company Limited", "Harbour Insurance Company Ltd",
                                   "Northern Electricity Supply Board", "City Council Tax Office"};
    QStringList names;
    for (int i = 0; i < n; ++i) names << QStringLiteral("%1 %2").arg(stems.at(i % stems.size())).arg(i + 1);
    return names;
}

// The payee of this number is paid an income; every other one spends.
constexpr int kIncomePayee = 1;

// Each payee's figures by month (1 to 12) in 2024, as the data file holds them.
using Figures = std::map<QString, std::array<double, 12>>;

// No payee, account or transaction left but one new dollar account (its id).
int emptyLedger() {
    for (const char* sql : {"DELETE FROM tblTransactions", "DELETE FROM tblPayees", "DELETE FROM tblAccounts"})
        cvtest::rows::exec(QString::fromLatin1(sql));
    return cvtest::rows::account(QStringLiteral("Checking"), 0, kUSD);
}

// The payees' figures by month, read back from the data file.
Figures figuresInFile(const QStringList& names) {
    Figures figures;
    for (const QString& name : names) figures[name].fill(0);
    db::RecordsetPtr rs = db::Recordset::open(
        QStringLiteral("SELECT PP.Payee, Month(T.[Date]) AS M, Sum(T.Amount) AS S FROM tblTransactions T "
                       "INNER JOIN tblPayees PP ON T.PayeeID = PP.PayeeID GROUP BY PP.Payee, Month(T.[Date])"),
        DataConnection());
    for (; !rs->Eof(); rs->MoveNext())
        figures[rs->value("Payee").toString()][size_t(rs->value("M").toInt() - 1)] = rs->value("S").toDouble();
    return figures;
}

// A ledger of n payees in one dollar account: payee i spends in two months
// of its own (i % 12 and (i + 5) % 12), payee 1 (Acme Company) is paid
// 900.00 in its first. Returns the figures read back from the file.
Figures writePayees(int n) {
    const int account = emptyLedger();
    const QStringList names = payeeNames(n);
    DataConnection().BeginTrans();
    for (int i = 0; i < n; ++i) {
        const int payee = cvtest::rows::payee(names.at(i));
        for (const int month : {i % 12, (i + 5) % 12}) {
            cvtest::rows::Txn t;
            t.account = account;
            t.payee = payee;
            t.date = QDate(2024, month + 1, 10);
            t.payment = i % 2 + 1;
            t.amount = i == kIncomePayee && month == i % 12 ? 900.0 : -(30.0 + 17.25 * i + month);
            cvtest::rows::txn(t);
        }
    }
    DataConnection().CommitTrans();
    return figuresInFile(names);
}

// A ledger of payees of these names that spend in every month of 2024,
// each month its own figure. Returns the figures read back from the file.
Figures writeEveryMonth(const QStringList& names) {
    const int account = emptyLedger();
    DataConnection().BeginTrans();
    for (int i = 0; i < names.size(); ++i) {
        const int payee = cvtest::rows::payee(names.at(i));
        for (int month = 0; month < 12; ++month) {
            cvtest::rows::Txn t;
            t.account = account;
            t.payee = payee;
            t.date = QDate(2024, month + 1, 10);
            t.payment = 1;
            t.amount = -(60.0 + (i * 7 + month * 13) % 90 + 0.25 * month);
            cvtest::rows::txn(t);
        }
    }
    DataConnection().CommitTrans();
    return figuresInFile(names);
}

QBarSeries* barsOf(const ChartControl& chart) {
    for (QAbstractSeries* s : chart.chart()->series())
        if (auto* bars = qobject_cast<QBarSeries*>(s)) return bars;
    return nullptr;
}

// The payee a label under the axis names (a long name may be shortened in
// its middle, its start and end kept): the one whose start and end it shows.
QString namedPayee(const QString& label, const Figures& figures) {
    QString found;
    const int cut = int(label.indexOf(QChar(0x2026)));
    for (const auto& [name, row] : figures) {
        const bool match = cut < 0 ? name == label
                                   : name.startsWith(label.left(cut)) && name.endsWith(label.mid(cut + 1));
        if (match && !found.isEmpty()) return QString(); // two names read alike
        if (match) found = name;
    }
    return found;
}

// The text pdftotext reads on a PDF, with each word's box (in points).
struct PdfWord {
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out << PdfWord{m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return out;
}

// The first page of a PDF as a picture of so many dots to the inch.
QImage pdfPicture(const QString& path, int dpi, const QString& dir) {
    QProcess p;
    const QString stem = dir + QStringLiteral("/page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, stem});
    p.waitForFinished(120000);
    return QImage(stem + QStringLiteral(".png"));
}

bool near(QRgb a, const QColor& b) {
    return std::abs(qRed(a) - b.red()) <= 10 && std::abs(qGreen(a) - b.green()) <= 10
           && std::abs(qBlue(a) - b.blue()) <= 10;
}

// One bar found on a picture: its month, the middle of its columns and the
// rows it fills.
struct FoundBar {
    int month = -1;
    double x = 0;
    int top = 0, bottom = 0;
};

// The bars of the month colours between x0 and x1 and above yLimit, left to
// right: a bar's columns are two or more side by side where its colour
// stands at least 8 pixels high (no grid line, text or blended edge does);
// its rows the longest run of its colour in its middle column.
QList<FoundBar> barsBetween(const QImage& image, int x0, int x1, int yLimit, const QList<QColor>& colours) {
    QList<FoundBar> out;
    auto runOf = [&](int x, int m, int* top) {
        int best = 0, run = 0;
        for (int y = 0; y < yLimit; ++y) {
            run = near(image.pixel(x, y), colours.at(m)) ? run + 1 : 0;
            if (run > best) {
                best = run;
                if (top) *top = y - run + 1;
            }
        }
        return best;
    };
    auto monthAt = [&](int x) {
        for (int m = 0; m < colours.size(); ++m)
            if (runOf(x, m, nullptr) >= 8) return m;
        return -1;
    };
    int runMonth = -1, runStart = 0;
    auto close = [&](int end) {
        if (runMonth < 0 || end - runStart < 2) return;
        const int x = (runStart + end - 1) / 2;
        int top = 0;
        const int height = runOf(x, runMonth, &top);
        out << FoundBar{runMonth, (runStart + end - 1) / 2.0, top, top + height - 1};
    };
    const int last = std::min(image.width() - 1, x1);
    for (int x = std::max(0, x0); x <= last; ++x) {
        const int m = monthAt(x);
        if (m == runMonth) continue;
        close(x);
        runMonth = m;
        runStart = x;
    }
    close(last + 1);
    return out;
}

void tick(QCheckBox* box, bool on) {
    if (box->isChecked() != on) box->click();
}

// Two dollar accounts whose transactions fall in three categories of the
// file, with two payees, in 2024.
void writeTwoAccounts() {
    const int checking = emptyLedger();
    const int savings = cvtest::rows::account(QStringLiteral("Savings"), 250, kUSD);
    QList<int> categories;
    db::RecordsetPtr rs = db::Recordset::open(
        QStringLiteral("SELECT CategoryID FROM tblCategory WHERE CategoryID > 1 ORDER BY CategoryID"), DataConnection());
    for (; !rs->Eof() && categories.size() < 3; rs->MoveNext()) categories << rs->value("CategoryID").toInt();
    rs.reset();
    QCOMPARE(categories.size(), 3);
    const int shop = cvtest::rows::payee(QStringLiteral("Corner Shop"));
    const int employer = cvtest::rows::payee(QStringLiteral("Employer"));
    int n = 0;
    for (const int account : {checking, savings})
        for (const int category : categories) {
            cvtest::rows::Txn t;
            t.account = account;
            t.category = category;
            t.payee = n % 2 ? shop : employer;
            t.date = QDate(2024, 1 + n % 12, 5 + n);
            t.amount = n % 3 == 0 ? 1200.0 + n : -(41.5 + 13 * n);
            t.description = QStringLiteral("Row %1").arg(n++);
            cvtest::rows::txn(t);
        }
}

// Message boxes that are real windows, as the program's are: each takes
// the focus from the control that had it while it is up, and the test's
// modal hook dismisses it (OK). Recorded as the scripted service records.
class FocusTakingBoxes : public cvtest::ScriptedMessages {
public:
    FocusTakingBoxes() {
        setModalHook([this](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                m_focusWhileUp << QApplication::focusWidget();
                if (whileUp) std::exchange(whileUp, nullptr)();
                box->button(QMessageBox::Ok)->click();
            }
        });
    }
    ~FocusTakingBoxes() override { setModalHook({}); }
    int msgBox(const QString& text, int style, const QString& title) override {
        const int answer = ScriptedMessages::msgBox(text, style, title);
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, QApplication::activeWindow());
        execModal(box);
        return answer;
    }
    // The widget that had the focus while each box was up.
    const QList<QPointer<QWidget>>& focusWhileUp() const { return m_focusWhileUp; }
    // Done once, while the next box is up.
    std::function<void()> whileUp;

private:
    QList<QPointer<QWidget>> m_focusWhileUp;
};

// Counts the focus leaving a widget.
class FocusOutCount : public QObject {
public:
    explicit FocusOutCount(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) ++count;
        return false;
    }
};

// The column titles of a list, joined.
QString headers(const ListView& lv) {
    QStringList titles;
    for (int i = 1; i <= lv.columnCount(); ++i) titles << lv.column(i)->text();
    return titles.join(QLatin1Char('|'));
}

// Points the currency quote source at `base` ("/rate?s=" and the pair).
void quoteCurrenciesAt(const QString& base) {
    cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET URL = '%1/rate?s=PAIR', [KEY] = 'PAIR' "
                                      "WHERE UCASE([Type]) = 'CURRENCY'")
                           .arg(base));
}

} // namespace

class TestReportFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::DataFileFixture> m_file;
    std::unique_ptr<cvtest::PageHost> m_host;

    void openReport(int n) {
        m_host->page->ReportsShow();
        m_host->page->LoadReportTab(n);
    }

    // Every bar of the monthly chart on the screen, matched to the name
    // under it by its place, is that name's figure of its month; every
    // payee is drawn; the value axis covers every figure.
    void checkScreen(const ChartControl& chart, const Figures& figures) {
        QCOMPARE(chart.denseRun(), 1);
        QBarSeries* series = barsOf(chart);
        QVERIFY(series);
        QCOMPARE(series->barSets().size(), 12);
        const int categories = chart.drawnBarCounts().at(0);
        QCOMPARE(categories, int(figures.size()));
        const CategoryLabels& labels = chart.axisLabels();
        QVERIFY(!labels.labels.isEmpty());
        QSet<QString> named;
        for (const AxisLabel& label : labels.labels) {
            const QString name = namedPayee(label.text, figures);
            QVERIFY2(!name.isEmpty(), qPrintable(label.text));
            named << name;
            // The category whose bars stand over the label's middle.
            int at = -1;
            double best = 1e9;
            for (int i = 0; i < categories; ++i) {
                const double x = chart.chart()->mapToPosition(QPointF(i, 0), series).x();
                if (std::abs(x - label.box.center().x()) < best) {
                    best = std::abs(x - label.box.center().x());
                    at = i;
                }
            }
            for (int m = 0; m < 12; ++m)
                QVERIFY2(qFuzzyCompare(1 + chart.drawnBars().at(size_t(m)).at(size_t(at)), 1 + figures.at(name)[size_t(m)]),
                         qPrintable(QStringLiteral("%1, month %2: drawn %3, its figure %4")
                                        .arg(name)
                                        .arg(m + 1)
                                        .arg(chart.drawnBars().at(size_t(m)).at(size_t(at)))
                                        .arg(figures.at(name)[size_t(m)])));
        }
        // Named at even steps from the first: each named bar group is its own.
        QVERIFY(named.size() >= categories / labels.step);
        const auto* y = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
        QVERIFY(y);
        for (const auto& [name, row] : figures)
            for (const double v : row) QVERIFY2(y->min() <= v && v <= y->max(), qPrintable(name));
        QVERIFY(y->max() >= 900);
    }

    // The printed page: every label (found by the payees' numbers in the
    // PDF's text) stands over its own bars, and every bar group's bars, named
    // or between named ones, are each of its month's colour and of a height
    // in proportion to its figure, the income standing up from the same zero
    // line the spending hangs from. A group is a payee, or where the page
    // draws runs (a label naming two payees, the first and last of its run),
    // a run of them and its totals. `order` holds the payees in list order;
    // `names` the payees by their numbers.
    void checkPrinted(const QString& pdf, const Figures& figures, const QStringList& order, const QStringList& names,
                      const QList<QColor>& colours, const QString& dir, double mustDraw) {
        constexpr int dpi = 300;
        const double scale = dpi / 72.0;
        const QImage image = pdfPicture(pdf, dpi, dir);
        QVERIFY(!image.isNull());
        // The payees named (their places in the list) and the middles of
        // their labels; a run's label names its first and last.
        QList<QPair<double, int>> named;
        double axisTop = 1e9;
        for (const PdfWord& w : pdfWords(pdf)) {
            bool number = false;
            const int k = w.text.toInt(&number);
            // Month names and amounts are not whole numbers.
            if (!number || k < 1 || k > names.size()) continue;
            named << qMakePair(w.box.center().x() * scale, int(order.indexOf(names.at(k - 1))));
            axisTop = std::min(axisTop, w.box.top() * scale);
        }
        QVERIFY(!named.isEmpty());
        std::sort(named.begin(), named.end());
        // The run: the payees one label names, first to last.
        int run = 1;
        for (int i = 1; i < named.size() && std::abs(named.at(i).first - named.first().first) < 3; ++i)
            run = std::max(run, std::abs(named.at(i).second - named.first().second) + 1);
        const int groups = (int(order.size()) + run - 1) / run;
        std::map<int, double> labelX;
        for (const auto& [x, at] : named) {
            QVERIFY2(at >= 0, "a label names no payee of the list");
            QVERIFY2(labelX.count(at / run) == 0 || std::abs(labelX[at / run] - x) < 3, qPrintable(order.at(at)));
            labelX[at / run] = x;
        }
        // Every one named, or every other one where they stand too close.
        QVERIFY2(int(labelX.size()) * 2 >= groups, qPrintable(QString::number(labelX.size())));
        QVERIFY(labelX.count(0) == 1);
        // The stretch of one group, from the first and the last named.
        const auto [firstAt, firstX] = *labelX.begin();
        const auto [lastAt, lastX] = *labelX.rbegin();
        const double unit = (lastX - firstX) / (lastAt - firstAt);
        QVERIFY(unit > 12);
        for (const auto& [at, x] : labelX)
            QVERIFY2(std::abs(firstX + (at - firstAt) * unit - x) <= 3, qPrintable(order.at(at * run)));
        struct Drawn {
            QString name;
            int month;
            double value;
            int height, base;
        };
        QList<Drawn> drawn;
        for (int at = 0; at < groups; ++at) {
            const int last = std::min(int(order.size()), (at + 1) * run) - 1;
            const QString name = run == 1 ? order.at(at) : order.at(at * run) + QStringLiteral(" – ") + order.at(last);
            std::array<double, 12> row{};
            for (int i = at * run; i <= last; ++i)
                for (int m = 0; m < 12; ++m) row[size_t(m)] += figures.at(order.at(i))[size_t(m)];
            const double x = firstX + (at - firstAt) * unit;
            const QList<FoundBar> bars =
                barsBetween(image, int(x - unit * 0.47), int(x + unit * 0.47), int(axisTop) - 2, colours);
            QStringList want, got;
            for (int m = 0; m < 12; ++m)
                if (row[size_t(m)] != 0) want << QString::number(m + 1);
            for (const FoundBar& b : bars) got << QString::number(b.month + 1);
            QVERIFY2(want == got, qPrintable(QStringLiteral("%1: months drawn %2, its months %3")
                                                 .arg(name, got.join(','), want.join(','))));
            for (const FoundBar& b : bars) {
                const double v = row[size_t(b.month)];
                drawn << Drawn{name, b.month, v, b.bottom - b.top + 1, v < 0 ? b.top : b.bottom};
            }
        }
        // The scale of the tallest bar holds for every other one.
        const Drawn tallest = *std::max_element(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
            return std::abs(a.value) < std::abs(b.value);
        });
        if (mustDraw != 0)
            QVERIFY(std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.value == mustDraw; }));
        const double perUnit = tallest.height / std::abs(tallest.value);
        for (const Drawn& d : drawn) {
            QVERIFY2(std::abs(d.base - tallest.base) <= 3, qPrintable(d.name));
            QVERIFY2(std::abs(d.height - perUnit * std::abs(d.value)) <= 4,
                     qPrintable(QStringLiteral("%1, month %2: %3 pixels high, %4 wanted")
                                    .arg(d.name)
                                    .arg(d.month + 1)
                                    .arg(d.height)
                                    .arg(perUnit * std::abs(d.value))));
        }
    }

    // The chart printed to a PDF through the Print button.
    void printChart(const QString& pdf) {
        const PrintDialogRunner before = setPrintDialogRunner([&pdf](QPrinter& choice, QWidget*) {
            choice.setOutputFormat(QPrinter::PdfFormat);
            choice.setOutputFileName(pdf);
            return true;
        });
        auto restore = qScopeGuard([&] { setPrintDialogRunner(before); });
        QTest::mouseClick(m_host->cmdPrintChart, Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
    }

    // The monthly chart of the ledger on the screen at a size.
    void showMonthlyChart(QSize size) {
        m_host->resize(size.width() + 24, size.height() + 60);
        m_host->mscGraph->setGeometry(0, 32, size.width(), size.height());
        openReport(kMonthlyByPayee);
        m_host->page->selectTab(3);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        mod::DecimalSeparator = QStringLiteral(".");
        mod::ThousandSeparator = QStringLiteral(",");
        registerReportGenerators();
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanupTestCase() { m_file.reset(); }
    void init() {
        m_host = std::make_unique<cvtest::PageHost>();
        m_host->resize(1024, 700);
        m_host->mscGraph->setGeometry(0, 32, 1000, 560);
        m_host->show();
        mod::ShowClosedAccounts = true;
    }
    void cleanup() { m_host.reset(); }

    // A monthly chart of 35 and of 60 payees, one of them paid an income:
    // every bar is its own payee's figure, on the screen and in the PDF.
    void monthlyBarsStandUnderTheirNames_data() {
        QTest::addColumn<int>("payees");
        QTest::newRow("35 payees") << 35;
        QTest::newRow("60 payees") << 60;
    }
    void monthlyBarsStandUnderTheirNames() {
        QFETCH(int, payees);
        QVERIFY(!QStandardPaths::findExecutable("pdftotext").isEmpty());
        QVERIFY(!QStandardPaths::findExecutable("pdftoppm").isEmpty());
        const Figures figures = writePayees(payees);
        cvtest::ScriptedMessages boxes;
        cvtest::PageHost& h = *m_host;
        openReport(kMonthlyByPayee);
        h.page->selectTab(3);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(h.mscGraph->model().rowCount(), payees);
        QCoreApplication::processEvents();
        checkScreen(*h.mscGraph, figures);

        QList<QColor> colours;
        for (QBarSet* set : barsOf(*h.mscGraph)->barSets()) colours << set->color();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("monthly.pdf");
        printChart(pdf);
        QStringList order;
        for (int r = 0; r < h.mscGraph->model().rowCount(); ++r) order << h.mscGraph->model().categoryLabel(r);
        checkPrinted(pdf, figures, order, payeeNames(payees), colours, dir.path(), 900.0);
    }

    // A monthly chart of 150 payees that spend every month on a 1600x1000
    // screen, and of 90 at 1024x768: bars stand for runs of payees, and
    // every month of every run shows its own colour at its run's place,
    // January to December, on the screen and on the printed page, each bar
    // the run's total of its month.
    void everyMonthOfEveryRunIsDrawn_data() {
        QTest::addColumn<int>("payees");
        QTest::addColumn<QSize>("size");
        QTest::newRow("150 payees at 1600") << 150 << QSize(1350, 790);
        QTest::newRow("90 payees at 1024") << 90 << QSize(780, 520);
    }
    void everyMonthOfEveryRunIsDrawn() {
        QFETCH(int, payees);
        QFETCH(QSize, size);
        const QStringList names = payeeNames(payees);
        const Figures figures = writeEveryMonth(names);
        cvtest::ScriptedMessages boxes;
        showMonthlyChart(size);
        ChartControl& chart = *m_host->mscGraph;
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(chart.model().rowCount(), payees);
        const int run = chart.denseRun();
        QVERIFY(run > 1);
        QStringList order;
        for (int r = 0; r < payees; ++r) order << chart.model().categoryLabel(r);
        QBarSeries* series = barsOf(chart);
        QVERIFY(series);
        QList<QColor> colours;
        for (QBarSet* set : series->barSets()) colours << set->color();
        QCOMPARE(colours.size(), 12);
        const QImage image = chart.picture();
        const QRectF plot = chart.chart()->plotArea();
        const int groups = chart.drawnBarCounts().at(0);
        QCOMPARE(groups, (payees + run - 1) / run);
        for (int g = 0; g < groups; ++g) {
            const QString name = order.at(g * run) + " – " + order.at(std::min(payees, (g + 1) * run) - 1);
            // Each bar the run's total of its month.
            for (int m = 0; m < 12; ++m) {
                double total = 0;
                for (int i = g * run; i < std::min(payees, (g + 1) * run); ++i) total += figures.at(order.at(i))[size_t(m)];
                QVERIFY2(qFuzzyCompare(chart.drawnBars().at(size_t(m)).at(size_t(g)), total), qPrintable(name));
            }
            // Its twelve colours side by side within its stretch.
            const double left = chart.chart()->mapToPosition(QPointF(g - 0.5, 0), series).x();
            const double right = chart.chart()->mapToPosition(QPointF(g + 0.5, 0), series).x();
            QStringList got;
            // The columns of pixels whose middles lie in its stretch.
            for (const cvtest::ColourRun& month :
                 cvtest::coloursAcross(image, int(std::ceil(left - 0.5)), int(std::ceil(right - 0.5)) - 1,
                                       int(plot.top()), int(plot.bottom()), colours, 4))
                got << QString::number(month.colour + 1);
            QVERIFY2(got.join(',') == "1,2,3,4,5,6,7,8,9,10,11,12",
                     qPrintable(QStringLiteral("%1: months drawn %2").arg(name, got.join(','))));
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath("monthly.pdf");
        printChart(pdf);
        checkPrinted(pdf, figures, order, names, colours, dir.path(), 0);
    }

    // Thirty payees whose names differ only by a number far into them:
    // every label under the axis, on the screen and on the printed page,
    // reads as its own payee and no other.
    void namesApartInTheirMiddles() {
        const QStringList names = cvtest::namesApartInTheirMiddles(30);
        writeEveryMonth(names);
        cvtest::ScriptedMessages boxes;
        showMonthlyChart(QSize(780, 520));
        const ChartControl& chart = *m_host->mscGraph;
        QCOMPARE(chart.model().rowCount(), 30);
        QStringList shown;
        for (const AxisLabel& label : chart.axisLabels().labels) shown << label.text;
        QCOMPARE(shown.size(), 30);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("monthly.pdf");
        printChart(pdf);
        // The page's labels read upwards: each one's words share a column.
        QList<PdfWord> words;
        for (const PdfWord& w : pdfWords(pdf))
            if (w.box.height() > w.box.width() * 1.5 || w.text.contains(QChar(0x2026))) words << w;
        std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            return std::abs(a.box.center().x() - b.box.center().x()) >= 2 ? a.box.center().x() < b.box.center().x()
                                                                         : a.box.bottom() > b.box.bottom();
        });
        QStringList printed;
        double column = -100;
        for (const PdfWord& w : words) {
            if (std::abs(w.box.center().x() - column) >= 2) printed << QString();
            column = w.box.center().x();
            printed.last() = printed.last().isEmpty() ? w.text : printed.last() + " " + w.text;
        }
        // The axis title beside the amounts reads upwards too.
        printed.removeIf([](const QString& text) { return !text.startsWith(QStringLiteral("Northern")); });
        QVERIFY2(printed.size() >= 15, qPrintable(printed.join('|')));
        for (const QStringList& labels : {shown, printed}) {
            QSet<QString> seen;
            for (const QString& text : labels) {
                QVERIFY2(!seen.contains(text), qPrintable(text));
                seen.insert(text);
                const QStringList read = cvtest::namesReadIn(text, names);
                QVERIFY2(read.size() == 1, qPrintable(QStringLiteral("%1 reads as %2 names").arg(text).arg(read.size())));
            }
        }
    }

    // Apply Dates to a range without rows takes the Charts tab away; every
    // road that runs the report again with rows brings it back.
    void chartsTabFollowsTheRows_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("Apply Dates") << "apply";
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("report tab") << "tab";
    }
    void chartsTabFollowsTheRows() {
        QFETCH(QString, road);
        writePayees(3);
        cvtest::ScriptedMessages boxes;
        cvtest::PageHost& h = *m_host;
        ReportPanel& p = h.page->panel();
        openReport(kMonthlyByPayee);
        h.page->selectTab(3);
        QCOMPARE(h.tabs->count(), 3);
        QVERIFY(!h.graph->isHidden());

        h.start->setDate(QDate(2030, 1, 1));
        h.end->setDate(QDate(2030, 12, 31));
        QTest::mouseClick(p.cmdApplyDateRep, Qt::LeftButton);
        QCOMPARE(h.tabs->count(), 2);
        QCOMPARE(h.page->selectedTab(), 2);

        h.start->setDate(QDate(2024, 1, 1));
        h.end->setDate(QDate(2024, 12, 31));
        if (road == "apply") QTest::mouseClick(p.cmdApplyDateRep, Qt::LeftButton);
        else if (road == "refresh") QVERIFY(h.page->refreshShown());
        else h.page->selectTab(2);
        QCOMPARE(h.lvReportSelect->count() > 3, true);
        QCOMPARE(h.tabs->count(), 3);
        QCOMPARE(h.page->tabCaption(3), QStringLiteral("Charts"));
        h.page->selectTab(3);
        QVERIFY(!h.graph->isHidden());
        QCOMPARE(h.mscGraph->model().rowCount(), 3);
        QCOMPARE(boxes.count(), 0);
    }

    // A report currency whose rate cannot be had (the quote site fails):
    // the user is told, and the box goes back to the currency the figures
    // are in; the figures are the unconverted ones.
    void boxAndFiguresAgreeWhenARateCannotBeHad_data() {
        QTest::addColumn<QString>("payment");
        QTest::newRow("every payment type") << QString();
        // A drill-down's payment filter holds for the run that fails and
        // for the run in the figures' own currencies alike.
        QTest::newRow("payment type 2") << QStringLiteral("2");
    }
    void boxAndFiguresAgreeWhenARateCannotBeHad() {
        QFETCH(QString, payment);
        writePayees(4);
        cvtest::LocalQuoteServer server; // answers every path with 404
        QVERIFY(server.listening());
        cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET URL = '%1/rate?s=PAIR', [KEY] = 'PAIR' "
                                          "WHERE UCASE([Type]) = 'CURRENCY'")
                               .arg(server.base()));
        setDownloadTimeout(5000);
        cvtest::PageHost& h = *m_host;
        h.cmbCurrencyR->addItem(QStringLiteral("British Pound (GBP)"), kGBP);
        h.state.FilterPayment = payment;
        openReport(kMonthlyByPayee);
        const QString plain = h.lvReportSelect->dump();
        h.page->selectTab(3);
        const ChartModel plainChart = h.mscGraph->model();
        QCOMPARE(plainChart.rowCount(), payment.isEmpty() ? 4 : 2);

        cvtest::ScriptedMessages boxes;
        tick(h.chkDefaultCurrency, false);
        QVERIFY(h.cmbCurrencyR->isEnabled());
        h.cmbCurrencyR->setCurrentIndex(h.cmbCurrencyR->findData(kGBP));
        // The focus leaves the combo: the report runs again in pounds.
        h.state.FilterPayment = payment;
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(h.cmbCurrencyR, &out);
        QVERIFY(!server.requests().isEmpty()); // the rate was asked for
        QVERIFY(boxes.count() >= 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Could not connect to website"));
        QCOMPARE(boxes.last().title, QStringLiteral("Download Currency for Report"));
        // What the box names: the currencies the figures are in.
        QVERIFY(h.chkDefaultCurrency->isChecked());
        QVERIFY(!h.cmbCurrencyR->currentText().contains("GBP"));
        QVERIFY(!h.cmbCurrencyR->isEnabled());
        // The figures: as they were before pounds were asked for.
        QCOMPARE(h.lvReportSelect->dump(), plain);
        h.page->selectTab(3);
        QCOMPARE(h.mscGraph->model().values, plainChart.values);
    }

    // The report refreshed (the window's F5) in pounds with the focus in the
    // currency box, and no rate to be had: the box telling so takes the
    // focus from the currency box, whose handler asks for a run while the
    // first is in the middle of its own (or, on the "refresh" road, the
    // report is refreshed again while the box is up). The list shows the
    // rows of one run (as in the accounts' own currency), under one set of
    // column titles, with the one box and no error.
    void aFailedRateShowsTheRowsOfOneRun_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("refreshWhileUp");
        for (const auto& [name, n] : std::vector<std::pair<const char*, int>>{
                 {"Account Summary", 1}, {"Spending by Category", 5}, {"Account Transactions", 3}}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, no rate in the reply").arg(QLatin1String(name))))
                << n << "no rate" << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, closed port").arg(QLatin1String(name))))
                << n << "closed" << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, refresh while the box is up").arg(QLatin1String(name))))
                << n << "no rate" << true;
        }
    }
    void aFailedRateShowsTheRowsOfOneRun() {
        QFETCH(int, report);
        QFETCH(QString, server);
        QFETCH(bool, refreshWhileUp);
        writeTwoAccounts();
        cvtest::LocalQuoteServer quotes;
        QVERIFY(quotes.listening());
        quotes.set(QStringLiteral("/rate?s=USDGBP"), "\"USDGBP\",N/A,N/A");
        quoteCurrenciesAt(server == "closed" ? cvtest::absentServerBase() : quotes.base());
        setDownloadTimeout(5000);
        cvtest::PageHost& h = *m_host;
        h.cmbCurrencyR->addItem(QStringLiteral("British Pound (GBP)"), kGBP);
        openReport(report);
        const QString plain = h.lvReportSelect->dump();
        const QString plainHeaders = headers(*h.lvReportSelect);
        const int plainRows = h.page->table().dataRowCount();
        QVERIFY(plainRows >= 2);

        FocusTakingBoxes boxes;
        tick(h.chkDefaultCurrency, false);
        QCOMPARE(boxes.count(), 0); // no currency chosen yet: no run
        h.cmbCurrencyR->setCurrentIndex(h.cmbCurrencyR->findData(kGBP));
        h.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h));
        h.cmbCurrencyR->setFocus();
        QTRY_VERIFY(h.cmbCurrencyR->hasFocus());
        FocusOutCount left(h.cmbCurrencyR);
        if (refreshWhileUp) boxes.whileUp = [&h] { QVERIFY(h.page->refreshShown()); };
        const auto runs = [&h] { return int(h.history.count(QStringLiteral("LoadReportSelected"))); };
        const int before = runs();

        QVERIFY(h.page->refreshShown());
        QTest::qWait(200); // what was held for the run's end runs now
        // The refresh asked for while the box was up ran once, after the
        // run; the focus leaving the box, once the run had fallen back to
        // the accounts' currencies, ran nothing.
        QCOMPARE(runs() - before, refreshWhileUp ? 2 : 1);
        // The box was up with the focus away from the currency box.
        QCOMPARE(boxes.focusWhileUp().size(), boxes.count());
        QVERIFY(boxes.count() >= 1);
        QVERIFY(boxes.focusWhileUp().first() != h.cmbCurrencyR);
        QVERIFY(left.count >= 1);

        // One run's rows, as in the accounts' own currency, and the box
        // names that currency.
        QCOMPARE(headers(*h.lvReportSelect), plainHeaders);
        QCOMPARE(h.page->table().dataRowCount(), plainRows);
        QCOMPARE(h.lvReportSelect->dump(), plain);
        if (report == 1)
            for (const QString& account : {QStringLiteral("Checking"), QStringLiteral("Savings")})
                QCOMPARE(h.lvReportSelect->dump().count(account), 1);
        QVERIFY(h.chkDefaultCurrency->isChecked());
        // The user was told once, and of nothing else.
        QStringList errors;
        for (const cvtest::RecordedBox& b : boxes.boxes())
            if (b.title == QLatin1String("Error Occured")) errors << b.text;
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1String(" | "))));
        QCOMPARE(boxes.countStartingWith(QStringLiteral("Could not connect to website")), 1);
        QCOMPARE(boxes.count(), 1);
    }

    // Leaving the currency box runs the report once when the currency
    // changed since the run on show, and nothing when it did not.
    void leavingTheCurrencyBoxRunsOnlyForAnotherCurrency() {
        writeTwoAccounts();
        cvtest::LocalQuoteServer quotes;
        QVERIFY(quotes.listening());
        quotes.set(QStringLiteral("/rate?s=USDGBP"), "\"USDGBP\",0.5");
        quotes.set(QStringLiteral("/rate?s=USDEUR"), "\"USDEUR\",0.8");
        quoteCurrenciesAt(quotes.base());
        setDownloadTimeout(5000);
        cvtest::PageHost& h = *m_host;
        h.cmbCurrencyR->addItem(QStringLiteral("British Pound (GBP)"), kGBP);
        openReport(1);
        cvtest::ScriptedMessages boxes;
        tick(h.chkDefaultCurrency, false);
        const auto runs = [&h] { return int(h.history.count(QStringLiteral("LoadReportSelected"))); };
        const auto leave = [&h] {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(h.cmbCurrencyR, &out);
        };
        struct Step {
            const char* currency;
            int runs;
        };
        int before = runs();
        for (const Step& step : {Step{"British Pound (GBP)", 1}, Step{"British Pound (GBP)", 0},
                                 Step{"Euro (EUR)", 1}, Step{"Euro (EUR)", 0}, Step{"British Pound (GBP)", 1}}) {
            const QString currency = QString::fromLatin1(step.currency);
            h.cmbCurrencyR->setCurrentIndex(h.cmbCurrencyR->findText(currency));
            quotes.clearRequests();
            leave();
            QCOMPARE(runs() - before, step.runs);
            QCOMPARE(int(quotes.requests().size()), step.runs);
            before = runs();
            // The rows are in the currency left in the box.
            QVERIFY(h.lvReportSelect->dump().contains(currency.right(4).left(3)));
        }
        QCOMPARE(boxes.count(), 0);
    }
};

QTEST_MAIN(TestReportFigures)
#include "test_reportfigures.moc"
