#pragma once
// The three universal boosters: double score, invulnerability and time slow.

#include "engine/core/Fresh.h"
#include "engine/anim/AnimationCurve.h"
#include "minigames/framework/MinigameBoosterContract.h"

namespace Minigames::Framework {

class MinigameDoubleScoreBooster : public MinigameBoosterActor {
public:
    static constexpr std::string_view ActivationSound = "shared_powerup_powerupScoreIn";
    // Score factor while active; the end of the activation sets 1.
    int multipler = 2;

    MinigameDoubleScoreBooster() = default;
    MinigameDoubleScoreBooster(const MinigameDoubleScoreBooster& other) = default;

    void StateActive() override;
    void StateCooldown() override;
    void ForceChangeActiveStateToCooldown() override;
};

class MinigameInvulnerabilityBooster : public MinigameBoosterActor {
public:
    static constexpr std::string_view ActivationSound = "shared_powerup_powerupSpecialIn";

    MinigameInvulnerabilityBooster() = default;
    MinigameInvulnerabilityBooster(const MinigameInvulnerabilityBooster& other) = default;

    void StateActive() override;
    void StateCooldown() override;
};

class MinigameTimeSlowBooster : public MinigameBoosterActor {
public:
    static constexpr std::string_view ActivationSound = "shared_powerup_powerupTimeIn";
    // Seconds per fixed step at time scale 1, and the base value for the slowed step.
    static constexpr float NormalFixedStep = 0.02f;

    struct Data {
        // Time scale over the share of the active time used (0 to 1).
        engine::AnimationCurve slowAffection = engine::AnimationCurve::Constant(0.f, 1.f, 0.5f);

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("slowAffection", &Data::slowAffection));
        }
    };
    // Not `data`: that name is MinigameBoosterActor's.
    Data slowData;

    MinigameTimeSlowBooster() = default;
    MinigameTimeSlowBooster(const MinigameTimeSlowBooster& other) = default;

    void StateActive() override;
    void StatePause() override;
    void StateCooldown() override;
    void ForceChangeActiveStateToCooldown() override;
    void ForceStateReadyOnContinue() override;
    void Dispose() override;

private:
    engine::Routine TimeSlow();
    void SetNormalParameters();

    struct Run {
        engine::RoutineHandle timeSlowCorr;
    };
    engine::Fresh<Run> run_;
};

} // namespace Minigames::Framework
