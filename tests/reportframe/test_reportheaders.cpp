#include <QtTest>
#include <QStyleOptionHeader>
#include <QHeaderView>

#include "common/ModCorvanta.h"
#include "platform/ui/ListView.h"
#include "reportframe/ReportHeaders.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportTable.h"
#include "support/ScriptedMessages.h"

using namespace cv;

namespace {

// 800 pixels: 12000 twips.
constexpr double kListWidth = 12000;

QString widths(const ListView& lv) {
    QStringList w;
    for (int i = 1; i <= lv.columnCount(); ++i) w << QString::number(lv.column(i)->width(), 'g', 7);
    return w.join('|');
}

QString tags(const ListView& lv) {
    QStringList t;
    for (int i = 1; i <= lv.columnCount(); ++i)
        t << lv.column(i)->tag() + (lv.column(i)->alignment() == lvwColumnRight ? ">" : "");
    return t.join(',');
}

} // namespace

class TestReportHeaders : public QObject {
    Q_OBJECT

    std::unique_ptr<ListView> m_lv;
    ReportFilters m_state;

    ListView& freshList() {
        m_lv = std::make_unique<ListView>();
        m_lv->resize(800, 300);
        return *m_lv;
    }
    void build(int report, const ReportWidthsOwner& owner = {}) {
        const ReportInfo* info = reportInfo(report);
        QVERIFY(info);
        AddReportHeader(freshList(), info->titleList, info->typeList, m_state, owner);
    }

private slots:
    void init() {
        m_state = ReportFilters();
        mod::ShowDescColumn = mod::ShowRefColumn = mod::ShowStatusColumn = true;
    }

