#include "platform/LeadingNumber.h"

#include <cmath>
#include <limits>

namespace cv {
namespace {

bool blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool sign(QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('+'); }

// Copies the decimal digits from t[i] on into `out` (digits of any script
// become 0-9) and returns how many there were.
int takeDigits(const QString& t, qsizetype& i, QString& out) {
    int count = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++count) out += QLatin1Char(char('0' + t[i].digitValue()));
    return count;
}

} // namespace

double leadingNumber(const QString& text, NumberReading how) {
    QString t;
    if (how.blanks == NumberBlanks::Anywhere) {
        t.reserve(text.size());
        for (QChar c : text)
            if (!blank(c)) t += c;
    } else {
        t = text;
    }
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (how.blanks == NumberBlanks::Before)
        while (i < n && t[i].isSpace()) ++i;
    QString number;
    if (how.sign && i < n && sign(t[i])) number += t[i++];
    // Counts digits on both sides of the point together, so ".5" has one and reads as 0.5, while a
    // lone "." has none, fails the conversion and gives 0.
    int digits = takeDigits(t, i, number);
    if (i < n && t[i] == QLatin1Char('.')) {
        number += t[i++];
        digits += takeDigits(t, i, number);
    }
    if (how.exponent && digits > 0 && i < n && QStringLiteral("eEdD").contains(t[i])) {
        // The exponent counts only when digits follow it ("1E" reads as 1).
        QString exponent(QLatin1Char('e'));
        // A second index looks ahead, so a sign without digits adds nothing: "1E+" stays "1",
        // while "2D3" becomes "2e3".
        qsizetype k = i + 1;
        if (k < n && sign(t[k])) exponent += t[k++];
        if (takeDigits(t, k, exponent) > 0) number += exponent;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int leadingWholeNumber(const QString& text, NumberReading how) {
    const double whole = std::trunc(leadingNumber(text, how));
    // Checked while still a double, since casting a value outside int's range is undefined:
    // "3000000000" gives 0.
    if (whole < double(std::numeric_limits<int>::min()) || whole > double(std::numeric_limits<int>::max())) return 0;
    return int(whole);
}

} // namespace cv
