#pragma once
// An install that survives a crash: before the first of its renames, the
// update program writes (and syncs) a journal of the files it replaces and
// the copies it keeps of them; a run that is killed midway leaves the
// journal behind, and the next start of either program finishes the install
// (every new file already had its name) or rolls it back, then removes the
// kept copies. The folder thus holds the old files or the new ones, never a
// mixture.
//
// A roll-back marks the journal before its first step and again once every
// old file is back (and synced); only then do the new files go. Each of its
// renames undoes one of the install's, so a roll-back cut off in turn is
// taken up again by the next start, however often that happens.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace cv {

// The journal's name in the install folder, and the name of the file whose
// lock holds the folder for one install at a time.
inline constexpr const char* InstallJournalName = ".tarnwick-install.journal";
inline constexpr const char* InstallLockName = ".tarnwick-install.lock";

// Whether a file name (without its folder) is one the install gives its own
// files: the journal (and the part file it is written through), its lock,
// the part files the new files wait under and the kept copies of the old
// ones, all beginning ".tarnwick-". An update never brings a file of such a
// name: it would take the place of one of them.
bool isInstallFileName(const QString& fileName);

// One file of an install; paths are absolute and lie in the install folder.
struct InstallStep {
    QString target;   // the file's own name
    QString incoming; // the new file, written and synced under a part name
    QString kept;     // where the old file is kept (empty: there was none)
    // The old file's inode (a rename keeps it): tells the old file from the
    // new one under the target's name. 0: not known.
    quint64 oldInode = 0;
};

enum class InstallRecovery {
    Nothing,    // no unfinished install
    Finished,   // every new file had its name: only the kept copies went
    RolledBack, // the old files are back, the new ones gone
    Failed,     // the reason says what: a file could not be put back (the
                // journal stays for the next start), or a kept copy had
                // gone (its new file was kept in its place; nothing stays)
    Unfinished, // an install's journal is there, but its lock cannot be had
                // (another program holds it, or another user made its file):
                // nothing was done; the reason names the holder or owner
};

class InstallJournal {
public:
    explicit InstallJournal(QString folder);
    ~InstallJournal();
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;

    // Holds the folder for this install alone: an OFD write lock
    // (FileLocks.h) of the file InstallLockName, gone with the object or the
    // process. Its file
    // is the owner's alone, so no other user can open it, let alone hold
    // it; the holder removes it as it lets go. False, the reason in `why`,
    // when another install holds it or it cannot be made or locked (a
    // folder this user may not write).
    bool lock(QString* why = nullptr);

    // Finishes or rolls back what an earlier install left, and removes the
    // part files it wrote before its journal; needs the lock. The reason in
    // `error` when it Failed.
    InstallRecovery recover(QString* error = nullptr);

    // A free name beside `target` to keep the old file under while the
    // install runs (no file is made: the rename refuses to replace one).
    static QString keptNameFor(const QString& target);

    // Writes and syncs the journal; nothing has been renamed yet.
    bool begin(const std::vector<InstallStep>& steps, const QStringList& createdFolders, QString* error = nullptr);
    // Each rename of the install, once done (the test seam counts them).
    void renamed();
    // Every new file has its name: the kept copies and the journal go.
    void finish(const std::vector<InstallStep>& steps);
    // Undoes the install begun here (a rename failed): as the recovery
    // would, journal first.
    InstallRecovery rollBack(QString* error = nullptr);

    struct Journal;

private:
    InstallRecovery rollBack(Journal& journal, QString* error);
    bool write(const Journal& journal, QString* error);
    void removeJournal();

    QString m_folder;
    int m_lock = -1;
    std::unique_ptr<Journal> m_begun;
};

// Opens the folder's journal and recovers: for the programs' starts.
// Unfinished (with the reason) when a journal is there whose lock it cannot
// take.
InstallRecovery recoverInstall(const QString& folder, QString* error = nullptr);

// Renames `from` to `to` unless `to` exists (then false, errno EEXIST).
bool renameNoReplace(const QString& from, const QString& to);

// Test seam: called after every rename of an install with their count so
// far (a test ends the process there, as a kill would). nullptr: none.
void setInstallRenameSeamForTesting(std::function<void(int renames)> seam);
// Called in lock() between the lock file's open and its lock (a test lets
// the holder before go there). nullptr: none.
void setInstallLockSeamForTesting(std::function<void()> seam);
// The same for every step of a recovery (a journal mark, a rename, a file
// or folder removed), counted from the start of the recovery.
void setInstallRecoverySeamForTesting(std::function<void(int steps)> seam);

} // namespace cv
