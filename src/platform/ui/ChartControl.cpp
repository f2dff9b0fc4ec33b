#include "platform/ui/ChartControl.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QClipboard>
#include <QDataStream>
#include <QMimeData>
#include <QSet>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QHelpEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <optional>

#include "platform/Locale.h"
#include "platform/ui/ColumnFit.h"

namespace cv {

namespace {

// The zero-width space: invisible, but it tells two axis texts apart.
const QChar kInvisible(0x200B);

// Up to this many bars every category has bars of its own, where the plot
// has a whole pixel for each (kLeastBarWidth). More, and one bar stands
// for a run of neighbouring categories, the axis naming the run: past a
// thousand bars no screen or page shows each one.
constexpr int kDenseBars = 1000;
// More bars than this and each group nearly fills its stretch of the axis,
// so that the bars keep what width there is.
constexpr int kCloseBars = 120;
// Each bar is a whole number of pixels wide, at least this many, beside
// its neighbours: where the plot has fewer pixels than bars, longer runs
// of neighbours share a bar, so that no bar is drawn where it cannot show.
constexpr int kLeastBarWidth = 1;
// Bars at least this wide (and not standing close) are outlined, inside
// their own pixels; narrower ones are their colour alone.
constexpr int kOutlinedBarWidth = 6;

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

// The run of neighbouring categories one bar of a bar chart stands for: 1
// while every category's bars can be drawn.
int denseRunOf(const ChartModel& m) {
    const int n = m.rowCount(), k = std::max(1, m.columnCount());
    if (m.chartType == VtChChartType2dPie || m.chartType == VtChChartType2dLine || n * k <= kDenseBars) return 1;
    const int perSeries = std::max(1, kDenseBars / k);
    return (n + perSeries - 1) / perSeries;
}

// The run for a plot so many pixels wide: as the count asks, or longer
// where the plot has not a whole pixel for every bar.
int runForWidth(const ChartModel& m, double plotWidth) {
    const int n = m.rowCount(), k = std::max(1, m.columnCount());
    const int fit = std::max(1, int(std::floor(plotWidth / (k * kLeastBarWidth))));
    return std::max(denseRunOf(m), (n + fit - 1) / fit);
}

// What one bar of a run of categories stands for: "first – last".
QString runName(const QString& first, const QString& last) {
    if (first == last) return first;
    return first + QStringLiteral(" \u2013 ") + last;
}

// A label in a room too small for it, shortened in its middle so that it
// still reads as no other of the axis's names; a run's label in both its
// names, so that it still reads "A… – B…".
QString shortenedLabel(const QString& text, const QStringList& names, const QFontMetricsF& fm, double room) {
    const QString dash = QStringLiteral(" \u2013 ");
    const qsizetype at = text.indexOf(dash);
    if (at < 0) return shortenedApart(text, names, fm, room);
    // Each name half the room, or what a shorter one leaves to the other.
    const QString first = text.left(at), last = text.mid(at + dash.size());
    const double both = room - fm.horizontalAdvance(dash);
    double firstRoom = both / 2, lastRoom = both / 2;
    if (fm.horizontalAdvance(first) < firstRoom) lastRoom = both - fm.horizontalAdvance(first);
    else if (fm.horizontalAdvance(last) < lastRoom) firstRoom = both - fm.horizontalAdvance(last);
    return shortenedApart(first, names, fm, firstRoom) + dash + shortenedApart(last, names, fm, lastRoom);
}

// The names an axis shows: each text, or a run's first and last name.
QStringList namesOnAxis(const QStringList& texts) {
    const QString dash = QStringLiteral(" \u2013 ");
    QStringList names;
    for (const QString& text : texts) {
        const qsizetype at = text.indexOf(dash);
        if (at < 0) {
            names << text;
            continue;
        }
        names << text.left(at) << text.mid(at + dash.size());
    }
    return names;
}

// What the horizontal axis of bars and lines names: a few points one by
// one (investment and date), many by the runs of their outer label when
// the rows carry them, and runs of `run` neighbours by their first and
// last names; each text with the stretch of categories it names.
void categoryNames(const ChartModel& m, int run, QStringList& texts, QList<double>& starts, QList<double>& ends) {
    const int n = m.rowCount();
    if (run > 1) {
        for (int b = 0, r = 0; r < n; ++b, r += run) {
            texts << runName(m.categoryLabel(r), m.categoryLabel(std::min(n, r + run) - 1));
            starts << b - 0.5;
            ends << b + 0.5;
        }
        return;
    }
    bool outer = false;
    if (n > kPointLabels)
        for (const QString& s : m.outerLabels) outer = outer || !s.isEmpty();
    for (int r = 0; r < n; ++r) {
        const QString text = outer ? m.outerLabels.value(r) : m.categoryLabel(r);
        // Runs of one outer label (an investment's prices) share one stretch.
        if (outer && r > 0 && text == m.outerLabels.value(r - 1)) {
            ends.last() = r + 0.5;
            continue;
        }
        texts << text;
        starts << r - 0.5;
        ends << r + 0.5;
    }
}

// The horizontal axis of bars and lines: one range per category (or per
// run of equal outer labels), every k-th named when there are very many.
// Its own labels and title are not drawn: the category band under it
// draws them, whole.
// The categories of such an axis, every k-th named when there are very
// many (for a new axis, or one whose categories are regrouped).
void nameCategories(QCategoryAxis* axis, int categories, const QStringList& texts, const QList<double>& ends) {
    for (const QString& label : axis->categoriesLabels()) axis->remove(label);
    axis->setRange(-0.5, std::max(categories, 1) - 0.5);
    axis->setStartValue(-0.5);
    const int count = int(texts.size());
    const int step = count > kMaxAxisLabels ? (count + kMaxAxisLabels - 1) / kMaxAxisLabels : 1;
    QStringList labels;
    QList<double> rangeEnds;
    for (int i = 0; i < count; i += step) {
        labels << texts.at(i);
        rangeEnds << ends.at(std::min(i + step, count) - 1);
    }
    const QStringList unique = distinctAxisLabels(labels);
    for (int i = 0; i < unique.size(); ++i) axis->append(unique.at(i), rangeEnds.at(i));
}

QCategoryAxis* categoryAxis(const ChartModel& m, int categories, const QStringList& texts, const QList<double>& ends) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    axis->setTitleText(m.xAxisTitle);
    axis->setTitleVisible(false);
    axis->setLabelsVisible(false);
    axis->setGridLineVisible(false);
    nameCategories(axis, categories, texts, ends);
    return axis;
}

// Between the axis line and the first label (the ticks stand there), and
// between the labels and the axis title.
constexpr double kBandGap = 7;
// Between two turned labels side by side, and around a level one.
constexpr double kLabelSpace = 3;
// The share of the plot's height the category names may take.
constexpr double kBandShare = 0.6;

// A font of the same size in pixels: drawn the same on the screen and,
// scaled, on a page of any resolution.
QFont pixelFont(const QFont& font) {
    if (font.pixelSize() > 0) return font;
    QFont f = font;
    f.setPixelSize(std::max(1, QFontInfo(font).pixelSize()));
    return f;
}

// A value axis's range over lo .. hi, in round numbers.
void coverValues(QValueAxis* axis, double lo, double hi) {
    if (!(lo < hi)) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, lo + 1.0);
    }
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
}

