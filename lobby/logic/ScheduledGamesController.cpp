/*
 * Keeps the list of scheduled minigames current and tells observers when it changes. The
 * constructor fills the list; a new daily period or a key press then runs RefreshScheduledGames,
 * which empties it, asks the server and gives a non-empty reply to UpdateList. That method drops
 * days too far past, swaps in override minigames by position and publishes the result. An empty or
 * failed reply goes to ScheduleRetry, whose timer runs the refresh again after a delay that grows
 * up to a cap. Dispose ends _life, which a waiting request checks before it touches the controller
 * again.
 */
#include "lobby/logic/ScheduledGamesController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/rx/FrameScheduler.h"
#include "lobby/logic/ChallengesController.h"
#include "server/model/JsonReader.h"
#include "server/protocol/ServerProtocol.h"
#include "server/protocol/ServerTimeController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Lobby::Logic {

using Model::Generated::DateTime;

namespace {
// Beyond this many failures the delay is at its cap anyway; keeps the power finite.
constexpr int MaxDelayExponent = 16;
} // namespace

ScheduledGamesController::ScheduledGamesController(Server::ServerProtocol& protocol,
                                                   const Model::Generated::Configuration& configuration,
                                                   const std::vector<ScheduledGame>& scheduledGames,
                                                   const Server::ServerTimeController& serverTimeController,
                                                   rx::Observable<std::string> onChallengePeriodStarts,
                                                   std::optional<Server::ScheduleOverrideInfo> scheduleOverrideInfo)
    : BaseController(protocol, configuration),
      _serverTimeController(&serverTimeController),
      _scheduleOverrideInfo(std::move(scheduleOverrideInfo))
{
    // Runs before anyone can subscribe to OnListUpdated, so this first list is not published;
    // callers read it from ScheduledGames().
    UpdateList(scheduledGames);
    if (onChallengePeriodStarts)
        onChallengePeriodStarts.Where([](const std::string& type) { return type == DailyTournamentType; })
            .Subscribe([this](const std::string&) { RefreshScheduledGames(); })
            .AddTo(Lifetime());
    // Tied to the lifetime: a key press after the controller is gone must not reach it.
    rx::EveryUpdate()
        .Where([](std::int64_t) { return engine::Input::GetKeyDown(engine::KeyCode::R); })
        .Subscribe([this](std::int64_t) { RefreshScheduledGames(); })
        .AddTo(Lifetime());
}

ScheduledGamesController::ScheduledGamesController(Server::ServerProtocol& protocol,
                                                   const Model::Generated::Configuration& configuration,
                                                   const std::vector<ScheduledGame>& scheduledGames,
                                                   const Server::ServerTimeController& serverTimeController,
                                                   ChallengesController& challengesController,
                                                   std::optional<Server::ScheduleOverrideInfo> scheduleOverrideInfo)
    : ScheduledGamesController(protocol, configuration, scheduledGames, serverTimeController,
                               challengesController.OnChallengePeriodStarts(), std::move(scheduleOverrideInfo))
{
}

ScheduledGamesController::~ScheduledGamesController() = default;

rx::Observable<const ScheduledGamesController::ScheduledGameCollection*> ScheduledGamesController::OnListUpdated()
{
    // Made on the first call, so PublishList has nothing to do until somebody asks. A subject does
    // not replay: a new subscriber hears of the next change, not of the current list.
    if (!_onListUpdated)
        _onListUpdated = std::make_unique<rx::Subject<const ScheduledGameCollection*>>();
    return _onListUpdated->AsObservable();
}

ScheduledGamesController::ScheduledGamePointer ScheduledGamesController::GetByID(int id) const
{
    for (const ScheduledGamePointer& game : _scheduledGames)
        if (game->Id().Value() == id)
            return game;
    return nullptr;
}

std::string ScheduledGamesController::CurrentMinigameName() const
{
    // Guards the access to index 0 below. A first game without a name gives an empty string too.
    if (_scheduledGames.IsEmpty())
        return {};
    return _scheduledGames[0]->Minigame.Name().Value().value_or(std::string());
}

bool ScheduledGamesController::IsOutdated(const std::optional<DateTime>& scheduledDate, DateTime now)
{
    if (!scheduledDate)
        return false;
    // The shift moves the day boundary to 07:00 of server time. A game dated 10 March 00:00 is
    // kept at 06:59 on 11 March (shifted to 23:59 on the 10th) and dropped at 07:00, when the
    // shifted difference reaches 24 hours. A game without a date is never outdated.
    const DateTime shifted = now + std::chrono::hours(UtcOffset);
    return *scheduledDate < shifted && shifted - *scheduledDate >= std::chrono::hours(24);
}

double ScheduledGamesController::RetryDelaySeconds(int attempts, double jitter)
{
    // Two to the power of `attempts`: 0 gives 1 s, 3 gives 8 s, 6 gives 64 s, and 7 gives 128 s,
    // which the cap cuts to 120. The jitter is added before the cap, so it cannot lift the delay
    // above it.
    const double power = std::ldexp(1.0, std::clamp(attempts, 0, MaxDelayExponent));
    return std::min(power + jitter, MaxRetryDelaySeconds);
}

std::optional<ScheduledGamesController::ScheduledGame>
ScheduledGamesController::OverrideGame(int id, const std::optional<DateTime>& date, std::string_view minigameJson)
{
    // The entry is read on its own as a minigame record, never pasted into a larger text, so an
    // entry cannot bring members of its own into the scheduled game (another id or date).
    auto document = Model::Generated::JsonDocument::Parse(minigameJson);
    // Valid JSON that is not an object, such as a number or an array, is refused like unparsable
    // text; UpdateList then logs a warning.
    if (!document || !document->Root().IsObject())
        return std::nullopt;
    auto minigame = Model::Generated::ReadJson<Model::Generated::Minigame>(document->Root());
    if (!minigame)
        return std::nullopt;
    ScheduledGame game;
    game.Id = id;
    game.Minigame = std::move(minigame).Value();
    game.ScheduledDate = date;
    return game;
}

