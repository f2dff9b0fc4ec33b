// Payees, categories, look-ups, attachments, keywords and duplicate-name
// checks on a real encrypted data file.
#include <QtTest>

#include "support/DataFileFixture.h"
#include "LedgerTestRows.h"
#include "support/ScriptedMessages.h"
#include "store/clsCorvanta.h"

using namespace cvtest;
using cv::clsCorvanta;

namespace {
// Gives an id as decimal text, ready to be appended to a statement that ends in "= " or put into
// an id list.
QString n(int v) { return QString::number(v); }
// Adds a transaction of -1 so that a payee or category counts as used. The parameters come as
// account, payee, category, but the statement names CategoryID before PayeeID, so the arg() calls
// pass category second. Swapping them would still compile, because all three are ints.
int addTrans(int account, int payee, int category) {
    run(QStringLiteral("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, Amount, [Date]) "
                       "VALUES (%1,%2,1,%3,-1,#01/02/2024#)")
            .arg(account).arg(category).arg(payee));
    return lastId(QStringLiteral("tblTransactions"), QStringLiteral("TransactionID"));
}
} // namespace

// Each test function, and each row of a data-driven one, runs on its own new data file, because Qt
// Test calls init() and cleanup() around every run. That is why tests may compare whole-table
// counts and need not remove what they add.
class TestReferenceWrites : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    // Built once with the test object, before the first init() has made a data file, and then
    // reused while the files behind it change. A clsCorvanta therefore has to work with whichever
    // file is current at the time of a call.
    clsCorvanta m_db;
    // Id of the "Checking" account that init() adds to the current file. It is set again for each
    // run, so it must not be carried over from one run to the next.
    int m_acc = 0;

