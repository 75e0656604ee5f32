#pragma once

// The loading screens the scene loader drives: it shows one before a scene change and hides it
// after. A view clears IsShowing / IsHiding when its animation has ended; the scene loader waits
// on those flags.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "frame/MBTweenAnimation.h"

namespace Audio {
class SoundManager;
}

namespace engine {
class Camera;
class Image;
class Text;
} // namespace engine

namespace MinigameCommons {

class LoadingManager;

// What the loading screens tell the application root: false as one starts showing, true once
// it has hidden (the root's Ready).
class IGameFlow {
public:
    virtual ~IGameFlow() = default;
    virtual void LoadingViewShowing(bool ready) = 0;
};

// Which of the loading screens a scene change shows.
enum class LoadingViewTypes { Default = 0, ResourceSpend = 1 };

struct LoadingViewData {
    LoadingViewTypes ViewType = LoadingViewTypes::Default;
    bool IsInstantShow = false;
};

class LoadingView : public engine::Component {
public:
    LoadingViewTypes ViewType = LoadingViewTypes::Default;
    bool IsShowing = false;
    bool IsHiding = false;

    // Shows and hides the view; without one the view shows and hides at once.
    engine::Ref<MBTweenAnimationAbstract> showHideAnimation;
    // The indicator SetVisibleImmediate switches; its camera is enabled while the view shows.
    engine::Ref<engine::GameObject> loadingIndicator;
    engine::Ref<engine::Camera> viewCamera;
    // Filled with the running load's progress while the view is on screen.
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Text> progressLabel;

    LoadingView() = default;
    // Copies the editor data; a copy starts idle and unsubscribed.
    LoadingView(const LoadingView& other);

    virtual void Init(Audio::SoundManager* soundManager, IGameFlow* gameFlowController);
    virtual void SetVisibleImmediate(bool visible);
    virtual void Show(const LoadingViewData& data);
    virtual void Hide();
    virtual void Dispose();

    bool IsVisible() const { return _visible; }
    const LoadingViewData& Data() const { return _data; }

    // After the routines, so the bar shows this frame's progress.
    void LateUpdate() override;

protected:
    void OnDestroy() override { Dispose(); }
    virtual void OnShown();
    virtual void OnHidden();

    Audio::SoundManager* _soundManager = nullptr;
    IGameFlow* _gameFlowController = nullptr;
    LoadingViewData _data;
    bool _visible = false;

private:
    void Subscribe();

    engine::Ref<MBTweenAnimationAbstract> _subscribed;
    engine::Event<>::Id _shownListener = 0;
    engine::Event<>::Id _hiddenListener = 0;
    engine::Ref<LoadingManager> _manager;
    float _shownProgress = -1.f;
};

} // namespace MinigameCommons