QValueAxis* valueAxis(const ChartModel& m, double lo, double hi) {
    auto* axis = new QValueAxis;
    axis->setTitleText(m.yAxisTitle);
    coverValues(axis, lo, hi);
    axis->setLabelFormat(QStringLiteral("%.2f"));
    return axis;
}

// A pie's legend strip: rows of a colour square and its text, in columns.
constexpr double kLegendPad = 4;     // above and below the rows
constexpr double kLegendSide = 8;    // left and right of the columns
constexpr double kSwatchGap = 5;     // between a colour square and its text
constexpr double kColumnGap = 16;
// The share of the control's height the legend may take: the pie keeps the rest.
constexpr double kLegendShare = 0.5;
// A name is shortened to no fewer characters than this (and its "…").
constexpr int kLeastNameChars = 3;
// Between a slice's name and its amount.
const QString kNameAmountGap = QStringLiteral("  ");

// Where Qt Charts puts a slice's label: the arm starts this far outside the
// pie and ends radius x the slice's arm factor further on, then the text
// runs to the right (right half) or the left (left half) from there.
constexpr double kLabelGap = 5;
// The label's own margins, and a little to spare for the text's rendering.
constexpr double kLabelSlack = 8;

QPointF offsetAt(double angle, double length) {
    const double rad = angle * M_PI / 180.0;
    return QPointF(std::sin(rad) * length, -std::cos(rad) * length);
}

// Every entry's text in a room so many pixels wide, the names shortened in
// their middles where needed; none when one does not fit or shortening
// makes two different names read alike.
std::optional<QStringList> fittedEntries(const QStringList& names, const QStringList& amounts, int count,
                                         const QFont& font, double room) {
    QStringList texts, shown;
    for (int i = 0; i < count; ++i) {
        const QString amount = amounts.value(i);
        const QString text = fittedNameAndAmount(names.at(i), amount, font, room);
        if (text.isEmpty()) return std::nullopt;
        texts << text;
        shown << (amount.isEmpty() ? text : text.left(text.size() - amount.size() - kNameAmountGap.size()));
    }
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (shown.at(i).compare(shown.at(j), Qt::CaseInsensitive) == 0
                && names.at(i).compare(names.at(j), Qt::CaseInsensitive) != 0)
                return std::nullopt;
    return texts;
}

} // namespace

// ---------------------------------------------------------------- pie legend

