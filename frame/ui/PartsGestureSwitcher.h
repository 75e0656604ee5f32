#pragma once
// The lobby's swipe handler between the main-screen parts, as far as the popup stack needs it:
// while anything holds a lock on it (an open stacked popup) or it is disabled, it ignores touches.
// The lobby shell builds the swiping itself on top of this.

#include "engine/core/Component.h"

#include <vector>

class PartsGestureSwitcher : public engine::Component {
public:
    bool Disabled = false;

    // A locker may be added more than once; each add needs its own remove.
    void AddLocker(const void* locker) { _lockers.push_back(locker); }
    // Removes one occurrence; false when the object held no lock.
    bool RemoveLocker(const void* locker);
    bool HasLocker(const void* locker) const;
    int LockerCount() const { return static_cast<int>(_lockers.size()); }

    bool IsTouchIgnored() const { return Disabled || !_lockers.empty(); }

private:
    // Identities only: a locker is never called through this list.
    std::vector<const void*> _lockers;
};
