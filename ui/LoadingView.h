#pragma once

// The loading screens the scene loader drives: it shows one before a scene change and hides it
// after. A view clears IsShowing / IsHiding when its animation has ended; the scene loader waits
// on those flags.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Routine.h"
#include "frame/MBTweenAnimation.h"
#include "server/model/JsonValue.h"

#include <glm/vec3.hpp>

#include <cstdint>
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
    // The logged-in player's id; none while no server context with a user controller exists.
    virtual std::optional<std::int64_t> CurrentPlayerId() const { return std::nullopt; }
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

// The view side of every scene change: the scene loader calls Init once, SetVisibleImmediate(false),
// then rounds of Show ... (waits while IsShowing) ... Hide ... (waits while IsHiding). A kind of
// view fills in the virtual steps.
class LoadingView : public engine::Component {
public:
    // Editor data; a kind's own references sit in its own data, beside these.
    struct Data {
        engine::Ref<engine::Camera> _camera;
        LoadingViewTypes _viewType = LoadingViewTypes::Default;
        engine::Ref<engine::GameObject> _loadingIndicatorRoot;
        // The player's numeric id while the view is shown, and the build's version.
        engine::Ref<engine::Text> _playerId;
        engine::Ref<engine::Text> _buildVersionText;
        // Filled with the running load's progress while the view is on screen.
        engine::Ref<engine::Image> progressBar;
        engine::Ref<engine::Text> progressLabel;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("viewType", &Data::_viewType));
        }
    };
    Data data;

    LoadingView() = default;
    // Copies the editor data; a copy starts idle.
    LoadingView(const LoadingView& other);

    LoadingViewTypes ViewType() const { return data._viewType; }

    void Init(Audio::SoundManager* soundManager, IGameFlow* gameFlowController);
    void Show(const LoadingViewData& loadingViewData);
    void Hide();
    // Nothing without an indicator.
    void EnableLoadingIndicator(bool enable);

    virtual void SetVisibleImmediate(bool isVisible);
    virtual void OnInit() {}
    virtual void OnHide() {}
    virtual void OnHideComplete();
    virtual void OnShow();
    virtual void Dispose() {}

    // From Show until the hide has completed (or while made visible at once).
    bool IsVisible() const { return run_.visible; }
    const LoadingViewData& ViewData() const { return run_.viewData; }
    // The loader waits while either holds: the kind clears them when its animation has ended.
    bool IsShowing() const { return run_.isShowing; }
    bool IsHiding() const { return run_.isHiding; }

    void Awake() override;
    // After the routines, so the bar shows this frame's progress.
    void LateUpdate() override;

protected:
    void OnDestroy() override { Dispose(); }
    void ShowingEnded() { run_.isShowing = false; }
    void HidingEnded() { run_.isHiding = false; }
    void SetVisible(bool visible) { run_.visible = visible; }
    Audio::SoundManager* Sounds() const { return run_.soundManager; }

private:
    struct Run {
        LoadingViewData viewData;
        bool isShowing = false;
        bool isHiding = false;
        Audio::SoundManager* soundManager = nullptr;
        IGameFlow* gameFlowController = nullptr;
        bool visible = false;
        engine::Ref<LoadingManager> manager;
        float shownProgress = -1.f;
    };
    engine::Fresh<Run> run_;
};

// The plain animated screen. Its show animation runs from its begin state, the screen shown, to
// its end state, the screen gone: showing plays it backwards, hiding forwards. Both are timed in
// real time (the tweens ignore the time scale), so that a scene change asked for while a
// minigame holds the time scale at 0 (a reconnect from a paused run) still ends.
class DefaultLoadingView : public LoadingView {
public:
    // Beside the base's references in LoadingView::data.
    struct Data {
        engine::Ref<engine::GameObject> _viewRoot;
        engine::Ref<MBTweenAnimation> _showAnimation;
    };
    Data data;

    DefaultLoadingView() = default;
    DefaultLoadingView(const DefaultLoadingView& other) = default;

    void SetVisibleImmediate(bool isVisible) override;
    void OnInit() override;
    void OnShow() override;
    void OnHide() override {}
    void Dispose() override;

    void Update() override;

private:
    engine::Routine Showing();
    float TotalDuration() const;

    struct Run {
        bool animationStarted = false;
        float animationTime = 0.f;
        engine::RoutineHandle showing;
    };
    engine::Fresh<Run> run_;
};

// Turns its object about its forward axis on the frame's scaled time (it stands still at time
// scale 0); the default turns clockwise at half a turn per second.
class LoadingIndicator : public engine::Component {
public:
    struct Data {
        float _rotationSpeed = -180.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("rotationSpeed", &Data::_rotationSpeed));
        }
    };
    Data data;

    void LateUpdate() override;
};

} // namespace MinigameCommons
