#pragma once
// Runs a control's handler so that a failure inside it is shown to the
// user instead of leaving the event loop, where it would end the program.
#include <exception>

#include "common/ErrorReport.h"

namespace cv::shell {

template <typename F> void guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

} // namespace cv::shell
