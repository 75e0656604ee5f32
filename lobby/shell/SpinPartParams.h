#pragma once
// The lobby scene parameter of the road from a training run's results to the wheels: the wheel
// tab the Spin part opens ("ads" or "premium") and the scheduled game to play again from there.

#include <string>

namespace Lobby::Shell {

struct MainViewSpinPartDIParams {
    std::string RouletteType;
    int ScheduledGameId = 0;
};

} // namespace Lobby::Shell
