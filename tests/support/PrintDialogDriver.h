#pragma once
// Drives Qt's own print dialog from the event loop while a print waits in
// it: types a file name into its file field and confirms it, from a timer
// of its own so that the driver goes on while the confirmation runs. Any
// other window that comes up (Qt's own questions) is closed; once the
// confirmation has returned, or after a generous deadline, the dialog is
// closed too, so a test cannot hang.
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

namespace cvtest {

class PrintDialogDriver {
public:
    // `name` is typed into the file field when the dialog offers a file.
    explicit PrintDialogDriver(const QString& name) : m_name(name) {
        m_deadline.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start();
    }
    PrintDialogDriver(const PrintDialogDriver&) = delete;
    PrintDialogDriver& operator=(const PrintDialogDriver&) = delete;

    void stop() { m_timer.stop(); }

    // The name was typed and the dialog confirmed.
    bool confirmed() const { return m_confirmed; }
    // How long the confirmation took (ms), -1 while it has not returned.
    qint64 confirmTook() const { return m_confirmTook; }
    // The dialog was still open after the confirmation returned (a refused
    // name leaves it open for another choice).
    bool stayedOpen() const { return m_stayedOpen; }
    // The name was confirmed, the confirmation came back at once (nothing
    // waited on the file) and left the dialog open: a refusal.
    bool refusedAtOnce() const { return m_confirmed && m_confirmTook >= 0 && m_confirmTook < 1000 && m_stayedOpen; }
    // The file field's text then.
    QString fieldAfter() const { return m_fieldAfter; }

private:
    void step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->reject();
            return;
        }
        auto* d = qobject_cast<QPrintDialog*>(modal);
        if (!d || !d->isVisible()) return;
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (m_clickDone || m_deadline.elapsed() > 30000) {
            m_stayedOpen = m_clickDone;
            if (field) m_fieldAfter = field->text();
            d->reject();
            return;
        }
        auto* buttons = d->findChild<QDialogButtonBox*>();
        if (m_confirmed || !field || !buttons || !field->isEnabled()) return;
        field->setText(m_name);
        m_confirmed = true;
        QTimer::singleShot(0, d, [this, buttons] {
            QElapsedTimer took;
            took.start();
            buttons->button(QDialogButtonBox::Ok)->click();
            m_confirmTook = took.elapsed();
            m_clickDone = true;
        });
    }

    QString m_name;
    QTimer m_timer;
    QElapsedTimer m_deadline;
    bool m_confirmed = false;
    bool m_clickDone = false;
    bool m_stayedOpen = false;
    qint64 m_confirmTook = -1;
    QString m_fieldAfter;
};

} // namespace cvtest
