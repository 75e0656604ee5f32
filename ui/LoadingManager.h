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
    std::vector<engine::Ref<LoadingView>> _loadingViewTemplates;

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
    SplashScreen* CurrentSplashScreen() const { return _splashScreen.Get(); }

    static constexpr std::string_view SplashScreenPath = "Prefabs/SplashScreen";

    rx::ReadOnlyReactiveProperty<float> LoadingProgress() const { return _loadingProgress; }
    // The progress now, for readers that poll it each frame.
    float CurrentProgress() const { return _loadingProgress.Value(); }
    rx::ReadOnlyReactiveProperty<std::string> PreviousSceneName() const { return _previousSceneName; }
    rx::ReadOnlyReactiveProperty<std::string> CurrentSceneName() const { return _currentSceneName; }
    bool IsLoading() const { return _loadingCorr.IsRunning(); }

    // Binds the parameters into the active scene's root container and loads it; null when the
    // scene has no root container.
    DependancyContainer* InitSceneRootContainer(const std::vector<SceneParameter>& additionalDiParams,
                                                const std::vector<ServiceRef>& toBind);
    DependancyContainer* LastRootContainer() const { return lastRootContainer.Get(); }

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

    engine::Fresh<bool> _loadingAsync;
    engine::Fresh<bool> _runCompleted;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<IGameFlow*> _gameFlowController;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAggregator;
    engine::Fresh<rx::ReactiveProperty<float>, engine::Real(0.f)> _loadingProgress;
    engine::Fresh<rx::ReactiveProperty<std::string>> _previousSceneName;
    engine::Fresh<rx::ReactiveProperty<std::string>, InitialSceneNameText> _currentSceneName;
    engine::Fresh<std::map<LoadingViewTypes, engine::Ref<LoadingView>>> _loadingViews;
    engine::Fresh<engine::Ref<SplashScreen>> _splashScreen;
    engine::Fresh<engine::RoutineHandle> _loadingCorr;
    engine::Fresh<engine::Ref<DependancyContainer>> lastRootContainer;
    engine::Fresh<bool> _disposed;
};

} // namespace MinigameCommons
