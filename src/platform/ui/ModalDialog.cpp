#include "platform/ui/ModalDialog.h"

#include "platform/EventYield.h"

#include <QPushButton>

#include "platform/ui/QtMessageService.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

namespace cv {
namespace {

// Remembers which of the program's top-level windows was active before the
// one being activated now. One filter on the application serves every
// watcher; it sees each activation before the window's own filters do.
class ActivationTracker : public QObject {
public:
    static ActivationTracker& instance() {
        static ActivationTracker* tracker = [] {
            auto* t = new ActivationTracker;
            qApp->installEventFilter(t);
            return t;
        }();
        return *tracker;
    }

    // What was active before the window being activated now. The window
    // itself may be gone by then (a dialog closed and destroyed), so what it
    // was is noted at its own activation.
    struct Seen {
        QPointer<QWidget> window;
        bool any = false;      // another window of the program was active last
        bool service = false;  // ... and it was a message box or service dialog
        quint64 shown = 0;     // ... and when it was last shown
    };
    // Windows are numbered as they are shown, so that a window can tell the
    // windows it opened from those that were there before it.
    static quint64 showNumber(const QWidget* w) { return w->property("cvShowNumber").toULongLong(); }
    const Seen& before() const { return m_before; }
    QWidget* current() const { return m_current.window.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow()) {
                const bool same = m_current.any && m_current.window == w;
                m_before = same ? Seen{} : m_current;
                m_current = Seen{w, true, isServiceDialog(w), showNumber(w)};
            }
        } else if (event->type() == QEvent::Show && watched->isWidgetType() &&
                   static_cast<QWidget*>(watched)->isWindow()) {
            watched->setProperty("cvShowNumber", ++m_shows);
        }
        return false;
    }

private:
    Seen m_before;
    Seen m_current;
    quint64 m_shows = 0;
};

ModalHook g_hook;

} // namespace

ModalReturn::ModalReturn(QWidget* dialog) {
    QWidget* parent = dialog ? dialog->parentWidget() : nullptr;
    m_window = parent ? parent->window() : QApplication::activeWindow();
}

ModalReturn::~ModalReturn() {
    // What a window manager does when a modal window closes; some platforms
    // (offscreen among them) leave no window active otherwise.
    if (m_window && m_window->isVisible() && QApplication::activeWindow() != m_window) m_window->activateWindow();
}

bool isServiceDialog(const QWidget* window) {
    return window && (qobject_cast<const QMessageBox*>(window) || window->property(ServiceDialogProperty).toBool());
}

ActivateWatcher::ActivateWatcher(QWidget* window) : QObject(window), m_window(window) {
    ActivationTracker::instance();
    window->installEventFilter(this);
}

bool ActivateWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) return false;
    if (event->type() == QEvent::Show && !m_activated) {
        // First shown: Activate runs once the window is on screen, whether or
        // not the window system makes it active. The activation that comes
        // with the show itself is covered by it.
        m_activated = true;
        m_showPending = true;
        QPointer<ActivateWatcher> self(this);
        QTimer::singleShot(0, this, [self] { if (self) emit self->activated(); });
    } else if (event->type() == QEvent::WindowActivate && m_activated) {
        const auto& before = ActivationTracker::instance().before();
        if (m_showPending) {
            // The activation that comes with the show is covered by the first
            // Activate, unless a window opened from this one was active in between.
            m_showPending = false;
            if (!before.any || before.shown <= ActivationTracker::showNumber(m_window)) return false;
        }
        if (before.any && !before.service) emit activated();
    } else if (event->type() == QEvent::Hide) {
        // Shown again later: Activate runs again as on a first show.
        if (!m_window->isVisible()) m_activated = false;
    }
    return false;
}

ModalDialog::ModalDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_watcher(new ActivateWatcher(this)) {
    connect(m_watcher, &ActivateWatcher::activated, this, [this] {
        onActivate();
        emit activated();
    });
}

int ModalDialog::showModal() { return execModal(*this); }

int execModal(QDialog& dialog) {
    if (g_hook) {
        ModalHook hook = g_hook;
        QPointer<QDialog> d(&dialog);
        QTimer::singleShot(0, &dialog, [hook, d] {
            if (!d) return;
            // Let the first Activate run before the hook, as a user would see it.
            yieldToEvents();
            if (!d) return;
            hook(*d);
            if (d && d->isVisible()) {
                qWarning("A test left the dialog \"%s\" open; it is rejected.", qPrintable(d->windowTitle()));
                d->reject();
            }
        });
    }
    ModalReturn back(&dialog);
    return dialog.exec();
}

ModalHook setModalHook(ModalHook hook) {
    ModalHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

QPushButton* dialogButton(QWidget* parent, const char* caption, const char* tip, const char* name) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    if (tip) b->setToolTip(QString::fromLatin1(tip));
    if (name) b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void nameWidgets(std::initializer_list<std::pair<QWidget*, const char*>> names) {
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));
}

void chainTabOrder(std::initializer_list<QWidget*> order) {
    QWidget* const* w = order.begin();
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(w[i - 1], w[i]);
}

} // namespace cv
