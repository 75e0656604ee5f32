#include "lobby/logic/ChallengesController.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "lobby/logic/InboxController.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/UserController.h"
#include "server/connection/ConnectionLog.h"
#include "server/protocol/ServerProtocol.h"

#include <algorithm>

namespace Lobby::Logic {

using Model::Generated::Challenge;

// The user id is read once here and SubmitEmailAsync sends that value, so a later change of the
// user's id does not reach it.
ChallengesController::ChallengesController(Server::ServerProtocol& protocol,
                                           const Model::Generated::Configuration& configuration,
                                           std::vector<Challenge> challenges,
                                           const Server::ServerTimeController& serverTimeController,
                                           RewardController& rewardController, UserController& userController,
                                           InboxController& inboxController)
    : BaseController(protocol, configuration),
      _rewardController(&rewardController),
      _userController(&userController),
      _inboxController(&inboxController),
      _serverTimeController(&serverTimeController),
      _userId(userController.User.Id().Value())
{
    // The dictionary keeps this order, so of two records with one type the shorter is kept, and
    // the isDaily lookup finds the shortest match. Durations 10080 and 1440 become 1440 and 10080;
    // equal ones stay in the order received.
    std::stable_sort(challenges.begin(), challenges.end(),
                     [](const Challenge& a, const Challenge& b) { return a.Duration < b.Duration; });
    // Disabled records drop out before the duplicate check, so they cannot block an enabled one of
    // the same type.
    for (const Challenge& challenge : challenges)
        if (challenge.Enabled)
            AddChallenge(challenge);
}

ChallengesController::~ChallengesController() = default;

void ChallengesController::AddChallenge(const Challenge& challenge)
{
    const std::string type = challenge.Type.value_or(std::string());
    if (!ChallengeController::HasPeriods(challenge)) {
        // Its period timer would fall due at once, every frame, each time asking for a leaderboard.
        engine::Log::Warning("ChallengesController: challenge " + std::to_string(challenge.Id) + " (\""
                             + Server::ConnectionLog::Escape(type)
                             + "\") has no start point or no positive duration; it gets no controller");
        return;
    }
    if (_challengeControllers.ContainsKey(type)) {
        engine::Log::Warning("ChallengesController: challenge " + std::to_string(challenge.Id) + " is a second \""
                             + Server::ConnectionLog::Escape(type) + "\" challenge; the first one is kept");
        return;
    }
    auto controller = std::make_shared<ChallengeController>(Protocol(), Configuration(), challenge,
                                                            *_serverTimeController, _rewardController, *_userController);
    const ChallengeController* key = controller.get();
    // Must come before the reward subscription: ObserveGoldRewards looks a reward's key up in this
    // dictionary and reports nothing for a controller it does not find there.
    _challengeControllers.Add(type, controller);
    const std::string goldSource = RewardController::RewardSourceByChallenge(type);
    // The source string is captured by value because the filter outlives this call. The
    // controller's address serves purely as the table key.
    _rewardController
        ->ObserveRewards([goldSource](const Reward& reward) { return reward.Source == goldSource; })
        .Subscribe([this, key](const Reward& reward) { AddGoldReward(key, reward); })
        .AddTo(Lifetime());
    _challengeTypes.Add(type);
    controller->PeriodKey()
        .Subscribe([this, type](const std::string& periodKey) { OnPeriodKey(type, periodKey); })
        .AddTo(Lifetime());
}

void ChallengesController::AddGoldReward(const ChallengeController* controller, const Reward& reward)
{
    // A challenge holds at most one gold reward. If reward 7 is held, another report of 7 is
    // ignored silently, while 8 is logged and not stored.
    if (const Reward* held = _goldRewards.Find(controller)) {
        // One prize is claimed at a time; the later one stays in the reward list until then.
        if (held->Id != reward.Id)
            engine::Log::Warning("ChallengesController: gold reward " + std::to_string(reward.Id)
                                 + " waits; the challenge already holds gold reward " + std::to_string(held->Id));
        return;
    }
    _goldRewards.Add(controller, reward);
}

void ChallengesController::OnPeriodKey(const std::string& type, const std::string& periodKey)
{
    // An empty key is the controller's value before its first period, not a period.
    if (periodKey.empty())
        return;
    // The subject exists only once somebody asked for it, so a period set before that is not
    // announced to later subscribers.
    if (_onChallengePeriodStarts)
        _onChallengePeriodStarts->OnNext(type);
    if (type == DailyType) {
        _inboxController->ProcessInboxMessages();
        _userController->ResetTrainingTicketHashes(periodKey);
    }
}

rx::Observable<std::string> ChallengesController::OnChallengePeriodStarts()
{
    if (!_onChallengePeriodStarts)
        _onChallengePeriodStarts = std::make_unique<rx::Subject<std::string>>();
    return _onChallengePeriodStarts->AsObservable();
}

ChallengeController* ChallengesController::GetChallengeController(std::string_view type) const
{
    for (const auto& entry : _challengeControllers)
        if (entry.Key == type)
            return entry.Value.get();
    return nullptr;
}

// This overload keeps a string literal away from the bool one: pointer to bool is a standard
// conversion and would win over the conversion to string_view. It also catches null, from which no
// string_view may be built.
ChallengeController* ChallengesController::GetChallengeController(const char* type) const
{
    return type ? GetChallengeController(std::string_view(type)) : nullptr;
}

ChallengeController* ChallengesController::GetChallengeController(bool isDaily) const
{
    // With daily, weekly and monthly challenges added in that order, false gives the weekly one.
    for (const auto& entry : _challengeControllers)
        if ((entry.Key == DailyType) == isDaily)
            return entry.Value.get();
    return nullptr;
}

void ChallengesController::SubmitScore(ScoreLaunchArgs launchArgs, std::string minigameName, std::int32_t points)
{
    const bool challengeMode = launchArgs.Mode == ScoreLaunchArgs::LaunchMode::Challenge;
    ChallengeController* controller = GetChallengeController(challengeMode ? DailyType : WeeklyType);
    if (!controller) {
        engine::Log::Warning(std::string("ChallengesController: no ") + (challengeMode ? "daily" : "weekly")
                             + " challenge takes the score; it is not sent");
        ChallengeController::ShowScoreNotSent();
        return;
    }
    controller->SubmitScore(std::move(launchArgs), std::move(minigameName), points).Forget();
}

void ChallengesController::SubmitLocalScore(std::string_view gameName, int points)
{
    const std::string key = std::string(gameName) + std::string(Prefs_GameSuffix);
    // The stored score never falls: with 120 stored, 90 writes 120 again. The key holds just the
    // game name, so all users of the device share it.
    engine::PlayerPrefs::SetInt(key, std::max(points, GetLocalScore(gameName)));
}

int ChallengesController::GetLocalScore(std::string_view gameName)
{
    return engine::PlayerPrefs::GetInt(std::string(gameName) + std::string(Prefs_GameSuffix), 0);
}

void ChallengesController::SaveEnterMinigameTime(Model::Generated::DateTime time)
{
    for (const auto& entry : _challengeControllers)
        entry.Value->SaveEnterMinigameTime(time);
}

void ChallengesController::TryToRequestCurrentPeriodLeaderboard(std::string_view challengeType)
{
    // Passing true skips the five-minute staleness check, so every call for a known type asks for
    // a new board.
    if (ChallengeController* controller = GetChallengeController(challengeType))
        controller->TryToRequestCurrentPeriodLeaderboard(true);
}

void ChallengesController::RefreshLeaderboard(std::string_view challengeType)
{
    // Only the friends board is requested here, not the current one.
    if (ChallengeController* controller = GetChallengeController(challengeType))
        controller->RequestCurrentPeriodFriendsLeaderboard();
}

rx::Observable<ChallengeController*> ChallengesController::ObserveGoldRewards() const
{
    // A subscription may come after this object is gone, so the watcher is captured next to the
    // raw pointer and checked before the pointer is used.
    const engine::LifeToken::Watcher life = _life.Watch();
    const ChallengesController* self = this;
    return rx::Create<ChallengeController*>(
        [self, life](const rx::Ref<rx::IObserver<ChallengeController*>>& observer) -> rx::Disposable {
            if (life.Expired()) {
                observer->OnCompleted();
                return {};
            }
            // The table's keys are const pointers; finding the owning entry yields the mutable
            // controller that observers receive.
            const auto controllerOf = [self](const ChallengeController* key) -> ChallengeController* {
                for (const auto& entry : self->_challengeControllers)
                    if (entry.Value.get() == key)
                        return entry.Value.get();
                return nullptr;
            };
            // ObserveAdd reports later additions only, so the rewards already held are sent first.
            for (const auto& entry : self->_goldRewards)
                if (ChallengeController* controller = controllerOf(entry.Key))
                    observer->OnNext(controller);
            return self->_goldRewards.ObserveAdd().Subscribe(
                [observer, controllerOf](const rx::DictionaryAddEvent<const ChallengeController*, Reward>& added) {
                    if (ChallengeController* controller = controllerOf(added.Key))
                        observer->OnNext(controller);
                },
                [observer] { observer->OnCompleted(); });
        });
}

void ChallengesController::SubmitEmail(std::string email, std::string challengeType)
{
    SubmitEmailAsync(std::move(email), std::move(challengeType)).Forget();
}

// The strings are taken by value so that they live in the coroutine across its suspensions. False
// does not mean the e-mail was not sent: it also comes back when the challenge holds no gold
// reward or the collection failed.
engine::Task<bool> ChallengesController::SubmitEmailAsync(std::string email, std::string challengeType)
{
    if (_disposed)
        co_return false;
    const engine::LifeToken::Watcher life = _life.Watch();
    const ChallengeController* controller = GetChallengeController(std::string_view(challengeType));
    if (!controller) {
        engine::Log::Warning("ChallengesController: no \"" + Server::ConnectionLog::Escape(challengeType)
                             + "\" challenge; the e-mail is not sent");
        co_return false;
    }
    engine::Task<bool> submit = Protocol().SubmitEmail(std::move(email), _userId);
    // Both awaited calls return true for failure, the reverse of this method's own result.
    const bool failed = co_await submit;
    // The object may have been disposed during the wait, so no member may be touched before this
    // check.
    if (life.Expired())
        co_return false;
    if (failed) {
        engine::Log::Warning("ChallengesController: the e-mail was not taken; the gold reward stays");
        co_return false;
    }
    // Looked up after the wait, since the table can change meanwhile. The pointer is not used past
    // the next suspension either.
    const Reward* reward = _goldRewards.Find(controller);
    if (!reward)
        co_return false;
    engine::Task<bool> collect = _rewardController->Collect(reward->Id, true);
    const bool collectFailed = co_await collect;
    if (life.Expired())
        co_return false;
    if (collectFailed) {
        engine::Log::Warning("ChallengesController: the gold reward was not collected; it stays");
        co_return false;
    }
    // Removed only after a successful collection, so a failed attempt can be repeated. From here
    // on AddGoldReward accepts another reward for this challenge.
    _goldRewards.Remove(controller);
    co_return true;
}

void ChallengesController::Dispose(bool disposing)
{
    if (disposing && !_disposed) {
        _disposed = true;
        // Ended first, so that a coroutine resuming later stops before it reaches the disposed
        // collections.
        _life.End();
        // The controllers are disposed while the dictionary still lists them.
        for (const auto& entry : _challengeControllers)
            entry.Value->Dispose();
        _challengeControllers.Dispose();
        _goldRewards.Dispose();
        if (_onChallengePeriodStarts)
            _onChallengePeriodStarts->Dispose();
        _challengeTypes.Dispose();
    }
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic
