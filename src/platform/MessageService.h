#pragma once
// The one road by which code talks to the user: message boxes, input boxes
// and file dialogs. Styles and answers keep the Windows numbers, so callers
// read as the program always has (MsgBox(text, 48, "Error Occured")).
// Code without widgets (data access, file formats) uses it too; the windows
// layer installs the real dialogs, tests install a scripted service.
#include <QString>
#include <QStringList>

namespace cv {

// Button sets (low nibble) and icons (0x10..0x40), plus default button.
enum MsgStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
    vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};

enum MsgAnswer : int {
    vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

// What an open or save dialog is asked: filter in the Windows form
// ("Data Files (*.dat)|*.dat|All Files|*.*"), title, start folder, default name.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;
    QString initialFolder;
    QString defaultName;
    QString defaultExtension;
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // Shows a message box; returns one of MsgAnswer.
    virtual int msgBox(const QString& text, int style, const QString& title) = 0;
    // Input box: returns the typed text, or the empty text on Cancel
    // (*accepted tells the two apart when given).
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText, bool* accepted) = 0;
    // File dialog: returns the chosen path or the empty text on Cancel.
    virtual QString fileDialog(const FileDialogRequest& request) = 0;
    // Folder chooser: returns the chosen folder or the empty text on Cancel.
    virtual QString folderDialog(const QString& title, const QString& initialFolder) = 0;
    // Input box for a secret: the typed text is masked on screen. Returns the
    // text, or the empty text on Cancel. A service that cannot mask refuses
    // (the default): a password is never shown in the clear.
    virtual QString passwordBox(const QString& prompt, const QString& title, bool* accepted) {
        if (accepted) *accepted = false;
        return QString();
    }
};

// The installed service. Before any is installed a headless fallback answers
// every box with its default button and every dialog with Cancel, and
// prints the text on stderr (command-line modes without a display).
IMessageService& messages();
// Installs a service (not owned); nullptr restores the fallback. Returns the previous one.
IMessageService* setMessageService(IMessageService* service);

// The application title used when a caller gives no title.
QString appTitle();
void setAppTitle(const QString& title);

// The answer a box of this style gives when the user just presses Enter.
int defaultAnswer(int style);

// Convenience forms in the vocabulary of the calling code.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString(), bool* accepted = nullptr);
QString PasswordBox(const QString& prompt, const QString& title = QString(), bool* accepted = nullptr);

} // namespace cv
