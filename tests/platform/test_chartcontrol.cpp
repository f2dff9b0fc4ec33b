#include <QtTest>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QValueAxis>

#include "platform/Locale.h"
#include "platform/ui/ChartControl.h"
#include "support/ChartReading.h"
#include "support/DrawnTexts.h"

using namespace cv;

namespace {

ChartModel bars(const QStringList& labels, const std::vector<std::vector<double>>& values, const QStringList& series) {
    ChartModel m;
    m.setGrid(int(labels.size()), int(series.size()));
    m.innerLabels = labels;
    m.columnLabels = series;
    m.values = values;
    return m;
}

// How many different colours a picture holds (a blank one holds one).
int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// The chart of a model on the screen at a size, drawn and laid out.
bool shownAt(ChartControl& chart, const ChartModel& m, QSize size) {
    chart.resize(size);
    chart.setModel(m);
    chart.show();
    if (!QTest::qWaitForWindowExposed(&chart)) return false;
    chart.Refresh();
    QCoreApplication::processEvents();
    return true;
}

// A year of months of n categories, every month spent.
ChartModel everyMonth(const QStringList& names) {
    ChartModel m;
    const int n = int(names.size());
    m.setGrid(n, 12);
    const QStringList months{"January", "February", "March", "April", "May", "June", "July", "August", "September",
                             "October", "November", "December"};
    m.columnLabels = months;
    for (int r = 0; r < n; ++r) {
        m.innerLabels[r] = names.at(r);
        for (int c = 0; c < 12; ++c) m.values[size_t(r)][size_t(c)] = -(60.0 + (r * 7 + c * 13) % 90);
    }
    m.title = "Monthly Spend by Payee";
    m.xAxisTitle = "Payees";
    m.yAxisTitle = "Amount";
    m.legendVisible = true;
    return m;
}

} // namespace

class TestChartControl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void equalCategoryLabelsStayApart() {
        // Two accounts of one name, and a month in two currencies: four
        // groups of bars, not two.
        ChartControl chart;
        ChartModel m = bars({"Current", "Savings", "Current", "2024/03"},
                            {{10, -5, 5}, {1, 2, 3}, {7, 0, 7}, {4, 4, 0}}, {"Income", "Expense", "Balance"});
        m.title = "Account Summary";
        m.xAxisTitle = "Account";
        m.legendVisible = true;
        m.legendLocation = VtChLocationTypeBottom;
        chart.setModel(m);
        chart.Refresh();
        QCOMPARE(chart.drawnCategories(), QStringList({"Current", "Savings", "Current", "2024/03"}));
        QCOMPARE(chart.chart()->title(), QStringLiteral("Account Summary"));
        QVERIFY(chart.chart()->legend()->isVisible());
        QCOMPARE(chart.chart()->legend()->alignment(), Qt::AlignBottom);
        const auto* series = qobject_cast<QBarSeries*>(chart.chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->count(), 3);
        QCOMPARE(series->barSets().at(2)->label(), QStringLiteral("Balance"));
        QCOMPARE(chart.drawnBars().at(1).at(0), -5.0);
        QCOMPARE(chart.drawnBarCounts().at(0), 4);
        QCOMPARE(chart.chart()->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Account"));
    }

