#include "platform/ui/ChartControl.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QSet>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>
#include <QValueAxis>

#include "platform/Locale.h"

namespace cv {

namespace {

// The zero-width space: invisible, but it tells two axis texts apart.
const QChar kInvisible(0x200B);

// More bars than this and one bar stands for a run of neighbouring
// categories: a graphics item per bar costs seconds at ten thousand bars,
// and bars narrower than a pixel or two show nothing more.
constexpr int kDenseBars = 400;

// More categories than this and the axis names every k-th one only: the
// rest could not be read anyway, and each label costs drawing time.
constexpr int kMaxAxisLabels = 60;
// Up to this many categories each is named with both its label levels.
constexpr int kPointLabels = 30;

Qt::Alignment legendAlignment(int location) {
    switch (location) {
    case VtChLocationTypeTopLeft:
    case VtChLocationTypeTop:
    case VtChLocationTypeTopRight: return Qt::AlignTop;
    case VtChLocationTypeLeft: return Qt::AlignLeft;
    case VtChLocationTypeBottomLeft:
    case VtChLocationTypeBottom:
    case VtChLocationTypeBottomRight: return Qt::AlignBottom;
    default: return Qt::AlignRight;
    }
}

// Twelve colours (a year of months) that stay apart from each other, on screen and on paper.
QColor seriesColour(int i) {
    static const QRgb colours[] = {0x4e79a7, 0xf28e2b, 0xe15759, 0x76b7b2, 0x59a14f, 0xedc948,
                                   0xb07aa1, 0xff9da7, 0x9c755f, 0xbab0ac, 0x2f4b7c, 0xa05195};
    return QColor(colours[i % 12]);
}

QString signedAmount(double v) { return regionalLocale().toString(v, 'f', regionalDecimals()); }

QString stripInvisible(QString s) { return s.remove(kInvisible); }

// The horizontal axis of bars and lines: one range per category (or per
// run of equal outer labels when the rows carry them), centred labels.
QCategoryAxis* categoryAxis(const ChartModel& m) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    const int n = m.rowCount();
    axis->setRange(-0.5, std::max(n, 1) - 0.5);
    axis->setStartValue(-0.5);
    axis->setTitleText(m.xAxisTitle);
    axis->setGridLineVisible(false);
    // A few points are named one by one (investment and date); many are
    // named by the runs of their outer label.
    bool outer = false;
    if (n > kPointLabels)
        for (const QString& s : m.outerLabels) outer = outer || !s.isEmpty();
    QStringList labels;
    QList<double> ends;
    if (outer) {
        // Runs of one outer label (an investment's prices) share one range.
        for (int r = 0; r < n; ++r) {
            const QString text = m.outerLabels.value(r);
            if (r == 0 || text != m.outerLabels.value(r - 1)) {
                labels << text;
                ends << r + 0.5;
            } else {
                ends.last() = r + 0.5;
            }
        }
    } else {
        const int step = n > kMaxAxisLabels ? (n + kMaxAxisLabels - 1) / kMaxAxisLabels : 1;
        for (int r = 0; r < n; r += step) {
            labels << m.categoryLabel(r);
            ends << std::min(r + step, n) - 0.5;
        }
    }
    const QStringList unique = distinctAxisLabels(labels);
    for (int i = 0; i < unique.size(); ++i) axis->append(unique.at(i), ends.at(i));
    // Texts that would be cut short in their range are turned instead.
    if (!outer && labels.size() > 6) axis->setLabelsAngle(labels.size() > 20 ? -90 : -45);
    return axis;
}

QValueAxis* valueAxis(const ChartModel& m, double lo, double hi) {
    auto* axis = new QValueAxis;
    axis->setTitleText(m.yAxisTitle);
    if (!(lo < hi)) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, lo + 1.0);
    }
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.2f"));
    return axis;
}

} // namespace

QStringList distinctAxisLabels(const QStringList& labels) {
    QStringList out;
    out.reserve(labels.size());
    // A repeated text gets one more invisible character than the last of
    // its kind; a text that already ended in such characters cannot meet a
    // suffixed twin, since every result is checked against those before it.
    QSet<QString> used;
    for (const QString& label : labels) {
        QString s = label;
        while (used.contains(s)) s += kInvisible;
        used.insert(s);
        out << s;
    }
    return out;
}

ChartControl::ChartControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setObjectName(QStringLiteral("chartView"));
    layout->addWidget(m_view);
    reset();
}

