#pragma once
// How much a step grows the test process's memory at its peak: the peak
// (VmHWM) is reset through /proc/self/clear_refs when the watch starts and
// compared with the resident size (VmRSS) of that moment.
#include <QByteArray>
#include <QFile>

namespace cvtest {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
inline qint64 processStatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class PeakMemoryWatch {
public:
    PeakMemoryWatch() {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        m_reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        refs.close();
        m_resident = processStatusKb("VmRSS");
    }
    // False when the peak could not be reset or read: a growth is then no measure.
    bool ready() const { return m_reset && m_resident > 0; }
    // The peak since the watch started, less the resident size then, in kB.
    qint64 grownKb() const { return processStatusKb("VmHWM") - m_resident; }

private:
    bool m_reset = false;
    qint64 m_resident = -1;
};

} // namespace cvtest
