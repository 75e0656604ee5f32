/*
 * Checks the counter table of Balance, the walks that report its non-zero counters, and the
 * booster lookups of Configuration. Data comes in either through ParseJson or by setting members
 * directly, and the helpers Collect and Ids drain a walk into a vector so that its whole result
 * can be compared. The walks and lookups are lazy: they look at the live object at each step, not
 * at a snapshot, and several tests change that object midway to pin this down.
 */
#include "server/model/JsonReader.h"
#include "server/model/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

using Pairs = std::vector<std::pair<std::string_view, int>>;

Pairs Collect(const BalancePairs& pairs) { return Pairs(pairs.begin(), pairs.end()); }

// The order matters beyond this test, because the walks yield their counters in table order.
TEST(BalanceCounters, TableListsThe32CountersInMemberOrder)
{
    const std::string_view expected[] = {
        "citySmashNukeBlast0", "citySmashNukeBlast1", "citySmashPierce0", "citySmashPierce1",
        "citySmashSplit0", "citySmashSplit1", "citySmashStoneSkin0", "citySmashStoneSkin1",
        "cutTimer", "friendGift", "spin", "ticket", "trainingTicket",
        "trayGameGoldenGift0", "trayGameGoldenGift1", "trayGameInvulnerability0", "trayGameInvulnerability1",
        "trayGameLongTale0", "trayGameLongTale1", "trayGamePowerWave0", "trayGamePowerWave1",
        "trommelGameDoubleScore0", "trommelGameDoubleScore1", "trommelGameDoubleStream0", "trommelGameDoubleStream1",
        "trommelGameForceWave0", "trommelGameForceWave1", "trommelGameTimeSlow0", "trommelGameTimeSlow1",
        "universalDoubleScore", "universalInvulnerability", "universalTimeSlow",
    };
    // Fatal, because the loop runs to the table's size and would read past the expected names if
    // the table were longer.
    ASSERT_EQ(BalanceCounters.size(), std::size(expected));
    for (std::size_t i = 0; i < BalanceCounters.size(); ++i) EXPECT_EQ(BalanceCounters[i].Name, expected[i]);
}

// Each counter on its own: its name finds it, reading its JSON member sets it and nothing else,
// and the walks report exactly it. Catches a table entry pointing at the wrong member.
TEST(BalanceCounters, EachCounterIsReachedByItsOwnName)
{
    for (const auto& counter : BalanceCounters) {
        SCOPED_TRACE(std::string(counter.Name));
        EXPECT_EQ(Balance::FindCounter(counter.Name), counter.Pointer);

        // Builds, for the counter spin, the text {"spin": 7}. The pairs must then be exactly spin
        // with 7, which shows that the value reached the right member and no other counter.
        const auto read = ParseJson<Balance>("{\"" + std::string(counter.Name) + "\": 7}");
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(Collect(read->GetNotEmptyPairs()), (Pairs{{counter.Name, 7}}));

        // The list holds one Balance for each non-zero counter, so a single counter gives a single
        // entry.
        const auto list = read->ConvertToList();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].*counter.Pointer, 7);
    }
    // Lookup is case-sensitive. An unknown or empty name gives a null member pointer, which
    // callers must test before using it.
    EXPECT_EQ(Balance::FindCounter("Ticket"), nullptr);
    EXPECT_EQ(Balance::FindCounter(""), nullptr);
}

TEST(BalanceWalks, YieldCountersThatAreNotZeroInTableOrder)
{
    Balance balance;
    balance.Ticket = 2;
    // A negative counter is not empty: only zero is left out. Spin is set after ticket but comes
    // out first, since the table decides the order.
    balance.Spin = -1;
    EXPECT_EQ(Collect(balance.GetNotEmptyPairs()), (Pairs{{"spin", -1}, {"ticket", 2}}));

    // Each entry carries just one of the counters, so the two values are split over two balances
    // and not repeated in both.
    const auto list = balance.ConvertToList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Collect(list[0].GetNotEmptyPairs()), (Pairs{{"spin", -1}}));
    EXPECT_EQ(Collect(list[1].GetNotEmptyPairs()), (Pairs{{"ticket", 2}}));

    const Balance empty;
    EXPECT_TRUE(Collect(empty.GetNotEmptyPairs()).empty());
    EXPECT_TRUE(empty.ConvertToList().empty());

    // The first and the last entry of the table, to show that the walk covers both ends.
    Balance ends;
    ends.CitySmashNukeBlast0 = 1;
    ends.UniversalTimeSlow = 5;
    EXPECT_EQ(Collect(ends.GetNotEmptyPairs()), (Pairs{{"citySmashNukeBlast0", 1}, {"universalTimeSlow", 5}}));
}

TEST(BalanceWalks, PairsAreReadWhenTheWalkReachesThem)
{
    Balance balance;
    balance.Ticket = 1;
    // The walk refers to the balance and does not copy it, so the balance must outlive it.
    const BalancePairs pairs = balance.GetNotEmptyPairs();
    balance.CutTimer = 4; // set after the walk was made, before it starts
    // Starting the walk moves it to the first non-zero counter. That is cutTimer, which stands
    // before ticket in the table and was set in time to be seen.
    auto it = pairs.begin();
    EXPECT_EQ(*it, (std::pair<std::string_view, int>("cutTimer", 4)));
    balance.UniversalDoubleScore = 9; // ahead of the walk
    ++it;
    EXPECT_EQ((*it).first, "ticket");
    ++it;
    EXPECT_EQ(*it, (std::pair<std::string_view, int>("universalDoubleScore", 9)));
    ++it;
    EXPECT_EQ(it, pairs.end());
}