ChartControl::~ChartControl() = default;

void ChartControl::reset() { setModel(ChartModel()); }

void ChartControl::setModel(const ChartModel& model) {
    m_model = model;
    m_dirty = true;
    if (isVisible()) Refresh();
}

void ChartControl::Refresh() {
    if (m_dirty) build();
    m_view->viewport()->update();
}

QChart* ChartControl::chart() const { return m_view->chart(); }

void ChartControl::build() {
    m_dirty = false;
    m_denseRun = 1;
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(m_model.title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    if (!m_model.empty()) {
        if (m_model.chartType == VtChChartType2dPie) buildPie(chart);
        else if (m_model.chartType == VtChChartType2dLine) buildLine(chart);
        else buildBars(chart);
    }
    chart->legend()->setVisible(m_model.legendVisible && !m_model.empty());
    // A text cut short in the legend is shown whole under the pointer.
    chart->legend()->setShowToolTips(true);
    chart->legend()->setAlignment(legendAlignment(m_model.legendLocation));
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

void ChartControl::buildBars(QChart* chart) {
    if (m_model.rowCount() * m_model.columnCount() > kDenseBars) {
        buildDenseBars(chart);
        return;
    }
    auto* series = new QBarSeries;
    double lo = 0, hi = 0;
    for (int c = 0; c < m_model.columnCount(); ++c) {
        auto* set = new QBarSet(m_model.columnLabels.at(c));
        set->setColor(seriesColour(c));
        set->setBorderColor(seriesColour(c).darker(120));
        QList<qreal> values;
        values.reserve(m_model.rowCount());
        for (int r = 0; r < m_model.rowCount(); ++r) {
            const double v = m_model.value(r, c);
            // A cell without a value draws no bar.
            values << (std::isnan(v) ? 0.0 : v);
            if (!std::isnan(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        set->append(values);
        series->append(set);
    }
    chart->addSeries(series);
    QCategoryAxis* x = categoryAxis(m_model);
    QValueAxis* y = valueAxis(m_model, lo, hi);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

void ChartControl::buildDenseBars(QChart* chart) {
    // Each bar stands for a run of neighbouring categories and shows the
    // value of the largest size among them, sign kept: the outline of the
    // chart is the same, at a cost the user does not wait for.
    const int n = m_model.rowCount(), k = m_model.columnCount();
    const int perSeries = std::max(1, kDenseBars / k);
    const int run = (n + perSeries - 1) / perSeries;
    const int buckets = (n + run - 1) / run;
    auto* series = new QBarSeries;
    series->setBarWidth(1.0);
    double lo = 0, hi = 0;
    for (int c = 0; c < k; ++c) {
        auto* set = new QBarSet(m_model.columnLabels.at(c));
        set->setColor(seriesColour(c));
        set->setBorderColor(seriesColour(c));
        QList<qreal> values;
        values.reserve(buckets);
        for (int b = 0; b < buckets; ++b) {
            double pick = 0;
            for (int r = b * run; r < std::min(n, (b + 1) * run); ++r) {
                const double v = m_model.value(r, c);
                if (!std::isnan(v) && std::abs(v) > std::abs(pick)) pick = v;
            }
            values << pick;
            lo = std::min(lo, pick);
            hi = std::max(hi, pick);
        }
        set->append(values);
        series->append(set);
    }
    chart->addSeries(series);
    // The bars stand on a hidden axis of the runs; the axis the user reads
    // names the categories themselves, over the same width.
    auto* runs = new QValueAxis;
    runs->setRange(-0.5, buckets - 0.5);
    runs->setVisible(false);
    QCategoryAxis* x = categoryAxis(m_model);
    QValueAxis* y = valueAxis(m_model, lo, hi);
    chart->addAxis(runs, Qt::AlignBottom);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(runs);
    series->attachAxis(y);
    // An empty line holds the category axis in place.
    auto* holder = new QLineSeries;
    chart->addSeries(holder);
    holder->attachAxis(x);
    holder->attachAxis(y);
    chart->legend()->markers(holder).value(0)->setVisible(false);
    m_denseRun = run;
}

void ChartControl::buildLine(QChart* chart) {
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    QList<QAbstractSeries*> all;
    for (int c = 0; c < m_model.columnCount(); ++c) {
        auto* series = new QLineSeries;
        series->setName(m_model.columnLabels.at(c));
        QList<QPointF> points;
        points.reserve(m_model.rowCount());
        for (int r = 0; r < m_model.rowCount(); ++r) {
            const double v = m_model.value(r, c);
            if (std::isnan(v)) continue;
            points << QPointF(r, v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        series->replace(points);
        series->setColor(seriesColour(c));
        QPen pen = series->pen();
        pen.setWidthF(2);
        series->setPen(pen);
        // A single price still shows as a point.
        series->setPointsVisible(points.size() < 50);
        series->setMarkerSize(8);
        chart->addSeries(series);
        all << series;
    }
    if (lo > hi) lo = hi = 0;
    QCategoryAxis* x = categoryAxis(m_model);
    QValueAxis* y = valueAxis(m_model, lo, hi);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : all) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

void ChartControl::buildPie(QChart* chart) {
    auto* series = new QPieSeries;
    const int n = m_model.columnCount();
    for (int c = 0; c < n; ++c) {
        const double v = m_model.value(0, c);
        // A negative amount is drawn by its size; its label keeps the sign.
        const double size = std::isnan(v) ? 0.0 : std::abs(v);
        const QString label = std::isnan(v) ? m_model.columnLabels.at(c)
                                            : m_model.columnLabels.at(c) + QStringLiteral("  ") + signedAmount(v);
        series->append(label, size);
    }
    series->setPieSize(0.62);
    chart->addSeries(series);
    // A negative slice keeps its colour, hatched. Slices too thin to carry
    // their label leave it to the legend.
    const QList<QPieSlice*> slices = series->slices();
    for (int c = 0; c < slices.size(); ++c) {
        QPieSlice* s = slices.at(c);
        const QColor colour = seriesColour(c);
        const double v = m_model.value(0, c);
        const bool negative = !std::isnan(v) && v < 0;
        s->setBrush(negative ? QBrush(colour, Qt::BDiagPattern) : QBrush(colour));
        s->setBorderColor(negative ? colour.darker(130) : Qt::white);
        s->setBorderWidth(negative ? 2 : 1);
        s->setLabelVisible(s->percentage() >= 0.03);
    }
}

bool ChartControl::EditCopy() {
    QClipboard* clip = QApplication::clipboard();
    if (!clip) return false;
    const QImage image = picture();
    if (image.isNull()) return false;
    clip->setImage(image);
    return true;
}

QImage ChartControl::picture() {
    Refresh();
    if (width() < 200 || height() < 150) resize(std::max(width(), 640), std::max(height(), 420));
    if (!layout()->isEmpty()) layout()->activate();
    m_view->resize(size());
    return m_view->grab().toImage();
}

QStringList ChartControl::drawnCategories() const {
    QStringList out;
    const QChart* c = chart();
    if (!c) return out;
    for (QAbstractAxis* a : c->axes(Qt::Horizontal))
        if (auto* cat = qobject_cast<QCategoryAxis*>(a))
            for (const QString& s : cat->categoriesLabels()) out << stripInvisible(s);
    return out;
}

std::vector<double> ChartControl::drawnSliceSizes() const {
    std::vector<double> out;
    if (!chart()) return out;
    for (QAbstractSeries* s : chart()->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            for (QPieSlice* slice : pie->slices()) out.push_back(slice->value());
    return out;
}

QStringList ChartControl::drawnSliceLabels() const {
    QStringList out;
    if (!chart()) return out;
    for (QAbstractSeries* s : chart()->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            for (QPieSlice* slice : pie->slices()) out << slice->label();
    return out;
}

std::vector<int> ChartControl::hatchedSlices() const {
    std::vector<int> out;
    if (!chart()) return out;
    for (QAbstractSeries* s : chart()->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s)) {
            const QList<QPieSlice*> slices = pie->slices();
            for (int i = 0; i < slices.size(); ++i)
                if (slices.at(i)->brush().style() == Qt::BDiagPattern) out.push_back(i);
        }
    return out;
}

int ChartControl::drawnPointCount() const {
    int n = 0;
    if (!chart()) return n;
    for (QAbstractSeries* s : chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(s)) n += int(line->count());
    return n;
}

std::vector<int> ChartControl::drawnBarCounts() const {
    std::vector<int> out;
    if (!chart()) return out;
    for (QAbstractSeries* s : chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(s))
            for (QBarSet* set : bars->barSets()) out.push_back(int(set->count()));

    }
    return out;
}

} // namespace cv
