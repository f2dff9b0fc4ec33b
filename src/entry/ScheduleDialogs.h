#pragma once
// The scheduled transaction, quick auto-fill and multi-change dialogs as
// the panes open them and as the transaction dialog hands its entry on.
// The reconciliation is reached through the function it is given.
#include <functional>

#include "panes/DialogInterfaces.h"

class QWidget;

namespace cv {

class ISchedulePanes;

class ScheduleDialogs : public IScheduleDialogs {
public:
    // owner: the window the dialogs are shown over (the main window);
    // schedulePanes: the schedule list refreshed behind the schedule dialog;
    // reconcile: the reconciliation of an account.
    ScheduleDialogs(std::function<QWidget*()> owner, std::function<ISchedulePanes*()> schedulePanes,
                    std::function<void(int)> reconcile);

    void AutoFillDialog(DialogMode mode, int transactionId) override;
    void MultiChangeDialog(const QList<int>& transactionIds) override;
    // Mode Edit shows the schedule `scheduleId`; Add a new entry.
    void ScheduleDialog(DialogMode mode, int scheduleId) override;
    void ReconcileAccount(int accountId) override;
    void AddScheduleFromEntry(const ScheduleHandOff& entry) override;
    void ViewSchedule(int scheduleId) override;
    bool AutoFillFromEntry(FrmAccountTrans& dialog, DialogMode mode, int transactionId,
                           const QString& amountText, const QDate& date) override;

private:
    QWidget* owner() const { return m_owner ? m_owner() : nullptr; }
    std::function<QWidget*()> m_owner;
    std::function<ISchedulePanes*()> m_schedulePanes;
    std::function<void(int)> m_reconcile;
};

} // namespace cv
