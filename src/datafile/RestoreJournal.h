#pragma once
// A restore that a kill or a power cut may stop between its renames: the
// restored data file and its transfer file take their names one after the
// other, so before the first rename the restore writes (and syncs) a journal
// in the data folder that names the backup and the part files waiting for
// their names. The next start finishes the restore from the part files the
// journal names, or, when one of them has gone, says which backup to restore
// again. No other file is ever taken for one of the restore's: a journal
// names bare names of the data folder only (the data file, its transfer file
// and the part files AtomicFile makes for them), each is taken in the folder
// through no link, and a journal that names anything else is left as it is,
// and the user told.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace cv {

// The journal's name in the data folder. A file of that name that is not a
// journal the program wrote is never read as one, nor written over.
inline constexpr const char* RestoreJournalName = ".corvanta-restore.journal";

// One file of a restore: a copy of `source` takes the name `target`.
struct RestoreCopy {
    QString source;
    QString target;
};

// Copies each source under a part name beside its target, synced, and then
// renames the copies into place, the data file first; two or more under the
// journal, which goes once every copy has its name. `backup` is the backup
// the user chose (named in the journal for the start that finishes it).
// Throws std::runtime_error with the reason: before the first rename every
// target is as it was; after it the journal is left when the set could not
// be completed, and the next start says what to do.
void replaceFilesTogether(const QString& backup, const std::vector<RestoreCopy>& copies);

// At start-up, before anything reads or writes a file of the data folder
// `folder`: finishes a restore into it that was cut off (every file it
// names has its name afterwards, and DBPath names its data file), undoes
// one that replaced nothing and lost a copy, or says which backup to
// restore again. The user is told what was done, or that the journal was
// left alone because it names other files. True when DBPath now names
// another file than before.
bool finishCutRestore(const QString& folder);

// The restore cut off in the data folder `folder` that finishCutRestore
// would take up, read without acting on it: the backup it restores and the
// paths of the files it puts in place (the data file first). Empty when the
// folder holds no journal of a restore. `leftAlone`: the folder holds a
// journal that names other files than a restore's; finishCutRestore leaves
// it as it is and tells the user so.
struct CutRestore {
    QString backup;
    QStringList targets;
    bool leftAlone = false;
    bool isEmpty() const { return targets.isEmpty() && !leftAlone; }
};
CutRestore cutRestoreIn(const QString& folder);

// Test seam: called once the journal is written (0) and after each of the
// restore's renames (1, 2, ...); a test ends the process there as a kill
// would. nullptr: none.
void setRestoreRenameSeamForTesting(std::function<void(int renames)> seam);

} // namespace cv
