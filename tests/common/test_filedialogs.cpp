/*
 * Checks the filter text for file dialogs and what the open and save functions ask for and hand
 * back. No real dialog appears: ScriptedMessages answers in its place and records each request.
 * One scripted answer serves one request, and a request without an answer comes back as cancelled.
 */
#include <QtTest>

#include "common/FileDialogs.h"
#include "support/ScriptedMessages.h"

using namespace cv;

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void filterText_data() {
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("filter");
        // The lists may end in an unused slot. An empty pattern with an empty description adds
        // nothing, not even a trailing separator.
        QTest::newRow("one with spare slot") << QStringList({"*.dat", ""}) << QStringList({"Data Files", ""})
                                             << "Data Files (*.dat)|*.dat";
        QTest::newRow("spare slot only") << QStringList({""}) << QStringList({""}) << "";
        // Several patterns joined by semicolons stay one entry, written once in the brackets and
        // once after the bar.
        QTest::newRow("import") << QStringList({"*.ofx;*.qif;*.csv", "*.csv", "*.ofx", "*.qif", ""})
                                << QStringList({"All Supported Files", "ASCII or Binary Text File",
                                                "OFX Money or Quicken", "QIF Money or Quicken", ""})
                                << "All Supported Files (*.ofx;*.qif;*.csv)|*.ofx;*.qif;*.csv|"
                                   "ASCII or Binary Text File (*.csv)|*.csv|OFX Money or Quicken (*.ofx)|*.ofx|"
                                   "QIF Money or Quicken (*.qif)|*.qif";
    }
    void filterText() {
        QFETCH(QStringList, patterns);
        QFETCH(QStringList, descriptions);
        QTEST(BuildFileFilter(patterns, descriptions), "filter");
    }

    void openDialogGoesThroughTheService() {
        cvtest::ScriptedMessages script;
        // A named variable, because the function can write the folder back, as the empty one below
        // shows.
        QString folder = "/home/me/Books";
        script.answerFile("/home/me/Books/May.dat");
        QCOMPARE(ShowOpenFileDialog("Select File to Open", {"*.dat", ""}, {"Data Files", ""}, folder),
                 QString("/home/me/Books/May.dat"));
        QCOMPARE(script.fileRequests.size(), 1);
        const FileDialogRequest& r = script.fileRequests[0];
        QVERIFY(!r.save);
        QCOMPARE(r.title, QString("Select File to Open"));
        QCOMPARE(r.filter, QString("Data Files (*.dat)|*.dat"));
        QCOMPARE(r.initialFolder, QString("/home/me/Books"));

        // Cancelled: the empty text. An empty folder becomes the current one.
        QString empty;
        // The single scripted answer was used up by the first call, so this one counts as
        // cancelled.
        QCOMPARE(ShowOpenFileDialog("Select File to Open", {"*.dat", ""}, {"Data Files", ""}, empty), QString());
        QCOMPARE(empty, QDir::currentPath());
        QCOMPARE(script.fileRequests[1].initialFolder, QDir::currentPath());
    }

    void saveDialogReportsTheChosenPattern_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("extension");
        // The match ignores case and the pattern is reported in lower case: "May.QIF" fits "*.QIF"
        // and gives "*.qif".
        QTest::newRow("qif upper") << "/books/May.QIF" << "*.qif";
        QTest::newRow("csv") << "/books/May.csv" << "*.csv";
        // ".txt" fits none of the patterns, so the extension passed in comes back unchanged, as it
        // does on cancel.
        QTest::newRow("other") << "/books/May.txt" << "xls";
        QTest::newRow("cancel") << "" << "xls";
    }
    void saveDialogReportsTheChosenPattern() {
        QFETCH(QString, chosen);
        cvtest::ScriptedMessages script;
        if (!chosen.isEmpty()) script.answerFile(chosen);
        QString folder = "/books";
        // Goes in as the default extension and comes back as the pattern of the chosen file. The
        // recorded request still holds "xls" even when "*.csv" is returned.
        QString extension = "xls";
        const QStringList patterns{"*.csv", "*.xls", "*.ofx", "*.QIF", ""};
        const QStringList descriptions{"ASCII Text File", "Excel Worksheet", "OFX Money or Quicken",
                                       "QIF Money or Quicken", ""};
        QCOMPARE(ShowSaveFileDialog("Save File As", patterns, descriptions, folder, extension), chosen);
        QTEST(extension, "extension");
        QVERIFY(script.fileRequests[0].save);
        QCOMPARE(script.fileRequests[0].defaultExtension, QString("xls"));
    }
};

QTEST_GUILESS_MAIN(TestFileDialogs)
#include "test_filedialogs.moc"
