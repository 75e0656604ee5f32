#include "minigames/framework/MinigameContract.h"

#include "engine/core/EngineContext.h"

namespace Minigames::Framework {

std::string_view ToString(MinigameStates state)
{
    switch (state) {
    case MinigameStates::Init: return "Init";
    case MinigameStates::Active: return "Active";
    case MinigameStates::Rules: return "Rules";
    case MinigameStates::Pause: return "Pause";
    case MinigameStates::Results: return "Results";
    case MinigameStates::PlayerDeath: return "PlayerDeath";
    case MinigameStates::Continue: return "Continue";
    case MinigameStates::Countdown: return "Countdown";
    }
    // Reached for an integer cast to the enum that matches no enumerator, such as 8.
    return "";
}

namespace {
struct FirstLaunch {
    bool taken = false;
};
FirstLaunch& F()
{
    return engine::EngineContext::Get<FirstLaunch>();
}
} // namespace

bool MinigameFirstLaunch::Take()
{
    if (F().taken) return false;
    F().taken = true;
    return true;
}

bool MinigameFirstLaunch::IsSet()
{
    return !F().taken;
}
void MinigameFirstLaunch::Reset()
{
    F().taken = false;
}

std::string_view ToString(MinigameMode mode)
{
    switch (mode) {
    case MinigameMode::Training: return "Training";
    case MinigameMode::Challenge: return "Challenge";
    }
    return "";
}

std::string TrainingTicketHash::ToString() const
{
    return "Hash: " + Hash + ", RouletteType: " + RouletteType + ", PeriodKey: " + PeriodKey +
           ", IsFirstHash: " + (IsFirstHash ? "True" : "False");
}

std::optional<std::string> MinigameLaunchArgs::TicketHash() const
{
    // A challenge returns a value even when no hash was set: the optional then holds an empty
    // string, not nullopt.
    if (_mode == MinigameMode::Challenge) return _ticketHash;
    if (TrainingTicketHash) return TrainingTicketHash->Hash;
    return std::nullopt;
}

std::string MinigameLaunchArgs::ToString() const
{
    return "MinigameName: Mode: " + std::string(Framework::ToString(_mode)) + "," + "ScheduledGameId: " +
           std::to_string(_scheduledGameId) + "," + "TrainingTicketHash: " +
           (TrainingTicketHash ? TrainingTicketHash->ToString() : std::string());
}

std::vector<MinigameCommons::ServiceRef> MinigameLaunchArgs::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<MinigameLaunchArgs>(this),
            MinigameCommons::ServiceRef::Of<IMinigameLaunchArgs>(this)};
}

} // namespace Minigames::Framework
