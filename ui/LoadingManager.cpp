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
    run_.gameFlowController = gameFlowController;
    run_.soundManager = soundManager;
    run_.analyticsAggregator = analyticsAggregator;
}

void LoadingManager::SendEvent(std::string_view eventName, const std::string& sceneName)
{
    if (!run_.analyticsAggregator) return;
    run_.analyticsAggregator->GetEvent(eventName)
        .AddParam("os", engine::Application::PlatformName())
        .AddParam("screen_name", sceneName)
        .Send();
}

engine::Task<> LoadingManager::LoadScene(std::string sceneName, LoadingViewData loadingViewData,
                                         std::vector<SceneParameter> additionalDiParams)
{
    engine::TaskCompletionSource<> done;
    if (run_.loadingCorr.IsRunning() || run_.disposed) {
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
        if (sceneName != DefaultSceneName && run_.soundManager) run_.soundManager->StopSound(SoundsEnum::lobby_music);
        run_.previousSceneName.SetValue(run_.currentSceneName.Value());
        run_.currentSceneName.SetValue(sceneName);
        SendEvent("loading_start", sceneName);

        run_.runCompleted = false;
        run_.loadingCorr = StartCoroutine(LoadSceneAsync(sceneName, loadingViewData, std::move(additionalDiParams)));
        engine::Ref<LoadingManager> self(this);
        run_.loadingCorr.OnFinished([self, done, sceneName, viewType = loadingViewData.ViewType] {
            LoadingManager* manager = self.Get();
            // Stopped by shutdown or by the manager's destruction: the load did not finish, so
            // neither the finish event nor the music follows.
            if (!manager || manager->run_.disposed) {
                done.TrySetResult();
                return;
            }
            // The routine failed part-way (the scene's own start-up threw): clear the running
            // load so that later loads run, and take the loading screen away.
            if (!manager->run_.runCompleted) {
                manager->run_.loadingAsync = false;
                manager->run_.loadingCorr = engine::RoutineHandle{};
                manager->run_.loadingProgress.SetValue(0.f);
                auto it = manager->run_.loadingViews.find(viewType);
                if (it != manager->run_.loadingViews.end() && it->second && it->second->IsVisible()) it->second->Hide();
                done.TrySetException(std::make_exception_ptr(
                    std::runtime_error("LoadingManager: the load of \"" + sceneName + "\" failed")));
                return;
            }
            try {
                manager->SendEvent("loading_finish", sceneName);
                if (sceneName == DefaultSceneName && manager->run_.soundManager)
                    manager->run_.soundManager->PlayMusic(SoundsEnum::lobby_music);
                done.TrySetResult();
            } catch (...) {
                done.TrySetException(std::current_exception());
            }
        });
    } catch (...) {
        run_.loadingAsync = false;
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
        while (view && view->IsShowing()) co_await engine::WaitForNextFrame{};
    }
    run_.loadingProgress.SetValue(0.1f);
    while (run_.loadingAsync) co_await engine::WaitForNextFrame{};

    DeInitSceneDependancies();

    if (auto empty = engine::SceneManager::LoadSceneAsync(EmptySceneName, engine::LoadSceneMode::Single)) {
        co_await *empty;
    } else {
        engine::Log::Warning("LoadingManager: the empty scene is missing; loading the target directly");
    }

    run_.loadingAsync = true;
    if (auto target = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single)) {
        while (!target->IsDone()) {
            run_.loadingProgress.SetValue(0.1f + 0.8f * target->Progress());
            co_await engine::WaitForNextFrame{};
        }
    }
    ScenePhysicsSettings::LoadSettings(sceneName);
    run_.loadingProgress.SetValue(0.9f);

    if (DependancyContainer* container = InitSceneRootContainer(additionalDiParams, {})) {
        run_.lastRootContainer = container;
        container->DependancyStart();
    } else {
        run_.lastRootContainer = nullptr;
    }

    if (view) {
        view->Hide();
        while (view && view->IsHiding()) co_await engine::WaitForNextFrame{};
    }
    run_.loadingProgress.SetValue(0.f);
    run_.loadingAsync = false;
    run_.runCompleted = true;
    run_.loadingCorr = engine::RoutineHandle{};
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
    run_.lastRootContainer = container;
    container->Load();
    return container;
}

void LoadingManager::DeInitSceneDependancies()
{
    if (!run_.lastRootContainer) {
        run_.lastRootContainer = nullptr;
        return;
    }
    DependancyContainer* container = run_.lastRootContainer.Get();
    run_.lastRootContainer = nullptr;
    container->Dispose();
    engine::Object::Destroy(container);
}

LoadingView* LoadingManager::GetViewByType(LoadingViewTypes viewType)
{
    auto it = run_.loadingViews.find(viewType);
    if (it != run_.loadingViews.end() && it->second) return it->second.Get();
    LoadingView* view = CreateView(viewType);
    if (view) run_.loadingViews[viewType] = view;
    return view;
}

LoadingView* LoadingManager::CreateView(LoadingViewTypes viewType)
{
    for (const engine::Ref<LoadingView>& templ : data._loadingViewTemplates) {
        if (!templ || templ->ViewType() != viewType) continue;
        LoadingView* view = engine::Object::Instantiate(templ.Get(), GetTransform(), false);
        if (!view) return nullptr;
        view->Init(run_.soundManager, run_.gameFlowController);
        view->SetVisibleImmediate(false);
        return view;
    }
    engine::Log::Warning("LoadingManager: no loading view template for the requested type");
    return nullptr;
}

engine::Task<bool> LoadingManager::ShowSplashScreen()
{
    if (run_.splashScreen) ClearSplashScreen();
    auto* templ = engine::Resources::Load<SplashScreen>(SplashScreenPath);
    SplashScreen* splash = templ ? engine::Object::Instantiate(templ, GetTransform(), true) : nullptr;
    if (!splash) {
        // Nothing to wait for: the game goes on without its splash.
        engine::Log::Warning("LoadingManager: no splash screen template");
        engine::TaskCompletionSource<bool> none;
        none.SetResult(false);
        return none.Task();
    }
    run_.splashScreen = splash;
    return splash->Init(run_.soundManager);
}

void LoadingManager::UpdateSplashScreen()
{
    if (SplashScreen* splash = run_.splashScreen.Get()) splash->SetVersionText();
}

void LoadingManager::ClearSplashScreen()
{
    SplashScreen* splash = run_.splashScreen.Get();
    run_.splashScreen = nullptr;
    if (!splash) return;
    splash->Dispose();
    engine::Object::Destroy(splash->GetGameObject());
}

void LoadingManager::Dispose()
{
    if (run_.disposed) return;
    run_.disposed = true;
    ClearSplashScreen();
    if (run_.loadingCorr.IsRunning()) run_.loadingCorr.Stop();
    run_.loadingCorr = engine::RoutineHandle{};
    run_.loadingAsync = false;
    run_.loadingProgress.Dispose();
    for (auto& [type, view] : run_.loadingViews) {
        if (!view) continue;
        view->Dispose();
        engine::Object::Destroy(view->GetGameObject());
    }
    run_.loadingViews.clear();
    DeInitSceneDependancies();
}

void LoadingManager::OnDestroy() { Dispose(); }

} // namespace MinigameCommons
