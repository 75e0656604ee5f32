#pragma once
// The game's controller around the social SDK. Here: the identity that ties the SDK's user to
// the game account (used by the login before any controller exists), the stored SDK user id, and
// the one current instance.

#include "engine/platform/SocialSdk.h"
#include "engine/rx/ReactiveProperty.h"
#include "lobby/logic/BaseController.h"
#include "lobby/logic/LoginResponse.h"
#include "server/model/Enums.h"
#include "server/model/RecordsUser.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Lobby::Logic {

class ChallengesController;

class SocialSdkManager : public BaseController {
public:
    using Identity = engine::platform::SocialSdk::Identity;
    using UserIdCallback = std::function<void(const std::string& socialSdkUserId)>;

    static constexpr std::string_view SocialSdkIdPreferenceKey = "k_social_sdk_id";
    static constexpr std::string_view GameIdentityProvider = "Orvanta";
    // The longest wait for the SDK's answer to SetSocialSdkIdentity; then the callback runs with
    // the current SDK user id, so the login never waits for good.
    static inline double IdentityTimeoutSeconds = 10.0;

    // `challengesController` may be null until the challenges controller exists.
    SocialSdkManager(Server::ServerProtocol& serverProtocol, ChallengesController* challengesController,
                     const Model::Generated::Configuration& configuration);
    ~SocialSdkManager() override;
    using BaseController::Dispose;

    rx::ReadOnlyReactiveProperty<bool> IsInitialized() const { return _isInitialized; }
    static SocialSdkManager* Instance() { return _instance; }
    static std::string User();

    // False, doing nothing, without a response or with an empty id. Otherwise adds the game
    // identity to the SDK user and answers true; `callback` then runs exactly once: with the SDK
    // user id once the identity is added (also after a switch to its owner), or with the current
    // SDK user id when the SDK fails, the switch fails, or no answer comes within
    // IdentityTimeoutSeconds.
    static bool SetSocialSdkIdentity(const std::optional<LoginResponse>& response, UserIdCallback callback);
    // The identity of an account binding: provider = the record's type, else the default type's
    // member name; user id = its external id, token = its firebase id.
    static void SetSocialSdkIdentityByType(const std::optional<Model::Generated::AuthSystem>& authSystem,
                                           Model::Generated::SystemTypes defaultType);
    static void SocialSdkIdentityAdded(const Identity& identity, UserIdCallback callback = {});
    static void SocialSdkHandleConflict(const Identity& identity, const std::string& conflictingUserId,
                                        std::function<void(const Identity&)> success, UserIdCallback failure);
    static void SetSocialSdkId(const std::string& id);

protected:
    void Dispose(bool disposing) override;

private:
    void BecomeCurrent();

    static inline SocialSdkManager* _instance = nullptr;

    // For the friend and leaderboard operations, which come with the challenges controller.
    [[maybe_unused]] Server::ServerProtocol* _serverProtocol;
    [[maybe_unused]] ChallengesController* _challengesController;
    rx::ReactiveProperty<bool> _isInitialized{false};
    std::shared_ptr<SocialSdkManager*> _alive;
};

} // namespace Lobby::Logic
