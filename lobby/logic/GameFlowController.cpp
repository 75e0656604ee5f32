#include "lobby/logic/GameFlowController.h"

#include "engine/core/Application.h"
#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Browser.h"
#include "engine/platform/RemoteConfig.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "frame/PauseManager.h"
#include "frame/RateUsBehaviour.h"
#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/PurchaseManager.h"
#include "lobby/logic/RemoteConfigController.h"
#include "lobby/logic/ServerContext.h"
#include "lobby/logic/SocialManager.h"
#include "minigames/framework/MinigameManager.h"
#include "server/connection/ServerResolver.h"
#include "services/AnalyticsAdapters.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationKeys.h"
#include "services/LocalizationLoader.h"
#include "services/LocalizationManager.h"
#include "services/SessionTracker.h"
#include "services/SoundManager.h"
#include "services/SpriteManager.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"
#include "ui/AdNetworkManager.h"
#include "ui/DebugMenu.h"
#include "ui/FramePrefabs.h"
#include "ui/LoadingManager.h"
#include "ui/MessageBoxManager.h"
#include "ui/MessageBoxPrefab.h"
#include "ui/TermsAndConditionsPopUp.h"

#include <exception>
#include <utility>

namespace MinigameCommons {

std::shared_ptr<GameFlowController> GameFlowController::_instance;

// Does nothing while an instance exists. The instance is stored before FirstTimePlay, so what Play
// reaches already finds it, whereas code run from the constructor still sees a null _instance.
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

// The slot of the running minigame's manager, bound in every scene as the run's view of the root.
class CurrentMinigameSlot : public Minigames::Framework::IMinigameGameFlow, public ITypeProvider {
public:
    Minigames::Framework::MinigameManager* CurrentMinigameManager() const override { return _manager.Get(); }
    void SetCurrentMinigameManager(Minigames::Framework::MinigameManager* manager) override { _manager = manager; }
    std::vector<ServiceRef> GetTypes() override { return {ServiceRef::Of<Minigames::Framework::IMinigameGameFlow>(this)}; }

private:
    // Reads null once the manager is destroyed, disposed or not.
    engine::Ref<Minigames::Framework::MinigameManager> _manager;
};

GameFlowController::GameFlowController() : _currentMinigameManager(std::make_shared<CurrentMinigameSlot>())
{
    _remoteConfigController = std::make_shared<Lobby::Logic::RemoteConfigController>();
    // The stored templates of the persistent services (a build that ships its own keeps them).
    FramePrefabs::Register();
    PauseManager::RegisterDefaultPrefab();
    SpriteManager::RegisterDefaultPrefab();
    MessageBoxPrefab::Register();
    RateUsPrompt::RegisterDefaultPrefab();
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

    _purchaseManager = std::make_shared<Lobby::Logic::PurchaseManager>();

    PauseManager::Initialize();
    MainEventHandler::Initialize();

    if (::MessageBoxManager* boxes = MessageBoxPrefab::Instantiate()) {
        boxes->SetGameFlowController(this);
        _messageBoxManager = boxes;
    }
    _rateUsPrompt = RateUsPrompt::Create(_analyticsAggregator);

    _localNotificationScheduler = std::make_shared<Lobby::Logic::LocalNotificationScheduler>();
    _socialManager = std::make_unique<Lobby::Logic::AndroidGameServicesManager>();
    _soundManager = Audio::SoundManager::Create();
    _spriteManager = SpriteManager::Create();
    _sessionTracker = Analytics::SessionTracker::Create(_analyticsAggregator);
}

GameFlowController::~GameFlowController()
{
    // Ended first, so that a coroutine or posted callback that resumes later finds its watcher
    // expired and leaves the destroyed members alone.
    _life.End();
    // The menu was given this pointer in FirstTimePlay and has to drop it before the object is
    // gone.
    DebugMenu::ForgetGameFlow(this);
    // The context goes before the services it was given.
    _currentContext.SetValue(nullptr);
    // The loader outlives the controller until the engine ends; it must not keep pointers to
    // what goes with it.
    if (LoadingManager* loader = _loadingManager.Get()) loader->Init(nullptr, nullptr, nullptr);
    if (_analyticsAggregator) _analyticsAggregator->Dispose();
}

// Runs once the constructor is done, so the loader and the menu receive finished services. The
// loader must be initialised before Play asks it for the splash screen.
void GameFlowController::FirstTimePlay()
{
    _analyticsAggregator->GetEvent("app_start").AddParam("os", engine::Application::PlatformName()).Send();
    if (LoadingManager* loader = _loadingManager.Get())
        loader->Init(this, _soundManager.Get(), _analyticsAggregator.get());
    DebugMenu::InitDebugMenu(this);
    // Makes the first lobby load show its loading view at once. ReturnToLobby uses the flag up,
    // and ReConnect sets it again.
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
    using StartResult = Lobby::Logic::ServerContext::StartResult;
    const engine::LifeToken::Watcher alive = _life.Watch();
    LoadingManager* loader = _loadingManager.Get();
    // Without it the game cannot change scenes.
    WNX_CO_GUARD(loader);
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

    if (_serverInfo->ServerDisabled) {
        engine::Task<bool> notice = ProcessServerDisabled(*_serverInfo->ServerDisabled);
        const bool goOn = co_await notice;
        if (alive.Expired() || !goOn) co_return;
    }

    _state.SetValue(ConnectionState::Connecting);
    std::shared_ptr<Lobby::Logic::ServerContext> context = _currentContext.Value();
    if (!context) {
        Lobby::Logic::ServerContextSettings settings;
        if (_configureContext) _configureContext(settings);
        context = std::make_shared<Lobby::Logic::ServerContext>(this, _messageBoxManager.Get(), *_serverInfo,
                                                                _adNetworkManager.Get(), *_purchaseManager,
                                                                *_localNotificationScheduler, _analyticsAggregator,
                                                                std::move(settings));
        _currentContext.SetValue(context);
    }
    if (Ads::AdNetworkManager* ads = _adNetworkManager.Get()) ads->SetCallbackUrl(_serverInfo->AdNetworkCallbackUrl);

    StartResult result = StartResult::Failed;
    try {
        engine::Task<StartResult> starting = context->Start(_remoteConfigController, _socialManager.get(), _messageBoxManager.Get());
        result = co_await std::move(starting);
    } catch (...) {
        // An exception out of the start counts as a failed start.
        WNX_LOG_SWALLOWED();
        result = StartResult::Failed;
    }
    if (alive.Expired()) co_return;
    if (result != StartResult::Success) {
        Lobby::Server::HttpTransport::Error error;
        error.Code = 500;
        error.Message = "Failed to connect to server: " + std::string(Lobby::Logic::ToString(result));
        ShowNetworkError(error).Forget();
        co_return;
    }

    _state.SetValue(ConnectionState::Done);
    // The splash's version line, for the rest of its showing.
    if (LoadingManager* current = _loadingManager.Get()) current->UpdateSplashScreen();
    engine::Task<bool> terms = ProcessTermsAndConditionsPopUp();
    try {
        co_await terms;
    } catch (...) {
        // The popup went with the engine: nothing is left to start.
        WNX_LOG_SWALLOWED();
        co_return;
    }
    if (alive.Expired()) co_return;

    if (_hasSplashTask) {
        co_await _splashScreenShowingTask;
        if (alive.Expired()) co_return;
        _hasSplashTask = false;
        if (LoadingManager* current = _loadingManager.Get()) current->ClearSplashScreen();
    }
    ReturnToLobby();
}

// Answers whether the start may go on, which holds for a notification alone. A notification is
// shown once per hash: with 1234 stored, one hashing to 1234 passes silently, while 1235 is shown
// and then stored. The other types are shown at each start and end the game. `reason` is taken by
// value, since Init works on it and it has to last through the await.
engine::Task<bool> GameFlowController::ProcessServerDisabled(Lobby::Server::ServerDisabledReason reason)
{
    using Type = Lobby::Server::ServerDisabledReason::MESSAGE_TYPE;
    const engine::LifeToken::Watcher alive = _life.Watch();
    // A missing term and an empty translation both become nullopt, so the reason has a single kind
    // of absence to deal with.
    reason.Init([](std::string_view key) -> std::optional<std::string> {
        std::string translation;
        if (!Localization::LocalizationManager::TryGetTranslation(key, translation) || translation.empty())
            return std::nullopt;
        return translation;
    });
    const int storedHash = engine::PlayerPrefs::GetInt(ServerMessageHashKey, 0);
    if (!(reason.messageType == Type::Notification && storedHash == reason.messageHash)) {
        if (::MessageBoxManager* boxes = _messageBoxManager.Get()) {
            engine::Task<bool> shown = boxes->ShowServerDisabledPopup(reason);
            try {
                co_await shown;
            } catch (...) {
                // Replaced by another box: the notice counts as read.
                WNX_LOG_SWALLOWED();
            }
            // False makes the caller stop too; the preferences are left as they were.
            if (alive.Expired()) co_return false;
        }
    }
    switch (reason.messageType) {
    case Type::Update:
        // Forgetting the stored hash lets a notification read earlier, with a hash other than 0,
        // show again once the update is over. The value is saved before the quit, which may leave
        // no later chance to write it.
        engine::PlayerPrefs::SetInt(ServerMessageHashKey, 0);
        engine::PlayerPrefs::Save();
        engine::platform::Browser::OpenURL(reason.GetButtonUrl());
        Lobby::Logic::ServerContext::QuitGame();
        co_return false;
    case Type::Maintenance:
        engine::PlayerPrefs::SetInt(ServerMessageHashKey, 0);
        engine::PlayerPrefs::Save();
        Lobby::Logic::ServerContext::QuitGame();
        co_return false;
    case Type::Notification:
        engine::PlayerPrefs::SetInt(ServerMessageHashKey, reason.messageHash);
        engine::PlayerPrefs::Save();
        co_return true;
    // Falls out of the switch to the quit below: a server reported as disabled without a usable
    // type does not let the start go on, and the stored hash stays untouched.
    case Type::Invalid:
        break;
    }
    Lobby::Logic::ServerContext::QuitGame();
    co_return false;
}

// A stored 1 skips the popup. This method reads the key without writing it, and an exception from
// the popup passes through to Play, which ends the start there.
engine::Task<bool> GameFlowController::ProcessTermsAndConditionsPopUp()
{
    if (engine::PlayerPrefs::GetInt(AcceptedTermsKey, 0) == 1) co_return true;
    TermsAndConditionsPopUp* popup = TermsAndConditionsPopUp::Create();
    engine::Task<bool> accepted = popup->Show(_analyticsAggregator.get());
    const bool answer = co_await accepted;
    co_return answer;
}

// The first attempt passes false to the resolver and the repeats pass true. With triesLeft
// starting at 3, a failing resolve makes 1 + 3 = 4 calls before nullopt is answered. The state
// turns to Error after each failure and back to ResolvingUrl before the next try.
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
    // If the controller went during the await, its members must not be touched any more; the
    // answer is still returned, and Play makes its own life check.
    if (!info || alive.Expired()) co_return info;
    DebugMenu::SetServerInfo(*info);
    // The ad manager is created and subscribed once. A later resolve hands the existing one the
    // new key without a second subscription.
    if (!_adNetworkManager.Get()) {
        _adNetworkManager = Ads::AdNetworkManager::Create();
        if (Ads::AdNetworkManager* ads = _adNetworkManager.Get()) {
            // The logged-in player's id at every change, following the newest context's user.
            rx::Observable<std::int64_t> userIds =
                _currentContext.AsObservable()
                    .Where([](const std::shared_ptr<Lobby::Logic::ServerContext>& c) { return c != nullptr; })
                    .Select([](const std::shared_ptr<Lobby::Logic::ServerContext>& c) {
                        // Switch drops the previous inner stream when a new one arrives, so an id
                        // change in a replaced context or user is no longer reported. The null
                        // filters are needed because a context can exist before its user does.
                        return c->UserController().AsObservable();
                    })
                    .Switch()
                    .Where([](const std::shared_ptr<Lobby::Logic::UserController>& u) { return u != nullptr; })
                    .Select([](const std::shared_ptr<Lobby::Logic::UserController>& u) { return u->User.Id().AsObservable(); })
                    .Switch()
                    .Select([](int id) { return static_cast<std::int64_t>(id); });
            // No player has to be logged in yet: the stream yields an id once Play has set a
            // context and that context has a user.
            ads->Init(userIds, _soundManager.Get(), info->AdNetworkKey(), _analyticsAggregator);
        }
    } else {
        _adNetworkManager->InitAgent(info->AdNetworkKey());
    }
    co_return info;
}

std::vector<SceneParameter> GameFlowController::GetDiParameters()
{
    std::vector<SceneParameter> parameters;
    if (const std::shared_ptr<Lobby::Logic::ServerContext>& context = _currentContext.Value())
        parameters = context->GetDiParameters();
    // The persistent services are owned by the application, not by the scenes they are bound in.
    parameters.push_back(SceneParameter::OfUnowned(this));
    if (Ads::AdNetworkManager* ads = _adNetworkManager.Get()) parameters.push_back(SceneParameter::OfUnowned(ads));
    if (Audio::SoundManager* sound = _soundManager.Get())
        parameters.push_back(SceneParameter::OfUnowned(sound));
    if (::MessageBoxManager* boxes = _messageBoxManager.Get())
        parameters.push_back(SceneParameter::OfUnowned(boxes));
    if (RateUsPrompt* prompt = _rateUsPrompt.Get()) parameters.push_back(SceneParameter::OfUnowned(prompt));
    parameters.push_back(SceneParameter::Of(_currentMinigameManager));
    parameters.push_back(SceneParameter::Of(_localNotificationScheduler));
    parameters.push_back(SceneParameter::Of(_analyticsAggregator));
    parameters.push_back(SceneParameter::Of(_remoteConfigController));
    return parameters;
}

