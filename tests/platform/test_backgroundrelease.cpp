// Values let go of on the worker thread: destroyed there, once the last
// reference goes, and waited for.
#include <QtTest>

#include <QThread>

#include <atomic>

#include "platform/BackgroundRelease.h"

namespace {
struct Watched {
    // Points at an atomic in the test's own frame, so the record can still be read once the object
    // is gone.
    std::atomic<QThread*>* destroyedOn;
    std::vector<QString> payload = std::vector<QString>(1000, QStringLiteral("row"));
    ~Watched() { destroyedOn->store(QThread::currentThread()); }
};
} // namespace

class TestBackgroundRelease : public QObject {
    Q_OBJECT
private slots:
    void theLastReferenceGoesOnTheWorker() {
        std::atomic<QThread*> on{nullptr};
        // Watched declares no constructor, so passing the pointer this way relies on C++20
        // parenthesised aggregate initialisation.
        auto value = std::make_shared<Watched>(&on);
        cv::releaseInBackground(value);   // another reference is still held here
        cv::waitForBackgroundReleases();
        // Still null after the wait: value keeps the count above zero, so the destructor has not
        // run.
        QCOMPARE(on.load(), nullptr);
        cv::releaseInBackground(std::move(value));
        QVERIFY(!value);
        cv::waitForBackgroundReleases();
        QVERIFY(on.load() != nullptr);
        QVERIFY(on.load() != QThread::currentThread());
    }

    void manyValuesAreAllDestroyed() {
        std::atomic<int> destroyed{0};
        struct Counted {
            std::atomic<int>* count;
            ~Counted() { ++*count; }
        };
        // Each temporary is the sole owner, so 50 releases must give 50 destructor runs, all
        // counted before destroyed leaves scope.
        for (int i = 0; i < 50; ++i) cv::releaseInBackground(std::make_shared<Counted>(&destroyed));
        cv::waitForBackgroundReleases();
        QCOMPARE(destroyed.load(), 50);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundRelease)
#include "test_backgroundrelease.moc"
