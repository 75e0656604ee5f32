#pragma once
// Stand-in for the platform's rate-the-app prompt: it records that it was shown.

#include "engine/core/Event.h"

namespace engine::platform {

class RateAppPrompt {
public:
    static void Show();
    // Times shown since the last engine reset.
    static int ShownCount();
    static Event<>& Shown();
};

} // namespace engine::platform