// The additional parameters go in after the common ones.
void GameFlowController::ReturnToLobby(std::vector<SceneParameter> additionalParameters)
{
    std::vector<SceneParameter> parameters = GetDiParameters();
    for (SceneParameter& p : additionalParameters) parameters.push_back(std::move(p));
    LoadingViewData data;
    data.ViewType = LoadingViewTypes::Default;
    data.IsInstantShow = _isInstantShowLoadingView;
    // Cleared after being read, so the instant view applies to one load and the next return to the
    // lobby uses the normal one.
    _isInstantShowLoadingView = false;
    if (LoadingManager* loader = _loadingManager.Get())
        loader->LoadScene(std::string(LoadingManager::DefaultSceneName), data, std::move(parameters)).Forget();
}

// Assembles the parameters as ReturnToLobby does, with the launch arguments last. The loading view
// is the caller's choice, and the instant-show flag is neither read nor cleared, so it still waits
// for the next return to the lobby.
void GameFlowController::PlayMinigame(const std::string& minigameName, LoadingViewData loadingViewData,
                                      std::vector<SceneParameter> launchArgs)
{
    std::vector<SceneParameter> parameters = GetDiParameters();
    for (SceneParameter& p : launchArgs) parameters.push_back(std::move(p));
    if (LoadingManager* loader = _loadingManager.Get())
        loader->LoadScene(minigameName, loadingViewData, std::move(parameters)).Forget();
}

