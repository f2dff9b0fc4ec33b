#pragma once
// The chart of a report, built from its table's data rows in their current
// order and from the cells' numbers (never from their regional texts); the
// investment report's chart reads the stored prices of the investments it
// lists. Widget-free: the reports page draws the model.
#include <QString>

#include "platform/ChartModel.h"

namespace cv {

class ReportTable;

struct ReportChart {
    enum Outcome {
        Drawn,           // the model is the chart
        NotEnoughPoints, // nothing to draw: the user is told, the report shown again
        NoChart,         // a report without chart (0, 11 and above): an empty chart
    };
    Outcome outcome = NoChart;
    ChartModel model;
    // The pie/bar choice is offered (reports 4, 5, 7, 9).
    bool offersKind = false;
};

// The one message of the charts, and its title.
QString chartNoPointsText();   // "Not enough points to produce chart."
QString chartNoPointsTitle();  // "Reports Error"

// Report `reportNumber`'s chart of `table`; `bar` chooses the bar chart of
// reports 4, 5, 7 and 9 (otherwise their pie). Throws on a database error
// (report 10).
ReportChart BuildReportChart(int reportNumber, const ReportTable& table, bool bar);

// The query of report 10's prices for the listed investments (ids that do
// not read as integers are left out); exposed for the benchmark.
QString investmentPriceQuery(const ReportTable& table, bool* anyId = nullptr);

} // namespace cv
