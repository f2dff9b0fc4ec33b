#pragma once
// The payees and categories panes and the schedule pane with the
// reminders, as the main window drives them: each command runs on the
// pane that MainWindowRegisters keeps, and a failure is reported, never
// carried into the event loop.
#include <QPointer>

#include "panes/PaneInterfaces.h"
#include "shell/MainWindowRegisters.h"

namespace cv::shell {

class MainWindowPayees : public IPayeePanes {
public:
    explicit MainWindowPayees(MainWindowRegisters& panes) : m(&panes) {}
    void PayeeShow() override;
    void CategoryShow() override;
    void ReloadlvPayeeColH() override;
    void ReloadlvCatColH() override;
    void PayeeAdd() override;
    void PayeeEdit() override;
    void PayeeDelete() override;
    void CategoryAdd() override;
    void CategoryEdit() override;
    void CategoryDelete() override;
    bool refreshShown() override;
    PrintedList printedList() override;

private:
    // The register panes own the panes; a window that replaced them has none.
    QPointer<MainWindowRegisters> m;
};

class MainWindowSchedule : public ISchedulePanes {
public:
    explicit MainWindowSchedule(MainWindowRegisters& panes) : m(&panes) {}
    void ScheduleShow() override;
    void LoadlvSchedule() override;
    void LoadlvReminder() override;
    void ReloadlvScheduleColH() override;
    void ScheduleAdd() override;
    void ScheduleEdit() override;
    void ScheduleDelete() override;
    void ShowReminderItem() override;
    bool refreshShown() override;
    PrintedList printedList() override;

private:
    // The register panes own the panes; a window that replaced them has none.
    QPointer<MainWindowRegisters> m;
};

} // namespace cv::shell
