#include <QtTest>
#include <algorithm>

#include <QMainWindow>

#include <QClipboard>
#include <QPrintDialog>
#include <QPrinter>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QProcess>
#include <QPushButton>

#include "common/ModCorvanta.h"
#include "common/ui/LVPrint.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "common/ui/FrmPreview.h"
#include "datafile/DataFile.h"
#include "datafile/TransferFile.h"
#include "platform/SettingsStore.h"
#include "support/DataFileFixture.h"
#include "support/FileSizeLimit.h"
#include "support/PrintDialogDriver.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TempEnv.h"
#include "support/TestFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cv;

namespace {

// Text of each page of a PDF, by pdftotext.
QStringList pdfPages(const QString& path) {
    QProcess p;
    p.start("pdftotext", {path, "-"});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

void fillList(ListView& lv, int rows, const QString& memo = QString()) {
    lv.addColumn("Number", 1000);
    lv.addColumn("Amount", 1200, lvwColumnRight);
    lv.addColumn("Memo", 3000);
    for (int i = 1; i <= rows; ++i) {
        ListItem* it = lv.addItem(QString::number(i), QStringLiteral("Row%1").arg(i, 4, 10, QChar('0')));
        it->setSubItem(1, QString::number(i * 1.25, 'f', 2));
        it->setSubItem(2, i == 2 && !memo.isEmpty() ? memo : QStringLiteral("note"));
    }
}

// Rows made up as they are read, counting the rows read.
class CountingRows : public ListRowSource {
public:
    explicit CountingRows(int rows) : m_rows(rows) {}
    int rowCount() const override { return m_rows; }
    QString key(int row) const override { return QString::number(row + 1) + QLatin1Char('*'); }
    int cellCount(int) const override { return 3; }
    QString text(int row, int cell) const override {
        if (cell == 0) {
            m_highest = std::max(m_highest, row);
            ++m_reads;
        }
        return cell == 0 ? QStringLiteral("Row%1").arg(row + 1) : cell == 1 ? QStringLiteral("1.25") : QStringLiteral("note");
    }
    bool bold(int, int) const override { return false; }
    QColor foreColor(int) const override { return QColor(); }
    QString smallIcon(int) const override { return QString(); }
    int highestRead() const { return m_highest; }
    int reads() const { return m_reads; }   // of rows' first cells

private:
    int m_rows;
    mutable int m_highest = -1;
    mutable int m_reads = 0;
};

// A list from a table: each column's header, list width (twips) and
// alignment, then the rows' cells.
struct ListColumn {
    QString header;
    double twips;
    int alignment;
    QString tag = {};
};
void fillTable(ListView& lv, const QList<ListColumn>& columns, const QList<QStringList>& rows) {
    for (const ListColumn& c : columns) lv.addColumn(c.header, c.twips, c.alignment)->setTag(c.tag);
    int key = 0;
    for (const QStringList& cells : rows) {
        ListItem* it = lv.addItem(QString::number(++key), cells.value(0));
        for (int k = 1; k < cells.size(); ++k) it->setSubItem(k, cells[k]);
    }
}

// The words pdftotext finds on a PDF's first page, each with its box in
// points from the page's top left corner.
struct PdfWord {
    QString text;
    QRectF box;
};
// The words of every page.
QList<QList<PdfWord>> pdfPageWords(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-bbox", path, "-"});
    p.waitForFinished(30000);
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QStringLiteral("<page "));
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<QList<PdfWord>> result;
    for (qsizetype k = 1; k < pages.size(); ++k) {
        QList<PdfWord> words;
        for (auto m = word.globalMatch(pages[k]); m.hasNext();) {
            const QRegularExpressionMatch w = m.next();
            const QString text = w.captured(5).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
            words << PdfWord{text, QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                          QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))};
        }
        result << words;
    }
    return result;
}

QList<PdfWord> pdfWords(const QString& path) { return pdfPageWords(path).value(0); }

// The texts of a PDF page as they were drawn: words on one line with no
// more than a space between them make one text. In reading order.
QList<PdfWord> pdfTexts(QList<PdfWord> words) {
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        if (qAbs(a.box.top() - b.box.top()) > 0.3) return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QList<PdfWord> texts;
    for (const PdfWord& w : words) {
        if (!texts.isEmpty() && qAbs(texts.last().box.top() - w.box.top()) <= 0.3 &&
            w.box.left() - texts.last().box.right() < 3.5 && w.box.left() > texts.last().box.right() - 0.1) {
            texts.last().text += QLatin1Char(' ') + w.text;
            texts.last().box = texts.last().box.united(w.box);
        } else {
            texts << w;
        }
    }
    return texts;
}

// A register's list as it comes to print: narrow date and amount columns
// beside a wide description, long headers over narrow figures.
const QList<ListColumn> RegisterColumns = {
    {"Account", 1200, lvwColumnLeft},    {"Date", 300, lvwColumnLeft, "Date"}, {"Payee", 1200, lvwColumnLeft},
    {"Category", 1200, lvwColumnLeft},   {"Description", 5000, lvwColumnLeft}, {"Commission", 300, lvwColumnRight},
    {"September", 300, lvwColumnRight},  {"Income", 300, lvwColumnRight},      {"Expense", 300, lvwColumnRight},
    {"Balance", 300, lvwColumnRight},    {"Currency", 300, lvwColumnLeft}};
