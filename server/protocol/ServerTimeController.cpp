/*
 * Extrapolates the current server time from one server timestamp plus the local time elapsed since
 * construction, so changing the device's wall clock does not shift it.
 */
#include "server/protocol/ServerTimeController.h"

#include <ctime>

namespace Lobby::Server {

ServerTimeController::ServerTimeController(DateTime serverTime, MonotonicClock clock)
    : _serverTime(serverTime), _clock(std::move(clock))
{
    _clientTime = _clock ? _clock() : MonotonicMicroseconds();
}

ServerTimeController::DateTime ServerTimeController::Now() const
{
    const std::int64_t now = _clock ? _clock() : MonotonicMicroseconds();
    // Only the difference between readings counts, so the clock's starting point is irrelevant.
    return _serverTime + DateTime::Duration(now - _clientTime);
}

std::int64_t ServerTimeController::MonotonicMicroseconds()
{
    timespec ts{};
    // CLOCK_BOOTTIME counts the time the device spends suspended, as the wall clock would.
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widening first keeps a 32-bit tv_sec from overflowing; 2 s and 5999 ns give 2000005.
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

} // namespace Lobby::Server
