/*
 * Keeps observable copies of challenge data and of simulated players, so that views can follow
 * single values. A record enters a mirror through the ReactiveMirror base, which works from the
 * list in MirrorFields; readers then use the getters, which expose read-only views.
 * ChallengeReactive needs a second step: CopyFrom fills the listed fields, then CopyFromPartial
 * sets the scored type from the record or from the challenge's type. Lists hold plain records,
 * while a single nested user is a mirror of its own. Null optionals are kept apart from empty
 * texts and zero numbers.
 */
#pragma once
// Mirrors of challenges, their milestones and leaderboards, and the server's simulated players.

#include "server/model/ReactiveMirror.h"
#include "server/model/ReactiveUser.h"
#include "server/model/RecordsChallenge.h"
#include "server/model/Scalars.h"

#include <optional>
#include <string>
#include <tuple>

namespace Lobby::Model::Generated {

// A milestone of a challenge with its bounds and prizes.
class InboxMilestoneReactive final : public ReactiveMirror<InboxMilestoneReactive, Generated::InboxMilestone> {
public:
    // Declared here and defaulted in the source file, so code that includes this header does not
    // generate the set-up and tear-down of all the members.
    InboxMilestoneReactive();
    ~InboxMilestoneReactive() override;

    // Kept as the text of the record; it is not turned into an enumeration or checked, so a reader
    // must expect null and unknown values.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> BoundType() const { return _boundType; }
    rx::IReadOnlyReactiveProperty<int> BoundValue() const { return _boundValue; }
    // A separate field beside BoundValue. Nothing in this class derives one from the other or
    // keeps them in step.
    rx::IReadOnlyReactiveCollection<int>& Bounds() const { return _bounds; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    // The elements are plain Balance records whose counters cannot be watched one by one. An
    // element can be passed to BalanceReactive::Add, which credits seven of its counters and
    // leaves the minigame boosters and the cut-timer counter out.
    rx::IReadOnlyReactiveCollection<Generated::Balance>& Rewards() const { return _rewards; }

    // Pairs a JSON name with the member that holds the value, for collections as well as single
    // properties. A member missing from the list keeps its old value when a record is copied in,
    // and the compiler gives no warning about it.
    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("boundType", &InboxMilestoneReactive::_boundType),
            MirrorMember("boundValue", &InboxMilestoneReactive::_boundValue),
            MirrorMember("bounds", &InboxMilestoneReactive::_bounds),
            MirrorMember("name", &InboxMilestoneReactive::_name),
            MirrorMember("rewards", &InboxMilestoneReactive::_rewards),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _boundType;
    rx::ReactiveProperty<int> _boundValue;
    rx::ReactiveCollection<int> _bounds;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveCollection<Generated::Balance> _rewards;
};

// One row of a challenge leaderboard (position 1 is the leader).
class LeaderboardUserReactive final : public ReactiveMirror<LeaderboardUserReactive, Generated::LeaderboardUser> {
public:
    LeaderboardUserReactive();
    ~LeaderboardUserReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Avatar() const { return _avatar; }
    // An untyped JSON token: whoever reads it has to check its shape.
    rx::IReadOnlyReactiveProperty<JsonToken> Cursors() const { return _cursors; }
    rx::IReadOnlyReactiveProperty<JsonToken> Extra() const { return _extra; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    // Null is distinct from a score of 0, so test for a value before reading. The row carries both
    // this and TotalPoints and does not know which one counts;
    // ChallengeReactive::IsMaxScoreChallenge answers that.
    rx::IReadOnlyReactiveProperty<std::optional<int>> MaxPoints() const { return _maxPoints; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Nickname() const { return _nickname; }
    // A stored number, not worked out from the row's place in the Leaderboard collection, so the
    // two should not be assumed to agree.
    rx::IReadOnlyReactiveProperty<int> Position() const { return _position; }
    // Null and 0 are different states here, and this class does not replace one with the other.
    rx::IReadOnlyReactiveProperty<std::optional<int>> Shift() const { return _shift; }
    rx::IReadOnlyReactiveProperty<std::optional<int>> TotalPoints() const { return _totalPoints; }
    // A parsed DateTime, unlike the field of the same name in WinnerReactive, which is text.
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> WonAt() const { return _wonAt; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("avatar", &LeaderboardUserReactive::_avatar),
            MirrorMember("cursors", &LeaderboardUserReactive::_cursors),
            MirrorMember("extra", &LeaderboardUserReactive::_extra),
            MirrorMember("id", &LeaderboardUserReactive::_id),
            MirrorMember("maxPoints", &LeaderboardUserReactive::_maxPoints),
            MirrorMember("nickname", &LeaderboardUserReactive::_nickname),
            MirrorMember("position", &LeaderboardUserReactive::_position),
            MirrorMember("shift", &LeaderboardUserReactive::_shift),
            MirrorMember("totalPoints", &LeaderboardUserReactive::_totalPoints),
            MirrorMember("wonAt", &LeaderboardUserReactive::_wonAt),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _avatar;
    rx::ReactiveProperty<JsonToken> _cursors;
    rx::ReactiveProperty<JsonToken> _extra;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<int>> _maxPoints;
    rx::ReactiveProperty<std::optional<std::string>> _nickname;
    rx::ReactiveProperty<int> _position;
    rx::ReactiveProperty<std::optional<int>> _shift;
    rx::ReactiveProperty<std::optional<int>> _totalPoints;
    rx::ReactiveProperty<std::optional<DateTime>> _wonAt;
};

// A daily, weekly or monthly tournament with its milestones and leaderboard. Each challenge
// controller fills one with CopyFrom and then CopyFromPartial.
class ChallengeReactive final : public ReactiveMirror<ChallengeReactive, Generated::Challenge> {
public:
    // Leaves the mirror without a scored type: IsMaxScoreChallenge answers false until
    // CopyFromPartial has run.
    ChallengeReactive();
    ~ChallengeReactive() override;

    // Which score ranks the leaderboard: "max_points" or "total_points". Null until
    // CopyFromPartial; neither CopyFrom nor Dispose touches it.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> ScoredType() const { return _scoredType; }
    // Takes the scored type of the record, or, when that is empty, the default of the
    // challenge's type ("max_points" for "daily", "total_points" otherwise). Reads Type, so it
    // runs after CopyFrom. A null record changes nothing.
    void CopyFromPartial(const Generated::Challenge* from);
    // The pointer overload copies what it needs and does not keep the address, so passing a
    // temporary record is fine.
    void CopyFromPartial(const Generated::Challenge& from) { CopyFromPartial(&from); }
    // Whether the leaderboards show the players' best score rather than their total.
    bool IsMaxScoreChallenge() const;

    // The number as the record gives it; no unit is converted and no range is checked here.
    rx::IReadOnlyReactiveProperty<int> Duration() const { return _duration; }
    rx::IReadOnlyReactiveProperty<bool> Enabled() const { return _enabled; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    // Elements are InboxMilestone records, not InboxMilestoneReactive mirrors. A change to a
    // milestone is therefore seen through this collection and not through a property of the
    // milestone.
    rx::IReadOnlyReactiveCollection<Generated::InboxMilestone>& InboxMilestones() const { return _inboxMilestones; }
    // Plain rows as well. Whether to show their best or total score depends on ScoredType, so a
    // view of the rows should also react when that property changes.
    rx::IReadOnlyReactiveCollection<Generated::LeaderboardUser>& Leaderboard() const { return _leaderboard; }
    // Not to be confused with ScoredType: this one is in MirrorFields and arrives with CopyFrom,
    // and IsMaxScoreChallenge does not look at it.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> ScoredField() const { return _scoredField; }
    // May be null, so a reader must test it before calculating with the date.
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> StartPoint() const { return _startPoint; }
    // CopyFromPartial compares this with "daily", exactly and with case. Any other text, and null
    // too, leads to the "total_points" default.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }
    rx::IReadOnlyReactiveProperty<int> UtcOffset() const { return _utcOffset; }
    rx::IReadOnlyReactiveProperty<int> WinRateLimit() const { return _winRateLimit; }

    // The list has no entry for _scoredType. With one, CopyFrom would write the record's own
    // value, possibly null, over the default that CopyFromPartial had worked out.
    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("duration", &ChallengeReactive::_duration),
            MirrorMember("enabled", &ChallengeReactive::_enabled),
            MirrorMember("id", &ChallengeReactive::_id),
            MirrorMember("inboxMilestones", &ChallengeReactive::_inboxMilestones),
            MirrorMember("leaderboard", &ChallengeReactive::_leaderboard),
            MirrorMember("scoredField", &ChallengeReactive::_scoredField),
            MirrorMember("startPoint", &ChallengeReactive::_startPoint),
            MirrorMember("type", &ChallengeReactive::_type),
            MirrorMember("utcOffset", &ChallengeReactive::_utcOffset),
            MirrorMember("winRateLimit", &ChallengeReactive::_winRateLimit),
        };
    }

private:
    // Survives a later CopyFrom. A mirror filled from a daily challenge with an empty scored type
    // holds "max_points"; after CopyFrom with a weekly one it still does, until CopyFromPartial
    // runs again and makes it "total_points".
    rx::ReactiveProperty<std::optional<std::string>> _scoredType;
    rx::ReactiveProperty<int> _duration;
    rx::ReactiveProperty<bool> _enabled;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveCollection<Generated::InboxMilestone> _inboxMilestones;
    rx::ReactiveCollection<Generated::LeaderboardUser> _leaderboard;
    rx::ReactiveProperty<std::optional<std::string>> _scoredField;
    rx::ReactiveProperty<std::optional<DateTime>> _startPoint;
    // Has to be up to date before CopyFromPartial runs, as the default scored type is taken from
    // here and not from the record passed in.
    rx::ReactiveProperty<std::optional<std::string>> _type;
    rx::ReactiveProperty<int> _utcOffset;
    rx::ReactiveProperty<int> _winRateLimit;
};

// A winner of a challenge period.
class WinnerReactive final : public ReactiveMirror<WinnerReactive, Generated::Winner> {
public:
    WinnerReactive();
    ~WinnerReactive() override;

    rx::IReadOnlyReactiveProperty<int> ChallengeId() const { return _challengeId; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> PeriodKey() const { return _periodKey; }
    // Kept as text and not parsed into a DateTime, so it cannot be compared directly with
    // LeaderboardUserReactive's WonAt.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> WonAt() const { return _wonAt; }

    // A nested mirror held by value, so it lives exactly as long as the winner. Watch its
    // properties rather than the member itself, which is not observable as a whole.
    UserReactive User;

    // The "user" entry points to a mirror and the others to properties, so code that walks the
    // list has to handle both kinds of member.
    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("challengeId", &WinnerReactive::_challengeId),
            MirrorMember("id", &WinnerReactive::_id),
            MirrorMember("periodKey", &WinnerReactive::_periodKey),
            MirrorMember("user", &WinnerReactive::User),
            MirrorMember("wonAt", &WinnerReactive::_wonAt),
        };
    }

private:
    rx::ReactiveProperty<int> _challengeId;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _periodKey;
    rx::ReactiveProperty<std::optional<std::string>> _wonAt;
};

// A simulated player of the server.
class MinerReactive final : public ReactiveMirror<MinerReactive, Generated::Miner> {
public:
    MinerReactive();
    ~MinerReactive() override;

