#pragma once
// The dialogs the transaction dialog hands its entry to that live in the
// scheduling part of the program: the scheduled transaction dialog and the
// quick auto-fill dialog. Until those are installed (setEntryHandOffs), the
// placeholder PendingEntryHandOffs tells the user the dialog is not
// available yet and changes nothing.
#include <QDate>
#include <QString>

namespace cv {

class FrmAccountTrans;

// What the transaction dialog hands to a new schedule: the amount text and
// the selected positions of its lists (-1: none selected).
struct ScheduleHandOff {
    QString amountText;
    int accountIndex = -1;
    int paymentIndex = -1;
    int typeIndex = -1;
    int payeeIndex = -1;
    int categoryIndex = -1;
    int subCategoryIndex = -1;
    QString description;
    QString reference;
};

class IEntryHandOffs {
public:
    virtual ~IEntryHandOffs() = default;
    // The schedule dialog in mode "ADD" with the entry, shown modally.
    virtual void AddScheduleFromEntry(const ScheduleHandOff& entry) = 0;
    // The schedule dialog in mode "EDIT" for the schedule, shown modally.
    virtual void ViewSchedule(int scheduleId) = 0;
    // The quick auto-fill dialog (mode, row id, amount text, date), shown
    // modally; it may hand the entry back to `dialog`.
    virtual void AutoFillFromEntry(FrmAccountTrans& dialog, const QString& tag, int transactionId,
                                   const QString& amountText, const QDate& date) = 0;
};

class PendingEntryHandOffs : public IEntryHandOffs {
public:
    void AddScheduleFromEntry(const ScheduleHandOff& entry) override;
    void ViewSchedule(int scheduleId) override;
    void AutoFillFromEntry(FrmAccountTrans& dialog, const QString& tag, int transactionId,
                           const QString& amountText, const QDate& date) override;
};

IEntryHandOffs& entryHandOffs();
// Installs the real hand-offs (nullptr: back to the placeholder).
void setEntryHandOffs(IEntryHandOffs* handOffs);
// True once real hand-offs are installed.
bool isEntryHandOffInstalled();

} // namespace cv
