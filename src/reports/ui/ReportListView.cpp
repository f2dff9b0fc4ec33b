#include "reports/ui/ReportListView.h"

#include "platform/BackgroundRelease.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ListView.h"
#include "reports/ReportTable.h"

namespace cv {

namespace {

// The table's rows as the list's rows, read in place: a listing of a
// hundred thousand rows is shown without a copy of each row. The rows are
// the table's shared ones, so a later run or sort of the table leaves them
// as the list shows them.
class ReportRowSource final : public ListRowSource {
public:
    explicit ReportRowSource(std::shared_ptr<const std::vector<ReportRow>> rows) : m_rows(std::move(rows)) {}
    ~ReportRowSource() override {
        if (m_rows->size() >= ReportTable::kRowsReleasedInBackground) releaseInBackground(std::move(m_rows));
    }

    int rowCount() const override { return int(m_rows->size()); }
    QString key(int row) const override { return at(row).key; }
    int cellCount(int row) const override { return int(at(row).cells.size()); }
    QString text(int row, int cell) const override { return at(row).text(cell); }
    bool bold(int row, int cell) const override {
        const ReportRow& r = at(row);
        if (cell == 0) return r.bold;
        return cell > 0 && cell < int(r.cells.size()) && r.cells[size_t(cell)].bold;
    }
    QColor foreColor(int row) const override {
        const long colour = at(row).foreColour;
        return colour >= 0 ? oleColour(quint32(colour)) : QColor();
    }
    QString smallIcon(int row) const override { return at(row).icon; }

private:
    const ReportRow& at(int row) const { return (*m_rows)[size_t(row)]; }
    std::shared_ptr<const std::vector<ReportRow>> m_rows;
};

} // namespace

void FillReportList(ListView& lv, const ReportTable& table) {
    // The table's keys are unique (each has its own counter value).
    lv.setRowSource(std::make_shared<ReportRowSource>(table.sharedRows()));
}

void SortReportList(ListView& lv, ReportTable& table, int column, bool descending) {
    table.sortDataRows(column, descending);
    FillReportList(lv, table);
}

} // namespace cv
