#include "updater/ModZip.h"

#include "platform/InstallJournal.h"
#include "platform/MessageService.h"
#include "platform/ProgramFolderLock.h"
#include "platform/SafeFiles.h"
#include "updater/InstallState.h"
#include "updater/UpdateFileMode.h"
#include "updater/UpdateReply.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cv::updater {
namespace {

struct ZipState {
    QString log;
    QString listing;
    int listCount = 0;
    bool skipPassword = false;
    bool askedPassword = false;
    QByteArray password;
};
ZipState g_zip;

void print(const QString& text) { g_zip.log += text + QLatin1String("\r\n"); }

struct Options {
    bool promptOverwrite = false;
    bool overwrite = true;
    bool onlyNewer = false;
    bool test = false;
    bool list = false;
    bool honorDirectories = true;
};

struct Entry {
    zip_uint64_t index = 0;
    QString name;       // as stored
    QString target;     // relative path in the folder ("" for a folder entry)
    zip_uint64_t size = 0;
    zip_uint64_t compressedSize = 0;
    time_t mtime = 0;
    bool encrypted = false;
    bool executable = false; // the archive gives Unix permission bits with one to run it
    bool isFolder = false;
};

struct ArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The entry's name split at "/" and "\"; empty and "." parts dropped, as
// the file system drops them ("./corvanta.lock" is "corvanta.lock").
QStringList nameParts(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
}

// Characters a name may not hold: every control character (C0, DEL, C1)
// and the bidirectional formatting characters, which make "evil\u202Etxt.exe"
// show as "evilexe.txt".
bool forbiddenInName(char16_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2066 && c <= 0x2069);
}

// Why an entry name may not be written, or the empty text.
QString unsafeName(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("has no name");
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QStringLiteral("has an absolute name");
    for (const QChar c : name)
        if (forbiddenInName(c.unicode())) return QStringLiteral("has a control or direction character in its name");
    const QStringList parts = nameParts(name);
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) return QStringLiteral("leads out of the folder");
        // The install's journal, part and kept files are the install's own.
        if (isInstallFileName(part)) return QStringLiteral("has a name the update program keeps for its own files");
    }
    const bool folder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
    if (parts.isEmpty() && !folder) return QStringLiteral("has no name");
    return QString();
}

// The entry's name for a message: control and direction characters shown
// as their numbers, so the message cannot be turned around by them.
QString shownName(const QString& name) {
    QString out;
    for (const QChar c : name)
        out += forbiddenInName(c.unicode()) ? QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()
                                            : QString(c);
    return out;
}

// Whether the entry is a link; `executable` tells whether its Unix
// permission bits (an archive made elsewhere often has none) let it run.
bool isLinkEntry(zip_t* za, zip_uint64_t index, bool* executable) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    *executable = false;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    const mode_t unixMode = mode_t(attributes >> 16);
    *executable = S_ISREG(unixMode) && (unixMode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    return S_ISLNK(unixMode);
}

// Reads every entry's facts and refuses the archive whole when one of them
// is unsafe. False with the reason printed.
bool scanEntries(zip_t* za, const Options& options, std::vector<Entry>& entries) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) {
            print(QStringLiteral("error: entry %1 cannot be read: %2").arg(i).arg(QString::fromLocal8Bit(zip_strerror(za))));
            return false;
        }
        Entry e;
        e.index = zip_uint64_t(i);
        e.name = QString::fromUtf8(st.name);
        if (!(st.valid & ZIP_STAT_SIZE)) {
            print(QStringLiteral("error: the entry \"%1\" gives no size; nothing was extracted.").arg(shownName(e.name)));
            return false;
        }
        e.size = st.size;
        e.compressedSize = st.comp_size;
        e.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        const QString why = unsafeName(e.name);
        if (!why.isEmpty()) {
            print(QStringLiteral("error: the entry \"%1\" %2; nothing was extracted.").arg(shownName(e.name), why));
            return false;
        }
        if (isLinkEntry(za, e.index, &e.executable)) {
            print(QStringLiteral("error: the entry \"%1\" is a link; nothing was extracted.").arg(e.name));
            return false;
        }
        const QStringList parts = nameParts(e.name);
        e.isFolder = e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\'));
        if (e.isFolder) e.target = options.honorDirectories ? parts.join(QLatin1Char('/')) : QString();
        else e.target = options.honorDirectories ? parts.join(QLatin1Char('/')) : parts.last();
        // Sizes are unsigned 64-bit numbers: each one is checked against
        // what is left under the cap, so no sum can wrap round.
        if (e.size > MaxExtractedBytes - total) {
            print(QStringLiteral("error: the archive holds more than %1 bytes; nothing was extracted.").arg(MaxExtractedBytes));
            return false;
        }
        total += e.size;
        entries.push_back(e);
    }
    return true;
}

