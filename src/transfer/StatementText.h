#pragma once
// The text rules every statement reader shares, and the import dialog's
// CSV preview with them.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace cv {

// The file's bytes as text: valid UTF-8 is read as UTF-8 (a byte-order mark
// dropped), whatever the file says of itself; anything else as Windows-1252.
QString decodeStatementText(const QByteArray& bytes);

// The file's text a piece at a time, decoded as decodeStatementText decodes
// it whole: a reader of a large file holds a window of it, not all of it
// twice over (as bytes and as text). Pieces end on a character boundary,
// never between the CR and LF of a line break.
class StatementPieces {
public:
    explicit StatementPieces(const QByteArray& bytes, qsizetype pieceBytes = 1 << 20);
    // Appends the next piece to *text; false when the file is all read.
    bool appendTo(QString* text);
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // How many lines the whole text has, as countStatementLines counts them.
    int lineCount() const;

private:
    const QByteArray& m_bytes;
    qsizetype m_pieceBytes;
    qsizetype m_pos = 0;
    bool m_utf8 = true;
};

// A line break as the readers count them: CR or LF.
inline bool isStatementLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The file's lines as views over its text (which must outlive them): each
// ends at CR LF, LF or CR, and no CR or LF is kept. A final line break does
// not start another line. StatementLines gives them one at a time, so that a
// reader of a large file holds no list of them.
class StatementLines {
public:
    explicit StatementLines(QStringView text) : m_text(text) {}
    bool next(QStringView* line) {
        const qsizetype n = m_text.size();
        if (m_pos >= n) return false;
        const QChar* data = m_text.data();
        qsizetype i = m_pos;
        while (i < n && data[i] != QLatin1Char('\n') && data[i] != QLatin1Char('\r')) ++i;
        *line = m_text.mid(m_pos, i - m_pos);
        if (i < n && data[i] == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n')) ++i;
        m_pos = i + 1;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};
QList<QStringView> splitStatementLines(QStringView text);
// How many lines splitStatementLines finds, without making them.
int countStatementLines(QStringView text);

// The records of a delimited text (CSV) file, read as such files are
// written: a field that begins with a double quote (blanks before it
// allowed) runs to the next lone double quote, and the separator or a line
// break inside it belongs to the field; a doubled quote inside it is one
// quote; the quotes themselves go. A quote inside an unquoted field is an
// ordinary character. The separator may be longer than one character; an
// empty separator gives each line whole as one field. An empty line is a
// record without fields.
//
// The fields are views over the text or over the reader's own buffer: they
// hold until the next call of next().
class CsvRecords {
public:
    // unclosedEndsAtLine: a quoted field that is never closed takes the
    // rest of its line only, so that a preview goes on with the next line.
    CsvRecords(QStringView text, const QString& separator, bool unclosedEndsAtLine = false);
    // Moves to the next record; false after the last.
    bool next();
    int line() const { return m_line; }         // the line the record begins on (from 1)
    int lastLine() const { return m_lastLine; } // the line it ends on
    // A quoted field that is never closed: it took the rest of the file
    // (or of its line).
    bool unclosed() const { return m_unclosed; }
    qsizetype size() const { return m_fields.size(); }
    QStringView field(qsizetype i) const;
    QStringList fields() const;
    // The field began with a double quote: the file wrote it as one field,
    // whatever separators it held or those around it.
    bool quoted(qsizetype i) const { return m_fields[i].quoted; }

private:
    struct Span {
        bool own = false; // in m_own, else in m_text
        bool quoted = false;
        qsizetype pos = 0;
        qsizetype len = 0;
    };
    bool separatorAt(qsizetype i) const;
    // Appends m_text[from, to) to m_own, counting the line breaks in it.
    void take(qsizetype from, qsizetype to);

    QStringView m_text;
    QString m_separator;
    bool m_unclosedEndsAtLine = false;
    qsizetype m_pos = 0;
    int m_nextLine = 1;
    int m_line = 0, m_lastLine = 0;
    bool m_unclosed = false;
    QList<Span> m_fields;
    QString m_own;
    int m_breaks = 0;
};

// Amounts as statement files write them: an optional sign (leading,
// trailing, or parentheses for a negative), a currency sign or code before
// or after the number ("$20.00", "20.00 EUR", "£ 7.90"), digits, and
// separators; blanks anywhere are ignored. With both "." and "," present
// the last one is the decimal point. A lone kind is the decimal point when
// it is the regional one, or when it cannot be digit grouping (groups of
// three digits); the regional thousands separator of any other kind (such
// as an apostrophe) groups digits too. ofx: no currency, no trailing sign,
// and a lone "," or "." is always the decimal point (OFX writes no
// grouping, but some banks do). False when the text is not a number; an
// empty text is not a number either.
bool readStatementAmount(QStringView text, double* value, bool ofx = false);
// An OFX amount or rate, read as readStatementAmount(text, value, true)
// reads it, as exact decimal text: "-" when negative, the digits, and "."
// before the decimals ("-1,5" gives "-1.5", "(20)" gives "-20"), for
// arithmetic that must not go through binary fractions. False when the
// text is not a number.
bool readStatementDecimal(QStringView text, QString* decimal);
// a times b, two texts as readStatementDecimal gives them, rounded half
// away from zero to `places` decimals, worked out exactly: "-90.00" for
// "-100.00" and "0.9" with 2 places.
QString multiplyDecimals(const QString& a, const QString& b, int places);
// The same with the file's own decimal mark ("." or ","): the other one can
// only group digits, so "-1.500" is fifteen hundred in a file whose mark is
// the comma, and "12,50" does not read in a file whose mark is the point.
bool readStatementAmount(QStringView text, double* value, QChar decimalMark);
// The decimal mark a cell shows beyond doubt, or a null QChar when it shows
// none: "1.234,56" and "12,50" show the comma, "1,234.56" and "-1.5" the
// point; "-1.500", "1,234" and "20" could be either.
QChar statementDecimalMark(QStringView text);

// One decimal mark for a whole file: that of its first amount that shows one
// beyond doubt, else the regional one. Each amount guessing its own would
// read "-1.500" as one and a half beside "1.234,56". The CSV and QIF readers
// show it every amount before they read any (a first look through the file),
// so that the amounts before the deciding one are read with it too.
class FileDecimalMark {
public:
    FileDecimalMark();
    // Takes the mark that text shows when none is decided yet; true once one is.
    bool notice(QStringView text, int line);
    bool decided() const { return m_line > 0; }
    QChar mark() const { return decided() ? m_mark : m_regional; }
    // Reads an amount with the mark. When it does not read, *against tells
    // whether it would read with the other mark (the file mixes two marks)
    // rather than being no number at all.
    bool read(QStringView text, double* value, bool* against = nullptr) const;
    // What a value against the mark is told, naming what set the mark:
    // does not read with the decimal mark "," of the file's other amounts
    // (line 3: "12,50")
    QString againstText() const;

private:
    QChar m_regional;
    QChar m_mark;
    int m_line = 0; // the line that decided it (0: none did)
    QString m_text;
};

// A line a reader could not make sense of, for the message of a file that
// gave no rows: line 3 could not be read: "Dear customer, ..."
QString lineNotRead(int line, QStringView text);

// The values of a reader's rows that repeat through a file (dates, payees,
// categories): each text is made once and shared by every row that has it,
// so a large file's statement holds one copy of each, not one a row. Texts
// past the first few tens of thousands are made a row at a time.
class SharedTexts {
public:
    QString get(QStringView text);

    // A category as statement files write it: "Food:Dining:Lunch" is Food
    // with the sub-category "Dining Lunch"; without a colon no sub-category.
    void category(QStringView text, QString* category, QString* subCategory);

private:
    static constexpr qsizetype MaxKept = 1 << 16;
    QHash<QStringView, QString> m_texts; // keyed by views over the values themselves
};

} // namespace cv