QString fittedNameAndAmount(const QString& name, const QString& amount, const QFont& font, double room) {
    const QFontMetricsF fm(font);
    const QString tail = amount.isEmpty() ? QString() : kNameAmountGap + amount;
    const QString whole = name + tail;
    if (fm.horizontalAdvance(whole) <= room) return whole;
    const double nameRoom = room - fm.horizontalAdvance(tail);
    if (nameRoom <= 0) return {};
    const QString shortName = shortenedName(name, fm, nameRoom);
    // The ellipsis aside, enough of the name is left to tell it by.
    if (shortName.size() - 1 < std::min<qsizetype>(kLeastNameChars, name.size())) return {};
    return shortName + tail;
}

double PieLegendLayout::height() const { return rows > 0 ? rows * rowHeight + 2 * kLegendPad : 0; }

PieLegendLayout layOutPieLegend(const QStringList& names, const QStringList& amounts, const QFont& font,
                                double width, double maxHeight) {
    PieLegendLayout layout;
    const int n = int(names.size());
    if (n == 0 || width <= 0) return layout;
    const QFontMetricsF fm(font);
    layout.rowHeight = std::ceil(fm.height()) + 4;
    layout.swatch = std::round(fm.height() * 0.75);
    const int maxRows = std::max(1, int((maxHeight - 2 * kLegendPad) / layout.rowHeight));
    auto cellWidth = [&](int k) { return (width - (k - 1) * kColumnGap) / k; };
    auto textRoom = [&](int k) { return cellWidth(k) - layout.swatch - kSwatchGap; };
    // Columns narrower than a short name and an amount are not tried.
    const double leastCell = layout.swatch + kSwatchGap + fm.horizontalAdvance(QStringLiteral("Abc…  -0,000.00"));
    const int kMax = std::max(1, std::min(n, int((width + kColumnGap) / (leastCell + kColumnGap))));
    auto take = [&](int k, QStringList texts) {
        layout.columns = k;
        layout.columnWidth = cellWidth(k);
        layout.leftOut = n - int(texts.size());
        if (layout.leftOut > 0) layout.moreText = QStringLiteral("… and %1 more").arg(layout.leftOut);
        const int cells = int(texts.size()) + (layout.leftOut > 0 ? 1 : 0);
        layout.rows = (cells + k - 1) / k;
        layout.texts = std::move(texts);
        return layout;
    };
    // Every text whole, in as few rows as the width allows.
    QStringList whole;
    for (int i = 0; i < n; ++i)
        whole << (amounts.value(i).isEmpty() ? names.at(i) : names.at(i) + kNameAmountGap + amounts.value(i));
    double widest = 0;
    for (const QString& text : whole) widest = std::max(widest, fm.horizontalAdvance(text));
    for (int k = kMax; k >= 1; --k) {
        if ((n + k - 1) / k > maxRows) break;
        if (widest <= textRoom(k)) return take(k, whole);
    }
    // All of them, the names shortened where they stay apart, in every row
    // the strip may have (so in the widest columns that hold them).
    const int least = (n + maxRows - 1) / maxRows;
    if (least <= kMax)
        if (std::optional<QStringList> texts = fittedEntries(names, amounts, n, font, textRoom(least)))
            return take(least, *texts);
    // Not all of them: as many as fit, and a last cell that counts the rest.
    int bestColumns = 1;
    QStringList best;
    for (int k = 1; k <= kMax; ++k) {
        for (int m = std::min(n - 1, maxRows * k - 1); m > int(best.size()); --m)
            if (std::optional<QStringList> texts = fittedEntries(names, amounts, m, font, textRoom(k))) {
                best = *texts;
                bestColumns = k;
                break;
            }
    }
    return take(bestColumns, best);
}

class PieLegendStrip final : public QWidget {
public:
    explicit PieLegendStrip(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("pieLegend")); }

    void show(const PieLegendLayout& layout, const QList<QBrush>& swatches, const QStringList& wholeTexts) {
        m_layout = layout;
        m_swatches = swatches;
        m_whole = wholeTexts;
        setFixedHeight(int(std::ceil(layout.height())));
        setVisible(layout.rows > 0);
        update();
    }

    // The strip on a painter whose origin is its top left corner.
    void paintOn(QPainter& p) const {
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font());
        const int shown = int(m_layout.texts.size());
        for (int i = 0; i < shown + (m_layout.leftOut > 0 ? 1 : 0); ++i) {
            const QRectF cell = cellRect(i);
            QRectF text = cell;
            if (i < shown) {
                const QRectF square(cell.left(), cell.center().y() - m_layout.swatch / 2, m_layout.swatch,
                                    m_layout.swatch);
                const QBrush brush = m_swatches.value(i, QBrush(Qt::gray));
                if (brush.style() != Qt::SolidPattern) p.fillRect(square, Qt::white);
                p.fillRect(square, brush);
                p.setPen(brush.color().darker(130));
                p.drawRect(square);
                text.setLeft(square.right() + kSwatchGap);
            }
            p.setPen(palette().color(QPalette::Text));
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       i < shown ? m_layout.texts.at(i) : m_layout.moreText);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintOn(p);
    }

    // A shortened text is shown whole under the pointer.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QWidget::event(event);
        auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < int(m_layout.texts.size()); ++i)
            if (cellRect(i).contains(help->pos()) && m_layout.texts.at(i) != m_whole.value(i)) {
                QToolTip::showText(help->globalPos(), m_whole.value(i), this);
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }

