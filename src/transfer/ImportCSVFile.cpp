#include "transfer/Statement.h"
#include "transfer/StatementText.h"

#include <algorithm>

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

    // A record per line at most: room for them all, made once.
    st.transactions.reserve(std::max(0, st.lineCount - std::max(0, options.skipLines)));
    SharedTexts shared;
    CsvRecords records(text, options.separator);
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
        // Lines without a date or without any amount (totals, notes, blank
        // cells) are not transactions.
        if (date.trimmed().isEmpty() || (income.trimmed().isEmpty() && expense.trimmed().isEmpty())) continue;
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

        const bool fromExpense = income.trimmed().isEmpty();
        const QStringView amountText = fromExpense ? expense : income;
        if (!readStatementAmount(amountText, &t.amount)) {
            st.errors << StatementError{lineNo, QStringLiteral("\"%1\" in column %2 is not an amount.")
                                                    .arg(amountText.toString())
                                                    .arg((fromExpense ? col.expense : col.income) + 1)};
            return st;
        }
        if (fromExpense && t.amount > 0) t.amount = -t.amount;
        st.transactions << std::move(t);
    }
    return st;
}

} // namespace cv
