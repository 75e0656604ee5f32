#pragma once

// The one way to change scenes: behind a loading view, through the empty scene, then the target
// with its physics settings and its root container wired with the caller's scene parameters.
// Kept across scene changes by its owner (DontDestroyOnLoad).

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/DependancyContainer.h"
#include "frame/SceneParameter.h"
#include "ui/LoadingView.h"
#include "ui/SplashScreen.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}

namespace MinigameCommons {

class LoadingManager : public engine::Component {
public:
    // Spelled as an array too, so that it can give the current scene's starting value.
    static constexpr char InitialSceneNameText[] = "InitialScene";
    static constexpr std::string_view InitialSceneName = InitialSceneNameText;
    static constexpr std::string_view EmptySceneName = "EmptyScene";
    static constexpr std::string_view DefaultSceneName = "MainScene";
    static constexpr std::string_view TrayGameSceneName = "TrayGame";
    static constexpr std::string_view TrommelGameSceneName = "TrommelGame";
    static constexpr std::string_view CitySmashSceneName = "CitySmash";
    static constexpr std::string_view DropDownSceneName = "DropDown";
    static constexpr std::string_view RollJumpSceneName = "RollJump";
    static constexpr std::string_view TargetHitSceneName = "TargetHit";
    static constexpr std::string_view DunkMasterSceneName = "DunkMaster";

    // One template per view type; the first template of a type is the one used.
    struct Data {
        std::vector<engine::Ref<LoadingView>> _loadingViewTemplates;
    };
    Data data;

    LoadingManager() = default;
    // Copies the editor data (the view templates); a copy starts idle.
    LoadingManager(const LoadingManager& other) = default;

    void Init(IGameFlow* gameFlowController, Audio::SoundManager* soundManager, Analytics::AnalyticsAggregator* analyticsAggregator);

    // Completes when the load has ended. While a load runs, and for a scene name that is not in
    // the build, it completes at once and changes nothing.
    engine::Task<> LoadScene(std::string sceneName, LoadingViewData loadingViewData,
                             std::vector<SceneParameter> additionalDiParams = {});

    // Shows the splash screen; completes with the splash's own result when its sequence has ended.
    engine::Task<bool> ShowSplashScreen();
    void UpdateSplashScreen();
    void ClearSplashScreen();
    SplashScreen* CurrentSplashScreen() const { return run_.splashScreen.Get(); }

    static constexpr std::string_view SplashScreenPath = "Prefabs/SplashScreen";

    rx::ReadOnlyReactiveProperty<float> LoadingProgress() const { return run_.loadingProgress; }
    // The progress now, for readers that poll it each frame.
    float CurrentProgress() const { return run_.loadingProgress.Value(); }
    rx::ReadOnlyReactiveProperty<std::string> PreviousSceneName() const { return run_.previousSceneName; }
    rx::ReadOnlyReactiveProperty<std::string> CurrentSceneName() const { return run_.currentSceneName; }
    bool IsLoading() const { return run_.loadingCorr.IsRunning(); }

    // Binds the parameters into the active scene's root container and loads it; null when the
    // scene has no root container.
    DependancyContainer* InitSceneRootContainer(const std::vector<SceneParameter>& additionalDiParams,
                                                const std::vector<ServiceRef>& toBind);
    DependancyContainer* LastRootContainer() const { return run_.lastRootContainer.Get(); }

    void DeInitSceneDependancies();
    void DeInit() { DeInitSceneDependancies(); }
    void Dispose();

    LoadingView* GetViewByType(LoadingViewTypes viewType);
    LoadingView* CreateView(LoadingViewTypes viewType);

protected:
    void OnDestroy() override;

private:
    engine::Routine LoadSceneAsync(std::string sceneName, LoadingViewData loadingViewData,
                                   std::vector<SceneParameter> additionalDiParams);
    void SendEvent(std::string_view eventName, const std::string& sceneName);

    struct Run {
        bool loadingAsync = false;
        bool runCompleted = false;
        Audio::SoundManager* soundManager = nullptr;
        IGameFlow* gameFlowController = nullptr;
        Analytics::AnalyticsAggregator* analyticsAggregator = nullptr;
        rx::ReactiveProperty<float> loadingProgress{0.f};
        rx::ReactiveProperty<std::string> previousSceneName;
        rx::ReactiveProperty<std::string> currentSceneName{std::string(InitialSceneNameText)};
        std::map<LoadingViewTypes, engine::Ref<LoadingView>> loadingViews;
        engine::Ref<SplashScreen> splashScreen;
        engine::RoutineHandle loadingCorr;
        engine::Ref<DependancyContainer> lastRootContainer;
        bool disposed = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace MinigameCommons
