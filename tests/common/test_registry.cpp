#include <QtTest>
#include <QProcess>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ModRegAPI.h"
#include "platform/SettingsStore.h"
#include "support/AnotherUser.h"
#include "support/FileSizeLimit.h"
#include "support/LockHolder.h"
#include "support/PeakMemory.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"

using namespace cv;

namespace {
const QString kSettings = QStringLiteral("Software\\Corvanta 2.0\\Settings");
// The box that says the settings could not be saved.
const QString kUnsaved = QStringLiteral("The settings could not be saved");

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A message service that looks, at every box, whether the settings folder's
// lock is free: a box must never be up while the store holds it.
class LockProbe : public cvtest::ScriptedMessages {
public:
    explicit LockProbe(const QString& folder) : m_folder(folder) {}
    int msgBox(const QString& text, int style, const QString& title) override {
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        lockFreeAtBox << free;
        return ScriptedMessages::msgBox(text, style, title);
    }
    QList<bool> lockFreeAtBox;

private:
    QString m_folder;
};

// The settings as a store that reads the file anew finds them, "name=value"
// in the file's order.
QStringList storedSettings() {
    SettingsStore fresh;
    QStringList stored;
    for (const auto& p : fresh.values(Hive::CurrentUser, kSettings)) stored << p.first + "=" + p.second;
    return stored;
}

// The test program started again as another Corvanta that makes a few
// writes into the settings, one by one, and ends: each step "name=data"
// writes a value, a bare "name" deletes it.
constexpr const char* OtherWriterVariable = "CV_TEST_WRITE_SETTING";

int writeAsAnotherProgram() {
    for (const QString& step : qEnvironmentVariable(OtherWriterVariable).split(QLatin1Char('\n'))) {
        const qsizetype eq = step.indexOf(QLatin1Char('='));
        if (eq < 0) {
            if (!settings().deleteValue(Hive::CurrentUser, kSettings, step)) return 1;
        } else if (eq == 0 || !SetRegString(HKEY_CURRENT_USER, kSettings, step.left(eq), step.mid(eq + 1))) {
            return 1;
        }
    }
    return 0;
}

bool writeFromAnotherProcess(const QStringList& steps) {
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(OtherWriterVariable), steps.join(QLatin1Char('\n')));
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::ForwardedChannels);
    other.start(QCoreApplication::applicationFilePath(), {});
    return other.waitForFinished(60000) && other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
}

