#pragma once
// Records of challenges, their milestones and leaderboards, and the server's simulated players.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/model/JsonValue.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsUser.h"
#include "server/model/Scalars.h"

namespace Lobby::Model::Generated {

// A milestone of a challenge with its bounds and prizes.
class InboxMilestone {
public:
    std::optional<SharedText> BoundType;
    int BoundValue = 0;
    std::optional<SharedText> Name;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<int>>& Bounds() const { return _bounds; }
    const std::optional<std::vector<Generated::Balance>>& Rewards() const { return _rewards; }

    // The part of Name after its last "_" (all of it without one; empty without a name).
    // Worked out on the first call and kept, so later calls answer the same.
    const std::string& GetMilestoneRuleType() const;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("boundType", &InboxMilestone::BoundType),
            JsonMember("boundValue", &InboxMilestone::BoundValue),
            JsonMember("bounds", &InboxMilestone::_bounds),
            JsonMember("name", &InboxMilestone::Name),
            JsonMember("rewards", &InboxMilestone::_rewards),
        };
    }

private:
    std::optional<std::vector<int>> _bounds;
    std::optional<std::vector<Generated::Balance>> _rewards;
    mutable std::optional<std::string> _milestoneRuleType;
};

// One row of a challenge leaderboard (position 1 is the leader).
struct LeaderboardUser {
    std::optional<SharedText> Avatar;
    std::optional<JsonValue> Cursors;
    std::optional<JsonValue> Extra;
    int Id = 0;
    std::optional<int> MaxPoints;
    std::optional<SharedText> Nickname;
    int Position = 0;
    std::optional<int> Shift;
    std::optional<int> TotalPoints;
    std::optional<DateTime> WonAt;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("avatar", &LeaderboardUser::Avatar),
            JsonMember("cursors", &LeaderboardUser::Cursors),
            JsonMember("extra", &LeaderboardUser::Extra),
            JsonMember("id", &LeaderboardUser::Id),
            JsonMember("maxPoints", &LeaderboardUser::MaxPoints),
            JsonMember("nickname", &LeaderboardUser::Nickname),
            JsonMember("position", &LeaderboardUser::Position),
            JsonMember("shift", &LeaderboardUser::Shift),
            JsonMember("totalPoints", &LeaderboardUser::TotalPoints),
            JsonMember("wonAt", &LeaderboardUser::WonAt),
        };
    }
};

// A daily, weekly or monthly tournament with its milestones and leaderboard.
class Challenge {
public:
    // Never selected by requests, so it stays empty; never absent.
    std::string ScoredType;
    int Duration = 0;
    bool Enabled = false;
    int Id = 0;
    std::optional<SharedText> ScoredField;
    std::optional<DateTime> StartPoint;
    std::optional<SharedText> Type;
    int UtcOffset = 0;
    int WinRateLimit = 0;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::InboxMilestone>>& InboxMilestones() const { return _inboxMilestones; }
    const std::optional<std::vector<Generated::LeaderboardUser>>& Leaderboard() const { return _leaderboard; }

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("scoredType", &Challenge::ScoredType),
            JsonMember("duration", &Challenge::Duration),
            JsonMember("enabled", &Challenge::Enabled),
            JsonMember("id", &Challenge::Id),
            JsonMember("inboxMilestones", &Challenge::_inboxMilestones),
            JsonMember("leaderboard", &Challenge::_leaderboard),
            JsonMember("scoredField", &Challenge::ScoredField),
            JsonMember("startPoint", &Challenge::StartPoint),
            JsonMember("type", &Challenge::Type),
            JsonMember("utcOffset", &Challenge::UtcOffset),
            JsonMember("winRateLimit", &Challenge::WinRateLimit),
        };
    }

private:
    std::optional<std::vector<Generated::InboxMilestone>> _inboxMilestones;
    std::optional<std::vector<Generated::LeaderboardUser>> _leaderboard;
};

// A winner of a challenge period.
struct Winner {
    int ChallengeId = 0;
    int Id = 0;
    std::optional<SharedText> PeriodKey;
    std::optional<Generated::User> User;
    std::optional<SharedText> WonAt;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("challengeId", &Winner::ChallengeId),
            JsonMember("id", &Winner::Id),
            JsonMember("periodKey", &Winner::PeriodKey),
            JsonMember("user", &Winner::User),
            JsonMember("wonAt", &Winner::WonAt),
        };
    }
};

// A simulated player of the server.
struct Miner {
    std::optional<JsonValue> Activities;
    std::optional<SharedText> ChallengeType;
    std::optional<SharedText> Complexity;
    std::optional<DateTime> EndAt;
    std::optional<JsonValue> Extra;
    int Id = 0;
    bool Online = false;
    std::optional<DateTime> StartAt;
    std::optional<SharedText> Type;
    std::optional<Generated::User> User;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("activities", &Miner::Activities),
            JsonMember("challengeType", &Miner::ChallengeType),
            JsonMember("complexity", &Miner::Complexity),
            JsonMember("endAt", &Miner::EndAt),
            JsonMember("extra", &Miner::Extra),
            JsonMember("id", &Miner::Id),
            JsonMember("online", &Miner::Online),
            JsonMember("startAt", &Miner::StartAt),
            JsonMember("type", &Miner::Type),
            JsonMember("user", &Miner::User),
        };
    }
};

// A milestone a simulated player aims at.
struct MinerMilestone {
    std::optional<JsonValue> Milestone;
    int Points = 0;
    std::optional<SharedText> Type;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("milestone", &MinerMilestone::Milestone),
            JsonMember("points", &MinerMilestone::Points),
            JsonMember("type", &MinerMilestone::Type),
        };
    }
};

// A planned period of simulated players.
struct PlanningMinerW {
    std::optional<DateTime> EndDate;
    int Id = 0;
    std::optional<SharedText> PeriodKey;
    std::optional<DateTime> StartDate;
    std::optional<SharedText> Type;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("endDate", &PlanningMinerW::EndDate),
            JsonMember("id", &PlanningMinerW::Id),
            JsonMember("periodKey", &PlanningMinerW::PeriodKey),
            JsonMember("startDate", &PlanningMinerW::StartDate),
            JsonMember("type", &PlanningMinerW::Type),
        };
    }
};

} // namespace Lobby::Model::Generated
