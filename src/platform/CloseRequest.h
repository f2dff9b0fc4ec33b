#pragma once
// One Corvanta per data file, and the update program's close request.
//
// A running Corvanta holds its data file by a lock in the user's runtime
// folder and listens on a local socket named after the file, in the same
// folder: a second start on that file finds the lock taken and can hand a
// statement file over through the socket; the update program sends its close
// request to every socket in the folder. The folder is the user's own
// ($XDG_RUNTIME_DIR/corvanta, else a 0700 folder of the user's in the
// temporary folder), so no other user can take a name first.
#include <QByteArray>
#include <QString>
#include <QStringList>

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
// program: this text followed by the file's path and a line feed.
inline constexpr const char* ImportRequestText = "IMPORT ";

// Holds a data file for this process while the object lives (the lock goes
// with the process too, however it ends).
class DataFileClaim {
public:
    DataFileClaim() = default;
    ~DataFileClaim();
    DataFileClaim(const DataFileClaim&) = delete;
    DataFileClaim& operator=(const DataFileClaim&) = delete;

    enum class Result { Claimed, HeldElsewhere, NoRuntimeFolder };
    // Takes the lock of `dataFile`, giving up any held before. HeldElsewhere
    // when another process holds it.
    Result claim(const QString& dataFile);
    void release();
    bool holds(const QString& dataFile) const;
    QString dataFile() const { return m_dataFile; }

private:
    int m_fd = -1;
    QString m_key;
    QString m_dataFile;
};

// Sends one line to the Corvanta that holds the data file; true when it
// took it.
bool sendToRunningProgram(const QString& dataFile, const QByteArray& line, int timeoutMs = 2000);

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
