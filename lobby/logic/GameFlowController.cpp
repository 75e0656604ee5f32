#include "lobby/logic/GameFlowController.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/RemoteConfig.h"
#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"
#include "frame/RateUsBehaviour.h"
#include "frame/ui/FramePrefabs.h"
#include "frame/ui/LoadingManager.h"
#include "frame/ui/MessageBoxManager.h"
#include "frame/ui/MessageBoxPrefab.h"
#include "lobby/logic/RemoteConfigController.h"
#include "lobby/logic/SocialManager.h"
#include "server/connection/ServerResolver.h"
#include "services/LocalizationKeys.h"
#include "services/AnalyticsAdapters.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationLoader.h"
#include "services/SessionTracker.h"
#include "services/SoundManager.h"
#include "services/SpriteManager.h"
#include "services/TextProvider.h"

#include <exception>
#include <utility>

namespace MinigameCommons {

std::shared_ptr<GameFlowController> GameFlowController::_instance;

void GameFlowController::Initialize()
{
    if (_instance) return;
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetRunInBackground(false);
    _instance = std::make_shared<GameFlowController>();
    _instance->FirstTimePlay();
    RateUsBehaviour::ResetRateUsLater();
}

void GameFlowController::Shutdown() { _instance.reset(); }

GameFlowController::GameFlowController()
{
    _remoteConfigController = std::make_shared<Lobby::Logic::RemoteConfigController>();
    // The stored templates of the persistent services (a build that ships its own keeps them).
    FramePrefabs::Register();
    PauseManager::RegisterDefaultPrefab();
    SpriteManager::RegisterDefaultPrefab();
    MessageBoxPrefab::Register();
    // The built-in texts, so that a box shown before the server's file has arrived (a missing
    // endpoint file) reads in words; the server's file is merged over them later.
    LocalizationLoader::InitFromResources();

    InitAppServices();

    if (auto* templ = engine::Resources::Load<engine::GameObject>(FramePrefabs::LoadingManagerPath)) {
        engine::GameObject* go = engine::Object::Instantiate(templ);
        go->SetName("LoadingManager");
        engine::Object::DontDestroyOnLoad(go);
        _loadingManager = go->GetComponent<LoadingManager>();
    }

    _analyticsAggregator = std::make_shared<Analytics::AnalyticsAggregator>();
    _analyticsAggregator->WithAdapter(std::make_shared<Analytics::Adapters::AppAnalyticsAdapter>(_appServices.AsObservable()))
        .WithAdapter(std::make_shared<Analytics::Adapters::SocialNetworkAnalyticsAdapter>())
        .WithAdapter(std::make_shared<Analytics::Adapters::AttributionAdapter>());

    PauseManager::Initialize();
    MainEventHandler::Initialize();

    if (::MessageBoxManager* boxes = MessageBoxPrefab::Instantiate()) {
        boxes->SetGameFlowController(this);
        _messageBoxManager = boxes;
    }

    _socialManager = std::make_unique<Lobby::Logic::AndroidGameServicesManager>();
    _soundManager = Audio::SoundManager::Create();
    _spriteManager = SpriteManager::Create();
    _sessionTracker = Analytics::SessionTracker::Create(_analyticsAggregator);
}

GameFlowController::~GameFlowController()
{
    _life.End();
    // The loader outlives the controller until the engine ends; it must not keep pointers to
    // what goes with it.
    if (LoadingManager* loader = _loadingManager.Get()) loader->Init(nullptr, nullptr, nullptr);
    if (_analyticsAggregator) _analyticsAggregator->Dispose();
}

void GameFlowController::FirstTimePlay()
{
    _analyticsAggregator->GetEvent("app_start").AddParam("os", engine::Application::PlatformName()).Send();
    if (LoadingManager* loader = _loadingManager.Get())
        loader->Init(this, _soundManager.Get(), _analyticsAggregator.get());
    _isInstantShowLoadingView = true;
    Play(false).Forget();
}

rx::ReadOnlyReactiveProperty<std::string> GameFlowController::PreviousSceneName() const
{
    if (LoadingManager* loader = _loadingManager.Get()) return loader->PreviousSceneName();
    return {};
}

rx::ReadOnlyReactiveProperty<std::string> GameFlowController::CurrentSceneName() const
{
    if (LoadingManager* loader = _loadingManager.Get()) return loader->CurrentSceneName();
    return {};
}

engine::Task<> GameFlowController::Play(bool force)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    LoadingManager* loader = _loadingManager.Get();
    if (!loader) {
        engine::Log::Error("GameFlowController: no loading manager; the game cannot change scenes");
        co_return;
    }
    _splashScreenShowingTask = loader->ShowSplashScreen();
    _hasSplashTask = true;

    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (force || !active || active->Name() != LoadingManager::InitialSceneName) {
        engine::Task<> reload = loader->LoadScene(std::string(LoadingManager::InitialSceneName), LoadingViewData{});
        co_await reload;
        if (alive.Expired()) co_return;
    }

