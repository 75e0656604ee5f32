/*
 * Checks how ids, numbers, durations and error codes become player-facing text through
 * TextProvider and ErrorCode. A call typically builds a key from a fixed prefix and an id,
 * translates it from the table loaded by the fixture, and fills any placeholders. Most terms
 * simply repeat their key in square brackets, while a missing one comes back between > and <, so
 * the result tells which key was asked for and whether it was found. Random nicknames also depend
 * on the stored list and the engine's random state, both of which a test must set up before
 * drawing.
 */
#include "services/ErrorCode.h"
#include "services/LocalizationKeys.h"
#include "services/LocalizationLoader.h"
#include "services/LocalizationManager.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include "engine/core/Random.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

namespace {

using namespace std::chrono_literals;
using WNX::Errors::ErrorCode;

// Terms whose texts name their keys, so a table shows which key a call looked up.
const char* const kTerms = "Key,Type,Desc,English\n"
                           "MinigameName_TrayGame,Text,,[MinigameName_TrayGame]\n"
                           "MinigameName_FirstWord_TrayGame,Text,,[MinigameName_FirstWord_TrayGame]\n"
                           "MinigameName_SecondWord_TrayGame,Text,,[MinigameName_SecondWord_TrayGame]\n"
                           "TrayGame_Tutor1,Text,,[TrayGame_Tutor1]\n"
                           "TrayGame_Tutor3,Text,,[TrayGame_Tutor3]\n"
                           "InviteFriends_Provider_facebook,Text,,[InviteFriends_Provider_facebook]\n"
                           "MaterialName_ticket,Text,,[MaterialName_ticket]\n"
                           "challenge_milestone_top3,Text,,[challenge_milestone_top3]\n"
                           "milestone_reward_spin,Text,,[milestone_reward_spin]\n"
                           "universal_booster_timeslow,Text,,[universal_booster_timeslow]\n"
                           "shop_item_tickets_small,Text,,[shop_item_tickets_small]\n"
                           "shop_item_comment_tickets_small,Text,,[shop_item_comment_tickets_small]\n"
                           "ShopItemPurchased_tickets_big,Text,,[ShopItemPurchased_tickets_big]\n"
                           "OnlineMessage_hello,Text,,[OnlineMessage_hello]\n"
                           "Player_Reinforcement_2,Text,,[Player_Reinforcement_2]\n"
                           "Player_Success_007,Text,,[Player_Success_007]\n"
                           "Player_Success_1234,Text,,[Player_Success_1234]\n"
                           "Trommel_Warning_boss,Text,,[Trommel_Warning_boss]\n"
                           "ChallengeReward_daily,Text,,[ChallengeReward_daily]\n"
                           "LeaderboardTab_weekly,Text,,[LeaderboardTab_weekly]\n"
                           "challenge_description_daily,Text,,[challenge_description_daily]\n"
                           "ChallengeTitle_monthly,Text,,[ChallengeTitle_monthly]\n"
                           "milestone_title_top3,Text,,Top three\n"
                           "milestone_title_,Text,,Milestone\n"
                           "challenge_winner_daily,Text,,\"{0} won, {{daily}}\"\n"
                           "default_nickname,Text,,Player {0}\n"
                           "d_time_span,Text,,d\nh_time_span,Text,,h\nm_time_span,Text,,m\ns_time_span,Text,,s\n"
                           "time_left_to_win,Text,,{0} left to win\n"
                           "processRemainingTime,Text,,{0} remaining\n"
                           "time_left_with_h,Text,,{0}:{1}:{2}\n"
                           "time_left_with_m,Text,,{0}:{1}\n"
                           "time_left_with_s,Text,,{0}s\n"
                           "ErrorCode_SocialConnectCancelled,Text,,Sign-in was cancelled\n"
                           "FormattedDate_March,Text,,\"March {0}, {1}\"\n"
                           "FormattedDate_December,Text,,\"{0} December {1}\"\n"
                           "Twice,Text,,{0} and {0} but not {1}\n"
                           "Named,Text,,{who} has {count}\n";

class TextProviderTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Loaded anew for each test, since a test may reset the engine or change the nickname
        // list. A failure here stops the test body from running.
        ASSERT_TRUE(LocalizationLoader::InitSource(kTerms));
    }
};

// GetShopItemPurchased takes any record with such a Name. The optional lets a test leave it unset,
// which acts like an empty id and gives the bare prefix as key.
struct ShopItemRecord {
    std::optional<std::string> Name;
};

