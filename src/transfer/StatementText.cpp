/*
 * Turns a statement file's bytes into text, lines, CSV records and amounts. Bytes that are valid
 * UTF-8 throughout are decoded as such, others as Windows-1252, either at once or piece by piece.
 * CsvRecords walks the text one record per call and keeps the line numbers in step. Amounts go
 * through readAmount(): a quick path for plain forms, then the peeling of signs, parentheses and
 * currency, then normaliseDigits() to settle the decimal point. FileDecimalMark keeps the first
 * clear evidence of a file's decimal mark, so notice() must see amounts before read() can rely on
 * it.
 */
#include "transfer/StatementText.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <QUtf8StringView>

#include "platform/Locale.h"
#include "platform/TextCodec.h"

namespace cv {

QString decodeStatementText(const QByteArray& bytes) {
    // Checked first, then decoded once: the check is a fast pass over the
    // bytes, and the text is made in one piece of the right size (no copy
    // for a dropped byte-order mark).
    if (!QUtf8StringView(bytes).isValidUtf8()) return fromWindows1252(bytes);
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    return QString::fromUtf8(bytes.constData() + (bom ? 3 : 0), bytes.size() - (bom ? 3 : 0));
}

// A piece is at least 4 bytes because the longest UTF-8 character takes 4; a smaller one could end
// inside a character with no earlier start to go back to.
StatementPieces::StatementPieces(const QByteArray& bytes, qsizetype pieceBytes)
    : m_bytes(bytes), m_pieceBytes(std::max<qsizetype>(pieceBytes, 4)) {
    // Decided on all the bytes before the first piece is made, so every piece is decoded the same
    // way even if the first odd byte stands near the end.
    m_utf8 = QUtf8StringView(bytes).isValidUtf8();
    if (m_utf8 && bytes.startsWith("\xEF\xBB\xBF")) m_pos = 3;
}

bool StatementPieces::appendTo(QString* text) {
    const qsizetype n = m_bytes.size();
    if (m_pos >= n) return false;
    const char* data = m_bytes.constData();
    qsizetype end = std::min(n, m_pos + m_pieceBytes);
    if (end < n) {
        // Back to the start of a character (UTF-8 continuation bytes are
        // 10xxxxxx), and not between CR and LF.
        if (m_utf8)
            while (end > m_pos + 1 && (uchar(data[end]) & 0xC0) == 0x80) --end;
        // Taking the LF along makes this piece one byte longer than asked. Split, the CR would
        // look like a line break of its own at the end of one piece and the LF like a second one
        // at the start of the next.
        if (data[end] == '\n' && data[end - 1] == '\r') ++end;
    }
    if (m_utf8) text->append(QString::fromUtf8(data + m_pos, end - m_pos));
    else text->append(fromWindows1252(QByteArray::fromRawData(data + m_pos, end - m_pos)));
    m_pos = end;
    return true;
}

// A CR LF pair counts once, at its LF, and a last line without a break counts too: "a\r\nb" gives
// 2, "a\n" gives 1 and empty bytes give 0. Keep these rules in step with countStatementLines(),
// which applies them to decoded text.
int StatementPieces::lineCount() const {
    // Line breaks are the same bytes in either encoding; the byte-order mark
    // is no text.
    const qsizetype from = m_utf8 && m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char* data = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    int count = 0;
    for (qsizetype i = from; i < n; ++i) {
        if (data[i] == '\n') ++count;
        else if (data[i] == '\r' && (i + 1 >= n || data[i + 1] != '\n')) ++count;
    }
    if (n > from && data[n - 1] != '\n' && data[n - 1] != '\r') ++count;
    return count;
}

QList<QStringView> splitStatementLines(QStringView text) {
    QList<QStringView> lines;
    lines.reserve(countStatementLines(text));
    StatementLines reader(text);
    QStringView line;
    while (reader.next(&line)) lines << line;
    return lines;
}

int countStatementLines(QStringView text) {
    const qsizetype n = text.size();
    const QChar* data = text.data();
    int count = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == QLatin1Char('\n')) ++count;
        else if (data[i] == QLatin1Char('\r') && (i + 1 >= n || data[i + 1] != QLatin1Char('\n'))) ++count;
    }
    if (n > 0 && !isStatementLineBreak(data[n - 1])) ++count;
    return count;
}

CsvRecords::CsvRecords(QStringView text, const QString& separator, bool unclosedEndsAtLine)
    : m_text(text), m_separator(separator), m_unclosedEndsAtLine(unclosedEndsAtLine) {}

