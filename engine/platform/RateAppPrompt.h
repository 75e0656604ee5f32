#pragma once
// Stand-in for the platform's rate-the-app prompt: it records that it was shown, and keeps the
// custom counters the game raises (the platform's own rules read them; the stand-in only counts).

#include "engine/core/Event.h"

namespace engine::platform {

class RateAppPrompt {
public:
    static void Show();
    // Times shown since the last engine reset.
    static int ShownCount();
    static Event<>& Shown();
    // Adds `amount` to custom counter `index` (from 0); a negative index is ignored.
    static void IncreaseCustomCounter(int index, int amount = 1);
    // 0 for a counter never raised since the last engine reset.
    static int CustomCounter(int index);
};

} // namespace engine::platform
