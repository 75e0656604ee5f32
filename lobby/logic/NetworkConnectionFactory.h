#pragma once
// Turns the device into a logged-in player and hands back the live connection: the device
// login, the social SDK's identity, the binding of the platform's game-services account (with
// the conflict question when the account belongs to another player), then the connection as
// whichever player the binding settled on. Each request runs on a transport of its own: no
// connection exists yet. Access keys are kept in the credential store and never logged.

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "lobby/logic/LoginResponse.h"
#include "lobby/logic/SocialManager.h"
#include "server/connection/ConnectionServices.h"
#include "server/connection/HttpTransport.h"
#include "server/connection/NetworkConnection.h"
#include "server/connection/ServerInfo.h"
#include "server/model/Enums.h"
#include "server/model/RecordsUser.h"
#include "services/ErrorCode.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace MinigameCommons {
class GameFlowController;
}

namespace Lobby::Logic {

struct NetworkConnectionFactorySettings {
    // The mended waits: each ends the road's wait as the empty answer would.
    double AdvertisingIdTimeoutSeconds = 5.0;
    double AuthDataTimeoutSeconds = 30.0;
    // Pauses before the repeated logins after status 500 or 403; their count bounds the repeats.
    std::vector<double> LoginRetryDelays{1.0, 2.0, 4.0};
    std::chrono::milliseconds RequestTimeout = Server::HttpTransport::DefaultRequestTimeout;
    // The connection's services; none: the application frame's.
    std::optional<Server::ConnectionServices> Services;
    Server::NetworkConnectionSettings Connection;
};

class NetworkConnectionFactory {
public:
    using ErrorCodes = WNX::Errors::ErrorCode::ErrorCodes;
    using LoginResponse = Logic::LoginResponse;
    using AuthSystem = Model::Generated::AuthSystem;
    using SystemTypes = Model::Generated::SystemTypes;
    using Settings = NetworkConnectionFactorySettings;

    static constexpr std::string_view ForceAttempt = "forceAttempt";
    static constexpr std::string_view PrefsFirstConnection = "k_first_connection";
    static constexpr std::string_view PrefsPreviousSocialPlayerKey = "k_previous_social_player";
    static constexpr std::string_view PrefsAccessTokenString = "k_access_token";
    static constexpr std::string_view PrefsPreviousApiURLString = "k_previous_server";
    static constexpr std::string_view PrefsIdString = "k_player_id";

    // The login's device record, written as JSON in this member order.
    struct DeviceInfo {
        std::string DeviceId;
        std::string DeviceName;
        std::string OsFamily = "Android";
        std::string OsVersion;
        std::string DeviceModel;
        std::optional<std::string> AdvertisingId;

        // Compact JSON. The document's string literal escapes it, so it is not escaped here.
        std::string ToString() const;
        // The platform's operating-system text in lower case with every "android os" removed.
        static std::string OsVersionOf(std::string_view operatingSystem);
    };

    explicit NetworkConnectionFactory(Settings settings = {});

    engine::Task<std::unique_ptr<Server::NetworkConnection>>
    CreateConnection(MinigameCommons::GameFlowController* gameFlowController, Server::ServerInfo serverInfo,
                     ISocialManager* socialManager, engine::CancellationToken token);

    engine::Task<std::optional<LoginResponse>> RequestAccessToken(Server::ServerInfo serverInfo,
                                                                  engine::CancellationToken token);
    engine::Task<std::optional<LoginResponse>> OnlyRequestAccessToken(Server::ServerInfo serverInfo,
                                                                      std::string deviceId, int configurationId,
                                                                      engine::CancellationToken token);
    static engine::Task<bool> SetUpSocialSdkConnection(std::optional<LoginResponse> response);
    static engine::Task<std::optional<AuthSystem>> SocialConnection(std::string accessKey, std::string externalId,
                                                                    Server::ServerInfo serverInfo,
                                                                    engine::CancellationToken token, SystemTypes type);
    engine::Task<bool> SetUpSocialConnections(MinigameCommons::GameFlowController* gameFlowController,
                                              LoginResponse& response, Server::ServerInfo serverInfo,
                                              ISocialManager* socialManager, engine::CancellationToken token);
    engine::Task<std::optional<AuthSystem>> TrySocialConnect(std::string accessKey, Server::ServerInfo serverInfo,
                                                             engine::CancellationToken token,
                                                             MinigameCommons::GameFlowController* gameFlowController,
                                                             ISocialManager* socialManager);
    static engine::Task<std::optional<AuthSystem>> AndroidGameServicesSocialConnection(std::string accessKey,
                                                                                       SocialAuthData proof,
                                                                                       Server::ServerInfo serverInfo,
                                                                                       engine::CancellationToken token);
    static engine::Task<std::optional<AuthSystem>> SocialReassign(std::string accessKey, std::string externalId,
                                                                  Server::ServerInfo serverInfo,
                                                                  engine::CancellationToken token, SystemTypes type);
    engine::Task<std::optional<AuthSystem>>
    ReassignSocialAndroidGameServices(bool isLocalConflict, std::string accessKey, AuthSystem remote,
                                      SocialAuthData proof, MinigameCommons::GameFlowController* gameFlowController,
                                      Server::ServerInfo serverInfo, engine::CancellationToken token);
    // The platform's advertising identifier; empty when it has none or does not answer in time.
    engine::Task<std::string> GetAdvertisingId();

    static std::string GetDeviceId();
    static void SetUser(const std::string& playerId, const std::string& accessKey, const std::string& address);
    static void ResetToken();

    ErrorCodes LastError() const { return _lastError; }

private:
    Settings _settings;
    ErrorCodes _lastError = ErrorCodes::NoError;
};

} // namespace Lobby::Logic
