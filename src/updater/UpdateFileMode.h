#pragma once
// The permissions of a file an update puts into the program folder: everyone
// who runs the program must be able to read it, and run it when it is a
// program, whatever the archive carried or the installing user's umask says.
#include <QString>

#include <sys/types.h>

namespace cv::updater {

// The mode for the file written at `fd` that is to take `target`'s name.
// The file it replaces keeps its permission bits (less write for group and
// others and the set-id bits); a new file is 0755 when it is a program, else
// 0644. A program: one of the two programs' names, an entry the archive
// marks executable (`markedExecutable`), or a file that starts as a program
// does (an ELF file, a "#!" script). `fd` must hold the whole file.
mode_t updateFileMode(const QString& target, int fd, bool markedExecutable);

} // namespace cv::updater
