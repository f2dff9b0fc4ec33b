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

// An amount written with digit grouping but without quotes, in a file whose
// separator is the grouping mark, falls apart: "-1,234.56" is the field
// "-1" and the field "234.56" after it, and the amount would be read as -1.
// The two join into one number whose first group after the cut is exactly
// three digits; *joined is that number.
bool cutAtGrouping(QStringView amount, QStringView next, const QString& separator, QString* joined) {
    if (separator != QLatin1String(",") && separator != QLatin1String(".")) return false;
    const QStringView a = amount.trimmed();
    const QStringView b = next.trimmed();
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // The amount ends with the number's leading group: one to three digits,
    // with no digit or mark before them.
    qsizetype lead = 0;
    while (lead < a.size() && digit(a[a.size() - 1 - lead])) ++lead;
    if (lead < 1 || lead > 3) return false;
    if (lead < a.size()) {
        const QChar before = a[a.size() - 1 - lead];
        if (before == QLatin1Char('.') || before == QLatin1Char(',')) return false;
    }
    // The next field begins with a group of exactly three digits.
    if (b.size() < 3 || !digit(b[0]) || !digit(b[1]) || !digit(b[2]) || (b.size() > 3 && digit(b[3]))) return false;
    // Read with the other mark as decimal point, the separator can only
    // group digits.
    const QString text = a.toString() + separator + b.toString();
    const QChar decimal = separator == QLatin1String(",") ? QLatin1Char('.') : QLatin1Char(',');
    if (!readStatementAmount(text, nullptr, decimal)) return false;
    *joined = text;
    return true;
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

    // The file's columns: those of its header (the last skipped line with
    // two fields or more), and any the map names beyond them. Unknown (0)
    // without a header.
    int headerFields = 0;
    const int mapped = std::max({col.date, col.payee, col.category, col.income, col.expense}) + 1;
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
            if (records.size() >= 2) headerFields = int(records.size());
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

        // Damage: an amount cut at its thousands separator. Only a line with
        // a field more than the file's columns can hold one: where the
        // header names the field after the amount (a balance, a category
        // of digits), the line is read as ever.
        if (headerFields > 0 && records.size() > std::max(headerFields, mapped)) {
            for (int c : {col.income, col.expense}) {
                QString joined;
                if (c + 1 >= records.size() || !cutAtGrouping(records.field(c), records.field(c + 1), options.separator, &joined))
                    continue;
                st.errors << StatementError{
                    lineNo, QStringLiteral("The amount in column %1 seems cut at its thousands separator: \"%2\" and "
                                           "\"%3\" after it read as \"%4\", and the line has %5 fields where the file "
                                           "has %6 columns. Are the amount's double quotes missing?")
                                .arg(c + 1)
                                .arg(records.field(c).trimmed().toString(), records.field(c + 1).trimmed().toString(), joined)
                                .arg(records.size())
                                .arg(std::max(headerFields, mapped))};
                return st;
            }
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
