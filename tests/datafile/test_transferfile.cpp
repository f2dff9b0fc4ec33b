// The transfer file: its name, its password line, and the settings,
// reports and quote lists it carries between computers.
#include <QtTest>

#include <unistd.h>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "datafile/DbConnection.h"
#include "datafile/TransferFile.h"
#include "datafile/clsCipher.h"
#include "datafile/clsRCA.h"
#include "platform/TextCodec.h"
#include "support/PeakMemory.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"

namespace {

const QString kSettings = cv::settingsKey();
const QString kReports = QString::fromLatin1(cv::ReportsKey);

// An absent value reads as "<missing>", because v starts with that text and the tests expect it
// still there when nothing is found. A stored empty string therefore stays distinct from a value
// that was never written.
QString reg(const QString& key, const QString& name) {
    QString v = QStringLiteral("<missing>");
    cv::QueryRegString(cv::HKEY_CURRENT_USER, key, name, v);
    return v;
}

// QVERIFY returns only from this helper. A failed write marks the running test as failed, but the
// calling test goes on to its next line.
void set(const QString& key, const QString& name, const QString& value) {
    QVERIFY(cv::SetRegString(cv::HKEY_CURRENT_USER, key, name, value));
}

// A file that can't be opened gives the same empty array as an empty file, so callers compare
// against content they expect to be there.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The cv::mod names are globals that outlive a test, so each test that touches the
// transfer file sets the names it needs first.
class TestTransferFile : public QObject {
    Q_OBJECT
private slots:
    void names_data() {
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<QString>("transfer");
        QTest::newRow("Home.dat") << "Home.dat" << "Home.tfr";
        QTest::newRow("upper case") << "Home.DAT" << "Corvanta.tfr";
        // The name is cut at the first ".dat", even inside a longer extension: "my.data.dat" keeps
        // only "my". The match is case-sensitive, so "Home.DAT" and a name without ".dat" both
        // fall back to Corvanta.tfr.
        QTest::newRow("first .dat") << "my.data.dat" << "my.tfr";
        QTest::newRow("no extension") << "Home" << "Corvanta.tfr";
    }
    void names() {
        QFETCH(QString, dataFile);
        QFETCH(QString, transfer);
        QCOMPARE(cv::transferNameFor(dataFile), transfer);
        cv::mod::DataFolder = QStringLiteral("/data/");
        cv::mod::DataFileName = dataFile;
        cv::SetTransferFileName();
        QCOMPARE(cv::mod::TransferFileName, "/data/" + transfer);
        // With no data file name there is nothing to derive from, and the earlier transfer name
        // must stay rather than become the fallback.
        cv::mod::DataFileName.clear();
        cv::SetTransferFileName(); // keeps its value
        QCOMPARE(cv::mod::TransferFileName, "/data/" + transfer);
    }

    void passwordLine() {
        cvtest::TempEnv env("2000000018");
        const QString line = cv::encodeTransferPassword(cv::GetVolumeSerial());
        // The serial has 10 characters, and the line takes 4 characters for each of 10 + 4, which
        // makes 56.
        QCOMPARE(line.size(), 4 * (10 + 4));
        // Blanks around the line are ignored when decoding.
        QCOMPARE(cv::decodeTransferPassword("  " + line + " "), QString("2000000018"));
        // The older form: the cipher under the pass phrase, in hexadecimal.
        const QString old = cv::CipherObject().EncryptString("5551234", cv::transferPassPhrase(), true);
        QCOMPARE(cv::decodeTransferPassword(old), QString("5551234"));
        // A line that is neither gives a password that matches nothing.
        QVERIFY(cv::decodeTransferPassword("0F0F") != cv::GetVolumeSerial());
    }

