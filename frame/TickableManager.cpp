/*
 * Calls registered objects from the three frame callbacks, each list in registration order. The
 * lists hold plain pointers and own nothing, so an object must deregister before it dies. Each
 * running pass keeps its position in a member, which lets Remove correct it when an object
 * deregisters during a call; -1 means that no pass is running.
 */
#include "frame/TickableManager.h"

#include <algorithm>

namespace MinigameCommons {

void TickableManager::RegisterObject(const TickTargets& targets)
{
    if (targets.tickable) _tickables.push_back(targets.tickable);
    if (targets.lateTickable) _lateTickables.push_back(targets.lateTickable);
    if (targets.fixedTickable) _fixedTickables.push_back(targets.fixedTickable);
}

template <class T>
void TickableManager::Remove(std::vector<T*>& list, T* item, int& passIndex)
{
    // Finds the first match only: an object registered twice needs two removals.
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    // With A, B, C and the pass at B (index 1), removing A or B sets the index to 0, and the
    // loop's increment then reaches C.
    const int removed = static_cast<int>(it - list.begin());
    list.erase(it);
    // The pass would otherwise skip the entry that slid into the removed one's place.
    if (passIndex >= 0 && removed <= passIndex) --passIndex;
}

void TickableManager::DeregisterObject(const TickTargets& targets)
{
    if (targets.tickable) Remove(_tickables, targets.tickable, _tickIndex);
    if (targets.lateTickable) Remove(_lateTickables, targets.lateTickable, _lateTickIndex);
    if (targets.fixedTickable) Remove(_fixedTickables, targets.fixedTickable, _fixedTickIndex);
}

void TickableManager::Update()
{
    // The size is read again each round, so an object registered during the pass is still ticked
    // in it.
    for (_tickIndex = 0; _tickIndex < static_cast<int>(_tickables.size()); ++_tickIndex)
        _tickables[_tickIndex]->Tick();
    _tickIndex = -1;
}

void TickableManager::LateUpdate()
{
    for (_lateTickIndex = 0; _lateTickIndex < static_cast<int>(_lateTickables.size()); ++_lateTickIndex)
        _lateTickables[_lateTickIndex]->LateTick();
    _lateTickIndex = -1;
}

void TickableManager::FixedUpdate()
{
    for (_fixedTickIndex = 0; _fixedTickIndex < static_cast<int>(_fixedTickables.size()); ++_fixedTickIndex)
        _fixedTickables[_fixedTickIndex]->FixedTick();
    _fixedTickIndex = -1;
}

} // namespace MinigameCommons
