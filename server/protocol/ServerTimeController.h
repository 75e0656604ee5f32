#pragma once
// The game server's current time without asking the server again: the time of the start-up
// reply plus the time elapsed on the device since. Elapsed time is measured on a monotonic
// clock that also runs while the device sleeps, so moving the wall clock (by hand, or a
// daylight-saving switch) cannot shift the server's time.

#include "server/model/Scalars.h"

#include <cstdint>
#include <functional>

namespace Lobby::Server {

class ServerTimeController {
public:
    using DateTime = Lobby::Model::Generated::DateTime;
    // Microseconds on a clock that never goes back; empty: the device's boot-time clock.
    using MonotonicClock = std::function<std::int64_t()>;

    explicit ServerTimeController(DateTime serverTime, MonotonicClock clock = {});

    DateTime Now() const;

    // The device's boot-time clock in microseconds (suspension included).
    static std::int64_t MonotonicMicroseconds();

private:
    DateTime _serverTime;
    MonotonicClock _clock;
    std::int64_t _clientTime = 0;
};

} // namespace Lobby::Server
