#include "transfer/ImportDate.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include "platform/Locale.h"

namespace cv {

ImportVerdict builtInImportDateCheck(QString& dateText, int order) {
    // The warning names the date as the file wrote it, not as rewritten here.
    const QString asWritten = dateText;
    // A date written with its time of day, and perhaps a zone, after it
    // ("2017-09-29 15:40:00 -0700", "2024-01-05T10:00:00Z"): the date part.
    static const QRegularExpression withTime(QStringLiteral("^\\s*(.*?\\d)(?:T|\\s+)\\d{1,2}:\\d{2}"));
    if (const QRegularExpressionMatch m = withTime.match(dateText); m.hasMatch()) dateText = m.captured(1);
    // Quicken's mark for a year of 2000 and later is an apostrophe before it
    // (1/ 5'31 is 2031, 1/ 5/98 is 1998): the separator before the third part.
    bool apostropheYear = false;
    int separators = 0;
    for (QChar& c : dateText) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/')) {
            if (++separators == 2) apostropheYear = c == QLatin1Char('\'');
            c = QLatin1Char('/');
        }
    }
    const QStringList parts = dateText.split(QLatin1Char('/'));

    QString failure; // the description of a conversion failure
    QString compact;
    if (dateText.isEmpty()) {
        // no part: the compact form stays empty
    } else if (parts.size() == 1) {
        if (dateText.size() < 8) return {false, QString()};
        compact = dateText.left(8);
    } else {
        for (int i = 0; i < 3; ++i) {
            if (i >= parts.size()) {
                failure = QStringLiteral("Subscript out of range");
                break;
            }
            bool ok = false;
            const int v = parts[i].toInt(&ok);
            compact += ok && v >= 0 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : parts[i];
        }
    }

    QString name, dayT, monthT, yearT;
    if (order == 1) name = QStringLiteral("DAY/MONTH/YEAR");
    else if (order == 2) name = QStringLiteral("MONTH/DAY/YEAR");
    else if (order == 3) name = QStringLiteral("YEAR/MONTH/DAY");
    // A text that begins with a year of four digits is year, month, day in
    // any order chosen: no order puts a day or month of four digits first.
    bool yearFirst = parts.size() >= 3 && parts[0].size() == 4;
    for (QChar c : parts[0]) yearFirst = yearFirst && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (yearFirst && !name.isEmpty()) order = 3;
    if (failure.isEmpty() && !name.isEmpty()) {
        const int len = int(compact.size());
        if (len == 8 || len == 6) {
            const int y = len == 8 ? 4 : 2;
            if (order == 1) { dayT = compact.mid(0, 2); monthT = compact.mid(2, 2); yearT = compact.mid(4, y); }
            if (order == 2) { monthT = compact.mid(0, 2); dayT = compact.mid(2, 2); yearT = compact.mid(4, y); }
            if (order == 3) { yearT = compact.mid(0, y); monthT = compact.mid(y, 2); dayT = compact.mid(y + 2, 2); }
        }
    }

    const auto refused = [&](const QString& why) {
        return ImportVerdict{false, QStringLiteral("The selected Date Format (") + name
                                        + QStringLiteral(") does not match your import file date (") + asWritten
                                        + QStringLiteral(").") + QStringLiteral("\r\n")
                                        + QStringLiteral("Please re-run the import choosing a different Date Format. ")
                                        + why};
    };

    QDate built;
    if (failure.isEmpty()) {
        bool okD = false, okM = false, okY = false;
        const int day = dayT.toInt(&okD), month = monthT.toInt(&okM);
        int year = yearT.toInt(&okY);
        if (!okD || !okM || !okY) {
            failure = QStringLiteral("Type mismatch");
        } else {
            // The year is the third part in the orders that put it last.
            if (apostropheYear && order != 3 && year >= 0 && year <= 99) year += 2000;
            else if (year >= 0 && year <= 29) year += 2000;
            else if (year >= 30 && year <= 99) year += 1900;
            // A day or month out of its range is no date in this order: a
            // month-first file read day-first (9/20/97) must not slide into
            // another month or year without a word.
            if (month < 1 || month > 12) return refused(QStringLiteral("There is no month %1.").arg(month));
            if (year < 1 || year > 9999) {
                failure = QStringLiteral("Invalid procedure call or argument");
            } else {
                const QDate first(year, month, 1);
                if (day < 1 || day > first.daysInMonth())
                    return refused(QStringLiteral("There is no day %1 in %2 %3.")
                                       .arg(day)
                                       .arg(QLocale::c().monthName(month), QString::number(year)));
                built = QDate(year, month, day);
            }
        }
    }
    if (built.isValid() && built.year() > 1900) {
        dateText = formatShortDate(built);
        return {};
    }
    if (parseRegionalDateTime(dateText).isValid()) return {};
    return refused(failure);
}

bool readsAsImportDate(const QString& dateText) {
    for (const int order : {1, 2, 3}) {
        QString text = dateText;
        if (builtInImportDateCheck(text, order)) return true;
    }
    return false;
}

} // namespace cv
