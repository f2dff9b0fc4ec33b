/*
 * Converts between Windows-1252 bytes and text, in memory and for whole files. Both directions
 * rest on one table, indexed by byte for decoding and inverted for encoding; the file functions
 * wrap these conversions.
 */
#include "platform/TextCodec.h"

#include "platform/SafeFiles.h"

#include <QFile>
#include <QHash>

namespace cv {
namespace {

// 0x80..0x9F. The five bytes Windows leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control characters of the same number, as
// Windows itself converts them, so they survive a round trip.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Built from kHigh on first use, so encoding cannot drift from decoding; its 32 values are
// distinct, so none overwrites another.
const QHash<char16_t, char>& reverseTable() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i) t.insert(kHigh[i], char(0x80 + i));
        return t;
    }();
    return table;
}

} // namespace

QString fromWindows1252(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (char c : bytes) {
        const uchar b = uchar(c);
        *p++ = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QByteArray toWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    const auto& rev = reverseTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A surrogate pair gives a single "?", so the output can be shorter than the text; a lone
        // surrogate falls through to the look-up and gets its own "?".
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += '?'; // one character outside the basic plane
            ++i;
            continue;
        }
        // These code points equal their byte. U+0080 to U+009F need the table: U+0081 gives 0x81,
        // but U+0080 gives "?".
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) { out += char(u); continue; }
        const auto it = rev.constFind(u);
        out += it != rev.cend() ? it.value() : '?';
    }
    return out;
}

bool readWindows1252File(const QString& path, QString* text, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it got without signalling failure, so a broken read shows only
    // here; *text then stays untouched.
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return false;
    }
    if (text) *text = fromWindows1252(bytes);
    return true;
}

bool writeWindows1252File(const QString& path, const QString& text, QString* error) {
    return writeFileAtomically(path, toWindows1252(text), FileAccess::UserUmask, error);
}

} // namespace cv
