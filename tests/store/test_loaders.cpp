// Combo and list loaders filling real widgets under the offscreen platform.
#include <QtTest>

#include <QComboBox>
#include <QListWidget>

#include "support/DataFileFixture.h"
#include "LedgerTestRows.h"
#include "support/ScriptedMessages.h"
#include "store/clsCorvanta.h"
#include "store/ui/ItemListAdapters.h"

using namespace cvtest;
using cv::clsCorvanta;

namespace {
// Gathers the item texts in row order, so one comparison checks content, order and count together.
QStringList texts(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
    return out;
}
// Same result for a list widget, which has no itemText(). The index stays below count(), so
// item(i) is never null here.
QStringList texts(const QListWidget& l) {
    QStringList out;
    for (int i = 0; i < l.count(); ++i) out << l.item(i)->text();
    return out;
}
} // namespace

// Qt Test calls init() before and cleanup() after each test slot, so a test may delete or add rows
// freely without the next one seeing it.
class TestLoaders : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    // Built once with the test object, before the first init(), and reused while the data files
    // come and go around it.
    clsCorvanta m_db;

private slots:
    // cleanup() has already emptied the pointer, so two fixtures are never alive at once.
    void init() { m_fx = std::make_unique<DataFileFixture>(false); }
    void cleanup() { m_fx.reset(); }

    // "Zed's" is added before "Alpha" and is expected first, so the payees must not come back
    // sorted by name. The apostrophe checks that a quote in a name survives, and the payee added
    // with the flag 1 is an investment that must stay out.
    void payeesWithIdsNoInvestments() {
        run(QStringLiteral("DELETE FROM tblPayees"));
        const int a = addPayee(QStringLiteral("Zed's"));
        const int b = addPayee(QStringLiteral("Alpha"));
        addPayee(QStringLiteral("Shares Inc"), 1);
        QComboBox combo;
        cv::ComboItemList items(&combo);
        m_db.LoadPayee(&items);
        QCOMPARE(texts(combo), (QStringList{QStringLiteral("Zed's"), QStringLiteral("Alpha")}));
        QCOMPARE(combo.itemData(0).toInt(), a);
        QCOMPARE(combo.itemData(1).toInt(), b);
        // A new adapter over the same combo finds the id, which shows that ids are kept in the
        // widget's item data and not in the adapter that filled it.
        QCOMPARE(cv::ComboItemList(&combo).itemData(1), b);

        QListWidget list;
        // The first argument takes a combo and the second a list. A null combo is accepted, and
        // the id then sits under Qt::UserRole of the list item.
        m_db.LoadPayee(nullptr, cv::asItems(&list).get());
        QCOMPARE(texts(list).size(), 2);
        QCOMPARE(list.item(0)->data(Qt::UserRole).toInt(), a);
    }

    // The stale rows are put in first, so a count of 0 proves that the loaders clear the box even
    // when their query finds nothing.
    void noRecordsEmptiesTheBox() {
        QComboBox combo;
        combo.addItem(QStringLiteral("stale"), 42);
        run(QStringLiteral("DELETE FROM tblPayees WHERE Investment = 0"));
        m_db.LoadPayee(cv::asItems(&combo).get());
        QCOMPARE(combo.count(), 0);
        QListWidget list;
        list.addItem(QStringLiteral("stale"));
        run(QStringLiteral("DELETE FROM tblKeywords"));
        m_db.LoadKeywords(cv::asItems(&list).get());
        QCOMPARE(list.count(), 0);
    }

    // Both boxes are filled before the delete, so the second load has old rows to remove; a loader
    // that returned early on no records would leave "Shares Inc" behind.
    void sourcesAndInvestmentsEmptyTheBoxWhenNoneIsLeft() {
        const int shares = addPayee(QStringLiteral("Shares Inc"), 1);
        QComboBox combo;
        QListWidget list;
        m_db.LoadInvestment(cv::asItems(&combo).get());
        m_db.LoadInvestment(nullptr, cv::asItems(&list).get());
        QCOMPARE(texts(combo), QStringList{QStringLiteral("Shares Inc")});
        QCOMPARE(combo.itemData(0).toInt(), shares);
        QCOMPARE(texts(list), QStringList{QStringLiteral("Shares Inc")});
        // The investment is deleted: it can no longer be picked.
        run(QStringLiteral("DELETE FROM tblPayees WHERE Investment = 1"));
        m_db.LoadInvestment(cv::asItems(&combo).get());
        m_db.LoadInvestment(nullptr, cv::asItems(&list).get());
        QCOMPARE(combo.count(), 0);
        QCOMPARE(list.count(), 0);

        // The combo is empty at this point, so the rows counted below come from LoadDataSource
        // alone. Deleting the 'STOCK' rows empties the result for "stock", so the lower-case
        // argument reaches the upper-case type.
        cv::ComboItemList sources(&combo);
        m_db.LoadDataSource(QStringLiteral("stock"), sources);
        QVERIFY(combo.count() > 1);
        run(QStringLiteral("DELETE FROM tblStockData WHERE [Type] = 'STOCK'"));
        m_db.LoadDataSource(QStringLiteral("stock"), sources);
        QCOMPARE(combo.count(), 0);
    }

    // The opposite rule to the named loaders: LoadComboFromRecordset leaves the box as it was when
    // the recordset is empty. PayeeID -1 matches no row, so "kept" must survive.
    void fillersKeepBoxForEmptyRecordset() {
        QComboBox combo;
        combo.addItem(QStringLiteral("kept"), 7);
        cv::ComboItemList items(&combo);
        m_db.LoadComboFromRecordset(q(QStringLiteral("Select * from tblPayees Where PayeeID = -1")), items,
                                    QStringLiteral("Payee"), QStringLiteral("PayeeID"));
        QCOMPARE(texts(combo), QStringList{QStringLiteral("kept")});
    }

    // The same two rows, one with an empty name, give 1 entry in the combo and 2 in the list, so
    // code that relates row numbers to records can't treat both alike.
    void emptyTextsSkippedByComboOnly() {
        run(QStringLiteral("DELETE FROM tblBank"));
        run(QStringLiteral("INSERT INTO tblBank (Bank) VALUES ('First')"));
        run(QStringLiteral("INSERT INTO tblBank (Bank) VALUES ('')"));
        QComboBox combo;
        QListWidget list;
        m_db.LoadBank(cv::asItems(&combo).get());
        m_db.LoadBank(nullptr, cv::asItems(&list).get());
        QCOMPARE(combo.count(), 1);
        QCOMPARE(list.count(), 2);
    }

    // Despite its name, LoadAccountAll leaves closed accounts out unless its flag is true, while
    // LoadAccount lists both without being asked.
    void accountsOpenOrAll() {
        run(QStringLiteral("DELETE FROM tblAccounts"));
        addAccount(QStringLiteral("Open"));
        addAccount(QStringLiteral("Closed"), 0, 1);
        QComboBox combo;
        m_db.LoadAccountAll(cv::asItems(&combo).get());
        QCOMPARE(texts(combo), QStringList{QStringLiteral("Open")});
        m_db.LoadAccountAll(cv::asItems(&combo).get(), true);
        QCOMPARE(combo.count(), 2);
        m_db.LoadAccount(cv::asItems(&combo).get());
        QCOMPARE(combo.count(), 2);
    }

    // Without the flag only "Car" and "Home" appear, in ascending order. With it the subcategory
    // joins as "Home:Rent" and the order turns round, which puts the rent id at index 0.
    void categoriesTopLevelOrAll() {
        run(QStringLiteral("DELETE FROM tblCategory"));
        addCategory(QStringLiteral("Home"));
        const int rent = addCategory(QStringLiteral("Home"), QStringLiteral("Rent"));
        addCategory(QStringLiteral("Car"));
        QComboBox combo;
        m_db.LoadCategory(cv::asItems(&combo).get());
        QCOMPARE(texts(combo), (QStringList{QStringLiteral("Car"), QStringLiteral("Home")}));
        m_db.LoadCategory(cv::asItems(&combo).get(), nullptr, 0, true);
        QCOMPARE(texts(combo), (QStringList{QStringLiteral("Home:Rent"), QStringLiteral("Home"), QStringLiteral("Car")}));
        QCOMPARE(combo.itemData(0).toInt(), rent);
        combo.clear();
        // The parent is found whatever its case, "home" for "Home", and the entry is the bare
        // "Rent" without the parent prefix.
        m_db.LoadSubCategory(QStringLiteral("home"), cv::asItems(&combo).get());
        QCOMPARE(texts(combo), QStringList{QStringLiteral("Rent")});
    }

    // Three transactions over two categories must give two entries. The name is passed with spaces
    // around it and an apostrophe inside, so it has to be trimmed and quoted before it matches.
    void payeeCategoriesOncePerCategory() {
        const int acc = addAccount(QStringLiteral("Checking"));
        const int payee = addPayee(QStringLiteral("O'Hara"));
        const int home = addCategory(QStringLiteral("Home"));
        const int rent = addCategory(QStringLiteral("Home"), QStringLiteral("Rent"));
        for (int cat : {home, home, rent})
            run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date]) "
                               "VALUES (%1,%2,1,%3,-1,#01/02/2024#)").arg(acc).arg(cat).arg(payee));
        QComboBox combo;
        m_db.LoadPayeeCategory(acc, QStringLiteral(" O'Hara "), cv::asItems(&combo).get());
        QStringList got = texts(combo);
        // The order of these entries is not part of what is checked, so they are sorted before the
        // comparison.
        got.sort();
        QCOMPARE(got, (QStringList{QStringLiteral("Home"), QStringLiteral("Home:Rent")}));
        // The payee has three transactions in this account and must still be listed once.
        m_db.LoadAccountPayee(acc, cv::asItems(&combo).get());
        QCOMPARE(texts(combo), QStringList{QStringLiteral("O'Hara")});
    }

    // The flag drops exactly one period, the "Once" entry. The full count is taken from the first
    // load instead of being written down, so adding periods to the data file does not break the
    // test.
    void periodsAndTransTypes() {
        QComboBox combo;
        m_db.LoadPeriods(cv::asItems(&combo).get());
        const int all = combo.count();
        QVERIFY(all > 1);
        m_db.LoadPeriods(cv::asItems(&combo).get(), true);
        QCOMPARE(combo.count(), all - 1);
        QVERIFY(!texts(combo).contains(QStringLiteral("Once"), Qt::CaseInsensitive));

        // Kind 0 offers two entries, with the values 1 and -1; kinds 1 and 2 add a third behind
        // them, so the first two indexes mean the same for all three kinds.
        for (int kind : {0, 1, 2}) {
            m_db.LoadTransType(cv::asItems(&combo).get(), kind);
            QCOMPARE(combo.count(), kind == 0 ? 2 : 3);
            QCOMPARE(combo.itemData(0).toInt(), 1);
            QCOMPARE(combo.itemData(1).toInt(), -1);
        }
        // The combo still holds the rows of the last pass, kind 2, so index 2 exists.
        QCOMPARE(combo.itemText(2), QStringLiteral("Reverse"));
    }
};

// The tests create real widgets, which need a QApplication; QTEST_MAIN supplies it where the
// guiless variant would not.
QTEST_MAIN(TestLoaders)
#include "test_loaders.moc"