// Puts an event on the main stream instead of opening a box itself. The reward type fills the
// placeholder of the translated text, and a null hash is ignored.
void GameFlowController::RewardHashNotValid(const Lobby::Logic::UserController::RewardHash* rewardHash)
{
    if (!rewardHash) return;
    auto message = std::make_shared<MessageEvent>();
    message->text = StringHelper::SafeFormat(TextProvider::Translate("Error_RewardHashFailed"), {rewardHash->rewardType});
    message->buttonLabels = {TextProvider::Translate(LocalizationKeys::Button_OK)};
    MainEventHandler::AddToEventStream(std::move(message));
}

// The context is prepared before Play, which finds it still set and starts it again. Play itself
// goes back to the initial scene when another one is active.
void GameFlowController::ReConnect()
{
    if (const std::shared_ptr<Lobby::Logic::ServerContext>& context = _currentContext.Value()) context->PrepareReconnect();
    _isInstantShowLoadingView = true;
    Play(false).Forget();
}

engine::Task<> GameFlowController::ShowNetworkError(int code, const std::string& message)
{
    engine::Log::Error("GameFlowController: network error " + std::to_string(code) + ": " + message);
    const engine::LifeToken::Watcher alive = _life.Watch();
    // A box that takes the answer over (a failure reported at the same moment) is no Quit: the
    // error waits for it to be answered and asks again. Only with no box to ask does it end at once.
    for (;;) {
        ::MessageBoxManager* boxes = _messageBoxManager.Get();
        if (!boxes || !boxes->data.simplePopup.Get()) break;
        engine::Task<bool> waited = boxes->WaitForMessagesToBeComplete();
        co_await waited;
        if (alive.Expired()) co_return;
        boxes = _messageBoxManager.Get();
        if (!boxes || !boxes->data.simplePopup.Get()) break;
        const std::string text = TextProvider::Translate("NetworkError_HttpRequestError");
        std::string button = TextProvider::Translate("Button_Quit");
        // Untranslated, the term comes back as its key (marked when it is missing altogether).
        if (button == "Button_Quit" || button == ">Button_Quit<") button = "Quit";
        engine::Task<bool> answer = boxes->ShowSimplePopupAsync(text, button);
        bool answered = true;
        try {
            co_await answer;
        } catch (...) {
            // Taken over by another box: asked again once that one is done.
            WNX_LOG_SWALLOWED();
            answered = false;
        }
        if (alive.Expired()) co_return;
        if (answered) break;
    }
    QuitGame();
}

