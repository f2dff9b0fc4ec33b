/*
 * Passes each box to the installed service, or to a headless one while none is installed. The free
 * functions fill in the application title where the caller gave none, then call through
 * messages(), which looks the service up anew each time, so a change takes effect with the next
 * box.
 */
#include "platform/MessageService.h"

#include <cstdio>

namespace cv {
namespace {

// Leaves passwordBox to the base class, which refuses.
class HeadlessService final : public IMessageService {
public:
    int msgBox(const QString& text, int style, const QString& title) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return defaultAnswer(style);
    }
    QString inputBox(const QString&, const QString&, const QString&, bool* accepted) override {
        if (accepted) *accepted = false;
        return QString();
    }
    QString fileDialog(const FileDialogRequest&) override { return QString(); }
    QString folderDialog(const QString&, const QString&) override { return QString(); }
};

HeadlessService g_headless;
IMessageService* g_service = nullptr;
QString g_title = QStringLiteral("Corvanta Personal Finance");

} // namespace

IMessageService& messages() { return g_service ? *g_service : g_headless; }

// The service must outlive its installation. Passing the returned pointer back restores the
// earlier state, the fallback included, as that is nullptr.
IMessageService* setMessageService(IMessageService* service) {
    IMessageService* previous = g_service;
    g_service = service;
    return previous;
}

QString appTitle() { return g_title; }
void setAppTitle(const QString& title) { g_title = title; }

int defaultAnswer(int style) {
    const int buttons = style & 0x0F;
    const int defButton = (style & vbDefaultButton3) ? 3 : (style & vbDefaultButton2) ? 2 : 1;
    // Rows follow the button set's number, columns the default button; sets with fewer buttons
    // repeat their last. Style 260 (4 + 256) picks row 4, second button: vbNo.
    static const int answers[6][3] = {
        {vbOK, vbOK, vbOK},
        {vbOK, vbCancel, vbCancel},
        {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel},
        {vbYes, vbNo, vbNo},
        {vbRetry, vbCancel, vbCancel},
    };
    if (buttons > 5) return vbOK;
    return answers[buttons][defButton - 1];
}

int MsgBox(const QString& text, int style, const QString& title) {
    return messages().msgBox(text, style, title.isEmpty() ? appTitle() : title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 bool* accepted) {
    return messages().inputBox(prompt, title.isEmpty() ? appTitle() : title, defaultText, accepted);
}

QString PasswordBox(const QString& prompt, const QString& title, bool* accepted) {
    return messages().passwordBox(prompt, title.isEmpty() ? appTitle() : title, accepted);
}

} // namespace cv
