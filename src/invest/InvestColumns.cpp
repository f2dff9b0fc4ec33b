/*
 * Checks the settings for widths under the name ColumnWidthsValueName gives a list, and fits the
 * columns only when there are none.
 */
#include "invest/InvestColumns.h"

#include "common/ModCorvanta.h"
#include "common/ui/ModListView.h"
#include "platform/ModRegAPI.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/ListView.h"

namespace cv {

bool hasStoredColumnWidths(const ListView& lv) {
    const QString name = ColumnWidthsValueName(lv);
    QString stored;
    // An empty stored text counts as no widths.
    return !name.isEmpty() && QueryRegString(HKEY_CURRENT_USER, settingsKey(), name, stored) &&
           !stored.isEmpty();
}

void fitColumnsUntilStored(ListView& lv) {
    if (!hasStoredColumnWidths(lv)) fitColumnsToWidth(lv);
}

} // namespace cv
