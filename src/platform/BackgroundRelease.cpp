#include "platform/BackgroundRelease.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace cv {

namespace {

// One thread, so that values go in the order they were handed over; it is
// waited for and removed when the application object goes.
QThreadPool* g_pool = nullptr;

void removePool() {
    if (!g_pool) return;
    g_pool->waitForDone();
    delete g_pool;
    g_pool = nullptr;
}

QThreadPool* pool() {
    if (!g_pool && QCoreApplication::instance()) {
        g_pool = new QThreadPool;
        g_pool->setMaxThreadCount(1);
        g_pool->setExpiryTimeout(5000);
        qAddPostRoutine(removePool);
    }
    return g_pool;
}

} // namespace

void releaseInBackground(std::shared_ptr<const void> value) {
    // Not the last reference: dropping it frees nothing.
    if (!value || value.use_count() > 1) return;
    QThreadPool* workers = pool();
    if (!workers) return;
    workers->start([held = std::move(value)]() mutable { held.reset(); });
}

void waitForBackgroundReleases() {
    if (g_pool) g_pool->waitForDone();
}

} // namespace cv
