#pragma once
// A process-wide registration (a host, a window's lists, a link) that only
// the owner that made it clears. A restart builds the next main window, and
// its panes register themselves, before the old window goes: the old
// owner's clear must leave the next owner's registration in place.
#include <utility>

namespace cv {

template <class T>
class OwnedRegistration {
public:
    // Registers `value` for `owner`, in place of whatever was registered.
    void set(const void* owner, T value) {
        m_owner = owner;
        m_value = std::move(value);
    }
    // Clears the registration when `owner` made it; another's stays.
    bool clear(const void* owner) {
        if (!heldBy(owner)) return false;
        m_owner = nullptr;
        m_value = T();
        return true;
    }
    bool heldBy(const void* owner) const { return owner && owner == m_owner; }
    const T& value() const { return m_value; }

private:
    const void* m_owner = nullptr;
    T m_value{};
};

} // namespace cv
