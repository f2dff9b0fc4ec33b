/*
 * Runs the updater against a local HTTPS server and checks what the user is left with: the return
 * value, the status text, the message boxes, the install folder and the repair request. A test
 * sets up an UpdaterFixture, registers a reply or a file on its server, then calls RunUpdate for a
 * whole run or DownloadUpdateFile for one file. ScriptedMessages records the boxes so that they
 * can be counted and read. Tests that call DownloadUpdateFile directly must set InstallFolder
 * first.
 */
#include <QtTest>

#include "platform/ModRegAPI.h"
#include "platform/MessageService.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedMessages.h"
#include "updater/FrmDownload.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterFixture.h"
#include "updater/ZipMaker.h"

#include <sys/stat.h>

using namespace cv::updater;
using cvtest::fileBytes;
using cvtest::folderEntries;
using cvtest::sha256Hex;
using cvtest::writeFile;

namespace {

const QString AllDone = QString::fromLatin1(AllCompleted);
const QString NotDone = QString::fromLatin1(NotCompleted);

// Reads the setting by which a run asks for the repair. The start value stays when the setting is
// absent, so a test can tell "never written" from an empty or other value.
QString reindex() {
    QString v = QStringLiteral("<missing>");
    cv::QueryRegString(cv::HKEY_CURRENT_USER, QStringLiteral("Software\\Corvanta 2.0\\Settings"), QStringLiteral("Reindex"), v);
    return v;
}

// Puts each recorded box on a line of its own as title|style|text, so that a failed "no boxes"
// check shows what the user would have been told.
QString boxesText(const cvtest::ScriptedMessages& boxes) {
    QStringList out;
    for (const auto& b : boxes.boxes()) out << QStringLiteral("%1|%2|%3").arg(b.title).arg(b.style).arg(b.text);
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestUpdateRun : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots and skips them if it fails. A missing test
    // certificate is therefore reported here, once, and not as a connection failure in each test.
    void initTestCase() {
        cv::setAppTitle(QString::fromLatin1(ProgramTitle));
        QVERIFY(!cvtest::LocalHttpsServer::trustedIdentity().certificate.isNull());
    }

    void repliesGiveTheirFinalMessage_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("box");
        // 2099 lies ahead of the installed date, which makes the message count. The marker is
        // matched without regard to case.
        QTest::newRow("lower-case marker") << QByteArray("appversion@@01/01/2099#||#message@@Hello#||#checksum#||#")
                                           << "Hello\n" + AllDone << "";
        // The space keeps the marker from being recognised, so the message is not shown either and
        // the run ends with one warning.
        QTest::newRow("marker with a space") << QByteArray("appversion@@01/01/2099#||#message@@Hello#||# CHECKSUM#||#")
                                             << NotDone << "CHECKSUM marker is missing";
        // Messages are added up in the order of the reply, one per line, after the line end inside
        // the second has been trimmed. A newer help date opens the way for them just as a newer
        // program date does.
        QTest::newRow("two messages") << QByteArray("helpversion@@01/01/2099#||#message@@One#||#message@@Two\r\n#||#CHECKSUM#||#")
                                      << "One\nTwo\n" + AllDone << "";
        // Records are handled in order: when this message is reached no newer date has been seen
        // yet, so it is dropped without an error.
        QTest::newRow("message before the dates") << QByteArray("message@@Early#||#appversion@@01/01/2099#||#CHECKSUM#||#")
                                                  << AllDone << "";
        QTest::newRow("older server date") << QByteArray("appversion@@01/01/2001#||#message@@Old#||#CHECKSUM#||#")
                                           << AllDone << "";
        // Unlike the marker, keys are matched with their exact case. "Message" is an unknown key,
        // which is passed over and does not fail the run.
        QTest::newRow("keys with capitals") << QByteArray("appversion@@01/01/2099#||#Message@@Hi#||#CHECKSUM#||#")
                                            << AllDone << "";
        // A reply with a marker and no records is complete: there is nothing to do, and the run
        // succeeds.
        QTest::newRow("marker and last only") << QByteArray("CHECKSUM#||#") << AllDone << "";
    }
    void repliesGiveTheirFinalMessage() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, final);
        QFETCH(QString, box);
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        fx.reply(reply);
        // The run reports success exactly in the rows that expect no box.
        QCOMPARE(RunUpdate(), box.isEmpty());
        QCOMPARE(fx.status(), final);
        // One request for the whole run: these replies name no file, so nothing but the check
        // itself may reach the server.
        QCOMPARE(fx.server().requests(), QStringList{"/update/?personal=1"});
        if (box.isEmpty()) {
            QVERIFY2(boxes.count() == 0, qPrintable(boxesText(boxes)));
        } else {
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().title, QStringLiteral("Update Warning"));
            QVERIFY2(boxes.last().text.contains(box), qPrintable(boxes.last().text));
        }
        QCOMPARE(statusWindow().windowTitle(), QStringLiteral("Corvanta Tarnwick - Checking for Updates"));
    }

    void unreadableRepliesEndTheRun_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("record without @@") << QByteArray("message Hello#||#CHECKSUM#||#") << "without a value";
        // A reply without any #||# cannot be split into records. That is an unreadable reply,
        // unlike one that has records but lacks the marker.
        QTest::newRow("single record") << QByteArray("message@@Hello") << "no CHECKSUM marker";
        QTest::newRow("date of letters") << QByteArray("appversion@@ab/cd/efgh#||#CHECKSUM#||#") << "is not a date";
    }
    void unreadableRepliesEndTheRun() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        fx.reply(reply);
        QVERIFY(!RunUpdate());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Update Warning"));
        QCOMPARE(boxes.last().style, int(cv::vbExclamation));
        QVERIFY2(boxes.last().text.contains(text), qPrintable(boxes.last().text));
        // The status must not stay at an earlier step or claim completion when the reply could not
        // be read.
        QCOMPARE(fx.status(), NotDone);
    }

    void theServerMustAnswerSecurely_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("server down") << "down";
        QTest::newRow("untrusted certificate") << "untrusted";
        QTest::newRow("http") << "http";
        QTest::newRow("empty reply") << "empty";
    }
    void theServerMustAnswerSecurely() {
        QFETCH(QString, how);
        cvtest::UpdaterFixture fx;
        // The argument false gives this server a certificate that the updater does not trust.
        cvtest::LocalHttpsServer untrusted(false);
        const QByteArray reply = "appversion@@01/01/2099#||#message@@Hello#||#CHECKSUM#||#";
        fx.reply(reply);
        // Both servers hold the same valid reply, so in the "untrusted" row the certificate alone
        // can make the run fail.
        untrusted.set(QStringLiteral("/update/?personal=1"), reply);
        // Nothing is expected to listen on port 1 of the local machine, so the connection is
        // refused at once, without a wait for a timeout.
        if (how == "down") setUpdateServerForTest(QStringLiteral("https://127.0.0.1:1"));
        if (how == "untrusted") setUpdateServerForTest(untrusted.base());
        if (how == "http") setUpdateServerForTest(QStringLiteral("http://127.0.0.1:%1").arg(fx.server().port()));
        // An empty body is treated like no connection, not like an unreadable reply: the box has
        // the information style and the connection text.
        if (how == "empty") fx.reply(QByteArray());
        cvtest::ScriptedMessages boxes;
        QVERIFY(!RunUpdate());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Could not connect to website to check for updates."));
        QCOMPARE(boxes.last().title, QStringLiteral("Update Warning"));
        QCOMPARE(boxes.last().style, int(cv::vbInformation));
        // The window ends on what happened, not on the step it was at.
        QCOMPARE(fx.status(), QStringLiteral("Could not connect to website to check for updates."));
        // The connection must break off during the handshake, before the request itself is sent.
        QVERIFY(untrusted.requests().isEmpty());
    }

    // An "install" record is tried only when the server's version is newer.
    // Its address is plain http, so a try shows as the refusal of it.
    void versionsDecideWhetherToInstall_data() {
        QTest::addColumn<QByteArray>("installed");
        QTest::addColumn<QByteArray>("offered");
        QTest::addColumn<bool>("tried");
        QTest::newRow("2.9 installed, 2.12 offered") << QByteArray("2.9") << QByteArray("2.12") << true;
        QTest::newRow("2.12 installed, 2.9 offered") << QByteArray("2.12") << QByteArray("2.9") << false;
        QTest::newRow("2.12 installed, 3.0 offered") << QByteArray("2.12") << QByteArray("3.0") << true;
        // A part that is left out counts as 0, so 2.12.0 equals 2.12 and nothing is installed.
        QTest::newRow("same version") << QByteArray("2.12.0") << QByteArray("2.12") << false;
        QTest::newRow("not installed") << QByteArray() << QByteArray("1.0") << true;
    }
    void versionsDecideWhetherToInstall() {
        QFETCH(QByteArray, installed);
        QFETCH(QByteArray, offered);
        QFETCH(bool, tried);
        // An empty version stands for a program that is not installed, and the second argument
        // tells the fixture so.
        cvtest::UpdaterFixture fx(installed, !installed.isEmpty());
        cvtest::ScriptedMessages boxes;
        // The version record has to come before the install record that it decides on. The
        // checksum is well formed, so that the plain http address is what gets the record refused.
        fx.reply("version@@" + offered + "#||#install@@http://127.0.0.1/abcdSetup.exe@@" + QByteArray(64, 'a') + "#||#CHECKSUM#||#");
        QCOMPARE(RunUpdate(), !tried);
        QCOMPARE(boxes.count(), tried ? 1 : 0);
        if (tried) QVERIFY(boxes.last().text.contains("secure (https)"));
        QCOMPARE(fx.status(), tried ? NotDone : AllDone);
    }

    void aFileRecordReplacesFilesAndAsksForTheRepair() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        writeFile(fx.install() + "/help/old.html", "old page");
        const QString zip = fx.env().path("Help.zip");
        // One entry lies in a subfolder and one at the top. Unpacking drops the folder part:
        // help/index.html must arrive as index.html in the install folder, not in its help folder.
        QVERIFY(cvtest::makeZip(zip, {{"help/index.html", "<html>new</html>"}, {"notes.txt", "notes"}}));
        const QByteArray bytes = fileBytes(zip);
        const QString address = fx.serve("abcdHelp.zip", bytes);
        // The file record follows a newer help date and carries its address and checksum as second
        // and third field.
        fx.reply(("helpversion@@01/01/2099#||#file@@" + address + "@@" + sha256Hex(bytes) + "#||#CHECKSUM#||#").toUtf8());
        QVERIFY(RunUpdate());
        QVERIFY2(boxes.count() == 0, qPrintable(boxesText(boxes)));
        QCOMPARE(fx.status(), AllDone);
        // Flat into the install folder; the archive is gone.
        QCOMPARE(fileBytes(fx.install() + "/index.html"), QByteArray("<html>new</html>"));
        QCOMPARE(folderEntries(fx.install()), (QStringList{"corvanta", "corvanta.lock", "corvanta.version", "help", "index.html", "notes.txt"}));
        // The request is written once the files are in place; the failing runs in the next test
        // must leave it unset.
        QCOMPARE(reindex(), QStringLiteral("1"));
    }

    void aFailedFileRecordAsksForNoRepair_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("wrong checksum") << "hash";
        QTest::newRow("no checksum") << "nohash";
        QTest::newRow("hostile archive") << "hostile";
        QTest::newRow("not found") << "missing";
    }
    void aFailedFileRecordAsksForNoRepair() {
        QFETCH(QString, fault);
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        const QString zip = fx.env().path("Files.zip");
        // The "hostile" entry name climbs one level up, which would put escape.txt beside the
        // install folder. The archive's checksum is right in that row, so unpacking itself has to
        // refuse it.
        QVERIFY(cvtest::makeZip(zip, {{fault == "hostile" ? "../escape.txt" : "notes.txt", "notes"}}));
        const QByteArray bytes = fileBytes(zip);
        QString address = fx.serve("abcdFiles.zip", bytes);
        QString hash = sha256Hex(bytes);
        if (fault == "hash") hash = sha256Hex("other bytes");
        if (fault == "nohash") hash.clear();
        // The server has no file under the longer address, while the name taken from it,
        // Files.zipx, is still plain. The failure therefore comes from the request and not from
        // the name check.
        if (fault == "missing") address += "x";
        const QStringList before = folderEntries(fx.install());
        // Without a checksum the separator before it is left out as well, so the record ends after
        // its address.
        fx.reply(("appversion@@01/01/2099#||#file@@" + address + (hash.isEmpty() ? "" : "@@" + hash) +
                  "#||#message@@After#||#CHECKSUM#||#").toUtf8());
        QVERIFY(!RunUpdate());
        QCOMPARE(boxes.count(), 1);
        // Neither the archive nor an unpacked file may remain, whichever step failed.
        QCOMPARE(folderEntries(fx.install()), before);
        QVERIFY(!QFileInfo::exists(fx.env().path("escape.txt")));
        QCOMPARE(reindex(), QStringLiteral("<missing>"));
        // The records after the failed one are still read.
        QCOMPARE(fx.status(), "After\n" + NotDone);
    }

    void closingTheStatusWindowEndsTheRun_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close button") << false;
        QTest::newRow("Escape") << true;
    }
    void closingTheStatusWindowEndsTheRun() {
        QFETCH(bool, escape);
        cvtest::UpdaterFixture fx;
        FrmStatus& status = statusWindow();
        status.show();
        // Key and mouse events need a window that is really on screen, so wait for that before
        // sending them.
        QVERIFY(QTest::qWaitForWindowExposed(&status));
        if (escape) QTest::keyClick(&status, Qt::Key_Escape);
        else QTest::mouseClick(status.cmdCancel, Qt::LeftButton);
        QVERIFY(!status.isVisible());
        // Closing does more than hide the window: it also sets the flag that tells a run to stop.
        // Both ways of closing must do so.
        QVERIFY(runCancelled());
    }

    // A stalled download while the user closes the status window: the
    // download ends, its window closes and nothing is left behind.
    void closingTheStatusWindowDuringADownloadEndsIt() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        const QByteArray bytes(200000, 'x');
        // The server announces 200000 bytes but stops after 1000, so the download cannot finish
        // before the click.
        fx.server().set("/files/abcdBig.bin", cvtest::HttpsReply{200, bytes, 1000});
        fx.reply(("appversion@@01/01/2099#||#file@@" + fx.server().base() + "/files/abcdBig.bin@@" + sha256Hex(bytes) +
                  "#||#CHECKSUM#||#").toUtf8());
        // The click comes once the download is under way: the server has
        // been asked for the file (it then sends a part and stalls).
        QTimer poll;
        bool clicked = false;
        // RunUpdate does not return while the download waits, so the click has to come from a
        // timer that fires in the event loop it runs. The clicked flag limits this to one click.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (clicked || !fx.server().requests().contains("/files/abcdBig.bin")) return;
            clicked = true;
            QTest::mouseClick(statusWindow().cmdCancel, Qt::LeftButton);
        });
        poll.start(20);
        QVERIFY(!RunUpdate());
        poll.stop();
        QVERIFY(clicked);
        // The unpacked list from before the run: neither Big.bin nor a part file was added.
        QCOMPARE(folderEntries(fx.install()), (QStringList{"corvanta", "corvanta.lock", "corvanta.version", "help"}));
        QCOMPARE(reindex(), QStringLiteral("<missing>"));
        // Stopping was the user's own choice, so no box reports it as an error, although the run
        // returns false.
        QCOMPARE(boxes.count(), 0);
    }

    // The server sends the download on to a plain http address: refused,
    // and told in words, not as a bare status code.
    void aRedirectToPlainHttpIsToldInWords() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        // DownloadUpdateFile is called here without RunUpdate, so the test itself must say which
        // folder it writes to.
        InstallFolder() = fx.install();
        writeFile(fx.install() + "/Setup.zip", "old");
        // A 302 answer with an empty body, sent without a stall, whose target is the plain http
        // address.
        fx.server().set("/files/abcdSetup.zip", cvtest::HttpsReply{302, "", -1, "http://127.0.0.1:9/abcdSetup.zip"});
        QVERIFY(!DownloadUpdateFile(fx.server().base() + "/files/abcdSetup.zip", sha256Hex("new")));
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains("unencrypted (http) address"), qPrintable(boxes.last().text));
        // The message may name the test server, whose random port can hold
        // the digits of the code: the port is no code.
        QString words = boxes.last().text;
        words.replace(':' + QString::number(QUrl(fx.server().base()).port()), QStringLiteral(":<port>"));
        QVERIFY2(!words.contains("302"), qPrintable(boxes.last().text));
        QCOMPARE(fileBytes(fx.install() + "/Setup.zip"), QByteArray("old"));
    }

    void downloadsReplaceTheFileWithExactlyItsBytes() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        InstallFolder() = fx.install();
        // The old file is longer than the new one, 5000 bytes against 315. If the new bytes were
        // written over the old ones in place, a tail of old bytes would remain and the comparison
        // below would fail.
        writeFile(fx.install() + "/Setup.zip", QByteArray(5000, 'o'));
        const QByteArray bytes = QByteArray("PK fresh bytes ") + QByteArray(300, 'n');
        const QString address = fx.serve("abcdSetup.zip", bytes);
        QVERIFY(DownloadUpdateFile(address, sha256Hex(bytes)));
        QCOMPARE(fileBytes(fx.install() + "/Setup.zip"), bytes);
        QVERIFY(!folderEntries(fx.install()).join(' ').contains(".part"));
        QCOMPARE(boxes.count(), 0);
    }

    // A downloaded file is read by everyone who runs Corvanta from the
    // folder, and a program run, whatever the installing user's umask; a
    // file it replaces keeps its mode.
    void downloadedFilesAreReadableByThoseWhoRunIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("before"); // the replaced file's mode; 0: none there
        QTest::addColumn<int>("mode");
        QTest::newRow("a new file") << "notes.txt" << QByteArray("notes") << 0 << 0644;
        // The bytes start with #!, the sign of a script, and the file must become executable
        // although its name has no ending.
        QTest::newRow("a new script") << "helper" << QByteArray("#!/bin/sh\necho\n") << 0 << 0755;
        // The literal is split because E is a hex digit: written in one piece, \x7fE would be read
        // as a single escape and the ELF signature would be lost.
        QTest::newRow("a new ELF program") << "libcv_core.so" << QByteArray("\x7f" "ELF\x02\x01\x01 code") << 0 << 0755;
        // These bytes carry no sign of a program, so here the execute bits have to come from the
        // name.
        QTest::newRow("the update program") << "tarnwick" << QByteArray("the program") << 0 << 0755;
        // 0640 differs from the 0644 of a new file, so the row shows that the old mode was kept
        // and not set afresh.
        QTest::newRow("a replaced file") << "tips.txt" << QByteArray("new tips") << 0640 << 0640;
    }
    void downloadedFilesAreReadableByThoseWhoRunIt() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, before);
        QFETCH(int, mode);
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        InstallFolder() = fx.install();
        const QString target = fx.install() + "/" + name;
        if (before) {
            writeFile(target, "old");
            // chmod sets the exact mode, whereas the mode of a newly created file depends on the
            // umask of whoever runs the tests.
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(before)), 0);
        }
        const QString address = fx.serve("abcd" + name, bytes);
        // With 077 a newly created file would be closed to group and others. The umask belongs to
        // the whole process, so it is put back before the first check: a failed QVERIFY leaves the
        // function, and later tests would inherit the mask.
        const mode_t mask = ::umask(077);
        const bool downloaded = DownloadUpdateFile(address, sha256Hex(bytes));
        ::umask(mask);
        QVERIFY(downloaded);
        QCOMPARE(fileBytes(target), bytes);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        // The mask drops the file type bits and keeps the permissions. Comparing octal text makes
        // a failure readable, such as 600 against 644.
        QCOMPARE(QString::number(st.st_mode & 07777, 8), QString::number(mode, 8));
        QCOMPARE(boxes.count(), 0);
    }

    void refusedDownloadsLeaveNothingBehind_data() {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("checksum"); // "good": the right one
        // Whether the request may reach the server: a bad name or checksum must be refused before
        // anything is asked for.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong checksum") << "abcdSetup.zip" << QString(64, 'b') << true << "does not match its checksum";
        QTest::newRow("missing checksum") << "abcdSetup.zip" << "" << false << "carries no checksum";
        // Any text that is not a full checksum is reported like a missing one.
        QTest::newRow("short checksum") << "abcdSetup.zip" << "abc" << false << "carries no checksum";
        QTest::newRow("dot dot") << "abcd.." << "good" << false << "no plain file name";
        QTest::newRow("space") << "abcdSet%20up.zip" << "good" << false << "no plain file name";
        QTest::newRow("too short") << "abc" << "good" << false << "no plain file name";
        QTest::newRow("not found") << "abcdOther.zip" << "good" << true << "404";
    }
    void refusedDownloadsLeaveNothingBehind() {
        QFETCH(QString, segment);
        QFETCH(QString, checksum);
        QFETCH(bool, asked);
        QFETCH(QString, text);
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        InstallFolder() = fx.install();
        writeFile(fx.install() + "/Setup.zip", "old");
        const QByteArray bytes = "new bytes";
        // In the "not found" row the bytes are stored under another name, so the address itself
        // answers 404.
        fx.serve(segment == "abcdOther.zip" ? "elsewhere" : segment, bytes);
        const QStringList before = folderEntries(fx.install());
        const QString address = fx.server().base() + "/files/" + segment;
        QVERIFY(!DownloadUpdateFile(address, checksum == "good" ? sha256Hex(bytes) : checksum));
        QCOMPARE(folderEntries(fx.install()), before);
        QCOMPARE(fileBytes(fx.install() + "/Setup.zip"), QByteArray("old"));
        // A single request also shows that a failed download is not tried again.
        QCOMPARE(fx.server().requests().size(), asked ? 1 : 0);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(text), qPrintable(boxes.last().text));
    }

    void closingTheDownloadWindowEndsItAndRemovesThePartialFile() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        InstallFolder() = fx.install();
        const QByteArray bytes(200000, 'x');
        // Half of the 200000 bytes arrive before the server stalls, which holds the window at a
        // percentage between 0 and 100.
        fx.server().set("/files/abcdBig.bin", cvtest::HttpsReply{200, bytes, 100000});
        QString seenPercent;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            // DownloadUpdateFile blocks while its window is open, so the timer looks for the
            // window as the active modal one. Until it appears there is nothing to read or close.
            auto* window = qobject_cast<frmDownload*>(QApplication::activeModalWidget());
            if (!window) return;
            seenPercent = window->ctlDownload1->percentText();
            // Part of the file has come; the rest never will.
            if (seenPercent == "0%") return;
            window->close();
        });
        watch.start(20);
        QVERIFY(!DownloadUpdateFile(fx.server().base() + "/files/abcdBig.bin", sha256Hex(bytes)));
        // Accepts 1% to 99%, which proves that the window was closed in the middle of the
        // transfer, neither before the first bytes nor after the last.
        QVERIFY2(QRegularExpression("^[1-9][0-9]?%$").match(seenPercent).hasMatch(), qPrintable(seenPercent));
        QCOMPARE(folderEntries(fx.install()), (QStringList{"corvanta", "corvanta.lock", "corvanta.version", "help"}));
        QCOMPARE(boxes.count(), 0);
    }

    void aFullDiskDuringADownloadKeepsTheOldFile() {
        cvtest::UpdaterFixture fx;
        cvtest::ScriptedMessages boxes;
        InstallFolder() = fx.install();
        writeFile(fx.install() + "/Big.bin", "old");
        const QByteArray bytes(300000, 'x');
        const QString address = fx.serve("abcdBig.bin", bytes);
        {
            // Writing stops working at 100000 of 300000 bytes, as on a full disk. The block ends
            // the limit before the checks, so they and later tests can write files of any size
            // again.
            cvtest::FileSizeLimit full(100000);
            QVERIFY(!DownloadUpdateFile(address, sha256Hex(bytes)));
        }
        QCOMPARE(fileBytes(fx.install() + "/Big.bin"), QByteArray("old"));
        // Big.bin is the old file; the part written before the failure has been removed.
        QCOMPARE(folderEntries(fx.install()), (QStringList{"Big.bin", "corvanta", "corvanta.lock", "corvanta.version", "help"}));
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains("cannot be written"), qPrintable(boxes.last().text));
    }
};

// The status and download windows are widgets, so this program needs the full QApplication that
// QTEST_MAIN creates.
QTEST_MAIN(TestUpdateRun)
#include "test_updaterun.moc"
