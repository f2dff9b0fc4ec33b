#pragma once
// The real message service: QMessageBox with the Windows button sets,
// icons, default buttons and answers; QInputDialog; QFileDialog with the
// Windows filter form ("Text (*.txt)|*.txt|All|*.*"). Its dialogs are
// parented to the active window and marked as service dialogs, so that
// closing one does not count as reactivating a window (ModalDialog.h).
#include "platform/MessageService.h"

#include <QMessageBox>
#include <QStringList>

class QWidget;

namespace cv {

class QtMessageService final : public IMessageService {
public:
    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     bool* accepted) override;
    QString fileDialog(const FileDialogRequest& request) override;
    QString folderDialog(const QString& title, const QString& initialFolder) override;
    QString passwordBox(const QString& prompt, const QString& title, bool* accepted) override;
};

// Installs the Qt message service and the Qt desktop (QDesktopServices) for
// the life of the program; the programs call it once after creating QApplication.
void installQtServices();

// Qt name filters for a filter in the Windows form: pairs of description
// and patterns joined by "|"; "*.*" becomes "*", ";" between patterns a blank.
QStringList qtNameFilters(const QString& windowsFilter);
// The standard buttons and icon of a Windows style number, and the answer a button gives.
QMessageBox::StandardButtons buttonsForStyle(int style);
QMessageBox::Icon iconForStyle(int style);
QMessageBox::StandardButton defaultButtonForStyle(int style);
int answerForButton(QMessageBox::StandardButton button, int style);

// The dynamic property that marks the service's dialogs.
inline constexpr const char* ServiceDialogProperty = "cvServiceDialog";

} // namespace cv
