#pragma once
// Pieces the transaction reports share: the cells that describe one
// transaction (the other account of a transfer, the words of an investment
// transaction, category text, status letter), the condition that leaves
// split parents out, the report currency's code for converted totals, and
// the per-currency income and expense sums behind the total rows.
#include <QDate>
#include <QString>

#include <unordered_set>
#include <vector>

namespace cv {

struct ReportContext;
class ReportTable;
struct ReportRow;

namespace reportparts {

// "Category" or "Category:SubCategory" (an empty or Null sub-category gives
// the category alone).
QString categoryText(const QString& category, const QString& subCategory);
// "C" for a cleared row, "R" for a reconciled one, else "".
QString statusText(int bankChk, int bankRec);

// " AND T.TransactionID NOT IN (SELECT AllocatedItem ...) ": every
// transaction that has split items is left out (its items stand for it). A
// keyword filter keeps split parents that carry one of its keywords.
QString splitParentsCondition(const QString& filterKeyword = QString());
// A set of record ids asked once per row of a long listing: ids from 0 up
// to a few million are kept as bits, any other in a hash set.
class IdSet {
public:
    void insert(int id);
    bool contains(int id) const {
        if (id >= 0 && size_t(id) < m_bits.size()) return m_bits[size_t(id)];
        return !m_others.empty() && m_others.count(id) != 0;
    }

private:
    std::vector<bool> m_bits;
    std::unordered_set<int> m_others;
};

// The ids that condition leaves out, read once (long listings skip them
// while reading instead of asking the engine for every row).
IdSet splitParentIds(const QString& filterKeyword = QString());

// A select-list column "OtherAccountID": the account that holds the other
// side of T's transfer (Null when T is no transfer or the other side is
// gone). A subquery, not a join, so that the runner's unqualified column
// names stay unambiguous.
QString otherAccountIdColumn();

// Cells 1 to 5 of a transaction row: date, payee (or the other account of a
// transfer), category (or the investment text), reference and description.
// otherAccount: the name of the account on the other side ("" when none).
void fillTransactionCells(ReportRow& row, const QDate& date, int transferId, const QString& otherAccount,
                          const QString& payee, int transactionId, int action, const QString& category,
                          const QString& subCategory, const QString& reference, const QString& description);

// The number of currency groups: the upper index of cAccount when any of
// its entries holds accounts, else 1 (everything in one group).
int groupCount(const ReportContext& ctx);
bool anyAccountList(const ReportContext& ctx);

// Per-group sums of converted amounts (slot 0 unused), matched on the
// currency code without regard to case.
class GroupSums {
public:
    GroupSums(const std::vector<QString>& codes, int columns);
    // Adds the values to every slot whose code is `currency`.
    void add(const QString& currency, const std::vector<double>& values);
    double& at(int slot, int column) { return m_sums[size_t(slot)][size_t(column)]; }
    double at(int slot, int column) const { return m_sums[size_t(slot)][size_t(column)]; }

private:
    std::vector<QString> m_codes;
    std::vector<std::vector<double>> m_sums;
};

// A bold total row that is not counted in ReportTotalRows (the listings
// no report number selects): key "counter*", no image.
ReportRow& addUncountedTotalRow(ReportTable& table, const QString& text);

} // namespace reportparts
} // namespace cv

namespace cv::db { class Recordset; class Variant; }

namespace cv::reportparts {
// Field positions of a recordset looked up once by name, so that reading a
// long listing does not search the names on every row.
class FieldIndex {
public:
    FieldIndex(db::Recordset& rs, const std::vector<QString>& names);
    // The value of the i-th named field in the current row.
    db::Variant operator[](int i) const;

private:
    db::Recordset& m_rs;
    std::vector<int> m_index;
};
} // namespace cv::reportparts

