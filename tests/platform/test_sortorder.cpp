// The program's one text order, held to every place that sorts or groups by
// it: the list view's sort, a report's rows (whole, and kept as values with
// each of their ranking roads), the report grouping, and the data file's
// ORDER BY, GROUP BY, index and LIKE on a NOCASE column. One table of texts with
// the place each must take; a place that sorts otherwise fails here.
#include <QtTest>

#include "platform/SortOrder.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "reports/ReportGrouping.h"
#include "reports/ReportTable.h"
#include "reports/ReportTransactionRows.h"
#include "support/TempEnv.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace {

struct Text {
    QString text;
    int place; // its class in the order: equal texts share one
};

// In the order the rows are added; within a class they keep that order.
// Accents, case, digits (as text), blanks, letters whose folding leaves
// ASCII, and scripts beyond Latin, one of them outside the 16-bit range
// (ordered by its UTF-16 units, so before the full-width letters).
const std::vector<Text>& table() {
    static const std::vector<Text> texts = {
        {QStringLiteral("zoo"), 14},           {QStringLiteral("\u00c9clair"), 16},
        {QStringLiteral("a"), 4},              {QStringLiteral("2 Main"), 3},
        {QStringLiteral("\u212a"), 10},        {QStringLiteral("\u03a9mega"), 18},
        {QStringLiteral("STRASSE"), 11},       {QString(), 0},
        {QString::fromUtf8("\xf0\x90\x90\xa8"), 21},
        {QStringLiteral("ab"), 7},             {QStringLiteral("Stra\u00dfe"), 12},
        {QStringLiteral("\u01c5emal"), 17},    {QStringLiteral("A"), 4},
        {QStringLiteral("\u0418\u0432\u0430\u043d"), 19},
        {QStringLiteral("Apple"), 8},          {QStringLiteral("\uff41"), 22},
        {QStringLiteral("k"), 10},             {QStringLiteral("a b"), 6},
        {QStringLiteral("\u00e6r\u00f8"), 15}, {QStringLiteral("\u65e5\u672c"), 20},
        {QStringLiteral("Zebra"), 13},         {QStringLiteral("strasse"), 11},
        {QStringLiteral("STRA\u1e9eE"), 12},   {QStringLiteral("10 Main"), 2},
        {QStringLiteral("\u01c4emal"), 17},    {QStringLiteral("\u00e9clair"), 16},
        {QString::fromUtf8("\xf0\x90\x90\x80"), 21},
        {QStringLiteral("K"), 10},             {QStringLiteral("apple pie"), 9},
        {QStringLiteral("zebra"), 13},         {QStringLiteral("\u03c9mega"), 18},
        {QStringLiteral(" lead"), 1},          {QStringLiteral("\uff21"), 22},
        {QStringLiteral("\u0438\u0432\u0430\u043d"), 19},
        {QStringLiteral("AB"), 7},             {QStringLiteral("\u017ftrasse"), 11},
        {QStringLiteral("\u00c6r\u00f8"), 15}, {QStringLiteral("a "), 5},
        {QStringLiteral("\u01c6emal"), 17},
    };
    return texts;
}

QStringList texts(const std::vector<Text>& from) {
    QStringList out;
    for (const Text& t : from) out << t.text;
    return out;
}

// The table as it must come out: by class, a class in the order of adding.
QStringList expected(const std::vector<Text>& from, bool descending) {
    std::vector<Text> sorted = from;
    std::stable_sort(sorted.begin(), sorted.end(), [descending](const Text& a, const Text& b) {
        return descending ? a.place > b.place : a.place < b.place;
    });
    return texts(sorted);
}

// Each text's class numbered densely from 0: the ranks it must get.
std::vector<quint32> expectedRanks(const std::vector<Text>& from) {
    std::vector<int> places;
    for (const Text& t : from) places.push_back(t.place);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::vector<quint32> out;
    for (const Text& t : from)
        out.push_back(quint32(std::lower_bound(places.begin(), places.end(), t.place) - places.begin()));
    return out;
}

std::vector<Text> asciiOnly() {
    std::vector<Text> out;
    for (const Text& t : table()) {
        bool ascii = true;
        for (QChar c : t.text) ascii = ascii && c.unicode() < 128;
        if (ascii) out.push_back(t);
    }
    return out;
}

