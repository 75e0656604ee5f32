#include "tests/minigames/framework/MinigameTestKit.h"

#include "engine/core/Random.h"
#include "minigames/framework/PlayerReinforcement.h"

#include <gmock/gmock.h>

namespace Minigames::Framework::test {
namespace {

using Entry = PlayerReinforcementMessageData::DataEntry;

TEST(ReinforcementEntryTest, ScoreRanges)
{
    struct Case {
        std::pair<int, int> range;
        int score;
        bool fits;
    };
    // Both bounds are inclusive, and an upper bound that is not above the lower one means no upper
    // limit: {100, 0} takes 100000 and {5, 5} takes 7, while {10, 20} refuses 21.
    const Case cases[] = {
        {{100, 0}, 99, false}, {{100, 0}, 100, true}, {{100, 0}, 100000, true}, {{10, 20}, 9, false},
        {{10, 20}, 10, true},  {{10, 20}, 20, true},  {{10, 20}, 21, false},    {{5, 5}, 7, true},
    };
    for (const Case& c : cases) {
        Entry e;
        e.ScoresRange = c.range;
        EXPECT_EQ(e.IsScoresMatch(c.score), c.fits) << c.range.first << ".." << c.range.second << " @" << c.score;
    }
}

class ReinforcementTest : public MinigameRunTest {
protected:
    PlayerReinforcementMessageManager* Build(std::vector<Entry> entries)
    {
        auto data = std::make_shared<PlayerReinforcementMessageData>();
        data->_entries = std::move(entries);
        auto* object = engine::GameObject::Create("Praise");
        auto* praise = object->AddComponent<PlayerReinforcementMessageManager>();
        praise->data.messageData = data;
        sceneObjects.push_back(object);
        BuildScene();
        return praise;
    }
};

TEST_F(ReinforcementTest, ReplaceParams)
{
    auto* praise = Build({});
    CountdownToActive();
    manager->SetGameDataParam("PLAYTIME", 42);
    manager->SetGameDataParam("JUMPCOUNT", 7);
    struct Case {
        const char* text;
        const char* expected;
    };
    // A placeholder is the innermost pair of braces: "{x{PLAYTIME}}" replaces the inner one and
    // keeps the outer braces as text. Unpaired braces stay as they are, and an unknown name
    // becomes 0.
    const Case cases[] = {
        {"no braces", "no braces"},
        {"{PLAYTIME} s", "42 s"},
        {"{JUMPCOUNT} and {JUMPCOUNT}", "7 and 7"},
        {"{UNKNOWN}!", "0!"},
        {"} before { open", "} before { open"},
        {"open {PLAYTIME", "open {PLAYTIME"},
        {"a } {PLAYTIME} {", "a } 42 {"},
        {"{x{PLAYTIME}}", "{x42}"},
    };
    for (const Case& c : cases) EXPECT_EQ(praise->ReplaceParams(c.text), c.expected) << c.text;

    engine::Random::InitState(7);
    for (int i = 0; i < 50; ++i) {
        const int low = std::stoi(praise->ReplaceParams("{RANDOMPERCENT1}"));
        const int mid = std::stoi(praise->ReplaceParams("{RANDOMPERCENT2}"));
        const int high = std::stoi(praise->ReplaceParams("{RANDOMPERCENT4}"));
        EXPECT_TRUE(low >= 1 && low < 10) << low;
        EXPECT_TRUE(mid >= 10 && mid < 50) << mid;
        EXPECT_TRUE(high >= 65 && high < 85) << high;
    }
    // A name used twice in one text gets a single roll, so both halves around the '=' are equal.
    const std::string twice = praise->ReplaceParams("{RANDOMPERCENT3}={RANDOMPERCENT3}");
    EXPECT_EQ(twice.substr(0, twice.find('=')), twice.substr(twice.find('=') + 1));
}

TEST_F(ReinforcementTest, OnlyFittingEntriesWithoutFriendsAreChosen)
{
    // Three entries fail for one reason each at a score of 50: the friends flag, a list naming
    // another game, and a lower bound of 500. At 200 the fourth drops out as well, above its 100,
    // and the message is empty.
    Entry friends{"Friends", {0, 0}, {}, true};
    Entry other{"Other", {0, 0}, {"TrayGame"}, false};
    Entry high{"High", {500, 0}, {}, false};
    Entry fits{"Fits", {0, 100}, {std::string(ScriptedMinigame::Name)}, false};
    auto* praise = Build({friends, other, high, fits});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(praise->GetMessage(50), ">Player_Reinforcement_Fits<");
    EXPECT_EQ(praise->GetMessage(200), "");
}

TEST(DifficultyMilestonesTest, MilestoneByPlayTime)
{
    // The first number is a duration, not a point in time: the first milestone covers 0 to 29, the
    // second 30 to 89, and from 90 on the last one stays in force.
    const std::vector<DifficultyMilestone> milestones = {
        {30, {{Difficulties::Easy, 1}}},
        {60, {{Difficulties::Hard, 1}}},
    };
    EXPECT_EQ(MinigameDifficultyMilestones::CalculateMilestonesDurationSum(milestones), 90);
    EXPECT_EQ(MinigameDifficultyMilestones::CalculateMilestonesDurationSum({}), 0);
    const std::pair<int, int> cases[] = {{0, 0}, {29, 0}, {30, 1}, {89, 1}, {90, 1}, {1000, 1}};
    for (auto [playTime, index] : cases) {
        // Starts at a value no case expects, so an index that was never written shows up.
        int got = -2;
        MinigameDifficultyMilestones::RollDifficulty(milestones, playTime, got);
        EXPECT_EQ(got, index) << playTime;
    }
    int none = 0;
    EXPECT_EQ(MinigameDifficultyMilestones::RollDifficulty({}, 5, none), Difficulties::Easy);
    EXPECT_EQ(none, -1);
}

TEST(DifficultyMilestonesTest, WeightedRollGivesTheFirstEntryRollZero)
{
    // The weights add up to 5 and the roll has six outcomes, 0 to 5. Roll 0 goes to the first
    // entry despite its weight of 0, so about 100 of 600 rolls are Normal.
    const std::vector<DifficultyData> data = {{Difficulties::Normal, 0}, {Difficulties::Insane, 5}};
    engine::Random::InitState(3);
    int first = 0;
    for (int i = 0; i < 600; ++i)
        if (MinigameDifficultyMilestones::GetRandomDifficultyFromChunkDifficultyDatas(data) == Difficulties::Normal) ++first;
    // One roll in six is 0.
    EXPECT_GT(first, 60);
    EXPECT_LT(first, 140);
    EXPECT_EQ(MinigameDifficultyMilestones::GetRandomDifficultyFromChunkDifficultyDatas({}), Difficulties::Easy);
}

} // namespace
} // namespace Minigames::Framework::test
