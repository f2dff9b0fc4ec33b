#pragma once
// Temporary files that no other user can read or guess, shared by both programs.
#include <QString>

namespace cv {

// Creates a new, empty file in the folder, named by the prefix's first three
// characters and a random part, exclusively (an existing file or link is
// never reused) and readable by the user alone. Returns its full path, or
// the empty text when it cannot be created. The folder may be written with
// "\" or "/" and may end in either.
QString MakeTempFileName(const QString& folder, const QString& prefix);

} // namespace cv
