#pragma once
// Stand-in for the social and invite SDK's user and identities: the SDK has a current user; a
// custom identity (provider, user id, token) added to it is either added, in conflict (it
// belongs to another SDK user, to whom the SDK can switch) or fails. Answers come on a later
// frame, as the SDK's callbacks are handed to the main thread. Tests script it; reset with the
// engine to an initialised SDK whose user is "sdk-user" with no identities.

#include <functional>
#include <string>
#include <vector>

namespace engine::platform {

class SocialSdk {
public:
    struct Identity {
        std::string Provider;
        std::string UserId;
        std::string Token; // a credential: never recorded or logged
    };
    enum class AddOutcome { Added, Conflict, Fails, Silent };
    enum class SwitchOutcome { Switches, Fails, Silent };

    static bool IsInitialized();
    static void SetInitialized(bool initialized);
    // Runs `listener` when the SDK reports itself initialised (at once when it already is).
    static void WhenInitialized(std::function<void()> listener);
    static const std::string& CurrentUserId();
    static void SetCurrentUser(std::string userId);

    // The identities each SDK user holds decide the outcome of AddIdentity: added to the current
    // user when nobody holds one with the same provider and user id, else a conflict naming the
    // holder. ScriptAdd overrides that for the next calls (Fails, Silent).
    static void GiveIdentity(const std::string& sdkUserId, Identity identity);
    static std::vector<Identity> IdentitiesOf(const std::string& sdkUserId);
    static void ScriptAdd(AddOutcome outcome);
    static void ScriptSwitch(SwitchOutcome outcome);

    static void AddIdentity(Identity identity, std::function<void()> onAdded,
                            std::function<void(std::string conflictingUserId)> onConflict,
                            std::function<void(std::string error)> onFailure);
    static void SwitchUser(std::string userId, std::function<void()> onSuccess,
                           std::function<void(std::string error)> onFailure);
    static int AddCount();
};

} // namespace engine::platform
