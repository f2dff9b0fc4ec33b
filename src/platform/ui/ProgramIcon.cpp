#include "platform/ui/ProgramIcon.h"

// The resources live in a static library: register them before first use.
static void initIconResources() { Q_INIT_RESOURCE(cv_icons); }

namespace cv {

QIcon loadIconResource(const QString& resourceName) {
    static const bool registered = (initIconResources(), true);
    Q_UNUSED(registered)
    if (resourceName.compare(QLatin1String("ICON"), Qt::CaseInsensitive) != 0) return QIcon();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/cv/icons/corvanta-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon programIcon() { return loadIconResource(QStringLiteral("ICON")); }

} // namespace cv
