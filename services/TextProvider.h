#pragma once
// Translated texts: the term of a key for the current language (">" + key + "<" when it has no
// text), the keys of the game's fixed families (prefix plus id), large numbers and time spans as
// texts, and nicknames (the player's own, the default pattern, random ones for the ticker).

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// A span of time in ticks of 100 ns; any std::chrono duration of whole ticks converts to it.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// The id part of a family key: a text (an empty or absent one adds nothing) or a number.
class KeyId {
public:
    KeyId(const char* text) : _text(text ? text : "") {}
    KeyId(std::string_view text) : _text(text) {}
    KeyId(const std::string& text) : _text(text) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    KeyId(T number) : _text(std::to_string(number))
    {
    }
    KeyId(const std::optional<std::string>& text) : _text(text ? *text : std::string()) {}
    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

class TextProvider {
public:
    static std::string Translate(std::string_view key);

    static std::string GetMinigameName(const KeyId& minigameID);
    static std::string GetMinigameNameFirstWord(const KeyId& minigameID);
    static std::string GetMinigameNameSecondWord(const KeyId& minigameID);
    // id + "_Tutor" + (idx + 1).
    static std::string GetMinigameNameTutorialText(const KeyId& minigameID, int idx);
    // The sprite id + "_Tutorial_" + (idx + 1); not a term.
    static std::string GetMinigameNameTutorialSpriteName(const KeyId& minigameID, int idx);
    static std::string GetInviteFriendsProviderName(const KeyId& provider);
    static std::string GetMaterialName(const KeyId& materialName);
    static std::string GetChallengeMilestoneName(const KeyId& milestoneName);
    static std::string GetMilestoneRewardLabel(const KeyId& materialName);
    static std::string GetUniversalBoosterName(const KeyId& name);
    // The term of a universal booster named as the configuration names it ("double_score",
    // "universalTimeSlow"); empty for a booster that is none of the three.
    static std::string GetUniversalBoosterTitle(std::string_view boosterName);
    static std::string GetShopItemName(const KeyId& name);
    static std::string GetShopItemComment(const KeyId& shopItemName);
    // Any shop item record with a `Name` (text or optional text).
    template <class ShopItemRecord>
    static std::string GetShopItemPurchased(const ShopItemRecord& shopItem)
    {
        return Translate("ShopItemPurchased_" + KeyId(shopItem.Name).Text());
    }
    static std::string GetOnlineMessage(const KeyId& messageKey);
    static std::string GetPositivePlayerReinforcementMessage(const KeyId& messageId);
    // The number with at least three digits: 7 gives "Player_Success_007".
    static std::string GetPlayerSuccess(std::int32_t messageId);
    static std::string GetTrommelGameWarning(const KeyId& messageId);
    static std::string GetChallengeRewardLabel(const KeyId& challengeType);
    static std::string GetLeadboardNameFromChallenge(const KeyId& pChallengeName);
    // The empty text, untranslated, for an empty type.
    static std::string GetChallengeDescription(std::string_view pChallengeType);
    // " challenge", untranslated, for an empty type.
    static std::string GetChallengeTitle(std::string_view pChallengeType);
    // Falls back to the translation of "milestone_title_" itself when the name has none.
    static std::string GetMilestoneRewardTitle(const KeyId& milestoneName);
    static std::string GetChallengeWinnerText(std::string_view nickname, const KeyId& type);

    // 999 stays; 1234 gives "1k"; 1234567 gives "1m 234k"; 2000500 gives "2m".
    static std::string RoundNumber(std::int32_t number);
    // The two largest non-zero units with their unit terms ("2 d 3 h"); the minutes form begins
    // with a blank; a zero or negative span gives "0" and the seconds unit.
    static std::string ConvertTime(TimeSpan span);
    static std::string GetTournamentTimeLeft(TimeSpan span);
    static std::string GetProcessRemainingTime(TimeSpan span);
    // "time_left_with_h" (whole hours, minutes, seconds), "time_left_with_m" or "time_left_with_s".
    static std::string FormatTimeSpan(TimeSpan span);

    static std::string GetNickname(std::string_view currentNickname, std::int32_t idValue);
    static void SetRandomNicknames(std::vector<std::string> nicknames);
    // Any list of nickname records with a `Value`; entries without a text are left out.
    template <class Range>
        requires(!std::same_as<std::remove_cvref_t<Range>, std::vector<std::string>>)
    static void SetRandomNicknames(const Range& nicknames)
    {
        std::vector<std::string> values;
        for (const auto& record : nicknames) {
            std::string value = KeyId(record.Value).Text();
            if (!value.empty()) values.push_back(std::move(value));
        }
        SetRandomNicknames(std::move(values));
    }
    // Half the time one of the stored nicknames (when there is one), else the default pattern
    // with a number in 100..9999 other than `userId`.
    static std::string GetRandomNickname(std::int32_t userId);
    static const std::optional<std::vector<std::string>>& RandomNicknames();
};
