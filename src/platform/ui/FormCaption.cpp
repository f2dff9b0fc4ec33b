#include "platform/ui/FormCaption.h"

#include "platform/MessageService.h"
#include "platform/ui/ProgramIcon.h"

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
    if (includeOwner) {
        QWidget* top = window->window();
        while (top->parentWidget()) top = top->parentWidget()->window();
        top->setWindowIcon(icon);
    }
    window->setWindowIcon(icon);
}

} // namespace cv
