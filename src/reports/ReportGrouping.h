#pragma once
// Grouping a report's rows here rather than in the engine: a GROUP BY over a
// long listing has the engine sort every row first, where a report that adds
// each row to its group as it is read sorts only its few groups. Texts are
// grouped and ordered as the data file's case-blind collation does.
#include <QString>

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

namespace cv { struct ReportContext; }
namespace cv::db { class RowReader; }

namespace cv::reportparts {

// The select list every grouped listing opens with: "SELECT ", then
// `first` when given, the amount, the currency row and code and the
// currency's factor (the run's exchange expression), and a comma before the
// listing's own columns.
QString amountColumns(const ReportContext& ctx, const QString& first = QString());
// The positions of those columns in a reader.
struct AmountColumns {
    int amount, currencyId, currency, exchange;
    explicit AmountColumns(const db::RowReader& r);
};

// Texts as the data file's case-blind collation groups and orders them:
// equal when they fold to the same text; a missing text (NULL) comes first.
struct FoldedText {
    bool null = true;
    QString text;
    QString folded;
    FoldedText() = default;
    FoldedText(const db::RowReader& r, int column);
};
int compareFolded(const FoldedText& a, const FoldedText& b);
// A text's class under the collation, for the group keys: missing texts in
// one class of their own.
QString foldKey(const FoldedText& t);

// The classes of the listing's currencies, each worked out once per
// currency row (a listing has a few of them and a great many rows).
class CurrencyClasses {
public:
    // The class of the row's currency (its text read the first time a
    // currency row is met).
    int of(const db::RowReader& r, int currencyId, int currency);
    const FoldedText& text(int cls) const { return m_texts[size_t(cls)]; }

private:
    std::unordered_map<long long, int> m_byId;
    std::map<QString, int> m_byKey;
    std::vector<FoldedText> m_texts;
};

// Groups in the order of first sight, found by key.
template <class Key, class Group>
class Groups {
public:
    // The group of `key`; `make` fills a new one from the row.
    template <class Make>
    Group& at(const Key& key, Make&& make) {
        auto known = m_index.find(key);
        if (known != m_index.end()) return m_groups[known->second];
        m_index.emplace(key, m_groups.size());
        m_groups.emplace_back();
        make(m_groups.back());
        return m_groups.back();
    }
    // The groups sorted by `before`.
    template <class Before>
    std::vector<const Group*> sorted(Before&& before) const {
        std::vector<const Group*> out;
        out.reserve(m_groups.size());
        for (const Group& g : m_groups) out.push_back(&g);
        std::sort(out.begin(), out.end(), [&](const Group* a, const Group* b) { return before(*a, *b); });
        return out;
    }

private:
    std::map<Key, size_t> m_index;
    std::deque<Group> m_groups;
};

} // namespace cv::reportparts
