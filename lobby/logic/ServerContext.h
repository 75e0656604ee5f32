#pragma once
// The client's one connection context with the game server: the login (or the connection of an
// earlier start), the protocol, the start-up query and every lobby controller built from its
// answer in a fixed order. It owns them all and hands them to each scene as scene parameters; it
// also keeps the server's copy of the time-zone offset current, uploads the push token, renames
// the player after the social SDK's display name and quits with a message when the login fails.

#include "engine/core/Cancellation.h"
#include "engine/core/LifeToken.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/SceneParameter.h"
#include "lobby/logic/NetworkConnectionFactory.h"
#include "server/connection/HttpTransport.h"
#include "server/connection/NetworkConnection.h"
#include "server/connection/ServerInfo.h"
#include "server/protocol/ServerProtocol.h"
#include "services/ErrorCode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MessageBoxManager;
namespace Ads {
class AdNetworkManager;
class AdsManager;
} // namespace Ads
namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Model::Generated {
class Configuration;
}
namespace Lobby::Server {
class ServerTimeController;
}
namespace MinigameCommons {
class GameFlowController;
}

namespace Lobby::Logic {

class ChallengesController;
class InboxController;
class ISocialManager;
class LocalNotificationController;
class LocalNotificationScheduler;
class PurchaseManager;
class RemoteConfigController;
class RewardController;
class RoulettesController;
class ScheduledGamesController;
class SocialSdkManager;
class SpecialOffersController;
class StoreController;
class TimersController;
class UserController;

struct ServerContextSettings {
    // The login road's settings; its Services are replaced by the frame's with the message
    // boxes' CloseLoadingPopup when they are none.
    NetworkConnectionFactorySettings Factory;
    // The nicknames offset of the start-up query; empty: random.
    std::function<int()> NicknamesOffset;
    // The local time zone's base offset from UTC in hours (no daylight saving); empty: the machine's.
    std::function<double()> LocalBaseUtcOffsetHours;
    // The display name of the device's current region; empty: from the machine's locale.
    std::function<std::string()> RegionDisplayName;
};

class ServerContext : public rx::IDisposable {
public:
    enum class StartResult : std::int32_t { Cancelled = -1, Success = 0, Failed = 1, Retry = 2 };
    using ErrorCodes = WNX::Errors::ErrorCode::ErrorCodes;
    using Settings = ServerContextSettings;
    using SceneParameter = MinigameCommons::SceneParameter;
    // Scene parameters of our own appended behind the context's list (the minigame framework's
    // narrow services over these controllers); set once by the application at start-up.
    using DiParameterExtension = std::function<void(const ServerContext& context, std::vector<SceneParameter>& parameters)>;

    // The steps of Start's construction, as they run; read back by StartSteps.
    static constexpr std::string_view StepConfiguration = "Configuration";
    static constexpr std::string_view StepRandomNicknames = "RandomNicknames";
    static constexpr std::string_view StepAnalyticsUserId = "AnalyticsUserId";
    static constexpr std::string_view StepServerTimeController = "ServerTimeController";
    static constexpr std::string_view StepUserController = "UserController";
    static constexpr std::string_view StepTimersController = "TimersController";
    static constexpr std::string_view StepRewardController = "RewardController";
    static constexpr std::string_view StepInboxController = "InboxController";
    static constexpr std::string_view StepChallengesController = "ChallengesController";
    static constexpr std::string_view StepScheduledGamesController = "ScheduledGamesController";
    static constexpr std::string_view StepRoulettesController = "RoulettesController";
    static constexpr std::string_view StepStoreController = "StoreController";
    static constexpr std::string_view StepLocalNotificationController = "LocalNotificationController";
    static constexpr std::string_view StepSpecialOffersController = "SpecialOffersController";
    static constexpr std::string_view StepAdsManager = "AdsManager";
    static constexpr std::string_view StepSocialSdkManager = "SocialSdkManager";