QString listingLine(const QString& name, const QString& size, const QString& date, const QString& time) {
    QString line(80, QLatin1Char(' '));
    line.replace(0, qMin<qsizetype>(50, name.size()), name.left(50));
    line.replace(50, 7, size.right(7).rightJustified(7, QLatin1Char(' ')));
    if (!date.isEmpty()) line.replace(59, 8, date);
    if (!time.isEmpty()) line.replace(69, 5, time);
    return line;
}

void listEntries(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (g_zip.listCount == 0) {
            QString header(80, QLatin1Char(' '));
            header.replace(0, 9, QStringLiteral("Filename:"));
            header.replace(52, 4, QStringLiteral("Size"));
            header.replace(61, 4, QStringLiteral("Date"));
            header.replace(70, 4, QStringLiteral("Time"));
            g_zip.listing = header + QLatin1String("\r\n");
        }
        const QDateTime t = QDateTime::fromSecsSinceEpoch(e.mtime);
        const QDate d = t.date();
        const QString date = QStringLiteral("%1/%2/%3")
                                 .arg(d.month(), 2, 10, QLatin1Char('0'))
                                 .arg(d.day(), 2, 10, QLatin1Char('0'))
                                 .arg(d.year() % 100, 2, 10, QLatin1Char('0'));
        const QString time = QStringLiteral("%1:%2")
                                 .arg(t.time().hour(), 2, 10, QLatin1Char(' '))
                                 .arg(t.time().minute(), 2, 10, QLatin1Char('0'));
        g_zip.listing += listingLine(e.name, QString::number(e.size), date, time) + QLatin1String("\r\n");
        ++g_zip.listCount;
    }
}

// The password for encrypted entries, asked once per extraction.
bool ensurePassword(zip_t* za) {
    if (g_zip.skipPassword) return false;
    if (g_zip.askedPassword) return true;
    g_zip.askedPassword = true;
    bool accepted = false;
    const QString answer = PasswordBox(QStringLiteral("Please Enter The Password!"), appTitle(), &accepted);
    if (!accepted || answer.isEmpty()) {
        g_zip.skipPassword = true;
        return false;
    }
    g_zip.password = answer.toLocal8Bit();
    zip_set_default_password(za, g_zip.password.constData());
    return true;
}

// Reads one entry whole into `out` (a device, or nullptr to check only).
int readEntry(zip_t* za, const Entry& e, QIODevice* out) {
    if (e.encrypted && !ensurePassword(za)) {
        print(QStringLiteral("skipping: %1 needs a password").arg(e.name));
        return IZ_BADPWD;
    }
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) {
        const int code = zip_error_code_zip(zip_get_error(za));
        print(QStringLiteral("error: %1: %2").arg(e.name, QString::fromLocal8Bit(zip_strerror(za))));
        return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? IZ_BADPWD : PK_ERR;
    }
    char buffer[65536];
    zip_uint64_t read = 0;
    int result = PK_OK;
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buffer, sizeof buffer);
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(zf));
            print(QStringLiteral("error: %1: %2").arg(e.name, QString::fromLocal8Bit(zip_file_strerror(zf))));
            result = code == ZIP_ER_WRONGPASSWD ? IZ_BADPWD : PK_ERR;
            break;
        }
        if (n == 0) break;
        read += zip_uint64_t(n);
        if (read > e.size) { // more than the entry claims: refused
            print(QStringLiteral("error: %1 is larger than its archive says").arg(e.name));
            result = PK_BADERR;
            break;
        }
        if (out && out->write(buffer, n) != n) {
            const auto* file = qobject_cast<QFile*>(out);
            print(QStringLiteral("error: %1 cannot be written: %2")
                      .arg(shownName(e.name), file ? writeFailureText(*file) : out->errorString()));
            result = PK_DISK;
            break;
        }
    }
    zip_fclose(zf);
    return result;
}

