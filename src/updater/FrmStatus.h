#pragma once
// Tarnwick's status window: the step the update is at, and at the end the
// server's messages and the outcome. Closing it ends the update program.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace cv::updater {

class FrmStatus : public QDialog {
    Q_OBJECT
public:
    explicit FrmStatus(QWidget* parent = nullptr);

    void setMessage(const QString& text);
    QString message() const;

    QLabel* Label8 = nullptr;
    QPlainTextEdit* txtMessage = nullptr;
    QPushButton* cmdCancel = nullptr;

signals:
    // The window was closed, by its button or its close box.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

// The one status window of the program, created at its first use.
FrmStatus& statusWindow();
// Deletes it (tests, and the program's end).
void releaseStatusWindow();

} // namespace cv::updater
