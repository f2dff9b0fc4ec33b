#pragma once
// Modal dialogs and the Activate rule.
//
// A window's Activate handler runs when the window is first shown, and
// again whenever it becomes the active window after another of the
// program's own windows was active (a dialog it opened has closed, the
// user clicked over from the main window). It does not run when one of the
// message service's boxes or dialogs closes (message, input and file
// dialogs are no windows of the program), nor when the user comes back
// from another application.
//
// Tests drive modal dialogs without blocking: a modal hook, when set, is
// called with each dialog as soon as it runs modally (inside its modal
// loop); the hook sets fields, clicks buttons and closes the dialog. A
// dialog that the hook leaves open is rejected.
#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <utility>

class QPushButton;

namespace cv {

// Watches one top-level widget and emits activated() by the rule above.
class ActivateWatcher : public QObject {
    Q_OBJECT
public:
    explicit ActivateWatcher(QWidget* window);
    // True once the window has had its first Activate.
    bool hasActivated() const { return m_activated; }

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_activated = false;
    bool m_showPending = false;
};

// A dialog with an Activate handler, shown modally through showModal().
class ModalDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModalDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    // Shows the dialog modally (or hands it to the test hook) and returns
    // the QDialog result once it closes.
    int showModal();

signals:
    // Emitted after onActivate() each time the Activate rule fires.
    void activated();

protected:
    // The window's Activate handler.
    virtual void onActivate() {}

private:
    ActivateWatcher* m_watcher;
};

// Shows any dialog modally, through the test hook when one is set.
int execModal(QDialog& dialog);

using ModalHook = std::function<void(QDialog&)>;
// Installs the test hook (an empty function removes it); returns the previous one.
ModalHook setModalHook(ModalHook hook);

// Put on the stack around a modal loop: when it ends, the window the
// dialog belongs to (its parent's window, else the window active before)
// becomes the active window again.
class ModalReturn {
public:
    explicit ModalReturn(QWidget* dialog);
    ~ModalReturn();
    ModalReturn(const ModalReturn&) = delete;
    ModalReturn& operator=(const ModalReturn&) = delete;

private:
    QPointer<QWidget> m_window;
};

// True for the message service's own dialogs and for message boxes.
bool isServiceDialog(const QWidget* window);

// A push button of a dialog that leaves Enter to the dialog's default
// button; the tip and the object name are optional.
QPushButton* dialogButton(QWidget* parent, const char* caption, const char* tip = nullptr,
                          const char* name = nullptr);
// Object names of a window's controls, as its tests and scripts find them.
void nameWidgets(std::initializer_list<std::pair<QWidget*, const char*>> names);
// The keyboard goes through the widgets in this order.
void chainTabOrder(std::initializer_list<QWidget*> order);

} // namespace cv
