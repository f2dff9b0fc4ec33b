/*
 * Opens the tool dialogs and connects the import and export code to the main window. An import is
 * driven by callbacks: the driver asks for options, marks the window busy and reports progress,
 * while the lambdas here do the window work. They share two locals of ImportFile(), the earlier
 * status text and the status bar's palette, so what one callback changes another can put back.
 * Export works the other way round: the window's state is collected first and handed over in one
 * context.
 */
#include "shell/ShellToolWindows.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <QScopeGuard>

#include <optional>

#include "common/ModCorvanta.h"
#include "invest/InvestDialogs.h"
#include "platform/EventYield.h"
#include "platform/ui/StatusBar.h"
#include "refdata/FrmLoan.h"
#include "shell/FrmMain.h"
#include "shell/FrmStatus.h"
#include "shell/MainWidgets.h"
#include "shell/Startup.h"
#include "transfer/ui/FrmImport.h"
#include "transfer/ui/ExportFiles.h"
#include "transfer/ui/ImportFile.h"

namespace cv::shell {

void ShellToolWindows::ShowLoan(const QString& tag) {
    // exists() is asked before instance(), because instance() loads the main window when there is
    // none; without one the dialog simply has no parent.
    FrmLoan dialog(FrmMain::exists() ? &FrmMain::instance() : nullptr);
    dialog.Tag = tag;
    dialog.showModal();
}

void ShellToolWindows::ShowStock(const QString& tag) {
    ShowStockLookup(tag, FrmMain::exists() ? &FrmMain::instance() : nullptr);
}

namespace {
bool g_importRunning = false;
} // namespace

bool ShellToolWindows::importRunning() { return g_importRunning; }

void ShellToolWindows::ImportFile(const QString& path) {
    if (g_importRunning) return; // one import at a time
    // Events are handled while an import runs, so a second request can arrive before the first
    // returns; the flag makes it return at once.
    g_importRunning = true;
    // Whatever ends the import, the next one may start.
    const auto running = qScopeGuard([] { g_importRunning = false; });
    QString remembered;
    ImportFileHost host;
    host.showOptions = [](const QString& file) {
        return FrmImport::ask(file, FrmMain::exists() ? &FrmMain::instance() : nullptr, [] {
            if (FrmMain::exists()) FrmMain::instance().registers().AccountAdd();
        });
    };
    host.startedWithArguments = [] { return startedWithArguments(); };
    host.refreshMainWindow = [] {
        if (FrmMain::exists() && FrmMain::instance().isVisible()) FrmMain::instance().RefreshSelected();
    };
    // Calls must come in pairs: a second true before the false would remember the wait message as
    // the text to restore and stack another wait cursor. The yield at the end lets the disabled
    // window and its message be drawn before the work starts.
    host.setBusy = [&remembered](bool busy) {
        if (!FrmMain::exists()) return;
        FrmMain& main = FrmMain::instance();
        if (busy) {
            main.setEnabled(false);
            remembered = main.StatusBarText();
            main.SetStatusBar(QStringLiteral("Please wait processing file..."));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            yieldToEvents(QEventLoop::ExcludeUserInputEvents);
        } else {
            QApplication::restoreOverrideCursor();
            main.SetStatusBar(remembered);
            main.setEnabled(true);
        }
    };
    // The window repaints while the rows go in; it takes no input (it is
    // disabled while busy, and input events wait).
    const auto repaint = [] { yieldToEvents(QEventLoop::ExcludeUserInputEvents); };
    // The window is disabled while busy; the status bar keeps the colours of
    // an enabled one, so that the bar and its message read as live.
    std::optional<QPalette> statusPalette;
    host.showProgress = [repaint, &statusPalette](int maximum) {
        if (!FrmMain::exists()) return;
        FrmMain::instance().showProgress(maximum);
        SetStatusPanelText(2, QStringLiteral("Please wait importing records..."));
        // The palette is saved only the first time, so a repeated call cannot store the altered
        // colours as the originals.
        if (StatusBar* bar = StatusBar::progressHost(); bar && !statusPalette) {
            statusPalette = bar->palette();
            QPalette live = bar->palette();
            // Copies each role's active brush over its disabled one, so the bar looks the same
            // although its window is disabled.
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                live.setBrush(QPalette::Disabled, QPalette::ColorRole(role),
                              live.brush(QPalette::Active, QPalette::ColorRole(role)));
            bar->setPalette(live);
        }
        repaint();
    };
    host.updateProgress = [repaint](int value) {
        if (!FrmMain::exists()) return;
        FrmMain::instance().updateProgress(value);
        repaint();
    };
    host.hideProgress = [&statusPalette] {
        // Restores the saved colours, then empties the holder so that the next progress display
        // saves afresh. Without a saved palette the bar is left as it is.
        if (StatusBar* bar = StatusBar::progressHost(); bar && statusPalette) bar->setPalette(*statusPalette);
        statusPalette.reset();
        if (FrmMain::exists()) FrmMain::instance().hideProgress();
    };
    // The callbacks hold references to locals of this function; the driver is a temporary that
    // ends with this statement, before those locals do.
    ImportFileDriver(std::move(host)).ImportFile(path);
}

void ShellToolWindows::DoExportFiles() {
    if (!FrmMain::exists()) return;
    FrmMain& main = FrmMain::instance();
    ExportContext context;
    context.registerList = main.ListForCode(ListCode::Register);
    context.registerShown = FrmMain::ListShown(context.registerList);
    context.reportList = main.ListForCode(ListCode::ReportRows);
    context.reportShown = FrmMain::ListShown(context.reportList);
    context.investList = main.ListForCode(ListCode::Investments);
    context.investShown = FrmMain::ListShown(context.investList);
    context.investTransList = main.ListForCode(ListCode::InvestTrans);
    context.investTransShown = FrmMain::ListShown(context.investTransList);
    // Without the tab strip, investTab keeps the value the context started with.
    if (const auto* tabs = main.findChild<TabStrip*>(QStringLiteral("tbInvest"))) context.investTab = tabs->selectedIndex();
    context.ticks = ViewTicksFromCode(main.ViewFilterCode());
    context.accountId = mod::CurrentAccountID;
    context.accountName = mod::CurrentAccountName;
    context.registerDateClause = main.registers().registerDateClause();
    context.showStatus = [](const QString& text) { FrmStatus::showStatus(text); };
    // The cv:: is needed: inside this class the plain name finds the member function, which takes
    // no context.
    cv::DoExportFiles(context);
}

} // namespace cv::shell