    // The game flow and the message boxes may be null (tests); the purchase manager and the
    // notification scheduler belong to the application and outlive the context.
    ServerContext(MinigameCommons::GameFlowController* gameFlowController, ::MessageBoxManager* messageBoxManager,
                  Server::ServerInfo serverInfo, Ads::AdNetworkManager* adNetworkManager, PurchaseManager& iapManager,
                  LocalNotificationScheduler& localNotificationScheduler,
                  std::shared_ptr<Analytics::AnalyticsAggregator> analyticsAdapter, Settings settings = {});
    ~ServerContext() override;
    ServerContext(const ServerContext&) = delete;
    ServerContext& operator=(const ServerContext&) = delete;

    engine::Task<StartResult> Start(std::shared_ptr<RemoteConfigController> remoteConfigController,
                                    ISocialManager* socialManager, ::MessageBoxManager* messageBoxManager);

    rx::ReadOnlyReactiveProperty<std::shared_ptr<Logic::UserController>> UserController() const { return _userController; }
    rx::ReadOnlyReactiveProperty<std::shared_ptr<Logic::TimersController>> TimersController() const { return _timersController; }
    Logic::LocalNotificationScheduler& LocalNotificationScheduler() const { return *_localNotificationScheduler; }

    // The scene parameters: the user controller, the reward controller, the configuration, the
    // roulettes, the server clock, the challenges, the timers, the schedule, the store, the local
    // notifications, the special offers, the inbox, the ads manager, the social SDK manager; then
    // the extension's. Parameters that were not built yet are left out.
    std::vector<SceneParameter> GetDiParameters() const;
    static void SetDiParameterExtension(DiParameterExtension extension);

    // Shows the quit box for the code (none for ErrorHandled), then quits. Runs on by itself.
    engine::Task<> QuitGameWithMessage(ErrorCodes errorCode);
    // Schedules the come-back notifications anew, then the application quits.
    static void QuitGame();

    // Attaches OnPushToken to the push-messaging token event of the app services.
    void SubmitPushToken();
    // A token from the push-messaging service: every auth system of this device gets it.
    engine::Task<> OnPushToken(std::string token);
    engine::Task<> UpdateUserOffset(const Server::ServerProtocol::InitialRequest& answer);
    // "0.##" of an offset in hours: at most two decimals, rounded half away from zero.
    static std::string FormatOffset(double hours);

    // Before a start the player asked for after a network error: a connection the error handler
    // ended is dropped (the start logs in anew), and a cancellation of a stuck request is replaced
    // by a fresh source, so the context can serve requests again.
    void PrepareReconnect();

    void Dispose() override;

    // What Start did, step by step (the construction steps above).
    const std::vector<std::string_view>& StartSteps() const { return _startSteps; }
    Server::NetworkConnection* Connection() const { return _networkConnection.get(); }
    Server::ServerProtocol* Protocol() const { return _serverProtocol.get(); }
    const engine::CancellationTokenSource& CancellationTokenSource() const { return _cancellationTokenSource; }
    bool IsNetworkErrorHandlerAttached() const { return _networkErrorDisposable.has_value(); }

    const std::shared_ptr<Logic::RewardController>& RewardController() const { return _rewardController; }
    const std::shared_ptr<Logic::ChallengesController>& ChallengesController() const { return _challengesController; }
    const std::shared_ptr<Logic::ScheduledGamesController>& ScheduledGamesController() const { return _scheduledGamesController; }
    const std::shared_ptr<Logic::RoulettesController>& RoulettesController() const { return _roulettesController; }
    const std::shared_ptr<Logic::StoreController>& StoreController() const { return _storeController; }
    const std::shared_ptr<Logic::InboxController>& InboxController() const { return _inboxController; }
    const std::shared_ptr<Logic::SpecialOffersController>& SpecialOffersController() const { return _specialOffersController; }
    const std::shared_ptr<Ads::AdsManager>& AdsManager() const { return _adsManager; }
    const std::shared_ptr<Logic::SocialSdkManager>& SocialSdkManager() const { return _socialSdkManager; }
    const std::shared_ptr<Server::ServerTimeController>& TimeController() const { return _timeController; }
    const std::shared_ptr<Model::Generated::Configuration>& Configuration() const { return _configuration; }
    static const std::shared_ptr<Logic::LocalNotificationController>& LocalNotificationControllerInstance()
    {
        return LocalNotifications();
    }

