#pragma once
// What the desktop does for the program: hand a document or web address to
// its associated program, and start a program. The windows layer installs
// the Qt implementation (QDesktopServices); without it, addresses go to
// xdg-open. Tests install a recording desktop so nothing is launched.
// Neither road goes through a shell: programs start by their path with an
// argument list.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace cv {

class IDesktop {
public:
    virtual ~IDesktop() = default;
    // Opens a file:// or http(s) address with the associated program; true when handed over.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program (absolute path) detached, with arguments and a working
    // folder (empty: the current one); true when it started.
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder) = 0;
};

IDesktop& desktop();
// Installs a desktop (not owned); nullptr restores the default. Returns the previous one.
IDesktop* setDesktop(IDesktop* desktop);

// The folder of the running executable (help pages, tips, the update
// program); tests may point it elsewhere (empty: back to the real one).
QString programFolder();
void setProgramFolder(const QString& folder);

} // namespace cv
