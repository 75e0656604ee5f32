#include "minigames/framework/MinigameBoosterContract.h"

namespace Minigames::Framework {

const BoosterTiming* MinigameBoosterTimmings::Find(std::string_view boosterName) const
{
    for (const BoosterTiming& timing : BoosterTimings)
        if (timing.BoosterName == boosterName) return &timing;
    return nullptr;
}

void MinigameBoosterActor::Dispose()
{
    _onActivationStart.Dispose();
    _onActivationEnd.Dispose();
}

MinigameBoostersPopupItem* MinigameBoostersPopup::GetBoosterItem(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) return nullptr;
    return _items[static_cast<std::size_t>(index)].Get();
}

} // namespace Minigames::Framework
