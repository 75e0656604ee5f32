/*
 * Gives the challenge, timer and user mirrors their own rules for filling in, shifting and
 * counting values.
 */
#include "server/model/Reactive.h"

#include <cstdint>
#include <limits>

namespace Lobby::Model::Generated {

void ChallengeReactive::CopyFromPartial(const Generated::Challenge* from)
{
    if (!from)
        return;
    _scoredType.SetValue(from->ScoredType);
    // An absent or empty scored type falls back on _type, which must be set by then: "daily" gives
    // max_points, anything else total_points.
    if (!_scoredType.Value() || _scoredType.Value()->empty())
        _scoredType.SetValue(std::string(_type.Value() == "daily" ? "max_points" : "total_points"));
}

bool ChallengeReactive::IsMaxScoreChallenge() const { return _scoredType.Value() == "max_points"; }

void TimerReactive::AddTime(int seconds)
{
    const std::optional<DateTime>& finish = _finishAt.Value();
    if (!finish)
        return;
    // Widened before multiplying: 3000 seconds already make 3,000,000,000 microseconds, beyond a
    // 32-bit int.
    const std::int64_t offset = static_cast<std::int64_t>(seconds) * 1000000;
    const std::int64_t sinceEarliest = (*finish - DateTime::MinValue()).count();
    const std::int64_t untilLatest = (DateTime::MaxValue() - *finish).count();
    // A result outside the DateTime range leaves the finish time as it was.
    if (sinceEarliest + offset < 0 || offset > untilLatest)
        return;
    _finishAt.SetValue(*finish + DateTime::Duration(offset));
}

void UserReactive::PurchaseCompleted()
{
    const int count = _purchasesCount.Value();
    if (count < std::numeric_limits<int>::max())
        _purchasesCount.SetValue(count + 1);
}

void UserReactive::AddReward(const Generated::Reward* reward)
{
    if (reward)
        Balance.Add(reward->Balance);
}

} // namespace Lobby::Model::Generated
