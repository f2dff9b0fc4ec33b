#include "platform/ui/FormCaption.h"

#include "platform/MessageService.h"
#include "platform/ui/ProgramIcon.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace cv {

QString SetFormCaption(QWidget* window, const QString& text) {
    const QString caption = text.isEmpty() ? appTitle() : appTitle() + QLatin1String(" - ") + text;
    if (window) {
        window->setWindowTitle(caption);
        SetWindowIcon(window, QStringLiteral("ICON"), true);
    }
    return caption;
}

void SetWindowIcon(QWidget* window, const QString& resourceName, bool includeOwner) {
    if (!window) return;
    const QIcon icon = loadIconResource(resourceName);
    // Setting a window's icon reaches every widget inside it and the window
    // system: nothing to do when the window was given that icon already.
    const auto has = [&icon](const QWidget* w) {
        return w->testAttribute(Qt::WA_SetWindowIcon) && w->windowIcon().cacheKey() == icon.cacheKey();
    };
    if (includeOwner) {
        QWidget* top = window->window();
        while (top->parentWidget()) top = top->parentWidget()->window();
        if (!has(top)) top->setWindowIcon(icon);
    }
    if (!has(window)) window->setWindowIcon(icon);
}

void fitWidthToCaption(QWidget* window) {
    if (!window) return;
    QFont bold = window->font();
    bold.setBold(true);
    // Room for the title bar's icon and its three buttons besides the text.
    constexpr int decoration = 140;
    int wanted = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + decoration;
    if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        wanted = qMin(wanted, screen->availableGeometry().width());
    if (window->width() < wanted) window->resize(wanted, window->height());
}

} // namespace cv
