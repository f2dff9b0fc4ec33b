/*
 * Shows a finished report in a read-only text box that takes the window's spare height, and
 * returns to the caller once the window is closed.
 */
#include "shell/FrmStatus.h"

#include <QVBoxLayout>

#include "shell/ShellServices.h"

namespace cv {

FrmStatus::FrmStatus() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FrmStatus"));
    shell::SetCaption(this, QString());
    shell::SetIcon(this);
    resize(480, 300);
    Label8 = new QLabel(QStringLiteral("Status:"), this);
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    // As the default button, Close also answers to Enter.
    cmdCancel->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label8);
    l->addWidget(txtMessage, 1);
    l->addWidget(cmdCancel, 0, Qt::AlignRight);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmStatus::showStatus(const QString& text) {
    // On the stack, so the window and its text go when ShowModal returns.
    FrmStatus w;
    w.txtMessage->setPlainText(text);
    shell::ShowModal(w);
}

} // namespace cv
