#pragma once
// What a chart shows, as plain values: its kind, title, axis titles, the
// data grid (rows are categories with two levels of labels, columns are
// series with their legend texts) and the legend. The report core builds
// it without widgets; the chart control draws it, and tests read it.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace cv {

// Chart kinds by the numbers the report code has always used.
enum ChartKind : int {
    VtChChartType2dBar = 1,
    VtChChartType2dLine = 3,
    VtChChartType2dPie = 14,
};

// Legend places by their old numbers (top left 0 ... bottom 6 ... custom 8).
enum LegendLocation : int {
    VtChLocationTypeTopLeft = 0,
    VtChLocationTypeTop = 1,
    VtChLocationTypeTopRight = 2,
    VtChLocationTypeLeft = 3,
    VtChLocationTypeRight = 4,
    VtChLocationTypeBottomLeft = 5,
    VtChLocationTypeBottom = 6,
    VtChLocationTypeBottomRight = 7,
};

struct ChartModel {
    int chartType = VtChChartType2dBar;
    QString title;
    QString xAxisTitle;
    QString yAxisTitle;
    // One entry per row (category): the outer and the inner label level.
    // Equal labels stay separate categories.
    QStringList outerLabels;
    QStringList innerLabels;
    // One entry per column (series); a pie's columns are its slices and
    // these texts its slice names.
    QStringList columnLabels;
    // values[row][column]; NaN where a cell holds no value (no point drawn).
    // Signed as the report gives them, also for a pie.
    std::vector<std::vector<double>> values;
    bool legendVisible = false;
    int legendLocation = VtChLocationTypeRight;

    int rowCount() const { return int(values.size()); }
    int columnCount() const { return int(columnLabels.size()); }
    double value(int row, int column) const {
        if (row < 0 || row >= rowCount() || column < 0 || column >= int(values[size_t(row)].size()))
            return std::numeric_limits<double>::quiet_NaN();
        return values[size_t(row)][size_t(column)];
    }
    bool empty() const { return values.empty() || columnLabels.isEmpty(); }

    // A grid of rows x columns with no values and empty labels.
    void setGrid(int rows, int columns) {
        values.assign(size_t(std::max(rows, 0)),
                      std::vector<double>(size_t(std::max(columns, 0)), std::numeric_limits<double>::quiet_NaN()));
        outerLabels = QStringList();
        innerLabels = QStringList();
        for (int r = 0; r < rows; ++r) {
            outerLabels << QString();
            innerLabels << QString();
        }
        columnLabels = QStringList();
        for (int c = 0; c < columns; ++c) columnLabels << QString();
    }

    // The category label as one text: inner level, or "outer inner" when both are set.
    QString categoryLabel(int row) const {
        const QString outer = row < outerLabels.size() ? outerLabels.at(row) : QString();
        const QString inner = row < innerLabels.size() ? innerLabels.at(row) : QString();
        if (outer.isEmpty()) return inner;
        if (inner.isEmpty()) return outer;
        return outer + QLatin1Char(' ') + inner;
    }
};

} // namespace cv
