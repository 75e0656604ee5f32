#pragma once
// The haptic pulses a minigame asks for. Without a device they are counted, per run (an engine
// reset starts again from none), so that tests can read them.

#include <cstddef>

namespace Minigames::Framework {

enum class HapticType { LightImpact, MediumImpact, HeavyImpact, Success, Failure, Count };

class Haptics {
public:
    static void Play(HapticType type);
    static int Count(HapticType type);
};

} // namespace Minigames::Framework