Configuration ReadConfiguration(const char* boosters)
{
    auto read = ParseJson<Configuration>(std::string(R"({"boosters":)") + boosters + "}");
    // The error is read only when the check fails, because gtest evaluates the streamed message on
    // failure alone.
    EXPECT_TRUE(read.Ok()) << read.Error().Message();
    return read.Ok() ? std::move(read).Value() : Configuration();
}

// Takes the enumerator by value and runs it from its current position to the end, collecting the
// ids in the order they are yielded.
std::vector<int> Ids(BoosterEnumerator enumerator)
{
    std::vector<int> ids;
    for (const Booster& booster : enumerator) ids.push_back(booster.Id);
    return ids;
}

TEST(BoosterLookups, FilterTheListInOrder)
{
    const Configuration config = ReadConfiguration(R"([
        {"id":1,"tier":0,"name":"power_wave","boosterName":"tray_game_power_wave"},
        {"id":2,"tier":1,"name":"power_wave","boosterName":"tray_game_power_wave_1"},
        {"id":3,"tier":1,"name":"time_slow","boosterName":"universal_time_slow"},
        {"id":4,"tier":0}])");

    EXPECT_EQ(Ids(config.GetBoostersByTier(1)), (std::vector<int>{2, 3}));
    EXPECT_EQ(Ids(config.GetBoostersByTier(0)), (std::vector<int>{1, 4}));
    EXPECT_TRUE(Ids(config.GetBoostersByTier(2)).empty());

    // Reading turns "power_wave" into "PowerWave", and the lookup compares with the converted
    // form, so that is the form callers have to pass.
    EXPECT_EQ(Ids(config.GetBoosterByName("PowerWave")), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Ids(config.GetBoosterByName("power_wave")).empty()); // names were converted on reading
    EXPECT_TRUE(Ids(config.GetBoosterByName("powerwave")).empty());  // case-sensitive
    // A null name is a value to match: it finds the boosters that have no name, here id 4. An
    // empty string is different from null and finds nothing, as the last check shows.
    EXPECT_EQ(Ids(config.GetBoosterByName(std::nullopt)), (std::vector<int>{4}));

    EXPECT_EQ(Ids(config.GetBoosterByBoosterName("TrayGamePowerWave1")), (std::vector<int>{2}));
    EXPECT_EQ(Ids(config.GetBoosterByBoosterName("UniversalTimeSlow")), (std::vector<int>{3}));
    EXPECT_EQ(Ids(config.GetBoosterByBoosterName(std::nullopt)), (std::vector<int>{4}));
    EXPECT_TRUE(Ids(config.GetBoosterByBoosterName("")).empty());
}

TEST(BoosterLookups, StepLikeAnEnumerator)
{
    const Configuration config = ReadConfiguration(R"([{"id":1,"tier":1},{"id":2,"tier":0},{"id":3,"tier":1}])");
    auto first = config.GetBoostersByTier(1);
    // The enumerator starts before the first match, so MoveNext has to succeed before Current is
    // read.
    ASSERT_TRUE(first.MoveNext()); // callers usually take the first match
    EXPECT_EQ(first.Current().Id, 1);
    ASSERT_TRUE(first.MoveNext());
    EXPECT_EQ(first.Current().Id, 3);
    EXPECT_FALSE(first.MoveNext());
    // Asking again after the end keeps answering false and does not start over.
    EXPECT_FALSE(first.MoveNext());

    // A configuration that never received a list and one whose list is empty both give a walk
    // without matches.
    const Configuration none;
    EXPECT_FALSE(none.GetBoostersByTier(0).MoveNext());
    EXPECT_TRUE(Ids(none.GetBoosterByName("PowerWave")).empty());
    EXPECT_TRUE(Ids(ReadConfiguration("[]").GetBoostersByTier(0)).empty());
}

TEST(BoosterLookups, SeeTheListAsItIsAtEachStep)
{
    Configuration config = ReadConfiguration(R"([{"id":1,"tier":1},{"id":2,"tier":1}])");
    // The enumerator follows the config object and keeps an index into its list. The assignments
    // below replace the content of that same object, so the enumerator goes on with the new list
    // from the index it had reached.
    auto enumerator = config.GetBoostersByTier(1);
    ASSERT_TRUE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.Current().Id, 1);

    // A reply replaces the configuration's list while the caller steps.
    config = ReadConfiguration(R"([{"id":10,"tier":1},{"id":20,"tier":0},{"id":30,"tier":1}])");
    EXPECT_EQ(enumerator.Current().Id, 1); // what was yielded stays valid
    ASSERT_TRUE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.Current().Id, 30); // index 1 of the new list does not match, index 2 does
    EXPECT_FALSE(enumerator.MoveNext());

    // Once at the end it stays there, even when the list grows again.
    config = ReadConfiguration(R"([{"id":1,"tier":1},{"id":2,"tier":1},{"id":3,"tier":1},{"id":4,"tier":1}])");
    EXPECT_FALSE(enumerator.MoveNext());

    // And a list that shrinks under the index ends the walk.
    auto shrinking = config.GetBoostersByTier(1);
    // Two steps bring the index to 2. The list is then gone, so the next step must end the walk
    // and not read beyond it.
    ASSERT_TRUE(shrinking.MoveNext());
    ASSERT_TRUE(shrinking.MoveNext());
    config = Configuration();
    EXPECT_FALSE(shrinking.MoveNext());
}

} // namespace
} // namespace Lobby::Model::Generated
