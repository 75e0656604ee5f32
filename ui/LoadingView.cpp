#include "ui/LoadingView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/BuildInfo.h"
#include "ui/LoadingManager.h"

#include <cmath>
#include <string>

namespace MinigameCommons {

// Here, where the camera, image and text it refers to are complete.
LoadingView::LoadingView(const LoadingView& other) = default;

void LoadingView::Awake()
{
    if (engine::Camera* camera = data._camera.Get()) camera->SetEnabled(false);
    OnInit();
    if (engine::Text* version = data._buildVersionText.Get()) version->SetText(BuildInfo::BuildVersion());
}

void LoadingView::Init(Audio::SoundManager* manager, IGameFlow* gameFlowController)
{
    run_.soundManager = manager;
    run_.gameFlowController = gameFlowController;
    if (engine::GameObject* go = GetGameObject()) run_.manager = go->GetComponentInParent<LoadingManager>(true);
}

void LoadingView::Show(const LoadingViewData& loadingViewData)
{
    run_.viewData = loadingViewData;
    run_.isShowing = true;
    run_.visible = true;
    run_.shownProgress = -1.f;
    if (engine::Camera* camera = data._camera.Get()) camera->SetEnabled(true);
    // Without a server context yet the label keeps what it showed last.
    if (engine::Text* label = data._playerId.Get(); label && run_.gameFlowController)
        if (const std::optional<std::int64_t> id = run_.gameFlowController->CurrentPlayerId()) {
            label->GetGameObject()->SetActive(true);
            label->SetText(std::to_string(*id));
        }
    OnShow();
}

void LoadingView::Hide()
{
    run_.isHiding = true;
    if (engine::Text* label = data._playerId.Get()) label->GetGameObject()->SetActive(false);
    OnHide();
}

void LoadingView::OnShow()
{
    if (run_.gameFlowController) run_.gameFlowController->LoadingViewShowing(false);
}

void LoadingView::OnHideComplete()
{
    run_.visible = false;
    if (engine::Camera* camera = data._camera.Get()) camera->SetEnabled(false);
    if (run_.gameFlowController) run_.gameFlowController->LoadingViewShowing(true);
}

void LoadingView::SetVisibleImmediate(bool isVisible)
{
    run_.visible = isVisible;
    EnableLoadingIndicator(isVisible);
}

void LoadingView::EnableLoadingIndicator(bool enable)
{
    if (engine::GameObject* indicator = data._loadingIndicatorRoot.Get()) indicator->SetActive(enable);
}

void LoadingView::LateUpdate()
{
    if (!run_.visible) return;
    const LoadingManager* manager = run_.manager.Get();
    const float progress = manager ? manager->CurrentProgress() : 0.f;
    // Rewriting the label only when the shown percentage changes keeps the frame free of text work.
    if (std::lround(progress * 100.f) == std::lround(run_.shownProgress * 100.f)) return;
    run_.shownProgress = progress;
    if (engine::Image* bar = data.progressBar.Get()) bar->SetFillAmount(progress);
    if (engine::Text* label = data.progressLabel.Get())
        label->SetText(std::to_string(std::lround(progress * 100.f)) + "%");
}

// The default view ---------------------------------------------------------------------------

void DefaultLoadingView::OnInit()
{
    if (MBTweenAnimation* animation = data._showAnimation.Get())
        for (const TweenEntry& entry : animation->tweens)
            if (MBTweenBase* tween = entry.tween.Get()) tween->ignoreTimeScale = true;
}

float DefaultLoadingView::TotalDuration() const
{
    MBTweenAnimation* animation = data._showAnimation.Get();
    return animation ? animation->TotalDuration() * animation->DurationScale() : 0.f;
}

void DefaultLoadingView::SetVisibleImmediate(bool isVisible)
{
    LoadingView::SetVisibleImmediate(isVisible);
    if (MBTweenAnimation* animation = data._showAnimation.Get()) {
        if (isVisible)
            animation->SetBeginStateImmediately();
        else
            animation->SetEndStateImmediately();
    }
    // A screen that is gone takes no touches from the scene beneath.
    if (!isVisible)
        if (engine::GameObject* root = data._viewRoot.Get()) root->SetActive(false);
}

void DefaultLoadingView::OnShow()
{
    if (engine::GameObject* root = data._viewRoot.Get()) root->SetActive(true);
    LoadingView::OnShow();
    run_.animationStarted = false;
    if (run_.showing.IsRunning()) StopCoroutine(run_.showing);
    run_.showing = engine::RoutineHandle{};
    if (ViewData().IsInstantShow) {
        SetVisibleImmediate(true);
        ShowingEnded();
        return;
    }
    run_.showing = StartCoroutine(Showing());
}

engine::Routine DefaultLoadingView::Showing()
{
    if (MBTweenAnimation* animation = data._showAnimation.Get()) {
        animation->SetEndStateImmediately();
        animation->SetBeginState(0.f);
    }
    EnableLoadingIndicator(false);
    co_await engine::WaitForSecondsRealtime(TotalDuration());
    ShowingEnded();
}

void DefaultLoadingView::Update()
{
    if (!IsHiding()) return;
    MBTweenAnimation* animation = data._showAnimation.Get();
    if (!run_.animationStarted) {
        // An unfinished appearance runs to its end first.
        if (animation && animation->IsAnimationRunning()) return;
        if (animation) {
            animation->SetBeginStateImmediately();
            animation->SetEndState(0.f);
        }
        EnableLoadingIndicator(false);
        run_.animationStarted = true;
        run_.animationTime = 0.f;
    }
    run_.animationTime += engine::Time::UnscaledDeltaTime();
    if (run_.animationTime > TotalDuration()) {
        run_.animationStarted = false;
        HidingEnded();
        if (engine::GameObject* root = data._viewRoot.Get()) root->SetActive(false);
        OnHideComplete();
    }
}

void DefaultLoadingView::Dispose()
{
    if (run_.showing.IsRunning()) StopCoroutine(run_.showing);
    run_.showing = engine::RoutineHandle{};
}

void LoadingIndicator::LateUpdate()
{
    GetTransform()->Rotate(glm::vec3(0.f, 0.f, data._rotationSpeed * engine::Time::DeltaTime()));
}

} // namespace MinigameCommons
