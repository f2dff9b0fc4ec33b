#pragma once
// The program's start: Main reads the command line, opens the data file and
// either brings up the interactive program or runs one command-line task
// without the main window.
//
//   (none)              interactive start
//   <path with .DAT>    stored as DBPath (first start only), interactive start
//   S                   the backup as from the File menu, then the end
//   S PATH=<file>       the silent backup to that data-file path, then the end
//   <.QIF/.OFX/.QFX/.CSV> the statement import, then the end
//   anything else       the data file is opened, then the end
#include <QString>
#include <QStringList>

#include <functional>

namespace cv {

// The command-line text of the arguments (joined by blanks), as Main reads it.
QString commandLineText(const QStringList& arguments);

// Sets the command line Main reads; the DBPath it may carry is stored on
// the first run of Main only.
void setCommandLine(const QString& text);

// The command line Main reads.
QString commandLine();

// True when the program was started with command-line arguments (the
// statement import then asks no question).
bool startedWithArguments();
// Runs the start. Returns the process exit code: 0 (also when a statement
// was handed to the Corvanta that holds the data file), or 1 when the data
// file could not be opened, or a command-line backup named no file or
// failed. `*windowOpen` (when
// given) tells whether the interactive program is up and the event loop
// must run.
int Main(bool* windowOpen = nullptr);

// TempFolder, the locale separators and the help file, once per run.
void InitGlobals();

// The interactive start (splash, login, main window, tips, posting of due
// schedules) that the shell installs with setStartApplication; without one
// nothing opens. Returns true when a window is open afterwards.
bool StartApplication();
void setStartApplication(std::function<bool()> start);

// The statement import of the command line (installed by the import dialog's code).
void setImportFileHandler(std::function<void(const QString&)> import);
// Unloads the main window for a restart (installed by the shell).
void setUnloadMainWindow(std::function<void()> unload);

// True when ShowTips reads as 1 (missing or empty counts as "1").
bool GetShowTips();
// True when Login reads as a number greater than 0.
bool GetLoginEnabled();

// The help file's path: the program's folder and "Corvanta 2.0.chm".
QString HelpFile();

} // namespace cv
