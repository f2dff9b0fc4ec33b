#include <QtTest>

#include "transfer/StatementKinds.h"

using namespace cv;

// Every path that names a statement goes to the same reader wherever it is
// asked: the command line, the hand-off and the import window.
class TestStatementKinds : public QObject {
    Q_OBJECT
private slots:
    void kindByEnding_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("ofx") << "/home/a/stmt.ofx" << int(StatementKind::Ofx);
        QTest::newRow("qfx is ofx") << "/home/a/Stmt.QFX" << int(StatementKind::Ofx);
        QTest::newRow("qif upper") << "C:\\Data\\MONEY.QIF" << int(StatementKind::Qif);
        QTest::newRow("csv") << "export.csv" << int(StatementKind::Csv);
        QTest::newRow("trailing blank") << "export.csv " << int(StatementKind::Csv);
        QTest::newRow("unknown ending") << "/home/a/stmt.txt" << int(StatementKind::None);
        QTest::newRow("ending only inside") << "/home/a/stmt.qif.bak" << int(StatementKind::None);
        QTest::newRow("dot in folder") << "/home/a.qif/stmt" << int(StatementKind::None);
        QTest::newRow("data file") << "/home/a/Corvanta.dat" << int(StatementKind::None);
        QTest::newRow("empty") << "" << int(StatementKind::None);
    }
    void kindByEnding() {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(int(statementKindOf(path)), kind);
    }

    // The file types of the open dialog come from the same table.
    void patternsFromTheTable() {
        QCOMPARE(statementPatterns(StatementKind::Ofx), QStringLiteral("*.ofx;*.qfx"));
        QCOMPARE(statementPatterns(StatementKind::None), QStringLiteral("*.ofx;*.qfx;*.qif;*.csv"));
        for (const StatementEnding& e : statementEndings())
            QCOMPARE(statementKindOf(QStringLiteral("x") + QLatin1String(e.ending)), e.kind);
    }
};

QTEST_APPLESS_MAIN(TestStatementKinds)
#include "test_statementkinds.moc"