private:
    // Entries run down the first column, then the next.
    QRectF cellRect(int i) const {
        const int rows = std::max(1, m_layout.rows);
        return QRectF(kLegendSide + (i / rows) * (m_layout.columnWidth + kColumnGap),
                      kLegendPad + (i % rows) * m_layout.rowHeight, m_layout.columnWidth, m_layout.rowHeight);
    }

    PieLegendLayout m_layout;
    QList<QBrush> m_swatches;
    QStringList m_whole;
};

// ---------------------------------------------------------------- category names

CategoryLabels layOutCategoryLabels(const QStringList& texts, const QList<double>& starts, const QList<double>& ends,
                                    int categories, double plotLeft, double plotWidth, double top, const QFont& font,
                                    double maxHeight) {
    CategoryLabels out;
    const int count = int(texts.size());
    if (count == 0 || categories <= 0 || plotWidth <= 0) return out;
    const QFontMetricsF fm(font);
    const double unit = plotWidth / categories;
    // A stretch's edge at a category number (-0.5 is the plot's left edge).
    auto xAt = [&](double category) { return plotLeft + (category + 0.5) * unit; };
    // Level when every name fits the stretch it names.
    bool level = true;
    for (int i = 0; i < count && level; ++i)
        level = fm.horizontalAdvance(texts.at(i)) + 2 * kLabelSpace <= (ends.at(i) - starts.at(i)) * unit;
    const double lineHeight = std::ceil(fm.height());
    if (level) {
        for (int i = 0; i < count; ++i) {
            const double w = fm.horizontalAdvance(texts.at(i));
            const double centre = (xAt(starts.at(i)) + xAt(ends.at(i))) / 2;
            out.labels << AxisLabel{texts.at(i), QRectF(centre - w / 2, top, w, lineHeight)};
        }
        out.height = lineHeight;
        return out;
    }
    // Turned: each name takes a line's height across; where the stretches
    // are narrower, every step-th is named, from the first.
    out.turned = true;
    const double across = lineHeight + kLabelSpace;
    double narrowest = plotWidth;
    for (int i = 0; i < count; ++i) narrowest = std::min(narrowest, (ends.at(i) - starts.at(i)) * unit);
    out.step = std::max(1, int(std::ceil(across / std::max(narrowest, 1e-6) - 1e-9)));
    double longest = 0;
    for (int i = 0; i < count; i += out.step) longest = std::max(longest, fm.horizontalAdvance(texts.at(i)));
    const double room = std::max(maxHeight, fm.horizontalAdvance(QStringLiteral("Abcdef…")));
    out.height = std::ceil(std::min(longest, room));
    // A shortened name keeps what tells it from every other name the axis
    // stands for, shown or between those shown.
    QStringList names;
    for (int i = 0; i < count; i += out.step) {
        const bool fits = fm.horizontalAdvance(texts.at(i)) <= room;
        if (!fits && names.isEmpty()) names = namesOnAxis(texts);
        const QString text = fits ? texts.at(i) : shortenedLabel(texts.at(i), names, fm, room);
        const double length = fm.horizontalAdvance(text);
        const double centre = (xAt(starts.at(i)) + xAt(ends.at(i))) / 2;
        out.labels << AxisLabel{text, QRectF(centre - lineHeight / 2, top, lineHeight, length)};
    }
    return out;
}

// The category names and the axis title, drawn under the plot as text.
class CategoryBand final : public QGraphicsItem {
public:
    explicit CategoryBand(QGraphicsItem* parent) : QGraphicsItem(parent) { setZValue(10); }

    void show(const CategoryLabels& labels, const QFont& font, const QString& title, const QFont& titleFont,
              const QRectF& titleBox, const QColor& colour) {
        prepareGeometryChange();
        m_labels = labels;
        m_font = font;
        m_title = title;
        m_titleFont = titleFont;
        m_titleBox = titleBox;
        m_colour = colour;
        m_bounds = titleBox;
        for (const AxisLabel& label : m_labels.labels) m_bounds = m_bounds.united(label.box);
        update();
    }

    QRectF boundingRect() const override { return m_bounds.adjusted(-2, -2, 2, 2); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->save();
        p->setPen(m_colour);
        p->setFont(m_font);
        for (const AxisLabel& label : m_labels.labels) {
            if (!m_labels.turned) {
                p->drawText(label.box, Qt::AlignCenter | Qt::TextSingleLine, label.text);
                continue;
            }
            // Read upwards, ending at the axis.
            p->save();
            p->translate(label.box.left(), label.box.bottom());
            p->rotate(-90);
            p->drawText(QRectF(0, 0, label.box.height(), label.box.width()),
                        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, label.text);
            p->restore();
        }
        if (!m_title.isEmpty()) {
            p->setFont(m_titleFont);
            p->drawText(m_titleBox, Qt::AlignCenter | Qt::TextSingleLine, m_title);
        }
        p->restore();
    }

private:
    CategoryLabels m_labels;
    QFont m_font, m_titleFont;
    QString m_title;
    QRectF m_titleBox, m_bounds;
    QColor m_colour;
};

