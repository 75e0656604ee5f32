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
    if (engine::Camera* camera = _camera.Get()) camera->SetEnabled(false);
    OnInit();
    if (engine::Text* version = _buildVersionText.Get()) version->SetText(BuildInfo::BuildVersion());
}

void LoadingView::Init(Audio::SoundManager* manager, IGameFlow* gameFlowController)
{
    soundManager = manager;
    _gameFlowController = gameFlowController;
    if (engine::GameObject* go = GetGameObject()) _manager = go->GetComponentInParent<LoadingManager>(true);
}

void LoadingView::Show(const LoadingViewData& loadingViewData)
{
    ViewData = loadingViewData;
    IsShowing = true;
    _visible = true;
    _shownProgress = -1.f;
    if (engine::Camera* camera = _camera.Get()) camera->SetEnabled(true);
    // Without a server context yet the label keeps what it showed last.
    if (engine::Text* label = _playerId.Get(); label && _gameFlowController)
        if (const std::optional<std::int64_t> id = _gameFlowController->CurrentPlayerId()) {
            label->GetGameObject()->SetActive(true);
            label->SetText(std::to_string(*id));
        }
    OnShow();
}

void LoadingView::Hide()
{
    IsHiding = true;
    if (engine::Text* label = _playerId.Get()) label->GetGameObject()->SetActive(false);
    OnHide();
}

void LoadingView::OnShow()
{
    if (_gameFlowController) _gameFlowController->LoadingViewShowing(false);
}

void LoadingView::OnHideComplete()
{
    _visible = false;
    if (engine::Camera* camera = _camera.Get()) camera->SetEnabled(false);
    if (_gameFlowController) _gameFlowController->LoadingViewShowing(true);
}

void LoadingView::SetVisibleImmediate(bool isVisible)
{
    _visible = isVisible;
    EnableLoadingIndicator(isVisible);
}

void LoadingView::EnableLoadingIndicator(bool enable)
{
    if (engine::GameObject* indicator = _loadingIndicatorRoot.Get()) indicator->SetActive(enable);
}

void LoadingView::LateUpdate()
{
    if (!_visible) return;
    const LoadingManager* manager = _manager.Get();
    const float progress = manager ? manager->CurrentProgress() : 0.f;
    // Rewriting the label only when the shown percentage changes keeps the frame free of text work.
    if (std::lround(progress * 100.f) == std::lround(_shownProgress * 100.f)) return;
    _shownProgress = progress;
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(progress);
    if (engine::Text* label = progressLabel.Get()) label->SetText(std::to_string(std::lround(progress * 100.f)) + "%");
}

// The default view ---------------------------------------------------------------------------

void DefaultLoadingView::OnInit()
{
    if (MBTweenAnimation* animation = _showAnimation.Get())
        for (const TweenEntry& entry : animation->tweens)
            if (MBTweenBase* tween = entry.tween.Get()) tween->ignoreTimeScale = true;
}

float DefaultLoadingView::TotalDuration() const
{
    MBTweenAnimation* animation = _showAnimation.Get();
    return animation ? animation->TotalDuration() * animation->DurationScale() : 0.f;
}

void DefaultLoadingView::SetVisibleImmediate(bool isVisible)
{
    LoadingView::SetVisibleImmediate(isVisible);
    if (MBTweenAnimation* animation = _showAnimation.Get()) {
        if (isVisible)
            animation->SetBeginStateImmediately();
        else
            animation->SetEndStateImmediately();
    }
    // A screen that is gone takes no touches from the scene beneath.
    if (!isVisible)
        if (engine::GameObject* root = _viewRoot.Get()) root->SetActive(false);
}

void DefaultLoadingView::OnShow()
{
    if (engine::GameObject* root = _viewRoot.Get()) root->SetActive(true);
    LoadingView::OnShow();
    animationStarted = false;
    if (_showing.IsRunning()) StopCoroutine(_showing);
    _showing = engine::RoutineHandle{};
    if (ViewData.IsInstantShow) {
        SetVisibleImmediate(true);
        IsShowing = false;
        return;
    }
    _showing = StartCoroutine(Showing());
}

engine::Routine DefaultLoadingView::Showing()
{
    if (MBTweenAnimation* animation = _showAnimation.Get()) {
        animation->SetEndStateImmediately();
        animation->SetBeginState(0.f);
    }
    EnableLoadingIndicator(false);
    co_await engine::WaitForSecondsRealtime(TotalDuration());
    IsShowing = false;
}

void DefaultLoadingView::Update()
{
    if (!IsHiding) return;
    MBTweenAnimation* animation = _showAnimation.Get();
    if (!animationStarted) {
        // An unfinished appearance runs to its end first.
        if (animation && animation->IsAnimationRunning()) return;
        if (animation) {
            animation->SetBeginStateImmediately();
            animation->SetEndState(0.f);
        }
        EnableLoadingIndicator(false);
        animationStarted = true;
        animationTime = 0.f;
    }
    animationTime += engine::Time::UnscaledDeltaTime();
    if (animationTime > TotalDuration()) {
        animationStarted = false;
        IsHiding = false;
        if (engine::GameObject* root = _viewRoot.Get()) root->SetActive(false);
        OnHideComplete();
    }
}

void DefaultLoadingView::Dispose()
{
    if (_showing.IsRunning()) StopCoroutine(_showing);
    _showing = engine::RoutineHandle{};
}

void LoadingIndicator::LateUpdate()
{
    GetTransform()->Rotate(glm::vec3(0.f, 0.f, _rotationSpeed * engine::Time::DeltaTime()));
}

} // namespace MinigameCommons
