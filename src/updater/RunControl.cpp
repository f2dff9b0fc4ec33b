#include "updater/RunControl.h"

#include "platform/ProcessWait.h"

#include <QApplication>
#include <QWidget>

namespace cv::updater {
namespace {
bool g_cancelled = false;
} // namespace

bool runCancelled() { return g_cancelled; }

void cancelRun() {
    g_cancelled = true;
    stopWaits();
    // Modal windows of the run (the download window, a question) close
    // innermost first; each returns to the step that showed it.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() == modal) break;
    }
}

void resetRun() { g_cancelled = false; }

} // namespace cv::updater