QStringList names(const RegValueList& v) {
    QStringList out;
    for (int i = 1; i <= v.count(); ++i) out << v(1, i);
    return out;
}
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void valuesSurviveAFreshStoreReadingTheFile() {
        cvtest::TempEnv env;
        const QString odd = QStringLiteral("a \"quoted\" C:\\path\r\nline two\t=é€\x01 end");
        QVERIFY(SetRegString(HKEY_CURRENT_USER, kSettings, "Grid", "1"));
        QVERIFY(SetRegString(HKEY_CURRENT_USER, kSettings, "Odd", odd));
        QVERIFY(SetRegString(HKEY_CURRENT_USER, "Software\\Corvanta 2.0\\Reports\\1", "Item1", "x"));
        QVERIFY(QFile::exists(env.configHome() + "/corvanta/settings.reg"));

        SettingsStore fresh; // as another run of the program would
        QString v;
        QVERIFY(fresh.query(Hive::CurrentUser, kSettings, "grid", &v));
        QCOMPARE(v, QString("1"));
        QVERIFY(fresh.query(Hive::CurrentUser, kSettings, "ODD", &v));
        QCOMPARE(v, odd);
        QCOMPARE(fresh.subKeys(Hive::CurrentUser, "Software\\Corvanta 2.0"),
                 QStringList({"Settings", "Reports"}));
        // Nothing but the settings file is left in its folder (no temporary files).
        QCOMPARE(QDir(env.configHome() + "/corvanta").entryList(QDir::Files), QStringList({"settings.reg"}));
    }

    // A full disk that takes only part of the new file: the write fails and
    // the file keeps what it held, also in a fresh store.
    void fullDiskKeepsTheFileWhole() {
        cvtest::TempEnv env;
        QVERIFY(SetRegString(HKEY_CURRENT_USER, kSettings, "Grid", "1"));
        const QString path = env.configHome() + "/corvanta/settings.reg";
        const QByteArray before = readAll(path);
        cvtest::ScriptedMessages script;
        {
            cvtest::FileSizeLimit full(rlim_t(before.size()));
            QVERIFY(!SetRegString(HKEY_CURRENT_USER, kSettings, "Added", "a value past the end"));
        }
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(env.configHome() + "/corvanta").entryList(QDir::Files), QStringList({"settings.reg"}));
        QCOMPARE(script.countStartingWith(kUnsaved), 1);
        QVERIFY2(script.last().text.contains("the disk is full"), qPrintable(script.last().text));
        SettingsStore fresh;
        QString v = "<missing>";
        fresh.query(Hive::CurrentUser, kSettings, "Added", &v);
        QCOMPARE(v, QString("<missing>"));
    }

    // Two programs closing at once each write their settings one after the
    // other into the same file; neither may undo what the other wrote.
    void programsWritingAtOnceLoseNothing() {
        cvtest::TempEnv env;
        QVERIFY(SetRegString(HKEY_CURRENT_USER, kSettings, "Grid", "1"));
        constexpr int Writers = 4, Values = 30;
        std::vector<std::thread> writers;
        std::atomic<int> failed{0};
        std::atomic<int> ready{0};
        for (int w = 0; w < Writers; ++w) {
            writers.emplace_back([w, &failed, &ready] {
                SettingsStore store; // a program of its own, with its own view of the file
                QString v;
                store.query(Hive::CurrentUser, kSettings, "Grid", &v);
                ++ready;
                while (ready.load() < Writers) std::this_thread::yield();
                for (int i = 0; i < Values; ++i)
                    if (!store.set(Hive::CurrentUser, kSettings, QStringLiteral("W%1_%2").arg(w).arg(i),
                                   QString::number(i)))
                        ++failed;
                if (!store.deleteValue(Hive::CurrentUser, kSettings, QStringLiteral("W%1_0").arg(w))) ++failed;
            });
        }
        for (auto& t : writers) t.join();
        QCOMPARE(failed.load(), 0);

        SettingsStore fresh;
        const auto values = fresh.values(Hive::CurrentUser, kSettings);
        QStringList missing;
        for (int w = 0; w < Writers; ++w)
            for (int i = 1; i < Values; ++i) {
                QString v;
                if (!fresh.query(Hive::CurrentUser, kSettings, QStringLiteral("W%1_%2").arg(w).arg(i), &v) ||
                    v != QString::number(i))
                    missing << QStringLiteral("W%1_%2").arg(w).arg(i);
            }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
        QCOMPARE(values.size(), 1 + Writers * (Values - 1));
        QCOMPARE(values.first().first, QString("Grid"));
        QCOMPARE(QDir(env.configHome() + "/corvanta").entryList(QDir::Files), QStringList({"settings.reg"}));
    }

    // Another program holds the settings folder's lock and never lets it
    // go: a batch of writes waits for it once, briefly, and says once that
    // the settings could not be saved, naming the holder; the program goes
    // on seeing its changes. Writes after that do not wait again for the
    // same holder. Once it lets go, the next write saves everything.
    void aStuckHolderCostsOneShortWaitAndOneMessage_data() {
        QTest::addColumn<bool>("anotherUser");
        QTest::addColumn<QString>("named");
        QTest::newRow("a program of the user's") << false << "\"common_test_reg";
        QTest::newRow("another user's program") << true << "a program of user nobody";
    }
    void aStuckHolderCostsOneShortWaitAndOneMessage() {
        QFETCH(bool, anotherUser);
        QFETCH(QString, named);
        if (anotherUser && ::geteuid() != 0) QSKIP("only root can start a program of another user");
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        SettingsStore store;
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        const QString path = env.configHome() + "/corvanta/settings.reg";
        const QByteArray before = readAll(path);
        std::unique_ptr<cvtest::LockHolder> held;
        if (anotherUser) {
            cvtest::AnotherUser user({env.root()}); // the holder is started as that user
            held = std::make_unique<cvtest::LockHolder>(env.configHome() + "/corvanta");
        } else {
            held = std::make_unique<cvtest::LockHolder>(env.configHome() + "/corvanta");
        }
        cvtest::LockHolder& holder = *held;
        QVERIFY(holder.holding());

        QElapsedTimer clock;
        clock.start();
        {
            SettingsBatch batch(store);
            for (int i = 0; i < 26; ++i)
                QVERIFY(store.set(Hive::CurrentUser, kSettings, QStringLiteral("V%1").arg(i), QString::number(i)));
            QVERIFY(store.deleteValue(Hive::CurrentUser, kSettings, "Grid"));
            QVERIFY(!batch.finish());
        }
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.countStartingWith(kUnsaved), 1);
        QCOMPARE(script.last().style, 48);
        QVERIFY2(script.last().text.contains(QString::number(holder.pid())), qPrintable(script.last().text));
        QVERIFY2(script.last().text.contains(named), qPrintable(script.last().text));
        QVERIFY(script.last().text.contains(QDir::toNativeSeparators(env.configHome() + "/corvanta")));
        QCOMPARE(readAll(path), before);
        // Kept in this program.
        QString v;
        QVERIFY(store.query(Hive::CurrentUser, kSettings, "V25", &v));
        QCOMPARE(v, QString("25"));
        QVERIFY(!store.query(Hive::CurrentUser, kSettings, "Grid", &v));

        // A single write while the same holder is stuck: no second wait,
        // and no second box for the same cause.
        clock.restart();
        QVERIFY(!store.set(Hive::CurrentUser, kSettings, "Single", "x"));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(script.count(), 1);

        holder.letGo();
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "After", "y"));
        const QStringList stored = storedSettings();
        QCOMPARE(stored.size(), 28);
        QCOMPARE(stored.first(), QString("V0=0"));
        QVERIFY(stored.contains("V25=25") && stored.contains("Single=x") && stored.contains("After=y"));
        QVERIFY(!stored.contains("Grid=1"));
        QCOMPARE(script.count(), 1);
    }

    // A settings folder that cannot be written: the write says why, and the
    // value stays in the running program (a fresh one reads the file's).
    void aReadOnlyFolderIsToldAndTheValueKept() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        SettingsStore store;
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Ledger", "1"));
        const QString folder = env.configHome() + "/corvanta";
        const QByteArray before = readAll(folder + "/settings.reg");
        {
            cvtest::AnotherUser user({env.root()}); // root writes anywhere: the test plays a user
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QVERIFY(!store.set(Hive::CurrentUser, kSettings, "Ledger", "0"));
            QCOMPARE(script.countStartingWith(kUnsaved), 1);
            QVERIFY2(script.last().text.contains("Permission denied"), qPrintable(script.last().text));
            QString v;
            QVERIFY(store.query(Hive::CurrentUser, kSettings, "Ledger", &v));
            QCOMPARE(v, QString("0"));
            SettingsStore fresh;
            QVERIFY(fresh.query(Hive::CurrentUser, kSettings, "Ledger", &v));
            QCOMPARE(v, QString("1"));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
        }
        QCOMPARE(readAll(folder + "/settings.reg"), before);
    }

    // The message about a damaged file comes once the folder's lock is let
    // go: another program's write does not wait while the box is up.
    void theDamagedFileBoxIsShownWithoutTheLock() {
        cvtest::TempEnv env;
        const QString folder = env.configHome() + "/corvanta";
        LockProbe probe(folder);
        SettingsStore store;
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        writeFile(folder + "/settings.reg", "damaged\n");
        QVERIFY(!store.set(Hive::CurrentUser, kSettings, "Grid", "0"));
        {
            SettingsBatch batch(store);
            writeFile(folder + "/settings.reg", "CORVANTA-SETTINGS 1\n");
            QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "0"));
            writeFile(folder + "/settings.reg", "damaged again\n");
        }
        QCOMPARE(probe.lockFreeAtBox, QList<bool>({true, true}));
        QCOMPARE(readAll(folder + "/settings.reg"), QByteArray("damaged again\n"));
    }

    // Each write reads the file again under the lock, whatever its state
    // on disk seems to be: where the file system shows a stale state (an
    // attribute cache over the network, a rewrite that keeps inode, size and
    // time stamps), a write made on the content read before would undo
    // another program's change.
    void aWriteReadsTheFileUnderTheLockWhateverItsStateSays() {
        cvtest::TempEnv env;
        QVERIFY(SetRegString(HKEY_CURRENT_USER, kSettings, "Other", "a"));
        SettingsStore store;
        QString v;
        struct Frozen {
            Frozen() { setFileAttributesFrozenForTesting(true); }
            ~Frozen() { setFileAttributesFrozenForTesting(false); }
        } frozen;
        QVERIFY(store.query(Hive::CurrentUser, kSettings, "Other", &v));
        QCOMPARE(v, QString("a"));
        {
            SettingsStore other; // another program
            QVERIFY(other.set(Hive::CurrentUser, kSettings, "Other", "b"));
        }
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Mine", "1"));
        QVERIFY(store.deleteValue(Hive::CurrentUser, kSettings, "Mine"));
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Mine", "2"));
        const QByteArray text = readAll(env.configHome() + "/corvanta/settings.reg");
        QVERIFY2(text.contains("\"Other\"=\"b\"") && text.contains("\"Mine\"=\"2\""), text.constData());
    }

    // A settings file far larger than the program ever writes (here 1.5 GB,
    // sparse): met at once and at the cost of a few megabytes, told as
    // damaged, refused for writes and left as it was.
    void aHugeSettingsFileIsNotReadButToldAsDamaged() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        const QString path = env.configHome() + "/corvanta/settings.reg";
        writeFile(path, "CORVANTA-SETTINGS 1\n[Software\\Corvanta 2.0\\Settings]\n\"Grid\"=\"1\"\n");
        constexpr qint64 Huge = 1536LL << 20;
        QVERIFY(::truncate(QFile::encodeName(path).constData(), Huge) == 0);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

        const cvtest::PeakMemoryWatch memory;
        QVERIFY(memory.ready());
        QElapsedTimer clock;
        clock.start();
        SettingsStore store;
        QString v = "preset";
        QVERIFY(!store.query(Hive::CurrentUser, kSettings, "Grid", &v));
        const qint64 elapsed = clock.elapsed();
        const qint64 grown = memory.grownKb();
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
        QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("%1 kB").arg(grown)));
        QCOMPARE(v, QString("preset"));
        QCOMPARE(script.count(), 1);
        QVERIFY2(script.last().text.contains(QDir::toNativeSeparators(path)) && script.last().text.contains("larger than"),
                 qPrintable(script.last().text));

        QVERIFY(!store.set(Hive::CurrentUser, kSettings, "Grid", "0"));
        QCOMPARE(script.count(), 1);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(qint64(after.st_size), Huge);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QFile head(path);
        QVERIFY(head.open(QIODevice::ReadOnly));
        QCOMPARE(head.read(29), QByteArray("CORVANTA-SETTINGS 1\n[Software"));
    }

    // A change that would make the file larger than it may be read back is
    // refused and told; the file keeps what it held, readable as before.
    void aWriteLargerThanASettingsFileMayBeIsRefused() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        SettingsStore store;
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        const QString path = env.configHome() + "/corvanta/settings.reg";
        const QByteArray before = readAll(path);
        QVERIFY(!store.set(Hive::CurrentUser, kSettings, "Huge", QString(5 << 20, QLatin1Char('x'))));
        QCOMPARE(script.countStartingWith(kUnsaved), 1);
        QVERIFY2(script.last().text.contains("larger than"), qPrintable(script.last().text));
        QCOMPARE(readAll(path), before);
        SettingsStore fresh;
        QString v;
        QVERIFY(fresh.query(Hive::CurrentUser, kSettings, "Grid", &v));
        QCOMPARE(v, QString("1"));
    }

    // A change kept because it could not be written is made again only on
    // the value it changed: once another Corvanta has written a newer value,
    // the next write that succeeds leaves that value as it is (and this
    // program sees it), while a kept change of a value nobody touched is
    // written.
    void aKeptChangeNeverOverwritesANewerValue() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        SettingsStore store;
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Ledger", "5"));
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "ShowTips", "1"));
        {
            cvtest::LockHolder holder(env.configHome() + "/corvanta");
            QVERIFY(holder.holding());
            SettingsBatch batch(store);
            QVERIFY(store.set(Hive::CurrentUser, kSettings, "Ledger", "0"));
            QVERIFY(store.set(Hive::CurrentUser, kSettings, "ShowTips", "0"));
            QVERIFY(!batch.finish());
        }
        QCOMPARE(script.countStartingWith(kUnsaved), 1);
        QVERIFY(writeFromAnotherProcess({"Ledger=1"}));

        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        QString v;
        QVERIFY(store.query(Hive::CurrentUser, kSettings, "Ledger", &v));
        QCOMPARE(v, QString("1"));
        const QStringList stored = storedSettings();
        QCOMPARE(stored, QStringList({"Ledger=1", "ShowTips=0", "Grid=1"}));
    }

    // Another Corvanta writes the value a kept change was made on away and
    // back again (or deletes it and writes it again, or makes and deletes
    // it): the file shows the text the change began from, yet the value was
    // written after the change, and the newer write stands.
    void aKeptChangeTellsAValueWrittenBackToItsOldText_data() {
        QTest::addColumn<QString>("change");      // this program's: "name=data", or "name" to delete
        QTest::addColumn<QStringList>("other");   // the other Corvanta's writes, in order
        QTest::addColumn<QStringList>("stored");  // what the file ends with
        QTest::newRow("changed and changed back")
            << "Ledger=0" << QStringList({"Ledger=0", "Ledger=1"}) << QStringList({"Ledger=1", "Grid=1"});
        QTest::newRow("deleted and written again")
            << "Ledger" << QStringList({"Ledger", "Ledger=1"}) << QStringList({"Ledger=1", "Grid=1"});
        QTest::newRow("made and deleted")
            << "Fresh=a" << QStringList({"Fresh=b", "Fresh"}) << QStringList({"Ledger=1", "Grid=1"});
    }
    void aKeptChangeTellsAValueWrittenBackToItsOldText() {
        QFETCH(QString, change);
        QFETCH(QStringList, other);
        QFETCH(QStringList, stored);
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        SettingsStore store;
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Ledger", "1"));
        {
            cvtest::LockHolder holder(env.configHome() + "/corvanta");
            QVERIFY(holder.holding());
            const qsizetype eq = change.indexOf('=');
            if (eq < 0) QVERIFY(!store.deleteValue(Hive::CurrentUser, kSettings, change));
            else QVERIFY(!store.set(Hive::CurrentUser, kSettings, change.left(eq), change.mid(eq + 1)));
        }
        QCOMPARE(script.countStartingWith(kUnsaved), 1);
        QVERIFY(writeFromAnotherProcess(other));

        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        QCOMPARE(storedSettings(), stored);
        QStringList seen; // and this program sees what the file holds
        for (const auto& p : store.values(Hive::CurrentUser, kSettings)) seen << p.first + "=" + p.second;
        QCOMPARE(seen, stored);
    }

    // A batch saved all or none drops its own changes when it fails, and
    // none of the changes that waited before it, even when a read of the
    // file in the batch has dropped one of those (its value went meanwhile).
    void aFailedAllOrNoneBatchDropsItsOwnChangesOnly() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        SettingsStore store;
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Gone", "g"));
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Kept", "1"));
        const QString folder = env.configHome() + "/corvanta";
        auto holder = std::make_unique<cvtest::LockHolder>(folder);
        QVERIFY(holder->holding());
        // Two changes wait: the folder is held.
        QVERIFY(!store.deleteValue(Hive::CurrentUser, kSettings, "Gone"));
        QVERIFY(!store.set(Hive::CurrentUser, kSettings, "Kept", "2"));
        QCOMPARE(script.countStartingWith(kUnsaved), 1);

        bool saved = true;
        {
            SettingsBatch batch(store, SettingsBatch::Failure::CallerTells);
            QVERIFY(store.set(Hive::CurrentUser, kSettings, "Report1", "a"));
            // Another program removes "Gone" (its way round the lock does
            // not matter here): the next read drops the waiting deletion.
            writeFile(folder + "/settings.reg",
                      "CORVANTA-SETTINGS 1\n[Software\\Corvanta 2.0\\Settings]\n\"Kept\"=\"1\"\n\"Other\"=\"o\"\n");
            QString v;
            QVERIFY(store.query(Hive::CurrentUser, kSettings, "Other", &v));
            QVERIFY(store.set(Hive::CurrentUser, kSettings, "Report2", "b"));
            saved = batch.finish();
        }
        QVERIFY(!saved);
        QCOMPARE(script.countStartingWith(kUnsaved), 1); // the caller tells
        QString v;
        QVERIFY(!store.query(Hive::CurrentUser, kSettings, "Report1", &v));
        QVERIFY(!store.query(Hive::CurrentUser, kSettings, "Report2", &v));
        QVERIFY(store.query(Hive::CurrentUser, kSettings, "Kept", &v));
        QCOMPARE(v, QString("2"));

        holder.reset();
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        const QStringList stored = storedSettings();
        QCOMPARE(stored, QStringList({"Kept=2", "Other=o", "Grid=1"}));
    }

    void namesMatchInAnyCase() {
        cvtest::TempEnv env;
        QVERIFY(SetRegString(HKEY_CURRENT_USER, kSettings, "ShowDesc", "0"));
        QVERIFY(SetRegString(HKEY_CURRENT_USER, "SOFTWARE\\corvanta 2.0\\settings", "SHOWDESC", "-1"));
        QString v = "preset";
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, kSettings, "showdesc", v));
        QCOMPARE(v, QString("-1"));
        RegValueList list;
        short count = -1;
        EnumerateRegValues(HKEY_CURRENT_USER, kSettings, list, count);
        QCOMPARE(count, short(1));
        QCOMPARE(list(1, 1), QString("ShowDesc")); // the name keeps the case it was created with
        QCOMPARE(list(2, 1), QString("-1"));
    }

    void missingValuesLeaveThePresetAndEmptyValuesAreFound() {
        cvtest::TempEnv env;
        QString v = "default";
        QVERIFY(!QueryRegString(HKEY_CURRENT_USER, kSettings, "Grid", v));
        QCOMPARE(v, QString("default"));
        QVERIFY(SetRegString(HKEY_CURRENT_USER, kSettings, "Grid", ""));
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, kSettings, "Grid", v));
        QCOMPARE(v, QString());
        // The key's default value has the empty name.
        QVERIFY(SetRegString(HKEY_CURRENT_USER, kSettings, "", "dflt"));
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, kSettings, "", v));
        QCOMPARE(v, QString("dflt"));
        RegValueList list;
        short count = 9;
        EnumerateRegValues(HKEY_CURRENT_USER, "Software\\Nobody", list, count);
        QCOMPARE(count, short(0));
        QVERIFY(list.isEmpty());
        QVERIFY(!QueryRegString(0x12345u, kSettings, "Grid", v));
    }

    void enumerationKeepsCreationOrder() {
        cvtest::TempEnv env;
        const QString key = "Software\\Corvanta 2.0\\Stocks";
        for (const char* n : {"Item3", "Item1", "Item2", "Alpha"})
            QVERIFY(SetRegString(HKEY_CURRENT_USER, key, n, QString(n) + "-data"));
        QVERIFY(SetRegString(HKEY_CURRENT_USER, key, "item1", "changed")); // keeps its place
        RegValueList list;
        short count = 0;
        EnumerateRegValues(HKEY_CURRENT_USER, key, list, count);
        QCOMPARE(count, short(4));
        QCOMPARE(names(list), QStringList({"Item3", "Item1", "Item2", "Alpha"}));
        QCOMPARE(list(2, 2), QString("changed"));
        QCOMPARE(list(2, 4), QString("Alpha-data"));

        DeleteRegValue(HKEY_CURRENT_USER, key, "ITEM3");
        QVERIFY(SetRegString(HKEY_CURRENT_USER, key, "Item3", "again")); // now the last
        SettingsStore fresh;
        QStringList freshNames;
        for (const auto& p : fresh.values(Hive::CurrentUser, key)) freshNames << p.first;
        QCOMPARE(freshNames, QStringList({"Item1", "Item2", "Alpha", "Item3"}));
    }

    void keyWithSubKeysRefusesDeletion() {
        cvtest::TempEnv env;
        const QString reports = "Software\\Corvanta 2.0\\Reports";
        QVERIFY(SetRegString(HKEY_CURRENT_USER, reports, "Item1", "Mine"));
        QVERIFY(SetRegString(HKEY_CURRENT_USER, reports + "\\1", "Name", "Mine"));
        QCOMPARE(DeleteRegKey(HKEY_CURRENT_USER, reports), ERROR_ACCESS_DENIED);
        QString v;
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, reports, "Item1", v));
        QVERIFY(QueryRegString(HKEY_CURRENT_USER, reports + "\\1", "Name", v));

        QCOMPARE(DeleteRegKey(HKEY_CURRENT_USER, reports + "\\1"), ERROR_SUCCESS);
        QCOMPARE(DeleteRegKey(HKEY_CURRENT_USER, reports + "\\1"), ERROR_FILE_NOT_FOUND);
        QCOMPARE(DeleteRegKey(HKEY_CURRENT_USER, reports), ERROR_SUCCESS);
        SettingsStore fresh;
        QVERIFY(!fresh.keyExists(Hive::CurrentUser, reports));
        QVERIFY(fresh.keyExists(Hive::CurrentUser, "Software\\Corvanta 2.0"));
    }

    void localMachineDefaultsDBPathAndIsReadOnly() {
        cvtest::TempEnv env;
        QString v;
        QVERIFY(QueryRegString(HKEY_LOCAL_MACHINE, kSettings, "DBPath", v));
        QCOMPARE(v, env.dataHome() + "/Corvanta");
        // Only DBPath has a default, and only under the local machine.
        QVERIFY(!QueryRegString(HKEY_LOCAL_MACHINE, kSettings, "Grid", v));
        QVERIFY(!QueryRegString(HKEY_CURRENT_USER, kSettings, "DBPath", v));

        QVERIFY(!SetRegString(HKEY_LOCAL_MACHINE, kSettings, "DBPath", "/elsewhere"));
        QVERIFY(!QFile::exists(env.configDirs() + "/corvanta/settings.reg"));

        // An installation's file names DBPath; earlier folders of the list win.
        const QString second = env.path("xdg2");
        qputenv("XDG_CONFIG_DIRS", (env.configDirs() + ":" + second).toLocal8Bit());
        writeFile(second + "/corvanta/settings.reg",
                  "CORVANTA-SETTINGS 1\n[Software\\Corvanta 2.0\\Settings]\n\"DBPath\"=\"/opt/second\"\n\"Extra\"=\"2\"\n");
        writeFile(env.configDirs() + "/corvanta/settings.reg",
                  "CORVANTA-SETTINGS 1\r\n# installed\r\n[Software\\Corvanta 2.0\\Settings]\r\n\"dbpath\"=\"/opt/corvanta\"\r\n");
        QVERIFY(QueryRegString(HKEY_LOCAL_MACHINE, kSettings, "DBPath", v));
        QCOMPARE(v, QString("/opt/corvanta"));
        QVERIFY(QueryRegString(HKEY_LOCAL_MACHINE, kSettings, "Extra", v));
        QCOMPARE(v, QString("2"));
        QCOMPARE(DeleteRegKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_ACCESS_DENIED);
    }

    // The forms a settings file may have: written before values carried
    // stamps, with stamps (also of a value since deleted), and with a stamp
    // line no reader can make sense of. Each reads without a message, a
    // write keeps every value, and the file written reads the same to a
    // reader that takes every "#" line for a comment, as earlier ones do.
    void everyFormOfTheFileReadsAndStaysReadable_data() {
        QTest::addColumn<QByteArray>("stamps");
        QTest::newRow("no stamps") << QByteArray();
        QTest::newRow("stamps") << QByteArray("#@ \"ledger\" 9f3a1c0e77b2d465\n#@ \"Gone\" 12\n");
        QTest::newRow("unreadable stamp lines") << QByteArray("#@\n#@ \"Ledger\n#@ \"Ledger\" zz\n#@ Grid 1\n");
    }
    void everyFormOfTheFileReadsAndStaysReadable() {
        QFETCH(QByteArray, stamps);
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        const QString path = env.configHome() + "/corvanta/settings.reg";
        writeFile(path, "CORVANTA-SETTINGS 1\n[Software\\Corvanta 2.0\\Settings]\n\"Ledger\"=\"1\"\n" + stamps
                            + "\"Grid\"=\"0\"\n[Software\\Corvanta 2.0\\Stocks]\n\"Item1\"=\"ABC\"\n");
        SettingsStore store;
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Ledger", "0"));
        QVERIFY(store.deleteValue(Hive::CurrentUser, kSettings, "Grid"));
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        QCOMPARE(script.count(), 0);
        QCOMPARE(storedSettings(), QStringList({"Ledger=0", "Grid=1"}));

        QByteArray earlier; // the file as a reader that knows no stamps sees it
        for (const QByteArray& line : readAll(path).split('\n'))
            if (!line.startsWith('#')) earlier += line + '\n';
        QVERIFY(earlier.size() < readAll(path).size()); // the write gave stamps
        writeFile(path, earlier);
        QCOMPARE(storedSettings(), QStringList({"Ledger=0", "Grid=1"}));
        SettingsStore fresh;
        QString v;
        QVERIFY(fresh.query(Hive::CurrentUser, "Software\\Corvanta 2.0\\Stocks", "Item1", &v));
        QCOMPARE(v, QString("ABC"));
        QCOMPARE(script.count(), 0);
    }

    void corruptFileIsReportedAndLeftUntouched_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no header") << QByteArray("Grid=1\n");
        QTest::newRow("damaged line") << QByteArray("CORVANTA-SETTINGS 1\n[A]\n\"Grid\"=\"1\n");
        QTest::newRow("not utf-8") << QByteArray("CORVANTA-SETTINGS 1\n[A]\n\"Grid\"=\"\xff\xfe\"\n");
        QTest::newRow("empty file") << QByteArray();
    }
    void corruptFileIsReportedAndLeftUntouched() {
        QFETCH(QByteArray, content);
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        const QString path = env.configHome() + "/corvanta/settings.reg";
        writeFile(path, content);

        SettingsStore store;
        QString v = "preset";
        QVERIFY(!store.query(Hive::CurrentUser, kSettings, "Grid", &v));
        QCOMPARE(v, QString("preset"));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().style, 48);
        QCOMPARE(script.last().title, QString("Error Occured"));
        QVERIFY(script.last().text.contains("settings.reg"));

        QVERIFY(!store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        QCOMPARE(store.deleteKey(Hive::CurrentUser, "A"), int(RegAccessDenied));
        QVERIFY(!store.deleteValue(Hive::CurrentUser, "A", "Grid"));
        QCOMPARE(readAll(path), content);
        QCOMPARE(script.count(), 1); // reported once, not at every call

        // Once repaired the file is read again.
        writeFile(path, "CORVANTA-SETTINGS 1\n[Software\\Corvanta 2.0\\Settings]\n\"Grid\"=\"0\"\n");
        QVERIFY(store.query(Hive::CurrentUser, kSettings, "Grid", &v));
        QCOMPARE(v, QString("0"));
    }

    // Where the settings file should be lies something that is no file: a
    // fault that also meets a program running as root (which reads every
    // file whatever its permissions). Reported once, writes refused, and
    // what is there left alone; once it is gone the store works again.
    void settingsPathThatIsNoFileIsReported_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("folder") << false;
        QTest::newRow("named pipe") << true; // opening it would wait for a writer
    }
    void settingsPathThatIsNoFileIsReported() {
        QFETCH(bool, fifo);
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        const QString folder = env.configHome() + "/corvanta";
        const QString path = folder + "/settings.reg";
        QVERIFY(QDir().mkpath(folder));
        if (fifo) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkpath(path));
            writeFile(path + "/notes.txt", "mine");
        }

        SettingsStore store;
        QString v = "preset";
        QVERIFY(!store.query(Hive::CurrentUser, kSettings, "Grid", &v));
        QCOMPARE(v, QString("preset"));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().style, 48);
        QCOMPARE(script.last().title, QString("Error Occured"));
        QVERIFY2(script.last().text.contains(path), qPrintable(script.last().text));

        QVERIFY(!store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        QVERIFY(!SetRegString(HKEY_CURRENT_USER, kSettings, "Grid", "1"));
        QVERIFY(!store.deleteValue(Hive::CurrentUser, kSettings, "Grid"));
        QCOMPARE(store.deleteKey(Hive::CurrentUser, kSettings), int(RegAccessDenied));
        QCOMPARE(script.count(), 2); // once per store: the program's own and this one

        // Nothing was replaced or added beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"settings.reg"}));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
        if (!fifo) QCOMPARE(readAll(path + "/notes.txt"), QByteArray("mine"));

        // Once it is gone the store writes the file.
        QVERIFY(fifo ? QFile::remove(path) : QDir(path).removeRecursively());
        QVERIFY(store.set(Hive::CurrentUser, kSettings, "Grid", "1"));
        QVERIFY(store.query(Hive::CurrentUser, kSettings, "Grid", &v));
        QCOMPARE(v, QString("1"));
        QVERIFY(readAll(path).contains("\"Grid\"=\"1\""));
    }

    void classesRootIsItsOwnHive() {
        cvtest::TempEnv env;
        QVERIFY(SetRegString(HKEY_CLASSES_ROOT, ".qif", "", "Corvanta.QIF"));
        QString v;
        QVERIFY(!QueryRegString(HKEY_CURRENT_USER, ".qif", "", v));
        QVERIFY(QueryRegString(HKEY_CLASSES_ROOT, ".QIF", "", v));
        QCOMPARE(v, QString("Corvanta.QIF"));
        QCOMPARE(EnumerateRegKeys(HKEY_CLASSES_ROOT, ""), QStringList({".qif"}));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(OtherWriterVariable)) return writeAsAnotherProgram();
    TestRegistry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_registry.moc"
