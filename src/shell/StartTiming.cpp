#include "shell/StartTiming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace cv::shell {

namespace {

double g_splashWaitMs = 0;
bool g_written = false;

long long monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sees the window's first expose event: the widgets paint the window and
// flush it to the screen while that event is handled, so the watch has the
// window handle it first and writes the line afterwards.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* widget, QWindow* window) : QObject(widget) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !m_seen && static_cast<QWindow*>(watched)->isExposed()) {
            m_seen = true;
            watched->removeEventFilter(this);
            watched->event(event);
            if (!g_written) {
                g_written = true;
                std::fprintf(stderr, "corvanta start: splash wait %.1f ms, main window drawn at %lld ns\n",
                             g_splashWaitMs, monotonicNs());
                std::fflush(stderr);
            }
            deleteLater();
            return true;
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

bool startTimingEnabled() {
    static const bool enabled = qEnvironmentVariableIsSet("CORVANTA_START_TIMING");
    return enabled;
}

void recordSplashWait(double ms) { g_splashWaitMs = ms; }

void watchFirstPaint(QWidget* mainWindow) {
    if (!startTimingEnabled() || g_written || !mainWindow || !mainWindow->windowHandle()) return;
    new FirstPaintWatch(mainWindow, mainWindow->windowHandle());
}

} // namespace cv::shell
