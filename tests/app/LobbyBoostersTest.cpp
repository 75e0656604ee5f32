// The boosters the server grants reach a run launched from the lobby: each universal booster of
// the server's configuration that the game has a template for becomes an actor of the run, counting
// the player's balance on the server, and using one spends it there and puts its effect on the run.

#include "tests/app/LobbyRunKit.h"

#include "minigames/framework/MinigameBoosterContract.h"
#include "minigames/tray/TrayBoosters.h"
#include "minigames/trommel/TrommelBoosters.h"
#include "minigames/framework/MinigameBoosterActors.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using wnx::test::LobbyRunTest;
using Minigames::Framework::MinigameBoosterActor;
using Minigames::Framework::MinigameModificators;

struct BoosterRow {
    const char* key;
    // The configuration's short name, the balance counter on the server and the actor's class.
    struct Actor {
        const char* name;
        const char* counter;
        const std::type_info* type;
        MinigameModificators effect;
    };
    std::vector<Actor> actors;
    // The booster the test uses.
    std::size_t used = 0;
};

void PrintTo(const BoosterRow& row, std::ostream* os) { *os << row.key; }

class LobbyBoostersTest : public LobbyRunTest, public ::testing::WithParamInterface<BoosterRow> {
protected:
    int ServerCounter(const char* counter) { return ServerPlayer(playerId)["balance"][counter].get<int>(); }
};

TEST_P(LobbyBoostersTest, TheServersUniversalBoostersBecomeTheRunsActorsAndAUseIsSpentOnTheServer)
{
    const BoosterRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenLobby(row.key));
    ASSERT_NO_FATAL_FAILURE(LaunchFromLobby(row.key));

    for (const BoosterRow::Actor& expected : row.actors) {
        MinigameBoosterActor* actor = manager->GetBoosterActor(expected.name, 0);
        ASSERT_NE(actor, nullptr) << expected.name << ": no actor in the run";
        EXPECT_EQ(typeid(*actor), *expected.type) << expected.name;
        ASSERT_NE(actor->Count(), nullptr) << expected.name << ": no balance counter";
        EXPECT_EQ(actor->Count()->Value(), ServerCounter(expected.counter)) << expected.name;
        EXPECT_GT(actor->Count()->Value(), 0) << expected.name << ": the new player holds one";
        EXPECT_EQ(actor->State().Value(), MinigameBoosterActor::States::Ready) << expected.name;
    }

    const BoosterRow::Actor& used = row.actors[row.used];
    MinigameBoosterActor* actor = manager->GetBoosterActor(used.name, 0);
    ASSERT_NE(actor, nullptr);
    const int before = ServerCounter(used.counter);
    ASSERT_TRUE(manager->CanBoosterActivate(actor));
    ASSERT_TRUE(manager->TryToSpendBooster(used.name)) << "the panel's spend";
    actor->Activate();
    ASSERT_TRUE(RunUntil([&] { return manager->Modificators().ContainsKey(used.effect); })) << "the booster's effect";
    ASSERT_TRUE(RunUntil([&] { return ServerCounter(used.counter) == before - 1; })) << "spent on the server";
    EXPECT_TRUE(RunUntil([&] { return actor->Count()->Value() == before - 1; })) << "the run's count follows";
    QuitThroughThePause();
}

INSTANTIATE_TEST_SUITE_P(
    Minigames, LobbyBoostersTest,
    ::testing::Values(
        BoosterRow{"TrayGame",
                   {{"DoubleScore", "universalDoubleScore", &typeid(TrayGame::GoldenGiftBoosterActor), MinigameModificators::GoldVision},
                    {"Invulnerability", "universalInvulnerability", &typeid(TrayGame::InvulnerabilityBoosterActor),
                     MinigameModificators::Shield},
                    {"TimeSlow", "universalTimeSlow", &typeid(Minigames::Framework::MinigameTimeSlowBooster),
                     MinigameModificators::TimeSlow}},
                   1},
        BoosterRow{"TrommelGame",
                   {{"DoubleScore", "universalDoubleScore", &typeid(TrommelGame::DoubleScoreBoosterActor),
                     MinigameModificators::GoldVision},
                    {"TimeSlow", "universalTimeSlow", &typeid(TrommelGame::TimeSlowBoosterActor), MinigameModificators::TimeSlow}},
                   0}),
    [](const ::testing::TestParamInfo<BoosterRow>& info) { return std::string(info.param.key); });

} // namespace
