#include "reports/ReportGrouping.h"

#include "platform/db/Ado.h"

namespace cv::reportparts {

FoldedText::FoldedText(const db::RowReader& r, int column) : null(r.isNull(column)) {
    if (!null) {
        text = r.text(column);
        folded = text.toCaseFolded();
    }
}

int compareFolded(const FoldedText& a, const FoldedText& b) {
    if (a.null || b.null) return int(b.null) - int(a.null);
    return a.text.compare(b.text, Qt::CaseInsensitive);
}

QString foldKey(const FoldedText& t) { return t.null ? QStringLiteral("\x01null") : QStringLiteral("=") + t.folded; }

int CurrencyClasses::of(const db::RowReader& r, int currencyId, int currency) {
    const long long id = r.integer(currencyId);
    auto known = m_byId.find(id);
    if (known != m_byId.end()) return known->second;
    const FoldedText text(r, currency);
    const QString key = foldKey(text);
    auto cls = m_byKey.find(key);
    if (cls == m_byKey.end()) {
        cls = m_byKey.emplace(key, int(m_texts.size())).first;
        m_texts.push_back(text);
    }
    m_byId.emplace(id, cls->second);
    return cls->second;
}

} // namespace cv::reportparts
