#include <QtTest>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <QSignalSpy>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/SortOrder.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "support/DrawnTexts.h"

using cv::ListItem;
using cv::ListView;

class TestListView : public QObject {
    Q_OBJECT

    // A shown list of three columns and `rows` rows "k<i>" / "row i" / "s<i>" / "t<i>".
    static void fill(ListView& lv, int rows) {
        lv.addColumn("Name", 1500);
        lv.addColumn("Amount", 1200, cv::lvwColumnRight);
        lv.addColumn("Memo", 3000);
        for (int i = 1; i <= rows; ++i) {
            ListItem* it = lv.addItem(QStringLiteral("%1*").arg(i), QStringLiteral("row %1").arg(i));
            it->setSubItem(1, QStringLiteral("s%1").arg(i));
            it->setSubItem(2, QStringLiteral("t%1").arg(i));
        }
    }

    // Rows "K<i>" / "row i" / "s<i>", row 2 bold, row 3 red with the icon "PLUS".
    class Rows final : public cv::ListRowSource {
    public:
        explicit Rows(int n) : m_n(n) {}
        int rowCount() const override { return m_n; }
        QString key(int r) const override { return QStringLiteral("K%1").arg(r + 1); }
        int cellCount(int) const override { return 2; }
        QString text(int r, int c) const override {
            return c == 0 ? QStringLiteral("row %1").arg(r + 1) : QStringLiteral("s%1").arg(r + 1);
        }
        bool bold(int r, int c) const override { return r == 1 && c <= 1; }
        QColor foreColor(int r) const override { return r == 2 ? QColor(Qt::red) : QColor(); }
        QString smallIcon(int r) const override { return r == 2 ? QStringLiteral("PLUS") : QString(); }

    private:
        int m_n;
    };

private:
    // Rows of fixed texts, some of them bold (totals).
    class Cells final : public cv::ListRowSource {
    public:
        Cells(QList<QStringList> rows, int boldRow) : m_rows(std::move(rows)), m_bold({boldRow}) {}
        Cells(QList<QStringList> rows, QList<int> boldRows) : m_rows(std::move(rows)), m_bold(std::move(boldRows)) {}
        int rowCount() const override { return int(m_rows.size()); }
        QString key(int r) const override { return QStringLiteral("%1*").arg(r + 1); }
        int cellCount(int r) const override { return int(m_rows[r].size()); }
        QString text(int r, int c) const override { return m_rows[r][c]; }
        bool bold(int r, int) const override { return m_bold.contains(r); }
        QColor foreColor(int) const override { return QColor(); }
        QString smallIcon(int) const override { return QString(); }

    private:
        QList<QStringList> m_rows;
        QList<int> m_bold;
    };

    // A register's columns: a date, two text columns, three of figures.
    static void registerColumns(ListView& lv, double textTwips, double figureTwips) {
        lv.addColumn("Date", 1400)->setTag("Date");
        lv.addColumn("Payee", textTwips)->setTag("Text");
        lv.addColumn("Description", textTwips)->setTag("Text");
        for (const char* title : {"Paid Out", "Paid In", "Balance"})
            lv.addColumn(title, figureTwips, cv::lvwColumnRight)->setTag("Numeric");
    }
    static QList<QStringList> registerRows(bool large) {
        if (!large)
            return {{"12/28/2026", "Shop", "", "12.50", " ", "1,987.50"},
                    {"12/29/2026", "Wages", "", " ", "900.00", "2,887.50"}};
        return {{"12/28/2026", "Acme Corporation Holdings", "", "1,234,569.00", " ", "-1,234,569.00"},
                {"12/29/2026", "Wages", "", " ", "12,015,432.10", "10,780,863.10"},
                {"12/30/2026", "Total", "", "1,234,569.00", "12,015,432.10", "10,780,863.10"}};
    }
    // The room a cell's text has in a column as the list draws it.
    static int textRoom(const ListView& lv, int column) {
        const int margin = lv.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &lv) + 1;
        return lv.columnWidth(column) - 2 * margin;
    }
    // Every non-empty cell of the columns from `first` on shows whole.
    static void verifyWhole(const ListView& lv, int first, int boldRow) {
        QFont bold = lv.font();
        bold.setBold(true);
        for (int r = 1; r <= lv.count(); ++r)
            for (int c = first; c < lv.columnCount(); ++c) {
                const QString text = lv.cellText(r, c);
                const double width = QFontMetricsF(r - 1 == boldRow ? bold : lv.font()).horizontalAdvance(text);
                if (width > textRoom(lv, c))
                    QFAIL(qPrintable(QStringLiteral("\"%1\" (%2 px) is cut in column %3 of %4 px")
                                         .arg(text).arg(width).arg(c + 1).arg(textRoom(lv, c))));
            }
    }
    static int shownTotal(const ListView& lv) {
        int total = 0;
        for (int c = 0; c < lv.columnCount(); ++c) total += lv.columnWidth(c);
        return total;
    }
    static void verifyAsSet(const ListView& lv) {
        for (int c = 1; c <= lv.columnCount(); ++c)
            QCOMPARE(lv.columnWidth(c - 1), cv::twipsToPixels(lv.column(c)->width()));
    }

    // Records the headings' texts as the style draws them, and the sort mark.
    class DrawnTitles final : public QProxyStyle {
    public:
        struct Title {
            QRect rect;
            QString text;
        };
        mutable QList<Title> titles;
        mutable QList<QRect> marks;
        void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                          const QString& text, QPalette::ColorRole role) const override {
            titles.append({rect, text});
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, role);
        }
        void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* painter,
                           const QWidget* widget) const override {
            if (pe == PE_IndicatorHeaderArrow) marks.append(opt->rect);
            QProxyStyle::drawPrimitive(pe, opt, painter, widget);
        }
        // The title drawn in a section of the header.
        Title in(const QHeaderView& header, int section) const {
            const int left = header.sectionViewportPosition(section);
            for (const Title& t : titles)
                if (t.rect.left() >= left && t.rect.right() < left + header.sectionSize(section)) return t;
            return {};
        }
    };

