/*
 * Checks the helpers behind the program's lists: column widths kept in settings, selection,
 * completion in combo boxes, copying, typed sorting and the look of the rows. Widths and mouse
 * positions are in twips, 15 to a pixel. ListView counts rows and columns from 1, while the
 * selection functions and the Qt model count from 0. The flags in mod and the test locale steer
 * the helpers and are shared by all tests, so init sets them again before each test and each data
 * row. Tests that touch settings create a TempEnv first.
 */
#include <QtTest>

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "common/ui/ModListView.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "support/TempEnv.h"
#include "support/Settings.h"

using namespace cv;
using cvtest::setting;
using cvtest::putSetting;

namespace {

// A list 600 pixels (9000 twips) wide with the given column headers.
void makeColumns(ListView& lv, const QStringList& headers, double width = 1000) {
    lv.resize(600, 300);
    for (const QString& h : headers) lv.addColumn(h, width);
}

// Returns the widths in twips, so fractions such as 1200.5 can be compared exactly.
QList<double> widths(const ListView& lv) {
    QList<double> w;
    for (int i = 1; i <= lv.columnCount(); ++i) w << lv.column(i)->width();
    return w;
}

// One column of texts with the given header tag; returns the list.
void fillColumn(ListView& lv, const QString& tag, const QStringList& cells) {
    lv.addColumn("Key");
    lv.addColumn("Value")->setTag(tag);
    for (int i = 0; i < cells.size(); ++i) {
        // The row's own text is its original number, counted from 1. After a sort it still tells
        // which cell and tags the row started with.
        ListItem* it = lv.addItem(QString::number(i + 1) + "*", QString::number(i + 1));
        it->setSubItem(1, cells[i]);
        it->setSubItemTag(1, "t" + QString::number(i + 1));
        it->setTag("row" + QString::number(i + 1));
    }
}

// Sub-items number one below columns: sub 1 is the second column, and sub 0 would be the row's own
// text.
QStringList columnTexts(const ListView& lv, int sub) {
    QStringList out;
    for (int i = 1; i <= lv.count(); ++i) out << lv.item(i)->subItem(sub);
    return out;
}

} // namespace