engine::Task<> GameFlowController::ShowNetworkError(const Lobby::Server::HttpTransport::Error& error)
{
    engine::Log::Error("GameFlowController: network error " + std::to_string(static_cast<int>(error.Code)) + ": " +
                       error.Message);
    // The handler's box and the start's own report of the same failure make one box.
    if (_networkErrorShowing) co_return;
    _networkErrorShowing = true;
    const engine::LifeToken::Watcher alive = _life.Watch();
    if (::MessageBoxManager* boxes = _messageBoxManager.Get()) {
        engine::Task<bool> waited = boxes->WaitForMessagesToBeComplete();
        co_await waited;
        if (alive.Expired()) co_return;
    }
    // As above: a box that takes the answer over leaves the choice open, asked again once that
    // box is answered; the game ends only on Quit (or when there is no box to ask at all).
    bool quit = true;
    for (;;) {
        ::MessageBoxManager* boxes = _messageBoxManager.Get();
        if (!boxes || !boxes->data.twoButtonsPopup.Get()) break;
        auto translated = [](std::string_view key, const char* fallback) {
            std::string text = TextProvider::Translate(key);
            if (text.empty() || text == key || text == ">" + std::string(key) + "<") return std::string(fallback);
            return text;
        };
        engine::Task<bool> answer = boxes->ShowTwoButtonsPopupAsync(
            TextProvider::Translate("NetworkError_HttpRequestError"), translated(LocalizationKeys::Button_Quit, "Quit"),
            translated(LocalizationKeys::Button_Retry, "Retry"), false);
        bool answered = true;
        try {
            quit = co_await answer;
        } catch (...) {
            // Taken over by another box: asked again once that one is done.
            WNX_LOG_SWALLOWED();
            answered = false;
        }
        if (alive.Expired()) co_return;
        if (answered) break;
        if ((boxes = _messageBoxManager.Get())) {
            engine::Task<bool> waited = boxes->WaitForMessagesToBeComplete();
            co_await waited;
            if (alive.Expired()) co_return;
        }
    }
    _networkErrorShowing = false;
    if (quit) QuitGame();
    else ReConnect();
}

// Without a box manager the answer is false, as if the player had chosen not to keep the account's
// player. An exception from the box is not caught here and reaches the caller.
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

// True when the player chose to quit. Retry, a missing box manager and a box that was replaced all
// give false, so the caller need not tell them apart. The failed sign-in is reported to analytics
// first and is therefore counted even when no box can be shown.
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

// Informs and goes on: unlike the network errors it neither quits nor reconnects, and a replaced
// box is just logged.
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

// Through the server context's quit, which schedules the come-back notifications anew.
void GameFlowController::QuitGame() { Lobby::Logic::ServerContext::QuitGame(); }
void GameFlowController::ReStartApp() { Lobby::Logic::ServerContext::QuitGame(); }

