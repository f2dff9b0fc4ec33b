#pragma once
// The File commands that switch the open data file while the main window
// stays (New, Archive, Save As), the repair request (Validate), the launch
// of the update program and the desktop's file associations.
#include <QString>
#include <QStringList>

namespace cv {

void NewDataFile();
void ArchiveDataFile();
void SaveDataFileAs();
void ValidateDataFile();

// Help > Check for Updates (silent false) and the end of every start (true).
void CheckForUpdates(bool silent);
// The update program's path: "tarnwick" in the program's folder.
QString UpdateProgramPath();

// Registers Corvanta as the opener of statement files of the extension
// ("QIF", "OFX", "QFX") for the current user: a desktop entry and a MIME
// package under $XDG_DATA_HOME. Unregistering removes only what Corvanta wrote.
void RegisterFileType(const QString& extension);
void UnregisterFileType(const QString& extension);

// The files the association writes (for tests and the options dialog).
QString DesktopEntryPath();
QString MimePackagePath();
QString MimeAppsListPath();

} // namespace cv
