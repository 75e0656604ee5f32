#include "minigames/lobbyservices/LobbyMinigameServices.h"

#include "frame/SceneParameter.h"
#include "ui/AdNetworkManager.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/ServerContext.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/SettingsPopup.h"
#include "server/model/ReactiveConfiguration.h"

#include <utility>

namespace Minigames::LobbyServices {

using MinigameCommons::ServiceRef;

ChallengesAdapter::ChallengesAdapter(std::shared_ptr<Lobby::Logic::ChallengesController> challenges)
    : _challenges(std::move(challenges))
{
}

// The controller is looked up by type on each call and not kept, so a challenge that appears or
// goes away later is noticed. No controller for the type gives nullopt.
std::optional<Lobby::Model::Generated::DateTime> ChallengesAdapter::EndTime(std::string_view challengeType) const
{
    const Lobby::Logic::ChallengeController* challenge = _challenges->GetChallengeController(challengeType);
    if (!challenge) return std::nullopt;
    return challenge->EndTime().Value();
}

// Gives nullopt in two cases the caller can't tell apart: there is no such challenge, or the user
// has no record in it yet. The points are copied out, so the result doesn't follow later changes
// of the record.
std::optional<Framework::ChallengeUserRecord> ChallengesAdapter::CurrentUserRecord(std::string_view challengeType) const
{
    const Lobby::Logic::ChallengeController* challenge = _challenges->GetChallengeController(challengeType);
    if (!challenge) return std::nullopt;
    const Lobby::Logic::ChallengeController::UserRecordPointer record = challenge->CurrentUserRecord().Value();
    if (!record) return std::nullopt;
    return Framework::ChallengeUserRecord{record->MaxPoints, record->TotalPoints};
}

// Local scores go through static functions of the controller class, so this and SubmitLocalScore
// don't use _challenges.
int ChallengesAdapter::GetLocalScore(const std::string& minigameName) const
{
    return Lobby::Logic::ChallengesController::GetLocalScore(minigameName);
}

void ChallengesAdapter::SubmitLocalScore(const std::string& minigameName, int points)
{
    Lobby::Logic::ChallengesController::SubmitLocalScore(minigameName, points);
}

// Translates the framework's launch arguments into the lobby's own type. Every mode other than
// Challenge is submitted as Training, so a newly added mode would need its own case here. The
// ticket hash travels along with the score.
void ChallengesAdapter::SubmitScore(const Framework::IMinigameLaunchArgs& launchArgs, const std::string& minigameName,
                                    int points)
{
    Lobby::Logic::ScoreLaunchArgs args;
    args.Mode = launchArgs.Mode() == Framework::MinigameMode::Challenge ? Lobby::Logic::ScoreLaunchArgs::LaunchMode::Challenge
                                                                        : Lobby::Logic::ScoreLaunchArgs::LaunchMode::Training;
    args.TicketHash = launchArgs.TicketHash();
    _challenges->SubmitScore(std::move(args), minigameName, points);
}

std::vector<ServiceRef> ChallengesAdapter::GetTypes()
{
    return {ServiceRef::Of<Framework::IMinigameChallenges>(this)};
}

BoosterSpenderAdapter::BoosterSpenderAdapter(std::shared_ptr<Lobby::Logic::UserController> user) : _user(std::move(user)) {}

// The spend runs on its own: the caller gets neither its end nor its result.
void BoosterSpenderAdapter::SpendBooster(std::string boosterName)
{
    _user->SpendBooster(std::move(boosterName)).Forget();
}

std::vector<ServiceRef> BoosterSpenderAdapter::GetTypes()
{
    return {ServiceRef::Of<Framework::IMinigameBoosterSpender>(this)};
}

UserBalanceAdapter::UserBalanceAdapter(std::shared_ptr<Lobby::Logic::UserController> user) : _user(std::move(user)) {}

Lobby::Model::Generated::BalanceReactive* UserBalanceAdapter::UserBalance() { return &_user->User.Balance; }

std::vector<ServiceRef> UserBalanceAdapter::GetTypes() { return {ServiceRef::Of<IUserBalanceSource>(this)}; }

AdsAdapter::AdsAdapter(std::shared_ptr<Ads::AdsManager> ads) : _ads(std::move(ads)) {}

void AdsAdapter::LoadInterstitial() { _ads->LoadInterstitial(); }

// The mode crosses over as a plain number, so renumbering MinigameMode would change what the ads
// manager receives.
void AdsAdapter::TryShowInterstitial(Framework::MinigameMode mode, std::string_view context)
{
    _ads->TryShowInterstitial(static_cast<int>(mode), context);
}

std::vector<ServiceRef> AdsAdapter::GetTypes() { return {ServiceRef::Of<Framework::IMinigameAds>(this)}; }

bool PlayerSettingsAdapter::IsMinigameTutorialEnabled() const
{
    return Lobby::Screens::SettingsPopup::IsMinigameTutorialEnabled();
}

std::vector<ServiceRef> PlayerSettingsAdapter::GetTypes()
{
    return {ServiceRef::Of<Framework::IMinigamePlayerSettings>(this)};
}

void AppendTo(const Lobby::Logic::ServerContext& context, std::vector<MinigameCommons::SceneParameter>& parameters)
{
    using MinigameCommons::SceneParameter;
    if (const auto& challenges = context.ChallengesController())
        parameters.push_back(SceneParameter::Of(std::make_shared<ChallengesAdapter>(challenges)));
    if (std::shared_ptr<Lobby::Logic::UserController> user = context.UserController().Value()) {
        parameters.push_back(SceneParameter::Of(std::make_shared<BoosterSpenderAdapter>(user)));
        parameters.push_back(SceneParameter::Of(std::make_shared<UserBalanceAdapter>(std::move(user))));
    }
    // The run's booster actors and panel read the configuration as a mirror; the run takes it as
    // it stands at the launch.
    if (const auto& configuration = context.Configuration()) {
        auto mirror = std::make_shared<Lobby::Model::Generated::ConfigurationReactive>();
        mirror->CopyFrom(configuration.get());
        parameters.push_back(SceneParameter::Of(std::move(mirror)));
    }
    if (const auto& ads = context.AdsManager())
        parameters.push_back(SceneParameter::Of(std::make_shared<AdsAdapter>(ads)));
    parameters.push_back(SceneParameter::Of(std::make_shared<PlayerSettingsAdapter>()));
}

void Register()
{
    // The extension is a plain function pointer, so AppendTo has to draw everything it needs from
    // the context it is given.
    Lobby::Logic::ServerContext::SetDiParameterExtension(&AppendTo);
    // Debug launches get the same MinigameLaunchArgs type, with just the mode and the scheduled
    // game set; other fields keep their defaults. As in SubmitScore, a mode other than Challenge
    // becomes Training.
    MinigameCommons::GameFlowController::SetDebugLaunchArgsFactory(
        [](MinigameCommons::IDebugMenuGameFlow::LaunchMode mode, int scheduledGameId) {
            auto args = std::make_shared<Framework::MinigameLaunchArgs>();
            args->SetMode(mode == MinigameCommons::IDebugMenuGameFlow::LaunchMode::Challenge ? Framework::MinigameMode::Challenge
                                                                                             : Framework::MinigameMode::Training);
            args->SetScheduledGameId(scheduledGameId);
            return MinigameCommons::SceneParameter::Of(std::move(args));
        });
}

} // namespace Minigames::LobbyServices
