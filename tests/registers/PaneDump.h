#pragma once
// Rows of a list as text for golden comparisons: key, icon, cells, bold
// flags and the row's colour (and " mixed" when a cell has another one).
#include <QStringList>

#include "platform/ui/ListView.h"

namespace cvtest {

inline QString dumpRows(const cv::ListView& lv) {
    QStringList lines;
    for (int i = 1; i <= lv.count(); ++i) {
        const cv::ListItem* it = lv.item(i);
        QStringList cells{it->text()};
        for (int k = 1; k < lv.columnCount(); ++k) cells << it->subItem(k);
        QString flags;
        if (it->bold()) flags += QStringLiteral(" B");
        for (int k = 1; k < lv.columnCount(); ++k)
            if (it->subItemBold(k)) flags += QStringLiteral(" B%1").arg(k);
        if (it->foreColor().isValid()) {
            flags += QLatin1Char(' ') + it->foreColor().name();
            for (int k = 1; k < lv.columnCount(); ++k)
                if (it->subItemForeColor(k) != it->foreColor()) {
                    flags += QStringLiteral(" mixed");
                    break;
                }
        }
        QString line = it->key() + QStringLiteral(" [") + it->smallIcon() + QStringLiteral("] ")
                       + cells.join(QLatin1Char('|')) + flags;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace cvtest
