#pragma once
// The control types of the main window's design: the list view, the
// ribbon and its image list, and the report page's tab strip.
#include <QFrame>

#include "platform/ui/ListView.h"

#include "controls/ucRibbon.h"
#include "controls/ImageList.h"

#include "controls/TabStrip.h"

namespace cv::shell {

using MainList = cv::ListView;

using MainRibbon = cv::ucRibbon;

// The report page's tab strip (its home is the controls folder).
using TabStrip = cv::TabStrip;

} // namespace cv::shell
