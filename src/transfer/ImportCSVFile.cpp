#include "transfer/Statement.h"
#include "transfer/StatementText.h"

#include <algorithm>
#include <cmath>

#include "platform/Locale.h"

namespace cv {

namespace {

struct CsvColumns {
    int date = -1, payee = -1, category = -1, income = -1, expense = -1;
};

// The five pairs of the column map by position; each gives the number after
// its last ":" less one (a missing or unreadable number counts as 0).
CsvColumns readColumnMap(const QString& map) {
    const QStringList pairs = map.split(QLatin1Char(','));
    auto column = [&](int i) {
        if (i >= pairs.size()) return -1;
        const QString& pair = pairs[i];
        bool ok = false;
        const int n = pair.mid(pair.lastIndexOf(QLatin1Char(':')) + 1).trimmed().toInt(&ok);
        return ok && n > 0 ? n - 1 : -1;
    };
    return {column(0), column(1), column(2), column(3), column(4)};
}

// The file's decimal mark, decided by its income and expense cells.
FileDecimalMark fileDecimalMark(QStringView text, const CsvOptions& options, const CsvColumns& col) {
    FileDecimalMark mark;
    CsvRecords records(text, options.separator);
    while (records.next()) {
        if (records.line() <= options.skipLines) continue;
        for (int c : {col.income, col.expense})
            if (c < records.size() && mark.notice(records.field(c), records.line())) return mark;
    }
    return mark;
}

const QString kNoDate = QStringLiteral("lines with an amount but no date");
const QString kWiderRead = QStringLiteral("lines wider than the file's others, read as written (is a separator inside "
                                          "a payee without its double quotes?)");

// How an amount written without quotes falls apart in a file whose
// separator is one of the number's own marks: "-1,234.56" in a comma file is
// the field "-1" and the field "234.56" after it, "-11,50" is "-11" and "50",
// "-1.234,56" is "-1.234" and "56"; read alone, the first field is a smaller
// amount.
enum class AmountCut { None, Grouping, DecimalMark };

// Do the amount and the field after it join into one number at the
// separator? As a digit-grouping mark: the amount ends with the number's
// leading group (one to three digits, no mark before them) and the next
// field begins with a group of exactly three. As the decimal mark: the next
// field begins with one or two decimals, and the amount is a whole number,
// grouped by the other mark or not. *joined is that number.
AmountCut cutAmount(QStringView amount, QStringView next, const QString& separator, QString* joined) {
    if (separator != QLatin1String(",") && separator != QLatin1String(".")) return AmountCut::None;
    const QChar mark = separator[0];
    const QChar other = mark == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const QStringView a = amount.trimmed();
    const QStringView b = next.trimmed();
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype lead = 0;
    while (lead < a.size() && digit(a[a.size() - 1 - lead])) ++lead;
    qsizetype first = 0;
    while (first < b.size() && digit(b[first])) ++first;
    if (lead == 0 || first == 0) return AmountCut::None;
    const QString text = a.toString() + separator + b.toString();
    AmountCut cut = AmountCut::None;
    if (first == 3 && lead <= 3 && (lead == a.size() || (a[a.size() - 1 - lead] != QLatin1Char('.')
                                                         && a[a.size() - 1 - lead] != QLatin1Char(',')))) {
        // Read with the other mark as decimal point, the separator can only
        // group digits.
        if (readStatementAmount(text, nullptr, other)) cut = AmountCut::Grouping;
    } else if (first <= 2 && readStatementAmount(text, nullptr, mark)) {
        cut = AmountCut::DecimalMark;
    }
    if (cut != AmountCut::None) *joined = text;
    return cut;
}

// A line's own fields: up to its last one that is not blank ("Date,Payee,
// Amount," has three).
int ownFields(const CsvRecords& records) {
    qsizetype n = records.size();
    while (n > 0 && records.field(n - 1).trimmed().isEmpty()) --n;
    return int(n);
}

// A whole number written bare, as a cheque or shop number is: digits and
// nothing else ("1001"; not "-50", "12.50" or "$5").
bool bareWholeNumber(QStringView cell) {
    cell = cell.trimmed();
    if (cell.isEmpty()) return false;
    for (QChar c : cell)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The widths of the file's transaction lines (those after the skipped
// lines with a date and an amount), each line counted by its own fields:
// the fewest, and how many such lines there are (0 and 0 when none).
struct LineWidths {
    int narrowest = 0, lines = 0;
};
LineWidths transactionLineWidths(QStringView text, const CsvOptions& options, const CsvColumns& col) {
    LineWidths widths;
    CsvRecords records(text, options.separator);
    while (records.next()) {
        if (records.unclosed()) break;
        if (records.line() <= options.skipLines || records.size() == 0) continue;
        const auto blank = [&](int i) { return i >= records.size() || records.field(i).trimmed().isEmpty(); };
        if (blank(col.date) || (blank(col.income) && blank(col.expense))) continue;
        const int own = ownFields(records);
        if (widths.lines++ == 0 || own < widths.narrowest) widths.narrowest = own;
    }
    return widths;
}

} // namespace

Statement ImportCSVFile(const QByteArray& bytes, const CsvOptions& options) {
    Statement st;
    const QString text = decodeStatementText(bytes);
    st.lineCount = countStatementLines(text);
    const CsvColumns col = readColumnMap(options.columnMap);
    if (col.date < 0 || col.payee < 0 || col.income < 0 || col.expense < 0) {
        st.errors << StatementError{0, QStringLiteral("The column map \"%1\" names no date, payee, income or expense column.")
                                           .arg(options.columnMap)};
        return st;
    }
    const FileDecimalMark mark = fileDecimalMark(text, options, col);

    // The file's columns: those the header names (the last skipped line
    // with two fields or more; 0 when there is none), and any the map names
    // beyond them. Without a header, the file's other lines show how wide a
    // line should be: counted when first needed. Header and lines alike are
    // measured by their own fields, so that empty fields a writer leaves at
    // the end of some lines, or of the header, never make a line too wide.
    int headerFields = 0, headerRaw = 0;
    const int mapped = std::max({col.date, col.payee, col.category, col.income, col.expense}) + 1;
    LineWidths lineWidths;
    bool widthsCounted = false;
    const auto otherLines = [&] {
        if (!widthsCounted) lineWidths = transactionLineWidths(text, options, col);
        widthsCounted = true;
        return lineWidths;
    };
    // A record per line at most: room for them all, made once.
    st.transactions.reserve(std::max(0, st.lineCount - std::max(0, options.skipLines)));
    SharedTexts shared;
    CsvRecords records(text, options.separator);
    // One amount cell read with the file's mark; false (and the error) when
    // it does not read.
    const auto amount = [&](QStringView cell, int column, double* value) {
        bool against = false;
        if (mark.read(cell, value, &against)) return true;
        st.errors << StatementError{records.line(), QStringLiteral("\"%1\" in column %2 %3.")
                                                        .arg(cell.toString())
                                                        .arg(column + 1)
                                                        .arg(against ? mark.againstText()
                                                                     : QStringLiteral("is not an amount"))};
        return false;
    };
    while (records.next()) {
        const int lineNo = records.line();
        if (records.unclosed()) {
            st.errors << StatementError{lineNo, QStringLiteral("The double quote that opens a field on this line is "
                                                               "never closed.")};
            return st;
        }
        // Records that begin in the skipped lines are not read.
        if (lineNo <= options.skipLines) {
            if (const int own = ownFields(records); own >= 2) {
                headerFields = own;
                headerRaw = int(records.size());
            }
            continue;
        }
        if (records.size() == 0) continue;
        const auto cell = [&](int i) { return i < records.size() ? records.field(i) : QStringView(); };
        const QStringView date = cell(col.date);
        const QStringView income = cell(col.income);
        const QStringView expense = cell(col.expense);
        const bool incomeBlank = income.trimmed().isEmpty();
        const bool expenseBlank = expense.trimmed().isEmpty();
        // Lines without any amount (headers, notes, blank cells) are not
        // transactions.
        if (incomeBlank && expenseBlank) continue;
        // An amount without a date cannot be placed: the line is passed over
        // and the completion message names it. Text that is no amount (a
        // note under the amount column) stays a note.
        if (date.trimmed().isEmpty()) {
            if ((!incomeBlank && mark.read(income, nullptr))
                || (!expenseBlank && mark.read(expense, nullptr)))
                st.passedOver << StatementPassedOver{lineNo, kNoDate, true};
            continue;
        }
        if (col.payee >= records.size()) {
            st.errors << StatementError{lineNo, QStringLiteral("The line has no column %1 for the payee.").arg(col.payee + 1)};
            return st;
        }

        // Damage: an amount cut at one of its marks. Only a line the file
        // shows to be wider than it should be can hold one: wider than its
        // header's fields and the columns the map names, or, without a
        // header, than the file's other lines. Where the header names the
        // field after the amount (a balance, a category of digits), or every
        // line has it, the line is read as ever; so is a line whose amount
        // or the field after it is quoted, since the file wrote each whole.
        // A line is as wide as its own fields; but one that fills both the
        // credit and the debit column with an empty field after them that
        // the header does not have would, read as written, net two amounts:
        // there the empty field counts, as an amount cut before the other
        // column leaves it.
        const int own = ownFields(records);
        const int width = col.income != col.expense && !incomeBlank && !expenseBlank
                                  && records.size() > std::max(headerRaw, own)
                              ? int(records.size())
                              : own;
        const int columns =
            std::max(headerFields > 0 ? headerFields : width > mapped ? otherLines().narrowest : 0, mapped);
        // What sets the file's width, for a refusal.
        const auto where = [&](int fields, bool byOtherLines) {
            return byOtherLines ? QStringLiteral("the file's other lines have %1").arg(fields)
                                : QStringLiteral("the file has %1 columns").arg(fields);
        };
        const bool widthByOtherLines = headerFields == 0 && widthsCounted && lineWidths.narrowest >= mapped;
        if (width > columns) {
            for (int c : {col.income, col.expense}) {
                QString joined;
                const AmountCut cut = c + 1 < records.size() && !records.quoted(c) && !records.quoted(c + 1)
                                          ? cutAmount(records.field(c), records.field(c + 1), options.separator, &joined)
                                          : AmountCut::None;
                if (cut == AmountCut::None) continue;
                const QString at = cut == AmountCut::Grouping ? QStringLiteral("thousands separator")
                                   : options.separator == QLatin1String(",") ? QStringLiteral("decimal comma")
                                                                              : QStringLiteral("decimal point");
                st.errors << StatementError{
                    lineNo, QStringLiteral("The amount in column %1 seems cut at its %2: \"%3\" and \"%4\" after it read "
                                           "as \"%5\", and the line has %6 fields where %7. Are the amount's double "
                                           "quotes missing?")
                                .arg(QString::number(c + 1), at, records.field(c).trimmed().toString(),
                                     records.field(c + 1).trimmed().toString(), joined, QString::number(width),
                                     where(columns, widthByOtherLines))};
                return st;
            }
        }

        // Damage: a separator inside a field before the amount written
        // without quotes ("CHECK,1001" as a payee) moves the amount to the
        // right, and the amount column holds the rest of that field. Only a
        // line wider than the file's columns and than its other lines can
        // hold one (a file whose every line has a field more than its
        // header is read by the header's columns). It is told by its
        // amounts: read as written they are bare whole numbers, such as a
        // cheque number, while read where the extra fields put them they
        // are amounts. With an amount written as one there (a sign, a
        // decimal mark, a currency) the line is refused; with a bare whole
        // number there too ("1001" then "50": a reference after an amount?)
        // it cannot be told, and is read as written and named.
        if (own > columns) {
            const LineWidths others = otherLines();
            const int fileWidth = std::max(columns, others.lines > 1 ? others.narrowest : 0);
            const int extra = own - fileWidth;
            // Read as written, the amounts are bare whole numbers (one at
            // least); read where the extra fields put them, amounts.
            bool anyBare = false, allBare = true;
            for (int c : {col.income, col.expense}) {
                if (cell(c).trimmed().isEmpty()) continue;
                if ((c < records.size() && records.quoted(c)) || !bareWholeNumber(cell(c))) allBare = false;
                else anyBare = true;
            }
            bool movedReads = extra > 0 && anyBare && allBare, anyMoved = false;
            int moved = -1; // the first amount written as one where the extra fields put it
            for (int c : {col.income, col.expense}) {
                if (!movedReads) break;
                const QStringView to = cell(c + extra);
                if (to.trimmed().isEmpty()) continue;
                anyMoved = true;
                if (!mark.read(to, nullptr)) movedReads = false;
                else if (moved < 0 && !bareWholeNumber(to)) moved = c + extra;
            }
            movedReads = movedReads && anyMoved;
            if (movedReads && moved >= 0) {
                const int from = cell(col.income).trimmed().isEmpty() ? col.expense : col.income;
                st.errors << StatementError{
                    lineNo, QStringLiteral("The amount seems moved by a separator inside an earlier field: column %1 holds "
                                           "\"%2\", column %3 the amount \"%4\", and the line has %5 fields where %6. "
                                           "Are the double quotes of a field with \"%7\" in it missing?")
                                .arg(QString::number(from + 1), cell(from).trimmed().toString(),
                                     QString::number(moved + 1), cell(moved).trimmed().toString(), QString::number(own),
                                     where(fileWidth, fileWidth > std::max(headerFields, mapped) || widthByOtherLines),
                                     options.separator)};
                return st;
            }
            if (movedReads) st.passedOver << StatementPassedOver{lineNo, kWiderRead, true};
        }

        StatementTransaction t;
        t.line = lineNo;
        t.date = shared.get(date);
        t.payee = shared.get(records.field(col.payee));
        if (t.payee.isEmpty()) t.payee = QStringLiteral("Transfer");
        if (col.category >= 0 && col.category < records.size())
            shared.category(records.field(col.category), &t.category, &t.subCategory);

        // One column for both: the cell's own sign. Two: a blank or zero
        // cell leaves the amount to the other, an expense is money out
        // whichever sign it is written with, and a line with both is the
        // income less the expense.
        double in = 0, out = 0;
        if (!incomeBlank && !amount(income, col.income, &in)) return st;
        if (col.expense != col.income && !expenseBlank && !amount(expense, col.expense, &out)) return st;
        if (col.expense == col.income) t.amount = in;
        else t.amount = in - std::abs(out);
        st.transactions << std::move(t);
    }
    if (st.transactions.isEmpty()) {
        const int read = st.lineCount - std::max(0, options.skipLines);
        if (st.lineCount == 0) st.whyNoRows = QStringLiteral("the file is empty");
        else if (read <= 0) st.whyNoRows = QStringLiteral("the file has no lines after the %1 skipped").arg(options.skipLines);
        else if (read == 1) st.whyNoRows = QStringLiteral("1 line read; it has no date and amount in the chosen columns");
        else st.whyNoRows = QStringLiteral("%1 lines read; none has a date and an amount in the chosen columns").arg(read);
    }
    return st;
}

} // namespace cv