    void parse() {
        // The first line is the password line and yields no value. The text mixes CR LF and LF on
        // purpose, has a value with further equals signs, a line with none, and a report filter
        // whose value itself begins with "Item2".
        const QString text = QStringLiteral(
            "LINE\r\n[SETTINGS]\nGrid=1\nFormula=a=b=c\nNoEquals\n[REPORTS]\nItem1=Monthly items\nReport=5\n"
            "Filter=Item2 of items\nItem10=Tenth\nAccount=3\n[STOCKS]\nItem1=MSF\n[CURRENCY]\nItem1=GBPUSD\n\r\n");
        const QList<cv::TransferValue> v = cv::parseTransferText(text);
        // Values come in file order. A line splits at its first equals sign, so Formula keeps
        // "a=b=c", and NoEquals is dropped. Under [REPORTS] an ItemN line goes to the reports key
        // itself and sends the lines after it to subkey N: Report=5 lands in "\1", Account=3 in
        // "\10". Only the name decides this, so "Filter=Item2 of items" stays in "\1".
        const QList<cv::TransferValue> expected = {
            {kSettings, "Grid", "1"},
            {kSettings, "Formula", "a=b=c"},
            {kReports, "Item1", "Monthly items"},
            {kReports + "\\1", "Report", "5"},
            {kReports + "\\1", "Filter", "Item2 of items"},
            {kReports, "Item10", "Tenth"},
            {kReports + "\\10", "Account", "3"},
            {QString::fromLatin1(cv::StocksKey), "Item1", "MSF"},
            {QString::fromLatin1(cv::CurrencyKey), "Item1", "GBPUSD"},
        };
        QCOMPARE(v, expected);
        // Every line ended by CR LF reads the same.
        QString crlf = text;
        // Existing CR LF pairs are first reduced to LF; otherwise the second replacement would
        // turn them into CR CR LF.
        crlf.replace("\r\n", "\n").replace("\n", "\r\n");
        QCOMPARE(cv::parseTransferText(crlf), expected);
    }

    void writeAndReadBack() {
        cvtest::TempEnv env("77");
        cvtest::ScriptedMessages messages;
        QDir().mkpath(env.path("d"));
        cv::mod::DataFolder = env.path("d") + "/";
        cv::mod::DataFileName = "Home.dat";
        set(kSettings, "Grid", "1");
        set(kSettings, "DBPath", "/somewhere/Home.dat");
        set(kSettings, "Reindex", "1");
        set(kSettings, "LastBackup", "01/01/2026");
        set(kSettings, "Formula", "x=y=z");
        set(kSettings, "Name", QStringLiteral("Caf\u00e9 \u20ac"));
        // Eleven reports give numbers of one and two digits, so Item1, Item10 and Item11 would
        // show up any mix-up by prefix when they are read back.
        for (int i = 1; i <= 11; ++i) {
            set(kReports, QString("Item%1").arg(i), QString("Report %1 with items").arg(i));
            set(kReports + QString("\\%1").arg(i), "Report", QString::number(i));
        }
        set(kReports + "\\3", "Note", "item list");
        set(QString::fromLatin1(cv::StocksKey), "Item1", "MSF");
        set(QString::fromLatin1(cv::CurrencyKey), "Item1", "GBPUSD");
        cv::WriteTransferFile();
        QCOMPARE(cv::mod::TransferFileName, env.path("d/Home.tfr"));

        const QByteArray bytes = fileBytes(cv::mod::TransferFileName);
        // The euro sign is the byte 80 in Windows-1252 and has no place in Latin-1, so this tells
        // the two encodings apart.
        QVERIFY(bytes.contains("Name=Caf\xe9 \x80\n"));   // Windows-1252
        // These three settings were stored above but must not travel in the file.
        QVERIFY(!bytes.contains("DBPath") && !bytes.contains("Reindex") && !bytes.contains("LastBackup"));
        QVERIFY(bytes.endsWith("\n[CURRENCY]\nItem1=GBPUSD\n\r\n"));
        // Body lines end in LF alone, so the first CR LF marks the end of the password line.
        const int eol = int(bytes.indexOf("\r\n"));
        QCOMPARE(cv::decodeTransferPassword(QString::fromLatin1(bytes.left(eol))), QString("77"));
        // One CR LF ends the password line and the other closes the file.
        QCOMPARE(bytes.count("\r\n"), 2);

        // Another computer's settings store receives the same values.
        cvtest::TempEnv other("99");
        // TransferFileName still points into the first environment, which stays alive until the
        // test ends. The file's line holds 77 while the serial is now 99, and the values are
        // expected all the same: reading does not depend on a match.
        cv::ReadTransferFile();
        QCOMPARE(reg(kSettings, "Grid"), QString("1"));
        QCOMPARE(reg(kSettings, "Formula"), QString("x=y=z"));
        QCOMPARE(reg(kSettings, "Name"), QStringLiteral("Caf\u00e9 \u20ac"));
        QCOMPARE(reg(kSettings, "DBPath"), QString("<missing>"));
        QCOMPARE(reg(kReports, "Item11"), QString("Report 11 with items"));
        QCOMPARE(reg(kReports + "\\11", "Report"), QString("11"));
        QCOMPARE(reg(kReports + "\\3", "Note"), QString("item list"));
        QCOMPARE(reg(kReports + "\\4", "Report"), QString("4"));
        QCOMPARE(reg(QString::fromLatin1(cv::StocksKey), "Item1"), QString("MSF"));
        QCOMPARE(reg(QString::fromLatin1(cv::CurrencyKey), "Item1"), QString("GBPUSD"));
        // Values only in the store survive reading.
        set(kSettings, "Local", "kept");
        cv::ReadTransferFile();
        QCOMPARE(reg(kSettings, "Local"), QString("kept"));
    }