TEST_F(TextProviderTest, KeyFamiliesTranslatePrefixPlusId)
{
    struct Case {
        // The call is stored and not its result, so it runs inside the loop, where the trace names
        // the case.
        std::function<std::string()> call;
        std::string expected;
    };
    // Tutorial steps count from zero but their keys from one, so step 2 reads TrayGame_Tutor3; the
    // sprite name is returned without translation. Player success numbers are padded to three
    // digits, 7 to 007, and longer ones stay whole. An empty id differs by method: the description
    // is empty, the title is " challenge", others show the bare prefix. An unknown milestone title
    // falls back to the "milestone_title_" term. In the winner text the doubled braces come out
    // single.
    const Case cases[] = {
        {[] { return TextProvider::GetMinigameName("TrayGame"); }, "[MinigameName_TrayGame]"},
        {[] { return TextProvider::GetMinigameNameFirstWord("TrayGame"); }, "[MinigameName_FirstWord_TrayGame]"},
        {[] { return TextProvider::GetMinigameNameSecondWord("TrayGame"); }, "[MinigameName_SecondWord_TrayGame]"},
        {[] { return TextProvider::GetMinigameNameTutorialText("TrayGame", 0); }, "[TrayGame_Tutor1]"},
        {[] { return TextProvider::GetMinigameNameTutorialText("TrayGame", 2); }, "[TrayGame_Tutor3]"},
        {[] { return TextProvider::GetMinigameNameTutorialSpriteName("TrayGame", 1); }, "TrayGame_Tutorial_2"},
        {[] { return TextProvider::GetInviteFriendsProviderName("facebook"); }, "[InviteFriends_Provider_facebook]"},
        {[] { return TextProvider::GetMaterialName("ticket"); }, "[MaterialName_ticket]"},
        {[] { return TextProvider::GetChallengeMilestoneName("top3"); }, "[challenge_milestone_top3]"},
        {[] { return TextProvider::GetMilestoneRewardLabel("spin"); }, "[milestone_reward_spin]"},
        {[] { return TextProvider::GetUniversalBoosterName(LocalizationKeys::UNIVERSAL_BOOSTER_LOCALIZATION_TIMESLOW_COMPLETE_NAME); },
         "[universal_booster_timeslow]"},
        {[] { return TextProvider::GetShopItemName("tickets_small"); }, "[shop_item_tickets_small]"},
        {[] { return TextProvider::GetShopItemComment("tickets_small"); }, "[shop_item_comment_tickets_small]"},
        {[] { return TextProvider::GetShopItemPurchased(ShopItemRecord{"tickets_big"}); }, "[ShopItemPurchased_tickets_big]"},
        {[] { return TextProvider::GetShopItemPurchased(ShopItemRecord{}); }, ">ShopItemPurchased_<"},
        {[] { return TextProvider::GetOnlineMessage("hello"); }, "[OnlineMessage_hello]"},
        {[] { return TextProvider::GetPositivePlayerReinforcementMessage(2); }, "[Player_Reinforcement_2]"},
        {[] { return TextProvider::GetPlayerSuccess(7); }, "[Player_Success_007]"},
        {[] { return TextProvider::GetPlayerSuccess(1234); }, "[Player_Success_1234]"},
        {[] { return TextProvider::GetPlayerSuccess(42); }, ">Player_Success_042<"},
        {[] { return TextProvider::GetTrommelGameWarning("boss"); }, "[Trommel_Warning_boss]"},
        {[] { return TextProvider::GetChallengeRewardLabel("daily"); }, "[ChallengeReward_daily]"},
        {[] { return TextProvider::GetLeadboardNameFromChallenge("weekly"); }, "[LeaderboardTab_weekly]"},
        {[] { return TextProvider::GetChallengeDescription("daily"); }, "[challenge_description_daily]"},
        {[] { return TextProvider::GetChallengeDescription(""); }, ""},
        {[] { return TextProvider::GetChallengeDescription({}); }, ""},
        {[] { return TextProvider::GetChallengeTitle("monthly"); }, "[ChallengeTitle_monthly]"},
        {[] { return TextProvider::GetChallengeTitle(""); }, " challenge"},
        {[] { return TextProvider::GetMilestoneRewardTitle("top3"); }, "Top three"},
        {[] { return TextProvider::GetMilestoneRewardTitle("unknown"); }, "Milestone"},
        {[] { return TextProvider::GetChallengeWinnerText("Nova", "daily"); }, "Nova won, {daily}"},
        {[] { return TextProvider::GetChallengeWinnerText("Nova", "weekly"); }, ">challenge_winner_weekly<"},
        {[] { return TextProvider::GetMinigameName(std::optional<std::string>()); }, ">MinigameName_<"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].expected);
        // The index is printed because an expected text can occur twice, as the empty one does,
        // and would not identify the case.
        EXPECT_EQ(cases[i].call(), cases[i].expected) << "case " << i;
    }
}

