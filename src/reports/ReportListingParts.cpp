/*
 * Builds the SQL fragments, row cells and per-currency sums that the transaction listings have in
 * common. The split-parent query is written once and used in two ways: as a condition inside a
 * listing's own query, or run by itself into an IdSet for a reader to test row by row. groupCount
 * and GroupSums number the groups from 1, so a group number serves directly as a slot number.
 * FieldIndex turns names into positions when constructed and afterwards reads whatever row its
 * recordset stands on.
 */
#include "reports/ReportListingParts.h"

#include <algorithm>

#include "platform/db/Ado.h"

#include "reports/ReportConditions.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/InvestText.h"

namespace cv::reportparts {

QString categoryText(const QString& category, const QString& subCategory) {
    return subCategory.isEmpty() ? category : category + QLatin1Char(':') + subCategory;
}

QString statusText(int bankChk, int bankRec) {
    if (bankChk == 1 && bankRec == 0) return QStringLiteral("C");
    if (bankChk == 1 && bankRec == 1) return QStringLiteral("R");
    return QString();
}

namespace {
// Null values of AllocatedItem pass neither range. That matters because a single Null in the list
// would stop the caller's NOT IN from ever being true.
QString splitParentsQuery(const QString& filterKeyword) {
    // "<> 0" as two ranges: the engine then reads the few split items
    // from the index on AllocatedItem instead of the whole of it.
    QString parents =
        QStringLiteral("SELECT AllocatedItem FROM tblTransactions WHERE (AllocatedItem > 0 OR AllocatedItem < 0)");
    const QString keywords = readIdList(filterKeyword);
    if (!keywords.isEmpty())
        parents += QStringLiteral(" AND AllocatedItem NOT IN (SELECT TransactionID FROM tblKeywordLink WHERE "
                                  "KeywordID IN (")
                   + keywords + QStringLiteral("))");
    return parents;
}
} // namespace

QString splitParentsCondition(const QString& filterKeyword) {
    return QStringLiteral(" AND T.TransactionID NOT IN (") + splitParentsQuery(filterKeyword) + QStringLiteral(") ");
}

void IdSet::insert(int id) {
    // Bits for ids up to 2^24 (2 MB at most); the rest (none in a file the
    // program wrote) in the hash set.
    constexpr int kMostBits = 1 << 24;
    if (id >= 0 && id < kMostBits) {
        // Growing to at least double the size spares ascending ids a resize each time: with 101
        // bits held, id 101 gives 202 bits, while id 500 gives 501.
        if (size_t(id) >= m_bits.size()) m_bits.resize(std::max(size_t(id) + 1, m_bits.size() * 2), false);
        m_bits[size_t(id)] = true;
    } else {
        m_others.insert(id);
    }
}

IdSet splitParentIds(const QString& filterKeyword) {
    IdSet ids;
    std::unique_ptr<db::RowReader> rs = reportRowReader(splitParentsQuery(filterKeyword));
    while (rs->next()) ids.insert(int(rs->integer(0)));
    return ids;
}

// The CASE has no ELSE, so a TransferID of 0 or Null ends in Null.
QString otherAccountIdColumn() {
    return QStringLiteral("CASE WHEN T.TransferID <> 0 THEN (SELECT XT.AccountID FROM tblTransactions AS XT WHERE "
                          "XT.TransactionID = T.TransferID) END AS OtherAccountID");
}

void fillTransactionCells(ReportRow& row, const QDate& date, int transferId, const QString& otherAccount,
                          const QString& payee, int transactionId, int action, const QString& category,
                          const QString& subCategory, const QString& reference, const QString& description) {
    ReportTable::setDate(row, 1, date);
    // For a transfer the payee is no fallback: an empty otherAccount leaves the cell empty.
    ReportTable::setText(row, 2, transferId != 0 ? otherAccount : payee);
    ReportTable::setText(row, 3, action != 0 ? GetInvestTransText(transactionId) : categoryText(category, subCategory));
    ReportTable::setText(row, 4, reference);
    ReportTable::setText(row, 5, description);
}

bool anyAccountList(const ReportContext& ctx) {
    for (const QString& ids : ctx.cAccount)
        if (!ids.isEmpty()) return true;
    return false;
}

int groupCount(const ReportContext& ctx) {
    // Slot 0 is no group, so four entries make three groups. The max keeps a one-entry list from
    // giving 0.
    return anyAccountList(ctx) ? std::max(1, int(ctx.cAccount.size()) - 1) : 1;
}

// At least two slots are made, so slot 1 can be read even without currency codes. m_codes then
// gets the same length, because add walks both vectors with one index.
GroupSums::GroupSums(const std::vector<QString>& codes, int columns)
    : m_codes(codes), m_sums(std::max<size_t>(codes.size(), 2), std::vector<double>(size_t(columns), 0.0)) {
    m_codes.resize(m_sums.size());
}

void GroupSums::add(const QString& currency, const std::vector<double>& values) {
    // The loop does not stop at a match, so slots that share a code each receive the amounts; an
    // unmatched currency adds nothing.
    for (size_t i = 1; i < m_codes.size(); ++i) {
        if (m_codes[i].compare(currency, Qt::CaseInsensitive) != 0) continue;
        for (size_t c = 0; c < values.size() && c < m_sums[i].size(); ++c) m_sums[i][c] += values[c];
    }
}

ReportRow& addUncountedTotalRow(ReportTable& table, const QString& text) {
    ReportRow& row = table.addDataRow(QString(), text);
    row.icon.clear();
    row.bold = true;
    return row;
}

} // namespace cv::reportparts

#include "platform/db/Ado.h"

namespace cv::reportparts {

// Only a reference to the recordset is kept, so it must outlive this object.
FieldIndex::FieldIndex(db::Recordset& rs, const std::vector<QString>& names) : m_rs(rs) {
    for (const QString& name : names) {
        int found = -1;
        for (int i = 0; i < rs.FieldCount() && found < 0; ++i)
            if (rs.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0) found = i;
        if (found < 0) rs.Fields(name); // the engine's "item not found" failure
        m_index.push_back(found);
    }
}

db::Variant FieldIndex::operator[](int i) const { return m_rs.Fields(m_index[size_t(i)]).Value(); }

} // namespace cv::reportparts

