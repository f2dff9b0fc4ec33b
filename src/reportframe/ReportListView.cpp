#include "reportframe/ReportListView.h"

#include "platform/BackgroundRelease.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ListView.h"
#include "reports/ReportTable.h"

namespace cv {

namespace {

// The table's rows as the list's rows, read in place: a listing of a
// hundred thousand rows is shown without a copy of each row, and the rows
// of a store give their texts only for the rows painted. The rows are the
// table's shared ones, so a later run or sort of the table leaves them as
// the list shows them.
class ReportRowSource final : public ListRowSource {
public:
    explicit ReportRowSource(ReportRowsView rows) : m_rows(std::move(rows)) {}
    ~ReportRowSource() override {
        if (m_rows.rowCount() >= int(ReportTable::kRowsReleasedInBackground))
            releaseInBackground(std::make_shared<ReportRowsView>(std::move(m_rows)));
    }

    int rowCount() const override { return m_rows.rowCount(); }
    QString key(int row) const override { return m_rows.key(row); }
    int cellCount(int row) const override { return m_rows.cellCount(row); }
    QString text(int row, int cell) const override { return m_rows.text(row, cell); }
    bool bold(int row, int cell) const override { return m_rows.bold(row, cell); }
    QColor foreColor(int row) const override {
        const long colour = m_rows.foreColour(row);
        return colour >= 0 ? oleColour(quint32(colour)) : QColor();
    }
    QString smallIcon(int row) const override { return m_rows.icon(row); }

private:
    ReportRowsView m_rows;
};

} // namespace

void FillReportList(ListView& lv, const ReportTable& table) {
    // The table's keys are unique (each has its own counter value).
    lv.setRowSource(std::make_shared<ReportRowSource>(table.rowsView()));
}

void SortReportList(ListView& lv, ReportTable& table, int column, bool descending) {
    table.sortDataRows(column, descending);
    FillReportList(lv, table);
}

} // namespace cv
