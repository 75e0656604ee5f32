#pragma once
// The count-up the run's popups show: at fraction c of the count, the value between `from` and
// `to`, rounded up, so the last frames already read the target.

#include <cmath>

namespace Minigames::Popups {

inline int CountUp(float c, int from, int to)
{
    return static_cast<int>(std::ceil(c * static_cast<float>(to - from) + static_cast<float>(from)));
}

} // namespace Minigames::Popups
