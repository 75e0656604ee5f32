#pragma once
// One challenge (tournament) of the server on the client: its current period on the server
// clock, the current and friends leaderboards of that period, the player's own row, the ticker
// notification made from how the top of the board changed, and the score submission into it.

#include "lobby/logic/BaseController.h"

#include "engine/core/LifeToken.h"
#include "engine/core/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "server/model/InputObjects.h"
#include "server/model/ReactiveChallenge.h"
#include "server/model/RecordsChallenge.h"
#include "server/model/RecordsOnlineNotification.h"
#include "server/model/Scalars.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Server {
class ServerTimeController;
}

namespace Lobby::Logic {

class RewardController;
class UserController;

// What the score path needs of a finished run's launch arguments. The mode's values are those
// of the minigame frame's run mode, which the frame's adapter converts with a cast.
struct ScoreLaunchArgs {
    enum class LaunchMode : std::int32_t { Training = 0, Challenge = 1 };

    LaunchMode Mode = LaunchMode::Training;
    // The single-use ticket hash, or the training ticket's; none in a run without one.
    std::optional<std::string> TicketHash;
};

// The period a challenge is in at a moment of the server clock.
struct ChallengePeriod {
    Model::Generated::DateTime StartTime;
    Model::Generated::DateTime EndTime;
    // "yyyy-MM-dd HH:mm/yyyy-MM-dd HH:mm" of StartTime and EndTime.
    std::string Key;
};

class ChallengeController : public BaseController {
public:
    using DateTime = Model::Generated::DateTime;
    using LeaderboardUser = Model::Generated::LeaderboardUser;

    // Minutes after which the current leaderboard counts as stale.
    static constexpr double LeaderboardLifeTimeMinutes = 5;
    static constexpr std::string_view CurrentUserSectorLabel = "current-user";

    // One reply's rows in server order; every reply gets a new list, so a property holding it
    // always reports a new value.
    class LeaderboardList {
    public:
        explicit LeaderboardList(std::vector<LeaderboardUser> list) : List(std::move(list)) {}
        const std::vector<LeaderboardUser> List;
    };
    using LeaderboardPointer = std::shared_ptr<const LeaderboardList>;
    // Shares its list's ownership, so the row outlives a newer reply that replaced the list.
    using UserRecordPointer = std::shared_ptr<const LeaderboardUser>;
    using NotificationPointer = std::shared_ptr<const Model::OnlineNotification>;

    // The collaborators belong to the server context and outlive the controller. The reward
    // controller is only held (may be null). A record without a start point or with a duration
    // of 0 or less gets no period: nothing is requested and no timer runs (see HasPeriods).
    ChallengeController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                        const Model::Generated::Challenge& challenge,
                        const Server::ServerTimeController& serverTimeController, RewardController* rewardController,
                        const UserController& userController);
    ~ChallengeController() override;
    using BaseController::Dispose;

    // The period at `now` of a challenge starting at `startPoint` (a local time of the zone
    // `utcOffsetHours` from server time) with periods of `durationMinutes`; none without a start
    // point, for a duration of 0 or less, or when the period lies outside the calendar.
    static std::optional<ChallengePeriod> ComputePeriod(DateTime now, std::optional<DateTime> startPoint,
                                                        int durationMinutes, int utcOffsetHours);
    // Whether a record describes periods at all.
    static bool HasPeriods(const Model::Generated::Challenge& challenge);
    // "yyyy-MM-dd HH:mm", the period key's form of a time.
    static std::string FormatPeriodTime(DateTime time);

    const std::shared_ptr<Model::Generated::ChallengeReactive>& Challenge() const { return _challenge; }
    void SetChallenge(std::shared_ptr<Model::Generated::ChallengeReactive> challenge) { _challenge = std::move(challenge); }
    rx::IReadOnlyReactiveProperty<DateTime> StartTime() const { return _startTime; }
    rx::IReadOnlyReactiveProperty<DateTime> EndTime() const { return _endTime; }
    // Null before the first reply and while a request runs.
    rx::IReadOnlyReactiveProperty<LeaderboardPointer> CurrentLeaderboard() const { return _currentLeaderboard; }
    rx::IReadOnlyReactiveProperty<LeaderboardPointer> FriendsLeaderboard() const { return _friendsLeaderboard; }
    rx::IReadOnlyReactiveProperty<UserRecordPointer> CurrentUserRecord() const { return _currentUserRecord; }
    rx::IReadOnlyReactiveProperty<std::string> PeriodKey() const { return _periodKey; }
    const NotificationPointer& LastOnlineNotification() const { return _lastOnlineNotification; }
    void SetLastOnlineNotification(NotificationPointer notification) { _lastOnlineNotification = std::move(notification); }

