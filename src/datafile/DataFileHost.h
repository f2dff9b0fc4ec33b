#pragma once
// What the data file's commands need of the application shell: the modal
// status window and the restart through Main. The shell installs a host;
// without one the status text goes to an information box and a restart
// does nothing.
#include <QString>

namespace cv {

class IDataFileHost {
public:
    virtual ~IDataFileHost() = default;
    // Shows the status window (FrmStatus) modally with the text.
    virtual void showStatus(const QString& text) = 0;
    // Sets RestartingApplication, unloads the main window, clears the flag
    // and runs Main again.
    virtual void restartApplication() = 0;
};

IDataFileHost* dataFileHost();
// Installs a host (not owned); nullptr removes it. Returns the previous one.
IDataFileHost* setDataFileHost(IDataFileHost* host);

// Through the installed host (or its fallback).
void ShowStatusWindow(const QString& text);
void RestartApplication();

} // namespace cv