TEST_F(TextProviderTest, RoundNumber)
{
    // Despite the name, digits are cut and not rounded: 1999 gives 1k and 999999 gives 999k. From
    // a million on, the thousands follow as a second part unless they are zero: 1234567 is 1m
    // 234k, but 1000999 has 0 full thousands and stays 1m. Negative numbers are written out in
    // full. The last row is the largest 32-bit value.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"},          {999, "999"},         {-5, "-5"},           {-123456, "-123456"},
        {1000, "1k"},      {1999, "1k"},         {999999, "999k"},     {1000000, "1m"},
        {1000999, "1m"},   {1001000, "1m 1k"},   {1234567, "1m 234k"}, {2000500, "2m"},
        {2147483647, "2147m 483k"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(TextProvider::RoundNumber(number), text) << number;
}

TEST_F(TextProviderTest, ConvertTimeKeepsTheTwoLargestUnits)
{
    // At most two neighbouring units are shown and the rest is cut, so 49 h 30 min reads "2 d 1 h"
    // and 3 h 5 min 9 s loses its seconds. A zero second unit is left out. Days stop at 10000.
    // Parts of a second are dropped and negative spans count as zero. A text that begins with
    // minutes has a leading space, which is part of the expected result.
    const std::pair<TimeSpan, const char*> cases[] = {
        {48h, "2 d"},
        {49h + 30min, "2 d 1 h"},
        {24h * 20000, "10000 d"},
        {3h, "3 h"},
        {3h + 5min + 9s, "3 h 5 m"},
        {5min, " 5 m"},
        {5min + 3s, " 5 m 3 s"},
        {59s, "59 s"},
        {999ms, "0 s"},
        {0s, "0 s"},
        {-90s, "0 s"},
    };
    for (const auto& [span, text] : cases) EXPECT_EQ(TextProvider::ConvertTime(span), text) << span.count();
    // The span goes through ConvertTime first and the finished text fills {0}: 26 h is one day and
    // two hours.
    EXPECT_EQ(TextProvider::GetTournamentTimeLeft(26h), "1 d 2 h left to win");
    // The leading space of a minutes text is carried into the sentence.
    EXPECT_EQ(TextProvider::GetProcessRemainingTime(90s), " 1 m 30 s remaining");
}

TEST_F(TextProviderTest, FormatTimeSpanChoosesItsTermByLength)
{
    // An hour or more uses the three-part term, a minute or more the two-part one, and anything
    // shorter the seconds term. Both limits are inclusive: 60 s already reads "1:0". The parts are
    // not padded, so a full hour is "1:0:0".
    const std::pair<TimeSpan, const char*> cases[] = {
        {59min + 59s, "59:59"},
        {1h, "1:0:0"},
        {2h + 3min + 4s, "2:3:4"},
        {50h + 1s, "50:0:1"}, // whole hours, not the hour of the day
        {60s, "1:0"},
        {59s, "59s"},
        {0s, "0s"},
    };
    for (const auto& [span, text] : cases) EXPECT_EQ(TextProvider::FormatTimeSpan(span), text) << span.count();
}

TEST_F(TextProviderTest, Nicknames)
{
    EXPECT_EQ(TextProvider::GetNickname("Comet", 12), "Comet");
    // The number appears only when the name is empty; a real name is returned as it is.
    EXPECT_EQ(TextProvider::GetNickname("", 12), "Player 12");
}

TEST_F(TextProviderTest, RandomNicknamesComeFromTheListOrTheDefaultPattern)
{
    struct Nickname {
        std::optional<std::string> Value;
    };
    // Returns the number behind the default pattern, or -1 for a name from the list. The prefix
    // "Player " is seven characters long, so the digits start at index 7.
    const auto defaultNumber = [](const std::string& name) -> int {
        if (name.rfind("Player ", 0) != 0) return -1;
        return std::stoi(name.substr(7));
    };

    // No list stored, and an empty list: always the default pattern, never the user's own number.
    for (int round = 0; round < 2; ++round) {
        // Round 0 runs before any list has been stored, and round 1 after storing an empty one.
        // Both must behave alike.
        if (round == 1) TextProvider::SetRandomNicknames(std::vector<Nickname>{});
        for (int i = 0; i < 300; ++i) {
            const int number = defaultNumber(TextProvider::GetRandomNickname(100));
            // With 100 as the user's own number, the draws have to lie from 101 to 9999. Three
            // hundred draws make a wrong bound likely to show, though they cannot prove the range.
            ASSERT_GE(number, 101);
            ASSERT_LE(number, 9999);
        }
    }

    // Records without a text are left out of the list.
    TextProvider::SetRandomNicknames(std::vector<Nickname>{{"Comet"}, {std::nullopt}, {"Pebble"}, {""}});
    // Stops the test before the dereference below if no list is stored.
    ASSERT_TRUE(TextProvider::RandomNicknames());
    // The null and the empty record are gone, and the others keep their order.
    EXPECT_EQ(*TextProvider::RandomNicknames(), (std::vector<std::string>{"Comet", "Pebble"}));
    std::set<std::string> seen;
    int defaults = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string name = TextProvider::GetRandomNickname(5000);
        if (defaultNumber(name) >= 0) {
            ++defaults;
            // 5000 lies well inside the range of possible numbers, so this checks that the user's
            // own number is left out there too.
            EXPECT_NE(defaultNumber(name), 5000);
        } else {
            seen.insert(name);
        }
    }
    // Both names must turn up, and nothing but listed names may appear apart from the default
    // pattern.
    EXPECT_EQ(seen, (std::set<std::string>{"Comet", "Pebble"}));
    // Even with a list stored, a good share of the draws uses the default pattern. The limits are
    // wide on purpose: at even odds 400 draws give about 200 defaults with a standard deviation of
    // 10, so chance alone will hardly reach 100 or 300.
    EXPECT_GT(defaults, 100);
    EXPECT_LT(defaults, 300);
}

