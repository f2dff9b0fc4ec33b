#pragma once
// Windows-1252 ("ANSI"): the one-byte-a-character encoding of the plain-text
// files of the Windows world (QIF, OFX, CSV, the transfer file, tips).
// A character it cannot hold is written as "?".
#include <QByteArray>
#include <QString>

namespace cv {

QString fromWindows1252(const QByteArray& bytes);
QByteArray toWindows1252(const QString& text);

// Whole files. The writer replaces the file atomically; false on failure,
// with the reason in *error when given.
bool readWindows1252File(const QString& path, QString* text, QString* error = nullptr);
bool writeWindows1252File(const QString& path, const QString& text, QString* error = nullptr);

} // namespace cv
