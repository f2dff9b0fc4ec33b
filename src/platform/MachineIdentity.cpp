/*
 * Gives a 32-bit number for the machine, from an environment variable if set, else from the start
 * of the machine-id file.
 */
#include "platform/MachineIdentity.h"

#include <QFile>

namespace cv {

namespace {
QString g_machineIdPath = QStringLiteral("/etc/machine-id");
}

quint32 machineVolumeSerial() {
    if (qEnvironmentVariableIsSet("CORVANTA_VOLUME_SERIAL")) {
        const QByteArray v = qgetenv("CORVANTA_VOLUME_SERIAL").trimmed();
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // A negative reading stands for the same 32 bits (as a signed serial).
        if (ok && n >= -2147483648LL && n <= 4294967295LL) return static_cast<quint32>(n);
        // A variable that is set but empty, malformed or out of range gives 0; the file is not
        // tried.
        return 0;
    }
    QFile f(g_machineIdPath);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = f.read(8);
    if (head.size() < 8) return 0;
    bool ok = false;
    const uint n = head.toUInt(&ok, 16);
    return ok ? static_cast<quint32>(n) : 0;
}

} // namespace cv
