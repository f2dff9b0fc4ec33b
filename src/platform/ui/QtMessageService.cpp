/*
 * Shows message, input, password, file and folder dialogs through Qt and translates between
 * Windows-style numbers or filter strings and Qt's types. Each dialog is built on the stack,
 * parented by dialogParent(), marked with ServiceDialogProperty and run by its own exec() while a
 * ModalReturn waits to reactivate the window behind it. They bypass execModal(), so the modal hook
 * is not called for them. A message box's style goes through the style functions on the way in,
 * and the clicked button comes back through answerForButton(). File filters are rewritten by
 * qtNameFilters() before the dialog sees them.
 */
#include "platform/ui/QtMessageService.h"

#include "platform/ui/ModalDialog.h"
#include "platform/ui/QtDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace cv {
namespace {

// An open modal dialog comes first, so that a box raised from it sits above it and not above a
// window it blocks. The result is null when no window of the program is active.
QWidget* dialogParent() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

QString plainText(const QString& text) {
    QString t = text;
    // The pairs go first: replacing lone carriage returns before them would turn "a\r\nb" into two
    // line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The extension of a name filter of one pattern ("Excel Worksheet (*.xlsx)"
// gives "xlsx"); empty for several patterns or a wildcard one.
QString filterSuffix(const QString& nameFilter) {
    // The last brackets count, since a description may hold its own: "Data (old) (*.csv)" gives
    // "csv".
    const int open = nameFilter.lastIndexOf(QLatin1Char('('));
    const int close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) return QString();
    const QStringList patterns = nameFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.size() != 1 || !patterns.first().startsWith(QLatin1String("*."))) return QString();
    const QString suffix = patterns.first().mid(2);
    if (suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?'))) return QString();
    return suffix;
}

} // namespace

