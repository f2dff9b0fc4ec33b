/*
 * Converts between Qt strings and one-byte text through one shared table, so any bytes turned into
 * text and back come out unchanged, while characters without a byte are lost.
 */
#include "datafile/Ansi.h"

namespace cv {

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five bytes without one,
// which map to the C1 control of the same number.
const char16_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                            0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
} // namespace

QByteArray ansiBytes(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // U+0000 is taken here, so it never meets the table's zero entries below.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) found = i;
        // U+20AC, found at index 0, becomes 0x80; a surrogate pair becomes two question marks.
        out.append(found >= 0 ? static_cast<char>(0x80 + found) : '?');
    }
    return out;
}

QString ansiText(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, byte 0x93 would otherwise be negative and miss the range test.
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0) out.append(QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b)));
        else out.append(QChar(b));
    }
    return out;
}

} // namespace cv