    // Every report's columns: count, the default share of the width, and
    // the tags and alignment of its date and numeric columns.
    void elevenReports_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("tags");
        QTest::newRow("1 summary, a fifth") << 1 << 6 << kListWidth / 5 << ",Numeric>,Numeric>,Numeric>,,";
        QTest::newRow("2 cash flow") << 2 << 6 << kListWidth / 5 << ",Numeric>,Numeric>,Numeric>,,";
        QTest::newRow("3 transactions, a tenth")
            << 3 << 11 << kListWidth / 10 << ",Date,,,,,,Numeric>,Numeric>,Numeric>,";
        QTest::newRow("4 budget") << 4 << 7 << kListWidth / 6 << ",,Numeric>,Numeric>,Numeric>,,";
        QTest::newRow("5 category") << 5 << 8 << kListWidth / 7 << ",,Numeric>,Numeric>,Numeric>,Numeric>,,";
        QTest::newRow("6 monthly category, a twelfth")
            << 6 << 17 << kListWidth / 12
            << ",,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,"
               "Numeric>,Numeric>,Numeric>,,";
        QTest::newRow("7 payee") << 7 << 7 << kListWidth / 6 << ",Numeric>,Numeric>,Numeric>,Numeric>,,";
        QTest::newRow("8 monthly payee, capped")
            << 8 << 16 << kListWidth / 12
            << ",Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,"
               "Numeric>,Numeric>,Numeric>,,";
        QTest::newRow("9 payment type") << 9 << 7 << kListWidth / 6 << ",Numeric>,Numeric>,Numeric>,Numeric>,,";
        QTest::newRow("10 gains") << 10 << 9 << kListWidth / 8 << ",,,,Numeric>,Numeric>,Numeric>,Numeric>,";
        QTest::newRow("11 investment transactions")
            << 11 << 12 << kListWidth / 11 << ",Date,,,,Numeric>,Numeric>,Numeric>,Numeric>,Numeric>,,";
    }
    void elevenReports() {
        QFETCH(int, report);
        QFETCH(int, columns);
        QFETCH(double, share);
        QFETCH(QString, tags);
        cvtest::ScriptedMessages msgs;
        build(report);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(m_lv->columnCount(), columns);
        for (int i = 1; i <= columns; ++i) QCOMPARE(m_lv->column(i)->width(), double(float(share)));
        QCOMPARE(::tags(*m_lv), tags);
        const QStringList titles = reportInfo(report)->titleList.split(',');
        for (int i = 1; i <= columns; ++i) QCOMPARE(m_lv->column(i)->text(), titles.at(i - 1));
        QCOMPARE(m_lv->tag(), QStringLiteral("0"));
    }

    void emptyNamesGiveOneFullColumn() {
        AddReportHeader(freshList(), QString(), QString(), m_state, {});
        QCOMPARE(m_lv->columnCount(), 1);
        QCOMPARE(m_lv->column(1)->width(), kListWidth);
    }

    // Type letters count exactly: "n" is a text column; "T" takes its own
    // share without the cap of twelve.
    void typeLetters() {
        AddReportHeader(freshList(), "A,B,C,D", "n,T,N,", m_state, {});
        QCOMPARE(::tags(*m_lv), QStringLiteral(",,Numeric>,"));
        QCOMPARE(m_lv->column(1)->width(), double(float(kListWidth / 3)));
        QStringList many;
        QStringList types;
        for (int i = 0; i < 16; ++i) {
            many << QString::number(i);
            types << (i == 2 ? "T" : "");
        }
        AddReportHeader(freshList(), many.join(','), types.join(','), m_state, {});
        QCOMPARE(m_lv->column(1)->width(), double(float(kListWidth / 12)));
        QCOMPARE(m_lv->column(3)->width(), double(float(kListWidth / 15)));
    }

    // Lists that do not fit: one box, the columns added so far stay.
    void badListsShowTheError() {
        cvtest::ScriptedMessages msgs;
        AddReportHeader(freshList(), "Account", "", m_state, {});
        QCOMPARE(m_lv->columnCount(), 0);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(msgs.last().style, 48);
        AddReportHeader(freshList(), "A,B,C,", ",N", m_state, {});
        QCOMPARE(m_lv->columnCount(), 3);
        QCOMPARE(msgs.count(), 2);
    }

    // Exclusions: trimmed titles against untrimmed entries, without regard to case.
    void exclusions_data() {
        QTest::addColumn<QString>("exclude");
        QTest::addColumn<QString>("hidden");
        QTest::newRow("empty entry and Currency") << ",Currency" << "Currency,";
        QTest::newRow("lower case") << "currency" << "Currency";
        QTest::newRow("leading blank hides nothing") << " Currency" << "";
        QTest::newRow("two names") << "Income,Balance" << "Income,Balance";
    }
    void exclusions() {
        QFETCH(QString, exclude);
        QFETCH(QString, hidden);
        m_state.ColumnExclude = exclude;
        build(1);
        QStringList zero;
        for (int i = 1; i <= m_lv->columnCount(); ++i)
            if (m_lv->column(i)->width() == 0) zero << m_lv->column(i)->text();
        QCOMPARE(zero.join(','), hidden);
    }

    void paddedTitleMatchesTrimmedEntry() {
        m_state.ColumnExclude = "Total";
        AddReportHeader(freshList(), " Total ,Other,", ",,", m_state, {});
        QCOMPARE(widths(*m_lv), QStringLiteral("0|6000|6000"));
    }

    void columnOptions() {
        mod::ShowDescColumn = false;
        mod::ShowStatusColumn = false;
        build(3);
        QCOMPARE(m_lv->column(6)->width(), 0.0);   // Description
        QCOMPARE(m_lv->column(7)->width(), 0.0);   // Status
        QCOMPARE(m_lv->column(5)->width(), 1200.0); // Ref
        build(10);
        QCOMPARE(m_lv->column(4)->width(), 0.0);   // Description of the gains report
    }

    // Widths recorded on a report, written with "." and read back in
    // either form, come back on that report only.
    void widthsRoundTrip() {
        build(1, {1, 0});
        m_lv->column(1)->setWidth(3000.5);
        m_lv->column(5)->setWidth(0);
        SetReportColumnHeaders(*m_lv, true, m_state, {1, 0});
        QCOMPARE(m_state.ColumnWidths, QStringLiteral("3000.5|2400|2400|2400|0|2400"));

        build(1, {1, 1});
        QCOMPARE(widths(*m_lv), QStringLiteral("3000.5|2400|2400|2400|0|2400"));

        // Another report shows its own widths, not these by position.
        build(2, {2, 1});
        QCOMPARE(widths(*m_lv), QStringLiteral("2400|2400|2400|2400|2400|2400"));

        // A comma as decimal point (a regional format) reads as well; a
        // bad or missing entry leaves that column as it was.
        m_state.ColumnWidths = "1500,25||x|900";
        build(1, {1, 1});
        QCOMPARE(widths(*m_lv), QStringLiteral("1500.25|2400|2400|900|2400|2400"));
    }

    void recordShowsHiddenOptionColumns() {
        mod::ShowDescColumn = false;
        build(3);
        SetReportColumnHeaders(*m_lv, true, m_state, {3, 0});
        QVERIFY(m_state.ColumnWidths.split('|').at(5) == "0");
        QCOMPARE(m_lv->column(6)->width(), kListWidth / 10);
        // With no columns the recorded widths stay.
        m_state.ColumnWidths = "5|6";
        freshList();
        SetReportColumnHeaders(*m_lv, true, m_state, {3, 3});
        QCOMPARE(m_state.ColumnWidths, QStringLiteral("5|6"));
    }
    // Spending by payee, the Records column hidden by the user: fitted at
    // 800, 420 and 150 pixels. The payee takes what is left when there is
    // room; squeezed, the payee gives way and the amounts stay whole; the
    // hidden column stays hidden; a list not laid out keeps its shares.
    void fitToTheList_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("roomy") << 800;
        QTest::newRow("squeezed") << 420;
        QTest::newRow("not laid out") << 150;
    }
    void fitToTheList() {
        QFETCH(int, width);
        m_state.ColumnExclude = "Records";
        ReportTable table;
        table.setColumns("Payee,Records,Income,Expense,Total,Currency,", ",N,N,N,N,,");
        const struct { const char* payee; double income, expense; } rows[] = {
            {"A payee with a name much too long for any column of this list", 0, -1234567.89},
            {"Shop", 12.5, -3}, {"Zoo", 0, -70}};
        for (const auto& r : rows) {
            ReportRow& row = table.addDataRow(QString::number(&r - rows + 1), r.payee);
            ReportTable::setCount(row, 1, 1);
            ReportTable::setAmount(row, 2, r.income);
            ReportTable::setAmount(row, 3, r.expense);
            ReportTable::setAmount(row, 4, r.income + r.expense);
            ReportTable::setText(row, 5, "GBP");
        }
        ReportRow& total = table.addSummaryRow("Total (British Pound (GBP))");
        ReportTable::setAmount(total, 4, -1234628.39, true);
        ListView& lv = freshList();
        lv.resize(width, 300);
        AddReportHeader(lv, table.titleList(), table.typeList(), m_state, {});
        const QString before = widths(lv);
        FitReportColumns(lv, table);
        if (width < 200) {
            QCOMPARE(widths(lv), before);
            return;
        }
        QCOMPARE(lv.column(2)->width(), 0.0);
        QFont boldFont = lv.font();
        boldFont.setBold(true);
        const QFontMetrics bold(boldFont);
        double sum = 0;
        for (int i = 1; i <= lv.columnCount(); ++i) sum += lv.column(i)->width() / 15;
        // Amounts and the currency whole, the trailing untitled column narrow.
        for (int i = 3; i <= 6; ++i)
            for (const ReportRow& r : table.rows())
                QVERIFY(lv.column(i)->width() / 15 > bold.horizontalAdvance(r.text(i - 1)));
        QVERIFY(lv.column(7)->width() / 15 <= 8);
        const double payee = lv.column(1)->width() / 15;
        if (width == 800) {
            // Everything fits; the payee takes the room that is left.
            QVERIFY(sum <= width - 2 * lv.frameWidth());
            QVERIFY(sum >= width - 2 * lv.frameWidth() - 30);
            QVERIFY(payee > QFontMetrics(lv.font()).horizontalAdvance(rows[0].payee));
        } else {
            // The payee gives way, to no less than its header.
            QVERIFY(payee < QFontMetrics(lv.font()).horizontalAdvance(rows[0].payee));
            QVERIFY(payee >= QFontMetrics(lv.font()).horizontalAdvance("Payee"));
        }
    }

    // Columns whose titles are wider than their values: fitted, each title
    // stays whole beside the sort mark when the list is sorted by it.
    void sortMarkLeavesTheTitleWhole() {
        ReportTable table;
        table.setColumns("Account,Income,Expense,Balance,Currency,", ",N,N,N,,");
        ReportRow& row = table.addDataRow("1", "Cash");
        for (int k = 1; k <= 3; ++k) ReportTable::setAmount(row, k, 1);
        ListView& lv = freshList();
        lv.resize(800, 300);
        AddReportHeader(lv, table.titleList(), table.typeList(), m_state, {});
        FitReportColumns(lv, table);
        QHeaderView* header = lv.header();
        for (int i = 2; i <= 5; ++i) {
            QStyleOptionHeader opt;
            opt.initFrom(header);
            opt.state |= QStyle::State_Horizontal;
            opt.rect = QRect(0, 0, header->sectionSize(i - 1), header->sizeHint().height());
            opt.text = lv.column(i)->text();
            opt.sortIndicator = QStyleOptionHeader::SortDown;
            const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
            QVERIFY2(label.width() >= header->fontMetrics().horizontalAdvance(opt.text), qPrintable(opt.text));
        }
    }
};

QTEST_MAIN(TestReportHeaders)
#include "test_reportheaders.moc"
