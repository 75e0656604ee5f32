#pragma once
// What the developer menu reaches of a running minigame: the run manager in the minigame
// container (the container whose object is named "UI") and the reinforcement messages.

#include <string>

namespace MinigameCommons {

class IDebugMinigameRun {
public:
    virtual ~IDebugMinigameRun() = default;
    // The challenge run ends at its next clock check.
    virtual void TriggerEndChallenge() = 0;
};

class IDebugReinforcementMessages {
public:
    virtual ~IDebugReinforcementMessages() = default;
    // A message for the score; empty when none fits.
    virtual std::string GetMessage(int score) const = 0;
};

} // namespace MinigameCommons
