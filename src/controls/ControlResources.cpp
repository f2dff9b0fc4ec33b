/*
 * Registers the compiled-in resources on the first call only.
 */
#include "controls/ControlResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE does not work inside a namespace, so this wrapper stays outside cv.
static void initControlsQrc() { Q_INIT_RESOURCE(controls); }

namespace cv {
void initControlResources()
{
    static const bool done = (initControlsQrc(), true);
    Q_UNUSED(done);
}
} // namespace cv
