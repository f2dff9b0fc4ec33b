#pragma once
// The settings store: Corvanta's registry. Three hives, each a tree of keys
// holding text values:
//   current user   one file, $XDG_CONFIG_HOME/corvanta/settings.reg
//   local machine  read-only, <dir>/corvanta/settings.reg for each <dir> of
//                  $XDG_CONFIG_DIRS (earlier folders win); when it names no
//                  DBPath, DBPath is the user's data folder $XDG_DATA_HOME/Corvanta
//   classes root   one file, $XDG_CONFIG_HOME/corvanta/classes.reg
// Key and value names match without regard to case and keep the case they
// were created with; keys and values enumerate in creation order; a key with
// sub-keys cannot be deleted; every change reaches disk atomically (temporary
// file, then rename), read from the file and written under a lock on its
// folder, so two programs changing settings at once keep each other's. A
// file that cannot be read or parsed is reported once through the message
// service and left alone: its hive reads as empty and refuses writes, so a
// damaged file is never replaced by an empty one. A file is opened without
// waiting (a pipe in its place is refused at once) and one larger than a
// settings file can be (SettingsFile.h) is not read but told as damaged.
//
// A change that cannot be written (the folder is read-only, or another
// program keeps its lock past a short wait) is told through the message
// service, once per batch (below), and kept in this program: its reads see
// it, and the next write that succeeds writes it too, unless another
// program has written that value since, even back to the text it had: each
// value carries a stamp that every change of it renews (SettingsFile.h,
// SettingsChanges.h). No message is shown while the lock is held.
//
// The file format is SettingsFile.h's; the lock wait SettingsLockWait.h's;
// the messages SettingsMessages.h's.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace cv {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

// Result codes of key deletion, as the Windows registry gives them.
enum RegResult : int {
    RegSuccess = 0,
    RegFileNotFound = 2,   // no such key
    RegAccessDenied = 5,   // key has sub-keys, hive read-only or damaged
    RegWriteFault = 29,    // the file could not be written
};

class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The store the program uses.
    static SettingsStore& instance();

    // One value; false when the key or value is missing (then *value is untouched).
    bool query(Hive hive, const QString& key, const QString& name, QString* value);
    // Writes one value, creating every missing key of the path; false on failure.
    bool set(Hive hive, const QString& key, const QString& name, const QString& data);
    // Writes one value only while it still holds `expected` (std::nullopt:
    // while it is missing), judged on the file as it is when written, so a
    // value that another program changed since it was read is left as that
    // program wrote it. False when it was changed, or on failure.
    bool setUnlessChanged(Hive hive, const QString& key, const QString& name, const std::optional<QString>& expected,
                          const QString& data);
    // All values of a key, in creation order; *exists tells whether the key is there.
    QList<QPair<QString, QString>> values(Hive hive, const QString& key, bool* exists = nullptr);
    // Names of the direct sub-keys, in creation order.
    QStringList subKeys(Hive hive, const QString& key);
    bool keyExists(Hive hive, const QString& key);
    // Deletes a value; true when one was there and the change was written.
    bool deleteValue(Hive hive, const QString& key, const QString& name);
    // Deletes a key without sub-keys; one of RegResult.
    int deleteKey(Hive hive, const QString& key);

    // A batch: the changes made while one is open are seen by this program at
    // once and written when the outermost closes, under one lock, with one
    // read and one write of each file; a failure is told once. Inside a
    // batch set, deleteValue and deleteKey say whether the change applied.
    // SettingsBatch opens and closes one. `callerTells` (for the outermost
    // batch): its changes are saved all or none, and a failure is left to
    // the caller to tell: the batch's changes are dropped and no message
    // is shown.
    void beginBatch(bool callerTells = false);
    // False when the changes could not be saved (the user has been told,
    // unless the caller tells).
    bool endBatch();

    // Where a hive lives (the writable file; the local machine: the first folder's file).
    static QString filePath(Hive hive);
    static QStringList localMachineFiles();
    // The local machine's DBPath when its files name none.
    static QString defaultDBPath();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The store the program uses (SettingsStore::instance()).
SettingsStore& settings();

// Test seam: while frozen, a file's state (inode, size, time stamps) reads
// as it was first seen, as a network file system's attribute cache can keep
// it while another computer changes the file.
void setFileAttributesFrozenForTesting(bool frozen);

// A run of settings writes (the start, Options > Accept, the close) as one
// batch of the store: opened by the constructor, written by finish() or the
// destructor. Writes outside a batch are written one by one.
class SettingsBatch {
public:
    // Told: a failure is told by the store, and the changes stay in effect
    // to be saved with a later change. CallerTells: all or none; on a
    // failure nothing of the batch is kept and the caller says what failed.
    enum class Failure { Told, CallerTells };
    explicit SettingsBatch(SettingsStore& store = settings(), Failure failure = Failure::Told);
    explicit SettingsBatch(Failure failure) : SettingsBatch(settings(), failure) {}
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
    // Ends the batch; false when its changes could not be saved.
    bool finish();

private:
    SettingsStore* m_store;
    bool m_saved = true;
};

} // namespace cv
