#pragma once
// The minigame framework's narrow services over the lobby's real controllers, appended to the
// server context's scene parameters so every minigame scene's container serves them:
// IMinigameChallenges over the challenges controller, IMinigameBoosterSpender and the player's
// balance (IUserBalanceSource) over the user controller, the server's configuration as the mirror
// the run's boosters are made from, IMinigameAds over the ads manager and IMinigamePlayerSettings
// over the settings popup's stored switches. Each adapter keeps its controller alive while a
// container holds it.

#include "frame/Dependency.h"
#include "frame/SceneParameter.h"
#include "minigames/framework/MinigameContract.h"
#include "ui/BoostersCollectBar.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ads {
class AdsManager;
}
namespace Lobby::Logic {
class ChallengesController;
class ServerContext;
class UserController;
} // namespace Lobby::Logic

namespace Minigames::LobbyServices {

class ChallengesAdapter final : public Framework::IMinigameChallenges, public MinigameCommons::ITypeProvider {
public:
    explicit ChallengesAdapter(std::shared_ptr<Lobby::Logic::ChallengesController> challenges);

    std::optional<Lobby::Model::Generated::DateTime> EndTime(std::string_view challengeType) const override;
    std::optional<Framework::ChallengeUserRecord> CurrentUserRecord(std::string_view challengeType) const override;
    int GetLocalScore(const std::string& minigameName) const override;
    void SubmitLocalScore(const std::string& minigameName, int points) override;
    void SubmitScore(const Framework::IMinigameLaunchArgs& launchArgs, const std::string& minigameName, int points) override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    std::shared_ptr<Lobby::Logic::ChallengesController> _challenges;
};

class BoosterSpenderAdapter final : public Framework::IMinigameBoosterSpender, public MinigameCommons::ITypeProvider {
public:
    explicit BoosterSpenderAdapter(std::shared_ptr<Lobby::Logic::UserController> user);

    void SpendBooster(std::string boosterName) override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    std::shared_ptr<Lobby::Logic::UserController> _user;
};

class UserBalanceAdapter final : public IUserBalanceSource, public MinigameCommons::ITypeProvider {
public:
    explicit UserBalanceAdapter(std::shared_ptr<Lobby::Logic::UserController> user);

    Lobby::Model::Generated::BalanceReactive* UserBalance() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    std::shared_ptr<Lobby::Logic::UserController> _user;
};

class AdsAdapter final : public Framework::IMinigameAds, public MinigameCommons::ITypeProvider {
public:
    explicit AdsAdapter(std::shared_ptr<Ads::AdsManager> ads);

    void LoadInterstitial() override;
    void TryShowInterstitial(Framework::MinigameMode mode, std::string_view context) override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    std::shared_ptr<Ads::AdsManager> _ads;
};

class PlayerSettingsAdapter final : public Framework::IMinigamePlayerSettings, public MinigameCommons::ITypeProvider {
public:
    bool IsMinigameTutorialEnabled() const override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
};

// Installs the adapters as the server context's scene-parameter extension (once, at start-up).
void Register();
// The adapters over what `context` holds; a controller it has not built gets no adapter.
void AppendTo(const Lobby::Logic::ServerContext& context, std::vector<MinigameCommons::SceneParameter>& parameters);

} // namespace Minigames::LobbyServices
