/*
 * Checks two array helpers without a GUI. DistinctValues takes a table as a list of rows plus a
 * column number, and SortIndexByDate returns positions and not reordered dates. The date cases are
 * data rows, sorted under a British test locale so that texts like 05/03/2024 are read day first.
 */
#include <QtTest>

#include "common/ModArrays.h"
#include "platform/Locale.h"

using namespace cv;

class TestArrays : public QObject {
    Q_OBJECT
private slots:
    void distinctValues() {
        QList<QVariantList> table;
        // "A" and "b" drop out as repeats of "a" and "B": case is ignored, and the first spelling
        // met is kept in its place.
        for (const char* s : {"a", "B", "A", "b", "c"}) table.append(QVariantList{1, QString(s)});
        QCOMPARE(DistinctValues(table, 1), QVariantList({"a", "B", "c"}));
        QCOMPARE(DistinctValues({QVariantList{7}}, 0), QVariantList({7}));
        QCOMPARE(DistinctValues({}, 0), QVariantList());
    }

    void sortIndexByDate_data() {
        QTest::addColumn<QVariantList>("dates");
        QTest::addColumn<int>("lower");
        QTest::addColumn<QList<int>>("index");
        QTest::newRow("three") << QVariantList{QDate(2024, 3, 5), QDate(2024, 1, 1), QDate(2024, 2, 3)} << 0
                               << QList<int>{1, 2, 0};
        // With a lower bound of 1 the positions count from 1, so the oldest date, the fourth, is
        // reported as 4.
        QTest::newRow("texts from 1") << QVariantList{"05/03/2024", "01/01/2024", "03/02/2024", "01/01/2023"} << 1
                                      << QList<int>{4, 2, 3, 1};
        QTest::newRow("single") << QVariantList{QDate(2024, 1, 1)} << 0 << QList<int>{0};
        QVariantList many;
        QList<int> expected;
        // 37 and 50 share no factor, so each offset from 0 to 49 turns up once and there are no
        // ties: i = 1 gives 37, i = 2 gives 24.
        for (int i = 0; i < 50; ++i) many.append(QDate(2020, 1, 1).addDays((i * 37) % 50));
        for (int d = 0; d < 50; ++d)
            for (int i = 0; i < 50; ++i)
                if ((i * 37) % 50 == d) expected.append(i);
        QTest::newRow("fifty") << many << 0 << expected;
    }
    void sortIndexByDate() {
        QFETCH(QVariantList, dates);
        QFETCH(int, lower);
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QTEST(SortIndexByDate(dates, lower), "index");
        clearTestLocale();
    }

    void notADateIsAnError() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SortIndexByDate({QDate(2024, 1, 1), "soon"}));
        QCOMPARE(SortIndexByDate({}), QList<int>());
    }
};

QTEST_GUILESS_MAIN(TestArrays)
#include "test_arrays.moc"
