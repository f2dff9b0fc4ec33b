// The command line's statement import: which endings reach the import, with
// the line as given (quotes and all), and which end the program untouched.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "shell/Startup.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"

// Runs cv::Main once for each data row, with that row's line as the command line and a recording
// import handler, then compares what the handler was given. QTest calls init and cleanup around
// each row, so every row starts on a data file of its own, with DBPath pointing at it.
class TestCommandLineImport : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(false);
        cvtest::putSetting(QStringLiteral("DBPath"), fx->path());
    }
    void cleanup() {
        // Both settings outlive a test, and the handler's lambda holds a reference to a local list
        // that is gone by now.
        cv::setCommandLine(QString());
        cv::setImportFileHandler({});
        fx.reset();
    }

    void endings_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("imports");
        QTest::newRow("qif") << "/tmp/bank.qif" << true;
        QTest::newRow("ofx in capitals") << "/tmp/BANK.OFX" << true;
        QTest::newRow("qfx") << "\"/tmp/my statements/card.qfx\"" << true;
        QTest::newRow("QFX in capitals") << "/tmp/CARD.QFX" << true;
        QTest::newRow("csv") << "/tmp/export.csv" << true;
        QTest::newRow("text file") << "/tmp/notes.txt" << false;
    }
    void endings() {
        QFETCH(QString, line);
        QFETCH(bool, imports);
        cvtest::ScriptedMessages boxes;
        QStringList imported;
        cv::setImportFileHandler([&imported](const QString& path) { imported << path; });
        cv::setCommandLine(line);
        cv::ReleaseDataConnection(); // as a new process finds it
        QCOMPARE(cv::Main(nullptr), 0);
        QCOMPARE(boxes.count(), 0);
        // A list, not a flag: a second call of the handler, or quotes stripped from the card.qfx
        // line, would fail here.
        QCOMPARE(imported, imports ? QStringList{line} : QStringList());
    }
};

QTEST_MAIN(TestCommandLineImport)
#include "test_commandlineimport.moc"
