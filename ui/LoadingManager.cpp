#include "ui/LoadingManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/Resources.h"
#include "frame/ScenePhysicsSettings.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "services/SoundsEnum.h"

#include <exception>
#include <stdexcept>

namespace MinigameCommons {

void LoadingManager::Init(IGameFlow* gameFlowController, Audio::SoundManager* soundManager,
                          Analytics::AnalyticsAggregator* analyticsAggregator)
{
    _gameFlowController = gameFlowController;
    _soundManager = soundManager;
    _analyticsAggregator = analyticsAggregator;
}

void LoadingManager::SendEvent(std::string_view eventName, const std::string& sceneName)
{
    if (!_analyticsAggregator) return;
    _analyticsAggregator->GetEvent(eventName)
        .AddParam("os", engine::Application::PlatformName())
        .AddParam("screen_name", sceneName)
        .Send();
}

engine::Task<> LoadingManager::LoadScene(std::string sceneName, LoadingViewData loadingViewData,
                                         std::vector<SceneParameter> additionalDiParams)
{
    engine::TaskCompletionSource<> done;
    if (_loadingCorr.IsRunning() || _disposed) {
        done.SetResult();
        return done.Task();
    }
    // A name missing from the build would leave the player in the empty scene behind a view
    // that never hides; refuse it before anything is torn down.
    if (!engine::SceneManager::IsSceneRegistered(sceneName)) {
        engine::Log::Error("LoadingManager: no scene named \"" + sceneName + "\" in the build");
        done.SetResult();
        return done.Task();
    }
    try {
        if (sceneName != DefaultSceneName && _soundManager) _soundManager->StopSound(SoundsEnum::lobby_music);
        _previousSceneName.SetValue(_currentSceneName.Value());
        _currentSceneName.SetValue(sceneName);
        SendEvent("loading_start", sceneName);

        _runCompleted = false;
        _loadingCorr = StartCoroutine(LoadSceneAsync(sceneName, loadingViewData, std::move(additionalDiParams)));
        engine::Ref<LoadingManager> self(this);
        _loadingCorr.OnFinished([self, done, sceneName, viewType = loadingViewData.ViewType] {
            LoadingManager* manager = self.Get();
            // Stopped by shutdown or by the manager's destruction: the load did not finish, so
            // neither the finish event nor the music follows.
            if (!manager || manager->_disposed) {
                done.TrySetResult();
                return;
            }
            // The routine failed part-way (the scene's own start-up threw): clear the running
            // load so that later loads run, and take the loading screen away.
            if (!manager->_runCompleted) {
                manager->_loadingAsync = false;
                manager->_loadingCorr = engine::RoutineHandle{};
                manager->_loadingProgress.SetValue(0.f);
                auto it = manager->_loadingViews.find(viewType);
                if (it != manager->_loadingViews.end() && it->second && it->second->IsVisible()) it->second->Hide();
                done.TrySetException(std::make_exception_ptr(
                    std::runtime_error("LoadingManager: the load of \"" + sceneName + "\" failed")));
                return;
            }
            try {
                manager->SendEvent("loading_finish", sceneName);
                if (sceneName == DefaultSceneName && manager->_soundManager) manager->_soundManager->PlayMusic(SoundsEnum::lobby_music);
                done.TrySetResult();
            } catch (...) {
                done.TrySetException(std::current_exception());
            }
        });
    } catch (...) {
        _loadingAsync = false;
        done.TrySetException(std::current_exception());
    }
    return done.Task();
}

engine::Routine LoadingManager::LoadSceneAsync(std::string sceneName, LoadingViewData loadingViewData,
                                               std::vector<SceneParameter> additionalDiParams)
{
    // Without a template for the type the scene still changes, only without a loading screen.
    engine::Ref<LoadingView> view(GetViewByType(loadingViewData.ViewType));
    if (view) {
        view->Show(loadingViewData);
        while (view && view->IsShowing) co_await engine::WaitForNextFrame{};
    }
    _loadingProgress.SetValue(0.1f);
    while (_loadingAsync) co_await engine::WaitForNextFrame{};

    DeInitSceneDependancies();

    if (auto empty = engine::SceneManager::LoadSceneAsync(EmptySceneName, engine::LoadSceneMode::Single)) {
        co_await *empty;
    } else {
        engine::Log::Warning("LoadingManager: the empty scene is missing; loading the target directly");
    }

    _loadingAsync = true;
    if (auto target = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single)) {
        while (!target->IsDone()) {
            _loadingProgress.SetValue(0.1f + 0.8f * target->Progress());
            co_await engine::WaitForNextFrame{};
        }
    }
    ScenePhysicsSettings::LoadSettings(sceneName);
    _loadingProgress.SetValue(0.9f);

