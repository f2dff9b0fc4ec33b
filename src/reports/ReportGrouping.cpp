/*
 * Supplies the column list, column positions and case-blind text keys with which a listing groups
 * its rows while reading them. CurrencyClasses turns each row's currency into a small class
 * number, using foldKey() so that codes differing only in case fall together.
 */
#include "reports/ReportGrouping.h"

#include "platform/SortOrder.h"
#include "platform/db/Ado.h"
#include "reports/ReportRunner.h"

namespace cv::reportparts {

QString amountColumns(const ReportContext& ctx, const QString& first) {
    return QStringLiteral("SELECT ") + first + QStringLiteral("T.Amount, CC.CurrencyID, CC.Currency, ") + ctx.strSQLCcy
           + QStringLiteral(" AS Exchange, ");
}

AmountColumns::AmountColumns(const db::RowReader& r)
    : amount(r.column(QStringLiteral("Amount"))), currencyId(r.column(QStringLiteral("CurrencyID"))),
      currency(r.column(QStringLiteral("Currency"))), exchange(r.column(QStringLiteral("Exchange"))) {}

FoldedText::FoldedText(const db::RowReader& r, int column) : null(r.isNull(column)) {
    if (!null) {
        text = r.text(column);
        folded = sortorder::fold(text);
    }
}

int compareFolded(const FoldedText& a, const FoldedText& b) {
    // A missing text against a real one gives 0 - 1 = -1 and so sorts first; two missing texts
    // give 0.
    if (a.null || b.null) return int(b.null) - int(a.null);
    return sortorder::compareText(a.text, b.text);
}

// The "=" in front of real texts keeps them from ever matching the key of a missing one.
QString foldKey(const FoldedText& t) { return t.null ? QStringLiteral("\x01null") : QStringLiteral("=") + t.folded; }

int CurrencyClasses::of(const db::RowReader& r, int currencyId, int currency) {
    const long long id = r.integer(currencyId);
    auto known = m_byId.find(id);
    if (known != m_byId.end()) return known->second;
    const FoldedText text(r, currency);
    const QString key = foldKey(text);
    auto cls = m_byKey.find(key);
    if (cls == m_byKey.end()) {
        // The class number is the index its text takes in m_texts, so the size is read before the
        // push.
        cls = m_byKey.emplace(key, int(m_texts.size())).first;
        m_texts.push_back(text);
    }
    m_byId.emplace(id, cls->second);
    return cls->second;
}

} // namespace cv::reportparts
