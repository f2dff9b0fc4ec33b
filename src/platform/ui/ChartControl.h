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
// or with the name shortened (at its end, else in its middle) to at least a
// few characters; empty when the amount with such a name does not fit.
QString fittedNameAndAmount(const QString& name, const QString& amount, const QFont& font, double room,
                            Qt::TextElideMode mode = Qt::ElideRight);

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
    // Bars drawn, per series; with thousands of categories one bar stands
    // for a run of `denseRun()` neighbours (1 otherwise).
    std::vector<int> drawnBarCounts() const;
    int denseRun() const { return m_denseRun; }
    // A pie's legend as laid out for the control's present size (no
    // columns when the pie shows none), and the strip that draws it.
    const PieLegendLayout& pieLegend() const { return m_legendLayout; }
    QWidget* pieLegendStrip() const;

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
    void buildDenseBars(QChart* chart);
    void buildLine(QChart* chart);
    void buildPie(QChart* chart);

    ChartModel m_model;
    QChartView* m_view = nullptr;
    PieLegendStrip* m_legend = nullptr;
    PieLegendLayout m_legendLayout;
    // A pie's slice names and amount texts, whole.
    QStringList m_sliceNames, m_sliceAmounts;
    bool m_dirty = true;
    int m_denseRun = 1;
};

// Texts made unique with invisible suffixes, so that a category axis keeps
// equal labels apart; what is drawn reads the same.
QStringList distinctAxisLabels(const QStringList& labels);

} // namespace cv
