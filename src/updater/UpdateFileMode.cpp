/*
 * Picks the permission bits for a file about to take a target's name: an existing regular file
 * decides with its own bits, otherwise the archive's mark, the name and the first bytes do.
 */
#include "updater/UpdateFileMode.h"

#include "updater/InstallState.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace cv::updater {
namespace {

// An ELF file or a script the system runs by its "#!" line.
bool startsAsProgram(int fd) {
    char head[4] = {};
    // Reading at offset 0 with pread leaves the descriptor's own position unchanged.
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) return true;
    return n >= 2 && head[0] == '#' && head[1] == '!';
}

} // namespace

mode_t updateFileMode(const QString& target, int fd, bool markedExecutable) {
    struct stat st {};
    // lstat examines a link itself, so a link falls through to the new-file rules. A replaced 0664
    // file gives 0644.
    if (::lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0755;
    const QString name = QFileInfo(target).fileName();
    const bool program = markedExecutable || name == QLatin1String(MainProgramFile)
                         || name == QLatin1String(UpdateProgramFile) || startsAsProgram(fd);
    return program ? 0755 : 0644;
}

} // namespace cv::updater
