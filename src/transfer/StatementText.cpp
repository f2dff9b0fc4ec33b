#include "transfer/StatementText.h"

#include <QStringDecoder>

#include "platform/Locale.h"
#include "platform/TextCodec.h"

namespace cv {

QString decodeStatementText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    return fromWindows1252(bytes);
}

QStringList splitStatementLines(const QString& text) {
    QStringList lines;
    lines.reserve(text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) + 1);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

QStringList splitCsvLine(const QString& line, const QString& separator) {
    if (line.isEmpty()) return {};
    // Quoted stretches lose their quotes and the separators inside them.
    QString joined;
    joined.reserve(line.size());
    qsizetype pos = 0;
    while (pos < line.size()) {
        const qsizetype open = line.indexOf(QLatin1Char('"'), pos);
        if (open < 0) {
            joined += QStringView(line).mid(pos);
            break;
        }
        joined += QStringView(line).mid(pos, open - pos);
        qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
        const bool lone = close < 0;
        if (lone) close = line.size();
        QString piece = line.mid(open + 1, close - open - 1);
        if (!separator.isEmpty()) piece.remove(separator);
        joined += piece;
        pos = lone ? line.size() : close + 1;
    }
    if (separator.isEmpty()) return {joined};
    return joined.split(separator);
}

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digits with "," and "." left in: which one is the decimal point?
// Returns the plain "1234.5" form, or an empty text when it does not read.
QString normaliseDigits(const QString& body, bool ofx) {
    const qsizetype lastDot = body.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = body.lastIndexOf(QLatin1Char(','));
    QChar decimal, group;
    if (lastDot >= 0 && lastComma >= 0) {
        decimal = lastDot > lastComma ? QLatin1Char('.') : QLatin1Char(',');
        group = lastDot > lastComma ? QLatin1Char(',') : QLatin1Char('.');
    } else if (lastDot >= 0 || lastComma >= 0) {
        const QChar sep = lastDot >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        const qsizetype count = body.count(sep);
        if (ofx) {
            if (count > 1) return {};
            decimal = sep;
        } else {
            const QString regional = regionalDecimalSeparator();
            // Grouping: at least one digit before, every group three digits.
            bool groups = true;
            const QStringList parts = body.split(sep);
            if (parts.first().isEmpty() || parts.first().size() > 3) groups = false;
            for (qsizetype i = 1; i < parts.size() && groups; ++i)
                if (parts[i].size() != 3) groups = false;
            if (count == 1 && (regional == QString(sep) || !groups)) decimal = sep;
            else if (groups) group = sep;
            else return {};
        }
    }
    QString out;
    out.reserve(body.size());
    bool seenDecimal = false;
    int digitsSinceGroup = -1; // digits after the last group separator
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (isDigit(c)) {
            out += c;
            if (digitsSinceGroup >= 0) ++digitsSinceGroup;
        } else if (!decimal.isNull() && c == decimal) {
            if (seenDecimal) return {};
            if (digitsSinceGroup >= 0 && digitsSinceGroup != 3) return {};
            digitsSinceGroup = -1;
            seenDecimal = true;
            out += QLatin1Char('.');
        } else if (!group.isNull() && c == group) {
            if (seenDecimal || out.isEmpty()) return {};
            if (digitsSinceGroup >= 0 && digitsSinceGroup != 3) return {};
            digitsSinceGroup = 0;
        } else {
            return {};
        }
    }
    if (digitsSinceGroup >= 0 && digitsSinceGroup != 3) return {};
    bool anyDigit = false;
    for (QChar c : out) anyDigit = anyDigit || isDigit(c);
    return anyDigit ? out : QString();
}

} // namespace

bool readStatementAmount(const QString& text, double* value, bool ofx) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace()) s += c; // blanks, also the no-break ones that group digits
    bool negative = false;
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')) && s.size() > 2) {
        negative = true;
        s = s.mid(1, s.size() - 2);
    }
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = negative != (s[0] == QLatin1Char('-'));
        s.remove(0, 1);
    } else if (!ofx && (s.endsWith(QLatin1Char('-')) || s.endsWith(QLatin1Char('+')))) {
        negative = negative != s.endsWith(QLatin1Char('-'));
        s.chop(1);
    }
    const QString plain = normaliseDigits(s, ofx);
    if (plain.isEmpty()) return false;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok) return false;
    if (value) *value = negative ? -v : v;
    return true;
}

} // namespace cv
