#pragma once
// Listens for the update program's close request and closes the main
// window, which runs its normal unload.
#include <QLocalServer>

namespace cv::shell {

class CloseRequestListener : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestListener(QObject* parent = nullptr);
    // Starts listening on the per-user name; a stale socket of an ended run
    // is removed first. False when another running Corvanta holds the name.
    bool listen();
    bool isListening() const { return m_server.isListening(); }

signals:
    void closeRequested();

private:
    void onConnection();
    QLocalServer m_server;
};

// The listener of this run (created by InstallShell).
CloseRequestListener* closeRequestListener();
void startCloseRequestListener();
void stopCloseRequestListener();

// Closes every modal window, then the main window (its unload runs). Before
// the main window exists, the request is kept for the start road.
void CloseMainWindowOnRequest();
// True once after a close request came while there was no main window.
bool takePendingCloseRequest();

} // namespace cv::shell