void GameFlowController::InitAppServices()
{
    // The instance arrives on the thread that finished the check; it is handed to the main
    // thread before anything of the game sees it, and only while this controller lives.
    const engine::LifeToken::Watcher alive = _life.Watch();
    try {
        // The callback captures `this` as a raw pointer, so it touches no member itself. The
        // copied watcher is tested in the posted task, and members are read after that test.
        engine::platform::AppAnalytics::CheckDependenciesAsync(
            [this, alive](std::shared_ptr<engine::platform::AppAnalytics> instance) {
                engine::MainThread::Post([this, alive, instance = std::move(instance)]() mutable {
                    if (alive.Expired()) return;
                    // Without an instance the sync is skipped as well, so the configuration
                    // controller gets no update from here.
                    if (!instance) {
                        engine::Log::Warning("GameFlowController: the app services are unavailable; no remote values this run");
                        return;
                    }
                    // Setting the property also feeds the analytics adapter that was given its
                    // observable in the constructor.
                    _appServices.SetValue(std::move(instance));
                    SyncRemoteConfig().Forget();
                });
            });
    } catch (...) {
        // The game runs without remote values and without the app-analytics service.
        WNX_LOG_SWALLOWED();
    }
}

// A completion source turns the service's callback into something that can be awaited. The
// callback holds a copy that shares its state with the local one, so the result arrives whichever
// thread calls it.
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
    // Runs after a failed fetch too, so the controller receives the values the service already
    // holds instead of none.
    service.Activate();
    _remoteConfigController->UpdateParams(service.AllValues());
}

namespace {
// Created at the first use and deliberately left undestroyed, so it stays valid while other static
// objects are torn down at exit.
GameFlowController::DebugLaunchArgsFactory& DebugLaunchArgs()
{
    static auto* factory = new GameFlowController::DebugLaunchArgsFactory();
    return *factory;
}
} // namespace

// Shared by the whole process, not kept per controller. Passing an empty factory brings back the
// fallback in PlayDebugMinigame.
void GameFlowController::SetDebugLaunchArgsFactory(DebugLaunchArgsFactory factory)
{
    DebugLaunchArgs() = std::move(factory);
}

std::optional<std::int64_t> GameFlowController::CurrentPlayerId() const
{
    const DebugPlayer player = GetDebugPlayer();
    if (player.link != PlayerLink::Present) return std::nullopt;
    return player.userId;
}

Minigames::Framework::MinigameManager* GameFlowController::CurrentMinigameManager() const
{
    return _currentMinigameManager->CurrentMinigameManager();
}

void GameFlowController::SetCurrentMinigameManager(Minigames::Framework::MinigameManager* manager)
{
    _currentMinigameManager->SetCurrentMinigameManager(manager);
}

// Tells a missing context, a context without a user and a present player apart. The id of 0 in the
// first two cases is a filler, so the link has to be looked at first. The user is held by a shared
// pointer while its id is read.
IDebugMenuGameFlow::DebugPlayer GameFlowController::GetDebugPlayer() const
{
    const std::shared_ptr<Lobby::Logic::ServerContext>& context = _currentContext.Value();
    if (!context) return {PlayerLink::NoContext, 0};
    const std::shared_ptr<Lobby::Logic::UserController> user = context->UserController().Value();
    if (!user) return {PlayerLink::NoUserController, 0};
    return {PlayerLink::Present, user->User.Id().Value()};
}

// Without a factory the interface's own implementation handles the launch. With one, its result
// becomes the single launch argument, which PlayMinigame places after the common services.
void GameFlowController::PlayDebugMinigame(const std::string& minigameName, LaunchMode mode, int scheduledGameId)
{
    if (!DebugLaunchArgs()) {
        IDebugMenuGameFlow::PlayDebugMinigame(minigameName, mode, scheduledGameId);
        return;
    }
    LoadingViewData loading;
    loading.ViewType = LoadingViewTypes::Default;
    PlayMinigame(minigameName, loading, {DebugLaunchArgs()(mode, scheduledGameId)});
}

} // namespace MinigameCommons