QMessageBox::StandardButtons buttonsForStyle(int style) {
    // The low four bits choose the button set; icon and default-button bits are masked off.
    // vbYesNo + vbExclamation is 4 + 48 = 0x34: 4 remains here, and 0x30 in iconForStyle(). An
    // unknown set shows OK alone.
    switch (style & 0x0F) {
    case vbOKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case vbAbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case vbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case vbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case vbRetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconForStyle(int style) {
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Turns the answer that defaultAnswer() picks for the style into its Qt button, so the preselected
// button and the fallback in answerForButton() share one source.
QMessageBox::StandardButton defaultButtonForStyle(int style) {
    switch (defaultAnswer(style)) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

int answerForButton(QMessageBox::StandardButton button, int style) {
    switch (button) {
    case QMessageBox::Ok: return vbOK;
    case QMessageBox::Cancel: return vbCancel;
    case QMessageBox::Abort: return vbAbort;
    case QMessageBox::Retry: return vbRetry;
    case QMessageBox::Ignore: return vbIgnore;
    case QMessageBox::Yes: return vbYes;
    case QMessageBox::No: return vbNo;
    default: {
        // Closed without a button: what the box's escape would give.
        const auto buttons = buttonsForStyle(style);
        // Cancel is tested before No, so a Yes/No/Cancel box gives vbCancel and a Yes/No box vbNo.
        // A set with neither, such as Abort/Retry/Ignore, gives the style's default answer.
        if (buttons & QMessageBox::Cancel) return vbCancel;
        if (buttons & QMessageBox::No) return vbNo;
        return defaultAnswer(style);
    }
    }
}

int QtMessageService::msgBox(const QString& text, int style, const QString& title) {
    QMessageBox box(iconForStyle(style), title, plainText(text), buttonsForStyle(style), dialogParent());
    // Qt would otherwise guess the format, and a text that looks like HTML would lose its tags.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButtonForStyle(style));
    if (buttonsForStyle(style) & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
    // Set before exec(), because the activation tracker reads the mark when the box becomes
    // active.
    box.setProperty(ServiceDialogProperty, true);
    // Declared after the box, so it is destroyed first and hands activation back while the box
    // still exists.
    ModalReturn back(&box);
    box.exec();
    // With no clicked button, standardButton() gives NoButton, which lands in the default branch
    // of answerForButton().
    return answerForButton(box.standardButton(box.clickedButton()), style);
}

QString QtMessageService::inputBox(const QString& prompt, const QString& title,
                                   const QString& defaultText, bool* accepted) {
    QInputDialog dlg(dialogParent());
    dlg.setWindowTitle(title);
    dlg.setLabelText(plainText(prompt));
    dlg.setTextValue(defaultText);
    dlg.setProperty(ServiceDialogProperty, true);
    ModalReturn back(&dlg);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // An empty string is returned both for a cancelled dialog and for an empty entry; only this
    // flag tells them apart. The caller may pass null.
    if (accepted) *accepted = ok;
    return ok ? dlg.textValue() : QString();
}

QString QtMessageService::passwordBox(const QString& prompt, const QString& title, bool* accepted) {
    QInputDialog dlg(dialogParent());
    dlg.setWindowTitle(title);
    dlg.setLabelText(plainText(prompt));
    dlg.setTextEchoMode(QLineEdit::Password);
    dlg.setProperty(ServiceDialogProperty, true);
    ModalReturn back(&dlg);
    const bool ok = dlg.exec() == QDialog::Accepted;
    if (accepted) *accepted = ok;
    return ok ? dlg.textValue() : QString();
}

QStringList qtNameFilters(const QString& windowsFilter) {
    QStringList filters;
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    // Takes whole pairs only: a last description without patterns is dropped, and an empty filter
    // gives an empty list. "Text (*.txt)|*.txt|All|*.*" gives "Text (*.txt)" and "All (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // In Qt "*.*" matches only names with a dot; "*" also lists files without an
            // extension.
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
            if (!p.isEmpty()) patterns << p;
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        // A description that already shows its patterns keeps them as they are.
        static const QRegularExpression shown(QStringLiteral("\\([^()]*\\)$"));
        // A closing bracketed part is cut here and rebuilt below from the pattern half, so "Text
        // (*.txt)" does not end up with its patterns twice.
        const QString base = shown.match(description).hasMatch()
                                 ? description.left(description.lastIndexOf(QLatin1Char('('))).trimmed()
                                 : description;
        filters << (base.isEmpty() ? QString() : base + QLatin1Char(' ')) + QLatin1Char('(') +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

namespace {

// Tells a listed file's icon and type by its name alone. Qt's own provider
// reads a file whose name says nothing (a lock file, a program) to find its
// type, and closing that descriptor lets go of every record lock this
// process holds on the file: the program folder's, the engine's on the
// data file.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    // Overriding one icon() overload hides the other, so this one is passed on explicitly.
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) return QFileIconProvider::icon(Folder);
        // MatchExtension looks at the name and never opens the file; the default match mode may
        // read its contents.
        const QMimeType mime = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        QIcon found = QIcon::fromTheme(mime.iconName());
        if (found.isNull()) found = QIcon::fromTheme(mime.genericIconName());
        return found.isNull() ? QFileIconProvider::icon(File) : found;
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QFileIconProvider::type(info);
        return m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase m_mimes;
};

// The program's file dialogs: Qt's own (so that every desktop shows the
// same one, and tests can drive it), listing files by their names.
void listByNames(QFileDialog& dlg) {
    // Static, because the dialogs keep only a pointer to the provider.
    static NameOnlyIconProvider provider;
    // A native dialog would not use the icon provider. Qt wants this option set before the
    // dialog's other properties, so callers run this early.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setIconProvider(&provider);
}

} // namespace

QString QtMessageService::fileDialog(const FileDialogRequest& request) {
    QFileDialog dlg(dialogParent(), request.title);
    dlg.setProperty(ServiceDialogProperty, true);
    listByNames(dlg);
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) dlg.setNameFilters(filters);
    if (!request.initialFolder.isEmpty()) dlg.setDirectory(QDir::fromNativeSeparators(request.initialFolder));
    // A given extension stays fixed whichever filter the user picks; otherwise the suffix follows
    // the filter.
    if (!request.defaultExtension.isEmpty()) {
        dlg.setDefaultSuffix(request.defaultExtension);
    } else if (request.save && !filters.isEmpty()) {
        // A name typed without extension gets the chosen type's (and the
        // dialog asks about replacing the file of that full name).
        dlg.setDefaultSuffix(filterSuffix(filters.first()));
        // Switching from "Text (*.txt)" to "All (*)" clears the suffix, so a name typed then is
        // kept as it is.
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                         [&dlg](const QString& filter) { dlg.setDefaultSuffix(filterSuffix(filter)); });
    }
    // Comes after setDirectory(), so that a bare name is taken in the initial folder.
    if (!request.defaultName.isEmpty()) dlg.selectFile(request.defaultName);
    ModalReturn back(&dlg);
    if (dlg.exec() != QDialog::Accepted) return QString();
    const QStringList files = dlg.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString QtMessageService::folderDialog(const QString& title, const QString& initialFolder) {
    QFileDialog dlg(dialogParent(), title, QDir::fromNativeSeparators(initialFolder));
    dlg.setProperty(ServiceDialogProperty, true);
    listByNames(dlg);
    dlg.setFileMode(QFileDialog::Directory);
    // Qt honours this option only in Directory mode, set just above.
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    ModalReturn back(&dlg);
    if (dlg.exec() != QDialog::Accepted) return QString();
    const QStringList files = dlg.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void installQtServices() {
    // Function statics, so the installed pointers stay valid after this returns; a second call
    // installs the same two objects again.
    static QtMessageService service;
    static QtDesktop desktopService;
    setMessageService(&service);
    setDesktop(&desktopService);
}

} // namespace cv