// The bars of a bar chart, drawn in whole pixels: each its own columns of
// pixels beside its neighbours' (none reaching into another), filled in
// its series' colour and outlined only where it is wide enough to keep
// its colour inside the outline. A figure too small for a pixel of height
// still shows one. The bar series itself holds no bars: it gives the
// legend its entries and the axes their series.
class BarPlot final : public QGraphicsItem {
public:
    explicit BarPlot(QChart* chart) : QGraphicsItem(chart), m_chart(chart) { setZValue(5); }

    // values[series][category]; share is the part of a category's stretch
    // its group of bars takes (less where the bars need the rest).
    void setBars(std::vector<std::vector<double>> values, QList<QColor> colours, double share, bool outlined,
                 const QValueAxis* axis) {
        m_values = std::move(values);
        m_colours = std::move(colours);
        m_share = share;
        m_outlined = outlined;
        m_axis = axis;
        place();
    }
    const std::vector<std::vector<double>>& values() const { return m_values; }

    // The plot area as the chart now has it.
    void place() {
        prepareGeometryChange();
        m_bounds = m_chart->plotArea();
        update();
    }

    QRectF boundingRect() const override { return m_bounds.adjusted(-1, -1, 1, 1); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        const int k = int(m_values.size());
        const int categories = k > 0 ? int(m_values.front().size()) : 0;
        const QRectF plot = m_bounds;
        if (categories == 0 || !m_axis || plot.width() <= 0 || !(m_axis->max() > m_axis->min())) return;
        const double lo = m_axis->min(), hi = m_axis->max();
        auto yAt = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
        const double unit = plot.width() / categories;
        const double gap = std::clamp(unit * (1 - m_share), 0.0, std::max(0.0, unit - k * kLeastBarWidth));
        const double width = (unit - gap) / k;
        const int zero = int(std::lround(yAt(std::clamp(0.0, lo, hi))));
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrush(Qt::NoBrush);
        for (int c = 0; c < categories; ++c) {
            const double x0 = plot.left() + c * unit + gap / 2;
            for (int s = 0; s < k; ++s) {
                const double v = m_values[size_t(s)][size_t(c)];
                if (std::isnan(v) || v == 0) continue;
                // Edges rounded alike: a bar ends where the next begins.
                const int left = int(std::lround(x0 + s * width)), right = int(std::lround(x0 + (s + 1) * width));
                int y = int(std::lround(yAt(std::clamp(v, lo, hi))));
                if (y == zero) y = v < 0 ? zero + 1 : zero - 1;
                const QRect bar(left, std::min(y, zero), right - left, std::abs(y - zero));
                const QColor colour = m_colours.value(s, Qt::gray);
                p->fillRect(bar, colour);
                if (m_outlined && bar.width() >= kOutlinedBarWidth && bar.height() >= 3) {
                    p->setPen(QPen(colour.darker(120), 1));
                    p->drawRect(QRectF(bar).adjusted(0.5, 0.5, -0.5, -0.5));
                }
            }
        }
        p->restore();
    }

private:
    QChart* m_chart;
    const QValueAxis* m_axis = nullptr;
    std::vector<std::vector<double>> m_values;
    QList<QColor> m_colours;
    double m_share = 0.5;
    bool m_outlined = true;
    QRectF m_bounds;
};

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
    layout->addWidget(m_view, 1);
    m_legend = new PieLegendStrip(this);
    m_legend->hide();
    layout->addWidget(m_legend);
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
    m_denseRun = denseRunOf(m_model);
    m_categories = (m_model.rowCount() + m_denseRun - 1) / m_denseRun;
    m_sliceNames.clear();
    m_sliceAmounts.clear();
    m_bandTexts.clear();
    m_bandStarts.clear();
    m_bandEnds.clear();
    m_axisLabels = CategoryLabels();
    m_band = nullptr;
    m_bars = nullptr;
    const bool pie = m_model.chartType == VtChChartType2dPie;
    if (!pie) categoryNames(m_model, m_denseRun, m_bandTexts, m_bandStarts, m_bandEnds);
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
    // A pie's legend is the strip under it (its texts whole, in columns).
    chart->legend()->setVisible(m_model.legendVisible && !m_model.empty() && !pie);
    // A text cut short in the legend is shown whole under the pointer.
    chart->legend()->setShowToolTips(true);
    chart->legend()->setAlignment(legendAlignment(m_model.legendLocation));
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
    if (pie) connect(chart, &QChart::plotAreaChanged, this, [this] { fitSliceLabels(); });
    if (m_bars) connect(chart, &QChart::plotAreaChanged, this, [this] {
        if (m_bars) m_bars->place();
    });
    if (!pie && !m_model.empty()) {
        m_band = new CategoryBand(chart);
        connect(chart, &QChart::geometryChanged, this, [this] { fitCategoryBand(); });
        fitCategoryBand();
    }
    layOutLegend();
    fitSliceLabels();
}

