#include "platform/ProcessWait.h"

#include "platform/EventYield.h"

#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace cv {
namespace {

// Every running wait listens to this one object.
QObject& waker() {
    static QObject object;
    return object;
}

int openProcessDescriptor(qint64 pid) {
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

bool processRunning(qint64 pid) {
    if (pid <= 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
    // "pid (name) S ...": the state follows the last ")"; Z and X have ended.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size()) return true;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

void stopWaits() {
    // A new name is the waker's one signal: every wait listens to it.
    static quint64 count = 0;
    waker().setObjectName(QString::number(++count));
}

ProcessWaitResult waitForProcessEnd(qint64 pid, int timeoutMs, const std::function<bool()>& stop) {
    if (!processRunning(pid)) return ProcessWaitResult::Ended;
    if (stop && stop()) return ProcessWaitResult::Stopped;

    EventWait wait;
    QObject* const loop = wait.context();
    ProcessWaitResult result = ProcessWaitResult::TimedOut;
    auto check = [&] {
        if (!processRunning(pid)) {
            result = ProcessWaitResult::Ended;
            wait.finish();
        } else if (stop && stop()) {
            result = ProcessWaitResult::Stopped;
            wait.finish();
        }
    };

    // The process descriptor becomes readable when the process ends. Where
    // the kernel has none, a slow poll stands in for it.
    const int fd = openProcessDescriptor(pid);
    QSocketNotifier* notifier = nullptr;
    QTimer poll;
    if (fd >= 0) {
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, loop, check);
    } else {
        QObject::connect(&poll, &QTimer::timeout, loop, check);
        poll.start(100);
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    if (timeoutMs >= 0) {
        QObject::connect(&deadline, &QTimer::timeout, loop, [&] {
            result = ProcessWaitResult::TimedOut;
            wait.finish();
        });
        deadline.start(timeoutMs);
    }
    const QMetaObject::Connection wake = QObject::connect(&waker(), &QObject::objectNameChanged, loop, check);
    // The process may have ended between the first look and the descriptor.
    QTimer::singleShot(0, loop, check);
    wait.wait();
    QObject::disconnect(wake);
    delete notifier;
    if (fd >= 0) ::close(fd);
    return result;
}

} // namespace cv
