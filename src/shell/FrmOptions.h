#pragma once
// Tools > Options: the settings that shape lists, colours, reminders,
// schedules, backups, attachments and file associations. Every opening
// loads the stored settings; Accept sets the option variables and stores
// the settings the dialog changed (in one batch, so a settings folder that
// cannot be written is told once); Close stores nothing. The colour
// buttons and Default change the four colour option variables at once;
// Browse stores the backup location and Reset Columns deletes the column
// settings at once.
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QList>
#include <QPair>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/ModalDialog.h"

#include <optional>

namespace cv {

class FrmOptions : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmOptions(QWidget* parent = nullptr);
    ~FrmOptions() override;

    // Empties the four combos and fills them with their items and codes.
    void LoadData();
    // The colour dialog for a colour button: on OK the chosen colour becomes
    // the button's colour (see ButtonColour); on Cancel nothing changes.
    void GetColourDilogue(QPushButton* objControl);

    // The colour a button shows, as a Windows colour value (0x00BBGGRR,
    // or a system colour such as 0x80000011).
    static long ButtonColour(const QPushButton* button);
    static void SetButtonColour(QPushButton* button, long colour);
    // The custom colour table of the colour dialog: entry k is the grey 15 * (k + 1).
    static long CustomColour(int k);

    // ---- controls (names as designed)
    QCheckBox *chkDescription, *chkRef, *chkStatus, *chkGrids, *chkLedger, *chkOverDue,
        *chkAccountNo, *chkClosed, *chkInvestment, *chkCalendar, *chkUpdateScheduleDate,
        *chkAutofil, *chkLocalstore, *chkBackupstore, *chkSkipBackup, *chkAssociate;
    QComboBox *cmbBackup, *cmbReminders, *cmbScheduled, *cmbInvestmentDecimal;
    QLineEdit* txtBackup;
    QRadioButton* opPayment[3];
    QPushButton *cmdUncleared, *cmdCleared, *cmdBackground1, *cmdBackground2;
    QPushButton *cmdAccept, *cmdCancel, *cmdHelp, *cmdDefault, *cmdBrowse, *cmdColumns;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildDesign();
    void loadSettings();
    void SetDefaultOptions();
    void cmdAcceptClick();
    void cmdDefaultClick();
    void cmdBrowseClick();
    void cmdColumnsClick();
    void colourClick(QPushButton* button, long& variable);
    void warnUpdateSchedule();
    // The 26 settings as Accept writes them, in order, from the controls and
    // the colour option variables.
    QList<QPair<QString, QString>> settingTexts() const;

    bool m_loading = false;
    // As loaded: each setting's stored text (none: missing), and the text
    // Accept would have written had nothing been changed.
    QHash<QString, std::optional<QString>> m_read;
    QHash<QString, QString> m_shown;
};

// Shows the options dialog modally (Tools > Options); returns when it has closed.
void ShowOptionsDialog(QWidget* owner);

} // namespace cv