const QString kTitles = QStringLiteral("Account,Date,Payee,Category,Ref,Description,Status,Income,Expense,Balance,Currency");
const QString kTypes = QStringLiteral(",D,,,,,,N,N,N,");

// Account Transactions' rows kept as values: row i's account is named and
// its reference is the i-th text.
std::shared_ptr<cv::TransactionRowStore> transactionRows(const std::vector<Text>& from) {
    cv::ListingNames names;
    for (size_t i = 0; i < from.size(); ++i) names.addAccount(int(i) + 1, from[i].text, QStringLiteral("GBP"), 1.0);
    auto store = std::make_shared<cv::TransactionRowStore>(std::move(names), false);
    for (size_t i = 0; i < from.size(); ++i) {
        cv::TransactionRowStore::Row r;
        r.id = qint32(i) + 1;
        r.account = qint32(i) + 1;
        r.reference = store->texts().add(from[i].text.toUtf8());
        store->rows().push_back(r);
    }
    store->finish();
    return store;
}

QStringList column(const cv::ReportTable& t, int cell) {
    QStringList out;
    for (int r = 0; r < t.dataRowCount(); ++r) out << t.text(r, cell);
    return out;
}

} // namespace

class TestSortOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::TempEnv> env;
    cv::db::Connection conn;