// The caller makes sure that i is inside the text. An empty separator matches nowhere, which
// leaves each line as one field.
bool CsvRecords::separatorAt(qsizetype i) const {
    if (m_separator.isEmpty()) return false;
    if (m_separator.size() == 1) return m_text[i] == m_separator[0];
    return m_text.mid(i).startsWith(m_separator);
}

// Copies a stretch of quoted text into m_own and counts the line breaks inside it, so next() knows
// how many lines the record spans. The character after a CR is looked up in the whole text, not in
// the piece, to tell CR LF from a lone CR.
void CsvRecords::take(qsizetype from, qsizetype to) {
    const QStringView piece = m_text.mid(from, to - from);
    m_own += piece;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] == QLatin1Char('\n')) ++m_breaks;
        else if (piece[i] == QLatin1Char('\r') && (from + i + 1 >= m_text.size() || m_text[from + i + 1] != QLatin1Char('\n')))
            ++m_breaks;
    }
}

// Spans hold positions, not views, because m_own can move in memory as it grows during a record. A
// view into m_own is good only until the next call of next(), which empties and refills it.
QStringView CsvRecords::field(qsizetype i) const {
    const Span& s = m_fields[i];
    return (s.own ? QStringView(m_own) : m_text).mid(s.pos, s.len);
}

QStringList CsvRecords::fields() const {
    QStringList out;
    out.reserve(m_fields.size());
    for (qsizetype i = 0; i < m_fields.size(); ++i) out << field(i).toString();
    return out;
}

// Reads one record and leaves m_pos at the start of the following one. An empty line is a record
// with no fields, so line numbers stay right; false means that the text is used up.
bool CsvRecords::next() {
    const qsizetype n = m_text.size();
    if (m_pos >= n) return false;
    // Emptied, keeping their room: a file's records reuse it.
    m_fields.resize(0);
    m_own.resize(0);
    m_unclosed = false;
    m_breaks = 0;
    m_line = m_nextLine;
    qsizetype pos = m_pos;
    if (!isStatementLineBreak(m_text[pos])) {
        for (;;) {
            // Looks past blanks for an opening quote. The separator is tested too because it may
            // itself be a tab or a blank: skipping it would swallow an empty field.
            qsizetype j = pos;
            while (j < n && (m_text[j] == QLatin1Char(' ') || m_text[j] == QLatin1Char('\t')) && !separatorAt(j)) ++j;
            // Without a separator a quote is ordinary text. Blanks before an opening quote are
            // dropped, while an unquoted field starts at pos and keeps them.
            if (!m_separator.isEmpty() && j < n && m_text[j] == QLatin1Char('"')) {
                Span span{true, true, m_own.size(), 0};
                // Remembered so that a field whose quote never closes can be taken back and read
                // again as a single line.
                const int breaksBefore = m_breaks;
                qsizetype k = j + 1;
                for (;;) {
                    const qsizetype q = m_text.indexOf(QLatin1Char('"'), k);
                    if (q < 0) {
                        // No quote is left in the text. Either the copied part is thrown away and
                        // the field becomes the rest of its first line, with doubled quotes left
                        // as they stand, or the field runs to the end of the text and this is the
                        // last record.
                        m_unclosed = true;
                        if (m_unclosedEndsAtLine) {
                            // The field is the rest of its own line.
                            m_own.resize(span.pos);
                            m_breaks = breaksBefore;
                            k = j + 1;
                            while (k < n && !isStatementLineBreak(m_text[k])) ++k;
                            take(j + 1, k);
                            break;
                        }
                        take(k, n);
                        k = n;
                        break;
                    }
                    take(k, q);
                    // A doubled quote stands for one: for "a""b" in quotes, a is copied, one quote
                    // is added, the search goes on after the pair and b follows, giving a"b.
                    if (q + 1 < n && m_text[q + 1] == QLatin1Char('"')) {
                        m_own += QLatin1Char('"');
                        k = q + 2;
                        continue;
                    }
                    k = q + 1;
                    break;
                }
                // Text after the closing quote, up to the separator, stays with the field.
                qsizetype e = k;
                while (e < n && !isStatementLineBreak(m_text[e]) && !separatorAt(e)) ++e;
                take(k, e);
                span.len = m_own.size() - span.pos;
                m_fields << span;
                pos = e;
            } else {
                qsizetype e = pos;
                while (e < n && !isStatementLineBreak(m_text[e]) && !separatorAt(e)) ++e;
                // An unquoted field needs no change, so it stays a span of the original text and
                // nothing is copied.
                m_fields << Span{false, false, pos, e - pos};
                pos = e;
            }
            // Going round again even at the end of the text gives a trailing separator its empty
            // field: "a," has two fields, the second one empty.
            if (pos < n && separatorAt(pos)) {
                pos += m_separator.size();
                continue;
            }
            break;
        }
    }
    m_lastLine = m_line + m_breaks;
    // Steps over the break that ended the record, CR LF as one; a lone CR or LF is one character.
    if (pos < n) {
        pos += (m_text[pos] == QLatin1Char('\r') && pos + 1 < n && m_text[pos + 1] == QLatin1Char('\n')) ? 2 : 1;
    } else if (m_breaks > 0 && isStatementLineBreak(m_text[n - 1])) {
        --m_lastLine; // a final line break starts no line
    }
    m_nextLine = m_lastLine + 1;
    m_pos = pos;
    return true;
}

