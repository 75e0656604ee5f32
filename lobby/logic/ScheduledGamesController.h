#pragma once
// The server's schedule of which minigame is played on which day, today's first: days well in
// the past dropped, the endpoint file's override applied, asked for again at every new daily
// period, and after a failed answer again with a growing delay.

#include "lobby/logic/BaseController.h"

#include "engine/core/LifeToken.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/Subject.h"
#include "server/connection/ServerInfo.h"
#include "server/model/ReactiveInbox.h"
#include "server/model/RecordsInbox.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Server {
class ServerTimeController;
}

namespace Lobby::Logic {

class ChallengesController;

class ScheduledGamesController : public BaseController {
public:
    using ScheduledGame = Model::Generated::ScheduledGame;
    using ScheduledGamePointer = std::shared_ptr<Model::Generated::ScheduledGameReactive>;
    using ScheduledGameCollection = rx::ReactiveCollection<ScheduledGamePointer>;

    // Hours added to the server time before the age test of a day.
    static constexpr int UtcOffset = -7;
    static constexpr std::string_view DailyTournamentType = "daily";
    static constexpr int ScheduleLimit = 7;
    static constexpr double MaxRetryDelaySeconds = 120;

    // `onChallengePeriodStarts`: the challenge types whose period has just begun, as the
    // challenges controller's OnChallengePeriodStarts gives them; a new "daily" period asks for
    // the schedule again. The collaborators belong to the server context and outlive the controller.
    ScheduledGamesController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                             const std::vector<ScheduledGame>& scheduledGames,
                             const Server::ServerTimeController& serverTimeController,
                             rx::Observable<std::string> onChallengePeriodStarts,
                             std::optional<Server::ScheduleOverrideInfo> scheduleOverrideInfo);
    // As the server context builds it: refreshed by the challenges controller's new periods.
    ScheduledGamesController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                             const std::vector<ScheduledGame>& scheduledGames,
                             const Server::ServerTimeController& serverTimeController,
                             ChallengesController& challengesController,
                             std::optional<Server::ScheduleOverrideInfo> scheduleOverrideInfo);
    ~ScheduledGamesController() override;
    using BaseController::Dispose;

    rx::IReadOnlyReactiveCollection<ScheduledGamePointer>& ScheduledGames() const { return _scheduledGames; }
    // The collection after every update and every clearing by a refresh.
    rx::Observable<const ScheduledGameCollection*> OnListUpdated();

    // The first game of that id; null when none.
    ScheduledGamePointer GetByID(int id) const;
    // The minigame name of today's game; empty while the schedule is empty.
    std::string CurrentMinigameName() const;
    // Appends the games the age test keeps, with the override's minigames, then the override's
    // entries beyond the list.
    void UpdateList(const std::vector<ScheduledGame>& newList);
    // Fire and forget; calls may overlap.
    void RefreshScheduledGames();

    // Whether the age test drops a game dated `scheduledDate` at server time `now`.
    static bool IsOutdated(const std::optional<Model::Generated::DateTime>& scheduledDate, Model::Generated::DateTime now);
    // The delay before the retry after `attempts` failed refreshes, with `jitter` in [0, 1).
    static double RetryDelaySeconds(int attempts, double jitter);
    // The scheduled game an override entry makes of `id` and `date`; none when the entry is not
    // the JSON text of one minigame record (the server's game is kept then).
    static std::optional<ScheduledGame> OverrideGame(int id, const std::optional<Model::Generated::DateTime>& date,
                                                     std::string_view minigameJson);

    int ReconnectAttempts() const noexcept { return _reconnectAttempts; }

protected:
    void Dispose(bool disposing) override;

private:
    bool OverrideApplies() const;
    void Append(const ScheduledGame& game);
    void PublishList();
    void ScheduleRetry();

    ScheduledGameCollection _scheduledGames;
    const Server::ServerTimeController* _serverTimeController;
    std::unique_ptr<rx::Subject<const ScheduledGameCollection*>> _onListUpdated;
    std::optional<Server::ScheduleOverrideInfo> _scheduleOverrideInfo;
    // Failed refreshes so far; never reset, so the delay keeps growing over the run.
    int _reconnectAttempts = 0;
    bool _disposed = false;
    engine::LifeToken _life;
};

} // namespace Lobby::Logic
