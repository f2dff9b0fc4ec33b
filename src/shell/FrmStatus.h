#pragma once
// The status window: the report of a backup, restore or export, until Close.
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace cv {

class FrmStatus : public QDialog {
    Q_OBJECT
public:
    FrmStatus();
    // Shows `text` modally.
    static void showStatus(const QString& text);

    QLabel* Label8;
    QPlainTextEdit* txtMessage;
    QPushButton* cmdCancel;
};

} // namespace cv