    void distinctLabels_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("plain") << QStringList{"a", "b"};
        QTest::newRow("twins") << QStringList{"a", "a", "a"};
        QTest::newRow("empty twins") << QStringList{"", "", "x"};
        QTest::newRow("suffixed already") << QStringList{"a", QString("a") + QChar(0x200B), "a"};
    }
    void distinctLabels() {
        QFETCH(QStringList, labels);
        const QStringList out = distinctAxisLabels(labels);
        QCOMPARE(out.size(), labels.size());
        QCOMPARE(QSet<QString>(out.begin(), out.end()).size(), out.size());
        for (int i = 0; i < out.size(); ++i) QCOMPARE(QString(out.at(i)).remove(QChar(0x200B)),
                                                      QString(labels.at(i)).remove(QChar(0x200B)));
    }

    void negativePieSlices() {
        ChartControl chart;
        ChartModel m;
        m.chartType = VtChChartType2dPie;
        m.setGrid(1, 3);
        m.columnLabels = QStringList{"Food", "Salary", "Rent"};
        m.values = {{-120.5, 300, -80}};
        m.legendVisible = true;
        m.legendLocation = VtChLocationTypeBottom;
        chart.setModel(m);
        chart.Refresh();
        // Sizes are the amounts' sizes; the texts and the model keep the signs.
        QCOMPARE(chart.drawnSliceSizes(), (std::vector<double>{120.5, 300, 80}));
        QCOMPARE(chart.drawnSliceLabels(), QStringList({"Food  -120.50", "Salary  300.00", "Rent  -80.00"}));
        QCOMPARE(chart.hatchedSlices(), (std::vector<int>{0, 2}));
        QCOMPARE(chart.model().value(0, 0), -120.5);
        // The legend is the strip under the pie, with every slice named.
        QVERIFY(!chart.chart()->legend()->isVisible());
        QCOMPARE(chart.pieLegend().texts, QStringList({"Food  -120.50", "Salary  300.00", "Rent  -80.00"}));
        QCOMPARE(chart.pieLegend().leftOut, 0);
    }

    // A pie of many long names, at the sizes the reports page gives it on a
    // 1024x768 and a 1600x1000 screen: every legend entry shown reads whole
    // (a name shortened only where the names stay apart, its amount whole),
    // those left out are counted, and no slice label's amount is cut.
    void pieLegendAndLabelsReadWhole_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("all");   // every entry has its room
        QTest::newRow("1024x768") << QSize(780, 520) << true;
        QTest::newRow("1600x1000") << QSize(1350, 790) << true;
        QTest::newRow("small") << QSize(420, 300) << false;
    }
    void pieLegendAndLabelsReadWhole() {
        QFETCH(QSize, size);
        QFETCH(bool, all);
        const QStringList names{
            "Acme Garden Centre Wholesale", "Acme Garden Centre Retail Park", "Harbour View Management Company",
            "Estate of the late J. Smith, Executors", "Northern Electricity Supply Board", "Water",
            "Bills:Electricity", "Bills:Gas and Heating Oil", "City Council Tax Office", "Supermarket",
            "Petrol Station on the Ring Road", "Dentist", "Veterinary Surgery and Pet Hospital", "Bakery",
            "Mobile Telephone Network Operator", "Insurance Brokers International", "Library",
            "Cinema", "Bookshop and Stationers", "Hardware Store", "Pharmacy", "Gym Membership Club",
            "Children's Swimming Lessons", "Car Park", "Window Cleaner", "Florist", "Taxi"};
        QCOMPARE(names.size(), 27);
        ChartModel m;
        m.chartType = VtChChartType2dPie;
        m.setGrid(1, int(names.size()));
        m.columnLabels = names;
        QStringList amounts;
        for (int c = 0; c < names.size(); ++c) {
            const double v = c == 0 ? -4123.45 : c == 3 ? -1463.2 : (c % 3 ? -1.0 : 1.0) * (900.0 - c * 30.5);
            m.values[0][size_t(c)] = v;
            amounts << QLocale(QLocale::English, QLocale::UnitedStates).toString(v, 'f', 2);
        }
        m.title = "Spending by Payee (Pie Chart)";
        m.legendVisible = true;
        m.legendLocation = VtChLocationTypeBottom;
        ChartControl chart;
        QVERIFY(shownAt(chart, m, size));

        const PieLegendLayout& legend = chart.pieLegend();
        QCOMPARE(int(legend.texts.size()) + legend.leftOut, 27);
        QCOMPARE(legend.leftOut == 0, all);
        QVERIFY(!legend.texts.isEmpty());
        QCOMPARE(legend.moreText, legend.leftOut > 0 ? QStringLiteral("… and %1 more").arg(legend.leftOut) : QString());
        const QFontMetricsF fm(chart.font());
        QStringList shownNames;
        for (int i = 0; i < legend.texts.size(); ++i) {
            const QString text = legend.texts.at(i);
            QVERIFY2(text.endsWith("  " + amounts.at(i)), qPrintable(text));
            QVERIFY2(fm.horizontalAdvance(text) <= legend.columnWidth - legend.swatch, qPrintable(text));
            const QString name = text.left(text.size() - amounts.at(i).size() - 2);
            if (name != names.at(i)) {
                QVERIFY2(name.contains(QChar(0x2026)) && name.size() >= 4, qPrintable(name));
                QVERIFY(name.size() < names.at(i).size());
            }
            QVERIFY2(!shownNames.contains(name), qPrintable(name));
            shownNames << name;
        }
        // The strip under the pie holds the rows and columns laid out.
        const QWidget* strip = chart.pieLegendStrip();
        QVERIFY(strip->isVisible());
        QVERIFY(chart.rect().contains(strip->geometry()));
        QVERIFY(strip->height() >= legend.rows * legend.rowHeight);
        QVERIFY(legend.columns * legend.columnWidth <= strip->width());
        QVERIFY(legend.rows * legend.columns >= int(legend.texts.size()) + (legend.leftOut > 0 ? 1 : 0));
        QVERIFY(strip->geometry().top() >= chart.findChild<QWidget*>("chartView")->geometry().bottom());

        // The labels drawn beside the slices end in their whole amounts,
        // and none runs into another.
        QList<QRectF> boxes;
        int labels = 0;
        for (QGraphicsItem* item : chart.chart()->scene()->items()) {
            const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
            // Drawn as rich text: the two blanks before the amount read as one.
            const QString shown = text->toPlainText().simplified();
            if (shown == m.title) continue;
            bool whole = false;
            for (const QString& amount : amounts) whole = whole || shown.endsWith(" " + amount);
            QVERIFY2(whole, qPrintable(shown));
            const QRectF box = text->sceneBoundingRect().adjusted(1, 1, -1, -1);
            for (const QRectF& other : boxes) QVERIFY2(!box.intersects(other), qPrintable(shown));
            boxes << box;
            ++labels;
        }
        QVERIFY(labels > 0);
    }

    // Names that differ only at their ends, beside amounts of different
    // widths, in a legend too narrow for them whole: each keeps the end that
    // tells it from the other, and the amounts stay whole.
    void namesDifferingAtTheirEndsStayApart_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ends");
        QTest::newRow("north and south") << QStringList{"Acme Hardware Supplies North", "Acme Hardware Supplies South"}
                                         << QStringList{"North", "South"};
        QTest::newRow("limited and ltd") << QStringList{"Harbour Insurance Company Limited", "Harbour Insurance Company Ltd"}
                                         << QStringList{"Limited", "Ltd"};
        QTest::newRow("one and three") << QStringList{"Kbd Payee Number One", "Kbd Payee Number Three"}
                                       << QStringList{"One", "Three"};
    }
    void namesDifferingAtTheirEndsStayApart() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, ends);
        const QFont font = QApplication::font();
        const QFontMetricsF fm(font);
        const QStringList amounts{"-1,234.56", "-5.00"};
        const double width = fm.horizontalAdvance(names[0].left(12) + "…  -1,234.56") + 30;
        const PieLegendLayout legend = layOutPieLegend(names, amounts, font, width, 200);
        QCOMPARE(legend.texts.size(), 2);
        QCOMPARE(legend.leftOut, 0);
        QStringList shown;
        for (int i = 0; i < 2; ++i) {
            const QString& text = legend.texts[i];
            QVERIFY2(text.endsWith("  " + amounts[i]) && text.contains(QChar(0x2026)), qPrintable(text));
            QVERIFY(fm.horizontalAdvance(text) <= legend.columnWidth - legend.swatch);
            shown << text.chopped(int(amounts[i].size()) + 2);
            QVERIFY2(shown[i].endsWith(ends[i]), qPrintable(shown[i]));
        }
        QVERIFY(shown[0] != shown[1]);
        // No room for even a few letters beside the amount: no text at all.
        QCOMPARE(fittedNameAndAmount(names[0], amounts[1], font, fm.horizontalAdvance("A…  -5.00")), QString());
    }

    // Forty-two payees, a monthly chart of 21 categories and of 42 payees,
    // 17 dates, at the sizes the reports page gives its chart on a 1024x768
    // and a 1600x1000 screen: the names under the axis are whole, every one
    // or every step-th one from the first, as many as fit, none on another;
    // nothing drawn is cut short. (A window too small for the names turned
    // would cut them in their middles, keeping their ends.)
    void barLabelsReadWhole_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("series");
        QTest::addColumn<bool>("dates");
        QTest::newRow("42 payees at 1024") << QSize(780, 520) << 42 << 1 << false;
        QTest::newRow("42 payees at 1600") << QSize(1350, 790) << 42 << 1 << false;
        QTest::newRow("monthly 42 payees at 1600") << QSize(1350, 790) << 42 << 12 << false;
        QTest::newRow("monthly 21 categories at 1024") << QSize(780, 520) << 21 << 12 << false;
        QTest::newRow("17 dates at 1024") << QSize(780, 520) << 17 << 3 << true;
    }
    void barLabelsReadWhole() {
        QFETCH(QSize, size);
        QFETCH(int, bars);
        QFETCH(int, series);
        QFETCH(bool, dates);
        static const QStringList words{"Acme Hardware Supplies", "Harbour Insurance", "Northern Rail", "City Council",
                                       "Bakery", "Veterinary Surgery", "Garden Centre"};
        ChartModel m;
        m.setGrid(bars, series);
        QStringList names;
        for (int r = 0; r < bars; ++r) {
            names << (dates ? QDate(2024, 1, 1).addDays(r * 3).toString("dd/MM/yyyy")
                            : QString("%1 %2").arg(words.at(r % words.size())).arg(r));
            m.innerLabels[r] = names.last();
            for (int c = 0; c < series; ++c) m.values[size_t(r)][size_t(c)] = -(r * 10.0 + c);
        }
        for (int c = 0; c < series; ++c) m.columnLabels[c] = QString("Series %1").arg(c);
        m.xAxisTitle = "Payees";
        m.yAxisTitle = "Amount";
        m.title = "Monthly Spend by Payee";
        m.legendVisible = series > 1;
        ChartControl chart;
        QVERIFY(shownAt(chart, m, size));

        const CategoryLabels& axis = chart.axisLabels();
        const int step = axis.step;
        QVERIFY(step >= 1);
        QCOMPARE(int(axis.labels.size()), (bars + step - 1) / step);
        const QRectF plot = chart.chart()->plotArea();
        const QRectF whole = chart.chart()->geometry();
        for (int k = 0; k < axis.labels.size(); ++k) {
            const AxisLabel& label = axis.labels.at(k);
            QCOMPARE(label.text, names.at(k * step));
            QVERIFY2(label.box.top() >= plot.bottom() && whole.contains(label.box), qPrintable(label.text));
            // Under the middle of the bars it names.
            const double centre = plot.left() + (k * step + 0.5) * plot.width() / bars;
            QVERIFY2(std::abs(label.box.center().x() - centre) < 1, qPrintable(label.text));
            for (int j = 0; j < k; ++j) QVERIFY2(!label.box.intersects(axis.labels.at(j).box), qPrintable(label.text));
        }
        // As many as fit: a step less would lay two names over each other.
        if (step > 1) QVERIFY(axis.labels.at(0).box.width() + 2 > (step - 1) * plot.width() / bars);
        // What is drawn: every name shown whole, nothing cut short.
        cvtest::DrawnTexts drawn;
        QPainter painter(&drawn);
        chart.chart()->scene()->render(&painter);
        painter.end();
        const QStringList texts = drawn.texts();
        for (const AxisLabel& label : axis.labels) QVERIFY2(texts.contains(label.text), qPrintable(label.text));
        QVERIFY(texts.contains("Payees"));
        for (const QString& text : texts)
            QVERIFY2(!text.contains(QChar(0x2026)) && !text.contains(QChar(0x22EE)) && !text.contains("..."),
                     qPrintable(text));
    }

    void lineSkipsCellsWithoutValue() {
        ChartControl chart;
        ChartModel m;
        m.chartType = VtChChartType2dLine;
        m.setGrid(4, 1);
        m.outerLabels = QStringList{"Acme", "Acme", "Bolt", "Acme"};
        m.innerLabels = QStringList{"1/2/2024", "1/3/2024", "1/2/2024", "1/9/2024"};
        m.values = {{10}, {std::nan("")}, {3}, {11}};
        chart.setModel(m);
        chart.Refresh();
        QCOMPARE(chart.drawnPointCount(), 3);
        // A few points are named one by one, with both label levels.
        QCOMPARE(chart.drawnCategories(),
                 QStringList({"Acme 1/2/2024", "Acme 1/3/2024", "Bolt 1/2/2024", "Acme 1/9/2024"}));
        QVERIFY(!chart.chart()->legend()->isVisible());

        // Many: a run of one investment's points is one stretch of the axis;
        // the same name after another keeps its own stretch.
        m.setGrid(100, 1);
        for (int r = 0; r < 100; ++r) {
            m.outerLabels[r] = r < 40 ? "Acme" : r < 70 ? "Bolt" : "Acme";
            m.innerLabels[r] = QString::number(r);
            m.values[size_t(r)][0] = r;
        }
        chart.setModel(m);
        chart.Refresh();
        QCOMPARE(chart.drawnPointCount(), 100);
        QCOMPARE(chart.drawnCategories(), QStringList({"Acme", "Bolt", "Acme"}));
    }

    void copyPutsThePictureOnTheClipboard() {
        ChartControl chart;
        chart.resize(500, 360);
        chart.setModel(bars({"A", "B"}, {{1}, {2}}, {"Amount"}));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QApplication::clipboard()->clear();
        QVERIFY(chart.EditCopy());
        const QImage image = QApplication::clipboard()->image();
        QCOMPARE(image.size(), QSize(500, 360) * chart.devicePixelRatio());
        QVERIFY(colours(image) > 3);
    }

    // Thousands of bars: each bar the total of a run of neighbours, the
    // axis naming each run by its first and last category, and the value
    // axis covering every figure as well as every total.
    void denseBars() {
        ChartControl chart;
        ChartModel m;
        m.setGrid(3000, 2);
        m.columnLabels = QStringList{"Income", "Expense"};
        for (int r = 0; r < 3000; ++r) {
            m.innerLabels[r] = QString("Payee %1").arg(r);
            m.values[size_t(r)] = {r == 10 ? -50000.0 : double(r), r == 7 ? std::nan("") : -1.0};
        }
        m.legendVisible = true;
        chart.setModel(m);
        chart.Refresh();
        const int run = chart.denseRun();
        QVERIFY(run > 1);
        const int bars = (3000 + run - 1) / run;
        QVERIFY(bars * 2 <= 1000);
        QCOMPARE(chart.drawnBarCounts(), (std::vector<int>{bars, bars}));
        const auto* series = qobject_cast<QBarSeries*>(chart.chart()->series().value(0));
        QVERIFY(series);
        double most = 0;
        for (int b = 0; b < bars; ++b) {
            double income = 0, expense = 0;
            for (int r = b * run; r < std::min(3000, (b + 1) * run); ++r) {
                income += m.values[size_t(r)][0];
                expense += r == 7 ? 0 : -1;
            }
            QCOMPARE(chart.drawnBars().at(0).at(size_t(b)), income);
            QCOMPARE(chart.drawnBars().at(1).at(size_t(b)), expense);
            most = std::max(most, income);
        }
        // Every run named by its own ends; a readable few of them drawn.
        const QStringList axis = chart.drawnCategories();
        QVERIFY(axis.size() > 10 && axis.size() <= 60);
        QCOMPARE(axis.first(), QStringLiteral("Payee 0 \u2013 Payee %1").arg(run - 1));
        for (const QString& name : axis) QVERIFY2(name.contains(QChar(0x2013)), qPrintable(name));
        const auto* y = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
        QVERIFY(y && y->min() <= -50000 && y->max() >= most && most >= 2900 * (run - 1));
        QVERIFY(chart.chart()->legend()->isVisible());
        QCOMPARE(series->barSets().at(1)->label(), QStringLiteral("Expense"));
    }

    // Runs of long names in a small chart: each label still names both
    // ends of its own run, each shortened in its middle where it must be.
    void runLabelsKeepBothEnds() {
        ChartControl chart;
        chart.resize(420, 300);
        ChartModel m;
        m.setGrid(1200, 1);
        m.columnLabels = QStringList{"Amount"};
        for (int r = 0; r < 1200; ++r) {
            m.innerLabels[r] = QString("Harbour Insurance Company Limited Branch %1").arg(r, 4, 10, QChar('0'));
            m.values[size_t(r)] = {-1.0};
        }
        chart.setModel(m);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.Refresh();
        QCoreApplication::processEvents();
        const int run = chart.denseRun();
        QVERIFY(run > 1);
        const CategoryLabels& labels = chart.axisLabels();
        QVERIFY(!labels.labels.isEmpty());
        // A shown end is its name, or the name's start and end around "…".
        auto shows = [](const QString& shown, const QString& name) {
            const qsizetype cut = shown.indexOf(QChar(0x2026));
            return cut < 0 ? shown == name
                           : cut > 0 && name.startsWith(shown.left(cut)) && name.endsWith(shown.mid(cut + 1));
        };
        for (int i = 0; i < labels.labels.size(); ++i) {
            const QString text = labels.labels.at(i).text;
            const QStringList ends = text.split(QStringLiteral(" \u2013 "));
            QCOMPARE(ends.size(), 2);
            const int first = i * labels.step * run, last = std::min(1200, first + run) - 1;
            QVERIFY2(shows(ends.at(0), m.innerLabels.at(first)), qPrintable(text));
            QVERIFY2(shows(ends.at(1), m.innerLabels.at(last)), qPrintable(text));
        }
    }

    // A year of months of many payees at the sizes the reports page gives
    // its chart on a 1600x1000 and a 1024x768 screen, and on a page: every
    // month of every bar group (a payee, or a run of them) shows its own
    // colour within its group's stretch, January to December in order, none
    // covered by a neighbour.
    void everyMonthOfEveryGroupShows_data() {
        QTest::addColumn<int>("payees");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("page");
        QTest::newRow("150 at 1600") << 150 << QSize(1350, 790) << false;
        QTest::newRow("90 at 1024") << 90 << QSize(780, 520) << false;
        QTest::newRow("60 at 1024") << 60 << QSize(780, 520) << false;
        QTest::newRow("150 on a page at 300 dpi") << 150 << QSize(3300, 2400) << true;
    }
    void everyMonthOfEveryGroupShows() {
        QFETCH(int, payees);
        QFETCH(QSize, size);
        QFETCH(bool, page);
        QStringList names;
        for (int i = 1; i <= payees; ++i) names << QString("Payee with a long name %1").arg(i);
        const ChartModel m = everyMonth(names);
        QList<QColor> colours;
        ChartControl chart;
        QImage image;
        // Where each group of bars stands: its left and right edge.
        QList<QPair<double, double>> groups;
        int top = 0, bottom = 0;
        if (!page) {
            QVERIFY(shownAt(chart, m, size));
            image = chart.picture();
            auto* series = qobject_cast<QBarSeries*>(chart.chart()->series().value(0));
            QVERIFY(series);
            for (QBarSet* set : series->barSets()) colours << set->color();
            const int count = chart.drawnBarCounts().at(0);
            for (int i = 0; i < count; ++i)
                groups << qMakePair(chart.chart()->mapToPosition(QPointF(i - 0.5, 0), series).x(),
                                    chart.chart()->mapToPosition(QPointF(i + 0.5, 0), series).x());
            const QRectF plot = chart.chart()->plotArea();
            top = int(plot.top());
            bottom = int(plot.bottom());
        } else {
            // A page of 300 dots to the inch, drawn as a print draws it.
            image = QImage(size, QImage::Format_RGB32);
            image.setDotsPerMeterX(11811);
            image.setDotsPerMeterY(11811);
            image.fill(Qt::white);
            chart.setModel(m);
            QPainter painter(&image);
            chart.drawForPage(painter, QRectF(QPointF(0, 0), size));
            painter.end();
            chart.Refresh();
            const auto* series = qobject_cast<QBarSeries*>(chart.chart()->series().value(0));
            QVERIFY(series);
            for (QBarSet* set : series->barSets()) colours << set->color();
        }
        QCOMPARE(colours.size(), 12);
        if (page) {
            // Every bar hangs from the zero line at the plot's top: just
            // under it (above the legend), across the page, the months
            // read January to December, group after group, each month of
            // at least two whole dots, whatever the run the page chose.
            int zero = -1;
            for (int y = 0; y < image.height() && zero < 0; ++y)
                if (cvtest::colourInColumn(image, image.width() / 4, y, y, colours, 1) >= 0) zero = y;
            QVERIFY(zero > 0);
            const QList<cvtest::ColourRun> months =
                cvtest::coloursAcross(image, 0, image.width() - 1, zero + 3, zero + 40, colours, 30);
            QVERIFY2(months.size() >= 12 * 30, qPrintable(QString::number(months.size())));
            QCOMPARE(months.size() % 12, 0);
            for (int i = 0; i < months.size(); ++i) {
                QVERIFY2(months.at(i).colour == i % 12,
                         qPrintable(QString("place %1: month %2").arg(i).arg(months.at(i).colour + 1)));
                QVERIFY2(months.at(i).width >= 2,
                         qPrintable(QString("place %1: %2 dots").arg(i).arg(months.at(i).width)));
            }
            return;
        }
        QVERIFY(groups.size() >= 30);
        QCOMPARE(groups.size(), (payees + chart.denseRun() - 1) / chart.denseRun());
        for (int g = 0; g < groups.size(); ++g) {
            QStringList got;
            // The columns of pixels whose middles lie in the group's stretch.
            for (const cvtest::ColourRun& month :
                 cvtest::coloursAcross(image, int(std::ceil(groups[g].first - 0.5)),
                                       int(std::ceil(groups[g].second - 0.5)) - 1, top, bottom, colours, 4))
                got << QString::number(month.colour + 1);
            QVERIFY2(got.join(',') == "1,2,3,4,5,6,7,8,9,10,11,12",
                     qPrintable(QString("group %1 of %2: months %3").arg(g + 1).arg(groups.size()).arg(got.join(','))));
        }
    }

    // Thirty names alike but for a number far into them, on a 1024x768
    // screen and on a page, and a hundred and fifty of them in runs: every
    // label under the axis reads as its own name and no other, so no two
    // read alike.
    void namesApartInTheirMiddles_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("page");
        QTest::newRow("30 at 1024") << 30 << QSize(780, 520) << false;
        QTest::newRow("30 at 1600") << 30 << QSize(1350, 790) << false;
        QTest::newRow("30 on a page") << 30 << QSize(1047, 720) << true;
        QTest::newRow("150 in runs at 1600") << 150 << QSize(1350, 790) << false;
        QTest::newRow("150 in runs at 1024") << 150 << QSize(780, 520) << false;
        QTest::newRow("150 in runs on a page") << 150 << QSize(1047, 720) << true;
    }
    void namesApartInTheirMiddles() {
        QFETCH(int, count);
        QFETCH(QSize, size);
        QFETCH(bool, page);
        const QStringList names = cvtest::namesApartInTheirMiddles(count);
        const ChartModel m = everyMonth(names);
        ChartControl chart;
        QStringList shown;
        if (page) {
            cvtest::DrawnTexts drawn(size);
            QPainter painter(&drawn);
            chart.setModel(m);
            chart.drawForPage(painter, QRectF(QPointF(0, 0), size));
            painter.end();
            // One value axis and one category band, whatever runs the page took.
            QCOMPARE(drawn.texts().count("Amount"), 1);
            QCOMPARE(drawn.texts().count("Payees"), 1);
            QCOMPARE(drawn.texts().count("0.00"), 1);
            // The texts that name payees: a shortened one holds "…".
            for (const QString& text : drawn.texts())
                if (text.contains(QChar(0x2026)) || text.contains("Northern")) shown << text;
        } else {
            QVERIFY(shownAt(chart, m, size));
            for (const AxisLabel& label : chart.axisLabels().labels) shown << label.text;
        }
        QVERIFY2(shown.size() >= (count > 30 ? 10 : 15), qPrintable(QString::number(shown.size())));
        const QString dash = QStringLiteral(" \u2013 ");
        QSet<QString> seen;
        for (const QString& text : shown) {
            QVERIFY2(!seen.contains(text), qPrintable(text));
            seen.insert(text);
            const QStringList ends = text.split(dash);
            QCOMPARE(ends.size(), count > 30 ? 2 : 1);
            for (const QString& end : ends) {
                const QStringList read = cvtest::namesReadIn(end, names);
                QVERIFY2(read.size() == 1, qPrintable(QString("%1 reads as %2 names").arg(end).arg(read.size())));
            }
            // On the screen a run's ends are its own first and last.
            if (ends.size() == 2 && !page)
                QCOMPARE(names.indexOf(cvtest::namesReadIn(ends.at(1), names).first())
                             - names.indexOf(cvtest::namesReadIn(ends.at(0), names).first()),
                         chart.denseRun() - 1);
        }
    }

    void resetEmptiesTheChart() {
        ChartControl chart;
        chart.setModel(bars({"A"}, {{1}}, {"Amount"}));
        chart.Refresh();
        chart.reset();
        chart.Refresh();
        QVERIFY(chart.chart()->series().isEmpty());
        QVERIFY(chart.model().empty());
    }
};

QTEST_MAIN(TestChartControl)
#include "test_chartcontrol.moc"
