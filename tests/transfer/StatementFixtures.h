#pragma once
// The statement files of tests/transfer/fixtures, and the reader each
// ending names, for the tests that read them (readers alone, or applied to
// a data file).
#include <QByteArray>
#include <QFile>
#include <QString>

#include "transfer/Statement.h"

namespace cvtest {

inline QByteArray statementFixture(const QString& name) {
    QFile f(QStringLiteral(CV_SOURCE_DIR "/tests/transfer/fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// .csv with the given options, .qif, else OFX (.ofx and .qfx).
inline cv::Statement readStatementFile(const QString& name, const QByteArray& bytes, const cv::CsvOptions& csv) {
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".csv"))) return cv::ImportCSVFile(bytes, csv);
    if (lower.endsWith(QLatin1String(".qif"))) return cv::ImportQIFFile(bytes);
    return cv::ImportOFXFile(bytes);
}

} // namespace cvtest
