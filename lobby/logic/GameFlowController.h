#pragma once

// The application root: created once by the first scene, it builds the persistent services, runs
// the start-up from the splash screen to the lobby, and performs every scene change.

#include "engine/core/LifeToken.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/platform/AppAnalytics.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/SceneParameter.h"
#include "ui/DebugMenu.h"
#include "ui/LoadingView.h"
#include "ui/RateUsPrompt.h"
#include "lobby/logic/UserController.h"
#include "server/connection/HttpTransport.h"
#include "server/connection/ServerInfo.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
class SessionTracker;
} // namespace Analytics
namespace Audio {
class SoundManager;
}
namespace Lobby::Logic {
class LocalNotificationScheduler;
class PurchaseManager;
class RemoteConfigController;
class ServerContext;
struct ServerContextSettings;
} // namespace Lobby::Logic
namespace Ads {
class AdNetworkManager;
}
class SpriteManager;
class MessageBoxManager;
namespace Minigames::Framework {
class MinigameManager;
}
namespace Lobby::Logic {
class ISocialManager;
}

namespace MinigameCommons {

class LoadingManager;
class CurrentMinigameSlot;

class GameFlowController : public IGameFlow, public IDebugMenuGameFlow {
public:
    enum class ConnectionState : std::int32_t {
        Done = 0,
        ResolvingUrl = 1,
        ResolvingLocalization = 2,
        Connecting = 3,
        Error = 4,
    };

    // Frame rate 60, no running in the background, the one controller, and the rate-the-app
    // postponement reset. Later calls do nothing.
    static void Initialize();
    static GameFlowController* Instance() { return _instance.get(); }
    // Drops the controller (tests, and the end of the run); its persistent objects stay until
    // the engine destroys them.
    static void Shutdown();

    GameFlowController();
    ~GameFlowController() override;
    GameFlowController(const GameFlowController&) = delete;
    GameFlowController& operator=(const GameFlowController&) = delete;

    // The start-up flow; started by the constructor, answers nothing.
    engine::Task<> Play(bool force);
    engine::Task<std::optional<Lobby::Server::ServerInfo>> ResolveServerInfo();

    static constexpr std::string_view ServerMessageHashKey = "Server_message_hash";
    static constexpr std::string_view AcceptedTermsKey = "Accepted_terms_and_conditions";
    // The first play's terms popup; true at once when they were accepted before.
    engine::Task<bool> ProcessTermsAndConditionsPopUp();

    // The scene parameters every scene receives: the server context's (when it exists), then
    // this controller, the ad network, the sound, the message boxes, the local notifications,
    // the analytics and the remote configuration. A new list on every call.
    std::vector<SceneParameter> GetDiParameters();
    void ReturnToLobby(std::vector<SceneParameter> additionalParameters = {});
    void PlayMinigame(const std::string& minigameName, LoadingViewData loadingViewData,
                      std::vector<SceneParameter> launchArgs = {});
    // The refused spend: one OK message naming the hash's kind; nothing for a null hash.
    void RewardHashNotValid(const Lobby::Logic::UserController::RewardHash* rewardHash);
    // Starts the start-up again (the context logs in anew when its connection was lost).
    void ReConnect();
    // The fatal network error: waits for the box on screen, shows the error, then quits. The code
    // and message are logged, not shown.
    engine::Task<> ShowNetworkError(int code, const std::string& message);
    // A network error of the server context or of its start: the same text with Quit and Retry;
    // Retry reconnects. While one such box is pending, another error is only logged.
    engine::Task<> ShowNetworkError(const Lobby::Server::HttpTransport::Error& error);
    bool IsNetworkErrorShowing() const { return _networkErrorShowing; }
    // The login's account-conflict question; true for the button that keeps the player the
    // platform account belongs to.
    engine::Task<bool> ShowRemoteUserConflict(bool isLocalConflict);
    // The platform sign-in error, shown with force (after the pending answer): true for Quit, false for Retry (and when
    // another box replaced it).
    engine::Task<bool> ShowSocialConnectError();
    // The missed ad reward; a box replaced by another is ignored.
    engine::Task<> ShowAdNetworkError();
    // Both end the application through the server context's quit, which schedules the come-back
    // notifications first; neither restarts anything.
    void QuitGame();
    void ReStartApp();
    static constexpr std::string_view AdNetworkErrorTerm = "NetworkError_AdReward";
    void LoadingViewShowing(bool ready) override { _ready.SetValue(ready); }
    std::optional<std::int64_t> CurrentPlayerId() const override;

    // The running minigame's manager: set by that manager when it initialises, cleared when it
    // is disposed; null outside a minigame scene.
    Minigames::Framework::MinigameManager* CurrentMinigameManager() const;
    void SetCurrentMinigameManager(Minigames::Framework::MinigameManager* manager);

    // The developer menu's view of the root: the player of the current context, and minigame
    // launches with launch arguments made by the factory the minigame layer installs (the lobby
    // logic does not know their type).
    using DebugLaunchArgsFactory = std::function<SceneParameter(LaunchMode mode, int scheduledGameId)>;
    static void SetDebugLaunchArgsFactory(DebugLaunchArgsFactory factory);
    DebugPlayer GetDebugPlayer() const override;
    void PlayDebugMinigame(const std::string& minigameName, LaunchMode mode, int scheduledGameId) override;

