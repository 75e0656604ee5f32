#include "minigames/framework/MinigameBoosterActors.h"

#include "engine/core/Time.h"
#include "minigames/framework/MinigameManager.h"
#include "services/AudioEvents.h"
#include "services/SoundManager.h"

#include <algorithm>

namespace Minigames::Framework {

namespace {
void PlayOnce(Audio::SoundManager* sound, std::string_view clip)
{
    if (sound) sound->PlaySound(clip, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}
} // namespace

// ---- double score

void MinigameDoubleScoreBooster::StateActive()
{
    MinigameBoosterActor::StateActive();
    // From Cooldown the base refuses; the effect follows only an actor that is Active.
    if (CurrentState() != States::Active) return;
    if (MinigameManager* manager = Manager()) manager->SetScoreMultiplier(multipler);
    PlayOnce(Sound(), ActivationSound);
}

// The multiplier goes back to 1 before the base publishes the end of the activation, so listeners
// to that event run after the reset.
void MinigameDoubleScoreBooster::StateCooldown()
{
    if (MinigameManager* manager = Manager()) manager->SetScoreMultiplier(1);
    MinigameBoosterActor::StateCooldown();
}

void MinigameDoubleScoreBooster::ForceChangeActiveStateToCooldown()
{
    // The base only empties the timer, and the state changes when the activation routine next
    // runs. The multiplier is therefore reset here without waiting; StateCooldown later sets the
    // same 1 again.
    MinigameBoosterActor::ForceChangeActiveStateToCooldown();
    if (MinigameManager* manager = Manager()) manager->SetScoreMultiplier(1);
}

// ---- invulnerability

void MinigameInvulnerabilityBooster::StateActive()
{
    MinigameBoosterActor::StateActive();
    if (CurrentState() != States::Active) return;
    if (MinigameManager* manager = Manager()) manager->OnInvulnerabilityToggle(true, Duration());
    PlayOnce(Sound(), ActivationSound);
}

void MinigameInvulnerabilityBooster::StateCooldown()
{
    MinigameBoosterActor::StateCooldown();
    if (MinigameManager* manager = Manager()) manager->OnInvulnerabilityToggle(false, 0.f);
}

// ---- time slow

void MinigameTimeSlowBooster::StateActive()
{
    MinigameBoosterActor::StateActive();
    if (CurrentState() != States::Active) return;
    PlayOnce(Sound(), ActivationSound);
    run_.timeSlowCorr.Stop();
    run_.timeSlowCorr = StartCoroutine(TimeSlow());
}

engine::Routine MinigameTimeSlowBooster::TimeSlow()
{
    while (DurationLeft() > 0.f) {
        co_await engine::WaitUntil([this] {
            return CurrentState() != States::Pause && (!Manager() || Manager()->IsBoosterInteractable().Value());
        });
        const float used = Duration() > 0.f ? std::clamp(1.f - DurationLeft() / Duration(), 0.f, 1.f) : 1.f;
        const float scale = slowData.slowAffection.Evaluate(used);
        engine::Time::SetTimeScale(scale);
        if (Audio::SoundManager* sound = Sound()) sound->SetSoundPitch(scale);
        engine::Time::SetFixedDeltaTime(NormalFixedStep * scale);
        co_await engine::WaitForNextFrame{};
    }
}

void MinigameTimeSlowBooster::SetNormalParameters()
{
    engine::Time::SetTimeScale(1.f);
    if (Audio::SoundManager* sound = Sound()) sound->SetSoundPitch(1.f);
    engine::Time::SetFixedDeltaTime(NormalFixedStep);
}

void MinigameTimeSlowBooster::StatePause()
{
    MinigameBoosterActor::StatePause();
    run_.timeSlowCorr.Stop();
}

void MinigameTimeSlowBooster::StateCooldown()
{
    run_.timeSlowCorr.Stop();
    SetNormalParameters();
    MinigameBoosterActor::StateCooldown();
}

void MinigameTimeSlowBooster::ForceChangeActiveStateToCooldown()
{
    MinigameBoosterActor::ForceChangeActiveStateToCooldown();
    run_.timeSlowCorr.Stop();
    SetNormalParameters();
}

void MinigameTimeSlowBooster::ForceStateReadyOnContinue()
{
    run_.timeSlowCorr.Stop();
    SetNormalParameters();
    MinigameBoosterActor::ForceStateReadyOnContinue();
}

void MinigameTimeSlowBooster::Dispose()
{
    run_.timeSlowCorr.Stop();
    SetNormalParameters();
    MinigameBoosterActor::Dispose();
}

} // namespace Minigames::Framework
