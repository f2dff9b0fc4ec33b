#pragma once
// The main window's tool windows: the loan and mortgage calculator, the
// quote lookup tool, the statement import and File > Export.
#include "panes/PaneInterfaces.h"

namespace cv::shell {

class ShellToolWindows : public IToolWindows {
public:
    // FrmLoan in mode "LOAN" or "MORT", modally, over the main window.
    void ShowLoan(const QString& tag) override;
    // The quote lookup tool in mode "STOCKS" or "CURRENCY", modally.
    void ShowStock(const QString& tag) override;
    // The statement import: FrmImport, the question, the reader and the
    // apply step; the main window takes no input while a file is applied.
    void ImportFile(const QString& path) override;
    // True while an import has its windows open (a second one waits).
    static bool importRunning();
    // File > Export: the list on screen, the View ticks, the current
    // account and the register's date condition handed to the export command.
    void DoExportFiles() override;
};

} // namespace cv::shell