namespace {

// ASCII digits only: multiplyDecimals() subtracts '0' from what passes here, which would give
// wrong values for digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digits with "," and "." left in: which one is the decimal point?
// Returns the plain "1234.5" form, or an empty text when it does not read.
QString normaliseDigits(const QString& body, bool ofx, QChar mark) {
    const qsizetype lastDot = body.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = body.lastIndexOf(QLatin1Char(','));
    QChar decimal, group;
    if (!mark.isNull()) {
        // The file's own mark: the other one can only group digits.
        decimal = mark;
        group = mark == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    } else if (lastDot >= 0 && lastComma >= 0) {
        // With both marks present the later one is the decimal point: "1.234,56" becomes
        // "1234.56".
        decimal = lastDot > lastComma ? QLatin1Char('.') : QLatin1Char(',');
        group = lastDot > lastComma ? QLatin1Char(',') : QLatin1Char('.');
    } else if (lastDot >= 0 || lastComma >= 0) {
        const QChar sep = lastDot >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        const qsizetype count = body.count(sep);
        if (ofx) {
            // In OFX a single mark is always the decimal point, whatever the region, so a second
            // one cannot be read.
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
            // One mark that could be either follows the region: "1,234" is 1.234 where the comma
            // is the decimal mark and 1234 elsewhere. "12,50" cannot be grouping, so its comma is
            // decimal everywhere. "1,234,567" groups, and "1,23,456" is neither and is refused.
            if (count == 1 && (regional == QString(sep) || !groups)) decimal = sep;
            else if (groups) group = sep;
            else return {};
        }
    }
    QString out;
    out.reserve(body.size());
    bool seenDecimal = false;
    // -1 means that no group is open. In "1,234.5" the comma sets it to 0, the digits bring it to
    // 3, and the point accepts that and closes the group; "1,23.5" arrives with 2 and is refused.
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
            // A group separator may stand neither after the decimal point nor before the first
            // digit.
            if (seenDecimal || out.isEmpty()) return {};
            if (digitsSinceGroup >= 0 && digitsSinceGroup != 3) return {};
            digitsSinceGroup = 0;
        } else {
            return {};
        }
    }
    if (digitsSinceGroup >= 0 && digitsSinceGroup != 3) return {};
    // A lone "." passes the loop without a digit and must not count as a number.
    bool anyDigit = false;
    for (QChar c : out) anyDigit = anyDigit || isDigit(c);
    return anyDigit ? out : QString();
}

} // namespace

namespace {

// The currency signs and codes the platform knows in any region: "$",
// "US$", "£", "kr", "zł", and the ISO codes such as "EUR".
const QSet<QString>& currencyTokens() {
    // Going through all locales is slow work, so the set is built on first use and kept for the
    // rest of the run.
    static const QSet<QString> tokens = [] {
        QSet<QString> out;
        for (const QLocale& l :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            for (const QString& t : {l.currencySymbol(QLocale::CurrencyIsoCode), l.currencySymbol(QLocale::CurrencySymbol)})
                if (!t.isEmpty()) out.insert(t);
        }
        return out;
    }();
    return tokens;
}

// Digits, points and signs end a run, so "US$20" yields "US$" from the front.
bool inCurrencyToken(QChar c) {
    return c.isLetter() || c.category() == QChar::Symbol_Currency;
}

// A currency sign or code: all currency signs ("$", "€"), or one the
// platform knows.
bool isCurrencyToken(QStringView run) {
    // An empty run would leave allSigns true, and readAmount() would mark the currency as found
    // without having peeled anything.
    if (run.isEmpty()) return false;
    bool allSigns = true;
    for (QChar c : run) allSigns = allSigns && c.category() == QChar::Symbol_Currency;
    return allSigns || currencyTokens().contains(run.toString());
}

} // namespace

