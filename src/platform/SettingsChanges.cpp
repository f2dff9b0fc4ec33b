#include "platform/SettingsChanges.h"

#include "platform/SettingsStore.h"

#include <utility>

namespace cv {

namespace {

bool changesOneValue(const RegChange& c) {
    return c.kind == RegChange::Set || c.kind == RegChange::SetUnlessChanged || c.kind == RegChange::DeleteValue;
}

// Writes the value; a new text gets the change's stamp, the same text keeps
// the one it has (nothing was changed that another program could have seen).
void setStampedValue(RegKey& root, const RegChange& c) {
    RegKey* k = makeRegKey(root, c.key);
    const int i = k->valueIndex(c.name);
    if (i < 0 || k->values[i].second != c.data) k->setStamp(c.name, c.stamp);
    k->setValue(c.name, c.data);
}

// Whether a kept change still finds the value it was made on: the same text
// with the same stamp, for the text alone cannot tell a value written away
// and back again since. A value that has lost its stamp was last written by
// a program that keeps none (an earlier Corvanta rewrote the file): its text
// is all there is to go by.
bool foundAsMadeOn(RegKey& root, const RegChange& c) {
    if (regValueAt(root, c.key, c.name) != c.before) return false;
    const RegStamp stamp = regStampAt(root, c.key, c.name);
    return stamp == c.beforeStamp || stamp == 0;
}

} // namespace

int applyRegChange(RegKey& root, const RegChange& c) {
    // A kept change stands only on the value it was made on.
    if (c.kept && changesOneValue(c) && !foundAsMadeOn(root, c)) return RegAccessDenied;
    switch (c.kind) {
    case RegChange::Set:
        setStampedValue(root, c);
        return RegSuccess;
    case RegChange::SetUnlessChanged:
        if (regValueAt(root, c.key, c.name) != c.expected) return RegAccessDenied; // another program changed it since
        setStampedValue(root, c);
        return RegSuccess;
    case RegChange::DeleteValue: {
        RegKey* k = findRegKey(root, c.key);
        const int i = k ? k->valueIndex(c.name) : -1;
        if (i < 0) return RegFileNotFound;
        k->values.removeAt(i);
        k->setStamp(c.name, c.stamp);
        return RegSuccess;
    }
    case RegChange::DeleteKey: {
        RegKey* parent = findRegKey(root, c.key.mid(0, c.key.size() - 1));
        RegKey* k = parent ? parent->child(c.key.last()) : nullptr;
        if (!k) return RegFileNotFound;
        if (!k->children.empty()) return RegAccessDenied;
        for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
            if (it->get() == k) {
                parent->children.erase(it);
                break;
            }
        }
        return RegSuccess;
    }
    }
    return RegAccessDenied;
}

int PendingRegChanges::make(RegKey& root, RegChange change) {
    if (changesOneValue(change)) {
        change.before = regValueAt(root, change.key, change.name);
        change.beforeStamp = regStampAt(root, change.key, change.name);
        change.stamp = newRegStamp();
    }
    const int applied = applyRegChange(root, change);
    if (applied == RegSuccess) m_changes.push_back(std::move(change));
    return applied;
}

void PendingRegChanges::reapply(RegKey& root) {
    std::vector<RegChange> still;
    for (RegChange& c : m_changes)
        if (applyRegChange(root, c) == RegSuccess) still.push_back(std::move(c));
    m_changes = std::move(still);
}

void PendingRegChanges::keepAll() {
    for (RegChange& c : m_changes) c.kept = true;
}

bool PendingRegChanges::dropBatch(quint64 batch) {
    const auto size = m_changes.size();
    std::erase_if(m_changes, [batch](const RegChange& c) { return c.batch == batch; });
    return m_changes.size() != size;
}

} // namespace cv
