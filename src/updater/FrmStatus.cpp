#include "updater/FrmStatus.h"

#include "platform/EventYield.h"
#include "platform/ui/FormCaption.h"
#include "updater/RunControl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace cv::updater {
namespace {
QPointer<FrmStatus> g_status;
} // namespace

FrmStatus::FrmStatus(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    QFont font(QStringLiteral("Verdana"), 9);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    SetFormCaption(this);

    Label8 = new QLabel(QStringLiteral("Status:"), this);
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setReadOnly(true);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setDefault(true);
    cmdCancel->setMinimumWidth(90);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(6);
    layout->addWidget(Label8);
    layout->addWidget(txtMessage, 1);
    layout->addLayout(buttons);
    setFixedSize(440, 240);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmStatus::setMessage(const QString& text) {
    txtMessage->setPlainText(text);
    // The step shows at once, also while the run keeps the event loop busy.
    yieldToEvents(QEventLoop::ExcludeUserInputEvents);
}

QString FrmStatus::message() const { return txtMessage->toPlainText(); }

// Closing is always allowed and ends the update program. (QDialog's own
// handler would go through reject(), which comes back here.)
void FrmStatus::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

// Escape closes the window as its Close button does.
void FrmStatus::reject() { close(); }

FrmStatus& statusWindow() {
    if (!g_status) {
        g_status = new FrmStatus;
        QObject::connect(g_status, &FrmStatus::closed, g_status, [] { cancelRun(); });
    }
    return *g_status;
}

void releaseStatusWindow() { delete g_status; }

} // namespace cv::updater
