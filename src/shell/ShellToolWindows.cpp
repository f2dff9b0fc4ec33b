#include "shell/ShellToolWindows.h"

#include "refdata/FrmLoan.h"
#include "shell/FrmMain.h"

namespace cv::shell {

void ShellToolWindows::ShowLoan(const QString& tag) {
    FrmLoan dialog(FrmMain::exists() ? &FrmMain::instance() : nullptr);
    dialog.Tag = tag;
    dialog.showModal();
}

} // namespace cv::shell