QWidget* ChartControl::pieLegendStrip() const { return m_legend; }

void ChartControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutLegend();
}

void ChartControl::layOutLegend() {
    const bool shown = m_model.chartType == VtChChartType2dPie && m_model.legendVisible && !m_model.empty();
    m_legendLayout = shown ? layOutPieLegend(m_sliceNames, m_sliceAmounts, font(), width() - 2 * kLegendSide,
                                             height() * kLegendShare)
                           : PieLegendLayout();
    QStringList whole;
    QList<QBrush> swatches;
    for (int c = 0; c < m_sliceNames.size(); ++c) {
        whole << (m_sliceAmounts.value(c).isEmpty() ? m_sliceNames.at(c)
                                                    : m_sliceNames.at(c) + kNameAmountGap + m_sliceAmounts.at(c));
        const double v = m_model.value(0, c);
        swatches << (!std::isnan(v) && v < 0 ? QBrush(seriesColour(c), Qt::BDiagPattern) : QBrush(seriesColour(c)));
    }
    // At the top for a legend placed there, else under the pie.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->setDirection(legendAlignment(m_model.legendLocation) == Qt::AlignTop ? QBoxLayout::BottomToTop
                                                                                   : QBoxLayout::TopToBottom);
    m_legend->show(m_legendLayout, swatches, whole);
}

void ChartControl::fitCategoryBand() {
    QChart* c = chart();
    if (!m_band || m_fitting || !c || !c->layout()) return;
    const QRectF whole = c->geometry();
    if (whole.width() < 100 || whole.height() < 100) return;
    m_fitting = true;
    // The plot as the chart lays it out by itself, with no room for the
    // names under it; then made shorter by the room they and the title take.
    c->setPlotArea(QRectF());
    c->layout()->invalidate();
    c->layout()->activate();
    QRectF plot = c->plotArea();
    // Bars in runs as long as the plot's pixels ask (shorter again when it
    // widens; a chart not yet given its size keeps the runs the count
    // asks). A new run changes the value axis's labels and so the plot's
    // width a little: the run is settled in a few rounds, only lengthened
    // after the first.
    const bool sized = plot.width() >= 100 && plot.height() >= 50;
    for (int round = 0; m_bars && sized && round < 4; ++round) {
        const int run = runForWidth(m_model, plot.width());
        if (run == m_denseRun || (round > 0 && run < m_denseRun)) break;
        regroupBars(run);
        c->layout()->invalidate();
        c->layout()->activate();
        plot = c->plotArea();
    }
    QAbstractAxis* axis = c->axes(Qt::Horizontal).isEmpty() ? nullptr : c->axes(Qt::Horizontal).constLast();
    const QFont font = pixelFont(axis ? axis->labelsFont() : c->font());
    const QFont titleFont = pixelFont(axis ? axis->titleFont() : c->font());
    const QString title = m_model.xAxisTitle;
    const double titleHeight = title.isEmpty() ? 0 : std::ceil(QFontMetricsF(titleFont).height()) + kBandGap;
    m_axisLabels = layOutCategoryLabels(m_bandTexts, m_bandStarts, m_bandEnds, m_categories, plot.left(),
                                        plot.width(), 0, font, plot.height() * kBandShare);
    const double band = kBandGap + m_axisLabels.height + titleHeight;
    plot.setBottom(std::max(plot.top() + 20, plot.bottom() - band));
    c->setPlotArea(plot);
    c->layout()->invalidate();
    c->layout()->activate();
    const double top = plot.bottom() + kBandGap;
    for (AxisLabel& label : m_axisLabels.labels) label.box.translate(0, top);
    const QRectF titleBox(plot.left(), top + m_axisLabels.height + kBandGap, plot.width(),
                          std::max(0.0, titleHeight - kBandGap));
    m_band->show(m_axisLabels, font, title, titleFont, titleBox,
                 axis ? axis->labelsBrush().color() : QColor(Qt::black));
    if (m_bars) m_bars->place();
    m_fitting = false;
}

