#pragma once
// The scheduled transaction dialog: adds, edits and deletes one schedule
// (an income, expense or transfer repeated from a start date), posts its
// instances through the save, and hands its split items to the split items
// dialog. The opener sets Tag (Add or Edit) and, for an edit,
// mReminderScheduleID, then shows it modally; in mode Add it stays open
// after each save, cleared for the next entry.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <memory>

#include "common/ui/AmountEdit.h"
#include "entry/EntryCombos.h"
#include "panes/DialogMode.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

class clsCorvanta;
class ISchedulePanes;

class FrmSchedule : public ModalDialog, public EntryBoxes {
    Q_OBJECT
public:
    // schedulePanes: the main window's schedule list, refreshed behind the
    // dialog after each Add New (unset: nothing to refresh).
    explicit FrmSchedule(QWidget* parent = nullptr, std::function<ISchedulePanes*()> schedulePanes = {});
    ~FrmSchedule() override;

    // Set by the opener.
    DialogMode Tag = DialogMode::Add;
    int mReminderScheduleID = 0;  // schedule to edit

    // Clears the dialog and fills its lists again.
    void LoadAllData();

    // The schedule on screen, 0 before its first save.
    int scheduleID() const { return mScheduleID; }

    // Controls (and the name boxes of EntryBoxes).
    QComboBox* cmbPeriod;
    AmountEdit* txtAmount;
    QLabel* lblCurrency;
    QLabel* lblTimes;
    DateBox* dtFrom;
    QLineEdit* txtNumber;
    QPlainTextEdit* txtDescription;
    QLineEdit* txtReference;
    QCheckBox* chkAutomated;
    QPushButton* cmdAccept;
    QPushButton* cmdNew;
    QPushButton* cmdAllocate;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    // The button actions (also run by the buttons).
    void Save();
    void AddNew();
    void Allocate();
    void Delete();

protected:
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    clsCorvanta& data();
    void buildLayout();
    void fillAccountList(QComboBox* combo);
    void fillCategoryList();
    void selectCategoryById(int categoryId);
    void fillFromSchedule(int scheduleId);
    void typeChanged();
    void accountChanged();
    void categoryChanged();
    void periodChanged();
    void normaliseNumber();
    int signOfType() const;
    bool check(bool failed, const QString& message, QWidget* focus);
    // True when a check refuses the entry (the user was told why).
    bool entryRefused();
    // Creates the names typed anew and writes the schedule in one database
    // transaction; false when a write failed (reported; nothing kept, the
    // typed names put back).
    bool writeSchedule();

    std::function<ISchedulePanes*()> m_schedulePanes;
    std::unique_ptr<clsCorvanta> m_data;
    int mScheduleID = 0;
    bool mSkipActivate = false;
};

} // namespace cv
