#pragma once
// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CONFIG_DIRS, XDG_RUNTIME_DIR and TMPDIR at
// fresh temporary folders for the life of the object, and fixes the
// machine identity; everything is put back afterwards.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

namespace cvtest {

class TempEnv {
public:
    explicit TempEnv(const QByteArray& volumeSerial = "123456789");
    ~TempEnv();

    QString root() const { return m_dir.path(); }
    QString configHome() const { return root() + QStringLiteral("/config"); }
    QString dataHome() const { return root() + QStringLiteral("/data"); }
    QString configDirs() const { return root() + QStringLiteral("/xdg"); }
    QString tempDir() const { return root() + QStringLiteral("/tmp"); }
    // The runtime folder (the programs' sockets and locks), 0700.
    QString runtimeDir() const { return root() + QStringLiteral("/run"); }
    // A file path inside the root (folders are not created).
    QString path(const QString& name) const { return root() + QLatin1Char('/') + name; }

    void setVolumeSerial(const QByteArray& serial);

private:
    void set(const char* name, const QByteArray& value);
    QTemporaryDir m_dir;
    QHash<QByteArray, QByteArray> m_saved;
    QHash<QByteArray, bool> m_wasSet;
};

} // namespace cvtest