    if (!_serverInfo) {
        engine::Task<std::optional<Lobby::Server::ServerInfo>> resolving = ResolveServerInfo();
        std::optional<Lobby::Server::ServerInfo> info = co_await std::move(resolving);
        if (alive.Expired()) co_return;
        _serverInfo = std::move(info);
        if (!_serverInfo) {
            ShowNetworkError(500, "Cannot retrieve server info.").Forget();
            co_return;
        }
    }

    _state.SetValue(ConnectionState::ResolvingLocalization);
    engine::Task<> texts = LocalizationLoader::Init(_serverInfo->LocalizationURL);
    co_await texts;
    if (alive.Expired()) co_return;

    // The server context (login, the lobby's controllers) joins here; until it does, the lobby
    // opens without one.
    _state.SetValue(ConnectionState::Done);

    if (_hasSplashTask) {
        co_await _splashScreenShowingTask;
        if (alive.Expired()) co_return;
        _hasSplashTask = false;
        if (LoadingManager* current = _loadingManager.Get()) current->ClearSplashScreen();
    }
    ReturnToLobby();
}

engine::Task<std::optional<Lobby::Server::ServerInfo>> GameFlowController::ResolveServerInfo()
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    _state.SetValue(ConnectionState::ResolvingUrl);
    int triesLeft = 3;
    // Tasks are held in named locals while awaited: g++ 12 mishandles temporaries that live
    // across a co_await.
    engine::Task<std::optional<Lobby::Server::ServerInfo>> exact = Lobby::Server::ServerResolver::ResolveServerInfo(false);
    std::optional<Lobby::Server::ServerInfo> info = co_await std::move(exact);
    while (!info && !alive.Expired()) {
        _state.SetValue(ConnectionState::Error);
        if (triesLeft == 0) co_return std::nullopt;
        --triesLeft;
        _state.SetValue(ConnectionState::ResolvingUrl);
        engine::Task<std::optional<Lobby::Server::ServerInfo>> fallback =
            Lobby::Server::ServerResolver::ResolveServerInfo(true);
        info = co_await std::move(fallback);
    }
    co_return info;
}

std::vector<SceneParameter> GameFlowController::GetDiParameters()
{
    std::vector<SceneParameter> parameters;
    // The controller is owned by the application, not by the scenes it is bound in.
    parameters.push_back(SceneParameter::OfUnowned(this));
    if (Audio::SoundManager* sound = _soundManager.Get())
        parameters.push_back(SceneParameter::OfUnowned(sound));
    if (::MessageBoxManager* boxes = _messageBoxManager.Get())
        parameters.push_back(SceneParameter::OfUnowned(boxes));
    parameters.push_back(SceneParameter::Of(_analyticsAggregator));
    parameters.push_back(SceneParameter::Of(_remoteConfigController));
    return parameters;
}

void GameFlowController::ReturnToLobby(std::vector<SceneParameter> additionalParameters)
{
    std::vector<SceneParameter> parameters = GetDiParameters();
    for (SceneParameter& p : additionalParameters) parameters.push_back(std::move(p));
    LoadingViewData data;
    data.ViewType = LoadingViewTypes::Default;
    data.IsInstantShow = _isInstantShowLoadingView;
    _isInstantShowLoadingView = false;
    if (LoadingManager* loader = _loadingManager.Get())
        loader->LoadScene(std::string(LoadingManager::DefaultSceneName), data, std::move(parameters)).Forget();
}

void GameFlowController::PlayMinigame(const std::string& minigameName, LoadingViewData loadingViewData,
                                      std::vector<SceneParameter> launchArgs)
{
    std::vector<SceneParameter> parameters = GetDiParameters();
    for (SceneParameter& p : launchArgs) parameters.push_back(std::move(p));
    if (LoadingManager* loader = _loadingManager.Get())
        loader->LoadScene(minigameName, loadingViewData, std::move(parameters)).Forget();
}