private slots:
    void rowsFromASourceShowAndBecomeItems() {
        ListView lv;
        lv.addColumn("Name");
        lv.addColumn("Memo");
        lv.addItem("old", "from before");
        lv.setRowSource(std::make_shared<Rows>(4));
        QCOMPARE(lv.count(), 4);
        QCOMPARE(lv.model()->rowCount(), 4);
        // What the list paints comes from the source.
        QCOMPARE(lv.model()->data(lv.model()->index(3, 1)).toString(), QStringLiteral("s4"));
        QVERIFY(lv.model()->data(lv.model()->index(1, 1), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!lv.model()->data(lv.model()->index(0, 0), Qt::FontRole).isValid());
        QCOMPARE(lv.model()->data(lv.model()->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // Items carry the same.
        QCOMPARE(lv.dump(true), QStringLiteral("K1|row 1|s1\nK2|row 2|s2\nK3|row 3|s3\nK4|row 4|s4"));
        QVERIFY(lv.item(2)->bold());
        QVERIFY(lv.item(2)->subItemBold(1));
        QCOMPARE(lv.item(3)->smallIcon(), QStringLiteral("PLUS"));
        QCOMPARE(lv.item(3)->foreColor(), QColor(Qt::red));
        QVERIFY(!lv.findKey("old"));
        // Keys are found without regard to case; an item is made once.
        ListItem* third = lv.findKey("k3");
        QVERIFY(third);
        QCOMPARE(third->index(), 3);
        QCOMPARE(lv.item(3), third);
        third->setSubItem(1, "changed");
        QCOMPARE(lv.model()->data(lv.model()->index(2, 1)).toString(), QStringLiteral("changed"));
        // Selection works on rows not made items before.
        lv.setSelectedItem(lv.item(4));
        QCOMPARE(lv.selectedItem()->key(), QStringLiteral("K4"));
    }

    void aSourcedListTakesMoreItemsAndMoves() {
        ListView lv;
        lv.addColumn("Name");
        lv.addColumn("Memo");
        lv.setRowSource(std::make_shared<Rows>(3));
        QVERIFY(!lv.addItem("k2", "a key the source has"));   // keys stay unique
        QVERIFY(lv.addItem("K9", "row 9"));
        QCOMPARE(lv.count(), 4);
        lv.insertItem(1, "K0", "row 0");
        lv.removeItem(3);   // "row 2"
        QCOMPARE(lv.dump(true), QStringLiteral("K0|row 0|\nK1|row 1|s1\nK3|row 3|s3\nK9|row 9|"));
        QCOMPARE(lv.findKey("K3")->index(), 3);
        lv.setSortOrder(cv::lvwDescending);
        lv.setSorted(true);
        QCOMPARE(lv.dump(), QStringLiteral("row 9|\nrow 3|s3\nrow 1|s1\nrow 0|"));
        QCOMPARE(lv.findKey("K1")->index(), 3);
        // Filled again or cleared, the source's rows are gone.
        lv.setRowSource(std::make_shared<Rows>(1));
        QCOMPARE(lv.dump(true), QStringLiteral("K1|row 1|s1"));
        QVERIFY(!lv.findKey("K9"));
        lv.clear();
        QCOMPARE(lv.count(), 0);
        QCOMPARE(lv.model()->rowCount(), 0);
        QVERIFY(!lv.findKey("K1"));
    }

    void itemsKeysAndDump() {
        ListView lv;
        fill(lv, 3);
        QCOMPARE(lv.count(), 3);
        QCOMPARE(lv.dump(), QStringLiteral("row 1|s1|t1\nrow 2|s2|t2\nrow 3|s3|t3"));
        QCOMPARE(lv.findKey("2*")->text(), QStringLiteral("row 2"));
        // Keys are unique without regard to case; the empty key may repeat.
        lv.item(1)->setSubItem(1, "x");
        QVERIFY(lv.addItem("2*", "dup") == nullptr);
        QVERIFY(lv.addItem("", "a") && lv.addItem("", "b"));
        QVERIFY(lv.addItem("K9", "k") && !lv.addItem("k9", "k"));
        QCOMPARE(lv.count(), 6);
        lv.removeItem(1);
        QCOMPARE(lv.item(1)->key(), QStringLiteral("2*"));
        QCOMPARE(lv.item(1)->index(), 1);
        QVERIFY(lv.findKey("1*") == nullptr);
        ListItem* ins = lv.insertItem(1, "0*", "first");
        QCOMPARE(ins->index(), 1);
        QCOMPARE(lv.item(2)->index(), 2);
        // A row with fewer sub-items than columns dumps empty cells.
        QCOMPARE(lv.dump(true).section('\n', 0, 0), QStringLiteral("0*|first||"));
        QCOMPARE(ins->subItemCount(), 0);
        lv.clear();
        QCOMPARE(lv.count(), 0);
        QCOMPARE(lv.columnCount(), 3);
    }

    void modelShowsCellsAndLook() {
        ListView lv;
        fill(lv, 2);
        QCoreApplication::processEvents();
        QAbstractItemModel* m = lv.model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->data(m->index(1, 2)).toString(), QStringLiteral("t2"));
        QVERIFY(m->data(m->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        lv.item(1)->setBold(true);
        lv.item(1)->setForeColor(Qt::red);
        lv.item(1)->setSubItemForeColor(2, Qt::blue);
        QVERIFY(m->data(m->index(0, 0), Qt::FontRole).value<QFont>().bold());
        QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(m->data(m->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QVERIFY(!m->data(m->index(0, 1), Qt::ForegroundRole).isValid());
        // Check boxes: the model's check state and the itemCheck signal.
        lv.setCheckboxes(true);
        QSignalSpy checks(&lv, &ListView::itemCheck);
        QVERIFY(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(lv.item(2)->checked());
        QCOMPARE(checks.count(), 1);
        lv.item(1)->setChecked(true);
        QCOMPARE(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    void widthsInTwips() {
        ListView lv;
        cv::ColumnHeader* c = lv.addColumn("A", 1200.5);
        lv.addColumn("B", 0);
        QCOMPARE(c->width(), 1200.5);              // the exact width set by code
        QCOMPARE(lv.header()->sectionSize(0), 80); // 15 twips a pixel
        QCOMPARE(lv.header()->sectionSize(1), 0);
        lv.header()->resizeSection(0, 100);        // the user drags the divider
        QCOMPARE(c->width(), 1500.0);
        c->setWidth(3000);
        QCOMPARE(lv.header()->sectionSize(0), 200);
    }

    // Columns squeezed by code keep their heading readable; the list
    // scrolls sideways instead. Hidden columns stay hidden.
    void squeezedColumnsKeepTheirHeading() {
        ListView lv;
        cv::ColumnHeader* date = lv.addColumn("Date", 150);
        cv::ColumnHeader* balance = lv.addColumn("Balance", 150, cv::lvwColumnRight);
        lv.addColumn("Hidden", 0);
        lv.addColumn(QString(), 150);
        const QFontMetrics heads(lv.header()->font());
        QCOMPARE(date->width(), 150.0); // the width the code set is kept
        QVERIFY(lv.header()->sectionSize(0) > heads.horizontalAdvance(date->text()));
        QVERIFY(lv.header()->sectionSize(1) > heads.horizontalAdvance(balance->text()));
        QCOMPARE(lv.header()->sectionSize(2), 0);
        QCOMPARE(lv.header()->sectionSize(3), 10); // no heading: as set
        lv.addItem("1*", "12/31/2026")->setSubItem(1, "-12,345.67");
        lv.resize(60, 200);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QVERIFY(lv.horizontalScrollBar()->maximum() > 0);
    }

    // A column that names a least width (a date shown whole) keeps it under
    // any narrower width the code sets, and is hidden at zero as any other.
    void leastWidthHoldsUnderNarrowerWidths() {
        ListView lv;
        cv::ColumnHeader* date = lv.addColumn("Date", 150);
        lv.addColumn(QString(), 150);
        date->setLeastWidth(1800);                       // 120 pixels
        QCOMPARE(lv.header()->sectionSize(0), 120);
        date->setWidth(3000);
        QCOMPARE(lv.header()->sectionSize(0), 200);      // wider than the least: as set
        date->setWidth(0);
        QCOMPARE(lv.header()->sectionSize(0), 0);
        lv.column(2)->setLeastWidth(900);
        QCOMPARE(lv.header()->sectionSize(1), 60);       // no heading, but a least width
    }

    // Figures and dates cut by the widths set take their room from the
    // text columns beside them; the widths set are kept.
    void figuresTakeTheirRoomFromTextColumns() {
        ListView lv;
        registerColumns(lv, 2700, 900);   // text columns 180 px, figures 60 px
        lv.setRowSource(std::make_shared<Cells>(registerRows(true), 2));
        lv.resize(700, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QCoreApplication::processEvents();
        verifyWhole(lv, 3, 2);
        QVERIFY(shownTotal(lv) <= lv.viewport()->width());
        QCOMPARE(lv.horizontalScrollBar()->maximum(), 0);
        // The empty text column gave the room, keeping its heading; the
        // payees beside it show whole.
        QVERIFY(lv.columnWidth(2) < 180);
        QVERIFY(lv.columnWidth(2) > lv.header()->fontMetrics().horizontalAdvance("Description"));
        QVERIFY(QFontMetrics(lv.font()).horizontalAdvance("Acme Corporation Holdings") <= textRoom(lv, 1));
        // With no empty column, the widest text columns give, down to their headings.
        ListView full;
        registerColumns(full, 2700, 900);
        QList<QStringList> rows = registerRows(true);
        for (QStringList& row : rows) row[2] = row[1];
        full.setRowSource(std::make_shared<Cells>(rows, 2));
        full.resize(700, 300);
        full.show();
        QVERIFY(QTest::qWaitForWindowExposed(&full));
        verifyWhole(full, 3, 2);
        QVERIFY(shownTotal(full) <= full.viewport()->width());
        QVERIFY(full.columnWidth(1) < 180 && full.columnWidth(2) < 180);
        QVERIFY(full.columnWidth(1) > full.header()->fontMetrics().horizontalAdvance("Payee"));
        QCOMPARE(lv.column(2)->width(), 2700.0);
        QCOMPARE(lv.column(6)->width(), 900.0);
        // Items as well, and rows added later.
        ListView items;
        registerColumns(items, 2700, 1200);
        items.resize(700, 300);
        items.show();
        QVERIFY(QTest::qWaitForWindowExposed(&items));
        for (const QStringList& row : registerRows(false)) items.addRow(QString(), row);
        QCoreApplication::processEvents();
        verifyAsSet(items);
        items.addRow(QString(), registerRows(true).at(1));
        QCoreApplication::processEvents();
        verifyWhole(items, 0, -1);
        QVERIFY(shownTotal(items) <= items.viewport()->width());
    }

    // Where even the headings leave no room for the figures, a text column
    // gives room down to its heading, not below: the list scrolls sideways.
    void textColumnsGivingRoomKeepTheirHeadings() {
        ListView lv;
        const QStringList headings{"Description of the payment", "Name of the payee or account"};
        for (const QString& heading : headings) lv.addColumn(heading, 4500); // 300 px each
        for (const char* title : {"Paid Out", "Paid In", "Balance", "Budget"})
            lv.addColumn(title, 900, cv::lvwColumnRight);                    // 60 px each
        QList<QStringList> rows;
        for (int i = 0; i < 3; ++i)
            rows.append({"Quarterly service charge for the flat and the garage", "Harbour View Management Company",
                         "-12,345,678.90", "12,345,678.90", "-98,765,432.10", "1,000,000.00"});
        lv.setRowSource(std::make_shared<Cells>(rows, -1));
        lv.resize(420, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QCoreApplication::processEvents();
        verifyWhole(lv, 2, -1);
        const QFontMetrics heads(lv.header()->font());
        for (int c = 0; c < 2; ++c)
            QVERIFY2(lv.columnWidth(c) >= heads.horizontalAdvance(headings.at(c)),
                     qPrintable(QStringLiteral("column %1 is %2 px").arg(c + 1).arg(lv.columnWidth(c))));
        QVERIFY(lv.horizontalScrollBar()->maximum() > 0);
    }

    // The bold label of a total row keeps its text whole, as a figure does,
    // taking its room from the text columns beside it: "Total (EUR)" and
    // "Total (USD)" are told apart in a list squeezed by its figures.
    void totalLabelsStayWhole_data() {
        QTest::addColumn<int>("width");
        for (const int width : {700, 900, 1100}) QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void totalLabelsStayWhole() {
        QFETCH(int, width);
        ListView lv;
        lv.addColumn("Category", 1200);
        lv.addColumn("Sub Category", 1200);
        for (int month = 1; month <= 13; ++month)
            lv.addColumn(month == 13 ? QStringLiteral("Total") : QLocale::c().monthName(month), 900,
                         cv::lvwColumnRight);
        lv.addColumn("Currency", 900);
        QList<QStringList> rows;
        auto row = [&](const QString& category, const QString& sub, const QString& amount, const QString& currency) {
            QStringList cells{category, sub};
            for (int month = 1; month <= 13; ++month) cells << amount;
            cells << currency;
            rows.append(cells);
        };
        row("Household Expenses", "Groceries", "-1,234.56", "EUR");
        row("Utilities", "Electricity", "-98.10", "USD");
        row("Total (EUR)", "", "-1,234.56", "");
        row("Total (USD)", "", "-98.10", "");
        lv.setRowSource(std::make_shared<Cells>(rows, QList<int>{2, 3}));
        lv.resize(width, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QCoreApplication::processEvents();
        QFont bold = lv.font();
        bold.setBold(true);
        for (const char* label : {"Total (EUR)", "Total (USD)"})
            QVERIFY2(QFontMetricsF(bold).horizontalAdvance(label) <= textRoom(lv, 0),
                     qPrintable(QStringLiteral("\"%1\" is cut in %2 px").arg(label).arg(textRoom(lv, 0))));
        for (int r = 1; r <= lv.count(); ++r)
            for (int c = 2; c < 15; ++c) {
                const QString text = lv.cellText(r, c);
                QVERIFY(QFontMetricsF(r > 2 ? bold : lv.font()).horizontalAdvance(text) <= textRoom(lv, c));
            }
        // The widths set stay: a wider list shows them again.
        QCOMPARE(lv.column(1)->width(), 1200.0);
    }

    // A long list is measured in part; a figure cut in a row not measured
    // widens its column when it comes into view.
    void aLongListWidensForAFigureDrawnCut() {
        QList<QStringList> rows;
        for (int i = 0; i < 30000; ++i)
            rows.append({"12/28/2026", "Shop", "", "12.50", " ", QString::number(i) + ".00"});
        const int wide = 15001;   // not among the rows read
        rows[wide][5] = QStringLiteral("-12,345,678.90");
        ListView lv;
        registerColumns(lv, 2700, 1200);
        lv.setRowSource(std::make_shared<Cells>(rows, -1));
        lv.resize(700, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QCoreApplication::processEvents();
        const QFontMetricsF fm(lv.font());
        QVERIFY(fm.horizontalAdvance(rows[wide][5]) > textRoom(lv, 5));
        lv.scrollTo(lv.model()->index(wide, 0));
        QTRY_VERIFY(fm.horizontalAdvance(rows[wide][5]) <= textRoom(lv, 5));
        QVERIFY(shownTotal(lv) <= lv.viewport()->width());
    }

    // Where nothing is cut, every column shows as set.
    void nothingCutShowsTheWidthsSet() {
        ListView lv;
        registerColumns(lv, 1500, 1800);
        lv.setRowSource(std::make_shared<Cells>(registerRows(true), 2));
        lv.resize(800, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QCoreApplication::processEvents();
        verifyWhole(lv, 3, 2);
        verifyAsSet(lv);   // the payee cut, as text columns are
    }

    // Widths kept from a wider screen: the columns end inside the list,
    // the text columns narrowed; on a wide list again, they show as set.
    void widthsFromAWiderScreenEndInsideTheList() {
        ListView lv;
        registerColumns(lv, 4500, 1800);   // 93 + 2 x 300 + 3 x 120 pixels
        lv.setRowSource(std::make_shared<Cells>(registerRows(false), -1));
        lv.resize(700, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QCoreApplication::processEvents();
        const int last = lv.columnCount() - 1;
        QVERIFY(lv.columnViewportPosition(last) + lv.columnWidth(last) <= lv.viewport()->width());
        QCOMPARE(lv.horizontalScrollBar()->maximum(), 0);
        verifyWhole(lv, 0, -1);
        QCOMPARE(lv.column(2)->width(), 4500.0);
        lv.resize(1200, 300);
        QCoreApplication::processEvents();
        verifyAsSet(lv);
        // A column the user drags stays as dragged.
        lv.resize(700, 300);
        QCoreApplication::processEvents();
        lv.header()->resizeSection(5, 30);
        lv.setRowSource(std::make_shared<Cells>(registerRows(true), 2));
        QCoreApplication::processEvents();
        QCOMPARE(lv.columnWidth(5), 30);
    }

    // A title too long for its column is cut at its end with "…", right-
    // aligned or not, and the sort mark keeps its room; a column the code
    // narrows keeps the whole title beside the mark.
    void narrowedTitlesAreCutAtTheirEnd() {
        ListView lv;
        lv.addColumn("Description", 3000);
        lv.addColumn("Income", 1500, cv::lvwColumnRight);
        lv.addColumn("Records", 1500);
        lv.resize(500, 200);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        DrawnTitles style;
        lv.header()->setStyle(&style);
        lv.header()->setSortIndicatorShown(true);
        lv.header()->setSortIndicator(0, Qt::AscendingOrder);
        lv.header()->resizeSection(0, 60);   // the user narrows the columns
        lv.header()->resizeSection(1, 30);
        style.titles.clear();
        style.marks.clear();
        lv.header()->repaint();
        const QFontMetrics fm = lv.header()->fontMetrics();
        QCOMPARE(style.marks.size(), 1);
        for (int section : {0, 1}) {
            const DrawnTitles::Title t = style.in(*lv.header(), section);
            QVERIFY2(t.text.endsWith(QChar(0x2026)), qPrintable(t.text));
            QVERIFY(fm.horizontalAdvance(t.text) <= t.rect.width());
        }
        QVERIFY(!style.in(*lv.header(), 0).rect.intersects(style.marks.front()));
        QCOMPARE(style.in(*lv.header(), 2).text, QStringLiteral("Records"));
        // Narrowed by code, the sorted column keeps its whole title.
        lv.column(1)->setWidth(150);
        lv.column(2)->setWidth(150);
        lv.header()->setSortIndicator(2, Qt::DescendingOrder);
        style.titles.clear();
        style.marks.clear();
        lv.header()->repaint();
        const DrawnTitles::Title records = style.in(*lv.header(), 2);
        QCOMPARE(records.text, QStringLiteral("Records"));
        QVERIFY(fm.horizontalAdvance(records.text) <= records.rect.width());
        QCOMPARE(style.marks.size(), 1);
        QVERIFY(!records.rect.intersects(style.marks.front()));
        QCOMPARE(style.in(*lv.header(), 0).text, QStringLiteral("Description"));
        lv.header()->setStyle(nullptr);
    }

    void selectionSingleAndMulti() {
        ListView lv;
        fill(lv, 5);
        QVERIFY(lv.selectedItem() == nullptr);
        lv.item(2)->setSelected(true);
        lv.item(4)->setSelected(true);   // single selection: moves
        QCOMPARE(lv.selectedRows(), QList<int>({3}));
        QCOMPARE(lv.selectedItem()->index(), 4);
        lv.setMultiSelect(true);
        lv.item(1)->setSelected(true);
        lv.item(5)->setSelected(true);
        QCOMPARE(lv.selectedRows(), QList<int>({0, 3, 4}));
        lv.item(4)->setSelected(false);
        QCOMPARE(lv.selectedCount(), 2);
        QVERIFY(!lv.item(4)->selected());
        lv.selectAllItems();
        QCOMPARE(lv.selectedCount(), 5);
    }

    void sortKeepsSelectionAndCurrent() {
        ListView lv;
        lv.setMultiSelect(true);
        lv.addColumn("N");
        lv.addColumn("V");
        const QStringList texts{"pear", "Apple", "", "banana", "apple"};
        for (int i = 0; i < texts.size(); ++i) lv.addItem(QString::number(i + 1), texts[i])->setSubItem(1, QString::number(i));
        lv.setSelectedItem(lv.findKey("4"));
        lv.findKey("1")->setSelected(true);
        lv.setSortKey(0);
        lv.setSortOrder(cv::lvwAscending);
        lv.setSorted(true);
        // Empty first, case ignored, equal texts keep their order.
        QCOMPARE(lv.dump(), QStringLiteral("|2\nApple|1\napple|4\nbanana|3\npear|0"));
        QCOMPARE(lv.selectedItem()->key(), QStringLiteral("4"));
        QCOMPARE(lv.selectedRows(), QList<int>({3, 4}));
        lv.setSortOrder(cv::lvwDescending);
        lv.setSorted(true);
        QCOMPARE(lv.item(1)->text(), QStringLiteral("pear"));
        QCOMPARE(lv.item(5)->text(), QString());
        QCOMPARE(lv.findKey("1")->index(), 1);
    }

    // The sorts order texts exactly as the program's text order does,
    // stably: case ignored (ASCII and beyond it), the empty text first, a
    // prefix before the longer text, letters outside ASCII and outside the
    // first plane.
    void textSortsFollowTheListTextOrder() {
        const QStringList texts{QStringLiteral("éclair"), QStringLiteral("Éclair"), QStringLiteral("eclair"), QString(),
                                QStringLiteral("Zebra"), QStringLiteral("zeb"), QStringLiteral("ZEB"), QStringLiteral("straße"),
                                QStringLiteral("STRASSE"), QStringLiteral("Ωmega"), QStringLiteral("ωmega"), QStringLiteral("a_b"),
                                QStringLiteral("A[b"), QStringLiteral("a b"), QStringLiteral("𝐀x"), QStringLiteral("10"),
                                QStringLiteral("9"), QStringLiteral("Ärger"), QStringLiteral("ärger"), QStringLiteral("arger"),
                                QStringLiteral("ǅ"), QStringLiteral("ǆ"), QStringLiteral("Ǆ"), QString(), QStringLiteral("Kelvin"),
                                QStringLiteral("Kelvin")};
        for (const int order : {int(cv::lvwAscending), int(cv::lvwDescending)}) {
            std::vector<int> expected(size_t(texts.size()));
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int c = cv::sortorder::compareText(texts[a], texts[b]);
                return order == cv::lvwAscending ? c < 0 : c > 0;
            });
            QStringList want;
            for (int i : expected) want << QString::number(i);
            ListView byCells;
            byCells.addColumn("T");
            ListView byKeys;
            byKeys.addColumn("T");
            std::vector<QString> keys;
            for (int i = 0; i < texts.size(); ++i) {
                byCells.addItem(QString::number(i), texts[i]);
                byKeys.addItem(QString::number(i), QStringLiteral("row"));
                keys.push_back(texts[i]);
            }
            byCells.setSortOrder(order);
            byCells.setSorted(true);
            byKeys.sortByKeys(keys, order);
            QStringList gotCells, gotKeys;
            for (int r = 1; r <= byCells.count(); ++r) {
                gotCells << byCells.item(r)->key();
                gotKeys << byKeys.item(r)->key();
            }
            QCOMPARE(gotCells, want);
            QCOMPARE(gotKeys, want);
        }
    }

    // Lists kept one over the other (the report page's list of reports
    // and the chosen report's rows): the one on top covers the other
    // whole, so drawing the window draws the top one only and not, first,
    // every cell of the one no one can see.
    void aListCoveredByAnotherIsNotDrawn() {
        // A list that counts the times it draws its rows.
        struct CountingList : ListView {
            using ListView::ListView;
            int drawn = 0;
            void paintEvent(QPaintEvent* e) override {
                ++drawn;
                ListView::paintEvent(e);
            }
        };
        QWidget window;
        auto* under = new CountingList(&window);
        auto* over = new CountingList(&window);
        for (ListView* lv : {static_cast<ListView*>(under), static_cast<ListView*>(over)}) {
            lv->addColumn("Name", 3000);
            for (int i = 1; i <= 40; ++i) lv->addItem(QStringLiteral("k%1").arg(i), QStringLiteral("row %1").arg(i));
            lv->setGeometry(0, 0, 300, 200);
        }
        over->raise();
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto redraw = [&] {
            under->drawn = over->drawn = 0;
            under->viewport()->update();
            over->viewport()->update();
            QCoreApplication::processEvents();
        };
        redraw();
        QCOMPARE(over->drawn, 1);
        QCOMPARE(under->drawn, 0);
        // Raised in its turn, the other is the one drawn.
        under->raise();
        redraw();
        QCOMPARE(under->drawn, 1);
        QCOMPARE(over->drawn, 0);
    }

    // A list that hides its selection shows it only while it has the
    // focus; one that does not (as every list starts) keeps its selected
    // row highlighted without it, as the accounts pane keeps the current
    // account's.
    void aHiddenSelectionShowsOnlyWithTheFocus() {
        QWidget window;
        auto* lv = new ListView(&window);
        auto* other = new QLineEdit(&window);
        lv->addColumn("Name", 6000);
        lv->addItem("k1", "a");
        lv->addItem("k2", "b");
        lv->setGeometry(0, 0, 400, 200);
        other->setGeometry(0, 210, 100, 24);
        window.resize(400, 240);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        lv->item(1)->setSelected(true);
        // The first row looks as the unselected second one does.
        auto looksUnselected = [&] {
            const QImage shot = lv->viewport()->grab().toImage();
            const QRect first = lv->visualRect(lv->model()->index(0, 0));
            const QRect second = lv->visualRect(lv->model()->index(1, 0));
            const int x = first.right() - 4;
            return shot.pixelColor(x, first.center().y()) == shot.pixelColor(x, second.center().y());
        };
        other->setFocus();
        QVERIFY(!lv->hasFocus());
        QVERIFY(!lv->hideSelection());
        QVERIFY(!looksUnselected());
        lv->setHideSelection(true);
        QVERIFY(looksUnselected());
        QVERIFY(lv->item(1)->selected()); // hidden, not dropped
        lv->setFocus();
        QVERIFY(lv->hasFocus());
        QVERIFY(!looksUnselected());
        other->setFocus();
        QVERIFY(looksUnselected());
        lv->setHideSelection(false);
        QVERIFY(!looksUnselected());
    }

    // Names too long for their column, that differ only at their ends: each
    // is cut in its middle and keeps the end that tells it from its twin.
    void cutNamesKeepTheirEnds() {
        const QList<QStringList> names = {{"Kbd Payee Number One", "One"},
                                          {"Kbd Payee Number Three", "Three"},
                                          {"Acme Hardware Supplies North", "North"},
                                          {"Acme Hardware Supplies South", "South"},
                                          {"Harbour Insurance Company Limited", "Limited"},
                                          {"Harbour Insurance Company Ltd", "Ltd"}};
        ListView lv;
        lv.addColumn("Payee", 1500);
        lv.addColumn("Total", 1400, cv::lvwColumnRight);
        for (int r = 0; r < names.size(); ++r) lv.addRow(QString::number(r + 1), {names[r][0], "-1,234.56"});
        lv.resize(400, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        const int room = textRoom(lv, 0);
        cvtest::DrawnTexts drawn;
        lv.viewport()->render(&drawn);
        const QStringList texts = drawn.texts();
        QStringList shown;
        for (const QStringList& name : names) {
            QVERIFY(QFontMetricsF(lv.font()).horizontalAdvance(name[0]) > room);
            QString found;
            for (const QString& text : texts)
                if (text.contains(QChar(0x2026)) && text.endsWith(name[1]) && name[0].startsWith(text.section(QChar(0x2026), 0, 0)))
                    found = text;
            QVERIFY2(!found.isEmpty(), qPrintable(name[0] + " among " + texts.join(" | ")));
            QVERIFY2(QFontMetricsF(lv.font()).horizontalAdvance(found) <= room, qPrintable(found));
            QVERIFY2(!shown.contains(found), qPrintable(found));
            shown << found;
        }
        QVERIFY(texts.contains("-1,234.56"));
    }

    // A list draws its one-line texts itself: every cell looks exactly as
    // the style draws it (background, selection, margins, alignment,
    // colour, bold, an icon before the text, the grid), whether drawn that
    // way or left to the style (a text cut short, several lines), with the
    // focus on the list or not.
    void cellsLookAsTheStyleDrawsThem() {
        // The style's own drawing of a cell, with the list's changes to
        // the option (no focus frame on the cell), and grid lines drawn
        // with a one-pixel pen.
        class StyleDrawn final : public QStyledItemDelegate {
        public:
            using QStyledItemDelegate::QStyledItemDelegate;
            // Names too long for their column are cut in their middles.
            void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const override {
                QStyledItemDelegate::initStyleOption(opt, index);
                if (index.column() != 0 && index.column() != 3) return;
                opt->textElideMode = cv::NameElideMode;
                const int margin = opt->widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt->widget) + 1;
                if (!opt->font.bold())
                    opt->text = cv::shortenedName(opt->text, QFontMetricsF(opt->font), opt->rect.width() - 2 * margin);
            }
            void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
                QStyleOptionViewItem opt(option);
                opt.state &= ~QStyle::State_HasFocus;
                QStyledItemDelegate::paint(p, opt, index);
                p->save();
                p->setPen(QColor(0xC0, 0xC0, 0xC0));
                const QRect r = option.rect;
                p->drawLine(r.right(), r.top(), r.right(), r.bottom());
                p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                p->restore();
            }
        };
        QWidget window;
        ListView* lists[2] = {new ListView(&window), new ListView(&window)};
        lists[1]->setItemDelegate(new StyleDrawn(lists[1]));
        QPixmap plus(16, 16);
        plus.fill(Qt::darkGreen);
        const QString longText = QStringLiteral("A memo far longer than its column can show, cut short");
        for (int k = 0; k < 2; ++k) {
            ListView* lv = lists[k];
            lv->setFullRowSelect(true);
            lv->setGridLines(true);
            lv->addSmallImage(QStringLiteral("PLUS"), QIcon(plus));
            lv->addColumn("Name", 1800);
            lv->addColumn("Amount", 1400, cv::lvwColumnRight);
            lv->addColumn("Centre", 1400, cv::lvwColumnCenter);
            lv->addColumn("Memo", 1500);
            const QStringList rows[] = {
                {"Groceries", "1,234.56", "mid", "plain"},
                {QStringLiteral("Caf\u00e9 cr\u00e8me \u20ac"), "-0.99", "", QStringLiteral("\u00c5ngstr\u00f6m")},
                {"Total", "99,999,999.00", "x", longText},
                {"Two", "lines", QStringLiteral("up\u2028down"), "end"},
                {"", "", "", ""},
                {"Selected", "12.00", "sel", "row"},
            };
            for (int r = 0; r < 6; ++r) {
                ListItem* it = lv->addRow(QStringLiteral("k%1").arg(r), rows[r],
                                          r == 3 || r == 5 ? QStringLiteral("PLUS") : QString());
                if (r == 2) it->setBold(true);
                if (r == 1) it->setForeColor(Qt::red);
                if (r == 1) it->setSubItemForeColor(3, Qt::blue);
            }
            lv->item(6)->setSelected(true);
            lv->setGeometry(0, k * 200, 420, 190);
        }
        auto* elsewhere = new QLineEdit(&window);
        elsewhere->setGeometry(0, 400, 100, 24);
        window.resize(420, 430);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto shot = [](ListView* lv) { return lv->viewport()->grab().toImage(); };
        auto same = [](const QImage& a, const QImage& b, const char* when) {
            QCOMPARE(a.size(), b.size());
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    if (a.pixel(x, y) != b.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("%1: pixel %2,%3 differs: %4 drawn by the list, %5 by the style")
                                             .arg(QLatin1String(when))
                                             .arg(x)
                                             .arg(y)
                                             .arg(a.pixel(x, y), 8, 16)
                                             .arg(b.pixel(x, y), 8, 16)));
        };
        elsewhere->setFocus();
        same(shot(lists[0]), shot(lists[1]), "the focus elsewhere");
        // The focus changes how the selection is drawn.
        lists[0]->setFocus();
        const QImage focusedOwn = shot(lists[0]);
        lists[1]->setFocus();
        same(focusedOwn, shot(lists[1]), "the list focused");
    }

    // A row added in one go reads as one built cell by cell; its one colour
    // is every cell's, and a cell's own colour still wins.
    void rowsAddedWholeWithOneColour() {
        ListView lv;
        for (const char* c : {"A", "B", "C"}) lv.addColumn(c);
        QVERIFY(lv.addRow("k1", {"a", "b", "c"}, "ICON"));
        QVERIFY(!lv.addRow("K1", {"x"}));
        cv::ListItem* built = lv.addItem("k2", "a");
        built->setSubItem(1, "b");
        built->setSubItem(2, "c");
        QCOMPARE(lv.dump(true), QStringLiteral("k1|a|b|c\nk2|a|b|c"));
        QCOMPARE(lv.item(1)->smallIcon(), QStringLiteral("ICON"));
        QCOMPARE(lv.item(1)->subItemCount(), 2);
        QCoreApplication::processEvents();
        QAbstractItemModel* m = lv.model();
        lv.item(1)->setRowForeColor(Qt::red);
        for (int c = 0; c < 3; ++c) QCOMPARE(m->data(m->index(0, c), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(lv.item(1)->subItemForeColor(2), QColor(Qt::red));
        lv.item(1)->setSubItemForeColor(1, Qt::blue);
        QCOMPARE(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(m->data(m->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!m->data(m->index(1, 1), Qt::ForegroundRole).isValid());
        // A new row colour is every cell's again.
        lv.item(1)->setRowForeColor(Qt::green);
        QCOMPARE(lv.item(1)->subItemForeColor(1), QColor(Qt::green));
    }

    void hitTestAndSignals() {
        ListView lv;
        lv.resize(400, 300);
        fill(lv, 20);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        const QRect r2 = lv.visualRect(lv.model()->index(1, 1));
        const QPoint inList = lv.viewport()->mapTo(&lv, r2.center());
        ListItem* hit = lv.hitTest(inList.x() * 15.0, inList.y() * 15.0);
        QVERIFY(hit);
        QCOMPARE(hit->index(), 2);
        // Over the header: no item.
        QVERIFY(lv.hitTest(5 * 15.0, 2 * 15.0) == nullptr);
        // Below the last row of a short list: no item.
        ListView small;
        small.resize(400, 300);
        fill(small, 1);
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QVERIFY(small.hitTest(20 * 15.0, 280 * 15.0) == nullptr);

        QSignalSpy clicks(&lv, &ListView::itemClick);
        QSignalSpy moves(&lv, &ListView::itemSelect);
        QSignalSpy cols(&lv, &ListView::columnClick);
        QSignalSpy keys(&lv, &ListView::keyDown);
        QSignalSpy ups(&lv, &ListView::mouseUp);
        QSignalSpy rights(&lv, &ListView::rightClick);
        QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, r2.center());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.last().at(0).value<ListItem*>()->index(), 2);
        QCOMPARE(moves.count(), 0);
        // A key moves the current row and the selection; it clicks nothing.
        QTest::keyClick(&lv, Qt::Key_Down);
        QCOMPARE(moves.count(), 1);
        QCOMPARE(moves.last().at(0).value<ListItem*>()->index(), 3);
        QCOMPARE(lv.selectedItem()->index(), 3);
        QVERIFY(lv.selectedItem()->selected());
        QCOMPARE(clicks.count(), 1);
        QTest::keyClick(&lv, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(keys.last().at(0).toInt(), 46);
        QCOMPARE(keys.last().at(1).toInt(), 1);
        QTest::mouseClick(lv.viewport(), Qt::RightButton, {}, r2.center());
        QCOMPARE(rights.count(), 1);
        QCOMPARE(rights.last().at(0).value<ListItem*>()->index(), 2);
        QCOMPARE(ups.last().at(0).toInt(), 2);
        QCOMPARE(ups.last().at(2).toDouble(), inList.x() * 15.0);
        const int x = lv.header()->sectionViewportPosition(1) + 5;
        QTest::mouseClick(lv.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        QCOMPARE(cols.count(), 1);
        QCOMPARE(cols.last().at(0).value<cv::ColumnHeader*>()->index(), 2);
    }

    // The keys move as in a list: Home and End to the first and last row,
    // Left and Right sideways without leaving the row, Tab out of the list.
    void keysMoveByRows() {
        QWidget box;
        auto* lv = new ListView(&box);
        auto* after = new QWidget(&box);
        after->setFocusPolicy(Qt::StrongFocus);
        lv->setGeometry(0, 0, 200, 200);
        after->setGeometry(0, 210, 50, 20);
        for (int c = 0; c < 6; ++c) lv->addColumn(QStringLiteral("Column %1").arg(c), 2000);
        fill(*lv, 40);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        lv->setFocus();
        lv->setSelectedItem(lv->item(5));
        QTest::keyClick(lv, Qt::Key_End);
        QCOMPARE(lv->selectedItem()->index(), 40);
        QTest::keyClick(lv, Qt::Key_Home);
        QCOMPARE(lv->selectedItem()->index(), 1);
        QTest::keyClick(lv, Qt::Key_Down);
        QTest::keyClick(lv, Qt::Key_Right);
        QTest::keyClick(lv, Qt::Key_Right);
        QCOMPARE(lv->selectedItem()->index(), 2);
        QVERIFY(lv->horizontalScrollBar()->value() > 0);
        QTest::keyClick(lv, Qt::Key_Left);
        QTest::keyClick(lv, Qt::Key_Left);
        QCOMPARE(lv->horizontalScrollBar()->value(), 0);
        QCOMPARE(lv->selectedItem()->index(), 2);
        QCOMPARE(lv->selectedCount(), 1);
        QTest::keyClick(lv, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
    }

    void largeListFillsAndSorts() {
        ListView lv;
        lv.addColumn("A");
        lv.addColumn("B");
        const int n = 100000;
        for (int i = 0; i < n; ++i) lv.addItem(QString::number(i), QString::number((i * 7919) % n))->setSubItem(1, "x");
        QCoreApplication::processEvents();
        QCOMPARE(lv.model()->rowCount(), n);
        lv.setSorted(true);
        QCOMPARE(lv.item(1)->text(), QStringLiteral("0"));
        QCOMPARE(lv.item(2)->text(), QStringLiteral("1"));
        QCOMPARE(lv.item(3)->text(), QStringLiteral("10"));
        QCOMPARE(lv.item(n)->index(), n);
    }
};

Q_DECLARE_METATYPE(cv::ListItem*)
Q_DECLARE_METATYPE(cv::ColumnHeader*)

QTEST_MAIN(TestListView)
#include "test_listview.moc"