    // An untyped JSON token; no element type or key is promised by this class.
    rx::IReadOnlyReactiveProperty<JsonToken> Activities() const { return _activities; }
    // Separate from Type below: both are nullable texts, and neither is derived from the other.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> ChallengeType() const { return _challengeType; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Complexity() const { return _complexity; }
    // Either end of the period may be null on its own, and nothing here checks that the start
    // comes before the end.
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> EndAt() const { return _endAt; }
    rx::IReadOnlyReactiveProperty<JsonToken> Extra() const { return _extra; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<bool> Online() const { return _online; }
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> StartAt() const { return _startAt; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }

    // Built together with the miner and therefore present even before a record has been copied in;
    // its existence does not show that a user was received.
    UserReactive User;

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("activities", &MinerReactive::_activities),
            MirrorMember("challengeType", &MinerReactive::_challengeType),
            MirrorMember("complexity", &MinerReactive::_complexity),
            MirrorMember("endAt", &MinerReactive::_endAt),
            MirrorMember("extra", &MinerReactive::_extra),
            MirrorMember("id", &MinerReactive::_id),
            MirrorMember("online", &MinerReactive::_online),
            MirrorMember("startAt", &MinerReactive::_startAt),
            MirrorMember("type", &MinerReactive::_type),
            MirrorMember("user", &MinerReactive::User),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _activities;
    rx::ReactiveProperty<std::optional<std::string>> _challengeType;
    rx::ReactiveProperty<std::optional<std::string>> _complexity;
    rx::ReactiveProperty<std::optional<DateTime>> _endAt;
    rx::ReactiveProperty<JsonToken> _extra;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<bool> _online;
    rx::ReactiveProperty<std::optional<DateTime>> _startAt;
    rx::ReactiveProperty<std::optional<std::string>> _type;
};

// A milestone a simulated player aims at.
class MinerMilestoneReactive final : public ReactiveMirror<MinerMilestoneReactive, Generated::MinerMilestone> {
public:
    MinerMilestoneReactive();
    ~MinerMilestoneReactive() override;

