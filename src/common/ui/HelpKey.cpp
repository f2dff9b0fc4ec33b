/*
 * Opens help for F1 presses, caught by one event filter on the application, and for clicks on Help
 * buttons. Both find the page through helpContextOf, which reads the property setWindowHelp stores
 * on the window. Only F1 falls back to the contents.
 */
#include "common/ui/HelpKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "common/Help.h"

namespace cv {
namespace {

class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Taking the shortcut override makes F1 arrive as a key press, which
        // no shortcut of a window can then take.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // Qt also delivers keys to the native window object, which must pass them on to the
        // focused widget.
        if (!watched->isWidgetType()) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Swallowed, so holding F1 down opens the help once.
        if (key->isAutoRepeat()) return true;
        // The key goes to the control in focus: its help, or its window's.
        const int id = helpContextOf(static_cast<QWidget*>(watched));
        if (id > 0) ShowHelpContext(id);
        else ShowHelpContents();
        return true;
    }
};

} // namespace

int helpContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        bool ok = false;
        const int id = w->property("HelpContextID").toInt(&ok);
        // An unset, zero or negative id defers to the parent: 0 on a field in a window with 12
        // gives 12.
        if (ok && id > 0) return id;
        // A dialog's parent can be another window, whose page must not answer for it.
        if (w->isWindow()) break;
    }
    return 0;
}

void setWindowHelp(QWidget* window, std::initializer_list<QAbstractButton*> helpButtons, int contextId) {
    window->setProperty("HelpContextID", contextId);
    for (QAbstractButton* button : helpButtons)
        QObject::connect(button, &QAbstractButton::clicked, window, [window] {
            if (const int id = helpContextOf(window); id > 0) ShowHelpContext(id);
        });
}

void installHelpKey() {
    static HelpKeyFilter* filter = nullptr;
    // Before the application exists nothing is recorded, so a later call can still install.
    if (filter || !qApp) return;
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace cv
