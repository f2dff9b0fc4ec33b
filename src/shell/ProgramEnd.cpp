/*
 * Ends the program through an installed handler when there is one, otherwise closes the windows
 * before leaving the event loop with code 0.
 */
#include "shell/ProgramEnd.h"

#include <QApplication>

namespace cv::shell {

namespace {
std::function<void()>& handler() {
    static std::function<void()> h;
    return h;
}
} // namespace

void EndProgram() {
    if (handler()) {
        handler()();
        return;
    }
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void setProgramEndHandler(std::function<void()> h) { handler() = std::move(h); }

} // namespace cv::shell