TEST_F(TextProviderTest, RandomNicknamesRepeatWithTheEngineSeed)
{
    TextProvider::SetRandomNicknames(std::vector<std::string>{"Comet", "Pebble", "Rocket"});
    // Twenty names in a row, so that a match by luck is practically ruled out when the two
    // sequences are compared.
    const auto draw = [] {
        std::vector<std::string> names;
        for (int i = 0; i < 20; ++i) names.push_back(TextProvider::GetRandomNickname(1));
        return names;
    };
    engine::Random::InitState(7);
    const std::vector<std::string> first = draw();
    engine::Engine::Reset();
    // The reset empties the term store, so table and list are loaded again; without the terms the
    // default pattern would show its key in place of "Player" and a number.
    ASSERT_TRUE(LocalizationLoader::InitSource(kTerms));
    TextProvider::SetRandomNicknames(std::vector<std::string>{"Comet", "Pebble", "Rocket"});
    // Seeded again right before drawing, as in the first run, so that both sequences start from
    // the same random state and nothing done during setup can shift them.
    engine::Random::InitState(7);
    EXPECT_EQ(draw(), first);
}

TEST_F(TextProviderTest, ErrorCodes)
{
    using E = ErrorCode::ErrorCodes;
    // The localized text is looked up as "ErrorCode_" plus the name, and one of these keys has a
    // term in the table, so the other named codes show their key in brackets. The last row is a
    // value outside the enumeration: it has no name and gives empty text in both calls, without a
    // bracketed key.
    const std::tuple<E, const char*, const char*> cases[] = {
        {E::Unknown, "Unknown", ">ErrorCode_Unknown<"},
        {E::ErrorHandled, "ErrorHandled", ">ErrorCode_ErrorHandled<"},
        {E::NoError, "NoError", ">ErrorCode_NoError<"},
        {E::SocialConnectCancelled, "SocialConnectCancelled", "Sign-in was cancelled"},
        {E::SocialConnectAuthenticationFailed, "SocialConnectAuthenticationFailed", ">ErrorCode_SocialConnectAuthenticationFailed<"},
        {static_cast<E>(42), "", ""},
    };
    for (const auto& [code, name, text] : cases) {
        EXPECT_EQ(ErrorCode::ToString(code), name);
        EXPECT_EQ(ErrorCode::ToLocalizedString(code), text);
    }
    // The numeric values are fixed here as well, so inserting or reordering enumerators cannot
    // change them unnoticed.
    EXPECT_EQ(static_cast<int>(E::Unknown), -100);
    EXPECT_EQ(static_cast<int>(E::SocialConnectAuthenticationFailed), 200);
}

} // namespace
