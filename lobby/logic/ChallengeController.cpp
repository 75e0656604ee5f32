#include "lobby/logic/ChallengeController.h"

#include "engine/core/Log.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "lobby/logic/UserController.h"
#include "server/connection/ConnectionLog.h"
#include "server/protocol/ServerProtocol.h"
#include "server/protocol/ServerTimeController.h"
#include "services/TextProvider.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Lobby::Logic {

using Model::Generated::Sector;
using Model::Generated::SectorTypes;
using Model::Generated::ValueTypes;

namespace {

// The braces are part of the message type as sent; nothing here fills them in.
constexpr std::string_view LeaderChangedMessage = "ChallengeLeaderChanged{CurrentMinigame}";
constexpr std::string_view EnteredTop3Message = "PlayerEnteredTop3InDailyChallenge";
constexpr std::string_view NicknameArg = "USERNAME1";
constexpr std::int32_t CurrentUserSectorSpan = 25;

std::chrono::minutes Minutes(std::int64_t count) { return std::chrono::minutes(count); }
std::chrono::hours Hours(int count) { return std::chrono::hours(count); }

// Keeps fractions and sign: 90 seconds give 1.5, and a `to` before `from` gives a negative count.
double ElapsedMinutes(ChallengeController::DateTime from, ChallengeController::DateTime to)
{
    return std::chrono::duration<double, std::ratio<60>>(to - from).count();
}

} // namespace

// The time, reward and user controllers are kept as plain pointers, so they must outlive this
// object. The challenge itself is copied into a reactive model of the controller's own, which
// Dispose can end.
ChallengeController::ChallengeController(Server::ServerProtocol& protocol,
                                         const Model::Generated::Configuration& configuration,
                                         const Model::Generated::Challenge& challenge,
                                         const Server::ServerTimeController& serverTimeController,
                                         RewardController* rewardController, const UserController& userController)
    : BaseController(protocol, configuration),
      _challenge(std::make_shared<Model::Generated::ChallengeReactive>()),
      _serverTimeController(&serverTimeController),
      _rewardController(rewardController),
      _userController(&userController)
{
    _challenge->CopyFrom(challenge);
    _challenge->CopyFromPartial(challenge);
    Lifetime().Add(_periodTimer);
    // Already publishes the first period and starts its leaderboard request during construction.
    RefreshTimers();
    _currentLeaderboard.Subscribe([this](const LeaderboardPointer& list) { RefreshCurrentUserRecord(list); })
        .AddTo(Lifetime());
}

ChallengeController::~ChallengeController() = default;

