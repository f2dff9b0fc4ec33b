// The import options dialog, offscreen, on a real data file: the account
// list, both pages, the preview and the choice it answers with.
#include <QtTest>

#include <sys/stat.h>

#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "../../store/LedgerTestRows.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "transfer/Statement.h"
#include "transfer/ui/FrmImport.h"

using namespace cvtest;

namespace {

QStringList listTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

void choose(QComboBox* box, int column) { box->setCurrentIndex(box->findData(column)); }

// The date in column 1, the payee in 2, the amount (income and expense) in 3.
void chooseDatePayeeAmount(cv::FrmImport& d) {
    choose(d.cmbColDate, 1);
    choose(d.cmbColPayee, 2);
    choose(d.cmbColIncome, 3);
    choose(d.cmbColExpense, 3);
}

} // namespace

class TestFrmImport : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    QTemporaryDir m_dir;
    int m_alpha = 0;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
        return path;
    }
    // Asks the dialog for `file`, runs `drive` inside its modal loop and
    // gives back its answer.
    std::optional<cv::ImportChoice> run(const QString& file, const std::function<void(cv::FrmImport&)>& drive) {
        const cv::ModalHook previous = cv::setModalHook([&](QDialog& d) { drive(static_cast<cv::FrmImport&>(d)); });
        const std::optional<cv::ImportChoice> choice = cv::FrmImport::ask(file);
        cv::setModalHook(previous);
        return choice;
    }
    static void pick(cv::FrmImport& d, const QString& text) {
        const auto found = d.lstAccount->findItems(text, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        d.lstAccount->setCurrentItem(found.first());
    }

private slots:
    void init() {
        m_fx = std::make_unique<DataFileFixture>(false);
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        addAccount(QStringLiteral("Zeta"));
        m_alpha = addAccount(QStringLiteral("alpha"));
        cv::mod::ListSeparator = QStringLiteral(",");
    }
    void cleanup() {
        m_fx.reset();
        cv::clearTestLocale();
    }

    void accountPageOfAQifFile() {
        ScriptedMessages boxes;
        const auto choice = run(write(QStringLiteral("a.qif"), "!Type:Bank\r\n"), [&](cv::FrmImport& d) {
            QCOMPARE(listTexts(d.lstAccount), (QStringList{QStringLiteral("<Import All Accounts Automatically>"),
                                                          QStringLiteral("alpha"), QStringLiteral("Zeta")}));
            QVERIFY(d.windowTitle().endsWith(QStringLiteral(" - Please Select Account to Import to")));
            QVERIFY(!d.chkDuplicates->isChecked());
            d.cmdAccept->click();
            QCOMPARE(boxes.last().text, QStringLiteral("Please select an Account for the file import"));
            QVERIFY(d.isVisible());
            pick(d, QStringLiteral("alpha"));
            d.cmbDateFormat[0]->setCurrentIndex(2);
            d.chkDuplicates->setChecked(true);
            d.cmdAccept->click();
        });
        QVERIFY(choice);
        QCOMPARE(choice->accountId, m_alpha);
        QCOMPARE(choice->dateOrder, 3);
        QCOMPARE(choice->checkDuplicates, true);
    }

    void closeHandsNothingOver() {
        const auto choice = run(write(QStringLiteral("a.ofx"), "<OFX>"), [&](cv::FrmImport& d) {
            pick(d, QStringLiteral("alpha"));
            d.cmdClose->click();
        });
        QVERIFY(!choice);
    }

    // A title line above the header: the preview starts at the header (line
    // 2); choosing the date column skips the header row (1), and Accept
    // raises the count to the header's line (2) so the reader skips both.
    void csvPageSkipOneThenTwo() {
        ScriptedMessages boxes;
        const QString file = write(QStringLiteral("bank.csv"),
                                   "My Bank statement\r\nDate,Payee,Amount,Note\r\n"
                                   "10/01/2024,\"Shop, Ltd\",-5.00,x\r\n11/01/2024,Bakery,-7.00\r\n");
        const auto choice = run(file, [&](cv::FrmImport& d) {
            QVERIFY(!listTexts(d.lstAccount).contains(QStringLiteral("<Import All Accounts Automatically>")));
            pick(d, QStringLiteral("Zeta"));
            d.cmdAccept->click();
            QVERIFY(d.windowTitle().endsWith(QStringLiteral(" - Please Select Settings for CSV Import")));
            QVERIFY(d.faImport2->isVisible() && !d.faImport1->isVisible() && d.StatusBar1->isVisible());
            QCOMPARE(d.lvFile->headerItem()->text(4), QStringLiteral("col4"));
            QCOMPARE(d.lvFile->topLevelItemCount(), 3);
            QCOMPARE(d.lvFile->topLevelItem(0)->text(0), QStringLiteral("2"));
            QCOMPARE(d.lvFile->topLevelItem(1)->text(2), QStringLiteral("Shop, Ltd")); // a separator inside quotes stays
            QCOMPARE(d.cmbColCategory->itemText(0), QString());
            QCOMPARE(d.cmbColDate->currentIndex(), -1);
            choose(d.cmbColDate, 1);
            d.DateColumnChosen();
            QCOMPARE(d.txtSkip->text(), QStringLiteral("1"));
            d.cmdAcceptCSV->click();
            QCOMPARE(boxes.last().text, QStringLiteral("Please select the column for the Payee Column"));
            choose(d.cmbColPayee, 2);
            choose(d.cmbColIncome, 3);
            choose(d.cmbColExpense, 3);
            d.cmdAcceptCSV->click();
        });
        QVERIFY(choice);
        QCOMPARE(choice->accountId, scalar(QStringLiteral("Select AccountID from tblAccounts Where Account = 'Zeta'")).toInt());
        QCOMPARE(choice->csv.skipLines, 2);
        QCOMPARE(choice->csv.columnMap, QStringLiteral("DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3"));
        QCOMPARE(choice->csv.separator, QStringLiteral(","));
        QCOMPARE(choice->dateOrder, 1);
    }

    // A CSV file's answer is read from both pages: the duplicate check from
    // the account page, the date order from the settings page, which starts
    // from the account page's but is the one that counts when they differ.
    void csvAnswerFromBothPages() {
        const auto choice = run(write(QStringLiteral("b.csv"), "10/01/2024,Shop,-5.00\r\n"), [&](cv::FrmImport& d) {
            pick(d, QStringLiteral("alpha"));
            d.cmbDateFormat[0]->setCurrentIndex(2);
            d.chkDuplicates->setChecked(true);
            d.cmdAccept->click();
            QCOMPARE(d.cmbDateFormat[1]->currentIndex(), 2);
            d.cmbDateFormat[1]->setCurrentIndex(1);
            chooseDatePayeeAmount(d);
            d.cmdAcceptCSV->click();
        });
        QVERIFY(choice);
        QCOMPARE(choice->accountId, m_alpha);
        QCOMPARE(choice->dateOrder, 2);
        QCOMPARE(choice->checkDuplicates, true);
        QCOMPARE(choice->csv.skipLines, 0);
        QCOMPARE(choice->csv.columnMap, QStringLiteral("DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3"));
    }

    // A quoted note over two lines is one preview row, numbered by its
    // first line; the lines to skip count both of its lines, so the reader
    // starts at the first date.
    // A pipe under a CSV file's name cannot hold the window up: the
    // preview opens it as the import does and shows nothing.
    void csvPreviewOfAPipeShowsNothing() {
        const QString file = m_dir.filePath(QStringLiteral("pipe.csv"));
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        int previewRows = -1;
        run(file, [&](cv::FrmImport& d) {
            pick(d, QStringLiteral("Zeta"));
            d.cmdAccept->click();
            previewRows = d.lvFile->topLevelItemCount();
            d.reject();
        });
        QFile::remove(file);
        QCOMPARE(previewRows, 0);
    }

    void csvPreviewOfAQuotedLineBreak() {
        const QString file = write(QStringLiteral("notes.csv"), "Date,Payee,Amount\r\n\"Exported:\r\nJanuary\",x,y\r\n"
                                                               "10/01/2024,\"Shop \"\"Ltd\"\"\",-5.00\r\n");
        const auto choice = run(file, [&](cv::FrmImport& d) {
            pick(d, QStringLiteral("Zeta"));
            d.cmdAccept->click();
            QCOMPARE(d.lvFile->topLevelItemCount(), 3);
            QCOMPARE(d.lvFile->topLevelItem(1)->text(0), QStringLiteral("2"));
            QCOMPARE(d.lvFile->topLevelItem(1)->text(1), QStringLiteral("Exported:\r\nJanuary"));
            QCOMPARE(d.lvFile->topLevelItem(2)->text(0), QStringLiteral("4"));
            QCOMPARE(d.lvFile->topLevelItem(2)->text(2), QStringLiteral("Shop \"Ltd\""));
            choose(d.cmbColDate, 1);
            d.DateColumnChosen();
            QCOMPARE(d.txtSkip->text(), QStringLiteral("3"));
            choose(d.cmbColPayee, 2);
            choose(d.cmbColIncome, 3);
            choose(d.cmbColExpense, 3);
            d.cmdAcceptCSV->click();
        });
        QVERIFY(choice);
        QCOMPARE(choice->csv.skipLines, 3);
        const cv::Statement st = cv::ImportCSVFile([&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }(), choice->csv);
        QCOMPARE(st.dump(), QStringLiteral("trn @4 acct=-1 date=10/01/2024/0 amt=-5 payee=Shop \"Ltd\" cat=| xfer= memo= ref="));
    }

    // A quote that is never closed: the preview shows its line alone,
    // marked, and the lines after it as they are; Accept names the line
    // (the reader would refuse the file) and leaves the window open.
    void csvPreviewMarksAnUnclosedQuote() {
        ScriptedMessages boxes;
        const QString file = write(QStringLiteral("unclosed.csv"), "Date,Payee,Amount\r\n10/01/2024,\"Smith, John,-5.00\r\n"
                                                                  "11/01/2024,B,-6.00\r\n");
        const auto choice = run(file, [&](cv::FrmImport& d) {
            pick(d, QStringLiteral("Zeta"));
            d.cmdAccept->click();
            QCOMPARE(d.lvFile->topLevelItemCount(), 3);
            const QTreeWidgetItem* marked = d.lvFile->topLevelItem(1);
            QCOMPARE(marked->text(0), QStringLiteral("2"));
            QCOMPARE(marked->text(2), QStringLiteral("Smith, John,-5.00"));
            QCOMPARE(marked->foreground(2).color(), QColor(Qt::red));
            const QString why = QStringLiteral("Line 2: The double quote that opens a field on this line is never closed.");
            QCOMPARE(marked->toolTip(1), why);
            QCOMPARE(d.StatusBar1->currentMessage(), why);
            QCOMPARE(d.lvFile->topLevelItem(2)->text(0), QStringLiteral("3"));
            QCOMPARE(d.lvFile->topLevelItem(2)->text(2), QStringLiteral("B"));
            QCOMPARE(d.lvFile->topLevelItem(2)->foreground(2).color(), d.lvFile->topLevelItem(0)->foreground(2).color());
            d.txtSkip->setText(QStringLiteral("1"));
            chooseDatePayeeAmount(d);
            d.cmdAcceptCSV->click();
            QCOMPARE(boxes.last().text, why + QStringLiteral("\r\nCorrect the file, then import it again."));
            QVERIFY(d.isVisible());
            d.cmdCloseCSV->click();
        });
        QVERIFY(!choice);
    }

    // Each amount reads alone, but not with the one decimal mark the reader
    // reads the whole file with: Accept asks the reader, names the line and
    // leaves the window open on it.
    void csvAcceptAsksTheReader() {
        ScriptedMessages boxes;
        const QString file = write(QStringLiteral("mixed.csv"), "Date,Payee,Amount\r\n10/01/2024,Shop,\"12,50\"\r\n"
                                                               "11/01/2024,Cafe,-7.25\r\n12/01/2024,Bakery,-3\r\n");
        const auto choice = run(file, [&](cv::FrmImport& d) {
            pick(d, QStringLiteral("Zeta"));
            d.cmdAccept->click();
            d.txtSkip->setText(QStringLiteral("1"));
            chooseDatePayeeAmount(d);
            d.cmdAcceptCSV->click();
            QCOMPARE(boxes.last().text, QStringLiteral("Line 3: \"-7.25\" in column 3 does not read with the decimal mark "
                                                       "\",\" of the file's other amounts (line 2: \"12,50\")."));
            QCOMPARE(boxes.last().title, QStringLiteral("File Import"));
            QVERIFY(d.isVisible());
            QVERIFY(d.lvFile->currentItem());
            QCOMPARE(d.lvFile->currentItem()->text(0), QStringLiteral("3"));
            d.cmdCloseCSV->click();
        });
        QVERIFY(!choice);
    }

    void csvRowChecks_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount") << QByteArray("Date,Payee,Amount\r\n10/01/2024,Shop,five\r\n")
                                << QStringLiteral("col 3 Is not a Numeric Column");
        QTest::newRow("date") << QByteArray("Date,Payee,Amount\r\n10/01/2024,Shop,1\r\n45/01/2024,Shop,1\r\n")
                              << QStringLiteral("col 1 Is not a Date Column");
    }
    void csvRowChecks() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        ScriptedMessages boxes;
        const auto choice = run(write(QStringLiteral("bank.csv"), bytes), [&](cv::FrmImport& d) {
            pick(d, QStringLiteral("Zeta"));
            d.cmdAccept->click();
            d.txtSkip->setText(QStringLiteral("1"));
            chooseDatePayeeAmount(d);
            d.cmdAcceptCSV->click();
            QCOMPARE(boxes.last().text, message);
            QCOMPARE(boxes.last().title, QStringLiteral("File Import"));
            // A refused date is named with its line first.
            if (message.contains(QLatin1String("Date")))
                QVERIFY(boxes.boxes().at(boxes.count() - 2).text.startsWith(QLatin1String("Line 3: The selected Date Format")));
            QVERIFY(d.isVisible());
            d.cmdCloseCSV->click();
        });
        QVERIFY(!choice);
    }
};

QTEST_MAIN(TestFrmImport)
#include "test_frmimport.moc"
