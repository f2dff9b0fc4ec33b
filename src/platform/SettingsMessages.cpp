/*
 * Words the settings store's failures and shows them in a warning box; building is apart from
 * showing, so text made under the folder's lock can wait until it is released.
 */
#include "platform/SettingsMessages.h"

#include "platform/MessageService.h"

#include <QDir>

namespace cv {

QString damagedSettingsFileText(const QString& path, const QString& why) {
    // Both texts go in with one call, so a "%2" within the path stays as it is.
    return QStringLiteral("The settings file \"%1\" cannot be read: %2.\r\n\r\n"
                          "It has been left as it is. Until it is repaired or removed, "
                          "its settings are not used and changes are not saved.")
        .arg(QDir::toNativeSeparators(path), why);
}

QString unsavedSettingsText(const QString& why) {
    return QStringLiteral("The settings could not be saved: %1.\r\n\r\n"
                          "The changes stay in effect until the program ends, and are saved "
                          "with the next change once this is put right.")
        .arg(why);
}

// Gives a fragment without a full stop, since unsavedSettingsText sets it after a colon and adds
// one.
QString lockedSettingsFolderReason(const QString& folder, const QString& holder) {
    return QStringLiteral("the settings folder \"%1\" is locked by %2").arg(QDir::toNativeSeparators(folder), holder);
}

void showSettingsMessage(const QString& text) { MsgBox(text, vbExclamation, QStringLiteral("Error Occured")); }

} // namespace cv
