#pragma once
// The built program started as a process of its own, headless, with one
// command-line argument: how it ended and what it wrote to standard error.
#include <QProcess>
#include <QString>

namespace cvtest {

struct ProgramRun {
    int exitCode = -1; // -1: it did not end within two minutes; -2: it crashed
    QString err;
};

inline ProgramRun runCorvanta(const QString& argument, const QString& workingFolder = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(CV_BINARY_DIR "/apps/corvanta"), {argument});
    ProgramRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace cvtest
