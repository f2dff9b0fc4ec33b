#include "platform/SettingsChanges.h"

#include "platform/SettingsStore.h"

#include <utility>

namespace cv {

int applyRegChange(RegKey& root, const RegChange& c) {
    // A kept change stands only on the value it was made on.
    if (c.kept && (c.kind == RegChange::Set || c.kind == RegChange::DeleteValue)
        && regValueAt(root, c.key, c.name) != c.before)
        return RegAccessDenied;
    switch (c.kind) {
    case RegChange::Set:
        makeRegKey(root, c.key)->setValue(c.name, c.data);
        return RegSuccess;
    case RegChange::SetUnlessChanged:
        if (regValueAt(root, c.key, c.name) != c.expected) return RegAccessDenied; // another program changed it since
        makeRegKey(root, c.key)->setValue(c.name, c.data);
        return RegSuccess;
    case RegChange::DeleteValue: {
        RegKey* k = findRegKey(root, c.key);
        const int i = k ? k->valueIndex(c.name) : -1;
        if (i < 0) return RegFileNotFound;
        k->values.removeAt(i);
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
    if (change.kind == RegChange::Set || change.kind == RegChange::DeleteValue)
        change.before = regValueAt(root, change.key, change.name);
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
