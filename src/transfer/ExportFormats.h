#pragma once
// What the export writers are given: statement rows of one account for the
// QIF and OFX writers, and a list as shown on screen for the CSV and Excel
// writers. The writers only turn these values into bytes (or, for the
// workbook, a file); choosing the rows is the store's work.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cv {

// One split item of a statement row.
struct ExportSplit {
    std::optional<double> amount; // none: the item's amount is null
    QString category;             // "Category" or "Category:SubCategory"
};

// One top-level transaction of the exported account.
struct ExportStatementRow {
    int transactionId = 0;
    QDate date;                      // invalid: no date
    std::optional<double> amount;    // none: null
    std::optional<QString> reference;
    std::optional<QString> description;
    QString payee;                   // the row's payee (empty when null)
    bool transfer = false;           // TransferID is not 0
    QString transferAccount;         // the other account's name; empty when it is gone
    bool investment = false;         // Action is not 0
    QString investText;              // the investment transaction in words
    QString category;                // "Category" or "Category:SubCategory"
    bool allocated = false;          // has split items
    QList<ExportSplit> splits;
};

// The account's bank code, number and currency as stored (null or blank:
// the OFX writer puts the export date in their place).
struct ExportStatementHead {
    QString bankId;
    QString accountNo;
    QString currency;
};

// A list as shown: its columns (header text, exported when its width is
// above 0) and its rows, cell 0 the item's text and cell j its sub-item j.
struct ExportListColumn {
    QString header;
    bool exported = true;
};

struct ExportList {
    QList<ExportListColumn> columns;
    QList<QStringList> rows;
    // A list read row by row instead of `rows` (a report of a million rows
    // is not copied whole first): rowCount rows, row r's cells from readRow.
    int rowCount = 0;
    std::function<QStringList(int row)> readRow;
    int size() const { return readRow ? rowCount : int(rows.size()); }
    QStringList row(int r) const { return readRow ? readRow(r) : rows[r]; }
    // Column c (0-based) is exported; columns beyond the headers are not.
    bool exported(int c) const { return c >= 0 && c < columns.size() && columns[c].exported; }
};

// ---- writers: rows in, bytes out (LF line ends). A file whose text fits
// Windows-1252 is written in it, byte for byte as other finance programs
// expect; text with a character it cannot hold ("Łódź", "Ελλάδα") is
// written as UTF-8 instead of losing the letter to a "?".

// The bytes of an export's text: Windows-1252 when every character fits,
// else UTF-8 (*utf8 tells which).
QByteArray exportTextBytes(const QString& text, bool* utf8 = nullptr);

// A statement's text as a writer builds it, piece by piece. While every
// piece is plain ASCII (the text of nearly every statement) it goes
// straight into bytes: a statement of a million rows then needs no UTF-16
// copy of itself and no second copy to convert it. From the first piece
// that is not, it holds the whole text as text instead.
class ExportText {
public:
    void reserve(qsizetype characters);
    ExportText& operator+=(const QString& piece);
    ExportText& operator+=(QChar c);
    // False once a piece was not ASCII: from then on the whole text is
    // held as text (the bytes are let go of).
    bool ascii() const { return m_ascii; }
    QByteArray takeBytes() { return std::move(m_out); }
    const QString& text() const { return m_text; }

private:
    // A piece beyond ASCII: what is written so far becomes text.
    void notAscii();

    bool m_ascii = true; // the text is in m_out as bytes, else in m_text
    QByteArray m_out;
    QString m_text;
};

// The bytes of the text `write` builds into an ExportText, as
// exportTextBytes gives them, in one pass: built as bytes while every
// piece is ASCII, as text from the first piece that is not, and then
// converted whole.
template <class Write>
QByteArray exportTextBytesOf(Write&& write, bool* utf8 = nullptr) {
    ExportText out;
    write(out);
    if (out.ascii()) {
        if (utf8) *utf8 = false;
        return out.takeBytes();
    }
    return exportTextBytes(out.text(), utf8);
}

// Statement rows handed to a writer one at a time, in their order, by a
// source that need not hold them all (a statement of a million rows).
using ExportRowSink = std::function<void(const ExportStatementRow&)>;
using ExportRowSource = std::function<void(const ExportRowSink&)>;

// "!Type:Oth L" and one record per row.
QByteArray qifStatementText(const QList<ExportStatementRow>& rows);
// An OFX 1.02 SGML bank statement exported on `today`; amounts and the
// balance carry at most the currency's decimals. In UTF-8 its header says
// ENCODING:UTF-8 and CHARSET:NONE.
QByteArray ofxStatementText(const ExportStatementHead& head, const QList<ExportStatementRow>& rows,
                            const QDate& today);
// The same two from a source of rows, about `rows` of them (for room).
QByteArray qifStatementTextOf(const ExportRowSource& source, qsizetype rows = 0);
QByteArray ofxStatementTextOf(const ExportStatementHead& head, const ExportRowSource& source, const QDate& today,
                              qsizetype rows = 0);
// One line per row that has an exported cell: every exported cell in double
// quotes (a double quote inside doubled), the cells after the first
// exported column each preceded by the separator. In UTF-8 the text begins
// with a byte-order mark, by which spreadsheets know it.
QByteArray csvListText(const ExportList& list, const QString& separator);

// ---- files: written whole to a temporary file in the target's folder and
// renamed over the target only when complete, so a failure leaves an
// existing file as it was. False on failure, with the reason in *error.

bool writeExportFile(const QString& path, const QByteArray& bytes, QString* error);
// An .xlsx workbook of one sheet: the header row, then the rows; hidden
// columns stay empty. A cell that reads wholly as a number in the user's
// format is a number, a date text becomes its long form ("31 January 2024"),
// every other cell is a string (never a formula).
bool writeExcelWorkbook(const QString& path, const ExportList& list, QString* error);

} // namespace cv