namespace {

// The plain forms most files write, "-1234.56", "20", "+7.5", read without
// the general rules' copies: a sign, digits, and at most one point followed
// by anything but three digits (which could be digit grouping). False when
// the text is not of that form; the general rules then decide.
bool readPlainAmount(QStringView text, double* value, bool ofx, QChar mark, QString* decimal) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype digitsFrom = i;
    qsizetype point = -1;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && point < 0) point = i;
        else if (!isDigit(c)) return false;
    }
    const qsizetype intDigits = (point < 0 ? n : point) - digitsFrom;
    const qsizetype fraction = point < 0 ? 0 : n - point - 1;
    // "20." and ".5" are left to the general rules.
    if (intDigits == 0 || (point >= 0 && fraction == 0)) return false;
    if (point >= 0 && mark == QLatin1Char(',')) return false; // a point that groups digits
    // "1.234" may be 1234 or 1.234; only OFX or a known point as the file's mark settles it here.
    if (point >= 0 && fraction == 3 && !ofx && mark != QLatin1Char('.')) return false;
    bool ok = false;
    const double number = text.mid(digitsFrom).toDouble(&ok);
    if (!ok) return false;
    if (value) *value = negative ? -number : number;
    if (decimal) *decimal = (negative ? QStringLiteral("-") : QString()) + text.mid(digitsFrom).toString();
    return true;
}

} // namespace

QString SharedTexts::get(QStringView text) {
    // Empty text needs no sharing and takes no place in the table.
    if (text.isEmpty()) return text.toString();
    const auto known = m_texts.constFind(text);
    if (known != m_texts.constEnd()) return known.value();
    QString made = text.toString();
    // The key is a view of the characters that the stored value holds. Both share one buffer, so
    // the key stays valid as long as the entry does and its value is not changed. Once MaxKept
    // texts are stored, new ones are still returned but no longer shared.
    if (m_texts.size() < MaxKept) m_texts.insert(QStringView(made), made);
    return made;
}

void SharedTexts::category(QStringView text, QString* category, QString* subCategory) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    *category = get(colon < 0 ? text : text.left(colon));
    if (colon < 0) {
        *subCategory = QString();
        return;
    }
    // Only the first colon splits; later ones become blanks, so "Auto:Fuel:Diesel" gives "Auto"
    // and "Fuel Diesel".
    const QStringView sub = text.mid(colon + 1);
    *subCategory = sub.contains(QLatin1Char(':')) ? get(sub.toString().replace(QLatin1Char(':'), QLatin1Char(' '))) : get(sub);
}

namespace {

// Neither value nor decimal is written unless the whole text reads as an amount, and either may be
// null.
bool readAmount(QStringView text, double* value, bool ofx, QChar mark, QString* decimal = nullptr) {
    if (readPlainAmount(text, value, ofx, mark, decimal)) return true;
    // Blanks go, also the no-break ones that group digits, and the regional
    // thousands separator when it is neither point nor comma (de_CH "'").
    const QString regionalGroup = ofx ? QString() : regionalThousandSeparator();
    const QChar otherGroup = regionalGroup.size() == 1 && regionalGroup[0] != QLatin1Char('.')
                                     && regionalGroup[0] != QLatin1Char(',') && !regionalGroup[0].isSpace()
                                 ? regionalGroup[0]
                                 : QChar();
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace() && (otherGroup.isNull() || c != otherGroup)) s += c;
    QStringView v(s);
    // In OFX the currency counts as already seen, so none is peeled and a text with a currency
    // sign is refused by normaliseDigits().
    bool negative = false, sign = false, open = false, close = false, currency = ofx;
    // Peel sign, parenthesis and currency off the front, in any order, each once.
    for (bool peeled = true; peeled && !v.isEmpty();) {
        peeled = false;
        const QChar c = v.front();
        if (!sign && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            sign = peeled = true;
            negative = c == QLatin1Char('-');
            v = v.mid(1);
        } else if (!open && c == QLatin1Char('(')) {
            open = peeled = true;
            v = v.mid(1);
        } else if (!currency) {
            qsizetype run = 0;
            while (run < v.size() && inCurrencyToken(v[run])) ++run;
            // The run is taken whole or not at all. An unknown word stays in place, and
            // normaliseDigits() then refuses the text because of its letters.
            if (isCurrencyToken(v.left(run))) {
                currency = peeled = true;
                v = v.mid(run);
            }
        }
    }
    // And off the back.
    for (bool peeled = true; peeled && !v.isEmpty();) {
        peeled = false;
        const QChar c = v.back();
        // A sign at the back, as in "12.50-", is taken only outside OFX and only if none stood in
        // front.
        if (!sign && !ofx && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            sign = peeled = true;
            negative = c == QLatin1Char('-');
            v.chop(1);
        } else if (open && !close && c == QLatin1Char(')')) {
            close = peeled = true;
            v.chop(1);
        } else if (!currency) {
            qsizetype run = 0;
            while (run < v.size() && inCurrencyToken(v[v.size() - 1 - run])) ++run;
            if (isCurrencyToken(v.right(run))) {
                currency = peeled = true;
                v.chop(run);
            }
        }
    }
    // An opening parenthesis without its partner is refused here; a closing one alone was never
    // peeled and fails in normaliseDigits().
    if (open != close) return false;
    if (open) negative = !negative; // parentheses mean negative
    const QString plain = normaliseDigits(v.toString(), ofx, mark);
    if (plain.isEmpty()) return false;
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok) return false;
    if (value) *value = negative ? -number : number;
    // Built from the digits as text, so it keeps those that a double would round away.
    if (decimal) *decimal = (negative ? QStringLiteral("-") : QString()) + plain;
    return true;
}

} // namespace