struct Pending {
    std::unique_ptr<QTemporaryFile> file;
    QString target;
    time_t mtime = 0;
    QString kept; // where the replaced file is kept until the end (empty: nothing replaced)
};

// Whether an existing file keeps its place: the newer-only and overwrite
// options. False means the entry is skipped.
bool mayReplace(const Options& options, const Entry& e, const QString& target, bool& cancelAll, int& result) {
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0) return true; // new file
    if (options.onlyNewer && e.mtime <= st.st_mtime) return false;
    if (options.overwrite) return true;
    if (!options.promptOverwrite || cancelAll) {
        result = qMax(result, int(PK_WARN));
        return false;
    }
    const int answer = MsgBox(QStringLiteral("Overwrite %1?").arg(e.target), vbYesNoCancel | vbExclamation,
                              QStringLiteral("File Already Exists"));
    if (answer == vbNo) return false;
    if (answer == vbCancel) {
        cancelAll = true;
        return false;
    }
    return true;
}

bool writable(const QString& folder) { return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0; }

// Checks, before anything is written, that every folder on the way to a
// target is a folder (or can be made), that no folder stands where a file
// goes, and that each folder that receives a file can be written. The
// reason, or the empty text.
QString blockedTarget(const QString& root, const QString& relative, bool isFolder) {
    QString path = root;
    const QStringList parts = nameParts(relative);
    QString lastExisting = root;
    for (int i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const bool last = i == parts.size() - 1;
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) break; // made later, inside lastExisting
        if (last && !isFolder) {
            if (info.isDir() && !info.isSymLink()) return QStringLiteral("a folder stands where the file %1 goes").arg(relative);
            break;
        }
        if (info.isSymLink() || !info.isDir())
            return QStringLiteral("a file stands where the folder %1 goes").arg(parts.mid(0, i + 1).join(QLatin1Char('/')));
        lastExisting = path;
    }
    if (!writable(lastExisting)) return QStringLiteral("the folder %1 cannot be written").arg(lastExisting);
    return QString();
}

// A folder on the way to an entry: created when missing (and noted, so a
// failed extraction can take it away again); never an existing link.
bool ensureFolder(const QString& root, const QString& relative, QStringList& created) {
    QString path = root;
    for (const QString& part : nameParts(relative)) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink()) return false;
        if (!info.exists()) {
            if (!QDir().mkdir(path)) return false;
            created << path;
        }
        if (!QFileInfo(path).isDir()) return false;
    }
    return true;
}

// Takes away the folders made for an extraction that wrote nothing into
// them, innermost first.
void removeFolders(const QStringList& created) {
    for (auto it = created.crbegin(); it != created.crend(); ++it) QDir().rmdir(*it);
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }


int extractEntries(zip_t* za, const Options& options, const QString& folder, const std::vector<Entry>& entries) {
    int result = PK_OK;
    bool cancelAll = false;

    // Which entries are written: a later entry of the same target wins, and
    // the newer-only and overwrite options decide here, before anything is
    // written. Every target is checked now.
    std::vector<const Entry*> chosen;
    QStringList folders;
    for (const Entry& e : entries) {
        // The program folder's lock file stays the one every running
        // Corvanta and this install hold: an entry of its name (or a folder
        // of it) is passed over.
        if (!e.target.isEmpty() && nameParts(e.target).first() == QLatin1String(ProgramLockName)) {
            print(QStringLiteral("skipping: %1 is the program folder's lock file").arg(shownName(e.name)));
            continue;
        }
        if (e.isFolder) {
            if (e.target.isEmpty()) continue;
            if (const QString why = blockedTarget(folder, e.target, true); !why.isEmpty()) {
                print(QStringLiteral("error: %1; nothing was extracted.").arg(why));
                return PK_DISK;
            }
            folders << e.target;
            continue;
        }
        if (const QString why = blockedTarget(folder, e.target, false); !why.isEmpty()) {
            print(QStringLiteral("error: %1; nothing was extracted.").arg(why));
            return PK_DISK;
        }
        const QString target = folder + QLatin1Char('/') + e.target;
        if (!mayReplace(options, e, target, cancelAll, result)) continue;
        std::erase_if(chosen, [&](const Entry* other) { return other->target == e.target; });
        chosen.push_back(&e);
    }

    // The folder is this install's alone from here on; what an earlier one
    // left unfinished is finished or undone first.
    InstallJournal journal(folder);
    if (QString why; !journal.lock(&why)) {
        print(QStringLiteral("error: %1; nothing was extracted.").arg(why));
        return PK_DISK;
    }
    if (QString why; journal.recover(&why) == InstallRecovery::Failed) {
        print(QStringLiteral("error: %1").arg(why));
        return PK_DISK;
    }

    // Every chosen entry is read, checked and written to a temporary file
    // beside its target; nothing has its final name yet.
    QStringList created;
    std::vector<Pending> pending;
    auto giveUp = [&](int code) {
        pending.clear(); // the temporary files go with their objects
        removeFolders(created);
        return code;
    };
    for (const QString& f : folders)
        if (!ensureFolder(folder, f, created)) {
            print(QStringLiteral("error: the folder %1 cannot be made: %2").arg(f, errnoText()));
            return giveUp(PK_DISK);
        }
    for (const Entry* e : chosen) {
        const QString target = folder + QLatin1Char('/') + e->target;
        const QString parent = QFileInfo(e->target).path();
        if (parent != QLatin1String(".") && !ensureFolder(folder, parent, created)) {
            print(QStringLiteral("error: the folder %1 cannot be made: %2").arg(parent, errnoText()));
            return giveUp(PK_DISK);
        }
        Pending p;
        p.file = std::make_unique<QTemporaryFile>(QFileInfo(target).absolutePath() + QLatin1String("/.tarnwick-XXXXXX.part"));
        if (!p.file->open()) {
            print(QStringLiteral("error: %1 cannot be written: %2")
                      .arg(e->target, writeFailureText(*p.file)));
            return giveUp(PK_DISK);
        }
        const int read = readEntry(za, *e, p.file.get());
        if (read != PK_OK) return giveUp(read);
        p.target = target;
        p.mtime = e->mtime;
        const int fd = p.file->handle();
        // Set whatever the temporary file was made with (0600) and the
        // umask: others run the program from this folder. Judged on the
        // whole entry, so its content is on the descriptor first.
        p.file->flush();
        ::fchmod(fd, updateFileMode(target, fd, e->executable));
        if (p.mtime > 0) {
            const struct timespec times[2] = {{p.mtime, 0}, {p.mtime, 0}};
            ::futimens(fd, times);
        }
        // On the disk before any file is replaced: a power cut cannot leave
        // an empty program file under its real name.
        if (!p.file->flush() || !syncFileDescriptor(fd)) {
            const QString why = p.file->error() != QFileDevice::NoError ? writeFailureText(*p.file) : errnoText();
            print(QStringLiteral("error: %1 cannot be written: %2").arg(e->target, why));
            return giveUp(PK_DISK);
        }
        p.file->close();
        pending.push_back(std::move(p));
    }

    // Now the files take their places. Each replaced file is first moved to
    // a name beside it and kept until the whole archive is in; a failure
    // puts every one of them back. A rename replaces a link of that name
    // instead of writing through it. The journal, on the disk before the
    // first rename, lets the next start finish or undo an install that is
    // killed on the way.
    std::vector<InstallStep> steps;
    for (Pending& p : pending) {
        struct stat st {};
        const bool replaces = ::lstat(QFile::encodeName(p.target).constData(), &st) == 0;
        if (replaces) p.kept = InstallJournal::keptNameFor(p.target);
        steps.push_back({p.target, p.file->fileName(), p.kept, replaces ? quint64(st.st_ino) : 0});
    }
    if (QString why; !journal.begin(steps, created, &why)) {
        print(QStringLiteral("error: %1; nothing was replaced.").arg(why));
        return giveUp(PK_DISK);
    }
    // A failed rename undoes the install as a recovery would, through the
    // journal: cut off on the way, the next start goes on undoing it.
    auto undo = [&] {
        for (Pending& p : pending) p.file->setAutoRemove(false); // the roll-back removes them
        if (QString why; journal.rollBack(&why) == InstallRecovery::Failed) print(QStringLiteral("error: %1").arg(why));
        return PK_DISK;
    };
    for (Pending& p : pending) {
        const QByteArray to = QFile::encodeName(p.target);
        if (!p.kept.isEmpty()) {
            if (!renameNoReplace(p.target, p.kept)) {
                print(QStringLiteral("error: %1 cannot be replaced: %2").arg(p.target, errnoText()));
                return undo();
            }
            journal.renamed();
        }
        if (std::rename(QFile::encodeName(p.file->fileName()).constData(), to.constData()) != 0) {
            print(QStringLiteral("error: %1 cannot be replaced: %2").arg(p.target, errnoText()));
            return undo();
        }
        p.file->setAutoRemove(false);
        journal.renamed();
    }
    journal.finish(steps);
    return cancelAll && result == PK_OK ? PK_WARN : result;
}

} // namespace

