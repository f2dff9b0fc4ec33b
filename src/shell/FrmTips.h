#pragma once
// Tip of the day: one tip at a time from "tips.txt" in the program's folder.
// The tip list and the current position last for the whole run.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace cv {

class FrmTips : public QDialog {
    Q_OBJECT
public:
    FrmTips();

    // Shows the dialog modally (start-up and Help > Tip of the Day).
    static void showTips();

    // Reads the tips file into the tip list and shows the next tip; false
    // when there is no file at `path`.
    bool LoadTips(const QString& path);
    void DisplayCurrentTip();
    void cmdNextTipClick();

    // The run-wide tip list and position (1-based; 0 before the first tip).
    static QStringList& Tips();
    static int& CurrentTip();
    // Forgets both (a new run, for tests).
    static void resetTips();

    QLabel* Label1;
    QLabel* lblTipText;
    QPushButton* cmdNextTip;
    QPushButton* cmdCancel;
    QCheckBox* chkLoadTipsAtStartup;
    QLabel* Picture1;
};

} // namespace cv

namespace cv::shell {
// True when the ShowTips setting asks for the tip at start-up (missing counts as on).
bool GetShowTips();
} // namespace cv::shell
