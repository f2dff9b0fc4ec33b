/*
 * Routes the edit commands to the pane whose list is the current target. Each command first
 * resolves a ListCode from which lists are shown and, for some, from the focus, then switches on
 * that code to call the pane. Copy and Paste are two halves of one operation that share state in
 * mod: Copy records in PasteSource which list the kept ids belong to, and Paste takes the ids from
 * CopiedKeys and duplicates the records through the data layer. The paste menu items are switched
 * on and off along with that state.
 */
#include "shell/EditCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

#include <exception>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModListView.h"
#include "platform/MessageService.h"
#include "shell/FrmMain.h"

namespace cv {

namespace {
using enum ListCode;
} // namespace

bool EditCommands::shown(ListCode code) const { return FrmMain::ListShown(m.ListForCode(code)); }

// The order of the tests decides when several lists are shown. Accounts wins at once unless
// Reminders is shown too; then it needs the focus, so with the focus on Reminders the search runs
// on and can end at Reminders. The two investment lists count only with the focus.
ListCode EditCommands::SelectTarget() const {
    const ListCode focus = m.listViewFocus();
    if (shown(Accounts) && (!shown(Reminders) || focus == Accounts)) return Accounts;
    if (shown(Register)) return Register;
    if (shown(Categories)) return Categories;
    if (shown(Payees)) return Payees;
    if (shown(Schedule)) return Schedule;
    if (shown(Investments) && focus == Investments) return Investments;
    if (shown(InvestTrans) && focus == InvestTrans) return InvestTrans;
    if (shown(Reminders) && focus == Reminders) return Reminders;
    if (shown(ReportRows)) return ReportRows;
    return NoList;
}

// Unlike SelectTarget, Accounts wins here whatever has the focus, and Reminders and the report
// rows can't be the answer, so Insert and Delete do nothing for them.
ListCode EditCommands::InsertDeleteTarget() const {
    const ListCode focus = m.listViewFocus();
    if (shown(Accounts)) return Accounts;
    if (shown(Register)) return Register;
    if (shown(Categories)) return Categories;
    if (shown(Payees)) return Payees;
    if (shown(Schedule)) return Schedule;
    if (shown(Investments) && focus == Investments) return Investments;
    if (shown(InvestTrans) && focus == InvestTrans) return InvestTrans;
    return NoList;
}

void EditCommands::SelectAll() {
    const ListCode target = SelectTarget();
    if (ListView* lv = m.ListForCode(target)) SelectAllItems(*lv);
}

void EditCommands::InsertSelected() {
    IRegisterPanes& r = m.registers();
    IInvestPanes& i = m.invest();
    switch (InsertDeleteTarget()) {
    case Accounts: r.AccountAdd(); break;
    case Register: r.TransactionAdd(); break;
    case Categories: m.payees().CategoryAdd(); break;
    case Payees: m.payees().PayeeAdd(); break;
    case Schedule: m.schedule().ScheduleAdd(); break;
    case Investments: i.InvestAdd(); break;
    case InvestTrans: i.InvestTransAdd(); break;
    default: break;
    }
}

void EditCommands::EditSelected() {
    IRegisterPanes& r = m.registers();
    IInvestPanes& i = m.invest();
    switch (SelectTarget()) {
    case Accounts: r.AccountEdit(); break;
    case Reminders: m.schedule().ShowReminderItem(); break;
    case Register: r.TransactionEdit(false); break;
    case Categories: m.payees().CategoryEdit(); break;
    case Payees: m.payees().PayeeEdit(); break;
    case Schedule: m.schedule().ScheduleEdit(); break;
    case Investments: i.InvestEdit(); break;
    case InvestTrans: i.InvestTransEdit(); break;
    default: break; // the report rows have no details
    }
}

void EditCommands::DeleteSelected() {
    const ListCode target = InsertDeleteTarget();
    ListView* lv = m.ListForCode(target);
    // An empty list ends here, so no pane is asked to delete when there is no row.
    if (!lv || lv->count() == 0) return;
    IRegisterPanes& r = m.registers();
    IInvestPanes& i = m.invest();
    switch (target) {
    case Accounts: r.AccountDelete(); break;
    case Register: r.TransactionDelete(); break;
    case Categories: m.payees().CategoryDelete(); break;
    case Payees: m.payees().PayeeDelete(); break;
    case Schedule: m.schedule().ScheduleDelete(); break;
    case Investments: i.InvestDelete(); break;
    case InvestTrans: i.InvestTransDelete(); break;
    default: break;
    }
}

// Several actions can carry one name, so each match is switched. Copy leaves mnuEditPaste out
// because it has just enabled it; Paste includes it.
void EditCommands::setPasteItems(bool enabled, bool includeEdit) {
    QStringList names{QStringLiteral("mnuTransPaste"), QStringLiteral("mnuSchPaste"),
                      QStringLiteral("mnuInvestTransPaste")};
    if (includeEdit) names << QStringLiteral("mnuEditPaste");
    for (const QString& name : names)
        for (QAction* a : m.menuItemsNamed(name)) a->setEnabled(enabled);
}

void EditCommands::CopySelected() {
    if (QAction* a = m.menuItem(QStringLiteral("mnuEditPaste"))) a->setEnabled(true);
    const ListCode target = SelectTarget();
    ListView* lv = m.ListForCode(target);
    if (!lv) return;
    CopySelectedItems(*lv);
    const char* pasteItem = nullptr;
    switch (target) {
    case Register: pasteItem = "mnuTransPaste"; break;
    case Schedule: pasteItem = "mnuSchPaste"; break;
    case InvestTrans: pasteItem = "mnuInvestTransPaste"; break;
    default: break;
    }
    if (pasteItem) {
        for (QAction* a : m.menuItemsNamed(QString::fromLatin1(pasteItem))) a->setEnabled(true);
        // PasteSelected compares this with the list shown then, so ids from one list are not
        // looked up as records of another.
        mod::PasteSource = int(target);
    } else {
        // The kept ids are now those of a list whose rows cannot be pasted:
        // an earlier Copy's paste source no longer names them.
        mod::PasteSource = 0;
        setPasteItems(false, false);
    }
}

void EditCommands::PasteSelected() {
    // Taken before the shared keys are cleared below: one Copy serves one Paste.
    const QString keys = mod::CopiedKeys;
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mod::CopiedKeys.clear();
    try {
        const QStringList ids = keys.split(u',');
        // Each id must be followed by a comma, as the last part is never pasted: "12,15," splits
        // into three parts and copies 12 and 15. Empty text gives one part and copies nothing.
        if (ids.size() >= 2) {
            for (int k = 0; k + 1 < ids.size(); ++k) {
                const int id = ids.at(k).trimmed().toInt();
                if (shown(Register) && mod::PasteSource == int(Register))
                    m.Data().CopyTransaction(id, true);
                else if (shown(Schedule) && mod::PasteSource == int(Schedule))
                    m.Data().CopySchedule(id);
                else if (shown(InvestTrans) && m.listViewFocus() == InvestTrans && mod::PasteSource == int(InvestTrans))
                    m.Data().CopyTransaction(id, false);
            }
            mod::PasteSource = 0;
            // The lists shown are reloaded so that the new records appear.
            if (shown(Register)) {
                m.registers().RefreshDateSelected();
                m.registers().ReloadlvBankColH();
            }
            if (shown(InvestTrans)) {
                m.invest().LoadlvInvestmentTrans();
                m.invest().ReloadlvInvestTransColH();
            }
            if (shown(Schedule)) {
                m.schedule().ScheduleShow();
                m.schedule().ReloadlvScheduleColH();
            }
        }
    } catch (const std::exception& e) {
        setPasteItems(false, true);
        // The busy cursor goes before the error is reported, so it does not stay up during the
        // report.
        QApplication::restoreOverrideCursor();
        reportError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    setPasteItems(false, true);
}

} // namespace cv