    // A raw JSON token, not an InboxMilestone record, so the getters of InboxMilestoneReactive do
    // not apply to it.
    rx::IReadOnlyReactiveProperty<JsonToken> Milestone() const { return _milestone; }
    rx::IReadOnlyReactiveProperty<int> Points() const { return _points; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("milestone", &MinerMilestoneReactive::_milestone),
            MirrorMember("points", &MinerMilestoneReactive::_points),
            MirrorMember("type", &MinerMilestoneReactive::_type),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _milestone;
    rx::ReactiveProperty<int> _points;
    rx::ReactiveProperty<std::optional<std::string>> _type;
};

// A planned period of simulated players.
class PlanningMinerWReactive final : public ReactiveMirror<PlanningMinerWReactive, Generated::PlanningMinerW> {
public:
    PlanningMinerWReactive();
    ~PlanningMinerWReactive() override;

    // Null when the record gives no end. A reader must decide what an open period means; this
    // class sets no default.
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> EndDate() const { return _endDate; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    // The same kind of nullable text as WinnerReactive's PeriodKey. It is not checked against
    // StartDate and EndDate.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> PeriodKey() const { return _periodKey; }
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> StartDate() const { return _startDate; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("endDate", &PlanningMinerWReactive::_endDate),
            MirrorMember("id", &PlanningMinerWReactive::_id),
            MirrorMember("periodKey", &PlanningMinerWReactive::_periodKey),
            MirrorMember("startDate", &PlanningMinerWReactive::_startDate),
            MirrorMember("type", &PlanningMinerWReactive::_type),
        };
    }

private:
    rx::ReactiveProperty<std::optional<DateTime>> _endDate;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _periodKey;
    rx::ReactiveProperty<std::optional<DateTime>> _startDate;
    rx::ReactiveProperty<std::optional<std::string>> _type;
};

// Copying and releasing are compiled once, in the model library.
extern template class ReactiveMirror<InboxMilestoneReactive, InboxMilestone>;
// A new mirror class needs a line here and its counterpart in ReactiveChallenge.cpp. With only the
// extern line, code that uses the base's methods compiles but does not link.
extern template class ReactiveMirror<LeaderboardUserReactive, LeaderboardUser>;
extern template class ReactiveMirror<ChallengeReactive, Challenge>;
extern template class ReactiveMirror<WinnerReactive, Winner>;
extern template class ReactiveMirror<MinerReactive, Miner>;
extern template class ReactiveMirror<MinerMilestoneReactive, MinerMilestone>;
extern template class ReactiveMirror<PlanningMinerWReactive, PlanningMinerW>;

} // namespace Lobby::Model::Generated