    rx::ReadOnlyReactiveProperty<bool> Ready() const { return _ready; }
    rx::ReadOnlyReactiveProperty<ConnectionState> State() const { return _state; }
    rx::ReadOnlyReactiveProperty<std::shared_ptr<engine::platform::AppAnalytics>> AppServices() const
    {
        return _appServices;
    }
    rx::ReadOnlyReactiveProperty<std::string> PreviousSceneName() const;
    rx::ReadOnlyReactiveProperty<std::string> CurrentSceneName() const;

    const std::shared_ptr<Analytics::AnalyticsAggregator>& AnalyticsAggregator() const { return _analyticsAggregator; }
    LoadingManager* GetLoadingManager() const { return _loadingManager.Get(); }
    ::MessageBoxManager* GetMessageBoxManager() const { return _messageBoxManager.Get(); }
    Audio::SoundManager* GetSoundManager() const { return _soundManager.Get(); }
    RateUsPrompt* GetRateUsPrompt() const { return _rateUsPrompt.Get(); }
    const std::optional<Lobby::Server::ServerInfo>& ServerInfo() const { return _serverInfo; }
    Lobby::Logic::ISocialManager* SocialManager() const { return _socialManager.get(); }
    rx::ReadOnlyReactiveProperty<std::shared_ptr<Lobby::Logic::ServerContext>> CurrentContext() const
    {
        return _currentContext;
    }
    Ads::AdNetworkManager* AdNetworkManager() const { return _adNetworkManager.Get(); }
    const std::shared_ptr<Lobby::Logic::PurchaseManager>& PurchaseManager() const { return _purchaseManager; }
    const std::shared_ptr<Lobby::Logic::LocalNotificationScheduler>& LocalNotificationScheduler() const
    {
        return _localNotificationScheduler;
    }
    // The settings every server context this controller makes is given (tests: the login's
    // pauses, the machine's offset).
    void SetServerContextSettings(std::function<void(Lobby::Logic::ServerContextSettings&)> configure)
    {
        _configureContext = std::move(configure);
    }

private:
    void FirstTimePlay();
    // The endpoint file's notice; false when the game ends here.
    engine::Task<bool> ProcessServerDisabled(Lobby::Server::ServerDisabledReason reason);

    static std::shared_ptr<GameFlowController> _instance;

    rx::ReactiveProperty<bool> _ready{false};
    rx::ReactiveProperty<ConnectionState> _state{ConnectionState::Done};
    rx::ReactiveProperty<std::shared_ptr<engine::platform::AppAnalytics>> _appServices{nullptr};
    rx::ReactiveProperty<std::shared_ptr<Lobby::Logic::ServerContext>> _currentContext{nullptr};
    engine::Ref<Ads::AdNetworkManager> _adNetworkManager;
    std::shared_ptr<Lobby::Logic::PurchaseManager> _purchaseManager;
    std::shared_ptr<Lobby::Logic::LocalNotificationScheduler> _localNotificationScheduler;
    std::function<void(Lobby::Logic::ServerContextSettings&)> _configureContext;
    bool _networkErrorShowing = false;
    engine::Task<bool> _splashScreenShowingTask;
    bool _hasSplashTask = false;
    std::optional<Lobby::Server::ServerInfo> _serverInfo;
    engine::Ref<LoadingManager> _loadingManager;
    engine::Ref<::MessageBoxManager> _messageBoxManager;
    engine::Ref<RateUsPrompt> _rateUsPrompt;
    // Shared with every scene it is bound in, so that a run disposed after this controller has
    // gone still finds it.
    std::shared_ptr<CurrentMinigameSlot> _currentMinigameManager;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analyticsAggregator;
    std::unique_ptr<Lobby::Logic::ISocialManager> _socialManager;
    engine::Ref<Audio::SoundManager> _soundManager;
    engine::Ref<Analytics::SessionTracker> _sessionTracker;
    engine::Ref<SpriteManager> _spriteManager;
    bool _isInstantShowLoadingView = false;
    // Continuations of the start-up check out of the main thread look here before they touch us.
    engine::LifeToken _life;

    // Remote configuration: the app services' dependency check, then one fetch per run.
public:
    static constexpr std::chrono::minutes RemoteConfigCacheExpiration{20};
    const std::shared_ptr<Lobby::Logic::RemoteConfigController>& RemoteConfig() const { return _remoteConfigController; }
    // Starts the dependency check and returns at once; when it reports the services, they
    // become AppServices and the sync starts. Without them nothing is ever synchronised.
    void InitAppServices();
    // Fetches (values younger than the cache expiration are reused), activates and copies every
    // value the service holds into the remote configuration; a failed fetch still copies them.
    engine::Task<> SyncRemoteConfig();

private:
    std::shared_ptr<Lobby::Logic::RemoteConfigController> _remoteConfigController;
};

} // namespace MinigameCommons
