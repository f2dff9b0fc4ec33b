#pragma once
// The settings store's file: a tree of keys holding text values, and its text
// form, read within a size limit and written whole.
//
// File format (UTF-8 text):
//   CORVANTA-SETTINGS 1
//   [Software\Corvanta 2.0\Settings]
//   "Grid"="1"
// Names and data are quoted; inside quotes \\ \" \n \r \t and \uXXXX escape.
// Lines starting with "#" are comments. A comment of the form
//   #@ "Grid" 3f09c1d27a6b5e84
// after a key's values gives the stamp of that key's value "Grid" (below):
// a reader that knows nothing of stamps takes it for a comment, and a file
// without stamps reads as one whose values carry none.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace cv {

// The most a settings file may hold. The program's own settings, reports and
// quote lists take a few kilobytes; a file far larger is not one it wrote,
// and is refused as damaged without being read further (a file of gigabytes
// must not cost its size in memory).
inline constexpr qint64 MaxSettingsFileBytes = 4 * 1024 * 1024;

// Key and value names compare without regard to case.
bool sameRegName(const QString& a, const QString& b);
// A key path ("A\B\C") as its parts; empty parts dropped.
QStringList splitRegKeyPath(const QString& key);
// A key name may hold any character but "\" and the line breaks and
// brackets that the file format uses for its section lines.
bool validRegKeyName(const QString& name);

// A value's stamp: a random number given by every write that changes the
// value or deletes it, and kept in the file beside it. A value written back
// to a text it held before gets a new stamp, so a program can tell that the
// value was written since it looked, whatever the text (0: no stamp, as in a
// file written before stamps were kept).
using RegStamp = quint64;
RegStamp newRegStamp();

// One key: its values in creation order, its sub-keys in creation order.
struct RegKey {
    QString name;
    QList<QPair<QString, QString>> values;
    std::vector<std::unique_ptr<RegKey>> children;
    // The stamps of its values, by case-folded name; a deleted value's
    // stamp stays, so that a value deleted since is told from one never there.
    QMap<QString, RegStamp> stamps;

    RegKey* child(const QString& n) const;
    RegKey* addChild(const QString& n);
    int valueIndex(const QString& n) const;
    void setValue(const QString& n, const QString& data);
    RegStamp stamp(const QString& n) const { return stamps.value(n.toCaseFolded()); }
    void setStamp(const QString& n, RegStamp s) { stamps.insert(n.toCaseFolded(), s); }
    void clear() { values.clear(); children.clear(); stamps.clear(); }
};

RegKey* findRegKey(RegKey& root, const QStringList& parts);
// Finds the key, creating every missing key of the path.
RegKey* makeRegKey(RegKey& root, const QStringList& parts);
// The value's text; none when the key or the value is missing.
std::optional<QString> regValueAt(RegKey& root, const QStringList& parts, const QString& name);
// The value's stamp; 0 when the key is missing or the value has none.
RegStamp regStampAt(RegKey& root, const QStringList& parts, const QString& name);
// Merges `from` into `into`; what `into` has already wins.
void mergeRegKeys(RegKey& into, const RegKey& from);

// The file's text as a tree; false with the reason when it is damaged.
bool parseSettingsText(const QByteArray& bytes, RegKey& root, QString* why);
QByteArray settingsText(const RegKey& root);

// Reads a settings file into `root`. The file is opened without waiting (a
// pipe or device in its place is refused at once) and never read past
// MaxSettingsFileBytes. Damaged: it cannot be read, is no plain file, is too
// large, or does not parse; `why` says which, and `root` is empty.
enum class SettingsRead { Read, Damaged };
SettingsRead readSettingsFile(const QString& path, RegKey& root, QString* why);

// What identifies one state of a file on disk (a rename gives a new inode, a
// rewrite a new time or size); `exists` tells whether there is anything at
// the path. The test seam setFileAttributesFrozenForTesting (SettingsStore.h)
// acts here.
QByteArray settingsFileSignature(const QString& path, bool* exists);

} // namespace cv
