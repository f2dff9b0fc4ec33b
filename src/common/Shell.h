#pragma once
// Opening documents and web addresses with their associated programs, and
// starting programs, through the desktop (platform/Desktop.h). No command
// line ever goes through a shell.
//   web addresses: only http and https ("www." alone counts as http)
//   files:         only regular files (no folders, devices or pipes)
// Results keep the shell's numbers: above 32 started; 2 not found; 3 the
// working folder is missing; 5 refused; 31 no program is associated.
#include <QString>

namespace cv {

inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_PNF = 3;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;
inline constexpr int ShellStarted = 42;

// Opens a file or web address; an empty verb becomes "Open" (also in the
// caller's variable). "Open" and "Edit" both hand the target to its program.
int ShellOpen(const QString& target, QString& verb);
int ShellOpen(const QString& target, const QString& verb = QStringLiteral("Open"));
// Starts a program with its parameters (split like a command line, with
// quotes, but never run by a shell) in the working folder (empty: the
// current one). A bare name is looked up beside the program, then on PATH.
// A document that is not a program is opened as by ShellOpen. "calc.exe"
// starts the desktop's calculator (StartCalculator).
int ShellOpenWithArgs(const QString& file, const QString& parameters, const QString& folder);

// Starts the first of gnome-calculator, kcalc, galculator, mate-calc and
// xcalc found on PATH, by its absolute path; when there is none, says so in
// a message box. True when one started.
bool StartCalculator();

} // namespace cv
