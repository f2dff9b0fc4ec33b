#pragma once
// What Tarnwick knows about the installed Corvanta: the install folder (the
// folder Tarnwick itself runs from), whether the main program is there, its
// version, the dates of the program and of its help pages, and the update
// server's address.
#include <QDate>
#include <QString>

namespace cv::updater {

// The caption every window of the update program starts with.
inline constexpr const char* ProgramTitle = "Corvanta Tarnwick";
// The caption of the update program's warning boxes.
inline constexpr const char* UpdateWarning = "Update Warning";
// The main program's file, the file beside it that names its version, and
// the folder of its help pages, all in the install folder.
inline constexpr const char* MainProgramFile = "corvanta";
// The update program's file, beside the main program.
inline constexpr const char* UpdateProgramFile = "tarnwick";
inline constexpr const char* VersionFileSuffix = ".version";
inline constexpr const char* HelpFolder = "help";

// The install folder, without a trailing "/"; set by GetInstallFolder.
QString& InstallFolder();

// The folder of the running program; tests put another in its place
// (the empty text: the real one again).
QString ProgramFolder();
void setProgramFolderForTest(const QString& folder);

// The update server's address (scheme and host, no trailing "/"); tests
// point it at a local server (the empty text: the real one again).
QString UpdateServer();
void setUpdateServerForTest(const QString& address);

// Sets InstallFolder to the program's folder; installed is true when the
// main program is there. Returns installed.
bool GetInstallFolder(bool& installed);
// The date (no time) the main program / the newest help page was last
// changed; a null date when there is none.
QDate GetProgramFileDate();
QDate GetHelpFileDate();
// The version text written beside a program ("2.0.0"), or the empty text
// when the program or its version file is missing.
QString GetFileVersion(const QString& path);

} // namespace cv::updater
