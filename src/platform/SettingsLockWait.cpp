#include "platform/SettingsLockWait.h"

#include "platform/FileLocks.h"

#include <QFile>

#include <unistd.h>

namespace cv {
namespace {

// The program that holds the lock on the folder, in words: its name and
// process number, or the user it runs as when that is another user.
QString settingsFolderHolder(const QString& folder, qint64* pid) {
    const LockHolder holder = fileLockHolder(folder);
    *pid = holder.pid;
    if (holder.pid <= 0) return QStringLiteral("another program");
    if (holder.uid >= 0 && holder.uid != qint64(::geteuid()))
        return QStringLiteral("a program of user %1 (process %2)").arg(userNameOf(holder.uid)).arg(holder.pid);
    QFile comm(QStringLiteral("/proc/%1/comm").arg(holder.pid));
    const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.read(256)).trimmed() : QString();
    if (name.isEmpty()) return QStringLiteral("another program (process %1)").arg(holder.pid);
    return QStringLiteral("another program, \"%1\" (process %2)").arg(name).arg(holder.pid);
}

} // namespace

std::chrono::milliseconds SettingsLockWait::waitFor(const QString& folder) const {
    if (!m_stuck) return Wait;
    qint64 pid = 0;
    settingsFolderHolder(folder, &pid);
    return pid == m_stuckPid ? StuckWait : Wait;
}

QString SettingsLockWait::heldPastWait(const QString& folder) {
    qint64 pid = 0;
    const QString holder = settingsFolderHolder(folder, &pid);
    m_stuck = true;
    m_stuckPid = pid;
    return holder;
}

} // namespace cv
