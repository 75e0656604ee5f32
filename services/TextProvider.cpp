#include "services/TextProvider.h"

#include "services/Consts.h"
#include "services/LocalizationManager.h"
#include "services/StringHelper.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <memory>
#include <random>

namespace {

struct NicknameState {
    std::optional<std::vector<std::string>> nicknames;
    std::unique_ptr<std::mt19937> random;
};

NicknameState& N()
{
    return engine::EngineContext::Get<NicknameState>();
}

// Made on first use from the engine's stream, so a seeded run draws the same nicknames.
std::mt19937& Random()
{
    NicknameState& s = N();
    if (!s.random) s.random = std::make_unique<std::mt19937>(engine::Random::NextUInt());
    return *s.random;
}

// Both ends can be drawn, and the minimum must not exceed the maximum, so a caller drawing a list
// index first makes sure that the list is not empty.
int Draw(int minInclusive, int maxInclusive)
{
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(Random());
}

struct Components {
    std::int64_t days, hours, minutes, seconds;
};

Components Split(TimeSpan span)
{
    const std::int64_t ticks = span.count();
    constexpr std::int64_t second = 10'000'000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    // Division cuts towards zero, so a negative span gives parts that are zero or negative. For
    // 90061 seconds the parts are 1 day, 1 hour, 1 minute and 1 second.
    return {ticks / day, (ticks / hour) % 24, (ticks / minute) % 60, (ticks / second) % 60};
}

std::string UnitText(std::int64_t value, std::int64_t max, std::string_view unitKey)
{
    // The clamp shows a span that has already run out as 0 instead of a negative number.
    return std::to_string(std::clamp<std::int64_t>(value, 0, max)) + " " + TextProvider::Translate(unitKey);
}

std::string Key(std::string_view prefix, const KeyId& id) { return std::string(prefix) + id.Text(); }

} // namespace

std::string TextProvider::Translate(std::string_view key)
{
    std::string translation = Localization::LocalizationManager::GetTranslation(key, true);
    // A missing translation stays visible as its key between ">" and "<". GetMilestoneRewardTitle
    // relies on the key being in this text.
    if (translation.empty()) return ">" + std::string(key) + "<";
    return translation;
}

std::string TextProvider::GetMinigameName(const KeyId& id) { return Translate(Key("MinigameName_", id)); }
std::string TextProvider::GetMinigameNameFirstWord(const KeyId& id) { return Translate(Key("MinigameName_FirstWord_", id)); }
std::string TextProvider::GetMinigameNameSecondWord(const KeyId& id) { return Translate(Key("MinigameName_SecondWord_", id)); }

std::string TextProvider::GetMinigameNameTutorialText(const KeyId& id, int idx)
{
    // `idx` counts from zero and the keys from one: 0 gives "_Tutor1". Widening before the
    // addition avoids an overflow at the largest int.
    return Translate(id.Text() + "_Tutor" + std::to_string(static_cast<long long>(idx) + 1));
}

std::string TextProvider::GetMinigameNameTutorialSpriteName(const KeyId& id, int idx)
{
    // The result is the sprite's name itself and is not translated.
    return id.Text() + "_Tutorial_" + std::to_string(static_cast<long long>(idx) + 1);
}

std::string TextProvider::GetInviteFriendsProviderName(const KeyId& p) { return Translate(Key("InviteFriends_Provider_", p)); }
std::string TextProvider::GetMaterialName(const KeyId& m) { return Translate(Key("MaterialName_", m)); }
std::string TextProvider::GetChallengeMilestoneName(const KeyId& m) { return Translate(Key("challenge_milestone_", m)); }
std::string TextProvider::GetMilestoneRewardLabel(const KeyId& m) { return Translate(Key("milestone_reward_", m)); }
std::string TextProvider::GetUniversalBoosterName(const KeyId& n) { return Translate(Key("universal_booster_", n)); }

std::string TextProvider::GetUniversalBoosterTitle(std::string_view boosterName)
{
    // The configuration's names vary in case and separators, so the store's fragments decide.
    if (boosterName.find(Consts::NEW_SHOP_BOOSTER_DOUBLE_SCORE_PARTIAL_NAME) != std::string_view::npos)
        return GetUniversalBoosterName("doublescore");
    if (boosterName.find(Consts::NEW_SHOP_BOOSTER_TIMESLOW_PARTIAL_NAME) != std::string_view::npos)
        return GetUniversalBoosterName("timeslow");
    if (boosterName.find(Consts::NEW_SHOP_ROULETTE_BOOSTER_INVULNERABILTY_PARTIAL_NAME) != std::string_view::npos)
        return GetUniversalBoosterName("invulnerability");
    return {};
}
std::string TextProvider::GetShopItemName(const KeyId& n) { return Translate(Key("shop_item_", n)); }
std::string TextProvider::GetShopItemComment(const KeyId& n) { return Translate(Key("shop_item_comment_", n)); }
std::string TextProvider::GetOnlineMessage(const KeyId& k) { return Translate(Key("OnlineMessage_", k)); }
std::string TextProvider::GetPositivePlayerReinforcementMessage(const KeyId& m) { return Translate(Key("Player_Reinforcement_", m)); }

std::string TextProvider::GetPlayerSuccess(std::int32_t messageId)
{
    // The id is padded to three digits, so 7 asks for "Player_Success_007"; a longer id is used in
    // full.
    return Translate(StringHelper::Format("Player_Success_{0:D3}", {messageId}));
}

