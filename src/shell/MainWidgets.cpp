/*
 * Reads and sets list column widths in twips by a column number counted from 1; without such a
 * column, setting does nothing and reading gives 0.
 */
#include "shell/MainWidgets.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QSignalBlocker>

namespace cv::shell {


int ListColumnCount(const MainList* list) { return list->columnCount(); }
void SetListColumnWidth(MainList* list, int column1Based, double twips) {
    if (ColumnHeader* c = list->column(column1Based)) c->setWidth(twips);
}
double ListColumnWidth(const MainList* list, int column1Based) {
    const ColumnHeader* c = list->column(column1Based);
    return c ? c->width() : 0;
}

} // namespace cv::shell