private slots:
    void initTestCase() {
        env = std::make_unique<cvtest::TempEnv>();
        const QString file = env->path(QStringLiteral("order.dat"));
        cv::db::Catalog().Create(cv::db::connectionString(file, QStringLiteral("42")));
        conn.Open(cv::db::connectionString(file, QStringLiteral("42")));
        conn.Execute(QStringLiteral("CREATE TABLE tblTexts (TextID Counter, [T] TEXT(255), "
                                    "CONSTRAINT PK_Texts PRIMARY KEY(TextID))"));
        conn.Execute(QStringLiteral("CREATE INDEX TextOrder ON tblTexts ([T])"));
        for (const Text& t : table())
            conn.Execute(QStringLiteral("INSERT INTO tblTexts ([T]) VALUES (?)"), {cv::db::Variant(t.text)});
    }
    void cleanupTestCase() { conn.Close(); }

    void comparesAsTheTableOrders() {
        const std::vector<Text>& all = table();
        for (const Text& a : all)
            for (const Text& b : all) {
                const int want = a.place < b.place ? -1 : a.place > b.place ? 1 : 0;
                const QByteArray x = a.text.toUtf8(), y = b.text.toUtf8();
                QVERIFY2(cv::sortorder::compareText(a.text, b.text) == want, qPrintable(a.text + " / " + b.text));
                QVERIFY2(cv::sortorder::compareTextUtf8(x.constData(), x.size(), y.constData(), y.size()) == want,
                         qPrintable(a.text + " / " + b.text));
                QVERIFY2((cv::sortorder::fold(a.text) == cv::sortorder::fold(b.text)) == (want == 0),
                         qPrintable(a.text + " / " + b.text));
            }
    }

    void everyPlaceSortsInTheOneOrder_data() {
        QTest::addColumn<bool>("descending");
        QTest::newRow("ascending") << false;
        QTest::newRow("descending") << true;
    }
    void everyPlaceSortsInTheOneOrder() {
        QFETCH(bool, descending);
        const std::vector<Text>& all = table();
        const QStringList want = expected(all, descending);

        // The list view: its own text sort (a column click), and sort keys.
        cv::ListView list;
        list.addColumn(QStringLiteral("Text"), 1440);
        for (size_t i = 0; i < all.size(); ++i) list.addItem(QStringLiteral("k%1").arg(i), all[i].text);
        list.setSortKey(0);
        list.setSortOrder(descending ? cv::lvwDescending : cv::lvwAscending);
        list.setSorted(true);
        QStringList listed;
        for (int i = 1; i <= list.count(); ++i) listed << list.cellText(i, 0);
        QCOMPARE(listed, want);
        cv::ListView byKeys;
        byKeys.addColumn(QStringLiteral("Text"), 1440);
        std::vector<QString> keys;
        for (size_t i = 0; i < all.size(); ++i) {
            byKeys.addItem(QStringLiteral("k%1").arg(i), all[i].text);
            keys.push_back(all[i].text);
        }
        byKeys.sortByKeys(keys, descending ? cv::lvwDescending : cv::lvwAscending);
        listed.clear();
        for (int i = 1; i <= byKeys.count(); ++i) listed << byKeys.cellText(i, 0);
        QCOMPARE(listed, want);

        // A report's whole rows.
        cv::ReportTable whole;
        whole.setColumns(kTitles, kTypes);
        for (size_t i = 0; i < all.size(); ++i) whole.addDataRow(QString::number(i + 1), all[i].text);
        whole.sortDataRows(0, descending);
        QCOMPARE(column(whole, 0), want);

        // Rows kept as values: names of a few records (the account), and
        // texts of every row (the reference) with non-ASCII among them and
        // in plain ASCII, which are ranked on their bytes.
        for (int cell : {0, 4}) {
            cv::ReportTable kept;
            kept.setColumns(kTitles, kTypes);
            kept.setRowStore(transactionRows(all));
            kept.sortDataRows(cell, descending);
            QCOMPARE(column(kept, cell), want);
        }
        cv::ReportTable ascii;
        ascii.setColumns(kTitles, kTypes);
        ascii.setRowStore(transactionRows(asciiOnly()));
        ascii.sortDataRows(4, descending);
        QCOMPARE(column(ascii, 4), expected(asciiOnly(), descending));

        // The data file's ORDER BY.
        const QString direction = descending ? QStringLiteral(" DESC") : QString();
        QStringList read;
        {
            cv::db::RowReader r(QStringLiteral("SELECT [T] FROM tblTexts ORDER BY [T]") + direction +
                                    QStringLiteral(", TextID"), conn);
            while (r.next()) read << r.text(0);
        }
        QCOMPARE(read, want);
        if (!descending) {
            // The column alone: the engine reads it from its index, which
            // keeps equal texts in row order.
            read.clear();
            cv::db::RowReader r(QStringLiteral("SELECT [T] FROM tblTexts ORDER BY [T]"), conn);
            while (r.next()) read << r.text(0);
            QCOMPARE(read, want);
        }

        // The report grouping, reading the same rows.
        std::vector<cv::reportparts::FoldedText> folded;
        {
            cv::db::RowReader r(QStringLiteral("SELECT [T] FROM tblTexts ORDER BY TextID"), conn);
            while (r.next()) folded.emplace_back(r, 0);
        }
        std::stable_sort(folded.begin(), folded.end(), [descending](const auto& a, const auto& b) {
            return descending ? cv::reportparts::compareFolded(b, a) < 0 : cv::reportparts::compareFolded(a, b) < 0;
        });
        QStringList grouped;
        for (const auto& f : folded) grouped << f.text;
        QCOMPARE(grouped, want);
    }

    // Texts that agree on their first units (a list of "Text 123 4" and
    // the like, as long as several of the units a sort compares at once)
    // sort in the one order all the same: a difference at any depth, in
    // case only, beyond ASCII, in a NUL unit or in length alone, both ways,
    // equal texts in row order.
    void longSharedBeginningsSortInTheOneOrder() {
        const QString base = QStringLiteral("Household account ");
        QStringList all;
        for (int n = 0; n < 40; ++n) {
            const QString number = QString::number((n * 7919) % 1000);
            all << base + number << base.toUpper() + number << base.left(8 + n % 12) + number
                << QStringLiteral("Text %1 4").arg(n * 37) << base + number + QChar(0) + QStringLiteral("x");
        }
        all << base << base + QChar(0) << base + QChar(0) + QChar(0) << base.left(16) << base.left(17) << base.left(8)
            << base + QStringLiteral("\u00e9") << base + QStringLiteral("\u00c9") << base + QStringLiteral("E")
            << base + QStringLiteral("\u212a") << base + QStringLiteral("k") << QString() << base.left(7);
        for (const bool descending : {false, true}) {
            QStringList want = all;
            std::stable_sort(want.begin(), want.end(), [descending](const QString& a, const QString& b) {
                return descending ? cv::sortorder::compareText(b, a) < 0 : cv::sortorder::compareText(a, b) < 0;
            });
            cv::ListView list;
            list.addColumn(QStringLiteral("Text"), 1440);
            for (int i = 0; i < all.size(); ++i) list.addItem(QStringLiteral("k%1").arg(i), all[i]);
            list.setSortKey(0);
            list.setSortOrder(descending ? cv::lvwDescending : cv::lvwAscending);
            list.setSorted(true);
            QStringList listed, keys, wantKeys;
            for (int i = 1; i <= list.count(); ++i) {
                listed << list.cellText(i, 0);
                keys << list.item(i)->key();
            }
            QCOMPARE(listed, want);
            // Equal texts in the order they were added.
            QStringList placed = all;
            for (const QString& text : want) {
                const int at = int(placed.indexOf(text));
                wantKeys << QStringLiteral("k%1").arg(at);
                placed[at] = QStringLiteral("\uffff(taken)");
            }
            QCOMPARE(keys, wantKeys);
        }
    }

    void equalTextsShareOneGroupEverywhere() {
        const std::vector<Text>& all = table();
        const std::vector<quint32> want = expectedRanks(all);
        // The store's ranks: by record (the account), and of every row's
        // text, in both its roads.
        const auto store = transactionRows(all);
        QCOMPARE(store->textRanks(0), want);
        QCOMPARE(store->textRanks(4), want);
        QCOMPARE(transactionRows(asciiOnly())->textRanks(4), expectedRanks(asciiOnly()));
        QCOMPARE(cv::sortorder::FoldedTexts(all.size(), [&](size_t i) { return all[i].text; }).ranks(), want);

        // The data file's GROUP BY: one group a class, each as large as it.
        std::map<int, int> sizes;
        for (const Text& t : all) ++sizes[t.place];
        QList<int> counted, wanted;
        for (const auto& [place, size] : sizes) wanted << size;
        {
            cv::db::RowReader r(QStringLiteral("SELECT Count(*) FROM tblTexts GROUP BY [T] ORDER BY [T]"), conn);
            while (r.next()) counted << int(r.integer(0));
        }
        QCOMPARE(counted, wanted);

        // The data file's LIKE, which folds as the order does: a text finds
        // every text of its class and no other.
        for (const Text& t : all) {
            if (t.text.isEmpty()) continue;
            cv::db::RowReader like(QStringLiteral("SELECT Count(*) FROM tblTexts WHERE [T] LIKE '") + t.text +
                                       QLatin1Char('\''), conn);
            QVERIFY(like.next());
            QVERIFY2(like.integer(0) == sizes[t.place], qPrintable(t.text));
        }

        // The report grouping's keys: one key a class.
        std::map<QString, std::set<int>> placesOfKey;
        cv::db::RowReader r(QStringLiteral("SELECT [T] FROM tblTexts ORDER BY TextID"), conn);
        for (size_t i = 0; r.next(); ++i) placesOfKey[cv::reportparts::foldKey(cv::reportparts::FoldedText(r, 0))].insert(all[i].place);
        QCOMPARE(placesOfKey.size(), sizes.size());
        for (const auto& [key, places] : placesOfKey) QCOMPARE(places.size(), size_t(1));
    }

    // Number cells: a cell without a number comes first, in the list and
    // in a report alike (last when descending).
    void cellsWithoutANumberComeFirst() {
        const double none = std::numeric_limits<double>::quiet_NaN();
        const std::vector<double> values = {3, none, -12.5, 0, none, -2};
        const QStringList texts = {"3", "", "-12.5", "0", "", "-2"};
        for (bool descending : {false, true}) {
            const QStringList want = descending ? QStringList{"3", "0", "-2", "-12.5", "", ""}
                                                : QStringList{"", "", "-12.5", "-2", "0", "3"};
            cv::ListView list;
            list.addColumn(QStringLiteral("Amount"), 1440);
            for (int i = 0; i < texts.size(); ++i) list.addItem(QString(), texts[i]);
            list.sortByNumbers(values, descending ? cv::lvwDescending : cv::lvwAscending);
            QStringList listed;
            for (int i = 1; i <= list.count(); ++i) listed << list.cellText(i, 0);
            QCOMPARE(listed, want);

            cv::ReportTable t;
            t.setColumns(QStringLiteral("Amount"), QStringLiteral("N"));
            for (int i = 0; i < texts.size(); ++i) {
                cv::ReportRow& row = t.addDataRow(QString::number(i), texts[i]);
                row.cells[0].number = values[size_t(i)];
            }
            t.sortDataRows(0, descending);
            QCOMPARE(column(t, 0), want);
        }
    }
};

QTEST_MAIN(TestSortOrder)
#include "test_sortorder.moc"
