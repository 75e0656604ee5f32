#include "frame/MBTweenAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

// Tween animation ------------------------------------------------------------------------------

float MBTweenAnimation::TotalDuration()
{
    // A negative value means not computed yet. Tweens of 0.3 s after a delay of 0.2 and of 0.4 s
    // without delay give 0.5.
    if (totalDuration < 0.f) {
        for (const auto& entry : tweens)
            if (auto* tween = entry.tween.Get())
                totalDuration = std::max(totalDuration, tween->duration + entry.delay);
    }
    return totalDuration;
}

void MBTweenAnimation::SetDurationScale(float scale)
{
    durationScale = scale;
    for (auto& entry : tweens)
        if (auto* tween = entry.tween.Get()) tween->durationScale = scale;
}

void MBTweenAnimation::ShowObjects(bool visible)
{
    if (auto* root = rootToDeactivate.Get()) root->SetActive(visible);
    for (auto& r : renderersToDeactivate)
        if (auto* renderer = r.Get()) renderer->SetEnabled(visible);
    for (auto& o : additionalsToDeactivate)
        if (auto* object = o.Get()) object->SetActive(visible);
}

void MBTweenAnimation::SetEndState(float delay)
{
    ShowObjects(true);
    for (auto& entry : tweens) {
        auto* tween = entry.tween.Get();
        if (!tween) continue;
        // Every tween is put back first, so that one still waiting out its delay already shows its
        // begin state. This call also disables the tween, so it has to come before the call that
        // starts the run.
        tween->SetBeginStateImmediately();
        tween->SetEndState(entry.delay + delay, tween->duration);
    }
    isAnimationRunning = true;
    SetEnabled(true);
}

void MBTweenAnimation::SetBeginState(float delay)
{
    const float total = TotalDuration();
    for (auto& entry : tweens) {
        auto* tween = entry.tween.Get();
        if (!tween) continue;
        if (entry.isForwardOnlyTween) {
            tween->SetBeginStateImmediately();
        } else {
            // The tween that finished last going forward starts first going back.
            tween->SetEndStateImmediately();
            // With a total of 0.5, a tween of 0.3 s delayed by 0.2 starts back at once, and one of
            // 0.4 s without delay waits 0.1 s, so the forward timing is mirrored.
            tween->SetBeginState(total - (tween->duration + entry.delay) + delay, tween->duration);
        }
    }
    isAnimationRunning = true;
    SetEnabled(true);
}

void MBTweenAnimation::SetBeginStateImmediately()
{
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        auto* tween = tweens[i].tween.Get();
        if (!tween) {
            engine::Log::Error("MBTweenAnimation tween not set up " + std::to_string(i) + " " + Name());
            continue;
        }
        tween->SetBeginStateImmediately();
    }
    ShowObjects(false);
    // A run cut short ends here: with the component off, nothing else would clear the flag, and
    // whoever waits while it runs (the popup stack) would wait for ever.
    isAnimationRunning = false;
    SetEnabled(false);
}

void MBTweenAnimation::SetEndStateImmediately()
{
    ShowObjects(true);
    for (auto& entry : tweens)
        if (auto* tween = entry.tween.Get()) tween->SetEndStateImmediately();
    isAnimationRunning = false;
    SetEnabled(false);
}

bool MBTweenAnimation::IsInBeginState() const
{
    // Entries without a tween do not count, so a group with no tweens at all answers true here and
    // in IsInEndState.
    for (const auto& entry : tweens)
        if (auto* tween = entry.tween.Get(); tween && !tween->IsInBeginState()) return false;
    return true;
}

bool MBTweenAnimation::IsInEndState() const
{
    for (const auto& entry : tweens)
        if (auto* tween = entry.tween.Get(); tween && !tween->IsInEndState()) return false;
    return true;
}

