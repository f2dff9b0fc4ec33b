/*
 * Words an investment transaction for display, with numbers in the regional format. The form that
 * takes an id fetches the row and hands it to the recordset form, which picks five columns for the
 * form that takes bare values. The wording is done only in that last one, so all three give the
 * same text. Numbers pass through two helpers, one for share counts and one for money, and both
 * throw error 94 on null instead of printing a blank.
 */
#include "store/InvestText.h"

#include <QLocale>

#include "platform/Locale.h"

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {
// The plain text of a number: no grouping, as many decimals as it has.
QString plainNumber(const db::Variant& v) {
    if (v.isNull()) throw db::AdoError(94, QStringLiteral("Invalid use of Null"));
    if (v.kind() == db::Variant::Text) return v.toString();
    QLocale locale = regionalLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary noise: a share count of 0.1 + 0.2 prints as 0.3, not
    // 0.30000000000000004.
    return locale.toString(v.toDouble(), 'g', 15);
}

// The regional number format with the default two decimals.
QString formatNumber(const db::Variant& v) {
    if (v.isNull()) throw db::AdoError(94, QStringLiteral("Invalid use of Null"));
    return regionalLocale().toString(v.toDouble(), 'f', regionalDecimals());
}
} // namespace

QString GetInvestActionName(int actionCode) {
    switch (actionCode) {
    case 1: return QStringLiteral("Buy");
    case 2: return QStringLiteral("Sell");
    case 3: return QStringLiteral("Dividend");
    case 4: return QStringLiteral("Reinvest");
    case 5: return QStringLiteral("Add");
    case 6: return QStringLiteral("Remove");
    default: return QStringLiteral("");
    }
}

QString GetInvestTransText(int transactionId) {
    db::RecordsetPtr rs = DataObject().GetTransaction(transactionId);
    if (!rs || rs->Eof()) return QString();
    return InvestTransText(*rs);
}

QString InvestTransText(const db::Recordset& row) {
    return InvestTransText(row.value(QStringLiteral("Action")), row.value(QStringLiteral("Shares")),
                           row.value(QStringLiteral("Price")), row.value(QStringLiteral("Dividend")),
                           row.value(QStringLiteral("Symbol")));
}

QString InvestTransText(const db::Variant& actionV, const db::Variant& sharesV, const db::Variant& priceV,
                        const db::Variant& dividendV, const db::Variant& symbolV) {
    const QString shares = plainNumber(sharesV);
    // This result and the next are dropped; the calls are kept for their null check. A null price
    // or dividend therefore throws whatever the action, even for "Add Shares", which prints
    // neither.
    plainNumber(priceV);
    plainNumber(dividendV);
    // The code is compared as text, so a numeric 1 and the text "1" both match, while the text
    // "1.0" stays as it is and ends in the empty text.
    const QString action = plainNumber(actionV);
    const QString symbol = symbolV.toString().toUpper();
    const QString sp = QStringLiteral(" ");
    if (action == QLatin1String("1"))
        return QStringLiteral("Buy ") + shares + sp + symbol + QStringLiteral(" @ ") + formatNumber(priceV);
    if (action == QLatin1String("2"))
        return QStringLiteral("Sell ") + shares + sp + symbol + QStringLiteral(" @ ") + formatNumber(priceV);
    if (action == QLatin1String("3")) return QStringLiteral("Dividend ") + symbol;
    if (action == QLatin1String("4"))
        return QStringLiteral("Reinvest ") + shares + sp + formatNumber(dividendV) + sp + symbol
               + QStringLiteral(" @ ") + formatNumber(priceV);
    if (action == QLatin1String("5")) return QStringLiteral("Add Shares ") + shares + sp + symbol;
    if (action == QLatin1String("6")) return QStringLiteral("Remove Shares ") + shares + sp + symbol;
    return QStringLiteral("");
}

} // namespace cv
