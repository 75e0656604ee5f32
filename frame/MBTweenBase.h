#pragma once
// Base of the tween components: each moves one property of one target between a begin state
// (factor 0) and an end state (factor 1) while the component is enabled.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "frame/Easing.h"

#include <cstdint>
#include <functional>

enum class EasingMethod : std::int32_t { None = 0, Curve = 1, EaseIn = 2, EaseOut = 3, EaseInOut = 4, DoubleCurve = 5 };
enum class LoopType : std::int32_t { None = 0, Loop = 1, PingPong = 2 };

class MBTweenBase : public engine::Component {
public:
    std::function<void()> OnCompleteAction;
    float duration = 1.f;
    float durationScale = 1.f;
    float delay = 0.f;
    EasingMethod easingMethod = EasingMethod::None;
    QZR::EasingType easingType = QZR::EasingType::Linear;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    engine::AnimationCurve beginStateCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    engine::AnimationCurve endStateCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    LoopType looping = LoopType::None;
    bool ignoreTimeScale = false;
    engine::Event<> OnEndStateSet;
    engine::Event<> OnBeginStateSet;
    engine::Event<> OnEndStateSetStarted;
    engine::Event<> OnBeginStateSetStarted;

    float tweenFactor = 0.f;
    float currentTime = 0.f;
    float currentDelay = 0.f;
    float timeStepMultiplier = 1.f;
    float selectedDelay = 0.f;
    const engine::AnimationCurve* currentCurve = nullptr;

    MBTweenBase() = default;
    // Copies the editor data; listeners and the completion callback stay with the original.
    // Written out: the curve in use is re-pointed at the copy's own curve.
    MBTweenBase(const MBTweenBase& other);

    virtual bool IsInBeginState() const;
    virtual bool IsInEndState() const;
    // The creation step: an enabled tween jumps to its begin state and runs towards its end.
    virtual void OnCreated();
    virtual void UpdateTweenWithFactor(float factor) = 0;

    void SetEndState(float newDelay, float newDuration);
    void SetBeginState(float newDelay, float newDuration);
    void SetEndState() { SetEndState(delay, duration); }
    void SetBeginState() { SetBeginState(delay, duration); }
    void SetEndStateImmediately();
    void SetBeginStateImmediately();
    void Stop() { SetEnabled(false); }
    // Resuming has no caller; it freezes the run exactly like Stop.
    void Resume() { SetEnabled(false); }

    float GetTweenFactor(float relativeTime) const;
    void EndStateSet();
    void BeginStateSet();
    void SetCurrentCurve(bool isBeginState);
    float GetDeltaTime() const;
    void SubscribeToEditorUpdates() {}
    void UnsubscribeFromEditorUpdates() {}

    // Seconds a whole run lasts.
    float RunLength() const { return duration * durationScale; }

    void Awake() override { OnCreated(); }
    void Update() override;

private:
    void RunCompleteAction();
    // currentTime over the run length; a run of zero length counts as done in its direction,
    // so the state tests never divide by zero.
    float RelativeTime() const;
};
