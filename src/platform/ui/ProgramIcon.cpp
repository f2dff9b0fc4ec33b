#include "platform/ui/ProgramIcon.h"

// The resources live in a static library: register them before first use.
static void initIconResources() { Q_INIT_RESOURCE(cv_icons); }

namespace cv {

QIcon loadIconResource(const QString& resourceName) {
    static const bool registered = (initIconResources(), true);
    Q_UNUSED(registered)
    if (resourceName.compare(QLatin1String("ICON"), Qt::CaseInsensitive) != 0) return QIcon();
    // Read once, when a window first asks for it; every window shares it.
    // (Held for the life of the program, never destroyed after the
    // application object.)
    static const QIcon* icon = [] {
        auto* i = new QIcon;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            i->addFile(QStringLiteral(":/cv/icons/corvanta-%1.png").arg(size), QSize(size, size));
        return i;
    }();
    return *icon;
}

QIcon programIcon() { return loadIconResource(QStringLiteral("ICON")); }

} // namespace cv
