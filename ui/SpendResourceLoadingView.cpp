#include "ui/SpendResourceLoadingView.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "services/AudioEvents.h"
#include "services/SoundManager.h"
#include "services/SoundsEnum.h"

#include <algorithm>

namespace MinigameCommons {
namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active)
{
    if (engine::GameObject* go = object.Get()) go->SetActive(active);
}

void SetActive(engine::Component* component, bool active)
{
    if (component) component->GetGameObject()->SetActive(active);
}

// The clip waits are bounded by the clip's own length in real time: a clip that never reports
// its end (missing, looping, or held by a stopped time scale) cannot keep the scene from loading.
float ClipLength(const engine::Animation* animation)
{
    if (!animation) return 0.f;
    const engine::AnimationClip* clip = animation->Clip().get();
    return clip ? clip->Length() : 0.f;
}

float Duration(const engine::Ref<MBTweenAnimation>& animation)
{
    // The scale stretches the tween's own length: 0.5 seconds at a scale of 2 give a wait of 1
    // second. A missing tween gives 0.
    MBTweenAnimation* a = animation.Get();
    return a ? a->TotalDuration() * a->DurationScale() : 0.f;
}

} // namespace

void SpendResourceLoadingView::ResourceConfig::Hide() const
{
    // The tweens are put back to their begin state before the roots go inactive, so the next
    // showing starts from the hidden look.
    if (MBTweenAnimation* back = BackShowAnimation.Get()) back->SetBeginStateImmediately();
    if (MBTweenAnimation* label = SpendLabelAnimation.Get()) label->SetBeginStateImmediately();
    SetActive(Root, false);
    SetActive(ResourceRoot, false);
}

void SpendResourceLoadingView::OnInit()
{
    SetActive(data._loadingLabelRoot, false);
    SetActive(data._view, false);
    for (const ResourceConfig& config : data._resourceConfigs) {
        for (MBTweenAnimation* animation : {config.BackShowAnimation.Get(), config.SpendLabelAnimation.Get()}) {
            if (!animation) continue;
            for (const TweenEntry& entry : animation->tweens)
                if (MBTweenBase* tween = entry.tween.Get()) tween->ignoreTimeScale = true;
        }
        for (engine::Animation* clip : {config.SpinAnimation.Get(), config.BreakAnimation.Get()})
            if (clip) clip->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
        config.Hide();
    }
}

void SpendResourceLoadingView::SetVisibleImmediate(bool isVisible)
{
    SetVisible(isVisible);
    EnableLoadingIndicator(isVisible);
    SetActive(data._view, isVisible);
}