    // The display names the social SDK reports (its current one at once): each non-empty one
    // renames the player. Held until the context is disposed.
    void RenameAfterDisplayNames(rx::Observable<std::string> displayNames);

private:
    void OnNetworkError(const Server::HttpTransport::Error& error);
    void OnRequestStuck(const Server::HttpTransport::Error& error);
    void Build(const Server::ServerProtocol::InitialRequest& answer, RemoteConfigController& remoteConfigController,
               ::MessageBoxManager* messageBoxManager);
    engine::Task<> RenamePlayer(std::string name);
    NetworkConnectionFactorySettings FactorySettings() const;

    // The controller of the context built last in this run; the static QuitGame reaches it.
    static std::shared_ptr<Logic::LocalNotificationController>& LocalNotifications();
    // Wiring set once at start-up by the module that adds the minigames' parameters.
    static inline DiParameterExtension _diParameterExtension;

    Settings _settings;
    std::unique_ptr<Server::ServerProtocol> _serverProtocol;
    rx::ReactiveProperty<std::shared_ptr<Logic::UserController>> _userController{nullptr};
    std::shared_ptr<Logic::RewardController> _rewardController;
    std::shared_ptr<Logic::StoreController> _storeController;
    std::shared_ptr<Logic::RoulettesController> _roulettesController;
    std::shared_ptr<Model::Generated::Configuration> _configuration;
    engine::CancellationTokenSource _cancellationTokenSource;
    std::shared_ptr<Server::ServerTimeController> _timeController;
    engine::Ref<Ads::AdNetworkManager> _adNetworkManager;
    rx::ReactiveProperty<std::shared_ptr<Logic::TimersController>> _timersController{nullptr};
    std::shared_ptr<Logic::ChallengesController> _challengesController;
    std::shared_ptr<Logic::ScheduledGamesController> _scheduledGamesController;
    PurchaseManager* _iapManager;
    Logic::LocalNotificationScheduler* _localNotificationScheduler;
    std::shared_ptr<Logic::SpecialOffersController> _specialOffersController;
    std::shared_ptr<Logic::InboxController> _inboxController;
    Server::ServerInfo _serverInfo;
    MinigameCommons::GameFlowController* _gameFlowController;
    engine::Ref<::MessageBoxManager> _messageBoxManager;
    std::unique_ptr<Server::NetworkConnection> _networkConnection;
    rx::CompositeDisposable _compositeDisposable;
    std::shared_ptr<Ads::AdsManager> _adsManager;
    std::shared_ptr<Logic::SocialSdkManager> _socialSdkManager;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analyticsAdapter;
    // The one of the static controller this context built last.
    const Logic::LocalNotificationController* _builtLocalNotificationController = nullptr;
    bool _pushTokenSubscribed = false;
    int _pushTokenListener = 0;
    std::optional<rx::Disposable> _networkErrorDisposable;
    std::optional<rx::Disposable> _pushTokenDisposable;
    // Connections the error handler ended, with the protocols made on them: controllers of the
    // earlier start may still call those protocols. The protocol goes first.
    struct Retired {
        std::unique_ptr<Server::NetworkConnection> Connection;
        std::unique_ptr<Server::ServerProtocol> Protocol;
    };
    std::vector<Retired> _retired;
    std::vector<std::string_view> _startSteps;
    bool _disposed = false;
    engine::LifeToken _life;
};

std::string_view ToString(ServerContext::StartResult result);

} // namespace Lobby::Logic
