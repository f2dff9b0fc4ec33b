#pragma once
// The running program's socket, and the update program's close request.
//
// A running Corvanta holds its data file by its lock (DataFileLock.h). It
// also listens on a local socket named after the file (its device and
// inode) in the user's runtime folder: a second start on that file hands a
// statement file over through it, and the update program sends its close
// request to every socket in the folder. The folder is the user's own
// ($XDG_RUNTIME_DIR/corvanta, else a 0700 folder of the user's in the
// temporary folder), so no other user can take a name first; when there is
// none, the lock holds all the same.
#include <QByteArray>
#include <QString>

#include <functional>

namespace cv {

// The runtime folder, made when missing. Empty, with the reason in `why`,
// when there is none the user alone owns.
QString corvantaRuntimeFolder(QString* why = nullptr);

// The socket of the Corvanta that holds a data file (empty without a
// runtime folder).
QString closeRequestServerName(const QString& dataFile);

// The request line the update program sends.
inline constexpr const char* CloseRequestText = "CLOSE\n";
// The line a second start sends to hand a statement file to the running
// program: this text followed by the file's absolute path, percent-encoded
// (any byte of a file name survives the line), and a line feed.
inline constexpr const char* ImportRequestText = "IMPORT ";
// The running program's answer: taken (imported now, or kept until its
// password window has been passed), or not taken.
inline constexpr const char* HandOffTaken = "TAKEN\n";
inline constexpr const char* HandOffRefused = "REFUSED\n";

// The import line for a statement file, and the path a line carries (empty
// when the line is not an import line).
QByteArray importRequestLine(const QString& absolutePath);
QString importRequestPath(const QByteArray& line);

// Sends one line to the Corvanta that holds the data file and returns its
// one-line answer (empty when none listens or none came in time).
QByteArray askRunningProgram(const QString& dataFile, const QByteArray& line, int timeoutMs = 5000);

// Sends the close request to every running Corvanta; true when at least one
// received it. Waits at most `timeoutMs` for each.
bool sendCloseRequest(int timeoutMs = 2000);

enum class CloseOutcome { NotRunning, Ended, StillRunning };
// Sends the request to every running Corvanta and waits, for at most waitMs,
// until each process that received it has ended (its normal unload
// included). NotRunning when no Corvanta listens; StillRunning when one has
// not ended in time or the wait was stopped (see ProcessWait.h).
CloseOutcome closeRunningProgram(int waitMs, const std::function<bool()>& stop = {});

} // namespace cv
