/*
 * Looks a uid up in the system's user database.
 */
#include "platform/UserName.h"

#include <pwd.h>

namespace cv {

QString userName(qint64 uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // An unknown uid can also return 0, with found left null.
    if (uid >= 0 && ::getpwuid_r(uid_t(uid), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user %1").arg(uid);
}

} // namespace cv
