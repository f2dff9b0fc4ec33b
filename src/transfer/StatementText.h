#pragma once
// The text rules every statement reader shares, and the import dialog's
// CSV preview with them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cv {

// The file's bytes as text: valid UTF-8 is read as UTF-8 (a byte-order mark
// dropped), whatever the file says of itself; anything else as Windows-1252.
QString decodeStatementText(const QByteArray& bytes);

// The file's lines: each ends at CR LF, LF or CR, and no CR or LF is kept.
// A final line break does not start another line.
QStringList splitStatementLines(const QString& text);

// One CSV line cut into fields: each stretch from a double quote to the
// next one loses the separator text inside it and its two quotes (a lone
// quote takes the rest of the line), then the line is split at the
// separator text. An empty line has no field; an empty separator gives the
// whole line as one field.
QStringList splitCsvLine(const QString& line, const QString& separator);

// Amounts as statement files write them: an optional sign (leading,
// trailing, or parentheses for a negative), digits, and separators. With
// both "." and "," present the last one is the decimal point. A lone kind
// is the decimal point when it is the regional one, or when it cannot be
// digit grouping (groups of three digits). ofx: a lone "," or "." is
// always the decimal point (OFX writes no grouping, but some banks do). False when the text is not a
// number; an empty text is not a number either.
bool readStatementAmount(const QString& text, double* value, bool ofx = false);

} // namespace cv
