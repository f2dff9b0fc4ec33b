#pragma once
// The report chart: a bar, line or pie picture of a ChartModel over Qt
// Charts, with the settings the report code has always used (kind, title,
// axis titles, data grid with two label levels, series legend texts,
// legend place and visibility), Refresh and a copy to the clipboard.
#include <QImage>
#include <QWidget>

#include "platform/ChartModel.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QFont;
class QPainter;
QT_END_NAMESPACE

namespace cv {

class PieLegendStrip;

// How a pie's legend of named amounts is laid out in a strip of the chart:
// in as many columns as leave every text whole (or with its name shortened
// where the names still differ; an amount is never cut), in at most so many
// rows; entries that find no room are left out, and counted in a last cell.
struct PieLegendLayout {
    QStringList texts;     // the texts shown, in entry order (entries 0 .. texts.size() - 1)
    int leftOut = 0;       // entries after them not shown
    QString moreText;      // "… and N more" when some are left out
    int columns = 0;
    int rows = 0;
    double columnWidth = 0; // a cell's width, its colour square included
    double rowHeight = 0;
    double swatch = 0;      // the colour square's side
    double height() const;  // the strip's height
};
PieLegendLayout layOutPieLegend(const QStringList& names, const QStringList& amounts, const QFont& font,
                                double width, double maxHeight);
// A name and its amount as one text in a room so many pixels wide: whole,
// or with the name shortened in its middle (its start and end kept) to at
// least a few characters; empty when the amount with such a name does not fit.
QString fittedNameAndAmount(const QString& name, const QString& amount, const QFont& font, double room);

// The names of a bar or line chart's categories under its horizontal axis,
// as laid out for the plot's width: level when every one fits its stretch,
// else turned to read upwards, every one or, where even turned they cannot
// all stand side by side, every step-th one from the first. A label is
// always whole (cut in its middle only when it is longer than the whole
// room below the plot).
struct AxisLabel {
    QString text;
    QRectF box; // where it is drawn, in the chart's coordinates
};
struct CategoryLabels {
    QList<AxisLabel> labels;
    int step = 1;          // every step-th category is named
    bool turned = false;
    double height = 0;     // the room the labels take below the axis
};
// texts[i] names the stretch of categories from starts[i] to ends[i]
// (category numbers, each category one unit wide) of a plot of `categories`
// categories spread over plotLeft .. plotLeft + plotWidth.
CategoryLabels layOutCategoryLabels(const QStringList& texts, const QList<double>& starts, const QList<double>& ends,
                                    int categories, double plotLeft, double plotWidth, double top, const QFont& font,
                                    double maxHeight);

class CategoryBand;
class BarPlot;

class ChartControl : public QWidget {
    Q_OBJECT
public:
    explicit ChartControl(QWidget* parent = nullptr);
    ~ChartControl() override;

    // ChartData and every setting in one: the picture follows at the next
    // Refresh (or at once when the control is visible).
    void setModel(const ChartModel& model);
    const ChartModel& model() const { return m_model; }
    // Back to an empty chart with the default settings.
    void reset();

    // Rebuilds the picture from the model.
    void Refresh();
    // The picture on the clipboard (for printing); false when there is none.
    bool EditCopy();
    // The picture as it stands (the control's size, at least 200 x 150).
    QImage picture();
    // The chart drawn again for a page (a printer's, say): laid out for the
    // page's size, as the control would be at that size, its texts drawn as
    // text. The page is in the painter's coordinates.
    void drawForPage(QPainter& painter, const QRectF& page);
    // What EditCopy leaves on the clipboard besides the picture: the chart
    // itself, so that a print can draw it again for its page. False when the
    // clipboard holds no chart (nothing is drawn then).
    static bool drawCopiedChart(QPainter& painter, const QRectF& page);

    // ---- what the picture holds, for tests and printing
    QChart* chart() const;
    // The category texts of the horizontal axis as drawn (bar and line).
    QStringList drawnCategories() const;
    // Slice sizes and labels of a pie as drawn.
    std::vector<double> drawnSliceSizes() const;
    QStringList drawnSliceLabels() const;
    // Indexes of the slices drawn hatched (negative amounts).
    std::vector<int> hatchedSlices() const;
    // Points drawn of a line chart.
    int drawnPointCount() const;
    // Bars drawn, per series; with thousands of categories, or more bars
    // than the plot has pixels, one bar stands for the total of a run of
    // `denseRun()` neighbours (1 otherwise), and the axis names each run
    // by its first and last category.
    std::vector<int> drawnBarCounts() const;
    // The figures of the bars drawn, [series][category] (a run's total
    // where bars stand for runs); each bar a whole number of pixels wide
    // beside its neighbours, so that the categories are as many as the
    // plot has room for.
    const std::vector<std::vector<double>>& drawnBars() const;
    int denseRun() const { return m_denseRun; }
    // A pie's legend as laid out for the control's present size (no
    // columns when the pie shows none), and the strip that draws it.
    const PieLegendLayout& pieLegend() const { return m_legendLayout; }
    QWidget* pieLegendStrip() const;
    // The category names under a bar or line chart's axis as laid out for
    // the control's present size (none for a pie).
    const CategoryLabels& axisLabels() const { return m_axisLabels; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    // The pie's legend laid out again for the control's size.
    void layOutLegend();
    // Each slice's label made to fit the room beside the pie, as the chart
    // lays the labels out: the name shortened, the amount whole, or no
    // label where even that does not fit (the legend names the slice).
    void fitSliceLabels();
    void buildBars(QChart* chart);
    // The bars' figures and the axes for the present run.
    void fillBars(QChart* chart);
    // Bars for runs of so many categories, the axes set again for them.
    void regroupBars(int run);
    void buildLine(QChart* chart);
    void buildPie(QChart* chart);
    // The plot made room under, for the category names and the axis title.
    void fitCategoryBand();
    // The chart and its legend strip placed for the control's size, also
    // when it is hidden.
    void layOutByHand();

    ChartModel m_model;
    QChartView* m_view = nullptr;
    PieLegendStrip* m_legend = nullptr;
    PieLegendLayout m_legendLayout;
    // A pie's slice names and amount texts, whole.
    QStringList m_sliceNames, m_sliceAmounts;
    // The category names of a bar or line chart and the stretch each names.
    QStringList m_bandTexts;
    QList<double> m_bandStarts, m_bandEnds;
    CategoryBand* m_band = nullptr;
    BarPlot* m_bars = nullptr;
    CategoryLabels m_axisLabels;
    bool m_fitting = false;
    bool m_dirty = true;
    int m_denseRun = 1;
    // Categories of the horizontal axis: the model's rows, or their runs.
    int m_categories = 0;
};

// Texts made unique with invisible suffixes, so that a category axis keeps
// equal labels apart; what is drawn reads the same.
QStringList distinctAxisLabels(const QStringList& labels);

} // namespace cv
