#pragma once
// Dates for SQL text and for display. Every date that goes into SQL text
// passes through FormatSQLDate and is put between "#" marks by the caller.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace cv {

// True when the value is a date: a QDate or QDateTime, or a text holding a
// date in a form the user's locale accepts (see parseRegionalDateTime).
bool IsDate(const QVariant& value);
// The value as a date and time; invalid when it is not a date.
QDateTime CDate(const QVariant& value);

// "MM/dd/yyyy" for a date without a time of day, "MM/dd/yyyy hh:mm:ss"
// (24-hour clock) otherwise, whatever the locale; the empty text when the
// value is not a date.
QString FormatSQLDate(const QVariant& value);
// "dd MMMM yyyy" with the month's name in the user's language
// ("07 March 2024"); the empty text when the value is not a date.
QString FormatLongDate(const QVariant& value);

} // namespace cv
