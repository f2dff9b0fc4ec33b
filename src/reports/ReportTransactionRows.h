#pragma once
// The rows of the Account Transactions listing as values: per row its
// transaction id, day, the ids of its account, payee (or other account)
// and category, its converted income, expense and running balance and its
// status, with the reference and description packed as UTF-8 beside them.
// The cells' texts are made when they are shown: the same texts the
// listing wrote for every row before, at a fraction of the memory.
#include <QByteArray>
#include <QString>

#include <limits>
#include <unordered_map>
#include <vector>

#include "reports/ReportTable.h"

namespace cv {

// Texts packed one after another (a length, then the UTF-8 bytes) in
// blocks of 1 MB, each known by its block and offset; 0 is the empty text.
// Blocks are never moved or copied as the texts grow, so a listing of a
// million rows holds its texts once, and no more.
class PackedTexts {
public:
    PackedTexts();
    quint32 add(const QByteArray& utf8);
    QString text(quint32 ref) const;
    // The bytes of a text, in place.
    const char* bytes(quint32 ref, quint32* length) const;
    // The last block gives back the room it does not use.
    void shrink();

    static constexpr int kOffsetBits = 20;
    static constexpr size_t kBlockBytes = size_t(1) << kOffsetBits;

private:
    std::vector<std::vector<char>> m_blocks;
};

// The names behind a listing's ids, read once per run.
class ListingNames {
public:
    QString account(int id) const { return find(m_accounts, id); }
    QString currencyOf(int account) const { return find(m_currencies, account); }
    // The run's exchange factor of an account's currency (1 when unknown).
    double exchangeOf(int account) const {
        const auto it = m_exchange.find(account);
        return it == m_exchange.end() ? 1.0 : it->second;
    }
    QString payee(int id) const { return find(m_payees, id); }
    // "Category" or "Category:SubCategory".
    QString category(int id) const { return find(m_categories, id); }

    void addAccount(int id, const QString& name, const QString& currency, double exchange);
    void addPayee(int id, const QString& name) { m_payees.emplace(id, name); }
    void addCategory(int id, const QString& text) { m_categories.emplace(id, text); }

private:
    using Names = std::unordered_map<int, QString>;
    static QString find(const Names& names, int id) {
        const auto it = names.find(id);
        return it == names.end() ? QString() : it->second;
    }
    Names m_accounts, m_currencies, m_payees, m_categories;
    std::unordered_map<int, double> m_exchange;
};

class TransactionRowStore final : public ReportRowStore {
public:
    enum Flag : quint8 {
        Transfer = 1,   // party is the other account's id
        Investment = 2, // category is the index of an investment text
        HasBalance = 4, // the balance cell is filled
        Expense = 8,    // the amount is an expense (value is its size)
    };
    static constexpr qint32 kNoDay = std::numeric_limits<qint32>::min();
    struct Row {
        // The converted amount: the income, or the expense without its
        // sign; the other cell is 0.
        double value = 0, balance = 0;
        qint32 id = 0;
        qint32 day = kNoDay; // Julian day
        qint32 account = 0, party = -1, category = 0;
        quint32 reference = 0, description = 0; // in texts()
        quint8 status = 0;                       // 0, 1 "C", 2 "R"
        quint8 flags = 0;
        double income() const { return flags & Expense ? 0.0 : value; }
        double expense() const { return flags & Expense ? value : 0.0; }
    };

    // currencyColumn: the Currency cell names each row's currency (two or
    // more groups).
    TransactionRowStore(ListingNames names, bool currencyColumn);

    const ListingNames& names() const { return m_names; }
    // The rows as read; their order on show is order() (rows()'s own
    // order when it is empty): a listing of a million rows is put in date
    // order by its indexes rather than by moving the rows about.
    std::vector<Row>& rows() { return m_rows; }
    std::vector<quint32>& order() { return m_order; }
    // Row `row` on show.
    const Row& at(size_t row) const { return m_order.empty() ? m_rows[row] : m_rows[m_order[row]]; }
    PackedTexts& texts() { return m_texts; }
    // An investment text, kept for the row that gets the index back.
    qint32 addInvestmentText(const QString& text);
    // After the rows are in: the texts of their days are made once, and
    // what the column fit asks of every row (the accounts named, the
    // statuses used, the extremes of the amounts) is gathered in the same
    // pass. Sorting the rows later changes none of it.
    void finish();

    size_t size() const override { return m_rows.size(); }
    qint64 id(size_t row) const override { return at(row).id; }
    int cellCount() const override { return 11; }
    QString text(size_t row, int cell) const override;
    double number(size_t row, int cell) const override;
    QString icon() const override { return QStringLiteral("BLANK"); }
    std::vector<quint32> textRanks(int cell) const override;
    std::vector<QString> longestTexts(int cell, size_t count) const override;

private:
    QString dayText(qint32 day) const;
    // The Payee and Category cells name one of two kinds of record each
    // (an account or a payee; an investment text or a category): a key
    // tells them apart.
    static qint64 recordKey(bool other, qint32 id);
    QString partyText(qint64 key) const;
    QString categoryText(qint64 key) const;
    // The distinct records cell 2 or 3 names, as keys.
    std::vector<qint64> usedKeys(int cell) const;

    ListingNames m_names;
    bool m_currencyColumn;
    std::vector<Row> m_rows;
    std::vector<quint32> m_order; // row on show -> index in m_rows
    PackedTexts m_texts;
    std::vector<QString> m_investTexts;
    std::vector<std::pair<qint32, QString>> m_dayTexts; // by day
    std::vector<qint64> m_accountKeys;                    // the accounts named, as first met
    bool m_cleared = false, m_reconciled = false;
    // The least and greatest income, expense and balance (cells 7 to 9).
    double m_low[3] = {0, 0, 0}, m_high[3] = {0, 0, 0};
    bool m_anyValue[3] = {false, false, false};
};

} // namespace cv
