#pragma once
// Runs a control's handler so that a failure inside it is shown to the
// user instead of leaving the event loop, where it would end the program.
#include <exception>

#include "platform/MessageService.h"

namespace cv::shell {

template <typename F> void guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), vbExclamation, QStringLiteral("Error Occured"));
    }
}

} // namespace cv::shell