private slots:
    void init() {
        // Assigning to the pointer builds the new fixture before the old one is destroyed. Since
        // cleanup() has already emptied the pointer, two fixtures never exist side by side.
        m_fx = std::make_unique<DataFileFixture>(false);
        m_acc = addAccount(QStringLiteral("Checking"));
    }
    void cleanup() { m_fx.reset(); }

    // Each row gives a name as first entered and a second spelling that must lead to the same
    // payee. The spellings differ in letter case, in the first row also in outer blanks, and the
    // last row needs case rules beyond ASCII.
    void setPayeeFindsAnyCase_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("again");
        QTest::newRow("apostrophe, blanks") << "  O'Neil  " << "o'neil";
        QTest::newRow("quote games") << "x' OR '1'='1" << "X' or '1'='1";
        QTest::newRow("unicode case") << QStringLiteral("Édith Café") << QStringLiteral("édith café");
    }
    void setPayeeFindsAnyCase() {
        QFETCH(QString, first);
        QFETCH(QString, again);
        const int before = count(QStringLiteral("from tblPayees"));
        const int id = m_db.SetPayee(first);
        QVERIFY(id > 0);
        QCOMPARE(count(QStringLiteral("from tblPayees")), before + 1);
        // The stored name loses its outer blanks but keeps the case in which it was typed, so "
        // O'Neil  " is read back as "O'Neil".
        QCOMPARE(scalar(QStringLiteral("Select Payee from tblPayees Where PayeeID = ") + n(id)).toString(),
                 first.trimmed());
        QCOMPARE(scalar(QStringLiteral("Select Investment from tblPayees Where PayeeID = ") + n(id)).toInt(), 0);
        // The second spelling must give the first id, and the unchanged count proves that no
        // further row was written on the way.
        QCOMPARE(m_db.SetPayee(again), id);
        QCOMPARE(count(QStringLiteral("from tblPayees")), before + 1);
    }

    // Payees and investments share tblPayees and are told apart by the Investment column. With
    // only the investment "ACME" stored, looking up "acme" has to yield another row with
    // Investment 0. A search by name alone would return the investment's id.
    void setPayeeIgnoresInvestments() {
        const int inv = addPayee(QStringLiteral("ACME"), 1);
        const int payee = m_db.SetPayee(QStringLiteral("acme"));
        QVERIFY(payee != inv);
        QCOMPARE(scalar(QStringLiteral("Select Investment from tblPayees Where PayeeID = ") + n(payee)).toInt(), 0);
    }

    void findOrCreateAccountTypeBankAccount() {
        const int bank = m_db.SetBank(QStringLiteral("Lloyd's"));
        QCOMPARE(m_db.SetBank(QStringLiteral("LLOYD'S ")), bank);
        // The doubled apostrophe is how SQL writes a single one inside a quoted text. A count of 1
        // shows that "LLOYD'S " found the first bank and did not add a second.
        QCOMPARE(count(QStringLiteral("from tblBank Where Bank = 'Lloyd''s'")), 1);
        const int type = m_db.SetAccountType(QStringLiteral("Pension"));
        QCOMPARE(m_db.SetAccountType(QStringLiteral("pension")), type);
        // A type created from its name alone has no description, and the column is expected to
        // read as Null.
        QVERIFY(scalar(QStringLiteral("Select Description from tblAccountType Where AccountTypeID = ") + n(type)).isNull());

        const int savings = addAccount(QStringLiteral("Savings"), 0, 1, QStringLiteral("12-34"));
        addAccount(QStringLiteral("NoNumber"));
        QCOMPARE(m_db.SetAccount(QStringLiteral("savings ")), savings); // closed ones too
        // With true as second argument the text is matched against the account number and no
        // longer against the name. "12-34" therefore finds the account while "Savings" gives 0 in
        // the next check.
        QCOMPARE(m_db.SetAccount(QStringLiteral("12-34"), true), savings);
        QCOMPARE(m_db.SetAccount(QStringLiteral("Savings"), true), 0);
        // SetAccount answers 0 for an unknown name, unlike SetBank and SetAccountType above, which
        // return the id of a new row. Callers have to handle the 0.
        QCOMPARE(m_db.SetAccount(QStringLiteral("Nowhere")), 0);
    }

    // Turns comma-separated id lists into display names. An id without a row, such as 99999, is
    // dropped without leaving a stray separator, and two sub-categories of "Car" give that name
    // once because GetCategoryIN reports the category and not the sub-category.
    void idListsToNames() {
        const int a = addPayee(QStringLiteral("Alpha"));
        const int b = addPayee(QStringLiteral("Beta"));
        QCOMPARE(m_db.GetPayeeIN(n(a) + QStringLiteral(",") + n(b)), QStringLiteral("Alpha, Beta"));
        QCOMPARE(m_db.GetPayeeIN(n(a) + QStringLiteral(",99999")), QStringLiteral("Alpha"));
        const int s1 = addCategory(QStringLiteral("Car"), QStringLiteral("Fuel"));
        const int s2 = addCategory(QStringLiteral("Car"), QStringLiteral("Tax"));
        QCOMPARE(m_db.GetCategoryIN(n(s1) + QStringLiteral(",") + n(s2)), QStringLiteral("Car"));
        // Only lists of numbers reach the statement.
        QCOMPARE(m_db.GetPayeeIN(QStringLiteral("1) OR (1=1")), QString());
    }

    void subCategoryFindOrCreate() {
        const int before = count(QStringLiteral("from tblCategory"));
        const int lunch = m_db.SetiSubCategory(QStringLiteral("Meals"), QStringLiteral("Lunch"));
        // Neither "Meals" nor its sub-category exists yet, so one call adds two rows: the
        // top-level category and "Lunch" below it. The id returned is that of the "Lunch" row.
        QCOMPARE(count(QStringLiteral("from tblCategory")), before + 2);
        QCOMPARE(scalar(QStringLiteral("Select SubCategory from tblCategory Where CategoryID = ") + n(lunch)).toString(),
                 QStringLiteral("Lunch"));
        QCOMPARE(count(QStringLiteral("from tblCategory Where Category = 'Meals' AND [Type] = 0")), 2);
        QCOMPARE(m_db.SetiSubCategory(QStringLiteral("meals"), QStringLiteral("LUNCH")), lunch);
        QCOMPARE(count(QStringLiteral("from tblCategory")), before + 2);

        // A sub-category of blanks counts as none, so only the top-level row for "Books" is added.
        // That makes before + 3 in total, two rows from "Meals" and one from here, and the id
        // returned belongs to the top-level row.
        const int top = m_db.SetiSubCategory(QStringLiteral("Books"), QStringLiteral("   "));
        QCOMPARE(count(QStringLiteral("from tblCategory")), before + 3);
        QCOMPARE(scalar(QStringLiteral("Select SubCategory from tblCategory Where CategoryID = ") + n(top)).toString(),
                 QString());
        QCOMPARE(m_db.SetCategory(QStringLiteral("CREDIT")), 1);
        // SetCategory gives 0 for an unknown name, whereas SetiSubCategory creates what it does
        // not find.
        QCOMPARE(m_db.SetCategory(QStringLiteral("Nothing'here")), 0);
    }

    void categoryRenameCascade_data() {
        QTest::addColumn<bool>("parent");
        QTest::addColumn<int>("renamed");
        QTest::newRow("top-level with its subs") << true << 3;
        QTest::newRow("the row only") << false << 1;
    }
    // Passing an existing id makes AddCategory edit that row and return the same id. The category
    // name is repeated in each sub-category row, so renaming a top-level category has to touch all
    // of them: "Travel", "Rail" and "Air" make 3 rows under "Trips" when the parent flag is set.
    // Without the flag only the row with the given id changes.
    void categoryRenameCascade() {
        QFETCH(bool, parent);
        QFETCH(int, renamed);
        const int travel = addCategory(QStringLiteral("Travel"), QString(), -1);
        addCategory(QStringLiteral("Travel"), QStringLiteral("Rail"), -1);
        addCategory(QStringLiteral("Travel"), QStringLiteral("Air"), -1);
        QCOMPARE(m_db.AddCategory(QStringLiteral("Trips"), QString(), QStringLiteral("d"), -1, 0, 0, travel, parent),
                 travel);
        QCOMPARE(count(QStringLiteral("from tblCategory Where Category = 'Trips'")), renamed);
    }

    void subCategoryRowsOfCategory() {
        const int food = addCategory(QStringLiteral("Food"));
        const int sub = addCategory(QStringLiteral("Food"), QStringLiteral("Snacks"));
        // This row has the right category name, but its SubCategory is Null and its Type is -1. It
        // must not appear among the ids expected below.
        run(QStringLiteral("INSERT INTO tblCategory (Category, SubCategory, [Type]) VALUES ('Food', Null, -1)"));
        QString name = QStringLiteral("Food");
        QList<int> ids;
        for (auto rs = m_db.GetSubCategory(name); !rs->Eof(); rs->MoveNext())
            ids << rs->value(QStringLiteral("CategoryID")).toInt();
        // The top-level row is part of the result and comes before its sub-category, so a caller
        // that wants sub-categories only has to skip it.
        QCOMPARE(ids, (QList<int>{food, sub}));
        QCOMPARE(m_db.GetParentCategoryID(sub), food);
    }

    // Deleting a top-level category removes its unused sub-categories but keeps those with
    // transactions. The parent has to stay as long as one of them does, or "Used" would be left
    // without its top-level row.
    void deleteCategoryKeepsUsedRows() {
        const int food = addCategory(QStringLiteral("Food"));
        const int used = addCategory(QStringLiteral("Food"), QStringLiteral("Used"));
        const int unused = addCategory(QStringLiteral("Food"), QStringLiteral("Unused"));
        addTrans(m_acc, addPayee(QStringLiteral("P")), used);
        m_db.DeleteCategory(food);
        QCOMPARE(count(QStringLiteral("from tblCategory Where CategoryID IN (%1,%2)").arg(food).arg(used)), 2);
        QCOMPARE(count(QStringLiteral("from tblCategory Where CategoryID = ") + n(unused)), 0);
        // Category 1 survives although this test gives it no transaction, so being unused is not
        // enough for a category to be deleted.
        m_db.DeleteCategory(1);
        QCOMPARE(count(QStringLiteral("from tblCategory Where CategoryID = 1")), 1);
    }

    // An investment goes only when no transaction refers to it, and its price history goes or
    // stays with it. Both investments get a history row, so the test would notice prices lost for
    // "Held" as well as prices left behind for "Sold".
    void deleteInvestmentAndPayees() {
        const int used = addPayee(QStringLiteral("Held"), 1);
        const int gone = addPayee(QStringLiteral("Sold"), 1);
        addTrans(m_acc, used, 1);
        for (int id : {used, gone})
            run(QStringLiteral("INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (%1, #01/01/2024#, 3.5)").arg(id));
        m_db.DeleteInvestment(used);
        m_db.DeleteInvestment(gone);
        QCOMPARE(count(QStringLiteral("from tblPayees Where PayeeID = ") + n(used)), 1);
        QCOMPARE(count(QStringLiteral("from tblHistory Where PayeeID = ") + n(used)), 1); // stays with its investment
        QCOMPARE(count(QStringLiteral("from tblPayees Where PayeeID = ") + n(gone)), 0);
        QCOMPARE(count(QStringLiteral("from tblHistory Where PayeeID = ") + n(gone)), 0);

        const int a = addPayee(QStringLiteral("A"));
        const int b = addPayee(QStringLiteral("B"));
        addTrans(m_acc, a, 1);
        // Payee a still has a transaction, so this call must change nothing.
        m_db.DeletePayee(a);
        QCOMPARE(count(QStringLiteral("from tblPayees Where PayeeID = ") + n(a)), 1);
        // Merging moves the transactions away from a but leaves the payee row in place. Removing
        // the payee takes the separate DeletePayee call below, which now succeeds because nothing
        // refers to a any more.
        m_db.MergePayee(a, b);
        QCOMPARE(count(QStringLiteral("from tblTransactions Where PayeeID = ") + n(a)), 0);
        QCOMPARE(count(QStringLiteral("from tblPayees Where PayeeID = ") + n(a)), 1);
        m_db.DeletePayee(a);
        QCOMPARE(count(QStringLiteral("from tblPayees Where PayeeID = ") + n(a)), 0);
    }

    void mergeCategory() {
        const int oldC = addCategory(QStringLiteral("Old"));
        const int newC = addCategory(QStringLiteral("New"));
        const int t = addTrans(m_acc, addPayee(QStringLiteral("P")), oldC);
        // As with payees, merging changes the transactions only; the old category row is still
        // there afterwards.
        m_db.MergeCategory(oldC, newC);
        QCOMPARE(trans(t, QStringLiteral("CategoryID")).toInt(), newC);
        QCOMPARE(count(QStringLiteral("from tblCategory Where CategoryID = ") + n(oldC)), 1);
    }

    void attachmentsAndKeywords() {
        const int t = addTrans(m_acc, addPayee(QStringLiteral("P")), 1);
        m_db.AddAttachment(t, QStringLiteral("O'Neil receipt.pdf"), QStringLiteral("/home/u/O'Neil receipt.pdf"), QString());
        // The same file and path for the same transaction is stored once. The third call has the
        // same file name under another folder and counts as a separate attachment, hence 2 rows.
        m_db.AddAttachment(t, QStringLiteral("O'Neil receipt.pdf"), QStringLiteral("/home/u/O'Neil receipt.pdf"), QString());
        m_db.AddAttachment(t, QStringLiteral("O'Neil receipt.pdf"), QStringLiteral("/other/O'Neil receipt.pdf"), QString());
        int rows = 0;
        for (auto rs = m_db.GetAttachment(t); !rs->Eof(); rs->MoveNext()) ++rows;
        QCOMPARE(rows, 2);
        m_db.DeleteAttachments(t);
        // The second call finds nothing left to delete and must pass without harm.
        m_db.DeleteAttachments(t);
        QCOMPARE(count(QStringLiteral("from tblAttachments")), 0);

        run(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('Tax')"));
        const int kw = lastId(QStringLiteral("tblKeywords"), QStringLiteral("KeywordID"));
        m_db.UpdateKeywordLink(t, QStringLiteral("TAX"), true);
        // Linking again in another letter case must find the existing link, so the count stays at
        // 1.
        m_db.UpdateKeywordLink(t, QStringLiteral("tax"), true);
        QCOMPARE(count(QStringLiteral("from tblKeywordLink")), 1);
        QVERIFY(!m_db.GetKeywordLink(t, QStringLiteral("Tax"))->Eof());
        // An unknown keyword is ignored: no link is written for it.
        m_db.UpdateKeywordLink(t, QStringLiteral("unknown"), true);
        QCOMPARE(count(QStringLiteral("from tblKeywordLink")), 1);
        m_db.UpdateKeywordLink(t, QStringLiteral("Tax"), false);
        QCOMPARE(count(QStringLiteral("from tblKeywordLink")), 0);
        m_db.UpdateKeywordLink(t, QStringLiteral("Tax"), true);
        // The link is made again first so that deleting the keyword has something to take along. A
        // link left behind would point to a KeywordID that no longer exists.
        m_db.DeleteKeyword(kw);
        QCOMPARE(count(QStringLiteral("from tblKeywordLink")), 0);
        QVERIFY(m_db.GetKeyword(kw)->Eof());
    }

    // Describes what a user typed, whether the edited record is the stored one, and what the check
    // must answer. The text columns use an empty string for "nothing special": no message box, or
    // a record found of the same kind.
    void duplicateChecks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ownId");      // the edited record is the stored one
        QTest::addColumn<bool>("duplicate");
        QTest::addColumn<QString>("message"); // empty: no box
        QTest::addColumn<QString>("found");   // the kind of the record found, when another than `kind`
        QTest::newRow("payee other case") << "payee" << "o'neil" << false << true << "Payee already exists" << "";
        QTest::newRow("payee own record") << "payee" << "O'Neil" << true << false << "" << "";
        QTest::newRow("payee new name") << "payee" << "Smith" << false << false << "" << "";
        // The payee check also finds investments, and it still words its message for a payee. The
        // reverse does not hold: in the next row an investment may share its name with a payee.
        QTest::newRow("payee named like investment") << "payee" << "ACME PLC" << false << true << "Payee already exists" << "investment";
        QTest::newRow("investment named like payee") << "investment" << "o'neil" << false << false << "" << "";
        QTest::newRow("investment") << "investment" << "acme plc" << false << true << "Investment already exists" << "";
        QTest::newRow("account") << "account" << "CHECKING" << false << true << "Account already exists" << "";
        QTest::newRow("account own") << "account" << "Checking" << true << false << "" << "";
        QTest::newRow("bank") << "bank" << "the bank" << false << true << "Bank already exists" << "";
        QTest::newRow("account type") << "accounttype" << "BROKER'S" << false << true << "Account group already exists" << "";
        QTest::newRow("payment") << "payment" << "import" << false << true << "Payment already exists" << "";
        QTest::newRow("keyword") << "keyword" << "TAX" << false << true << "Keyword already exists" << "";
        // The only duplicate in this table that is reported through the returned id alone, without
        // a message box.
        QTest::newRow("category top-level") << "category" << "food" << false << true << "" << "";
        // "Orphan" exists only as the category text of a sub-category row. Without a top-level row
        // of its own it is not a duplicate.
        QTest::newRow("category only as parent text") << "category" << "orphan" << false << false << "" << "";
        QTest::newRow("sub-category") << "subcategory" << "snacks" << false << true << "Sub category already exists" << "";
    }
    void duplicateChecks() {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(bool, ownId);
        QFETCH(bool, duplicate);
        QFETCH(QString, message);
        QFETCH(QString, found);
        // Maps each kind to the id of its stored record, so the rows can name records whose ids
        // are known only at run time.
        QHash<QString, int> stored;
        stored[QStringLiteral("payee")] = addPayee(QStringLiteral("O'Neil"));
        stored[QStringLiteral("investment")] = addPayee(QStringLiteral("ACME PLC"), 1);
        stored[QStringLiteral("account")] = m_acc;
        run(QStringLiteral("INSERT INTO tblBank (Bank) VALUES ('The Bank')"));
        stored[QStringLiteral("bank")] = lastId(QStringLiteral("tblBank"), QStringLiteral("BankID"));
        run(QStringLiteral("INSERT INTO tblAccountType (AccountType) VALUES ('Broker''s')"));
        stored[QStringLiteral("accounttype")] = lastId(QStringLiteral("tblAccountType"), QStringLiteral("AccountTypeID"));
        stored[QStringLiteral("payment")] = paymentImport();
        run(QStringLiteral("INSERT INTO tblKeywords (Keyword) VALUES ('Tax')"));
        stored[QStringLiteral("keyword")] = lastId(QStringLiteral("tblKeywords"), QStringLiteral("KeywordID"));
        stored[QStringLiteral("category")] = addCategory(QStringLiteral("Food"));
        stored[QStringLiteral("subcategory")] = addCategory(QStringLiteral("Food"), QStringLiteral("Snacks"));
        addCategory(QStringLiteral("Orphan"), QStringLiteral("Child"));

        // Must exist before the check runs, since it records the message boxes that the check
        // raises.
        ScriptedMessages boxes;
        // An own id of 0 stands for a new record that has not been saved yet.
        const int own = ownId ? stored[kind] : 0;
        // Neither expected value can be -1, so a row whose kind matches no branch below fails and
        // does not pass by accident.
        int result = -1;
        if (kind == QLatin1String("payee")) result = m_db.CheckDupPayee(typed, own);
        else if (kind == QLatin1String("investment")) result = m_db.CheckDupInvestment(typed, own);
        else if (kind == QLatin1String("account")) result = m_db.CheckDupAccount(typed, own);
        else if (kind == QLatin1String("bank")) result = m_db.CheckDupBank(typed, own);
        else if (kind == QLatin1String("accounttype")) result = m_db.CheckDupAccountType(typed, own);
        else if (kind == QLatin1String("payment")) result = m_db.CheckDupPayment(typed, own);
        else if (kind == QLatin1String("keyword")) result = m_db.CheckDupKeyword(typed, own);
        else if (kind == QLatin1String("category")) result = m_db.CheckDupCategory(typed, own);
        else if (kind == QLatin1String("subcategory")) result = m_db.CheckDupSubCategory(QStringLiteral("FOOD"), typed, own);
        // A duplicate is answered with the id of the record found, otherwise the caller gets its
        // own id back. For "payee named like investment" that is the investment's id, taken
        // through the found column; for "payee new name" it is 0.
        QCOMPARE(result, duplicate ? stored[found.isEmpty() ? kind : found] : own);
        if (message.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
        } else {
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text, message);
            QCOMPARE(boxes.last().title, QStringLiteral("Duplicate Record"));
            QCOMPARE(boxes.last().style, int(cv::vbOKOnly | cv::vbInformation));
        }
    }

    void blankSubCategoryCheck() {
        ScriptedMessages boxes;
        // A blank sub-category ends the check early with 0 and no box. It does not hand back the
        // own id, here 5, as the other checks do when they find no duplicate.
        QCOMPARE(m_db.CheckDupSubCategory(QStringLiteral("Food"), QStringLiteral("  "), 5), 0);
        QCOMPARE(boxes.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReferenceWrites)
#include "test_referencewrites.moc"
