#include "platform/ui/ProgramIcon.h"

#include <QApplication>
#include <QWidget>

// The resources live in a static library: register them before first use.
static void initIconResources() { Q_INIT_RESOURCE(cv_icons); }

namespace cv {

namespace {

constexpr int kSmallSizes[] = {16, 24, 32, 48};
constexpr int kLargeSizes[] = {64, 128, 256};

void addSizes(QIcon& icon, const int* sizes, int count) {
    for (int i = 0; i < count; ++i)
        icon.addFile(QStringLiteral(":/cv/icons/corvanta-%1.png").arg(sizes[i]), QSize(sizes[i], sizes[i]));
}

// Read once, when a window first asks for them; every window shares them.
// (Held for the life of the program, never destroyed after the application
// object.)
const QIcon& smallIcon() {
    static const QIcon* icon = [] {
        auto* i = new QIcon;
        addSizes(*i, kSmallSizes, int(std::size(kSmallSizes)));
        return i;
    }();
    return *icon;
}

const QIcon& wholeIcon() {
    static const QIcon* icon = [] {
        auto* i = new QIcon;
        addSizes(*i, kSmallSizes, int(std::size(kSmallSizes)));
        addSizes(*i, kLargeSizes, int(std::size(kLargeSizes)));
        return i;
    }();
    return *icon;
}

enum class Stage { Undecided, Deferred, Whole };
Stage g_stage = Stage::Undecided;

} // namespace

QIcon loadIconResource(const QString& resourceName) {
    static const bool registered = (initIconResources(), true);
    Q_UNUSED(registered)
    if (resourceName.compare(QLatin1String("ICON"), Qt::CaseInsensitive) != 0) return QIcon();
    if (g_stage == Stage::Undecided) g_stage = Stage::Whole;
    return g_stage == Stage::Deferred ? smallIcon() : wholeIcon();
}

QIcon programIcon() { return loadIconResource(QStringLiteral("ICON")); }

void deferLargeIconSizes() {
    if (g_stage == Stage::Undecided) g_stage = Stage::Deferred;
}

void addLargeIconSizes() {
    if (g_stage != Stage::Deferred) return;
    g_stage = Stage::Whole;
    const qint64 small = smallIcon().cacheKey();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowIcon().cacheKey() == small) w->setWindowIcon(wholeIcon());
}

} // namespace cv
