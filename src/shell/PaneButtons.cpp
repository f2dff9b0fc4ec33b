// The command buttons of the payees and categories panels: each calls one
// pane or report command. (The report page wires its own panel.)
#include "shell/FrmMain.h"

#include "shell/CommandGuard.h"
#include "shell/Placeholders.h"

namespace cv {

namespace {
using shell::guarded;
} // namespace

void FrmMain::wirePaneButtons() {
    auto click = [this](QPushButton* b, auto&& fn) {
        connect(b, &QPushButton::clicked, this, [b, fn = std::forward<decltype(fn)>(fn)] {
            const shell::ChosenCommand chosen(shell::CaptionWords(b->text()));
            guarded(fn);
        });
    };
    // Payees and categories.
    click(cmdNewPayee, [this] { m_payees->PayeeAdd(); });
    click(cmdEditPayee, [this] { m_payees->PayeeEdit(); });
    click(cmdDelPayee, [this] { m_payees->PayeeDelete(); });
    click(cmdReportPayee, [this] { m_reports->ReportsShow(); m_reports->LoadReportTab(7); });
    click(cmdNewCategory, [this] { m_payees->CategoryAdd(); });
    click(cmdEditCategory, [this] { m_payees->CategoryEdit(); });
    click(cmdDelCategory, [this] { m_payees->CategoryDelete(); });
    click(cmdReportCategory, [this] { m_reports->ReportsShow(); m_reports->LoadReportTab(5); });
    click(cmdBudgetReport, [this] { m_reports->ReportsShow(); m_reports->LoadReportTab(4); });
}

} // namespace cv
