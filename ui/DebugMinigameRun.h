#pragma once
// What the developer tools reach of a running minigame: the run manager in the minigame
// container (the container whose object is named "UI"), the reinforcement messages, and the
// floating texts of the spawner's copies.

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

// A world-space pop-up text among a copy's children.
class IDebugFloatingText {
public:
    virtual ~IDebugFloatingText() = default;
    virtual void SetText(std::string text) = 0;
};

} // namespace MinigameCommons
