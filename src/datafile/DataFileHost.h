#pragma once
// What the data file's commands need of the application shell: the modal
// status window, the restart through Main and the end of the program when
// the data file is lost. The shell installs a host; without one the status
// text goes to an information box and a restart or an end does nothing.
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
    // Ends the program: the data file cannot be opened any more and the user
    // has been told. A host without a program to end keeps this default; the
    // data connection then stays closed and every statement fails loudly.
    virtual void endProgram() {}
};

IDataFileHost* dataFileHost();
// Installs a host (not owned); nullptr removes it. Returns the previous one.
IDataFileHost* setDataFileHost(IDataFileHost* host);

// Through the installed host (or its fallback).
void ShowStatusWindow(const QString& text);
void RestartApplication();
void EndProgramWithoutDataFile();

} // namespace cv