void SpendResourceLoadingView::OnShow()
{
    LoadingView::OnShow();
    const LoadingViewData& viewData = ViewData();
    const ResourceConfig* config = nullptr;
    if (viewData.Resource) {
        for (const ResourceConfig& candidate : data._resourceConfigs)
            if (candidate.ResourceName == viewData.Resource->ResourceName) {
                config = &candidate;
                break;
            }
    }
    if (!config) {
        // Nothing to fly: the plain look with the indicator, and the loader goes on at once.
        run_.current = nullptr;
        SetVisibleImmediate(true);
        ShowingEnded();
        return;
    }
    run_.current = config;
    run_.startPos = viewData.Resource->Position;
    run_.targetPos = config->MoveInTarget ? config->MoveInTarget->Position() : glm::vec3(0.f);
    SetActive(data._view, true);
    StopRoutines();
    SetActive(config->Root, true);
    run_.showAnimation = StartCoroutine(ShowChain(config));

    if (!Sounds()) return;
    if (config->ResourceName == "ticket")
        Sounds()->PlaySound(SoundsEnum::minigame_start_challenge, Audio::PlayModes::Single,
                            Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    else if (config->ResourceName == "trainingTicket")
        Sounds()->PlaySound(SoundsEnum::minigame_start_practice, Audio::PlayModes::Single,
                            Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

void SpendResourceLoadingView::FlightStep(const ResourceConfig& config, float fraction)
{
    engine::GameObject* resource = config.ResourceRoot.Get();
    if (!resource) return;
    engine::Transform* transform = resource->GetTransform();
    transform->SetPosition(glm::mix(run_.startPos, run_.targetPos, fraction));
    const float scale = config.ScaleOverLifeTime.Evaluate(fraction);
    transform->SetLocalScale(glm::vec3(scale));
}

engine::Routine SpendResourceLoadingView::ShowChain(const ResourceConfig* config)
{
    // Flight.
    SetActive(config->ResourceRoot, true);
    SetActive(config->MoveInRoot, true);
    float elapsed = 0.f;
    while (elapsed <= config->FlyingDuration && config->FlyingDuration > 0.f) {
        FlightStep(*config, std::clamp(elapsed / config->FlyingDuration, 0.f, 1.f));
        co_await engine::WaitForNextFrame{};
        elapsed += engine::Time::UnscaledDeltaTime();
    }
    FlightStep(*config, 1.f);
    if (engine::GameObject* resource = config->ResourceRoot.Get())
        resource->GetTransform()->SetPosition(run_.targetPos);

    // Spin.
    engine::Animation* spin = config->SpinAnimation.Get();
    SetActive(spin, true);
    if (spin) spin->Play();
    for (float waited = 0.f; spin && spin->IsPlaying() && waited < ClipLength(spin);
         waited += engine::Time::UnscaledDeltaTime())
        co_await engine::WaitForNextFrame{};
    if (MBTweenAnimation* back = config->BackShowAnimation.Get()) back->SetEndState(0.f);
    co_await engine::WaitForSecondsRealtime(Duration(config->BackShowAnimation));
    SetActive(config->SpinAnimation.Get(), false);
    SetActive(data._loadingLabelRoot, true);

    // Break.
    if (MBTweenAnimation* label = config->SpendLabelAnimation.Get()) label->SetEndState(0.f);
    engine::Animation* breaking = config->BreakAnimation.Get();
    SetActive(breaking, true);
    if (breaking) breaking->Play();
    SetActive(config->BreakParticlesRoot, true);
    const float labelDuration = Duration(config->SpendLabelAnimation);
    co_await engine::WaitForSecondsRealtime(labelDuration);
    for (float waited = labelDuration; breaking && breaking->IsPlaying() && waited < ClipLength(breaking);
         waited += engine::Time::UnscaledDeltaTime())
        co_await engine::WaitForNextFrame{};
    EnableLoadingIndicator(true);
    SetActive(config->BreakAnimation.Get(), false);
    ShowingEnded();
}

void SpendResourceLoadingView::OnHide()
{
    ShowingEnded();
    if (run_.showAnimation.IsRunning()) StopCoroutine(run_.showAnimation);
    run_.showAnimation = engine::RoutineHandle{};
    if (run_.hidingRoutine.IsRunning()) StopCoroutine(run_.hidingRoutine);
    run_.hidingRoutine = StartCoroutine(Hiding(run_.current));
}

engine::Routine SpendResourceLoadingView::Hiding(const ResourceConfig* config)
{
    SetActive(data._loadingLabelRoot, false);
    EnableLoadingIndicator(false);
    if (config) {
        if (MBTweenAnimation* back = config->BackShowAnimation.Get()) back->SetBeginState(0.f);
        co_await engine::WaitForSecondsRealtime(Duration(config->BackShowAnimation));
    }
    HidingEnded();
    SetActive(data._view, false);
    OnHideComplete();
}

void SpendResourceLoadingView::OnHideComplete()
{
    if (const ResourceConfig* config = run_.current) SetActive(config->BreakParticlesRoot, false);
    LoadingView::OnHideComplete();
}

void SpendResourceLoadingView::StopRoutines()
{
    if (run_.showAnimation.IsRunning()) StopCoroutine(run_.showAnimation);
    if (run_.hidingRoutine.IsRunning()) StopCoroutine(run_.hidingRoutine);
    run_.showAnimation = engine::RoutineHandle{};
    run_.hidingRoutine = engine::RoutineHandle{};
}

void SpendResourceLoadingView::Dispose()
{
    StopRoutines();
}

} // namespace MinigameCommons
