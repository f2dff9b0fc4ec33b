#pragma once
// The settings store's changes not yet written: each kept as what was asked,
// with the value it changed, so that it can be made again on the file as it
// is on disk when it is written, and never over a value written since.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/SettingsFile.h"

namespace cv {

struct RegChange {
    enum Kind { Set, SetUnlessChanged, DeleteValue, DeleteKey } kind = Set;
    QStringList key;
    QString name;
    QString data;
    std::optional<QString> expected; // SetUnlessChanged: the value it must still hold (none: missing)
    // The value it changed from (none: missing) and that value's stamp,
    // taken when it was made.
    std::optional<QString> before;
    RegStamp beforeStamp = 0;
    // The stamp it gives the value it changes or deletes; the same each
    // time it is made again, so that later changes kept on top of it still
    // find the value they were made on.
    RegStamp stamp = 0;
    // The batch it was made in (0: none), so that a batch whose changes are
    // saved all or none can drop its own, and no other.
    quint64 batch = 0;
    // A write of it failed and it waits for the next one. From then on it is
    // made again only while the value is still the one it changed, told by
    // its stamp as well as its text: once another program has written the
    // value, the newer one stands, even when it is the text this change
    // began from. (A value whose stamp a program that keeps none has dropped
    // is judged by its text.)
    bool kept = false;
};

// Makes a change on a tree; RegSuccess, or why it does not apply (the tree
// is then as it was).
int applyRegChange(RegKey& root, const RegChange& change);

// The changes of one hive file, in the order they were made.
class PendingRegChanges {
public:
    bool empty() const { return m_changes.empty(); }
    // Makes the change on `root` (the program's view of the file), and keeps
    // it when it applied. Returns what applyRegChange gave.
    int make(RegKey& root, RegChange change);
    // Makes the changes again on a tree just read from the file; one that no
    // longer applies (its value or key changed or went since) is dropped.
    void reapply(RegKey& root);
    // A write of them failed: they wait for the next (RegChange::kept).
    void keepAll();
    // Drops the changes of one batch. True when there were any.
    bool dropBatch(quint64 batch);
    // They were written.
    void clear() { m_changes.clear(); }

private:
    std::vector<RegChange> m_changes;
};

} // namespace cv
