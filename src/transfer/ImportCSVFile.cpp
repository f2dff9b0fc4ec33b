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
        if (lineNo <= options.skipLines || records.size() == 0) continue;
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