const QList<QStringList> RegisterRows = {
    {"Everyday Account", "15 Sep 2024", "Harbour Groceries", "Food:Groceries", "Weekly shop at the market hall",
     "0.00", "0.00", "0.00", "12.99", "1,154.80", "GBP"},
    {"Everyday Account", "16 Sep 2024", "Northern Rail", "Travel", "Season ticket", "0.00", "0.00", "0.00", "12.99",
     "1,141.81", "GBP"},
    {"Everyday Account", "30 Sep 2024", "Employer Ltd", "Salary", "September pay", "0.00", "0.00", "600.00", "0.00",
     "1,741.81", "GBP"},
    {"Total (GBP)", "", "", "", "", "1,234.56", "98,765.43", "600.00", "25.98", "12,345,678.90", ""}};
} // namespace

Q_DECLARE_METATYPE(QList<ListColumn>)

class TestLVPrint : public QObject {
    Q_OBJECT

    QString m_pdf;
    bool m_cancel = false;
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(!QStandardPaths::findExecutable("pdftotext").isEmpty());
        setFixedNow(QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
        // The program's check of a file to write, as the program hands it in.
        setPrintTargetCheck(&cv::mayWriteTarget);
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        setPrintDialogRunner([this](QPrinter& choice, QWidget*) {
            if (m_cancel) return false;
            choice.setOutputFormat(QPrinter::PdfFormat);
            choice.setOutputFileName(m_pdf);
            return true;
        });
        QPrinter& printer = CurrentPrinter();
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }
    void init() {
        static int n = 0;
        m_pdf = m_dir.filePath(QStringLiteral("out%1.pdf").arg(++n));
        m_cancel = false;
        mod::ShowGridLines = true;
        CurrentPrinter().setPageOrientation(QPageLayout::Portrait);
    }

