// Jet's value conversions on the engine's Variant.
#include <QtTest>

#include "platform/db/Ado.h"

using cv::db::Variant;
Q_DECLARE_METATYPE(cv::db::Variant)

class TestVariant : public QObject {
    Q_OBJECT
private slots:
    void nullEmptyAndEmptyText() {
        QVERIFY(Variant().isEmpty());
        QVERIFY(Variant::null().isNull());
        const Variant blank(QString{});
        QCOMPARE(blank.kind(), Variant::Text);
        QVERIFY(!blank.isNull());
        QCOMPARE(Variant::null().toString(), QString(""));
        QCOMPARE(Variant::null().toInt(), 0);
        QVERIFY(!Variant::null().toDate().isValid());
        QVERIFY(!(Variant::null() == blank));
        QVERIFY(Variant::fromQVariant(Variant::null().toQVariant()).isNull());
        QVERIFY(Variant::fromQVariant(QVariant()).isEmpty());
    }

    void toInt_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("half to even down") << Variant(2.5) << 2;
        QTest::newRow("half to even up") << Variant(3.5) << 4;
        QTest::newRow("negative half") << Variant(-2.5) << -2;
        QTest::newRow("text") << Variant("41.6") << 42;
        QTest::newRow("true") << Variant(true) << -1;
        QTest::newRow("not a number") << Variant("abc") << 0;
        QTest::newRow("too large") << Variant(1e12) << std::numeric_limits<int>::max();
    }
    void toInt() {
        QFETCH(Variant, value);
        QFETCH(int, expected);
        QCOMPARE(value.toInt(), expected);
    }

    void texts_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole double") << Variant(500.0) << "500";
        QTest::newRow("fraction") << Variant(0.1) << "0.1";
        QTest::newRow("large") << Variant(1e20) << "1E+20";
        QTest::newRow("long") << Variant(-42) << "-42";
        QTest::newRow("bool") << Variant(false) << "False";
    }
    void texts() {
        QFETCH(Variant, value);
        QFETCH(QString, expected);
        QCOMPARE(value.toString(), expected);
    }

    void numericAndBool() {
        QVERIFY(Variant("12.5").isNumeric());
        QVERIFY(!Variant("12abc").isNumeric());
        QVERIFY(!Variant::null().isNumeric());
        QVERIFY(Variant("True").toBool());
        QVERIFY(Variant("-1").toBool());
        QVERIFY(!Variant("0").toBool());
        QVERIFY(!Variant(0.0).toBool());
        QVERIFY(Variant(1) == Variant(1.0));
    }

    void dates() {
        const QDate d(2024, 1, 31);
        QCOMPARE(Variant("2024-01-31").toDate(), d);
        QCOMPARE(Variant("2024-01-31 13:45:10").toDateTime(), QDateTime(d, QTime(13, 45, 10)));
        QCOMPARE(Variant(45322.0).toDate(), d);          // serial number
        QCOMPARE(Variant(d).toDouble(), 45322.0);
        QCOMPARE(Variant(QDateTime(d, QTime(12, 0))).toDouble(), 45322.5);
        // The regional text of a date reads back as the same date.
        QCOMPARE(Variant(Variant(d).toString()).toDate(), d);
        QCOMPARE(Variant(Variant(QDate(1999, 12, 5)).toString()).toDate(), QDate(1999, 12, 5));
        QVERIFY(!Variant("not a date").toDate().isValid());
        QVERIFY(Variant(QDate()).isNull());
    }
};

QTEST_GUILESS_MAIN(TestVariant)
#include "test_variant.moc"
