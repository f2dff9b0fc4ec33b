/*
 * Rebuilds stored filter text into comma lists of plain decimal numbers, so that a list joined
 * into SQL holds nothing but digits, minus signs and commas. sanitiseFilters() sends the id lists
 * and the action codes through one integer parser with different bounds, and changes the state in
 * place.
 */
#include "reports/ReportFilters.h"

#include <QStringList>

namespace cv {

QString filterKindWord(FilterKind kind) {
    switch (kind) {
    case FilterKind::Account: return QStringLiteral("ACCOUNT");
    case FilterKind::Category: return QStringLiteral("CATEGORY");
    case FilterKind::Payee: return QStringLiteral("PAYEE");
    case FilterKind::Investment: return QStringLiteral("INVESTMENT");
    case FilterKind::Keyword: return QStringLiteral("KEYWORD");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QString();
}

void ReportFilters::clearFilters() {
    FilterAccount.clear();
    FilterCategory.clear();
    FilterPayee.clear();
    FilterInvestment.clear();
    FilterInvestmentAction.clear();
    FilterKeyword.clear();
    FilterText.clear();
    FilterCategoryParent = 0;
}

namespace {
// The integer items of a comma list within [low, high], rebuilt as decimal text.
QString integerItems(const QString& stored, long long low, long long high) {
    QStringList out;
    for (const QString& item : stored.split(QLatin1Char(','))) {
        bool ok = false;
        const long long v = item.trimmed().toLongLong(&ok);
        // For example "3, x,,07" becomes "3,7": blanks are trimmed, "x" and the empty item fail to
        // parse, and 07 loses its zero. Order and duplicates are kept.
        if (ok && v >= low && v <= high) out << QString::number(v);
    }
    return out.join(QLatin1Char(','));
}
} // namespace

QString readIdList(const QString& stored) {
    return integerItems(stored, -2147483648LL, 2147483647LL);
}

QString readInvestmentAction(const QString& stored) {
    return integerItems(stored, 1, 6);
}

void sanitiseFilters(ReportFilters& f) {
    f.FilterAccount = readIdList(f.FilterAccount);
    f.FilterCategory = readIdList(f.FilterCategory);
    f.FilterPayee = readIdList(f.FilterPayee);
    f.FilterInvestment = readIdList(f.FilterInvestment);
    f.FilterInvestmentAction = readInvestmentAction(f.FilterInvestmentAction);
    f.FilterKeyword = readIdList(f.FilterKeyword);
    f.FilterPayment = readIdList(f.FilterPayment);
    // Other values, such as -1 or 2, count as off.
    if (f.FilterCategoryParent != 1) f.FilterCategoryParent = 0;
}

} // namespace cv
