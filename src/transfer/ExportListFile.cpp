// The delimited text writer: a list as shown on screen, one line per row,
// every exported cell in double quotes.
#include "transfer/ExportFormats.h"

#include <QFileInfo>

#include "platform/SafeFiles.h"
#include "platform/TextCodec.h"

namespace cv {

QByteArray exportTextBytes(const QString& text, bool* utf8) {
    const QByteArray ansi = toWindows1252(text);
    // A character Windows-1252 cannot hold comes back as something else.
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    const bool fits = ascii || fromWindows1252(ansi) == text;
    if (utf8) *utf8 = !fits;
    return fits ? ansi : text.toUtf8();
}

void ExportText::reserve(qsizetype characters) {
    if (m_ascii) m_out.reserve(characters);
    else m_text.reserve(characters);
}

void ExportText::notAscii() {
    // What was written so far is ASCII: the same text, now held as such.
    m_ascii = false;
    m_text = QString::fromLatin1(m_out);
    m_out = QByteArray();
}

ExportText& ExportText::operator+=(QChar c) {
    if (m_ascii && c.unicode() < 0x80) {
        m_out.append(char(c.unicode()));
        return *this;
    }
    if (m_ascii) notAscii();
    m_text += c;
    return *this;
}

ExportText& ExportText::operator+=(const QString& piece) {
    if (!m_ascii) {
        m_text += piece;
        return *this;
    }
    const qsizetype at = m_out.size();
    m_out.resize(at + piece.size());
    char* to = m_out.data() + at;
    for (QChar c : piece) {
        if (c.unicode() >= 0x80) {
            m_out.truncate(at);
            notAscii();
            m_text += piece;
            return *this;
        }
        *to++ = char(c.unicode());
    }
    return *this;
}

QByteArray csvListText(const ExportList& list, const QString& separator) {
    // Written as bytes as it goes (a long list is not held twice over,
    // once in wide characters), unless a cell is beyond ASCII.
    bool utf8 = false;
    const QByteArray bytes = exportTextBytesOf(
        [&](ExportText& out) {
            QString row;
            for (int r = 0; r < list.size(); ++r) {
                const QStringList cells = list.row(r);
                row.clear();
                for (int c = 0; c < cells.size(); ++c) {
                    if (!list.exported(c)) continue;
                    // Each cell after the first column carries the separator in
                    // front of it, so a row whose first column is hidden begins
                    // with one.
                    if (c > 0) row += separator;
                    row += QLatin1Char('"');
                    // A double quote inside a cell is doubled: left single it
                    // would end the cell early and shift every later column for
                    // a reader.
                    if (cells[c].contains(QLatin1Char('"'))) row += QString(cells[c]).replace(QLatin1Char('"'), QStringLiteral("\"\""));
                    else row += cells[c];
                    row += QLatin1Char('"');
                }
                if (!row.isEmpty()) {
                    row += QLatin1Char('\n');
                    out += row;
                }
            }
        },
        &utf8);
    return utf8 ? QByteArray("\xEF\xBB\xBF") + bytes : bytes;
}

bool writeExportFile(const QString& path, const QByteArray& bytes, QString* error) {
    // Written beside the target, synced and renamed over it: a folder that
    // refuses the temporary file fails the export instead of emptying the
    // old file. Exports are the user's to hand on: the umask decides.
    return writeFileAtomically(path, bytes, FileAccess::UserUmask, error);
}

} // namespace cv
