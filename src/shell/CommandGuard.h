#pragma once
// Runs a control's handler so that a failure inside it is shown to the
// user instead of leaving the event loop; a pane's command also gives back
// the busy cursor it had set.
#include <QApplication>
#include <exception>

#include "common/ErrorReport.h"

namespace cv::shell {

using cv::guarded;

// Runs a command forwarded to a pane: a failure inside the pane is reported,
// never carried into the event loop, and a busy cursor the pane had set
// goes with it.
template <typename F> void guardedPane(F&& f) {
    guarded([&] {
        try {
            f();
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
    });
}

// The hourglass a pane asks for while it works, and its end.
inline void showBusyCursor(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

} // namespace cv::shell