    void SaveEnterMinigameTime(DateTime time) { _enterMinigameTime = time; }
    // 7 for "weekly", 28 for "monthly", 1 otherwise.
    int GetDaysCount() const;
    // Requests when forced or when the last reply is more than LeaderboardLifeTimeMinutes old.
    void TryToRequestCurrentPeriodLeaderboard(bool force);
    void RequestCurrentPeriodFriendsLeaderboard();
    void ResetOnlineNotification() { _lastOnlineNotification = nullptr; }
    // True once the submission completed (also with an empty reply); faults when the awaited
    // call raised an error. A score the server did not take is told to the player.
    engine::Task<bool> SubmitScore(ScoreLaunchArgs launchArgs, std::string minigameName, std::int32_t points);
    static constexpr std::string_view ScoreNotSentKey = "Error_ScoreNotSent";
    // The message box telling the player that a score did not reach the board.
    static void ShowScoreNotSent();

    // The milestone sectors and the player's sector, new for every request.
    std::vector<Model::Generated::Sector> GetSectors() const;
    // The enter time a leaderboard request carries: one minute earlier while it is under a
    // minute old.
    std::optional<DateTime> GetEnterMinigameTime() const;
    // The leaderboard change check: the notification (or none) that `current` makes after `previous`.
    static NotificationPointer LeaderboardChangeNotification(const LeaderboardList* previous,
                                                             const LeaderboardList* current,
                                                             const std::string& challengeType);

protected:
    void Dispose(bool disposing) override;

private:
    void RefreshTimers();
    void RequestCurrentPeriodLeaderboard();
    // One fire-and-forget request of the current or the friends leaderboard.
    void RequestLeaderboard(bool friends);
    // A current-leaderboard request under way: the list the player saw before it and its place
    // in the order of requests.
    struct CurrentLeaderboardRequest {
        LeaderboardPointer Previous;
        std::uint64_t Number = 0;
    };
    // How every current-leaderboard request begins: the previous list kept, the notification and
    // the list cleared.
    CurrentLeaderboardRequest BeginCurrentLeaderboardRequest();
    // How it ends: the new list, the change check, the received time. Only the latest request's
    // reply is shown: an earlier one answering late would bring an older board back (and reset
    // a list the player is scrolling).
    void ApplyCurrentLeaderboardReply(const CurrentLeaderboardRequest& request,
                                      std::optional<std::vector<LeaderboardUser>> reply);
    // A request that ended in an error: if it was the latest, none is under way any more.
    void EndFailedCurrentLeaderboardRequest(const CurrentLeaderboardRequest& request);
    void RefreshCurrentUserRecord(const LeaderboardPointer& list);
    std::string ChallengeType() const;
    int ChallengeId() const;

    std::shared_ptr<Model::Generated::ChallengeReactive> _challenge;
    rx::ReactiveProperty<DateTime> _startTime;
    rx::ReactiveProperty<DateTime> _endTime;
    rx::ReactiveProperty<LeaderboardPointer> _currentLeaderboard;
    rx::ReactiveProperty<LeaderboardPointer> _friendsLeaderboard;
    rx::ReactiveProperty<UserRecordPointer> _currentUserRecord;
    rx::ReactiveProperty<std::string> _periodKey;
    DateTime _lastLeaderboardReceived = DateTime::MinValue();
    // The numbers of the latest current and friends requests, and whether the latest current one
    // is still under way, with the list it hid: a request begun meanwhile compares with that list.
    std::uint64_t _currentRequests = 0;
    std::uint64_t _friendsRequests = 0;
    bool _currentRequestRunning = false;
    LeaderboardPointer _hiddenLeaderboard;
    DateTime _lastFriendsLeaderboardReceived = DateTime::MinValue();
    std::optional<DateTime> _enterMinigameTime;
    const Server::ServerTimeController* _serverTimeController;
    RewardController* _rewardController;
    const UserController* _userController;
    NotificationPointer _lastOnlineNotification;
    // The period timer of the moment; each period end replaces it.
    rx::SerialDisposable _periodTimer;
    bool _disposed = false;
    // Ends at Dispose, so a reply arriving afterwards changes nothing.
    engine::LifeToken _life;
};

} // namespace Lobby::Logic