    void rewritePasswordLineKeepsBody() {
        cvtest::TempEnv env("1234");
        cv::mod::TransferFileName = env.path("x.tfr");
        QFile f(cv::mod::TransferFileName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The old line need not decode, since it is replaced whole; everything after its CR LF
        // must come through byte for byte.
        f.write("OLDLINE\r\n[SETTINGS]\nGrid=1\n[REPORTS]\n[STOCKS]\n[CURRENCY]\n\r\n");
        f.close();
        QVERIFY(cv::RewriteTransferPasswordLine());
        const QByteArray bytes = fileBytes(cv::mod::TransferFileName);
        QVERIFY(bytes.endsWith("\r\n[SETTINGS]\nGrid=1\n[REPORTS]\n[STOCKS]\n[CURRENCY]\n\r\n"));
        QCOMPARE(cv::decodeTransferPassword(cv::readTransferPasswordLine(cv::mod::TransferFileName)), QString("1234"));
        // WriteTransferPassword leaves only the line.
        cv::WriteTransferPassword();
        const QByteArray only = fileBytes(cv::mod::TransferFileName);
        QCOMPARE(only.count("\r\n"), 1);
        QVERIFY(only.endsWith("\r\n"));
    }

    // The password line is read within its limit in every form a transfer
    // file has: the current and the older line, with CR LF, LF or no line
    // end, blanks around it, up to the limit with its line end; a first line
    // past the limit, or a file larger than any transfer file, is damaged
    // and told so, and reading such a file writes no setting.
    void passwordLineWithinItsLimit_data() {
        // The password column holds either the password expected or, for a damaged file, the full
        // reason, which begins with "it is".
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("password");
        const QByteArray current = cv::encodeTransferPassword("2000000018").toLatin1();
        const QByteArray older = cv::CipherObject().EncryptString("5551234", cv::transferPassPhrase(), true).toLatin1();
        const QByteArray body = "[SETTINGS]\nGrid=1\n[REPORTS]\n[STOCKS]\n[CURRENCY]\n\r\n";
        QTest::newRow("current, CR LF, body") << current + "\r\n" + body << "2000000018";
        QTest::newRow("older, LF") << older + "\n" + body << "5551234";
        QTest::newRow("line alone, no line end") << current << "2000000018";
        // With a 56-character line this is 255 + 56 + 199 = 510 characters, and CR LF brings it to
        // exactly the 512 bytes allowed.
        QTest::newRow("blanks up to the limit")
            << QByteArray(255, ' ') + current + QByteArray(510 - 255 - current.size(), ' ') + "\r\n" + body
            << "2000000018";
        // One more leading blank makes 511 characters, or 513 bytes with the line end, which is
        // one too many.
        QTest::newRow("first line past the limit")
            << QByteArray(256, ' ') + current + QByteArray(510 - 255 - current.size(), ' ') + "\r\n" + body
            << "it is damaged: its first line is longer than a password line can be (512 bytes at most)";
        // The note alone fills the 16777216 bytes allowed, so the rest of the text pushes the file
        // past the limit.
        const QByteArray large = current + "\r\n[SETTINGS]\nGrid=1\nNote=" + QByteArray(16 << 20, 'x') + "\n\r\n";
        QTest::newRow("larger than a transfer file")
            << large
            << QString("it is damaged: at %1 bytes it is larger than a transfer file can be (16777216 bytes at most)")
                   .arg(large.size());
    }
    void passwordLineWithinItsLimit() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        cvtest::TempEnv env;
        cv::mod::TransferFileName = env.path("Home.tfr");
        QFile f(cv::mod::TransferFileName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString line, why;
        const bool damaged = password.startsWith("it is");
        QCOMPARE(cv::readTransferPasswordLine(cv::mod::TransferFileName, &line, &why), !damaged);
        if (damaged) {
            QCOMPARE(why, password);
            QVERIFY(line.isEmpty());
        } else {
            QCOMPARE(cv::decodeTransferPassword(line), password);
        }
        // The row with the line alone has no settings to read, so it ends here.
        if (!bytes.contains("Grid=1")) return;
        set(kSettings, "Grid", "0");
        bool thrown = false;
        try {
            cv::ReadTransferFile();
        } catch (const std::exception&) {
            thrown = true;
        }
        // Only the file's size makes ReadTransferFile throw. The row whose first line is too long
        // is refused by readTransferPasswordLine, yet its sections are still read and Grid becomes
        // 1; the oversized file leaves Grid at 0.
        QCOMPARE(thrown, bytes.size() > cv::TransferFileLimit);
        QCOMPARE(reg(kSettings, "Grid"), QString(thrown ? "0" : "1"));
    }


    // A transfer file of 20 GB (made by `truncate`, nothing but zeros) is
    // met within a second and a few MB: its password line is refused as
    // damaged, reading its sections refuses it before reading, and writing
    // the password line anew replaces it by the line alone.
    void aHugeTransferFileIsMetAtOnce() {
        cvtest::TempEnv env("1234");
        cvtest::ScriptedMessages messages;
        cv::mod::TransferFileName = env.path("Home.tfr");
        QFile f(cv::mod::TransferFileName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // truncate needs an existing file, hence the open and close before it. The cast comes
        // before the shift because 20 << 30 does not fit a 32-bit int.
        QCOMPARE(::truncate(QFile::encodeName(cv::mod::TransferFileName).constData(), off_t(20) << 30), 0);
        set(kSettings, "Grid", "0");
        // The watch and the clock start after the setup, so they cover just the refusal, the read
        // and the rewrite.
        const cvtest::PeakMemoryWatch memory;
        QVERIFY(memory.ready());
        QElapsedTimer clock;
        clock.start();
        QString line, why;
        QVERIFY(!cv::readTransferPasswordLine(cv::mod::TransferFileName, &line, &why));
        QCOMPARE(why, QString("it is damaged: at 21474836480 bytes it is larger than a transfer file can be "
                              "(16777216 bytes at most)"));
        bool thrown = false;
        try {
            cv::ReadTransferFile();
        } catch (const std::exception&) {
            thrown = true;
        }
        QVERIFY(thrown);
        // Unlike a file of normal size, this one does not keep its body: the rewrite succeeds and
        // leaves the line plus its two bytes of line end.
        QVERIFY(cv::RewriteTransferPasswordLine());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(memory.grownKb() < 4 * 1024, qPrintable(QStringLiteral("%1 kB").arg(memory.grownKb())));
        QCOMPARE(QFileInfo(cv::mod::TransferFileName).size(), qint64(cv::encodeTransferPassword("1234").size() + 2));
        QCOMPARE(cv::decodeTransferPassword(cv::readTransferPasswordLine(cv::mod::TransferFileName)), QString("1234"));
        QCOMPARE(reg(kSettings, "Grid"), QString("0"));
        // The refusals reach the caller as a return value or an exception, without a message box.
        QCOMPARE(messages.count(), 0);
    }


    void writeFailureIsShown() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages messages;
        // The folder is never created, so the file can't be opened for writing. The failure must
        // show one message and not throw.
        cv::mod::TransferFileName = env.path("missing-folder/x.tfr");
        cv::WriteTransferPassword();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith("Error in writing transfer file."));
        QCOMPARE(messages.last().style, 64);
        QCOMPARE(messages.last().title, QString("Save File"));
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestTransferFile)
#include "test_transferfile.moc"
