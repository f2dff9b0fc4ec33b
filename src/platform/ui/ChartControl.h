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
QT_END_NAMESPACE

namespace cv {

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

private:
    void build();
    void buildBars(QChart* chart);
    void buildDenseBars(QChart* chart);
    void buildLine(QChart* chart);
    void buildPie(QChart* chart);

    ChartModel m_model;
    QChartView* m_view = nullptr;
    bool m_dirty = true;
    int m_denseRun = 1;
};

// Texts made unique with invisible suffixes, so that a category axis keeps
// equal labels apart; what is drawn reads the same.
QStringList distinctAxisLabels(const QStringList& labels);

} // namespace cv