std::string TextProvider::GetTrommelGameWarning(const KeyId& m) { return Translate(Key("Trommel_Warning_", m)); }
std::string TextProvider::GetChallengeRewardLabel(const KeyId& t) { return Translate(Key("ChallengeReward_", t)); }
std::string TextProvider::GetLeadboardNameFromChallenge(const KeyId& n) { return Translate(Key("LeaderboardTab_", n)); }

std::string TextProvider::GetChallengeDescription(std::string_view type)
{
    if (type.empty()) return {};
    return Translate("challenge_description_" + std::string(type));
}

std::string TextProvider::GetChallengeTitle(std::string_view type)
{
    if (type.empty()) return std::string(type) + " challenge";
    return Translate("ChallengeTitle_" + std::string(type));
}

std::string TextProvider::GetMilestoneRewardTitle(const KeyId& name)
{
    static constexpr std::string_view prefix = "milestone_title_";
    std::string title = Translate(Key(prefix, name));
    // Finding the prefix in the result means that Translate returned the marked key, so the
    // general title stored under the bare prefix is used instead. A real title must therefore not
    // contain the prefix.
    if (title.find(prefix) != std::string::npos) return Translate(prefix);
    return title;
}

std::string TextProvider::GetChallengeWinnerText(std::string_view nickname, const KeyId& type)
{
    // Format reads the pattern only once, so braces in the nickname are shown as typed and not
    // taken for placeholders.
    return StringHelper::Format(Translate(Key("challenge_winner_", type)), {nickname});
}

std::string TextProvider::RoundNumber(std::int32_t number)
{
    // Negative numbers also end here and are written in full.
    if (number < 1000) return std::to_string(number);
    if (number < 1'000'000) return std::to_string(number / 1000) + "k";
    std::string text = std::to_string(number / 1'000'000) + "m";
    const std::int32_t rest = number % 1'000'000;
    // Parts are cut, not rounded: 1999 gives "1k" and 2500000 gives "2m 500k". A rest below 1000
    // is dropped, so 2000500 gives "2m".
    if (rest >= 1000) text += " " + std::to_string(rest / 1000) + "k";
    return text;
}

// Shows the largest unit that is not zero and the one right below it, if that is not zero either.
// One day and five minutes shows the day alone, since the hours are zero. A zero or negative span
// reaches the last line and shows 0 seconds.
std::string TextProvider::ConvertTime(TimeSpan span)
{
    const Components c = Split(span);
    if (c.days > 0) {
        std::string text = UnitText(c.days, 10000, "d_time_span");
        if (c.hours > 0) text += " " + UnitText(c.hours, 60, "h_time_span");
        return text;
    }
    if (c.hours > 0) {
        std::string text = UnitText(c.hours, 10000, "h_time_span");
        if (c.minutes > 0) text += " " + UnitText(c.minutes, 60, "m_time_span");
        return text;
    }
    if (c.minutes > 0) {
        std::string text = " " + UnitText(c.minutes, 60, "m_time_span");
        if (c.seconds > 0) text += " " + UnitText(c.seconds, 60, "s_time_span");
        return text;
    }
    return UnitText(c.seconds, 60, "s_time_span");
}

std::string TextProvider::GetTournamentTimeLeft(TimeSpan span)
{
    return StringHelper::TranslateSafeFormat("time_left_to_win", {ConvertTime(span)});
}

std::string TextProvider::GetProcessRemainingTime(TimeSpan span)
{
    return StringHelper::TranslateSafeFormat("processRemainingTime", {ConvertTime(span)});
}

std::string TextProvider::FormatTimeSpan(TimeSpan span)
{
    const Components c = Split(span);
    if (span >= std::chrono::hours(1)) {
        // Whole hours, days included: a two-day offer shows 48 hours, not the hour of the day.
        const auto hours = std::chrono::duration_cast<std::chrono::hours>(span).count();
        // Only the minutes and seconds come from Split: 49 hours and 5 minutes gives 49, 5 and 0.
        // The numbers are passed without leading zeros.
        return StringHelper::TranslateSafeFormat("time_left_with_h", {hours, c.minutes, c.seconds});
    }
    if (span >= std::chrono::minutes(1))
        return StringHelper::TranslateSafeFormat("time_left_with_m", {c.minutes, c.seconds});
    return StringHelper::TranslateSafeFormat("time_left_with_s", {c.seconds});
}

std::string TextProvider::GetNickname(std::string_view currentNickname, std::int32_t idValue)
{
    if (!currentNickname.empty()) return std::string(currentNickname);
    return StringHelper::Format(Translate("default_nickname"), {idValue});
}

void TextProvider::SetRandomNicknames(std::vector<std::string> nicknames) { N().nicknames = std::move(nicknames); }

// The reference points at the live state, so a later SetRandomNicknames or an engine reset changes
// what the caller sees.
const std::optional<std::vector<std::string>>& TextProvider::RandomNicknames() { return N().nicknames; }

std::string TextProvider::GetRandomNickname(std::int32_t userId)
{
    // The draw between 1 and 2 stands first in the condition below, so it uses up one number even
    // without a stored list. Reordering the condition would change the later draws of a seeded
    // run.
    const NicknameState& s = N();
    // An empty stored list has nothing to draw from: the default pattern below.
    if (Draw(1, 2) == 1 && s.nicknames && !s.nicknames->empty())
        return (*s.nicknames)[static_cast<std::size_t>(Draw(0, static_cast<int>(s.nicknames->size()) - 1))];
    // Drawn again while it equals the user's own id, so the default name never carries that
    // number.
    int number = Draw(100, 9999);
    while (number == userId) number = Draw(100, 9999);
    // The empty nickname makes GetNickname take the default pattern with the drawn number.
    return GetNickname("", number);
}
