/*
 * Finds and removes locks by pointer identity, dropping one entry per removal so that repeated
 * locks stay counted.
 */
#include "frame/ui/PartsGestureSwitcher.h"

#include <algorithm>

bool PartsGestureSwitcher::RemoveLocker(const void* locker)
{
    auto it = std::find(_lockers.begin(), _lockers.end(), locker);
    if (it == _lockers.end()) return false;
    _lockers.erase(it);
    return true;
}

bool PartsGestureSwitcher::HasLocker(const void* locker) const
{
    return std::find(_lockers.begin(), _lockers.end(), locker) != _lockers.end();
}
