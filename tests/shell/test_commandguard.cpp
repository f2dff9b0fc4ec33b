// Commands the main window forwards to its panes: a failure inside a pane
// is shown in a box and takes the pane's hourglass with it; a pane that
// works keeps its hourglass until it ends it.
#include <QtTest>

#include <stdexcept>

#include "common/ErrorReport.h"
#include "shell/CommandGuard.h"
#include "support/ScriptedMessages.h"

using namespace cv;

class TestCommandGuard : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }

    void failingPaneIsReportedAndLeavesNoHourglass() {
        cvtest::ScriptedMessages script;
        bool after = false;
        shell::guardedPane([&] {
            shell::showBusyCursor(true);
            throw std::runtime_error("disk I/O error");
            after = true;
        });
        QVERIFY(!after);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, ErrorTitle());
        QVERIFY(script.last().text.contains(QStringLiteral("disk I/O error")));
        QVERIFY(!QApplication::overrideCursor());
    }

    void workingPaneKeepsItsHourglassUntilItEndsIt() {
        cvtest::ScriptedMessages script;
        int ran = 0;
        shell::guardedPane([&] {
            ++ran;
            shell::showBusyCursor(true);
        });
        QCOMPARE(ran, 1);
        QCOMPARE(script.count(), 0);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        shell::showBusyCursor(false);
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestCommandGuard)
#include "test_commandguard.moc"