QString UnzipLastMessage() { return g_zip.log; }
QString UnzipListing() { return g_zip.listing; }

int RunUnzip(const QString& archive, const QString& folder, short extractNewer, short /*spaceToUnderScore*/,
             short promptOverwrite, short /*messageLevel*/, short /*writeToStdOut*/, short testZip, short extractList,
             short extractOnlyNewer, short /*displayComment*/, short honorDirectories, short overWriteFiles,
             short /*convertCRtoCRLF*/, short /*verbose*/, short /*caseSensitive*/, short /*privilege*/) {
    g_zip = ZipState();
    Options options;
    options.promptOverwrite = promptOverwrite == 1;
    options.overwrite = overWriteFiles == 1;
    options.onlyNewer = extractOnlyNewer == 1 || extractNewer == 1;
    options.test = testZip == 1;
    options.list = extractList == 1;
    options.honorDirectories = honorDirectories == 1;

    int error = 0;
    Archive za(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        print(QStringLiteral("cannot find or open %1: %2").arg(archive, QString::fromLocal8Bit(zip_error_strerror(&ze))));
        zip_error_fini(&ze);
        return error == ZIP_ER_NOENT || error == ZIP_ER_OPEN ? PK_NOZIP : PK_BADERR;
    }
    std::vector<Entry> entries;
    if (!scanEntries(za.get(), options, entries)) return PK_BADERR;
    if (options.list) {
        listEntries(entries);
        return PK_OK;
    }
    if (options.test) {
        for (const Entry& e : entries)
            if (!e.isFolder)
                if (const int r = readEntry(za.get(), e, nullptr); r != PK_OK) return r;
        print(QStringLiteral("No errors detected in compressed data of %1.").arg(archive));
        return PK_OK;
    }
    QString target = folder;
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (target.size() > 1 && target.endsWith(QLatin1Char('/'))) target.chop(1);
    if (!QFileInfo(target).isDir()) {
        print(QStringLiteral("error: the folder %1 does not exist").arg(target));
        return PK_DISK;
    }
    return extractEntries(za.get(), options, target, entries);
}

bool ExtractUpdateFile(const QString& address) {
    const QString name = updateFileName(address);
    if (name.isEmpty() || !name.right(3).toLower().endsWith(QLatin1String("zip"))) return true;
    const QString archive = InstallFolder() + QLatin1Char('/') + name;
    int result = PK_OK;
    try {
        result = RunUnzip(archive, InstallFolder() + QLatin1Char('/'), 0, 0, 0, 2, 0, 0, 0, 0, 0,
                          /*honorDirectories*/ 0, /*overWriteFiles*/ 1, 0, 0, 1, 0);
    } catch (const std::exception& e) {
        MsgBox(QString::fromStdString(e.what()), vbExclamation, QStringLiteral("Error Occured"));
        return false;
    }
    if (result != PK_OK) MsgBox(UnzipLastMessage().trimmed(), vbExclamation, QStringLiteral("Error Occured"));
    QFile::remove(archive); // the archive goes either way; an error here does not matter
    return result == PK_OK;
}

} // namespace cv::updater