void MBTweenAnimation::Update()
{
    // Reached a frame after a run has ended, or once the flag was cleared from outside; polling
    // stops without an event.
    if (!isAnimationRunning) {
        SetEnabled(false);
        return;
    }
    // A tween stays enabled through its delay and its run and disables itself at the end, so one
    // enabled tween keeps the whole group running. A tween that loops by itself never lets the
    // group finish.
    for (const auto& entry : tweens)
        if (auto* tween = entry.tween.Get(); tween && tween->IsEnabled()) return;

    // Cleared before the events, so that listeners see the run as over; a looping restart below
    // sets it again. If a tween was stopped halfway, neither branch is taken and the run ends
    // without an event.
    isAnimationRunning = false;
    if (IsInBeginState()) {
        OnBeginStateSet.Invoke();
        switch (looping) {
        case LoopType::PingPong: SetEndState(0.f); break;
        case LoopType::Loop: SetBeginState(0.f); break;
        default: ShowObjects(false); break;
        }
    } else if (IsInEndState()) {
        OnEndStateSet.Invoke();
        switch (looping) {
        case LoopType::PingPong: SetBeginState(0.f); break;
        case LoopType::Loop: SetEndState(0.f); break;
        default: break;
        }
    }
}

// Clip animation ------------------------------------------------------------------------------

MBTweenAnimationClip::MBTweenAnimationClip(const MBTweenAnimationClip& other) = default;

void MBTweenAnimationClip::Awake()
{
    if (!anim) anim = GetComponent<engine::Animation>();
}

void MBTweenAnimationClip::PlayClip(std::shared_ptr<engine::AnimationClip> clip, float delay)
{
    StartCoroutine(PlayRoutine(std::move(clip), delay));
}

engine::Routine MBTweenAnimationClip::PlayRoutine(std::shared_ptr<engine::AnimationClip> clip, float delay)
{
    isInBeginState = false;
    isInEndState = false;
    if (delay > 0.f) co_await engine::WaitForSeconds(delay);
    run_.isAnimationRunning = true;
    if (auto* player = anim.Get(); player && clip) {
        player->Stop();
        player->Play(clip->Name());
        while (anim && anim->IsPlaying()) co_await engine::WaitForNextFrame{};
    }
    run_.isAnimationRunning = false;
    isInBeginState = clip && clip == setBeginStateClip;
    isInEndState = clip && clip == setEndStateClip;
}

void MBTweenAnimationClip::ApplyClipImmediately(const std::shared_ptr<engine::AnimationClip>& clip)
{
    auto* player = anim.Get();
    if (!player || !clip) return;
    player->Stop();
    player->Play(clip->Name());
    // Normalized time 1 is the end of the clip. Sample writes that pose while the clip is still
    // playing, so Stop has to come after it.
    if (auto* state = player->GetState(clip->Name())) state->SetNormalizedTime(1.f);
    player->Sample();
    player->Stop();
}

void MBTweenAnimationClip::SetBeginStateImmediately()
{
    ApplyClipImmediately(setBeginStateClip);
    // Set even when there was no clip or player to apply, so the state asked for is always the one
    // reported.
    isInBeginState = true;
    isInEndState = false;
}

void MBTweenAnimationClip::SetEndStateImmediately()
{
    ApplyClipImmediately(setEndStateClip);
    isInEndState = true;
    isInBeginState = false;
}

// Composite -----------------------------------------------------------------------------------

engine::Event<>& MBTweenAnimationComposite::OnEndStateSetEvent()
{
    return showAnim ? showAnim->OnEndStateSetEvent() : _unbound;
}

engine::Event<>& MBTweenAnimationComposite::OnBeginStateSetEvent()
{
    return hideAnim ? hideAnim->OnBeginStateSetEvent() : _unbound;
}

bool MBTweenAnimationComposite::IsAnimationRunning() const
{
    // Either half running counts, so a caller that waits on this flag covers both showing and
    // hiding.
    return (showAnim && showAnim->IsAnimationRunning()) || (hideAnim && hideAnim->IsAnimationRunning());
}

void MBTweenAnimationComposite::SetIsAnimationRunning(bool)
{
    throw std::logic_error("MBTweenAnimationComposite: the running flag cannot be written");
}
