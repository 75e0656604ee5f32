#pragma once

// The loading screens the scene loader drives: it shows one before a scene change and hides it
// after. A view clears IsShowing / IsHiding when its animation has ended; the scene loader waits
// on those flags.

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "frame/MBTweenAnimation.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>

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

// Where a spent resource starts its flight (world space, z 0) and which resource it is
// ("ticket", "trainingTicket").
struct SpentResourceFlight {
    glm::vec3 Position{0.f};
    std::string ResourceName;
};

// Passed by value through the loader, so the flight of a ResourceLoadingViewData lives here and
// survives the copy into this type.
struct LoadingViewData {
    LoadingViewTypes ViewType = LoadingViewTypes::Default;
    bool IsInstantShow = false;
    std::optional<SpentResourceFlight> Resource;
};

// The request of the flying-resource view.
struct ResourceLoadingViewData : LoadingViewData {
    ResourceLoadingViewData(glm::vec3 position, std::string resourceName)
    {
        ViewType = LoadingViewTypes::ResourceSpend;
        Resource = SpentResourceFlight{position, std::move(resourceName)};
    }
};

class LoadingView : public engine::Component {
public:
    LoadingViewTypes ViewType = LoadingViewTypes::Default;
    engine::Fresh<bool> IsShowing;
    engine::Fresh<bool> IsHiding;

    // Shows and hides the view; without one the view shows and hides at once. Its tweens run on
    // unscaled time, so a scene change asked for while the time scale is 0 still ends.
    engine::Ref<MBTweenAnimationAbstract> showHideAnimation;
    // The indicator SetVisibleImmediate switches; its camera is enabled while the view shows.
    engine::Ref<engine::GameObject> loadingIndicator;
    engine::Ref<engine::Camera> viewCamera;
    // The visible screen: active from Show to the end of the hide, so a hidden view takes no
    // touches from the scene beneath.
    engine::Ref<engine::GameObject> viewRoot;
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

    // Nothing without an indicator.
    void EnableLoadingIndicator(bool enable);

    bool IsVisible() const { return _visible; }
    const LoadingViewData& Data() const { return _data; }

    // After the routines, so the bar shows this frame's progress.
    void LateUpdate() override;

protected:
    void OnDestroy() override { Dispose(); }
    virtual void OnShown();
    virtual void OnHidden();

    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<IGameFlow*> _gameFlowController;
    engine::Fresh<LoadingViewData> _data;
    engine::Fresh<bool> _visible;

private:
    void Subscribe();

    engine::Fresh<engine::Ref<MBTweenAnimationAbstract>> _subscribed;
    // Hide came while the view was still appearing: the hide starts once it has appeared.
    engine::Fresh<bool> _hideAfterShow;
    engine::Fresh<engine::Event<>::Id> _shownListener;
    engine::Fresh<engine::Event<>::Id> _hiddenListener;
    engine::Fresh<engine::Ref<LoadingManager>> _manager;
    engine::Fresh<float, -1.f> _shownProgress;
};

// Turns its object about its forward axis on the frame's scaled time (it stands still at time
// scale 0); the default turns clockwise at half a turn per second.
class LoadingIndicator : public engine::Component {
public:
    float _rotationSpeed = -180.f;

    void LateUpdate() override;
};

} // namespace MinigameCommons