class TestListHelpers : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and data row. specialColumns switches the Ref column off and
    // listStyle switches the ledger colours on; without this reset both would carry over into
    // later tests.
    void init() {
        mod::ShowDescColumn = mod::ShowRefColumn = mod::ShowStatusColumn = true;
        mod::ShowGridLines = true;
        mod::UseLedgerColours = false;
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void cleanup() { clearTestLocale(); }

    // ---- column widths

    void valueNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        QTest::newRow("bank") << "lvBank" << 0 << "chT";
        // The list's name is matched without regard to case.
        QTest::newRow("capitals") << "LVBANK" << 0 << "chT";
        QTest::newRow("invest trans") << "lvInvestTrans" << 0 << "chIT";
        QTest::newRow("loan 0") << "lvLoan" << 0 << "chL0";
        // Two lists share the name lvLoan, and their control index tells them apart.
        QTest::newRow("loan 1") << "lvLoan" << 1 << "chL1";
        QTest::newRow("lookup") << "lvLookUp" << 0 << "chL";
        // An unknown list gets an empty value name, which makes SetColumnWidths leave both the
        // settings and the widths alone.
        QTest::newRow("unknown") << "lvOther" << 0 << "";
    }
    void valueNames() {
        QFETCH(QString, name);
        QFETCH(int, index);
        ListView lv;
        lv.setObjectName(name);
        lv.setControlIndex(index);
        QTEST(ColumnWidthsValueName(lv), "value");
    }

    void storeAndRestoreThroughSettings() {
        cvtest::TempEnv env;
        ListView lv;
        lv.setObjectName("LVBANK");
        makeColumns(lv, {"Date", "Payee", "Amount"});
        lv.column(1)->setWidth(1440);
        lv.column(2)->setWidth(2880);
        lv.column(3)->setWidth(1200.5);
        // True writes the widths to settings, false reads them back into the columns.
        SetColumnWidths(lv, true);
        QCOMPARE(setting("chT"), QStringLiteral("1440|2880|1200.5"));

        ListView again;
        // Spelled differently from the list that stored the widths, yet it finds the same value.
        again.setObjectName("lvBank");
        makeColumns(again, {"Date", "Payee", "Amount"});
        SetColumnWidths(again, false);
        QCOMPARE(widths(again), QList<double>({1440, 2880, 1200.5}));

        // A list that has no settings value reads and writes nothing.
        ListView other;
        other.setObjectName("lvOther");
        makeColumns(other, {"A"});
        SetColumnWidths(other, true);
        SetColumnWidths(other, false);
        QCOMPARE(widths(other), QList<double>({1000}));
    }

    void restoreCases() {
        cvtest::TempEnv env;
        ListView lv;
        lv.setObjectName("lvPayee");
        makeColumns(lv, {"A", "B", "C", "D"});
        // No stored value: the room inside the list shared out, so that the
        // columns fit without a sideways scroll bar, also beside the
        // vertical one of a long list.
        SetColumnWidths(lv, false);
        const QList<double> shared = widths(lv);
        // Four equal widths: without a stored value no column is favoured.
        QCOMPARE(shared, QList<double>(4, shared.first()));
        // Sixty rows can't fit in 300 pixels, which forces the vertical scroll bar and narrows the
        // room for the columns.
        for (int i = 1; i <= 60; ++i) lv.addItem(QString::number(i), QStringLiteral("Row %1").arg(i));
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        // Scroll bars are laid out while events are processed, so the check is repeated until the
        // bar appears.
        QTRY_VERIFY(lv.verticalScrollBar()->isVisible());
        QVERIFY(!lv.horizontalScrollBar()->isVisible());
        // The lower bound: dividing by 15 turns twips into pixels, and the four columns together
        // may leave less than 8 pixels of the viewport unused.
        QVERIFY(4 * shared.first() / 15 > lv.viewport()->width() - 8);
        lv.hide();
        // Fewer entries than columns, and an entry that is not a number.
        putSetting("chP", "1000|abc|3000");
        // 500 marks a column that the restore did not touch: the second, whose entry is "abc", and
        // the fourth, which has no entry.
        for (int i = 1; i <= 4; ++i) lv.column(i)->setWidth(500);
        SetColumnWidths(lv, false);
        QCOMPARE(widths(lv), QList<double>({1000, 500, 3000, 500}));
        // An empty stored value: ordinary columns keep their widths.
        putSetting("chP", "");
        SetColumnWidths(lv, false);
        QCOMPARE(widths(lv), QList<double>({1000, 500, 3000, 500}));
    }

    void specialColumns() {
        cvtest::TempEnv env;
        putSetting("chT", "100|3000|200|300|400");
        ListView lv;
        lv.setObjectName("lvBank");
        makeColumns(lv, {"Date", "Description", "Ref", "Status", "Description 2"}, 0);
        lv.column(2)->setWidth(1500);
        // A switched-off column must end at 0 although 200 is stored for it.
        mod::ShowRefColumn = false;
        SetColumnWidths(lv, false);
        // Description on and 1500 wide keeps 1500; Ref off is 0; Status on
        // and 0 wide gets a tenth of the list; "Description 2" is ordinary.
        QCOMPARE(widths(lv), QList<double>({100, 1500, 0, 900, 400}));
        lv.column(4)->setWidth(0);
        // Storing first mends the columns: Status is shown but has width 0, so it gets 9000 / 10 =
        // 900 again. The mended widths are what goes to settings and what the list shows.
        SetColumnWidths(lv, true);
        QCOMPARE(setting("chT"), QStringLiteral("100|1500|0|900|400"));
        QCOMPARE(lv.column(4)->width(), 900.0);
    }

    void regionalDecimalSeparator() {
        cvtest::TempEnv env;
        // Replaces the British locale from init. Numbers are now written with a decimal comma,
        // which can't clash with the bar between entries.
        setTestLocale(QLocale(QLocale::German, QLocale::Germany));
        ListView lv;
        lv.setObjectName("lvCategory");
        makeColumns(lv, {"A", "B"});
        lv.column(1)->setWidth(1200.5);
        lv.column(2)->setWidth(12345);
        SetColumnWidths(lv, true);
        QCOMPARE(setting("chC"), QStringLiteral("1200,5|12345"));
        // Changed on purpose, so that the 1200.5 found below must have been read back from
        // "1200,5".
        lv.column(1)->setWidth(1);
        SetColumnWidths(lv, false);
        QCOMPARE(lv.column(1)->width(), 1200.5);
    }

    // A list without columns has no widths: what is stored stays.
    void listWithoutColumnsKeepsStoredWidths() {
        cvtest::TempEnv env;
        ListView lv;
        lv.setObjectName("lvSchedule");
        // Nothing is stored yet, and storing a list without columns must not create an entry
        // either, not even an empty one.
        SetColumnWidths(lv, true);
        QCOMPARE(setting("chS"), QStringLiteral("<missing>"));
        putSetting(QStringLiteral("chS"), QStringLiteral("900|800"));
        SetColumnWidths(lv, true);
        QCOMPARE(setting("chS"), QStringLiteral("900|800"));
    }

    void fitColumns() {
        ListView lv;
        lv.resize(690, 300);   // 10350 twips: 10050 to share
        lv.addColumn("A", 1000);
        lv.addColumn("Description", 0);
        lv.addColumn("B", 1000);
        mod::ShowDescColumn = false;
        FitListViewColumns(lv);
        // The hidden Description column gets nothing, so the two others share the room: 10050 / 2
        // = 5025.
        QCOMPARE(widths(lv), QList<double>({5025, 0, 5025}));
        ListView zero;
        zero.resize(600, 300);
        zero.addColumn("A", 0);
        zero.addColumn("Status", 0);
        FitListViewColumns(zero);
        // Columns that are all 0 wide each get a tenth of the list, 9000 / 10 = 900, and don't
        // fill it.
        QCOMPARE(widths(zero), QList<double>({900, 900}));

        // Titles wider than their share: the other columns give the room,
        // and the last column still ends inside the list.
        ListView narrow;
        narrow.resize(420, 200);
        narrow.addColumn("Date", 6000);
        narrow.addColumn("Payee", 3000);
        // In proportion alone these four would nearly vanish: the widths add up to 9400, and 100
        // of that in a list of 6300 twips is under 5 pixels, too little for any title.
        for (const char* t : {"Particulars", "Paid Out", "Paid In", "Total"}) narrow.addColumn(t, 100);
        FitListViewColumns(narrow);
        QHeaderView* header = narrow.header();
        // Header sections count from 0, so section 2 is "Particulars".
        QVERIFY(header->sectionSize(2) >= header->fontMetrics().horizontalAdvance("Particulars"));
        // The last column must end 20 pixels short of the list's width, the same 300 twips that
        // were kept free in the first list.
        QVERIFY2(header->sectionPosition(5) + header->sectionSize(5) <= 420 - 20,
                 qPrintable(QString::number(header->sectionPosition(5) + header->sectionSize(5))));
        // Date and Payee give up room for the titles, but the wider one stays the wider.
        QVERIFY(narrow.column(1)->width() > narrow.column(2)->width());
    }

    // ---- selection

    void selectedItems() {
        ListView lv;
        lv.setMultiSelect(true);
        fillColumn(lv, "", {"a", "b", "c", "d", "e"});
        // The 42 shows whether the list is written to: with nothing selected the count is 0 and
        // rows keeps its old content.
        QList<int> rows{42};
        QCOMPARE(GetSelectedItems(lv, rows), 0);
        QCOMPARE(rows, QList<int>({42}));
        // Selected out of order, yet reported in row order and counted from 0: rows 1, 4 and 5
        // become 0, 3 and 4.
        for (int i : {5, 1, 4}) lv.item(i)->setSelected(true);
        QCOMPARE(GetSelectedItems(lv, rows), 3);
        QCOMPARE(rows, QList<int>({0, 3, 4}));
        QCOMPARE(GetSelectedCount(lv), 3);
        // The search starts after the given row, so -1 takes in the first row, and 4, the last
        // row, leaves nothing to find.
        QCOMPARE(GetNextSelectedItem(lv, -1, LVNI_SELECTED), 0);
        QCOMPARE(GetNextSelectedItem(lv, 0, LVNI_SELECTED), 3);
        QCOMPARE(GetNextSelectedItem(lv, 4, LVNI_SELECTED), -1);
        lv.clearSelection();
        SelectAllItems(lv);
        QCOMPARE(GetSelectedCount(lv), 5);
    }

    void hitTestSelect() {
        ListView lv;
        lv.resize(400, 300);
        fillColumn(lv, "", {"a", "b", "c"});
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        lv.setSelectedItem(lv.item(1));
        // visualRect is relative to the viewport, which lies below the header. The point is mapped
        // to the list because the function takes positions in the list.
        const QPoint p = lv.viewport()->mapTo(&lv, lv.visualRect(lv.model()->index(2, 0)).center());
        // Pixels times 15 gives the twips that the function expects.
        ListViewHitTestSelect(lv, p.x() * 15.0f, p.y() * 15.0f);
        QCOMPARE(lv.selectedRows(), QList<int>({2}));
        // Empty space below the rows: the current row is selected again.
        lv.setSelectedItem(lv.item(2));
        ListViewHitTestSelect(lv, 30 * 15.0f, 290 * 15.0f);
        QCOMPARE(lv.selectedRows(), QList<int>({1}));
        // ... unless its key is empty.
        ListItem* blank = lv.addItem("", "no key");
        lv.setSelectedItem(blank);
        ListViewHitTestSelect(lv, 30 * 15.0f, 290 * 15.0f);
        QCOMPARE(lv.selectedRows(), QList<int>());
    }

    void comboAutoComplete_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        // "Cable" fits as well and stands first in the list, but the search begins at the second
        // item and so meets "Cash".
        QTest::newRow("second item first") << "ca" << 65 << "Cash" << "sh";
        // No item from the second on fits "cab", so the search goes round to the first.
        QTest::newRow("wraps to the first") << "cab" << 66 << "Cable" << "le";
        // The completed text takes the item's spelling, so the typed "CH" becomes "Ch".
        QTest::newRow("upper case") << "CH" << 72 << "Cheque" << "eque";
        // After a deleting key nothing is completed; otherwise the letters just removed would come
        // straight back.
        QTest::newRow("backspace") << "ca" << 8 << "ca" << "";
        QTest::newRow("delete") << "ca" << 46 << "ca" << "";
        QTest::newRow("no match") << "xy" << 89 << "xy" << "";
    }
    void comboAutoComplete() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({"Cable", "Cash", "Cheque"});
        combo.setEditText(typed);
        // Puts the cursor behind the typed text, where it stands after a key press.
        combo.lineEdit()->setCursorPosition(int(typed.size()));
        ComboAutoComplete(&combo, key);
        QTEST(combo.currentText(), "text");
        QTEST(combo.lineEdit()->selectedText(), "selected");
        // The added part is selected from the end of the typed text on, so that the next key typed
        // replaces it.
        if (!combo.lineEdit()->selectedText().isEmpty())
            QCOMPARE(combo.lineEdit()->selectionStart(), int(typed.size()));
    }

    // ---- copy

    void copyRows() {
        ListView lv;
        lv.setMultiSelect(true);
        lv.addColumn("A");
        lv.addColumn("B");
        // A column of width 0 is invisible but is copied all the same.
        lv.addColumn("C", 0);
        // These keys cover each form: a number before a star, no number at all, a plain number,
        // and an empty key.
        const QStringList keys{"7*1", "123*4", "abc", "45", ""};
        for (int i = 0; i < keys.size(); ++i) {
            ListItem* it = lv.addItem(keys[i], QStringLiteral("r%1").arg(i + 1));
            it->setSubItem(1, QStringLiteral("b%1").arg(i + 1));
            // Row 4 has no third cell. It is copied as an empty one, with its tab, so the columns
            // stay aligned.
            if (i != 3) it->setSubItem(2, QStringLiteral("c%1").arg(i + 1));
        }
        lv.item(2)->setSelected(true);
        lv.item(4)->setSelected(true);
        CopySelectedItems(lv);
        // Each row ends in a line break and one more closes the text, which is why copying no rows
        // still gives a single line break.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("r2\tb2\tc2\r\nr4\tb4\t\r\n\r\n"));
        // The part before the star counts, so "123*4" gives 123. A comma follows every key, the
        // last one included.
        QCOMPARE(mod::CopiedKeys, QStringLiteral("123,45,"));
        lv.clearSelection();
        CopySelectedItems(lv);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\r\n"));
        QCOMPARE(mod::CopiedKeys, QString());
        // A single-selection list copies every row.
        lv.setMultiSelect(false);
        lv.item(1)->setSelected(true);
        CopySelectedItems(lv);
        // Five rows and the closing line break make 6.
        QCOMPARE(QGuiApplication::clipboard()->text().count("\r\n"), 6);
        // "abc" and the empty key both count as 0 and still take their place in the list.
        QCOMPARE(mod::CopiedKeys, QStringLiteral("7,123,0,45,0,"));
    }

    // ---- sort

    void typedSort_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("sorted");
        const QStringList nums{"-12.5", "abc", "3", "0", "-2"};
        // A cell without a number sorts below the lowest number, so "abc" comes before -12.5.
        QTest::newRow("numeric asc") << "NUMERIC" << nums << 0 << QStringList{"abc", "-12.5", "-2", "0", "3"};
        QTest::newRow("numeric desc") << "Numeric" << nums << 1 << QStringList{"3", "0", "-2", "-12.5", "abc"};
        // An order of -1 sorts downwards just as 1 does, and the list then reports it as 1.
        QTest::newRow("numeric -1") << "numeric" << nums << -1 << QStringList{"3", "0", "-2", "-12.5", "abc"};
        // Ordered by value and not by digits: 9 comes before 100, and "1,000.5" is read with its
        // thousands separator.
        QTest::newRow("numeric magnitudes") << "NUMERIC" << QStringList{"100", "", "9", "-100", "1,000.5", "-9"} << 0
                                            << QStringList{"", "-100", "-9", "9", "100", "1,000.5"};
        // Equal numbers, and cells without one, keep their rows' order both ways.
        const QStringList ties{"2", "1.0", "x", "1", "", "-0", "0", "1.00"};
        QTest::newRow("numeric ties asc") << "NUMERIC" << ties << 0
                                          << QStringList{"x", "", "-0", "0", "1.0", "1", "1.00", "2"};
        // Descending turns the groups round but not the rows within one: "1.0", "1", "1.00" stand
        // as they did in the ascending case. Simply reversing the ascending list would break this.
        QTest::newRow("numeric ties desc") << "NUMERIC" << ties << 1
                                           << QStringList{"2", "1.0", "1", "1.00", "-0", "0", "x", ""};
        // A tag that names no type sorts as text, so "-12.5" precedes "-2" because "1" precedes
        // "2".
        QTest::newRow("text") << "D" << nums << 0 << QStringList{"-12.5", "-2", "0", "3", "abc"};
        // Read day first, 1/12/2024 is 1 December and comes last. The two cells without a date go
        // to the front in their original order.
        const QStringList dates{"03/02/2024 14:00", "03/02/2024 09:30", "", "not a date", "28/02/2023", "1/12/2024"};
        QTest::newRow("date") << "date" << dates << 0
                              << QStringList{"", "not a date", "28/02/2023", "03/02/2024 09:30", "03/02/2024 14:00", "1/12/2024"};
    }
    void typedSort() {
        QFETCH(QString, tag);
        QFETCH(QStringList, cells);
        QFETCH(int, order);
        ListView lv;
        fillColumn(lv, tag, cells);
        SortListView(lv, 1, order);
        QTEST(columnTexts(lv, 1), "sorted");
        QVERIFY(lv.sorted());
        QCOMPARE(lv.sortKey(), 1);
        QCOMPARE(lv.sortOrder(), std::abs(order));
        // Every cell keeps its text and tags.
        for (int i = 1; i <= lv.count(); ++i) {
            const ListItem* it = lv.item(i);
            // The row's own text gives its old position n, so its cell must still be cells[n - 1]
            // and its tags must still end in n.
            const int n = it->text().toInt();
            QCOMPARE(it->subItem(1), cells[n - 1]);
            QCOMPARE(it->subItemTag(1), "t" + QString::number(n));
            QCOMPARE(it->tag(), "row" + QString::number(n));
        }
    }

    void sortOnFirstColumnAndNoColumns() {
        ListView lv;
        lv.addColumn("Amount")->setTag("NUMERIC");
        // Sorted as text "10" would come before "9", so the result proves that the numeric tag
        // also works on the first column.
        for (const char* t : {"10", "9", "-1"}) lv.addItem("", t);
        SortListView(lv, 0, 0);
        QCOMPARE(lv.dump(), QStringLiteral("-1\n9\n10"));
        ListView none;
        none.addItem("", "b");
        none.addItem("", "a");
        // Without a column there is no tag to sort by: the rows keep their order and the list
        // isn't marked as sorted.
        SortListView(none, 0, 0);
        QVERIFY(!none.sorted());
        QCOMPARE(none.item(1)->text(), QStringLiteral("b"));
    }

    void sortKeys() {
        // Year, month, day and time stand in falling weight with fixed widths, so comparing the
        // keys as text orders them by time.
        QCOMPARE(SortKeyFor("DATE", "03/02/2024 14:05:09"), QStringLiteral("20240203140509"));
        QCOMPARE(SortKeyFor("DATE", "3 February 2024"), QStringLiteral("20240203000000"));
        QCOMPARE(SortKeyFor("DATE", "soon"), QString());
        const QString zeros30(30, '0');
        // Both sides of the point are padded to 30 digits: 28 zeros and "12", then "5" and 29
        // zeros. Equal lengths make text order the same as number order.
        QCOMPARE(SortKeyFor("NUMERIC", "12.5"), QString(28, '0') + "12.5" + QString(29, '0'));
        // For a negative number each digit d becomes 9 - d, so 12.5 turns into 87.4 and the
        // padding zeros into nines. A larger magnitude thus gives a smaller key, and the leading
        // "&" sorts before any digit, which puts negatives below zero.
        QCOMPARE(SortKeyFor("NUMERIC", "-12.5"), "&" + QString(28, '9') + "87.4" + QString(29, '9'));
        QCOMPARE(SortKeyFor("NUMERIC", "0"), zeros30 + "." + zeros30);
        QCOMPARE(SortKeyFor("NUMERIC", "abc"), QString());
        QCOMPARE(SortKeyFor("TEXT", "Abc"), QStringLiteral("Abc"));
        // The keys order as the values do.
        QVERIFY(SortKeyFor("NUMERIC", "-100") < SortKeyFor("NUMERIC", "-9"));
        // The empty key of a cell without a number is below even a negative one, which is why such
        // cells lead an ascending sort.
        QVERIFY(QString() < SortKeyFor("NUMERIC", "-100"));
    }

    void invertDigits() {
        // Digits are replaced one by one, 1 by 8 and 2 by 7; the point stays and the minus sign
        // becomes a space, so the length doesn't change.
        QCOMPARE(InvertDigits("-120.5"), QStringLiteral(" 879.4"));
        QCOMPARE(InvertDigits("907"), QStringLiteral("092"));
    }

    // ---- look

    void listStyle() {
        ListView lv;
        lv.resize(300, 200);
        lv.addColumn("A");
        // Passed by reference: the call can change it, as the check for 0 below shows.
        int code = 1;
        mod::ShowGridLines = true;
        SetListViewStyle(lv, code, false);
        QCOMPARE(code, 0);                      // empty, untagged
        QVERIFY(lv.gridLines());
        QVERIFY(lv.picture().isNull());         // ledger off: background untouched
        // The last argument switches the grid lines off although ShowGridLines is on.
        SetListViewStyle(lv, code, true);
        QVERIFY(!lv.gridLines());

        lv.addItem("1", "x");
        mod::UseLedgerColours = true;
        mod::BackgroundColour1 = 0xFFFFFF;
        mod::BackgroundColour2 = 0xC0FFC0;      // BGR, as stored
        code = 1;
        SetListViewStyle(lv, code, false);
        QCOMPARE(code, 1);
        QCOMPARE(lv.tag(), QStringLiteral("0"));
        // Rows with icons: 17-pixel bands whatever the font.
        QCOMPARE(lv.picture().height(), 34);
        QCOMPARE(lv.rowHeightPixels(), 17);
        // The picture holds two bands of 17 pixels, one for each colour, so y = 0 lies in the
        // first and y = 20 in the second.
        const QImage img = lv.picture().toImage();
        QCOMPARE(QColor(img.pixel(0, 0)), QColor(255, 255, 255));
        QCOMPARE(QColor(img.pixel(0, 20)), QColor(0xC0, 0xFF, 0xC0));
        code = 0;
        SetListViewStyle(lv, code, false);
        // With code 0 the bands follow the font instead: its height plus one pixel.
        QCOMPARE(lv.rowHeightPixels(), QFontMetrics(lv.font()).height() + 1);
        lv.setView(lvwList);
        // The bands belong to the report view, so switching to the list view takes the picture
        // away again.
        SetListViewStyle(lv, code, false);
        QVERIFY(lv.picture().isNull());
    }

    // Space ticks the current row of a list with check boxes whichever
    // column was clicked, and again unticks it; the list tells of each tick.
    void spaceTicksTheCurrentRow() {
        ListView lv;
        lv.resize(500, 200);
        lv.setCheckboxes(true);
        lv.setMultiSelect(true);
        // Called before there are columns or rows, so it has to find the current row when the key
        // is pressed and not now.
        SpaceTicksCurrentRow(lv);
        for (const char* c : {"Date", "Payee", "Total"}) lv.addColumn(QString::fromLatin1(c), 1800);
        for (int i = 1; i <= 3; ++i) {
            ListItem* it = lv.addItem(QStringLiteral("%1*").arg(i), QStringLiteral("0%1/03/2024").arg(i));
            it->setSubItem(1, QStringLiteral("Payee %1").arg(i));
            it->setSubItem(2, QStringLiteral("%1.00").arg(i));
        }
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        // Created after the rows are filled, so that it counts just the ticks made by the keys
        // below.
        QSignalSpy ticks(&lv, &ListView::itemCheck);
        for (int column : {2, 1, 0}) {
            // Model row 1 is the second row, which ListView calls item 2.
            const QRect cell = lv.visualRect(lv.model()->index(1, column));
            QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(lv.selectedItem()->index(), 2);
            QTest::keyClick(&lv, Qt::Key_Space);
            QVERIFY2(lv.item(2)->checked(), qPrintable(QStringLiteral("column %1").arg(column)));
            QTest::keyClick(&lv, Qt::Key_Space);
            QVERIFY(!lv.item(2)->checked());
        }
        // Three columns with one tick and one untick each make 6, so no key press was reported
        // twice.
        QCOMPARE(ticks.count(), 6);
        QVERIFY(!lv.item(1)->checked() && !lv.item(3)->checked());
    }
};

QTEST_MAIN(TestListHelpers)
#include "test_listhelpers.moc"