void ChartControl::fitSliceLabels() {
    const QChart* c = chart();
    if (!c || m_model.chartType != VtChChartType2dPie) return;
    QPieSeries* series = nullptr;
    for (QAbstractSeries* s : c->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s)) series = pie;
    const QRectF plot = c->plotArea();
    // Not laid out yet: the labels are fitted when the chart is.
    if (!series || plot.width() < 40 || plot.height() < 40) return;
    const double radius = std::min(plot.width(), plot.height()) / 2 * series->pieSize();
    const QPointF centre(plot.left() + plot.width() * series->horizontalPosition(),
                         plot.top() + plot.height() * series->verticalPosition());
    const QList<QPieSlice*> slices = series->slices();
    // The larger slices are labelled first; a label that would run into
    // one already placed is left to the legend, so that each reads clear.
    QList<int> order;
    for (int i = 0; i < slices.size(); ++i) order << i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return slices.at(a)->percentage() > slices.at(b)->percentage(); });
    QList<QRectF> placed;
    for (const int i : order) {
        QPieSlice* slice = slices.at(i);
        // Slices too thin to carry a label leave it to the legend.
        if (slice->percentage() < 0.03 || i >= m_sliceNames.size()) {
            slice->setLabelVisible(false);
            continue;
        }
        const double middle = slice->startAngle() + slice->angleSpan() / 2;
        double arm = std::fmod(middle, 360.0);
        if (arm < 0) arm += 360;
        // Qt turns an arm that would point straight down a little aside.
        if (arm > 170 && arm < 180) arm = 170;
        if (arm > 180 && arm < 190) arm = 190;
        const QPointF end = centre + offsetAt(middle, radius + kLabelGap)
                            + offsetAt(arm, radius * slice->labelArmLengthFactor());
        const double room = (arm < 180 ? plot.right() - end.x() : end.x() - plot.left()) - kLabelSlack;
        const QString text = fittedNameAndAmount(m_sliceNames.at(i), m_sliceAmounts.value(i), slice->labelFont(), room);
        // The text stands on the arm's end, running away from the pie.
        const QFontMetricsF fm(slice->labelFont());
        const double w = fm.horizontalAdvance(text) + kLabelSlack, h = fm.height() + 2;
        const QRectF box(arm < 180 ? end.x() : end.x() - w, end.y() - h, w, h);
        bool clear = !text.isEmpty() && box.top() >= plot.top() && box.bottom() <= plot.bottom();
        for (const QRectF& other : placed) clear = clear && !box.intersects(other);
        if (!clear) {
            slice->setLabelVisible(false);
            continue;
        }
        placed << box;
        if (slice->label() != text) slice->setLabel(text);
        slice->setLabelVisible(true);
    }
}

void ChartControl::buildBars(QChart* chart) {
    // The series names the months (or whatever the columns are) in the
    // legend; the bars themselves are drawn by the bar plot.
    auto* series = new QBarSeries;
    for (int c = 0; c < m_model.columnCount(); ++c) {
        auto* set = new QBarSet(m_model.columnLabels.at(c));
        set->setColor(seriesColour(c));
        set->setBorderColor(seriesColour(c).darker(120));
        series->append(set);
    }
    chart->addSeries(series);
    m_bars = new BarPlot(chart);
    fillBars(chart);
}

