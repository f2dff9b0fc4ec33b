#pragma once
// What the settings store tells the user: a settings file it cannot read, and
// changes it could not save. All are shown as the program's error boxes.
#include <QString>

namespace cv {

// A settings file that cannot be read or parsed; `why` in words.
QString damagedSettingsFileText(const QString& path, const QString& why);
// Changes that could not be saved; `why` in words.
QString unsavedSettingsText(const QString& why);
// The reason of unsavedSettingsText when another program keeps the folder's lock.
QString lockedSettingsFolderReason(const QString& folder, const QString& holder);
// Shows one of these texts (exclamation icon, "Error Occured").
void showSettingsMessage(const QString& text);

} // namespace cv