    void longListPagesHeadingsAndWrap() {
        cvtest::ScriptedMessages msgs;
        ListView lv;
        const QString memo = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike "
                             "november oscar papa quebec romeo sierra tango uniform victor whiskey zulu";
        fillList(lv, 150, memo);
        LVPrint p;
        p.LV = &lv;
        p.ReportTitle = "Account Transactions";
        QVERIFY(p.PrintList(false));
        QCOMPARE(msgs.count(), 0);
        const QStringList pages = pdfPages(m_pdf);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        // Every page: the date, its number, the title and the headers, and rows.
        int nextRow = 1;
        QList<int> rowsOnPage;
        for (int k = 0; k < pages.size(); ++k) {
            const QString& page = pages[k];
            QVERIFY(page.contains("7 March 2024"));
            QVERIFY(page.contains(QStringLiteral("PAGE %1").arg(k + 1)));
            QVERIFY(page.contains("Account Transactions"));
            QVERIFY(page.contains("Number") && page.contains("Amount") && page.contains("Memo"));
            // Rows follow on from the previous page, in order, each once.
            QVERIFY2(page.contains(QStringLiteral("Row%1").arg(nextRow, 4, 10, QChar('0'))), qPrintable(page));
            const int first = nextRow;
            while (page.contains(QStringLiteral("Row%1").arg(nextRow, 4, 10, QChar('0')))) ++nextRow;
            rowsOnPage << nextRow - first;
        }
        QCOMPARE(nextRow, 151);
        // The last page holds fewer rows than the full page before it, all of
        // one line, so no break follows its last row: one page break per page
        // begun, and the number counts the pages printed.
        QVERIFY2(rowsOnPage.last() < rowsOnPage[rowsOnPage.size() - 2], qPrintable(QString::number(rowsOnPage.last())));
        QCOMPARE(p.PageNumber(), int(pages.size()));
        // The long memo is wrapped inside its column: several lines, all words kept.
        const QStringList lines = pages[0].split('\n');
        int first = -1, last = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].contains("alpha")) first = i;
            if (lines[i].contains("zulu")) last = i;
        }
        QVERIFY(first >= 0 && last > first);
        for (const QString& w : memo.split(' ')) QVERIFY2(pages[0].contains(w), qPrintable(w));
        QVERIFY(pages[0].contains("187.50") == false);   // row 150 is not on page 1
        QVERIFY(pages.last().contains("187.50"));
    }

    void noBlankTrailingPage() {
        // Find how many rows fill one page, then print exactly that many: the
        // page break after the last row must not start an empty page.
        ListView probe;
        fillList(probe, 200);
        {
            LVPrint p;
            p.LV = &probe;
            QVERIFY(p.PrintList(false));
        }
        const QStringList pages = pdfPages(m_pdf);
        int perPage = 0;
        while (pages[0].contains(QStringLiteral("Row%1").arg(perPage + 1, 4, 10, QChar('0')))) ++perPage;
        QVERIFY(perPage > 10);
        init();
        ListView exact;
        fillList(exact, perPage);
        LVPrint p;
        p.LV = &exact;
        QVERIFY(p.PrintList(false));
        QCOMPARE(pdfPages(m_pdf).size(), 1);
        QCOMPARE(p.PageNumber(), 2);   // the break was taken, but no page begun
    }

    void cancelEmptyAndNoColumns() {
        cvtest::ScriptedMessages msgs;
        ListView lv;
        fillList(lv, 3);
        m_cancel = true;
        {
            LVPrint p;
            p.LV = &lv;
            QVERIFY(!p.PrintList(false));
        }
        QVERIFY(!QFile::exists(m_pdf));
        QCOMPARE(msgs.count(), 0);
        m_cancel = false;
        // An empty list prints nothing and succeeds.
        ListView empty;
        empty.addColumn("A");
        {
            LVPrint p;
            p.LV = &empty;
            QVERIFY(p.PrintList(false));
        }
        QVERIFY(!QFile::exists(m_pdf));
        // No visible column: the printing error, and no job left behind.
        ListView hidden;
        hidden.addColumn("A", 0);
        hidden.addItem("", "x");
        {
            LVPrint p;
            p.LV = &hidden;
            QVERIFY(!p.PrintList(false));
        }
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("There was an error printing. Please correct the problem and try again."));
        QCOMPARE(msgs.last().title, QStringLiteral("Printing Error"));
        QCOMPARE(msgs.last().style, 48);
        QVERIFY(!QFile::exists(m_pdf));
    }

    // A print to a file never writes over a file the program works on,
    // under whatever name the dialog gives it: the data file (its path, a
    // link to it, a spelling through ".."), its transfer file or its
    // settings file. The user hears why; the file keeps its bytes and its
    // inode, and no part file is left beside it. The chart's print is
    // refused alike.
    void neverPrintsOverTheProgramsOwnFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("spelling"); // empty: the file's own path
        QTest::newRow("data file") << "data" << "";
        QTest::newRow("link to the data file") << "data" << "link";
        QTest::newRow("data file through ..") << "data" << "dot dot";
        QTest::newRow("transfer file") << "transfer" << "";
        QTest::newRow("settings file") << "settings" << "";
    }
    void neverPrintsOverTheProgramsOwnFiles() {
        QFETCH(QString, file);
        QFETCH(QString, spelling);
        cvtest::DataFileFixture f(false);
        cvtest::putSetting("Grid", "1");
        cv::WriteTransferFile();
        const QString target = file == "data"       ? f.path()
                               : file == "transfer" ? mod::TransferFileName
                                                    : cv::SettingsStore::filePath(cv::Hive::CurrentUser);
        QVERIFY(QFileInfo(target).isFile());
        m_pdf = spelling.isEmpty() ? target : cvtest::anotherNameOf(target, spelling, f.env().root());
        QVERIFY(!m_pdf.isEmpty());
        const QByteArray before = cvtest::fileBytes(target);
        struct stat was {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &was), 0);
        const QStringList folder = QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);

        cvtest::ScriptedMessages msgs;
        ListView lv;
        fillList(lv, 3);
        {
            LVPrint p;
            p.LV = &lv;
            QVERIFY(!p.PrintList(false));
        }
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QGuiApplication::clipboard()->setImage(picture);
        QVERIFY(!PrintClipboardPicture());
        QCOMPARE(msgs.count(), 2);
        for (const auto& box : msgs.boxes()) {
            QCOMPARE(box.text, "The file " + m_pdf + " is currently open and cannot be over written!");
            QCOMPARE(box.title, QStringLiteral("Print"));
        }
        QCOMPARE(cvtest::fileBytes(target), before);
        struct stat is {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &is), 0);
        QCOMPARE(is.st_ino, was.st_ino);
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden), folder);
        // The program goes on with its data file.
        QVERIFY(f.number("SELECT COUNT(*) FROM tblCurrency") > 0);
        QCOMPARE(CurrentPrinter().outputFileName(), m_pdf);
    }

    // A print to an ordinary file is written beside it and takes its name
    // whole: a file of that name (another name of it keeps the old bytes)
    // is replaced by a complete document and no part file stays; the
    // printer keeps the file's own name for the next print. A file that
    // cannot be written beside is told, and nothing is printed over.
    void printsToAFileWholeOrNotAtAll() {
        cvtest::ScriptedMessages msgs;
        cvtest::writeFile(m_pdf, "an older printout");
        const QString other = m_dir.filePath("older-name.pdf");
        QCOMPARE(::link(QFile::encodeName(m_pdf).constData(), QFile::encodeName(other).constData()), 0);
        ListView lv;
        fillList(lv, 3);
        {
            LVPrint p;
            p.LV = &lv;
            QVERIFY(p.PrintList(false));
        }
        QCOMPARE(msgs.count(), 0);
        const QByteArray bytes = cvtest::fileBytes(m_pdf);
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        QVERIFY(pdfPages(m_pdf).value(0).contains("Row0003"));
        QCOMPARE(cvtest::fileBytes(other), QByteArray("an older printout"));
        QCOMPARE(QDir(m_dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(CurrentPrinter().outputFileName(), m_pdf);
        QFile::remove(other);

        // Its folder is gone: told, nothing written.
        m_pdf = m_dir.filePath("gone/out.pdf");
        {
            LVPrint p;
            p.LV = &lv;
            QVERIFY(!p.PrintList(false));
        }
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().title, QStringLiteral("Printing Error"));
        QVERIFY2(msgs.last().text.startsWith("There was an error printing. Please correct the problem and try again.\r\n\r\n")
                     && msgs.last().text.contains("out.pdf"),
                 qPrintable(msgs.last().text));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("gone")));
    }

    // A print cut short by a full disk near its end: the document lacks its
    // end, so it fails and says so, and the older file at the target keeps
    // its bytes; no part file stays.
    void aPrintCutShortKeepsTheOlderFile() {
        cvtest::ScriptedMessages msgs;
        ListView lv;
        fillList(lv, 40);
        auto print = [&lv] {
            LVPrint p;
            p.LV = &lv;
            return p.PrintList(false);
        };
        const QString target = m_pdf;
        m_pdf = m_dir.filePath("whole.pdf");
        QVERIFY(print());
        const qint64 whole = QFileInfo(m_pdf).size();
        QVERIFY(whole > 1000);

        m_pdf = target;
        cvtest::writeFile(target, "an older printout");
        {
            // Room for all but the document's last bytes.
            cvtest::FileSizeLimit full(rlim_t(whole - 16));
            QVERIFY(!print());
        }
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().title, QStringLiteral("Printing Error"));
        QCOMPARE(msgs.last().text, "There was an error printing. Please correct the problem and try again.\r\n\r\n"
                                       + target + " could not be written: the printed document is not complete.");
        QCOMPARE(cvtest::fileBytes(target), QByteArray("an older printout"));
        QCOMPARE(QDir(m_dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Print to a named pipe in the print dialog: the name is refused when
    // the dialog is confirmed, before anything opens the pipe (a reader
    // holds it open and sees no writer come), and the dialog stays open for
    // another choice. Cancelled then, nothing is printed; the pipe stays.
    void aPipeChosenInThePrintDialogIsRefusedUnopened() {
        cvtest::ScriptedMessages msgs;
        const QString fifo = m_dir.filePath("printer-pipe.pdf");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        auto restore = qScopeGuard([&] {
            ::close(reader);
            QFile::remove(fifo);
            CurrentPrinter().setOutputFileName(QString());
            initTestCase();
        });
        setPrintDialogRunner({});
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(m_pdf);

        cvtest::PrintDialogDriver driver(fifo);
        ListView lv;
        fillList(lv, 3);
        {
            LVPrint p;
            p.LV = &lv;
            QVERIFY(!p.PrintList(false));
        }
        driver.stop();
        QVERIFY2(driver.refusedAtOnce(), qPrintable(QString::number(driver.confirmTook())));
        pollfd watch{reader, POLLIN, 0};
        QCOMPARE(::poll(&watch, 1, 0), 0); // no writer ever came
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, "The file " + fifo + " cannot be written: it is not a plain file.");
        QCOMPARE(msgs.last().title, QStringLiteral("Print"));
        QCOMPARE(msgs.last().style, 48);

        // Named by another road (a dialog that takes it as it is), the pipe
        // is refused alike when the print starts.
        initTestCase();
        m_pdf = fifo;
        {
            LVPrint p;
            p.LV = &lv;
            QVERIFY(!p.PrintList(false));
        }
        QCOMPARE(::poll(&watch, 1, 0), 0);
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.last().text, "The file " + fifo + " cannot be written: it is not a plain file.");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void columnShares() {
        // 190 mm printable: 170 mm shared as (1200+300) : (2100+300); a
        // hidden column takes nothing.
        ListView lv;
        lv.addColumn("A", 1200);
        lv.addColumn("Hidden", 0);
        lv.addColumn("B", 2100);
        lv.addItem("", "x");
        LVPrint p;
        p.LV = &lv;
        QVERIFY(p.PrintList(true));
        QCOMPARE(p.PageColumnWidths().size(), size_t(3));
        QVERIFY(qAbs(p.PageColumnWidths()[0] - 65.38) < 0.01);
        QCOMPARE(p.PageColumnWidths()[1], 0.0);
        QVERIFY(qAbs(p.PageColumnWidths()[2] - 104.62) < 0.01);
        FrmPreview::instance().unload();
    }

    // Every text printed lies inside its own column: figures and header
    // words whole (a figure wider than its share gets the room it needs),
    // and a text column that had to give room cuts its text inside itself.
    void everyTextInsideItsColumn_data() {
        QTest::addColumn<QList<ListColumn>>("columns");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("room from the wide columns") << RegisterColumns << RegisterRows;
        // More figures than the page holds at the list's size, and a memo
        // with a word as wide as the page.
        QList<ListColumn> many;
        QStringList cells;
        for (int i = 0; i < 12; ++i) {
            many << ListColumn{"September", 600, lvwColumnRight};
            cells << QStringLiteral("-12,345,67%1.90").arg(i % 10);
        }
        many << ListColumn{"Memo", 2000, lvwColumnLeft};
        cells << "https://bank.example.com/statements/2024/09/everyday-account-statement-reference-0001234567";
        QTest::newRow("smaller font, text cut") << many << QList<QStringList>{cells, cells};
    }
    void everyTextInsideItsColumn() {
        QFETCH(QList<ListColumn>, columns);
        QFETCH(QList<QStringList>, rows);
        ListView lv;
        fillTable(lv, columns, rows);
        LVPrint p;
        p.LV = &lv;
        QVERIFY(p.PrintList(false));

        // Each column's left and right edge on the PDF page, in points.
        constexpr double PtPerMm = 72 / 25.4;
        const QRectF paper = CurrentPrinter().pageLayout().paintRect(QPageLayout::Millimeter);
        const std::vector<double>& widths = p.PageColumnWidths();
        QCOMPARE(int(widths.size()), int(columns.size()));
        QList<QPair<double, double>> edges;
        double x = paper.left() + 10;
        for (double w : widths) {
            edges << qMakePair(x * PtPerMm, (x + w) * PtPerMm);
            x += w;
        }
        QVERIFY2(x <= paper.right() - 10 + 0.01, qPrintable(QString::number(x)));   // the table stays on the page

        const QList<PdfWord> words = pdfWords(m_pdf);
        const double tableTop = (paper.top() + 15) * PtPerMm;
        int inTable = 0;
        for (const PdfWord& w : words) {
            if (w.box.top() < tableTop) continue;   // the page heading
            ++inTable;
            bool inside = false;
            for (const auto& e : edges) inside = inside || (w.box.left() >= e.first - 0.2 && w.box.right() <= e.second + 0.2);
            QVERIFY2(inside, qPrintable(QStringLiteral("%1 at %2..%3").arg(w.text).arg(w.box.left()).arg(w.box.right())));
        }
        QVERIFY(inTable > 0);
        // Figures, dates and header words print whole: their words one
        // after another on one line.
        auto printed = [&words](const QString& text) {
            const QStringList parts = text.split(' ');
            for (int i = 0; i + parts.size() <= words.size(); ++i) {
                int k = 0;
                while (k < parts.size() && words[i + k].text == parts[k] &&
                       qAbs(words[i + k].box.top() - words[i].box.top()) < 0.5)
                    ++k;
                if (k == parts.size()) return true;
            }
            return false;
        };
        for (int c = 0; c < columns.size(); ++c) {
            for (const QString& word : columns[c].header.split(' '))
                QVERIFY2(printed(word), qPrintable(word));
            for (const QStringList& row : rows) {
                const QString cell = row.value(c);
                const bool whole = columns[c].alignment == lvwColumnRight || columns[c].tag == "Date";
                if (whole && !cell.isEmpty()) QVERIFY2(printed(cell), qPrintable(cell));
            }
        }
    }

    // On the preview no text runs over a column's edge: with the rules
    // drawn white, every edge is a clear line from the headers down.
    void previewShowsEveryFigureWhole() {
        mod::ShowGridLines = false;
        ListView lv;
        fillTable(lv, RegisterColumns, RegisterRows);
        LVPrint p;
        p.LV = &lv;
        QVERIFY(p.PrintList(true));
        const QImage& img = FrmPreview::instance().canvas();
        const double scale = FrmPreview::PixelsPerPoint * img.devicePixelRatio();
        // The table runs from its top down to the last row, well above 60.
        const int top = int(15 * scale), bottom = int(60 * scale);
        auto darkAt = [&img, top, bottom](int px) {
            for (int y = top; y < bottom; ++y)
                if (qGray(img.pixel(px, y)) < 160) return true;
            return false;
        };
        double x = 10;
        QVERIFY(!darkAt(qRound(x * scale)));
        int inked = 0;
        for (double w : p.PageColumnWidths()) {
            // Ink inside the column, none on its right edge.
            for (int px = qRound(x * scale) + 1; px < qRound((x + w) * scale); ++px) inked += darkAt(px);
            x += w;
            QVERIFY2(!darkAt(qRound(x * scale)), qPrintable(QStringLiteral("ink across the edge at %1").arg(x)));
        }
        QVERIFY(inked > 0);
        FrmPreview::instance().unload();
    }

    // The preview window is wider than its page: a long title stays on the
    // page, centred over it.
    void previewTitleStaysOnThePage() {
        ListView lv;
        fillList(lv, 3);
        LVPrint p;
        p.LV = &lv;
        p.ReportTitle = "Monthly Spending by Category";
        QVERIFY(p.PrintList(true));
        const QImage& img = FrmPreview::instance().canvas();
        // The white page from the left edge; the window's own colour beyond it.
        const int row = img.height() * 9 / 10;
        int pageRight = 0;
        while (pageRight < img.width() && QColor(img.pixel(pageRight, row)) == QColor(Qt::white)) ++pageRight;
        QVERIFY(pageRight > 0 && pageRight < img.width());
        // Ink above the table (the date, the page number and the title).
        const int band = int(14 * FrmPreview::PixelsPerPoint * img.devicePixelRatio());
        int left = img.width(), right = 0;
        for (int y = 0; y < band; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right > left);
        QVERIFY2(right < pageRight, qPrintable(QStringLiteral("ink to %1, page to %2").arg(right).arg(pageRight)));
        FrmPreview::instance().unload();
    }

    // The preview of a long list reads each row once, for the columns'
    // widths the paper has too, and lays out and draws only the page on
    // show (a million rows drawn out of sight took minutes).
    void previewOfALongListDrawsOnePage() {
        ListView lv;
        lv.addColumn("Number", 1000);
        lv.addColumn("Amount", 1200, lvwColumnRight);
        lv.addColumn("Memo", 3000);
        constexpr int Rows = 200000;
        auto rows = std::make_shared<CountingRows>(Rows);
        lv.setRowSource(rows);
        LVPrint p;
        p.LV = &lv;
        QVERIFY(p.PrintList(true));
        QCOMPARE(rows->highestRead(), Rows - 1);
        QVERIFY2(rows->reads() < Rows + 400, qPrintable(QString::number(rows->reads())));
        // What a page holds is on it: dark text down to near its foot.
        const QImage& img = FrmPreview::instance().canvas();
        int lowestInk = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width() / 3; ++x)
                if (qGray(img.pixel(x, y)) < 128) lowestInk = y;
        QVERIFY(lowestInk > img.height() / 2);
        // The next page reads only its own rows.
        const int before = rows->reads();
        QTest::keyClick(&FrmPreview::instance(), Qt::Key_PageDown);
        QCOMPARE(FrmPreview::instance().currentPage(), 1);
        QVERIFY2(rows->reads() - before < 400, qPrintable(QString::number(rows->reads() - before)));
        FrmPreview::instance().unload();
    }

    // The preview shows the pages that print: the same rows on each page,
    // every cell broken into the same lines at the same places, the table
    // inside the same margins. Held against the PDF's own text boxes.
    void previewPagesAreThePrintedPages() {
        mod::ShowGridLines = false;   // no rules beside the ink of the texts
        ListView lv;
        const QString name = QStringLiteral(
            "Everyday Current Account held jointly at the Northern Harbour Building Society branch 0042 x");
        QCOMPARE(name.size(), 100 - 8);
        const QString account = name + QStringLiteral(" 1234567");
        QList<QStringList> rows;
        for (int i = 0; i < 70; ++i) {
            const QString figure = QStringLiteral("%L1").arg(1234567.89 + i * 1111.11, 0, 'f', 2);
            rows << QStringList{account, QStringLiteral("%1 Sep 2024").arg(1 + i % 28), "Harbour Groceries",
                                "Food:Groceries", QString::number(1000 + i), i % 3 ? "Weekly shop" : "",
                                "C", i % 2 ? figure : "0.00", i % 2 ? "0.00" : figure,
                                QStringLiteral("%L1").arg(9876543.21 - i * 2222.22, 0, 'f', 2), "GBP"};
        }
        fillTable(lv, {{"Account", 1440, lvwColumnLeft}, {"Date", 1200, lvwColumnLeft, "Date"},
                       {"Payee", 1440, lvwColumnLeft}, {"Category", 1440, lvwColumnLeft},
                       {"Ref", 500, lvwColumnLeft}, {"Description", 1440, lvwColumnLeft},
                       {"Status", 600, lvwColumnLeft}, {"Income", 1000, lvwColumnRight},
                       {"Expense", 1000, lvwColumnRight}, {"Balance", 1000, lvwColumnRight},
                       {"Currency", 800, lvwColumnLeft}},
                  rows);
        {
            LVPrint p;
            p.LV = &lv;
            p.ReportTitle = "Account Transactions";
            QVERIFY(p.PrintList(false));
        }
        const QList<QList<PdfWord>> paper = pdfPageWords(m_pdf);
        QVERIFY2(paper.size() >= 3, qPrintable(QString::number(paper.size())));

        LVPrint p;
        p.LV = &lv;
        p.ReportTitle = "Account Transactions";
        QVERIFY(p.PrintList(true));
        FrmPreview& form = FrmPreview::instance();
        // The page's points are paper millimetres; on paper they start at
        // the printable area's corner.
        constexpr double PtPerMm = 72 / 25.4;
        const QPointF corner = CurrentPrinter().pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
        int pages = 0;
        int wrapped = 0;
        for (;; ++pages) {
            if (pages > 0 && !form.cmdNext()->isEnabled()) break;
            if (pages > 0) QTest::keyClick(&form, Qt::Key_PageDown);
            QCOMPARE(form.currentPage(), pages);
            QVERIFY(pages < paper.size());
            QList<PdfWord> shown;
            for (const PreviewText& t : form.pageTexts()) {
                const QRectF box((t.box.left() + corner.x()) * PtPerMm, (t.box.top() + corner.y()) * PtPerMm,
                                 t.box.width() * PtPerMm, t.box.height() * PtPerMm);
                shown << PdfWord{t.text.simplified(), box};
            }
            const QList<PdfWord> printed = pdfTexts(paper[pages]);
            // Both in reading order: line by line, left to right.
            QList<PdfWord> inOrder = shown;
            std::stable_sort(inOrder.begin(), inOrder.end(), [](const PdfWord& a, const PdfWord& b) {
                if (qAbs(a.box.top() - b.box.top()) > 0.3) return a.box.top() < b.box.top();
                return a.box.left() < b.box.left();
            });
            QStringList shownTexts, printedTexts;
            for (const PdfWord& w : inOrder) shownTexts << w.text;
            for (const PdfWord& w : printed) printedTexts << w.text;
            QCOMPARE(shownTexts, printedTexts);
            // At the same places: each text starts where it starts on paper,
            // and the lines keep the paper's spacing (the table's texts are
            // all of one size).
            double lowest = 1e9, highest = -1e9;
            for (qsizetype i = 0; i < inOrder.size(); ++i) {
                QVERIFY2(qAbs(inOrder[i].box.left() - printed[i].box.left()) < 0.8,
                         qPrintable(QStringLiteral("%1 at %2, on paper %3").arg(inOrder[i].text)
                                        .arg(inOrder[i].box.left()).arg(printed[i].box.left())));
                if (printed[i].box.top() < (corner.y() + 16) * PtPerMm) continue;   // the heading's sizes
                const double offset = printed[i].box.top() - inOrder[i].box.top();
                lowest = std::min(lowest, offset);
                highest = std::max(highest, offset);
            }
            QVERIFY2(highest - lowest < 0.8, qPrintable(QStringLiteral("%1..%2").arg(lowest).arg(highest)));
            for (const QString& t : shownTexts) wrapped += name.startsWith(t) && t != name ? 1 : 0;
        }
        QCOMPARE(pages, int(paper.size()));
        QVERIFY(wrapped > 0);   // the long name was broken into lines
        // Page Up turns back to the same first page.
        for (int k = pages - 1; k > 0; --k) QTest::keyClick(&form, Qt::Key_PageUp);
        QCOMPARE(form.currentPage(), 0);
        QVERIFY(!form.cmdPrevious()->isEnabled());

        // What is drawn is what was laid out: the ink of the widest text of
        // the page (the title) ends where the text does.
        const QImage& img = form.canvas();
        const double scale = FrmPreview::PixelsPerPoint * img.devicePixelRatio();
        PreviewText widest;
        for (const PreviewText& t : form.pageTexts())
            if (t.box.width() > widest.box.width()) widest = t;
        QVERIFY(widest.box.width() > 30);
        int inkRight = -1;
        for (int y = int(widest.box.top() * scale); y < int(widest.box.bottom() * scale); ++y)
            for (int x = int(widest.box.left() * scale); x < int((widest.box.right() + 1.5) * scale); ++x)
                if (qGray(img.pixel(x, y)) < 140) inkRight = std::max(inkRight, x);
        QVERIFY2(qAbs(inkRight / scale - widest.box.right()) < 1,
                 qPrintable(QStringLiteral("%1: ink to %2, laid out to %3").arg(widest.text).arg(inkRight / scale)
                                .arg(widest.box.right())));
        form.unload();
    }

    // The preview's later pages are read from the list when turned to:
    // once the list is refilled or gone, they are not drawn from other rows,
    // and the page on show stays.
    void previewOfAChangedListKeepsItsPage() {
        auto lv = std::make_unique<ListView>();
        fillList(*lv, 150);
        LVPrint p;
        p.LV = lv.get();
        QVERIFY(p.PrintList(true));
        FrmPreview& form = FrmPreview::instance();
        QVERIFY(form.cmdNext()->isEnabled());
        QTest::keyClick(&form, Qt::Key_PageDown);
        QCOMPARE(form.currentPage(), 1);
        QCoreApplication::processEvents();
        QVERIFY(form.showPage(0));
        QVERIFY(form.showPage(1));
        lv->item(1)->setText("Changed");
        QVERIFY(!form.showPage(2));
        QVERIFY(!form.showPage(0));
        QCOMPARE(form.currentPage(), 1);
        QVERIFY(form.pageTexts().size() > 10);
        // A list that grew.
        QVERIFY(p.PrintList(true));
        QVERIFY(form.showPage(1));
        lv->addItem("new", "Row0151");
        QVERIFY(!form.showPage(2));
        // A list that is gone.
        QVERIFY(p.PrintList(true));
        lv.reset();
        QTest::keyClick(&form, Qt::Key_PageDown);
        QCOMPARE(form.currentPage(), 0);
        // An empty list previewed on the open window shows none of another
        // list's pages.
        ListView empty;
        empty.addColumn("A");
        fillList(*(lv = std::make_unique<ListView>()), 150);
        p.LV = lv.get();
        QVERIFY(p.PrintList(true));
        QVERIFY(form.cmdNext()->isEnabled());
        p.LV = &empty;
        QVERIFY(p.PrintList(true));
        QVERIFY(form.pageTexts().isEmpty());
        QVERIFY(!form.cmdNext()->isEnabled());
        QVERIFY(!form.showPage(1));
        form.unload();
    }

    void previewAndItsButtons() {
        ListView lv;
        fillList(lv, 80);
        LVPrint p;
        p.LV = &lv;
        p.ReportTitle = "Payees";
        QVERIFY(p.PrintList(true));
        FrmPreview& form = FrmPreview::instance();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isModal());
        QVERIFY(form.windowTitle().endsWith(" - Print Preview"));
        QVERIFY(p.PageNumber() > 1);   // the rows ran past one page on the one surface
        // The white page and dark text were drawn on the kept surface.
        const QImage& img = form.canvas();
        QCOMPARE(QColor(img.pixel(2, 2)), QColor(Qt::white));
        int dark = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 280; ++x) dark += qGray(img.pixel(x, y)) < 128;
        QVERIFY(dark > 20);
        QVERIFY(QFile::exists(m_pdf) == false);   // nothing went to the printer

        // Print: the main window's DoPrinting(false); nothing printed (the
        // choice cancelled, no printer), the preview stays; printed, the
        // window is released.
        QList<bool> calls;
        bool printed = false;
        FrmPreview::setDoPrinting([&calls, &printed](bool preview) {
            calls << preview;
            return printed;
        });
        form.cmdPrint()->click();
        QCOMPARE(calls, QList<bool>({false}));
        QVERIFY(FrmPreview::exists());
        QVERIFY(form.isVisible());
        printed = true;
        QPointer<FrmPreview> old(&form);
        form.cmdPrint()->click();
        QCOMPARE(calls, QList<bool>({false, false}));
        QVERIFY(!FrmPreview::exists());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        // Without a main window, Print only closes; Close closes.
        FrmPreview::setDoPrinting(nullptr);
        FrmPreview::instance().show();
        FrmPreview::instance().cmdPrint()->click();
        QVERIFY(!FrmPreview::exists());
        FrmPreview::instance().show();
        FrmPreview::instance().cmdClose()->click();
        QVERIFY(!FrmPreview::exists());
    }

    // The preview opens centred on the window it previews, larger than its
    // page of points so a page can be read, and Escape closes it.
    void previewOpensOverItsOwnerAndEscapeClosesIt() {
        QMainWindow owner;
        owner.setGeometry(60, 150, 640, 480);
        owner.show();
        QApplication::setActiveWindow(&owner);
        ListView lv;
        fillList(lv, 10);
        LVPrint p;
        p.LV = &lv;
        QVERIFY(p.PrintList(true));
        FrmPreview& form = FrmPreview::instance();
        QVERIFY(form.isVisible());
        QVERIFY(form.width() > 466 && form.height() > 375);
        const QRect avail = owner.screen()->availableGeometry();
        QVERIFY(avail.contains(form.frameGeometry()));
        QVERIFY((form.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 2);
        // What the printer drew is still there at the larger size.
        QCOMPARE(QColor(form.canvas().pixel(2, 2)), QColor(Qt::white));
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!FrmPreview::exists());

        // A page printed to its paper's edges is shown whole: white to its
        // bottom right corner, and the window around it on the screen.
        CurrentPrinter().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        auto margins = qScopeGuard([this] { initTestCase(); });
        LVPrint whole;
        whole.LV = &lv;
        QVERIFY(whole.PrintList(true));
        FrmPreview& again = FrmPreview::instance();
        QCOMPARE(again.pageSize().toSize(), QSize(210, 297));
        const QImage& img = again.canvas();
        const double scale = FrmPreview::PixelsPerPoint * img.devicePixelRatio();
        const QPoint corner(int(210 * scale) - 2, int(297 * scale) - 2);
        QVERIFY2(img.rect().contains(corner), qPrintable(QStringLiteral("%1x%2").arg(img.width()).arg(img.height())));
        QCOMPARE(QColor(img.pixel(corner)), QColor(Qt::white));
        QVERIFY(avail.contains(again.frameGeometry()));
        again.unload();
    }

    void printClipboardLandscape() {
        QImage picture(400, 200, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QGuiApplication::clipboard()->setImage(picture);
        LVPrint p;
        QVERIFY(p.PrintClipboard());
        QVERIFY(QFile::exists(m_pdf));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        QProcess info;
        info.start("pdfinfo", {m_pdf});
        info.waitForFinished(30000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(out);
        QVERIFY(m.hasMatch());
        QVERIFY(m.captured(1).toDouble() > m.captured(2).toDouble());
    }

    // Without a print queue the toolkit's print dialog still comes, set to
    // a PDF file named after the print in the documents (or home) folder;
    // Cancel prints nothing and leaves the preview open, OK writes the file.
    // A dialog confirmed with neither a printer nor a file says so.
    void noPrinterOffersAFile() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("this machine has a print queue");
        cvtest::ScriptedMessages script;
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            initTestCase();
        });
        setPrintDialogRunner({});
        CurrentPrinter().setOutputFileName(QString());
        CurrentPrinter().setPrinterName(QString());
        ListView lv;
        fillList(lv, 3);
        FrmPreview::setDoPrinting([&lv](bool preview) {
            LVPrint p;
            p.LV = &lv;
            p.ReportTitle = QStringLiteral("Payees: March");
            return p.PrintList(preview);
        });
        {
            LVPrint p;
            p.LV = &lv;
            QVERIFY(p.PrintList(true));
        }
        FrmPreview& form = FrmPreview::instance();
        const QString file = QDir(home.path()).filePath(QStringLiteral("Payees- March.pdf"));
        QString offered;
        auto answer = [&offered](bool ok) {
            auto* timer = new QTimer;
            timer->setInterval(5);
            QObject::connect(timer, &QTimer::timeout, [timer, ok, &offered] {
                auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                if (!d || !d->isVisible()) return;
                timer->stop();
                timer->deleteLater();
                offered = d->printer()->outputFormat() == QPrinter::PdfFormat ? d->printer()->outputFileName()
                                                                              : QStringLiteral("no file");
                ok ? d->accept() : d->reject();
            });
            timer->start();
        };
        answer(false);
        form.cmdPrint()->click();
        QCOMPARE(offered, file);
        QVERIFY(FrmPreview::exists() && form.isVisible());
        QVERIFY(!QFile::exists(file));
        QCOMPARE(script.count(), 0);

        answer(true);
        form.cmdPrint()->click();
        QCOMPARE(offered, file);
        QVERIFY(!FrmPreview::exists());
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(QStringLiteral("Payees: March")));
        QVERIFY(pages.first().contains(QStringLiteral("Row0003")));
        QCOMPARE(script.count(), 0);

        // Confirmed with nothing to print to.
        setPrintDialogRunner([](QPrinter& choice, QWidget*) {
            choice.setOutputFileName(QString());
            choice.setPrinterName(QString());
            return true;
        });
        CurrentPrinter().setOutputFileName(QString());
        {
            LVPrint p;
            p.LV = &lv;
            QVERIFY(p.PrintList(true));
        }
        FrmPreview::instance().cmdPrint()->click();
        QVERIFY(FrmPreview::exists() && FrmPreview::instance().isVisible());
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("No printer is installed"));
        FrmPreview::instance().unload();
        FrmPreview::setDoPrinting(nullptr);
    }

    void printerChoice() {
        LVPrint p;
        m_cancel = true;
        CurrentPrinter().setPageOrientation(QPageLayout::Portrait);
        QCOMPARE(p.ShowPrinter(0), QString());
        QCOMPARE(CurrentPrinter().pageLayout().orientation(), QPageLayout::Portrait);
        m_cancel = false;
        setPrintDialogRunner([this](QPrinter& choice, QWidget*) {
            choice.setOutputFormat(QPrinter::PdfFormat);
            choice.setOutputFileName(m_pdf);
            choice.setPageOrientation(QPageLayout::Landscape);
            choice.setCopyCount(2);
            return true;
        });
        QCOMPARE(p.ShowPrinter(0), QStringLiteral("PDF"));
        QCOMPARE(CurrentPrinter().pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(CurrentPrinter().copyCount(), 2);
        QCOMPARE(CurrentPrinter().outputFileName(), m_pdf);
        QVERIFY(!p.SetDefaultPrinter("NO SUCH PRINTER"));
        CurrentPrinter().setCopyCount(1);
        initTestCase();
    }
};

QTEST_MAIN(TestLVPrint)
#include "test_lvprint.moc"
