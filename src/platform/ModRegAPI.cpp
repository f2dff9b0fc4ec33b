/*
 * Offers registry-style calls on top of the settings store. Each call first turns the root key
 * into a hive and then hands the work to settings(). A root other than the three known ones never
 * reaches the store: the call reports failure, returns an empty list or does nothing, according to
 * its kind.
 */
#include "platform/ModRegAPI.h"

#include "platform/SettingsStore.h"

#include <optional>

namespace cv {
namespace {

std::optional<Hive> hiveOf(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT: return Hive::ClassesRoot;
    case HKEY_CURRENT_USER: return Hive::CurrentUser;
    case HKEY_LOCAL_MACHINE: return Hive::LocalMachine;
    default: return std::nullopt;
    }
}

// Names and data reach callers cut at their first NUL, as the platform's
// C strings always were.
QString cutAtNull(const QString& s) {
    const int i = int(s.indexOf(QChar(0)));
    return i < 0 ? s : s.left(i);
}

} // namespace

// Both indexes count from 1: (1, 2) is the second value's name and (2, 2) its data. Anything
// outside gives an empty text.
QString RegValueList::operator()(int row, int column) const {
    if (column < 1 || column > count()) return QString();
    if (row == 1) return m_names[column - 1];
    if (row == 2) return m_data[column - 1];
    return QString();
}

bool QueryRegString(HKEY root, const QString& subKey, const QString& valueName, QString& value) {
    const auto hive = hiveOf(root);
    if (!hive) return false;
    // Read into a local first, so the caller's value keeps its old content when the query fails.
    QString found;
    if (!settings().query(*hive, subKey, valueName, &found)) return false;
    value = found;
    return true;
}

bool SetRegString(HKEY root, const QString& subKey, const QString& valueName, const QString& text) {
    const auto hive = hiveOf(root);
    return hive && settings().set(*hive, subKey, valueName, text);
}

void EnumerateRegValues(HKEY root, const QString& subKey, RegValueList& values, short& count) {
    // Emptied before the root is checked, so an unknown root leaves no entries of an earlier call
    // behind.
    count = 0;
    values.clear();
    const auto hive = hiveOf(root);
    if (!hive) return;
    for (const auto& v : settings().values(*hive, subKey)) {
        values.append(cutAtNull(v.first), cutAtNull(v.second));
        ++count;
    }
}

void DeleteRegValue(HKEY root, const QString& subKey, const QString& valueName) {
    if (const auto hive = hiveOf(root)) settings().deleteValue(*hive, subKey, valueName);
}

int DeleteRegKey(HKEY root, const QString& subKey) {
    const auto hive = hiveOf(root);
    return hive ? settings().deleteKey(*hive, subKey) : ERROR_INVALID_HANDLE;
}

QStringList EnumerateRegKeys(HKEY root, const QString& subKey) {
    const auto hive = hiveOf(root);
    return hive ? settings().subKeys(*hive, subKey) : QStringList();
}

} // namespace cv
