#include "reports/ui/ReportListView.h"

#include "platform/ui/Colour.h"
#include "platform/ui/ListView.h"
#include "reports/ReportTable.h"

namespace cv {

void FillReportList(ListView& lv, const ReportTable& table) {
    lv.beginUpdate();
    lv.clear();
    for (const ReportRow& row : table.rows()) {
        ListItem* item = lv.addItem(row.key, row.text(0), row.icon);
        if (!item) continue; // a key the list holds already: the generator's fault, skip the row
        for (int k = 1; k < int(row.cells.size()); ++k) {
            item->setSubItem(k, row.cells[size_t(k)].text);
            if (row.cells[size_t(k)].bold) item->setSubItemBold(k, true);
        }
        if (row.bold) item->setBold(true);
        if (row.foreColour >= 0) item->setForeColor(oleColour(quint32(row.foreColour)));
    }
    lv.endUpdate();
}

void SortReportList(ListView& lv, ReportTable& table, int column, bool descending) {
    table.sortDataRows(column, descending);
    FillReportList(lv, table);
}

} // namespace cv
