#pragma once
// Paths, temporary files and the stored names of attachments. Paths typed
// by the user or read from files may use "\" or "/"; results use "/".
#include <QString>

namespace cv {

// The kind argument of PathExists that asks for a folder.
inline constexpr int vbDirectory = 16;

// True when the path is taken to name a folder rather than a data file:
// not empty, not ending in ".dat" (any case), and nothing found by a search
// for it but the entry itself.
bool IsFolderPath(const QString& path);
// kind 16: a folder (or a file) of that name exists; any other kind: a
// visible file (not a folder, not a hidden dot-file) exists.
bool PathExists(const QString& path, int kind = 0);
// True when the path names an existing file (not a folder).
bool fileExists(const QString& path);
// Deletes the file when PathExists(path, 0); true when it was deleted. A
// read-only file is not deleted. Never fails.
bool DeleteFileIfExists(const QString& path);
// A file name the user typed (in a dialog's field, on the command line, in
// the options), made absolute once against the working folder: the folder
// in which anything would open the name as it stands. Every later check and
// open then meets the one file; "\" is read as "/". Empty stays empty; an
// absolute name is only given "/" for "\".
QString absoluteUserPath(const QString& typed);
// The user's temporary folder ($TMPDIR, else /tmp), with a trailing "/".
QString GetTempFolder();
// The text before its first NUL character.
QString TrimNull(const QString& text);
// The 8-character name (the id, zeros, a counter) plus extension under which
// an attached file is stored in the folder; never the name of an existing
// file. Throws std::runtime_error when no name is free or the id is too long.
QString GetAttachmentFileName(int transactionId, const QString& folder, const QString& extension);

} // namespace cv
