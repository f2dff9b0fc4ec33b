#pragma once
// Runs a control's handler so that a failure inside it is shown to the
// user instead of leaving the event loop, where it would end the program.
#include <exception>

#include "store/LedgerWriteHelpers.h"

namespace cv::shell {

template <typename F> void guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ledger::reportError(e);
    }
}

} // namespace cv::shell
