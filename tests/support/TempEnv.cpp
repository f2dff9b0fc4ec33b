/*
 * Construction makes the folders and redirects the environment through set(), which remembers what
 * each variable held; destruction walks those memories and restores them. The environment belongs
 * to the whole process, so programs started meanwhile inherit it.
 */
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>

namespace cvtest {

TempEnv::TempEnv(const QByteArray& volumeSerial) {
    for (const QString& sub : {configHome(), dataHome(), configDirs(), tempDir(), runtimeDir()})
        QDir().mkpath(sub);
    QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    set("XDG_RUNTIME_DIR", runtimeDir().toLocal8Bit());
    set("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    set("XDG_DATA_HOME", dataHome().toLocal8Bit());
    set("XDG_CONFIG_DIRS", configDirs().toLocal8Bit());
    set("TMPDIR", tempDir().toLocal8Bit());
    set("CORVANTA_VOLUME_SERIAL", volumeSerial);
}

TempEnv::~TempEnv() {
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        // A variable that was unset is removed again, not left behind as an empty one.
        if (m_wasSet.value(it.key())) qputenv(it.key().constData(), it.value());
        else qunsetenv(it.key().constData());
    }
}

void TempEnv::setVolumeSerial(const QByteArray& serial) { set("CORVANTA_VOLUME_SERIAL", serial); }

void TempEnv::set(const char* name, const QByteArray& value) {
    const QByteArray key(name);
    // Only the first change saves, so a later setVolumeSerial() cannot replace the original with a
    // test value.
    if (!m_saved.contains(key)) {
        m_wasSet.insert(key, qEnvironmentVariableIsSet(name));
        m_saved.insert(key, qgetenv(name));
    }
    qputenv(name, value);
}

} // namespace cvtest
