#include "frame/TickableManager.h"

#include <algorithm>

namespace MinigameCommons {

void TickableManager::RegisterObject(const TickTargets& targets)
{
    if (targets.tickable) run_.tickables.push_back(targets.tickable);
    if (targets.lateTickable) run_.lateTickables.push_back(targets.lateTickable);
    if (targets.fixedTickable) run_.fixedTickables.push_back(targets.fixedTickable);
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
    if (targets.tickable) Remove(run_.tickables, targets.tickable, run_.tickIndex);
    if (targets.lateTickable) Remove(run_.lateTickables, targets.lateTickable, run_.lateTickIndex);
    if (targets.fixedTickable) Remove(run_.fixedTickables, targets.fixedTickable, run_.fixedTickIndex);
}

void TickableManager::Update()
{
    for (run_.tickIndex = 0; run_.tickIndex < static_cast<int>(run_.tickables.size()); ++run_.tickIndex)
        run_.tickables[run_.tickIndex]->Tick();
    run_.tickIndex = -1;
}

void TickableManager::LateUpdate()
{
    for (run_.lateTickIndex = 0; run_.lateTickIndex < static_cast<int>(run_.lateTickables.size()); ++run_.lateTickIndex)
        run_.lateTickables[run_.lateTickIndex]->LateTick();
    run_.lateTickIndex = -1;
}

void TickableManager::FixedUpdate()
{
    for (run_.fixedTickIndex = 0; run_.fixedTickIndex < static_cast<int>(run_.fixedTickables.size());
         ++run_.fixedTickIndex)
        run_.fixedTickables[run_.fixedTickIndex]->FixedTick();
    run_.fixedTickIndex = -1;
}

} // namespace MinigameCommons
