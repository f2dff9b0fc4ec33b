#pragma once
// The update program asks a running Corvanta to close through a local
// socket whose name belongs to the user. Corvanta listens on it; the update
// program connects and sends the close request, and Corvanta then closes
// its main window as if the user had closed it.
#include <QString>

#include <functional>

namespace cv {

// The per-user name of the local socket.
QString closeRequestServerName();
// The request line the update program sends.
inline constexpr const char* CloseRequestText = "CLOSE\n";
// Sends the request to a running Corvanta; true when one received it
// (false when none is listening). Waits at most `timeoutMs`.
bool sendCloseRequest(int timeoutMs = 2000);

enum class CloseOutcome { NotRunning, Ended, StillRunning };
// Sends the request to a running Corvanta and waits, for at most waitMs, until
// the process that received it has ended (its normal unload included).
// NotRunning when no Corvanta listens; StillRunning when it has not ended in
// time or the wait was stopped (see ProcessWait.h).
CloseOutcome closeRunningProgram(int waitMs, const std::function<bool()>& stop = {});

} // namespace cv