engine::Task<> GameFlowController::ShowNetworkError(int code, const std::string& message)
{
    engine::Log::Error("GameFlowController: network error " + std::to_string(code) + ": " + message);
    const engine::LifeToken::Watcher alive = _life.Watch();
    ::MessageBoxManager* boxes = _messageBoxManager.Get();
    if (boxes) {
        engine::Task<bool> waited = boxes->WaitForMessagesToBeComplete();
        co_await waited;
        if (alive.Expired()) co_return;
    }
    if (boxes = _messageBoxManager.Get(); boxes) {
        const std::string text = TextProvider::Translate("NetworkError_HttpRequestError");
        std::string button = TextProvider::Translate("Button_Quit");
        // Untranslated, the term comes back as its key (marked when it is missing altogether).
        if (button == "Button_Quit" || button == ">Button_Quit<") button = "Quit";
        engine::Task<bool> answer = boxes->ShowSimplePopupAsync(text, button);
        try {
            co_await answer;
        } catch (...) {
            // Replaced by another box: the game still ends.
        }
        if (alive.Expired()) co_return;
    }
    Quit();
}

engine::Task<> GameFlowController::ShowNetworkError(const Lobby::Server::HttpTransport::Error& error)
{
    return ShowNetworkError(static_cast<int>(error.Code), error.Message);
}

engine::Task<bool> GameFlowController::ShowRemoteUserConflict(bool isLocalConflict)
{
    ::MessageBoxManager* boxes = _messageBoxManager.Get();
    if (!boxes) {
        engine::Log::Error("GameFlowController: no message boxes to ask about the account conflict");
        co_return false;
    }
    engine::Task<bool> answer = boxes->ShowRemoteUserConflict(isLocalConflict);
    const bool keepAccountPlayer = co_await answer;
    co_return keepAccountPlayer;
}

engine::Task<bool> GameFlowController::ShowSocialConnectError()
{
    using Keys = LocalizationKeys;
    if (_analyticsAggregator)
        _analyticsAggregator->GetEvent("google_play_sign_in").AddParam("google_play_sign_in_result", false).Send();
    ::MessageBoxManager* boxes = _messageBoxManager.Get();
    if (!boxes) co_return false;
    engine::Task<bool> answer =
        boxes->ShowTwoButtonsPopupAsync(TextProvider::Translate(Keys::NetworkError_GooglePlay),
                                        TextProvider::Translate(Keys::Button_Quit),
                                        TextProvider::Translate(Keys::Button_Retry), true);
    try {
        const bool quit = co_await answer;
        co_return quit;
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
    co_return false;
}

engine::Task<> GameFlowController::ShowAdNetworkError()
{
    ::MessageBoxManager* boxes = _messageBoxManager.Get();
    if (!boxes) co_return;
    engine::Task<bool> answer = boxes->ShowSimplePopupAsync(TextProvider::Translate(AdNetworkErrorTerm),
                                                            TextProvider::Translate(LocalizationKeys::Button_OK));
    try {
        co_await answer;
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
}

// The server context's quit (re-scheduling the come-back notifications) joins here with it.
void GameFlowController::QuitGame() { Quit(); }
void GameFlowController::ReStartApp() { Quit(); }

void GameFlowController::Quit() { engine::Application::Quit(); }

void GameFlowController::InitAppServices()
{
    // The instance arrives on the thread that finished the check; it is handed to the main
    // thread before anything of the game sees it, and only while this controller lives.
    const engine::LifeToken::Watcher alive = _life.Watch();
    try {
        engine::platform::AppAnalytics::CheckDependenciesAsync(
            [this, alive](std::shared_ptr<engine::platform::AppAnalytics> instance) {
                engine::MainThread::Post([this, alive, instance = std::move(instance)]() mutable {
                    if (alive.Expired()) return;
                    if (!instance) {
                        engine::Log::Warning("GameFlowController: the app services are unavailable; no remote values this run");
                        return;
                    }
                    _appServices.SetValue(std::move(instance));
                    SyncRemoteConfig().Forget();
                });
            });
    } catch (...) {
        // The game runs without remote values and without the app-analytics service.
        WNX_LOG_SWALLOWED();
    }
}

engine::Task<> GameFlowController::SyncRemoteConfig()
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    engine::platform::RemoteConfig& service = engine::platform::RemoteConfig::Default();
    engine::TaskCompletionSource<bool> fetched;
    service.FetchAsync(std::chrono::duration_cast<std::chrono::seconds>(RemoteConfigCacheExpiration),
                       [fetched](bool ok) { fetched.TrySetResult(ok); });
    engine::Task<bool> fetching = fetched.Task();
    const bool ok = co_await fetching;
    if (alive.Expired()) co_return;
    if (!ok) engine::Log::Warning("GameFlowController: the remote configuration fetch failed; copying the values held");
    service.Activate();
    _remoteConfigController->UpdateParams(service.AllValues());
}

} // namespace MinigameCommons
