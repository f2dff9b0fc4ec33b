#pragma once
// Registry access: the five routines through which the program reads and
// writes its settings. Every setting is a text value. Roots are the Windows
// predefined key numbers; the store behind them is cv::SettingsStore.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace cv {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// The key of the settings, one value each, under the current user (and
// DBPath also under the local machine); Corvanta and Tarnwick both use it.
inline constexpr const char* SettingsKeyPath = "Software\\Corvanta 2.0\\Settings";
inline QString settingsKey() { return QString::fromLatin1(SettingsKeyPath); }

// Win32 result codes that DeleteRegKey hands back.
inline constexpr int ERROR_SUCCESS = 0;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_ACCESS_DENIED = 5;
inline constexpr int ERROR_INVALID_HANDLE = 6;

// The value list of EnumerateRegValues: a two-row table indexed (row, column),
// row 1 the value names, row 2 their data, columns 1..count.
class RegValueList {
public:
    int count() const { return int(m_names.size()); }
    bool isEmpty() const { return m_names.isEmpty(); }
    // (1, i) is the i-th name, (2, i) its data; out of range: the empty text.
    QString operator()(int row, int column) const;
    QString name(int column) const { return (*this)(1, column); }
    QString data(int column) const { return (*this)(2, column); }
    void clear() { m_names.clear(); m_data.clear(); }
    void append(const QString& name, const QString& data) { m_names << name; m_data << data; }

private:
    QStringList m_names;
    QStringList m_data;
};

// True when the value was found; then `value` receives its text. Otherwise
// `value` keeps what the caller put there (callers preset their default).
// The empty value name addresses the key's default value.
bool QueryRegString(HKEY root, const QString& subKey, const QString& valueName, QString& value);
// Writes a text value, creating every missing key of the path; true on success
// (inside a SettingsBatch: the value is in effect, and written when the batch
// ends). A value that cannot be written is told and kept in the program.
bool SetRegString(HKEY root, const QString& subKey, const QString& valueName, const QString& text);
// Fills `values` with every value of the key in creation order, `count` with their number.
void EnumerateRegValues(HKEY root, const QString& subKey, RegValueList& values, short& count);
// Deletes one value; nothing is reported.
void DeleteRegValue(HKEY root, const QString& subKey, const QString& valueName);
// Deletes one key that has no sub-keys; 0 on success, else the Win32 code
// (2 no such key, 5 the key has sub-keys or the hive cannot be written).
int DeleteRegKey(HKEY root, const QString& subKey);

// The direct sub-keys of a key, in creation order (empty when none or missing).
QStringList EnumerateRegKeys(HKEY root, const QString& subKey);

} // namespace cv