void ChartControl::fillBars(QChart* chart) {
    // Each bar is one category's figure, or where there are too many bars
    // for that, the total of a run of neighbours (the axis names the run).
    // The value axis covers every figure of the model as well as every bar.
    const int n = m_model.rowCount(), k = m_model.columnCount(), run = m_denseRun;
    std::vector<std::vector<double>> values(static_cast<size_t>(k));
    QList<QColor> colours;
    double lo = 0, hi = 0;
    for (int c = 0; c < k; ++c) {
        colours << seriesColour(c);
        std::vector<double>& bars = values[size_t(c)];
        bars.reserve(size_t(m_categories));
        for (int r = 0; r < n; r += run) {
            // A cell without a value draws no bar.
            double total = 0;
            for (int i = r; i < std::min(n, r + run); ++i) {
                const double v = m_model.value(i, c);
                if (std::isnan(v)) continue;
                total += v;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            bars.push_back(total);
            lo = std::min(lo, total);
            hi = std::max(hi, total);
        }
    }
    // Regrouped bars keep their axes: an axis taken off the chart leaves
    // its drawing in the scene until the event loop runs, and a page is
    // drawn before that.
    auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    if (x && y) {
        nameCategories(x, m_categories, m_bandTexts, m_bandEnds);
        coverValues(y, lo, hi);
    } else {
        x = categoryAxis(m_model, m_categories, m_bandTexts, m_bandEnds);
        y = valueAxis(m_model, lo, hi);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        for (QAbstractSeries* s : chart->series()) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
    }
    // Bars that stand close keep their whole width for their colour: a
    // darker outline would be all there is of a bar a few pixels wide.
    const bool close = run > 1 || m_categories * k > kCloseBars;
    m_bars->setBars(std::move(values), colours, close ? 0.9 : 0.5, !close, y);
}

void ChartControl::regroupBars(int run) {
    m_denseRun = run;
    m_categories = (m_model.rowCount() + run - 1) / run;
    m_bandTexts.clear();
    m_bandStarts.clear();
    m_bandEnds.clear();
    categoryNames(m_model, m_denseRun, m_bandTexts, m_bandStarts, m_bandEnds);
    fillBars(chart());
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
    QCategoryAxis* x = categoryAxis(m_model, m_categories, m_bandTexts, m_bandEnds);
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
        m_sliceNames << m_model.columnLabels.at(c);
        m_sliceAmounts << (std::isnan(v) ? QString() : signedAmount(v));
        const QString label = std::isnan(v) ? m_sliceNames.last() : m_sliceNames.last() + kNameAmountGap + m_sliceAmounts.last();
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

namespace {

// The clipboard format of a copied chart: its model, for drawing it again.
const QString kChartFormat = QStringLiteral("application/x-corvanta-chart");
constexpr qint32 kChartFormatVersion = 1;

QByteArray chartBytes(const ChartModel& m) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kChartFormatVersion << qint32(m.chartType) << m.title << m.xAxisTitle << m.yAxisTitle << m.outerLabels
        << m.innerLabels << m.columnLabels << m.legendVisible << qint32(m.legendLocation) << qint32(m.rowCount());
    for (const std::vector<double>& row : m.values) {
        out << qint32(row.size());
        for (const double v : row) out << v;
    }
    return bytes;
}

// False for anything but a whole chart of this program's making.
bool readChartBytes(const QByteArray& bytes, ChartModel& m) {
    QDataStream in(bytes);
    qint32 version = 0, type = 0, location = 0, rows = 0;
    in >> version;
    if (version != kChartFormatVersion) return false;
    in >> type >> m.title >> m.xAxisTitle >> m.yAxisTitle >> m.outerLabels >> m.innerLabels >> m.columnLabels
        >> m.legendVisible >> location >> rows;
    // Each value takes 8 bytes: no count may promise more than is there.
    if (in.status() != QDataStream::Ok || rows < 0 || rows > bytes.size() / 4) return false;
    m.chartType = type;
    m.legendLocation = location;
    m.values.assign(size_t(rows), {});
    for (std::vector<double>& row : m.values) {
        qint32 columns = 0;
        in >> columns;
        if (in.status() != QDataStream::Ok || columns < 0 || columns > bytes.size() / 8) return false;
        row.resize(size_t(columns));
        for (double& v : row) in >> v;
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

bool ChartControl::EditCopy() {
    QClipboard* clip = QApplication::clipboard();
    if (!clip) return false;
    const QImage image = picture();
    if (image.isNull()) return false;
    // The picture for any program, and the chart itself for a print.
    auto* data = new QMimeData;
    data->setImageData(image);
    data->setData(kChartFormat, chartBytes(m_model));
    clip->setMimeData(data);
    return true;
}

void ChartControl::layOutByHand() {
    layout()->activate();
    if (isVisible()) return;
    // Hidden, the layout does not place the chart and its legend strip.
    const int strip = m_legend->isVisibleTo(this) ? m_legend->height() : 0;
    const bool top = legendAlignment(m_model.legendLocation) == Qt::AlignTop;
    m_view->setGeometry(0, top ? strip : 0, width(), height() - strip);
    m_legend->setGeometry(0, top ? 0 : height() - strip, width(), strip);
}

QImage ChartControl::picture() {
    Refresh();
    if (width() < 200 || height() < 150) resize(std::max(width(), 640), std::max(height(), 420));
    layOutByHand();
    return grab().toImage();
}

void ChartControl::drawForPage(QPainter& painter, const QRectF& page) {
    // Laid out as a control of the page's size would be on a screen of 96
    // to the inch, and drawn scaled to the page: its texts stay text.
    const double scale = painter.device() ? std::max(1, painter.device()->logicalDpiX()) / 96.0 : 1.0;
    ChartControl copy;
    copy.setFont(pixelFont(font()));
    copy.resize(std::max(200, int(page.width() / scale)), std::max(150, int(page.height() / scale)));
    copy.setModel(m_model);
    copy.Refresh();
    copy.layOutByHand();
    QChart* c = copy.chart();
    const QRectF view = copy.m_view->geometry();
    c->setGeometry(QRectF(QPointF(0, 0), view.size()));
    copy.fitCategoryBand();
    copy.fitSliceLabels();
    painter.save();
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    c->scene()->render(&painter, view, QRectF(QPointF(0, 0), view.size()), Qt::IgnoreAspectRatio);
    if (copy.m_legend->isVisibleTo(&copy)) {
        painter.save();
        painter.translate(copy.m_legend->geometry().topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), copy.m_legend->size()));
        painter.setFont(copy.m_legend->font());
        copy.m_legend->paintOn(painter);
        painter.restore();
    }
    painter.restore();
}

bool ChartControl::drawCopiedChart(QPainter& painter, const QRectF& page) {
    const QClipboard* clip = QApplication::clipboard();
    const QMimeData* data = clip ? clip->mimeData() : nullptr;
    if (!data || !data->hasFormat(kChartFormat)) return false;
    ChartModel m;
    if (!readChartBytes(data->data(kChartFormat), m)) return false;
    ChartControl chart;
    chart.setModel(m);
    chart.drawForPage(painter, page);
    return true;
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
    for (const std::vector<double>& bars : drawnBars()) out.push_back(int(bars.size()));
    return out;
}

const std::vector<std::vector<double>>& ChartControl::drawnBars() const {
    static const std::vector<std::vector<double>> none;
    return m_bars ? m_bars->values() : none;
}

} // namespace cv