    if (DependancyContainer* container = InitSceneRootContainer(additionalDiParams, {})) {
        lastRootContainer = container;
        container->DependancyStart();
    } else {
        lastRootContainer = nullptr;
    }

    if (view) {
        view->Hide();
        while (view && view->IsHiding) co_await engine::WaitForNextFrame{};
    }
    _loadingProgress.SetValue(0.f);
    _loadingAsync = false;
    _runCompleted = true;
    _loadingCorr = engine::RoutineHandle{};
}

DependancyContainer* LoadingManager::InitSceneRootContainer(const std::vector<SceneParameter>& additionalDiParams,
                                                            const std::vector<ServiceRef>& toBind)
{
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene) return nullptr;
    DependancyContainer* container = nullptr;
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        auto* candidate = root ? root->GetComponent<DependancyContainer>() : nullptr;
        if (candidate && candidate->IsRoot()) {
            container = candidate;
            break;
        }
    }
    if (!container) return nullptr;

    for (const ServiceRef& service : toBind) container->Bind(service);
    // The container keeps the first binding of a type: an earlier parameter wins over a later
    // one and over the scene's own providers, which Load binds afterwards.
    for (const SceneParameter& parameter : additionalDiParams) {
        if (parameter.IsNull()) continue;
        for (const ServiceRef& service : parameter.Bindings()) container->Bind(service);
    }
    // Known before Load, so that a Load that throws still has its container disposed by the next
    // scene change.
    lastRootContainer = container;
    container->Load();
    return container;
}

void LoadingManager::DeInitSceneDependancies()
{
    if (!lastRootContainer) {
        lastRootContainer = nullptr;
        return;
    }
    DependancyContainer* container = lastRootContainer.Get();
    lastRootContainer = nullptr;
    container->Dispose();
    engine::Object::Destroy(container);
}

LoadingView* LoadingManager::GetViewByType(LoadingViewTypes viewType)
{
    auto it = _loadingViews.find(viewType);
    if (it != _loadingViews.end() && it->second) return it->second.Get();
    LoadingView* view = CreateView(viewType);
    if (view) _loadingViews[viewType] = view;
    return view;
}

LoadingView* LoadingManager::CreateView(LoadingViewTypes viewType)
{
    for (const engine::Ref<LoadingView>& templ : _loadingViewTemplates) {
        if (!templ || templ->ViewType() != viewType) continue;
        LoadingView* view = engine::Object::Instantiate(templ.Get(), GetTransform(), false);
        if (!view) return nullptr;
        view->Init(_soundManager, _gameFlowController);
        view->SetVisibleImmediate(false);
        return view;
    }
    engine::Log::Warning("LoadingManager: no loading view template for the requested type");
    return nullptr;
}

engine::Task<bool> LoadingManager::ShowSplashScreen()
{
    if (_splashScreen) ClearSplashScreen();
    auto* templ = engine::Resources::Load<SplashScreen>(SplashScreenPath);
    SplashScreen* splash = templ ? engine::Object::Instantiate(templ, GetTransform(), true) : nullptr;
    if (!splash) {
        // Nothing to wait for: the game goes on without its splash.
        engine::Log::Warning("LoadingManager: no splash screen template");
        engine::TaskCompletionSource<bool> none;
        none.SetResult(false);
        return none.Task();
    }
    _splashScreen = splash;
    return splash->Init(_soundManager);
}

void LoadingManager::UpdateSplashScreen()
{
    if (SplashScreen* splash = _splashScreen.Get()) splash->SetVersionText();
}

void LoadingManager::ClearSplashScreen()
{
    SplashScreen* splash = _splashScreen.Get();
    _splashScreen = nullptr;
    if (!splash) return;
    splash->Dispose();
    engine::Object::Destroy(splash->GetGameObject());
}

void LoadingManager::Dispose()
{
    if (_disposed) return;
    _disposed = true;
    ClearSplashScreen();
    if (_loadingCorr.IsRunning()) _loadingCorr.Stop();
    _loadingCorr = engine::RoutineHandle{};
    _loadingAsync = false;
    _loadingProgress.Dispose();
    for (auto& [type, view] : _loadingViews) {
        if (!view) continue;
        view->Dispose();
        engine::Object::Destroy(view->GetGameObject());
    }
    _loadingViews.clear();
    DeInitSceneDependancies();
}

void LoadingManager::OnDestroy() { Dispose(); }

} // namespace MinigameCommons
