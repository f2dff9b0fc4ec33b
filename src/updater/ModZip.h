#pragma once
// Extraction of update archives (.zip) over libzip, in the shape of the
// Info-ZIP interface the update program always used: one call with the
// fifteen options, a text log of what went wrong, a listing on request.
//
// An archive is checked whole before anything is written: an entry with an
// absolute name, a ".." part, a control or bidirectional formatting character
// in its name, a name of the install's own files (its journal, part and kept
// files: platform/InstallJournal.h), a link, a size it does not give, or an
// archive larger than MaxExtractedBytes (sizes added without overflow), is
// refused and nothing is written. An entry of the program folder's lock file
// (corvanta.lock, with any "." parts or folders that flattening drops) is
// passed over: the lock stays the one the running programs hold. Every target is checked next (a folder where a file goes, a file
// where a folder goes, a folder that cannot be written). Entries are then
// written to temporary files beside their targets and synced to disk; only
// then do they take their final names, the files they replace kept aside
// until the whole archive is in. A failure at any point puts every replaced
// file back, so the folder holds the old program or the new one, never a
// mixture; an existing link of a target's name is replaced, never followed.
// Each file gets the permissions of UpdateFileMode.h (the archive's own bits
// only tell whether an entry is a program).
// The renames are journalled first (platform/InstallJournal.h): a run killed
// between them is finished or undone at the next start. One install at a
// time holds the folder.
#include <QString>

#include <cstdint>

namespace cv::updater {

// Result codes, as Info-ZIP numbers them.
enum UnzipCode : int {
    PK_OK = 0,       // success
    PK_WARN = 1,     // some entries skipped (not replaced, not newer)
    PK_ERR = 2,      // an entry could not be read or written
    PK_BADERR = 3,   // the archive is damaged or refused
    PK_NOZIP = 9,    // no archive at that path
    PK_DISK = 50,    // the target folder cannot be written
    IZ_CTRLC = 80,   // the user ended it (Cancel on the overwrite question)
    IZ_BADPWD = 82,  // no password or a wrong one
};

// The most an archive may hold, all entries together.
inline constexpr std::uint64_t MaxExtractedBytes = std::uint64_t(2) * 1024 * 1024 * 1024;

// One extraction. The options come in the order of clsUnzipFiles' properties;
// only these mean something here: PromptOverwrite, TestZip, ExtractList (1:
// list instead of extracting), ExtractOnlyNewer and ExtractNewer (an existing
// file is replaced only by a newer entry), HonorDirectories (0: every entry
// lands in the folder under its last name), OverWriteFiles. The others are
// kept and ignored. An encrypted entry asks for the password once per
// extraction, masked. Returns one of UnzipCode.
int RunUnzip(const QString& archive, const QString& folder, short extractNewer, short spaceToUnderScore,
             short promptOverwrite, short messageLevel, short writeToStdOut, short testZip, short extractList,
             short extractOnlyNewer, short displayComment, short honorDirectories, short overWriteFiles,
             short convertCRtoCRLF, short verbose, short caseSensitive, short privilege);

// What the last extraction reported (its messages joined), and its listing
// (a header line and one 80-character line per entry, each ending in CR LF).
QString UnzipLastMessage();
QString UnzipListing();

// Extracts the downloaded file that the address names into the install
// folder when it is a .zip archive, then deletes the archive. A failure is
// reported ("Error Occured") and gives false; other files are left alone
// and give true.
bool ExtractUpdateFile(const QString& address);

} // namespace cv::updater
