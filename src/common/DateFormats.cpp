/*
 * Turns a loosely typed value into a date and time and writes it as text. The check and both
 * formatters go through CDate, so an invalid QDateTime is the single sign that a value is no date.
 */
#include "common/DateFormats.h"

#include "platform/Locale.h"

namespace cv {

QDateTime CDate(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QString: return parseRegionalDateTime(value.toString());
    // Numbers and null variants end here too: they are not converted to dates.
    default: return QDateTime();
    }
}

bool IsDate(const QVariant& value) { return CDate(value).isValid(); }

QString FormatSQLDate(const QVariant& value) {
    const QDateTime dt = CDate(value);
    if (!dt.isValid()) return QString();
    const QString date = dt.date().toString(QStringLiteral("MM/dd/yyyy"));
    // Exactly midnight counts as no time of day: 7 March 2024 00:00:00 gives 03/07/2024, one
    // second later gives 03/07/2024 00:00:01.
    if (dt.time() == QTime(0, 0)) return date;
    return date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

QString FormatLongDate(const QVariant& value) {
    const QDateTime dt = CDate(value);
    if (!dt.isValid()) return QString();
    return regionalLocale().toString(dt.date(), QStringLiteral("dd MMMM yyyy"));
}

} // namespace cv
