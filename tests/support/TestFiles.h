#pragma once
// Reading and writing whole files in tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <unistd.h>

namespace cvtest {

// The file's bytes, or "<missing>" when it cannot be read, so that a compare
// against the expected bytes names the missing file plainly.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Random bytes, as a file of another program or a damaged one holds: the
// same for a seed at every run.
inline QByteArray randomBytes(int size, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes) c = char(generator.bounded(256));
    return bytes;
}

// Writes the bytes as the whole file, making its folder first; a file that
// cannot be written fails the test.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Another name that reaches `file`, made in `room` (a folder that is not
// the file's own): "link" a link to the file, "hard link" a hard link of
// it, "folder link" the file in its folder reached through a link to that
// folder, "dot dot" the file in its folder reached through a sub-folder and
// "..". `name` (the file's own when empty) is the name the file goes by
// there: a folder link or ".." under another name first gives the file
// that name in its own folder by a hard link. Empty when the name could
// not be made.
inline QString anotherNameOf(const QString& file, const QString& spelling, const QString& room, QString name = {}) {
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (name.isEmpty()) name = info.fileName();
    const auto hardLink = [&file](const QString& to) {
        return ::link(QFile::encodeName(file).constData(), QFile::encodeName(to).constData()) == 0;
    };
    if (spelling == QLatin1String("link"))
        return QFile::link(file, room + QLatin1Char('/') + name) ? room + QLatin1Char('/') + name : QString();
    if (spelling == QLatin1String("hard link"))
        return hardLink(room + QLatin1Char('/') + name) ? room + QLatin1Char('/') + name : QString();
    if (name != info.fileName() && !hardLink(folder + QLatin1Char('/') + name)) return {};
    if (spelling == QLatin1String("folder link"))
        return QFile::link(folder, room + QStringLiteral("/dl")) ? room + QStringLiteral("/dl/") + name : QString();
    if (spelling == QLatin1String("dot dot"))
        return QDir().mkpath(folder + QStringLiteral("/sub")) ? folder + QStringLiteral("/sub/../") + name : QString();
    return {};
}

} // namespace cvtest
