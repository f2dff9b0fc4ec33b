/*
 * Lets one object stand in for four pane families although the window takes a separately owned
 * object for each. Thin adapters hold a reference to the shared spy and forward the calls they
 * override unchanged, results included, while the spy itself goes into the register slot. The
 * adapters own nothing, so they are usable only as long as the window keeps that register object.
 */
#pragma once
// One test spy that answers for the accounts and register, payee, schedule
// and reference-list families at once: the window owns it through its
// register slot, and the other slots pass their calls on to it.
#include <memory>

#include "shell/FrmMain.h"

namespace cvtest {

struct PayeeSlot : cv::IPayeePanes {
    cv::IPayeePanes& to;
    explicit PayeeSlot(cv::IPayeePanes& t) : to(t) {}
    void PayeeShow() override { to.PayeeShow(); }
    void CategoryShow() override { to.CategoryShow(); }
    void ReloadlvPayeeColH() override { to.ReloadlvPayeeColH(); }
    void ReloadlvCatColH() override { to.ReloadlvCatColH(); }
    void PayeeAdd() override { to.PayeeAdd(); }
    void PayeeEdit() override { to.PayeeEdit(); }
    void PayeeDelete() override { to.PayeeDelete(); }
    void CategoryAdd() override { to.CategoryAdd(); }
    void CategoryEdit() override { to.CategoryEdit(); }
    void CategoryDelete() override { to.CategoryDelete(); }
    // A spy that derives from several families and overrides this once gives the same answer in
    // the register, payee and schedule slots.
    bool refreshShown() override { return to.refreshShown(); }
    cv::PrintedList printedList() override { return to.printedList(); }
};

struct ScheduleSlot : cv::ISchedulePanes {
    cv::ISchedulePanes& to;
    explicit ScheduleSlot(cv::ISchedulePanes& t) : to(t) {}
    void ScheduleShow() override { to.ScheduleShow(); }
    void LoadlvSchedule() override { to.LoadlvSchedule(); }
    void LoadlvReminder() override { to.LoadlvReminder(); }
    void ReloadlvScheduleColH() override { to.ReloadlvScheduleColH(); }
    void ScheduleAdd() override { to.ScheduleAdd(); }
    void ScheduleEdit() override { to.ScheduleEdit(); }
    void ScheduleDelete() override { to.ScheduleDelete(); }
    void ShowReminderItem() override { to.ShowReminderItem(); }
    bool refreshShown() override { return to.refreshShown(); }
    cv::PrintedList printedList() override { return to.printedList(); }
};

struct ReferenceSlot : cv::IReferenceLists {
    cv::IReferenceLists& to;
    explicit ReferenceSlot(cv::IReferenceLists& t) : to(t) {}
    void PaymentShow() override { to.PaymentShow(); }
    void AccountTypeShow() override { to.AccountTypeShow(); }
    void BankShow() override { to.BankShow(); }
    void KeywordsShow() override { to.KeywordsShow(); }
};

// Installs the spy in the four slots; returns it.
template <class Spy> Spy* installPanes(cv::FrmMain& m, std::unique_ptr<Spy> spy) {
    // Taken before the move at the end empties the unique_ptr; the adapters and the caller use it
    // from then on.
    Spy* s = spy.get();
    // Compiles only if Spy also derives from the interface each adapter wraps, since the
    // conversion to its reference is implicit.
    m.setPayeePanes(std::make_unique<PayeeSlot>(*s));
    m.setSchedulePanes(std::make_unique<ScheduleSlot>(*s));
    m.setReferenceLists(std::make_unique<ReferenceSlot>(*s));
    m.setRegisterPanes(std::move(spy));
    return s;
}

} // namespace cvtest
