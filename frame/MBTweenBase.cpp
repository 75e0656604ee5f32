/*
 * Runs one tween over time. Starting a run sets its direction, delay and clock and enables the
 * component; Update then waits out the delay, moves the clock forwards or backwards, eases the
 * result into a factor and passes that to the derived class. Being enabled is what marks a run as
 * under way, and the sign of the time step tells which state it heads for. At the end of a run the
 * completion callback comes first, then either a looping restart or the event.
 */
#include "frame/MBTweenBase.h"

#include "engine/core/Time.h"

#include <limits>

MBTweenBase::MBTweenBase(const MBTweenBase& other)
    : engine::Component(other), duration(other.duration), durationScale(other.durationScale), delay(other.delay),
      easingMethod(other.easingMethod), easingType(other.easingType), curve(other.curve),
      beginStateCurve(other.beginStateCurve), endStateCurve(other.endStateCurve), looping(other.looping),
      ignoreTimeScale(other.ignoreTimeScale), tweenFactor(other.tweenFactor), currentTime(other.currentTime),
      currentDelay(other.currentDelay), timeStepMultiplier(other.timeStepMultiplier),
      selectedDelay(other.selectedDelay)
{
    // The pointer aims at a member of its own object; copied as it is, it would dangle once the
    // original is destroyed. With no curve in use it stays null.
    if (other.currentCurve == &other.curve) currentCurve = &curve;
    else if (other.currentCurve == &other.beginStateCurve) currentCurve = &beginStateCurve;
    else if (other.currentCurve == &other.endStateCurve) currentCurve = &endStateCurve;
}

float MBTweenBase::RelativeTime() const
{
    const float length = RunLength();
    if (length == 0.f) return timeStepMultiplier > 0.f ? 1.f : 0.f;
    return currentTime / length;
}

bool MBTweenBase::IsInBeginState() const
{
    // The direction counts as well as the time: a new tween stands at time 0 but points forward,
    // so it is not in its begin state until it has been sent there.
    return !IsEnabled() && timeStepMultiplier <= 0.f && RelativeTime() <= std::numeric_limits<float>::denorm_min();
}

bool MBTweenBase::IsInEndState() const
{
    return !IsEnabled() && timeStepMultiplier >= 0.f && RelativeTime() >= 1.f;
}

void MBTweenBase::OnCreated()
{
    if (!IsEnabled()) return;
    SetBeginStateImmediately();
    SetEndState(delay, duration);
}

void MBTweenBase::SetCurrentCurve(bool isBeginState)
{
    if (easingMethod == EasingMethod::DoubleCurve) currentCurve = isBeginState ? &beginStateCurve : &endStateCurve;
    else if (easingMethod == EasingMethod::Curve) currentCurve = &curve;
}

void MBTweenBase::SetEndState(float newDelay, float newDuration)
{
    // The delay and the duration passed in replace the current ones, and the duration stays for
    // later runs. The target is not touched before the first Update after the delay.
    selectedDelay = newDelay;
    duration = newDuration;
    tweenFactor = 0.f;
    SetEnabled(true);
    timeStepMultiplier = 1.f;
    currentTime = 0.f;
    currentDelay = 0.f;
    OnEndStateSetStarted.Invoke();
    SetCurrentCurve(false);
}

void MBTweenBase::SetBeginState(float newDelay, float newDuration)
{
    selectedDelay = newDelay;
    duration = newDuration;
    tweenFactor = 1.f;
    SetEnabled(true);
    currentDelay = 0.f;
    timeStepMultiplier = -1.f;
    // Needs the new duration, so it follows that assignment. A duration of 0.5 with a scale of 2
    // starts the clock at 1 s and counts down.
    currentTime = RunLength();
    OnBeginStateSetStarted.Invoke();
    SetCurrentCurve(true);
}

void MBTweenBase::SetBeginStateImmediately()
{
    SetCurrentCurve(true);
    tweenFactor = 0.f;
    currentTime = 0.f;
    // Without the backward direction IsInBeginState would answer false after this jump.
    timeStepMultiplier = -1.f;
    UpdateTweenWithFactor(0.f);
    SetEnabled(false);
    OnBeginStateSetStarted.Invoke();
}

void MBTweenBase::SetEndStateImmediately()
{
    SetCurrentCurve(false);
    timeStepMultiplier = 1.f;
    tweenFactor = 1.f;
    currentTime = RunLength();
    UpdateTweenWithFactor(1.f);
    SetEnabled(false);
    OnEndStateSetStarted.Invoke();
}

float MBTweenBase::GetTweenFactor(float t) const
{
    switch (easingMethod) {
    case EasingMethod::None: return t;
    case EasingMethod::Curve:
    // Until a run or a jump has chosen a curve there is none, and the time passes through
    // unchanged.
    case EasingMethod::DoubleCurve: return currentCurve ? currentCurve->Evaluate(t) : t;
    case EasingMethod::EaseIn: return QZR::Easing::EaseIn(t, easingType);
    case EasingMethod::EaseOut: return QZR::Easing::EaseOut(t, easingType);
    case EasingMethod::EaseInOut: return QZR::Easing::EaseInOut(t, easingType);
    }
    return t;
}

void MBTweenBase::EndStateSet()
{
    switch (looping) {
    // A restart uses the tween's own delay, not the one the finished run was started with, and a
    // looping tween does not raise this event.
    case LoopType::PingPong: SetBeginState(delay, duration); break;
    case LoopType::Loop: SetEndState(delay, duration); break;
    default: OnEndStateSet.Invoke(); break;
    }
}

void MBTweenBase::BeginStateSet()
{
    switch (looping) {
    case LoopType::PingPong: SetEndState(delay, duration); break;
    case LoopType::Loop: SetBeginState(delay, duration); break;
    default: OnBeginStateSet.Invoke(); break;
    }
}

float MBTweenBase::GetDeltaTime() const
{
    return ignoreTimeScale ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
}

// A copy runs, so that the action may replace itself (chained runs do).
void MBTweenBase::RunCompleteAction()
{
    if (!OnCompleteAction) return;
    auto action = OnCompleteAction;
    action();
}

void MBTweenBase::Update()
{
    const float dt = GetDeltaTime();
    currentDelay += dt;
    // The frame that completes the delay moves by its full step: with a delay of 0.1 and steps of
    // 0.04, the third frame is the first to move, by 0.04.
    if (currentDelay < selectedDelay) return;

    currentTime += dt * timeStepMultiplier;
    const float length = RunLength();
    if (timeStepMultiplier > 0.f && currentTime > length) {
        tweenFactor = GetTweenFactor(1.f);
        // Disabled before the callback and the looping, since both may start a new run; disabling
        // afterwards would stop that run.
        SetEnabled(false);
        currentTime = length;
        RunCompleteAction();
        EndStateSet();
    } else if (timeStepMultiplier < 0.f && currentTime < 0.f) {
        tweenFactor = GetTweenFactor(0.f);
        SetEnabled(false);
        currentTime = 0.f;
        RunCompleteAction();
        BeginStateSet();
    } else {
        // A run of zero length gets here only when no time has passed, and the test avoids
        // dividing by zero.
        tweenFactor = GetTweenFactor(length == 0.f ? 0.f : currentTime / length);
    }
    // Reads the member because a restart above has already set it to the start of the new run.
    UpdateTweenWithFactor(tweenFactor);
}