// Reads by the OFX rules and gives the plain form, such as "-1234.5", that multiplyDecimals()
// takes apart.
bool readStatementDecimal(QStringView text, QString* decimal) {
    QString read;
    if (!readAmount(text, nullptr, true, QChar(), &read)) return false;
    if (decimal) *decimal = read;
    return true;
}

// Works on decimal digits, so no binary rounding enters. "1.5" times "0.25" to 2 places: 15 times
// 25 is 375 with 1 + 2 = 3 decimals; the last 5 is dropped and rounds up, giving "0.38".
QString multiplyDecimals(const QString& a, const QString& b, int places) {
    // The digits of each factor, and where its point stands.
    const auto split = [](const QString& text, bool* negative, qsizetype* scale) {
        QList<int> digits;
        *negative = false;
        *scale = 0;
        bool afterPoint = false;
        for (const QChar c : text) {
            if (c == QLatin1Char('-')) {
                *negative = true;
            } else if (c == QLatin1Char('.')) {
                afterPoint = true;
            } else if (isDigit(c)) {
                // Digits go in without the point; scale counts those after it, so "0.25" is 0, 2,
                // 5 with scale 2.
                digits << (c.unicode() - '0');
                if (afterPoint) ++*scale;
            }
        }
        return digits;
    };
    bool negA = false, negB = false;
    qsizetype scaleA = 0, scaleB = 0;
    const QList<int> x = split(a, &negA, &scaleA);
    const QList<int> y = split(b, &negB, &scaleB);
    // The product's digits, least significant first, by long multiplication.
    QList<int> product(x.size() + y.size() + 1, 0);
    for (qsizetype i = 0; i < x.size(); ++i) {
        const int xi = x[x.size() - 1 - i];
        if (xi == 0) continue;
        int carry = 0;
        qsizetype j = 0;
        for (; j < y.size(); ++j) {
            // At most 9 + 81 + 9 = 99, so the carry stays a single digit.
            const int v = product[i + j] + xi * y[y.size() - 1 - j] + carry;
            product[i + j] = v % 10;
            carry = v / 10;
        }
        // The last carry of a row moves up from where the row ended. It stays inside the list, as
        // a product has no more digits than its two factors together.
        for (qsizetype k = i + j; carry > 0; ++k) {
            const int v = product[k] + carry;
            product[k] = v % 10;
            carry = v / 10;
        }
    }
    qsizetype scale = scaleA + scaleB;
    // Rounded half away from zero to `places` decimals, or widened to them.
    if (scale > places) {
        const qsizetype drop = scale - places;
        // The highest dropped digit alone decides: 5 or more is at least half. The sign is kept
        // apart, so rounding up the digits is rounding away from zero.
        const bool up = product[drop - 1] >= 5;
        product.remove(0, drop);
        product << 0;
        // The added one ripples through nines: "0.995" times "1" to 2 places keeps 0.99, whose
        // nines turn to 0, and the result is "1.00".
        for (qsizetype k = 0; up && k < product.size(); ++k) {
            if (++product[k] < 10) break;
            product[k] = 0;
        }
        scale = places;
    }
    // The least significant digit comes first, so zeros put in front add decimals: 6 with 2 places
    // becomes "6.00".
    while (scale < places) {
        product.prepend(0);
        ++scale;
    }
    while (product.size() > scale + 1 && product.last() == 0) product.removeLast();
    // Tested after rounding, so "-0.001" times "1" to 2 places gives "0.00" without a minus.
    bool zero = true;
    for (int d : product) zero = zero && d == 0;
    QString out;
    out.reserve(product.size() + 2);
    if (negA != negB && !zero) out += QLatin1Char('-');
    // Written from the highest digit down; the digit at index scale is the units digit, so the
    // point follows it.
    for (qsizetype k = product.size() - 1; k >= 0; --k) {
        out += QChar(u'0' + product[k]);
        if (k == scale && scale > 0) out += QLatin1Char('.');
    }
    return out;
}

