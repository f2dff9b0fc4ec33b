// The copy of an open data file through its own connection, and the check
// that it still reads as one: the engine's online backup, taken in steps
// under its read lock, so that a copy is always one state the file had,
// whoever else writes to it meanwhile, and their commits go through.
#include "platform/db/EngineImpl.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "platform/SafeFiles.h"

namespace cv::db {

using namespace detail;

namespace {

// The engine names a cipher page size only for a file it reads through a
// key: a plain source gets a plain copy, a keyed one a copy with its key.
bool readThroughKey(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    bool keyed = false;
    if (sqlite3_prepare_v2(db, "PRAGMA main.cipher_page_size", -1, &s, nullptr) == SQLITE_OK)
        keyed = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return keyed;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// What was not done when a copy failed, in the purpose's words.
QString notDone(JetEngine::CopyPurpose purpose) {
    return purpose == JetEngine::CopyPurpose::Backup ? QStringLiteral("backed up") : QStringLiteral("copied");
}

// The copy's file as its failures name it.
QString copyNoun(JetEngine::CopyPurpose purpose) {
    return purpose == JetEngine::CopyPurpose::Backup ? QStringLiteral("The backup file") : QStringLiteral("The copy");
}

// Why the open data file could not be read: another program kept it
// (busy), or its pages no longer decode (its bytes were replaced). Empty
// for any other failure.
QString readFailure(int rc, const QString& path, JetEngine::CopyPurpose purpose = JetEngine::CopyPurpose::Backup) {
    switch (rc) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The data file '%1' is being written by another program, which did not let go of it in "
                              "time: it was not %2. Try again in a moment.")
            .arg(native(path), notDone(purpose));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("The data file '%1' no longer reads as a data file: its content is damaged or has been "
                              "replaced. It was not %2.")
            .arg(native(path), notDone(purpose));
    default:
        return QString();
    }
}

// Pages a step copies: a few megabytes at most, a moment's work, after
// which the read lock is let go and waiting writers get in.
constexpr int kStepPages = 1024;
int g_stepPages = 0;

// A copy that takes less than this is taken in one step after a commit
// overtook it: other programs' writes wait that long at most.
constexpr qint64 kWholeCopyNs = 1000LL * 1000 * 1000;

// The pause between two tries on a file another program holds.
constexpr int kPauseMs = 20;

// The connection's own wait for another program's lock (seconds in one
// call, with the caller's window frozen) is off while the engine waits here
// in short pauses of its own; it is back when the work is over.
class OwnBusyWaitOff {
public:
    explicit OwnBusyWaitOff(sqlite3* db) : m_db(db) { sqlite3_busy_timeout(m_db, 0); }
    ~OwnBusyWaitOff() { sqlite3_busy_timeout(m_db, kOwnBusyWaitMs); }
    OwnBusyWaitOff(const OwnBusyWaitOff&) = delete;
    OwnBusyWaitOff& operator=(const OwnBusyWaitOff&) = delete;

private:
    sqlite3* m_db;
};

bool busy(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED; }

void tell(const EngineProgressFn& progress, const EngineProgress& state) {
    if (progress) progress(state);
}

// One pause of a wait for another program, the caller told first.
void pause(const EngineProgressFn& progress, EngineProgress state) {
    state.waiting = true;
    tell(progress, state);
    sqlite3_sleep(kPauseMs);
}

// The engine's check of the trees of the file open on `db`: every page's
// cells, the pages each tree and the free list hold, none twice and none
// left over, without reading the indexes against their tables. Returns the
// engine's result code (SQLITE_OK once the check has run); `finding` gets
// its first finding, empty when the file passes. A file too damaged for
// the check to run gives its failure as the finding.
int checkTrees(sqlite3* db, QString* finding) {
    finding->clear();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const QString first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        if (first != QLatin1String("ok")) *finding = first;
        rc = SQLITE_OK;
    } else if (!busy(rc)) {
        *finding = QString::fromUtf8(sqlite3_errmsg(db));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

} // namespace

void setBackupStepPagesForTesting(int pages) { g_stepPages = pages > 0 ? pages : 0; }

void JetEngine::CheckOpenDatabase(Connection& connection, int busyWaitMs, const EngineProgressFn& progress) {
    sqlite3* db = connection.handle();
    if (!db)
        throw AdoError(adErrOperationNotAllowed, QStringLiteral("Operation is not allowed when the object is closed."));
    // A new read of the file: the engine sees that its bytes changed and
    // reads its first page again from the disk.
    const QDeadlineTimer deadline(busyWaitMs);
    int rc = SQLITE_OK;
    {
        const OwnBusyWaitOff own(db);
        for (;;) {
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (!busy(rc) || deadline.hasExpired()) break;
            pause(progress, {});
        }
    }
    if (rc == SQLITE_OK) return;
    const QString why = readFailure(rc, connection.filePath());
    throw AdoError(adErrUnspecified, why.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : why);
}

void JetEngine::BackupDatabase(Connection& source, const QString& target, int busyWaitMs,
                               const EngineProgressFn& progress, CopyPurpose purpose) {
    sqlite3* src = source.handle();
    if (!src)
        throw AdoError(adErrOperationNotAllowed, QStringLiteral("Operation is not allowed when the object is closed."));
    const QString sourcePath = source.filePath();
    const QString password = parseConnectionString(source.ConnectionString()).password;
    const bool keyed = readThroughKey(src);

    // A copy the target's disk has no room for is refused before it starts.
    if (const QString why = doesNotFitText(QFileInfo(target).absolutePath(), QFileInfo(sourcePath).size()); !why.isEmpty())
        throw AdoError(adErrUnspecified, QStringLiteral("%1 '%2' could not be written (%3).")
                                             .arg(copyNoun(purpose), native(partFileTarget(target)), why));

    sqlite3* dst = nullptr;
    installEngineMemory();
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dst,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const QString& text) {
        sqlite3_close_v2(dst);
        return AdoError(adErrUnspecified, text);
    };
    // Messages name the file the user chose, not the part file it is written to.
    const QString shownTarget = partFileTarget(target);
    if (rc != SQLITE_OK)
        throw fail(QStringLiteral("%1 '%2' cannot be made.").arg(copyNoun(purpose), native(shownTarget)));
    sqlite3_extended_result_codes(dst, 0);
    if (keyed) {
        // The same passphrase as the source: the copy opens with the
        // password its transfer file names, as the data file does.
        const QByteArray pragma = (QStringLiteral("PRAGMA key = ") + quoteText(password)).toUtf8();
        if (sqlite3_exec(dst, pragma.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw fail(QStringLiteral("The database password could not be applied to %1 '%2'.")
                           .arg(copyNoun(purpose).toLower(), native(shownTarget)));
    }
    // A copy that fails midway is thrown away whole, and the caller syncs
    // the finished file before it takes its name: no journal beside it.
    sqlite3_exec(dst, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup) throw fail(QString::fromUtf8(sqlite3_errmsg(dst)));
    // A step at a time, each under the source's read lock, let go between
    // them: another program's commit waits for one step at most. A commit
    // that lands between two steps (through any other connection) has the
    // engine take the copy again from the first page, so the copy is still
    // one state the file had. A file that program holds is waited for, in
    // short pauses, up to the limit. A copy that a commit overtook is taken
    // again in one step when the whole of it takes a moment only (a writer
    // waits that long without harm); a long one goes on in steps until half
    // the time is gone, and then takes the rest in one step.
    const QDeadlineTimer deadline(busyWaitMs);
    const QDeadlineTimer stepwise(busyWaitMs / 2);
    const int stepPages = g_stepPages > 0 ? g_stepPages : kStepPages;
    qint64 copiedPages = 0;
    qint64 copyingNs = 0;
    qint64 lastDone = 0;
    bool whole = false;
    {
        const OwnBusyWaitOff own(src);
        QElapsedTimer clock;
        for (;;) {
            clock.start();
            rc = sqlite3_backup_step(backup, whole || stepwise.hasExpired() ? -1 : stepPages);
            const qint64 tookNs = clock.nsecsElapsed();
            const qint64 total = sqlite3_backup_pagecount(backup);
            const EngineProgress state{total - sqlite3_backup_remaining(backup), total, false};
            if (rc == SQLITE_OK) {
                if (state.done > lastDone) {
                    copiedPages += state.done - lastDone;
                    copyingNs += tookNs;
                } else if (copiedPages > 0 && total * copyingNs / copiedPages < kWholeCopyNs) {
                    whole = true; // overtaken by a commit, and the whole copy is quick
                }
                lastDone = state.done;
                tell(progress, state);
                continue;
            }
            if (busy(rc) && !deadline.hasExpired()) {
                pause(progress, state);
                continue;
            }
            break;
        }
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE && finished != SQLITE_OK) rc = finished;
    if (rc != SQLITE_DONE) {
        if (const QString why = readFailure(rc, sourcePath, purpose); !why.isEmpty()) throw fail(why);
        // The engine gives one code for a failed read of the data file and
        // a failed write of the copy: a read of the data file on its own
        // tells which of them it was.
        if (const int read = sqlite3_exec(src, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            read != SQLITE_OK && !busy(read))
            throw fail(QStringLiteral("The data file '%1' cannot be read (%2): it was not %3.")
                           .arg(native(sourcePath), QString::fromUtf8(sqlite3_errstr(read)), notDone(purpose)));
        {
            // The engine says only "disk I/O error" when the disk or the
            // size this process may write ran out: the file's size tells.
            struct stat st {};
            const qint64 reached = ::stat(QFile::encodeName(target).constData(), &st) == 0 ? qint64(st.st_size) : -1;
            throw fail(QStringLiteral("%1 '%2' could not be written (%3).")
                           .arg(copyNoun(purpose), native(shownTarget),
                                writeFailureText(QFileInfo(target).absolutePath(),
                                                 QString::fromUtf8(sqlite3_errstr(rc)), reached)));
        }
    }
    if (sqlite3_close(dst) != SQLITE_OK) {
        sqlite3_close_v2(dst);
        throw AdoError(adErrUnspecified,
                       QStringLiteral("%1 '%2' could not be closed.").arg(copyNoun(purpose), native(shownTarget)));
    }
    // The copy counts once it opens as the data file does, from the disk,
    // and its trees pass the engine's check: a file whose pages each
    // decode, but whose trees do not hold together, is never put in the
    // place of a good one.
    QString finding;
    {
        sqlite3* copy = openDataFile(target, keyed ? password : QString(), false);
        rc = checkTrees(copy, &finding);
        sqlite3_close_v2(copy);
        if (rc != SQLITE_OK)
            throw AdoError(adErrUnspecified, QStringLiteral("%1 '%2' could not be checked (%3): it was not %4.")
                                                 .arg(copyNoun(purpose), native(shownTarget),
                                                      QString::fromUtf8(sqlite3_errstr(rc)), notDone(purpose)));
    }
    if (finding.isEmpty()) return;
    // The copy is one state of the data file, page for page: the data
    // file's own check tells which of the two is damaged.
    QString sourceFinding;
    {
        const QDeadlineTimer sourceDeadline(busyWaitMs);
        const OwnBusyWaitOff own(src);
        for (;;) {
            rc = checkTrees(src, &sourceFinding);
            if (!busy(rc) || sourceDeadline.hasExpired()) break;
            pause(progress, {});
        }
    }
    if (rc == SQLITE_OK && !sourceFinding.isEmpty())
        throw AdoError(adErrUnspecified,
                       QStringLiteral("The data file '%1' is damaged: the engine's check of it finds \"%2\". It was not "
                                      "%3, since a copy of it is damaged as well.")
                           .arg(native(sourcePath), sourceFinding, notDone(purpose)));
    throw AdoError(adErrUnspecified,
                   QStringLiteral("%1 '%2' is damaged: the engine's check of it finds \"%3\". It was not kept%4.")
                       .arg(copyNoun(purpose), native(shownTarget), finding,
                            rc == SQLITE_OK ? QStringLiteral("; the data file '%1' itself passes the check. Try again.")
                                                  .arg(native(sourcePath))
                                            : QString()));
}

} // namespace cv::db
