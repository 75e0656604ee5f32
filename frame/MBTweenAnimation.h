#pragma once
// Tween animations: show (run towards the end state) or hide (towards the begin state) a part
// of the screen by a group of tweens, by a clip of the legacy clip player, or by a pair of them.

#include "engine/core/Fresh.h"
#include "engine/anim/Animation.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenBase.h"

#include <memory>
#include <vector>

// The two states are not opposites: while a run is under way an animation can be in neither, so
// test the one that is meant instead of negating the other.
class MBTweenAnimationAbstract : public ExtendedComponent {
public:
    virtual engine::Event<>& OnEndStateSetEvent() = 0;
    virtual engine::Event<>& OnBeginStateSetEvent() = 0;
    virtual bool IsAnimationRunning() const = 0;
    virtual void SetIsAnimationRunning(bool running) = 0;
    virtual bool IsInBeginState() const = 0;
    virtual bool IsInEndState() const = 0;
    virtual void SetEndState(float delay) = 0;
    virtual void SetBeginState(float delay) = 0;
    virtual void SetBeginStateImmediately() = 0;
    virtual void SetEndStateImmediately() = 0;
};

struct TweenEntry {
    engine::Ref<MBTweenBase> tween;
    // Seconds, added to the delay given to the group call. It takes the place of the tween's own
    // delay, which the group does not read.
    float delay = 0.f;
    // When the group goes back, such a tween jumps to its begin state at once. It still counts
    // towards the total duration, and so shifts the start of the others.
    bool isForwardOnlyTween = false;
};

class MBTweenAnimation : public MBTweenAnimationAbstract {
public:
    engine::Ref<engine::GameObject> rootToDeactivate;
    std::vector<engine::Ref<engine::Renderer>> renderersToDeactivate;
    std::vector<engine::Ref<engine::GameObject>> additionalsToDeactivate;
    std::vector<TweenEntry> tweens;
    // Restarts the group as a whole once all its tweens are done; it is separate from the looping
    // of a single tween.
    LoopType looping = LoopType::None;
    engine::Event<> OnEndStateSet;
    engine::Event<> OnBeginStateSet;
    // Any negative value stands for not computed. Code that edits the tweens in place has to set
    // it back, as SetTweens does, or the old total is used.
    float totalDuration = -100.f;
    float durationScale = 1.f;
    bool isAnimationRunning = false;

    MBTweenAnimation() = default;

    std::vector<TweenEntry>& Tweens() { return tweens; }
    void SetTweens(std::vector<TweenEntry> entries) { tweens = std::move(entries); totalDuration = -100.f; }
    // Longest tween duration plus entry delay, without the scale; cached once computed.
    float TotalDuration();
    float DurationScale() const { return durationScale; }
    // Reaches only the tweens held at the time of the call; entries set later keep their own
    // scale.
    void SetDurationScale(float scale);

    engine::Event<>& OnEndStateSetEvent() override { return OnEndStateSet; }
    engine::Event<>& OnBeginStateSetEvent() override { return OnBeginStateSet; }
    bool IsAnimationRunning() const override { return isAnimationRunning; }
    // Clearing the flag does not stop the tweens: they run on by themselves, but the group no
    // longer reports their end.
    void SetIsAnimationRunning(bool running) override { isAnimationRunning = running; }
    bool IsInBeginState() const override;
    bool IsInEndState() const override;
    void SetEndState(float delay) override;
    void SetBeginState(float delay) override;
    void SetBeginStateImmediately() override;
    void SetEndStateImmediately() override;

    void Update() override;

private:
    void ShowObjects(bool visible);
};

class MBTweenAnimationClip : public MBTweenAnimationAbstract {
public:
    engine::Ref<engine::Animation> anim;
    std::shared_ptr<engine::AnimationClip> setEndStateClip;
    std::shared_ptr<engine::AnimationClip> setBeginStateClip;
    engine::Event<> OnEndStateSet;
    engine::Event<> OnBeginStateSet;
    bool isInBeginState = false;
    bool isInEndState = false;

    MBTweenAnimationClip() = default;
    MBTweenAnimationClip(const MBTweenAnimationClip& other);

    engine::Event<>& OnEndStateSetEvent() override { return OnEndStateSet; }
    engine::Event<>& OnBeginStateSetEvent() override { return OnBeginStateSet; }
    bool IsAnimationRunning() const override { return run_.isAnimationRunning; }
    void SetIsAnimationRunning(bool running) override { run_.isAnimationRunning = running; }
    bool IsInBeginState() const override { return isInBeginState; }
    bool IsInEndState() const override { return isInEndState; }
    void SetEndState(float delay) override { PlayClip(setEndStateClip, delay); }
    void SetBeginState(float delay) override { PlayClip(setBeginStateClip, delay); }
    void SetBeginStateImmediately() override;
    void SetEndStateImmediately() override;

    void PlayClip(std::shared_ptr<engine::AnimationClip> clip, float delay);
    void ApplyClipImmediately(const std::shared_ptr<engine::AnimationClip>& clip);

    void Awake() override;

private:
    // Takes the clip by value, so that the coroutine holds its own share of it across the waits.
    engine::Routine PlayRoutine(std::shared_ptr<engine::AnimationClip> clip, float delay);

    struct Run {
        bool isAnimationRunning = false;
    };
    engine::Fresh<Run> run_;
};

// Each call reaches one half only: towards the end state the show half, towards the begin state
// the hide half. A missing half makes the call do nothing and its state test answer false.
class MBTweenAnimationComposite : public MBTweenAnimationAbstract {
public:
    engine::Ref<MBTweenAnimationAbstract> showAnim;
    engine::Ref<MBTweenAnimationAbstract> hideAnim;

    MBTweenAnimationComposite() = default;
    MBTweenAnimationComposite(const MBTweenAnimationComposite& other) = default;

    engine::Event<>& OnEndStateSetEvent() override;
    engine::Event<>& OnBeginStateSetEvent() override;
    bool IsAnimationRunning() const override;
    // The running flag belongs to the two animations: writing it throws std::logic_error.
    void SetIsAnimationRunning(bool running) override;
    bool IsInBeginState() const override { return hideAnim && hideAnim->IsInBeginState(); }
    bool IsInEndState() const override { return showAnim && showAnim->IsInEndState(); }
    void SetEndState(float delay) override { if (showAnim) showAnim->SetEndState(delay); }
    void SetBeginState(float delay) override { if (hideAnim) hideAnim->SetBeginState(delay); }
    void SetBeginStateImmediately() override { if (hideAnim) hideAnim->SetBeginStateImmediately(); }
    void SetEndStateImmediately() override { if (showAnim) showAnim->SetEndStateImmediately(); }

private:
    // Handed out while a half is missing, so that callers can always subscribe.
    engine::Event<> _unbound;
};