bool readStatementAmount(QStringView text, double* value, bool ofx) { return readAmount(text, value, ofx, QChar()); }

// A null mark means that none is known, and the text is then judged on its own as in the overload
// above.
bool readStatementAmount(QStringView text, double* value, QChar decimalMark) {
    return readAmount(text, value, false, decimalMark);
}

// Tells what one amount proves about its decimal mark, or gives a null character when it proves
// nothing. Characters other than digits and the two marks are passed over, so "12,50 EUR" still
// has two digits after its comma.
QChar statementDecimalMark(QStringView text) {
    qsizetype dots = 0, commas = 0, last = -1, digitsAfter = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            (c == QLatin1Char('.') ? dots : commas) += 1;
            last = i;
            digitsAfter = 0;
        } else if (isDigit(c)) {
            ++digitsAfter;
        }
    }
    if (last < 0) return {};
    const QChar lastMark = text[last];
    const QChar other = lastMark == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    if (dots > 0 && commas > 0) return lastMark; // "1.234,56", "1,234.56"
    // A mark that occurs twice can only group, so the decimal mark must be the other one, even
    // though it does not appear.
    if ((lastMark == QLatin1Char('.') ? dots : commas) > 1) return other; // "1.234.567" groups
    if (digitsAfter != 3) return lastMark; // "12,50", "-1.5"
    return {};                             // "-1.500", "1,234": either
}

// The first amount that shows a mark decides for good; later ones change nothing. Its line and
// text are kept for againstText() to quote. The result tells whether the file's mark is known by
// now.
bool FileDecimalMark::notice(QStringView text, int line) {
    if (decided()) return true;
    const QChar shown = statementDecimalMark(text);
    if (shown.isNull()) return false;
    m_mark = shown;
    m_line = line;
    m_text = text.trimmed().toString();
    return true;
}

// Any regional mark other than the comma counts as the point, the only other mark the amount rules
// know.
FileDecimalMark::FileDecimalMark()
    : m_regional(regionalDecimalSeparator() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.')) {}

bool FileDecimalMark::read(QStringView text, double* value, bool* against) const {
    if (readStatementAmount(text, value, mark())) return true;
    // Tells a wrong mark from text that is no amount at all. With the point as mark, "12,50" fails
    // because its group has two digits, yet it reads on its own, so against becomes true. It is
    // written only on failure.
    if (against) *against = readStatementAmount(text, nullptr);
    return false;
}

QString FileDecimalMark::againstText() const {
    return QStringLiteral("does not read with the decimal mark \"%1\" of %2")
        .arg(mark())
        .arg(decided() ? QStringLiteral("the file's other amounts (line %1: \"%2\")").arg(m_line).arg(m_text)
                       : QStringLiteral("your regional settings"));
}

QString lineNotRead(int line, QStringView text) {
    // The start of a long line is enough to find it, cut after a word.
    constexpr qsizetype shown = 40;
    text = text.trimmed();
    QString quoted = text.left(shown).toString();
    if (text.size() > shown) {
        // The cut goes back to the last blank only if that lies past the middle, at 21 or later;
        // otherwise a long word is cut inside, so the quote keeps enough to be found by.
        const qsizetype blank = quoted.lastIndexOf(QLatin1Char(' '));
        if (blank > shown / 2) quoted.truncate(blank);
        quoted += QStringLiteral("...");
    }
    // The quoted text goes in last, so a "%1" in the file's own line is not taken for a place to
    // fill.
    return QStringLiteral("line %1 could not be read: \"%2\"").arg(line).arg(quoted);
}

} // namespace cv
