/*
 * Runs one password dialog in two ways. The caller sets Tag and bstrPassword on the shared
 * instance and then calls showModal; the show event runs Activate, which picks the layout from
 * Tag. Accept looks at bstrPassword instead: when it holds text the typed password is checked and
 * the result goes to mod::LoginAccepted, and when it is empty the typed password is stored. Accept
 * on success, Close, Escape and the title bar all end in cmdCancelClick, which unloads the
 * instance so that the next use starts with a new one.
 */
#include "shell/FrmPassword.h"
#include "shell/Startup.h"

#include <QCloseEvent>
#include <QPointer>

#include "common/ModCorvanta.h"
#include "common/ui/HelpKey.h"
#include "platform/MessageService.h"
#include "shell/ShellServices.h"
#include "shell/ShellSettings.h"
#include "platform/ui/Twips.h"

namespace cv {

namespace {
QPointer<FrmPassword> g_password;

// Trims blanks only, as the program always has.
QString trimBlanks(const QString& s) {
    // The bounds a and b close in from both ends, so inner blanks stay: " a b " gives a = 1 and b
    // = 4, hence "a b". Text of blanks only ends with a == b and gives an empty string. Tabs are
    // kept, which QString::trimmed() would remove.
    int a = 0, b = int(s.size());
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}
} // namespace

// Creates the dialog again after an earlier one was unloaded. A reference must not be kept past
// closing, because the object is deleted once control is back in the event loop.
FrmPassword& FrmPassword::instance() {
    if (!g_password) g_password = new FrmPassword();
    return *g_password;
}

bool FrmPassword::exists() { return !g_password.isNull(); }

FrmPassword::FrmPassword() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FrmPassword"));
    setModal(true);
    shell::SetCaption(this, QStringLiteral("Password"));
    shell::SetIcon(this);
    const int w = twipsToPixels(5400);
    setFixedSize(w, twipsToPixels(3045));

    lblType = new QLabel(QStringLiteral("Password"), this);
    lblType->setGeometry(16, 16, 80, 22);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(50);
    txtPassword->setGeometry(100, 14, w - 116, 24);
    chkShowPwd = new QCheckBox(QStringLiteral("Show Password"), this);
    chkShowPwd->setGeometry(100, 44, 150, 22);
    chkEnableLogin = new QCheckBox(QStringLiteral("Enable Account Login"), this);
    chkEnableLogin->setGeometry(100, 68, w - 116, 22);
    // Shares its place with lblDeleteMsg and overlaps the two check boxes, so Activate shows one
    // message at most and hides the boxes with it.
    lblLoginMsg = new QLabel(QStringLiteral("Please enter your Account login password."), this);
    lblLoginMsg->setGeometry(16, 50, w - 32, 40);
    lblLoginMsg->setWordWrap(true);
    lblLoginMsg->hide();
    lblDeleteMsg = new QLabel(QStringLiteral("Please enter your Account delete protection password."), this);
    lblDeleteMsg->setGeometry(16, 50, w - 32, 40);
    lblDeleteMsg->setWordWrap(true);
    lblDeleteMsg->hide();
    Label1 = new QLabel(QStringLiteral("This is your Account delete protection password, you will be prompted "
                                       "to enter this if you want to delete an Account. This is also your "
                                       "Account Login password."),
                        this);
    Label1->setGeometry(16, 94, w - 32, 48);
    Label1->setWordWrap(true);
    Label1->hide();
    cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdAccept->setDefault(true);
    // Buttons 86 wide at a step of 92 leave gaps of 6; the last starts at w - 100 and ends 14
    // pixels before the right edge.
    int x = w - 3 * 92 - 8;
    for (QPushButton* b : {cmdAccept, cmdCancel, cmdHelp}) {
        b->setGeometry(x, 146, 86, 28);
        x += 92;
    }

    connect(chkShowPwd, &QCheckBox::toggled, this, [this](bool on) {
        txtPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    // Saved at the moment of the toggle, not by Accept, so Close does not undo it.
    connect(chkEnableLogin, &QCheckBox::toggled, this, [](bool on) {
        shell::SaveSetting(QStringLiteral("Login"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(cmdAccept, &QPushButton::clicked, this, &FrmPassword::cmdAcceptClick);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmPassword::cmdCancelClick);
    setWindowHelp(this, {cmdHelp}, 1000);
}

void FrmPassword::showModal() { shell::ShowModal(*this); }

// Tag must be set before the dialog is shown, since the layout is chosen here.
void FrmPassword::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Activate();
}

void FrmPassword::Activate() {
    Label1->hide();
    lblDeleteMsg->hide();
    chkEnableLogin->setChecked(GetLoginEnabled());
    const int w = width();
    auto placeButtons = [&](int top) {
        int x = w - 3 * 92 - 8;
        for (QPushButton* b : {cmdAccept, cmdCancel, cmdHelp}) {
            b->move(x, top);
            x += 92;
        }
    };
    if (Tag.isEmpty()) {
        Label1->show();
        // The text box holds the marker of a stored password, never the password.
        txtPassword->setText(shell::StoredPassword());
        setFixedSize(w, twipsToPixels(3045));
        placeButtons(146);
    } else if (Tag == QLatin1String("DELETE") || Tag == QLatin1String("LOGIN")) {
        const bool login = Tag == QLatin1String("LOGIN");
        lblDeleteMsg->setVisible(!login);
        lblLoginMsg->setVisible(login);
        chkShowPwd->hide();
        chkEnableLogin->hide();
        txtPassword->setEchoMode(QLineEdit::Password);
        setFixedSize(w, twipsToPixels(2436));
        placeButtons(qRound(102.2));
    }
    txtPassword->setFocus();
}

void FrmPassword::cmdAcceptClick() {
    const QString typed = trimBlanks(txtPassword->text());
    // The mode depends on bstrPassword, not on Tag. A wrong password leaves the dialog open for
    // another try.
    if (!bstrPassword.isEmpty()) {
        if (shell::PasswordMatches(typed)) {
            mod::LoginAccepted = true;
            cmdCancelClick();
        } else {
            MsgBox(QStringLiteral("Incorrect password entered"), vbOKOnly | vbInformation,
                   QStringLiteral("Password warning"));
            txtPassword->setFocus();
            mod::LoginAccepted = false;
        }
        return;
    }
    // A password that could not be written guards nothing: the dialog
    // stays open after the error box, so that it is not taken as saved.
    if (!shell::StorePassword(typed)) {
        txtPassword->setFocus();
        return;
    }
    cmdCancelClick();
}

void FrmPassword::cmdCancelClick() {
    Tag.clear();
    bstrPassword.clear();
    unloadSelf();
}

// Every way of closing meets here, and m_closing lets the teardown run only once. g_password is
// cleared at once so that instance() cannot hand out a dying dialog, while deleteLater() keeps the
// object alive until the button slot or close event that led here has returned.
void FrmPassword::unloadSelf() {
    if (m_closing) return;
    m_closing = true;
    txtPassword->clear();
    if (isVisible()) done(QDialog::Rejected);
    if (g_password == this) g_password = nullptr;
    deleteLater();
}

// Escape arrives here; the base method is not called because unloadSelf ends the dialog through
// done().
void FrmPassword::reject() { cmdCancelClick(); }

void FrmPassword::closeEvent(QCloseEvent* e) {
    e->accept();
    cmdCancelClick();
}

} // namespace cv