bool ScheduledGamesController::OverrideApplies() const
{
    return _scheduleOverrideInfo && _scheduleOverrideInfo->UseOverride;
}

void ScheduledGamesController::Append(const ScheduledGame& game)
{
    auto mirror = std::make_shared<Model::Generated::ScheduledGameReactive>();
    mirror->CopyFrom(game);
    _scheduledGames.Add(std::move(mirror));
}

void ScheduledGamesController::UpdateList(const std::vector<ScheduledGame>& newList)
{
    if (_disposed)
        return;
    const DateTime now = _serverTimeController->Now();
    const std::vector<std::string> noEntries;
    // The empty local vector gives the reference something to bind to, so the loops below need no
    // separate case for a missing or switched-off override.
    const std::vector<std::string>& entries = OverrideApplies() ? _scheduleOverrideInfo->GameOverrides : noEntries;
    const auto warnUnreadable = [](std::size_t index) {
        engine::Log::Warning("ScheduledGamesController: schedule override entry " + std::to_string(index)
                             + " is not a minigame record; it is not used");
    };
    for (std::size_t i = 0; i < newList.size(); ++i) {
        const ScheduledGame& game = newList[i];
        std::optional<ScheduledGame> overridden;
        // Entries match games by their position in `newList`, not in the collection. A game
        // dropped as outdated therefore still uses up its entry, and the entries after it stay
        // with their own days.
        if (i < entries.size()) {
            overridden = OverrideGame(game.Id, game.ScheduledDate, entries[i]);
            if (!overridden)
                warnUnreadable(i);
        }
        if (IsOutdated(game.ScheduledDate, now))
            continue;
        Append(overridden && overridden->Minigame ? *overridden : game);
    }
    // The extra entries continue from the last game kept, so they need at least one. If every game
    // was outdated, there is no id or date to count on from and they are left out.
    if (!_scheduledGames.IsEmpty() && newList.size() < entries.size()) {
        const ScheduledGamePointer last = _scheduledGames[_scheduledGames.Count() - 1];
        const int id = last->Id().Value() + 1;
        std::optional<DateTime> date = last->ScheduledDate().Value();
        // An undated last game gives undated extra entries, which the age test would keep as well.
        if (date)
            date = *date + std::chrono::hours(24);
        for (std::size_t i = newList.size(); i < entries.size(); ++i) {
            if (std::optional<ScheduledGame> appended = OverrideGame(id, date, entries[i]))
                Append(*appended);
            else
                warnUnreadable(i);
        }
    }
    PublishList();
}

void ScheduledGamesController::PublishList()
{
    if (_onListUpdated)
        _onListUpdated->OnNext(&_scheduledGames);
}

void ScheduledGamesController::RefreshScheduledGames()
{
    if (_disposed)
        return;
    // UpdateList only appends, so the old games must go first. Observers see an empty list until
    // the reply comes.
    _scheduledGames.Clear();
    PublishList();
    // The controller and the watcher are parameters, not captures: parameters live in the
    // coroutine's own frame, while captures would end with this temporary lambda, before the reply
    // arrives.
    [](ScheduledGamesController* self, engine::LifeToken::Watcher life) -> engine::Task<> {
        engine::Task<std::optional<std::vector<ScheduledGame>>> request = self->Protocol().GetScheduledGames(ScheduleLimit);
        std::optional<std::vector<ScheduledGame>> reply;
        try {
            reply = co_await request;
        } catch (...) {
            // `self` may be destroyed by now, so the life is checked before anything else, here
            // and after the normal reply.
            if (life.Expired())
                co_return;
            engine::Log::Warning("ScheduledGamesController: the schedule request ended with an error");
        }
        if (life.Expired())
            co_return;
        // An empty schedule counts as a failure and is asked for again.
        if (reply && !reply->empty()) {
            self->UpdateList(*reply);
            co_return;
        }
        self->ScheduleRetry();
    }(this, _life.Watch())
                                        .Forget();
}

void ScheduledGamesController::ScheduleRetry()
{
    const double jitter = engine::Random::Range(0, 100) / 100.0;
    // Uses the count before it is raised: the first retry waits 1 s plus the jitter, the second 2
    // s plus the jitter.
    const double delay = RetryDelaySeconds(_reconnectAttempts, jitter);
    ++_reconnectAttempts;
    engine::Log::Warning("ScheduledGamesController: no schedule came; asking again in "
                         + std::to_string(static_cast<int>(delay)) + " s");
    // Bound to the lifetime, so a pending retry cannot call into a controller that is gone.
    rx::Timer(delay).Subscribe([this](std::int64_t) { RefreshScheduledGames(); }).AddTo(Lifetime());
}

void ScheduledGamesController::Dispose(bool disposing)
{
    if (disposing && !_disposed) {
        // The flag and the life token come first, so that UpdateList, a refresh or a resuming
        // request finds the controller closed before its collection is taken down.
        _disposed = true;
        _life.End();
        // The games are disposed while the collection can still be walked.
        for (const ScheduledGamePointer& game : _scheduledGames)
            game->Dispose();
        _scheduledGames.Dispose();
        if (_onListUpdated)
            _onListUpdated->Dispose();
    }
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic
