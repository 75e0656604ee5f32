/*
 * Moves a loading screen through its show and hide animation and tells the application root when
 * it starts to cover the game and when it is gone. Show and Hide raise IsShowing or IsHiding and
 * start the animation; the listeners added by Subscribe call OnShown and OnHidden at its ends, and
 * these clear the flags. A Hide that comes too early is kept in _hideAfterShow until OnShown.
 * While the view is visible, LateUpdate copies the manager's progress to the bar and the label.
 */
#include "ui/LoadingView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/LoadingManager.h"

#include <cmath>
#include <string>

namespace MinigameCommons {

// Here, where the camera, image and text it refers to are complete.
LoadingView::LoadingView(const LoadingView& other) = default;

void LoadingView::Init(Audio::SoundManager* soundManager, IGameFlow* gameFlowController)
{
    _soundManager = soundManager;
    _gameFlowController = gameFlowController;
    if (engine::GameObject* go = GetGameObject()) _manager = go->GetComponentInParent<LoadingManager>(true);
    Subscribe();
}

void LoadingView::Subscribe()
{
    MBTweenAnimationAbstract* animation = showHideAnimation.Get();
    // Init, Show and Hide all come through here, so an animation assigned after Init is still
    // picked up, while one already subscribed does not get its listeners twice.
    if (!animation || _subscribed.Get() == animation) return;
    _subscribed = animation;
    if (auto* tweens = dynamic_cast<MBTweenAnimation*>(animation))
        for (const TweenEntry& entry : tweens->tweens)
            if (MBTweenBase* tween = entry.tween.Get()) tween->ignoreTimeScale = true;
    engine::Ref<LoadingView> self(this);
    _shownListener = animation->OnEndStateSetEvent().Add([self] {
        if (LoadingView* view = self.Get()) view->OnShown();
    });
    _hiddenListener = animation->OnBeginStateSetEvent().Add([self] {
        if (LoadingView* view = self.Get()) view->OnHidden();
    });
}

void LoadingView::SetVisibleImmediate(bool visible)
{
    _visible = visible;
    if (engine::GameObject* root = viewRoot.Get()) root->SetActive(visible);
    if (engine::GameObject* indicator = loadingIndicator.Get()) indicator->SetActive(visible);
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get()) {
        if (visible)
            animation->SetEndStateImmediately();
        else
            animation->SetBeginStateImmediately();
    }
    if (engine::Camera* camera = viewCamera.Get()) camera->SetEnabled(visible);
}

void LoadingView::EnableLoadingIndicator(bool enable)
{
    if (engine::GameObject* indicator = loadingIndicator.Get()) indicator->SetActive(enable);
}

void LoadingView::Show(const LoadingViewData& data)
{
    Subscribe();
    _data = data;
    IsShowing = true;
    IsHiding = false;
    _hideAfterShow = false;
    _visible = true;
    // No real progress rounds to -100 percent, so the first LateUpdate after Show writes the label
    // even at 0.
    _shownProgress = -1.f;
    if (engine::GameObject* root = viewRoot.Get()) root->SetActive(true);
    if (_gameFlowController) _gameFlowController->LoadingViewShowing(false);
    if (engine::Camera* camera = viewCamera.Get()) camera->SetEnabled(true);
    if (engine::GameObject* indicator = loadingIndicator.Get()) indicator->SetActive(true);
    MBTweenAnimationAbstract* animation = showHideAnimation.Get();
    if (data.IsInstantShow || !animation) {
        if (animation) animation->SetEndStateImmediately();
        // Cleared by hand, so the scene loader does not wait for an animation that is not played.
        IsShowing = false;
        return;
    }
    animation->SetEndState(0.f);
}

void LoadingView::Hide()
{
    Subscribe();
    // Raised even if the hide has to wait, so the scene loader stays through the rest of the
    // appearance and the whole hide.
    IsHiding = true;
    MBTweenAnimationAbstract* animation = showHideAnimation.Get();
    // Cutting the appearance short would jump the screen; it runs to its end first.
    if (IsShowing && animation && animation->IsAnimationRunning()) {
        _hideAfterShow = true;
        return;
    }
    IsShowing = false;
    // With no animation there is no event to call OnHidden, so it is called directly.
    if (!animation) {
        OnHidden();
        return;
    }
    animation->SetBeginState(0.f);
}

void LoadingView::OnShown()
{
    IsShowing = false;
    if (!_hideAfterShow) return;
    _hideAfterShow = false;
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get()) animation->SetBeginState(0.f);
}

void LoadingView::OnHidden()
{
    // Reaching the begin state without a Hide must not tell the root that the game is ready.
    const bool wasHiding = IsHiding;
    IsHiding = false;
    _visible = false;
    if (wasHiding && _gameFlowController) _gameFlowController->LoadingViewShowing(true);
    if (engine::GameObject* indicator = loadingIndicator.Get()) indicator->SetActive(false);
    if (engine::Camera* camera = viewCamera.Get()) camera->SetEnabled(false);
    if (engine::GameObject* root = viewRoot.Get()) root->SetActive(false);
}

void LoadingView::Dispose()
{
    // Uses the animation that was subscribed, not showHideAnimation: the listener ids belong to it
    // even if the field has been given another one since.
    if (MBTweenAnimationAbstract* animation = _subscribed.Get()) {
        animation->OnEndStateSetEvent().Remove(_shownListener);
        animation->OnBeginStateSetEvent().Remove(_hiddenListener);
    }
    _subscribed = nullptr;
}

void LoadingView::LateUpdate()
{
    if (!_visible) return;
    const LoadingManager* manager = _manager.Get();
    const float progress = manager ? manager->CurrentProgress() : 0.f;
    // Rewriting the label only when the shown percentage changes keeps the frame free of text work.
    if (std::lround(progress * 100.f) == std::lround(_shownProgress * 100.f)) return;
    // The bar moves in whole percent steps too: after 0.448, shown as 45%, a progress of 0.452
    // changes nothing and 0.456 sets 46%.
    _shownProgress = progress;
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(progress);
    if (engine::Text* label = progressLabel.Get()) label->SetText(std::to_string(std::lround(progress * 100.f)) + "%");
}

void LoadingIndicator::LateUpdate()
{
    // At the default speed a frame of 0.02 s turns it by -3.6 degrees.
    GetTransform()->Rotate(glm::vec3(0.f, 0.f, _rotationSpeed * engine::Time::DeltaTime()));
}

} // namespace MinigameCommons
