#pragma once
// The control types of the main window's design: the list view and the
// ribbon, and the few list operations the frame itself needs.
#include <QFrame>

#include "platform/ui/ListView.h"

#include "controls/ucRibbon.h"
#include "controls/ImageList.h"

#include "controls/TabStrip.h"

namespace cv::shell {

using MainList = cv::ListView;

using MainRibbon = cv::ucRibbon;

// Column count and widths (twips) of a main-window list.
int ListColumnCount(const MainList* list);
void SetListColumnWidth(MainList* list, int column1Based, double twips);
double ListColumnWidth(const MainList* list, int column1Based);

// The report page's tab strip (its home is the controls folder).
using TabStrip = cv::TabStrip;

} // namespace cv::shell
