#pragma once
// Drives the modal dialogs of a test: each dialog, as it runs modally, is
// handed to the script set for its class; a dialog without a script is
// left open (and so rejected by the modal helper). The class names of the
// dialogs shown are recorded in order.
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QtTest>

#include <functional>

#include "platform/ui/ModalDialog.h"

namespace cvtest {

class DialogScripts {
public:
    DialogScripts() {
        cv::setModalHook([this](QDialog& d) {
            const QString name = QString::fromLatin1(d.metaObject()->className());
            shown << name;
            const auto it = m_scripts.constFind(name);
            if (it != m_scripts.constEnd()) (*it)(d);
        });
    }
    ~DialogScripts() { cv::setModalHook({}); }
    DialogScripts(const DialogScripts&) = delete;
    DialogScripts& operator=(const DialogScripts&) = delete;

    // The script for the dialogs of class T (replaces an earlier one).
    template <class T> void on(std::function<void(T&)> script) {
        m_scripts[QString::fromLatin1(T::staticMetaObject.className())] = [script](QDialog& d) {
            script(static_cast<T&>(d));
        };
    }
    int count(const char* className) const { return int(shown.count(QString::fromLatin1(className))); }

    QStringList shown;

private:
    QHash<QString, std::function<void(QDialog&)>> m_scripts;
};

// Chooses the entry of a combo box with that text (any case).
inline void pick(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text, Qt::MatchFixedString);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
}

// Types a text into an editable combo box, with no entry chosen.
inline void typeInto(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

// The name of the control of a window that has the keyboard focus.
inline QString focusName(QWidget* window) {
    for (QWidget* w = window->focusWidget(); w && w != window; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QString();
}

} // namespace cvtest
