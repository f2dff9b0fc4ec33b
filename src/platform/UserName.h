#pragma once
// The name a message gives another user of the machine.
#include <QString>

namespace cv {

// The user's login name, else "user" and the number.
QString userName(qint64 uid);

} // namespace cv