// The start point is on the challenge's local clock, `now` and the result on the server's. With
// start 2024-01-01 00:00, 1440 minutes, offset 3 and now 2024-01-10 22:30, local time is 01-11
// 01:30, which is 14490 minutes or 10.06 periods on. Ten whole periods lead to 01-11 00:00 local,
// so the result runs from 01-10 21:00 to 01-11 21:00.
std::optional<ChallengePeriod> ChallengeController::ComputePeriod(DateTime now, std::optional<DateTime> startPoint,
                                                                  int durationMinutes, int utcOffsetHours)
{
    // Also keeps the division below from dividing by zero.
    if (!startPoint || durationMinutes <= 0)
        return std::nullopt;
    const DateTime local = now + Hours(utcOffsetHours);
    // Truncation goes toward zero, so a time less than one duration before the start point gives 0
    // and yields the first period, which has not begun yet.
    const double periods = std::trunc(ElapsedMinutes(*startPoint, local) / durationMinutes);
    // Must come before the cast, since converting an out-of-range double to an integer is
    // undefined. The negated form rejects NaN as well.
    if (!(periods >= std::numeric_limits<std::int32_t>::min() && periods <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    // The period count fits 32 bits; its span in minutes need not, so it is worked in 64.
    const std::int64_t offsetMinutes = static_cast<std::int64_t>(periods) * durationMinutes;
    ChallengePeriod period;
    period.StartTime = *startPoint + Minutes(offsetMinutes) - Hours(utcOffsetHours);
    period.EndTime = period.StartTime + Minutes(durationMinutes);
    // Both ends saturate at the calendar's limits; a period there has no real end.
    if (period.StartTime <= DateTime::MinValue() || period.EndTime >= DateTime::MaxValue())
        return std::nullopt;
    // Requests send this key to name the period, so its format is part of what the server
    // receives.
    period.Key = FormatPeriodTime(period.StartTime) + "/" + FormatPeriodTime(period.EndTime);
    return period;
}

// Makes the same first test as ComputePeriod, which can still return none when the period count or
// the calendar range is exceeded.
bool ChallengeController::HasPeriods(const Model::Generated::Challenge& challenge)
{
    return challenge.StartPoint.has_value() && challenge.Duration > 0;
}

// Gives text such as "2024-01-10 21:00"; seconds are dropped.
std::string ChallengeController::FormatPeriodTime(DateTime time)
{
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", time.Year(), time.Month(), time.Day(), time.Hour(),
                  time.Minute());
    return text;
}

std::string ChallengeController::ChallengeType() const { return _challenge->Type().Value().value_or(std::string()); }

int ChallengeController::ChallengeId() const { return _challenge->Id().Value(); }

// A missing or unknown type counts as one day, and a month as four whole weeks.
int ChallengeController::GetDaysCount() const
{
    const std::optional<std::string>& type = _challenge->Type().Value();
    if (type == "weekly")
        return 7;
    if (type == "monthly")
        return 28;
    return 1;
}

// Runs once from the constructor and again each time the period timer fires. Without a period it
// returns early: published values stay as they were and no new timer is set.
void ChallengeController::RefreshTimers()
{
    const DateTime now = _serverTimeController->Now();
    const std::optional<ChallengePeriod> period = ComputePeriod(
        now, _challenge->StartPoint().Value(), _challenge->Duration().Value(), _challenge->UtcOffset().Value());
    if (!period) {
        // Without periods a timer would be due at once, every frame, each with a leaderboard request.
        engine::Log::Warning("ChallengeController: challenge " + std::to_string(ChallengeId()) + " (\""
                             + Server::ConnectionLog::Escape(ChallengeType())
                             + "\") has no start point or no positive duration; it has no periods");
        return;
    }
    _startTime.SetValue(period->StartTime);
    _endTime.SetValue(period->EndTime);
    // The key must be set before the request below, which reads it.
    _periodKey.SetValue(period->Key);
    RequestCurrentPeriodLeaderboard();
    // Publishing values runs subscribers, and one of them may have disposed this controller; a
    // timer must not be started after that.
    if (_disposed)
        return;
    // Seconds left in the period: from 22:30 to 21:00 the next day is 81000.
    const double due = std::chrono::duration<double>(period->EndTime - now).count();
    _periodTimer.Set(rx::Timer(due).Subscribe([this](std::int64_t) { RefreshTimers(); }));
}

// Describes the parts of the leaderboard to ask for: one bound sector per milestone in their
// stored order, then the rows around the current user.
std::vector<Sector> ChallengeController::GetSectors() const
{
    std::vector<Sector> sectors;
    sectors.reserve(static_cast<std::size_t>(_challenge->InboxMilestones().Count()) + 1);
    for (const Model::Generated::InboxMilestone& milestone : _challenge->InboxMilestones()) {
        Sector sector;
        sector.Type = SectorTypes::Bound;
        sector.Label = milestone.Name;
        // The first bound becomes Value and the second Down, with 0 for what is absent: {10, 5}
        // gives 10 and 5, {10} gives 10 and 0, and no bounds give 0 and 0.
        const std::optional<std::vector<int>>& bounds = milestone.Bounds();
        sector.Value = bounds && !bounds->empty() ? (*bounds)[0] : 0;
        sector.Down = bounds && bounds->size() >= 2 ? (*bounds)[1] : 0;
        sector.Up = 0;
        sector.ValueType = ValueTypes::Position;
        sectors.push_back(std::move(sector));
    }
    Sector current;
    current.Type = SectorTypes::Current;
    current.Label = std::string(CurrentUserSectorLabel);
    current.Up = CurrentUserSectorSpan;
    current.Down = CurrentUserSectorSpan;
    current.ValueType = ValueTypes::Position;
    sectors.push_back(std::move(current));
    return sectors;
}

// Within the first minute after entering, the time is reported one minute earlier: entered at
// 12:00:00, it reads 11:59:00 at 12:00:30 and 12:00:00 from 12:01:00 on. The stored time does not
// change, and no enter time gives none.
std::optional<ChallengeController::DateTime> ChallengeController::GetEnterMinigameTime() const
{
    if (_enterMinigameTime && _serverTimeController->Now() - *_enterMinigameTime < std::chrono::minutes(1))
        return *_enterMinigameTime - std::chrono::minutes(1);
    return _enterMinigameTime;
}

void ChallengeController::TryToRequestCurrentPeriodLeaderboard(bool force)
{
    // The age counts from the last accepted reply, so after a request that threw, the list is no
    // fresher than before and the next call can ask again.
    if (force || ElapsedMinutes(_lastLeaderboardReceived, _serverTimeController->Now()) > LeaderboardLifeTimeMinutes)
        RequestCurrentPeriodLeaderboard();
}

// Clears the published list, keeps the old one for comparison and gives the request its number.
// Each call must be followed by ApplyCurrentLeaderboardReply or EndFailedCurrentLeaderboardRequest
// while the controller lives.
ChallengeController::CurrentLeaderboardRequest ChallengeController::BeginCurrentLeaderboardRequest()
{
    LeaderboardPointer previous = _currentLeaderboard.Value();
    // An earlier request still running has already cleared the list. If list A was shown when
    // request 1 began, request 2 finds null here and takes A from the hidden copy, so its reply is
    // still compared with A.
    if (!previous && _currentRequestRunning)
        previous = _hiddenLeaderboard;
    _hiddenLeaderboard = previous;
    _currentRequestRunning = true;
    _lastOnlineNotification = nullptr;
    _currentLeaderboard.SetValue(nullptr);
    // Raising the number makes every earlier request stale.
    return {std::move(previous), ++_currentRequests};
}

void ChallengeController::ApplyCurrentLeaderboardReply(const CurrentLeaderboardRequest& request,
                                                       std::optional<std::vector<LeaderboardUser>> reply)
{
    // A newer request has taken over, and the running flag and hidden list now belong to it.
    if (request.Number != _currentRequests)
        return;
    _currentRequestRunning = false;
    _hiddenLeaderboard = nullptr;
    // Without a reply the list stays null, so the comparison below makes no notification.
    if (reply)
        _currentLeaderboard.SetValue(std::make_shared<const LeaderboardList>(std::move(*reply)));
    if (NotificationPointer made =
            LeaderboardChangeNotification(request.Previous.get(), _currentLeaderboard.Value().get(), ChallengeType()))
        _lastOnlineNotification = std::move(made);
    // Set even when no list came, so unforced requests wait for the full lifetime again.
    _lastLeaderboardReceived = _serverTimeController->Now();
}

// The list stays cleared and the receive time stays old. With the hidden copy dropped, the next
// request has nothing to compare with, so its reply raises no notification.
void ChallengeController::EndFailedCurrentLeaderboardRequest(const CurrentLeaderboardRequest& request)
{
    if (request.Number != _currentRequests)
        return;
    _currentRequestRunning = false;
    _hiddenLeaderboard = nullptr;
}

void ChallengeController::RequestCurrentPeriodLeaderboard() { RequestLeaderboard(false); }

void ChallengeController::RequestCurrentPeriodFriendsLeaderboard() { RequestLeaderboard(true); }

void ChallengeController::RequestLeaderboard(bool friends)
{
    if (_disposed)
        return;
    // The lambda captures nothing on purpose: parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the first suspension.
    [](ChallengeController* self, engine::LifeToken::Watcher life, bool friends) -> engine::Task<> {
        const char* const board = friends ? "friends leaderboard" : "leaderboard";
        CurrentLeaderboardRequest current;
        std::uint64_t friendsRequest = 0;
        std::vector<Sector> sectors;
        if (friends) {
            sectors.emplace_back().Type = SectorTypes::Friends;
            // Friends requests have a count of their own, so they neither cancel nor are cancelled
            // by requests for the current board.
            friendsRequest = ++self->_friendsRequests;
            self->_lastOnlineNotification = nullptr;
            self->_friendsLeaderboard.SetValue(nullptr);
        } else {
            current = self->BeginCurrentLeaderboardRequest();
            sectors = self->GetSectors();
        }
        // The friends board sends the enter time as stored, without the one-minute rule.
        engine::Task<std::optional<std::vector<LeaderboardUser>>> request = self->Protocol().GetLeaderboard(
            self->ChallengeId(), self->_periodKey.Value(), std::move(sectors), std::nullopt,
            friends ? self->_enterMinigameTime : self->GetEnterMinigameTime());
        std::optional<std::vector<LeaderboardUser>> reply;
        try {
            reply = co_await request;
        } catch (...) {
            // Dispose may have run during the wait, so `self` must not be used before this check.
            if (life.Expired())
                co_return;
            engine::Log::Warning(std::string("ChallengeController: the ") + board + " request of challenge "
                                 + std::to_string(self->ChallengeId()) + " ended with an error");
            // A failed friends request needs no clean-up; its list was cleared at the start and
            // stays so.
            if (!friends)
                self->EndFailedCurrentLeaderboardRequest(current);
            co_return;
        }
        if (life.Expired())
            co_return;
        if (!reply)
            engine::Log::Warning(std::string("ChallengeController: no ") + board + " came for challenge "
                                 + std::to_string(self->ChallengeId()));
        if (!friends) {
            self->ApplyCurrentLeaderboardReply(current, std::move(reply));
            co_return;
        }
        // A later friends request has cleared the list again; its reply is the one to show.
        if (friendsRequest != self->_friendsRequests)
            co_return;
        if (reply)
            self->_friendsLeaderboard.SetValue(std::make_shared<const LeaderboardList>(std::move(*reply)));
        // As with the current board, an empty-handed reply also counts as received.
        self->_lastFriendsLeaderboardReceived = self->_serverTimeController->Now();
    }(this, _life.Watch(), friends)
                                                      .Forget();
}

engine::Task<bool> ChallengeController::SubmitScore(ScoreLaunchArgs launchArgs, std::string minigameName,
                                                    std::int32_t points)
{
    if (_disposed)
        co_return false;
    const engine::LifeToken::Watcher life = _life.Watch();
    const CurrentLeaderboardRequest current = BeginCurrentLeaderboardRequest();
    const bool challengeMode = launchArgs.Mode == ScoreLaunchArgs::LaunchMode::Challenge;
    engine::Task<std::optional<std::vector<LeaderboardUser>>> request = Protocol().UpdateScore(
        std::move(minigameName), _serverTimeController->Now(), points, challengeMode ? "challenge" : "arcade",
        _periodKey.Value(), GetSectors(), launchArgs.TicketHash.value_or(std::string()), GetEnterMinigameTime());
    std::optional<std::vector<LeaderboardUser>> reply;
    try {
        reply = co_await request;
    } catch (...) {
        if (!life.Expired())
            EndFailedCurrentLeaderboardRequest(current);
        ShowScoreNotSent();
        // The error fails the task, as the caller is told.
        throw;
    }
    if (life.Expired())
        co_return false;
    if (!reply) {
        // No key, no encryption or no answer: the player would believe the score ranked.
        engine::Log::Warning("ChallengeController: the score of challenge " + std::to_string(ChallengeId())
                             + " got no leaderboard back");
        ShowScoreNotSent();
    }
    ApplyCurrentLeaderboardReply(current, std::move(reply));
    co_return true;
}

void ChallengeController::ShowScoreNotSent()
{
    auto message = std::make_shared<MessageEvent>();
    message->text = TextProvider::Translate(ScoreNotSentKey);
    message->buttonLabels = {TextProvider::Translate("Button_OK")};
    MainEventHandler::AddToEventStream(std::move(message));
}

// Runs on changes of the current list, including the clearing at the start of a request, so the
// record is null while a reply is awaited.
void ChallengeController::RefreshCurrentUserRecord(const LeaderboardPointer& list)
{
    if (!list) {
        _currentUserRecord.SetValue(nullptr);
        return;
    }
    const int userId = _userController->User.Id().Value();
    for (const LeaderboardUser& row : list->List) {
        if (row.Id == userId) {
            // Shares ownership of the whole list while pointing at one row, so the row stays valid
            // for holders after the list is replaced.
            _currentUserRecord.SetValue(UserRecordPointer(list, &row));
            return;
        }
    }
    // The user has no row in this list.
    _currentUserRecord.SetValue(nullptr);
}

// Returns at most one notification, a new leader taking precedence over a new top-three entry.
// From 1:A 2:B 3:C, the list 1:B 2:A 3:C reports B as leader, while 1:A 2:D 3:B reports D as
// entering. A missing list on either side gives null.
ChallengeController::NotificationPointer
ChallengeController::LeaderboardChangeNotification(const LeaderboardList* previous, const LeaderboardList* current,
                                                   const std::string& challengeType)
{
    if (!previous || !current)
        return nullptr;
    // Points into the compared lists, so it must not outlive them.
    struct Top {
        const LeaderboardUser* Leader = nullptr;
        std::vector<const LeaderboardUser*> Rows;
    };
    // Position 1 is held apart, so Rows carries the remaining places up to 3.
    const auto topOf = [](const LeaderboardList& list) {
        Top top;
        for (const LeaderboardUser& row : list.List) {
            if (row.Position == 1)
                top.Leader = &row;
            else if (row.Position <= 3)
                top.Rows.push_back(&row);
        }
        return top;
    };
    const auto notify = [&](std::string_view messageType, const LeaderboardUser& row) {
        auto made = std::make_shared<Model::OnlineNotification>();
        made->MessageType = std::string(messageType);
        made->ChallengeType = challengeType;
        made->Args.emplace(std::string(NicknameArg), TextProvider::GetNickname(row.Nickname.value_or(""), row.Id));
        return NotificationPointer(std::move(made));
    };
    const Top before = topOf(*previous);
    const Top now = topOf(*current);
    if (before.Leader && now.Leader && before.Leader->Id != now.Leader->Id)
        return notify(LeaderChangedMessage, *now.Leader);
    // Rows are matched by user id, so a swap between places 2 and 3 reports nothing; of several
    // newcomers, the first in list order is reported.
    for (const LeaderboardUser* row : now.Rows) {
        bool wasTop = false;
        for (const LeaderboardUser* old : before.Rows)
            wasTop = wasTop || old->Id == row->Id;
        if (!wasTop)
            return notify(EnteredTop3Message, *row);
    }
    return nullptr;
}

// The guard makes repeated calls harmless to the state released here; the base part runs each time
// and comes last, as BaseController asks.
void ChallengeController::Dispose(bool disposing)
{
    if (disposing && !_disposed) {
        // Set first, so a subscriber reacting to the steps below cannot start a new request.
        _disposed = true;
        // Ends the watchers before the reactive values go, so a reply arriving later returns
        // without writing to them.
        _life.End();
        _periodTimer.Dispose();
        _challenge->Dispose();
        _startTime.Dispose();
        _endTime.Dispose();
        _currentLeaderboard.Dispose();
        _friendsLeaderboard.Dispose();
        _currentUserRecord.Dispose();
        _periodKey.Dispose();
    }
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic
