#pragma once
// The account password dialog: sets the password (Tag empty), asks for it
// at start-up (Tag "LOGIN") and before an account is deleted ("DELETE").
// The stored password is never shown: bstrPassword and the text box hold
// at most the data-access class's marker of a set password.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cv {

class FrmPassword : public QDialog {
    Q_OBJECT
public:
    // The shared instance, created (and loaded) at its first reference.
    static FrmPassword& instance();
    static bool exists();

    // Shows the dialog modally; returns when it has closed.
    void showModal();

    QString bstrPassword;
    QString Tag;

    QLabel *lblType, *lblLoginMsg, *lblDeleteMsg, *Label1;
    QLineEdit* txtPassword;
    QCheckBox *chkShowPwd, *chkEnableLogin;
    QPushButton *cmdAccept, *cmdCancel, *cmdHelp;

    // Runs when the dialog becomes active.
    void Activate();
    void cmdAcceptClick();
    void cmdCancelClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    FrmPassword();
    void unloadSelf();
    bool m_closing = false;
};

} // namespace cv

