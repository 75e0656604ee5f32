// Each Tray booster acting in a run; those the server can grant stand under the universal names.

#include "tests/minigames/tray/TrayTestKit.h"

#include "minigames/tray/TrayBoosters.h"
#include "server/model/JsonReader.h"
#include "server/model/RecordsConfiguration.h"

namespace TrayGame::test {
namespace {

class TrayBoostersTest : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        FlatTrack();
        const auto config = Lobby::Model::Generated::ParseJson<Lobby::Model::Generated::Configuration>(R"({"boosters": [
            {"boosterName": "TrayLongTale", "minigameKey": "Universal", "tier": 0, "id": 1, "enabled": true},
            {"boosterName": "Invulnerability", "minigameKey": "Universal", "tier": 0, "id": 2, "enabled": true},
            {"boosterName": "TrayPowerWave", "minigameKey": "Universal", "tier": 0, "id": 3, "enabled": true},
            {"boosterName": "TraySuperJump", "minigameKey": "Universal", "tier": 0, "id": 4, "enabled": true},
            {"boosterName": "DoubleScore", "minigameKey": "Universal", "tier": 0, "id": 5, "enabled": true}]})");
        ASSERT_TRUE(config.Ok()) << config.Error().Message();
        configuration.CopyFrom(&config.Value());
    }
    template <class T>
    T* Actor(std::string_view name) const
    {
        return dynamic_cast<T*>(Manager()->GetBoosterActor(name, 0));
    }
    // Balks on the start chunk, out of the train's lane so that it never touches them.
    void Balks(std::initializer_list<float> xs)
    {
        for (float x : xs) {
            SpawnPointData balk;
            balk.type = LevelObjectTypes::BottomBalk;
            balk.position = {x, 0.f, 30.f};
            assets.templates.chunks[0].spawnPoints.push_back(balk);
        }
    }
    LevelObjectBase* Placed(int i) const { return Generator()->SpawnedChunks()[0]->SpawnedLevelObjects()[static_cast<std::size_t>(i)].Get(); }
};

TEST_F(TrayBoostersTest, LongTaleAddsThreeItemsAlternatingOverTheLines)
{
    Settings().ItemsInitialCount = 2;
    BuildAndPlay();
    auto* actor = Actor<LongTaleBoosterActor>("TrayLongTale");
    ASSERT_TRUE(actor);
    Train()->Split();
    actor->Activate();
    Step(2);
    EXPECT_EQ(Line(0)->Count(), 3) << "line 0 first";
    EXPECT_EQ(Line(1)->Count(), 2);
    EXPECT_EQ(Manager()->GetGameDataParam("COLLECTNUGGETS"), 3);
    EXPECT_TRUE(Manager()->HasModificator(MinigameModificators::ItemsAdd));
}

TEST_F(TrayBoostersTest, InvulnerabilityProtectsAndBreaksWhatIsNearWhenItEnds)
{
    Balks({100.f, 130.f});
    BuildAndPlay();
    auto* actor = Actor<InvulnerabilityBoosterActor>("Invulnerability");
    ASSERT_TRUE(actor);
    actor->Activate();
    Step(2);
    EXPECT_TRUE(Manager()->IsPlayerHasShield());
    Manager()->KillPlayerItem(Item(0, 0), nullptr);
    EXPECT_EQ(Attempts(), 3) << "a hit under the shield costs nothing";
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 3);

    LevelObjectBase* behind = Placed(0);
    LevelObjectBase* ahead = Placed(1);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Train()->GetTransform()->Position().x >= 110.f; }, 300, "the train at 110"));
    ASSERT_LT(Train()->GetTransform()->Position().x, 111.f);
    actor->ForceChangeActiveStateToCooldown();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return actor->State().Value() == FW::MinigameBoosterActor::States::Cooldown; }, 120,
                                    "the cooldown"));
    EXPECT_TRUE(behind->IsBrokenByPlayer()) << "10 behind: broken";
    EXPECT_FALSE(ahead->IsBrokenByPlayer()) << "20 ahead: left";
    EXPECT_FALSE(Manager()->IsPlayerHasShield());
}

TEST_F(TrayBoostersTest, PowerWaveShattersAheadAndLiftsTheWaveOfAMissingLane)
{
    Balks({40.f, 150.f});
    BuildAndPlay();
    auto* actor = Actor<PowerWaveBoosterActor>("TrayPowerWave");
    ASSERT_TRUE(actor);
    LevelObjectBase* near = Placed(0);
    LevelObjectBase* far = Placed(1);
    actor->Activate();
    Step(2);
    EXPECT_TRUE(near->IsBrokenByPlayer());
    EXPECT_FALSE(far->IsBrokenByPlayer());
    EXPECT_NEAR(actor->Wave(1)->GetTransform()->Position().y - actor->Wave(0)->GetTransform()->Position().y, 200.f, 1e-3f)
        << "a one-lane chunk shows one wave";
    actor->ForceChangeActiveStateToCooldown();
    // Two waits are needed: the final run does not have to begin on the call, and waiting only for
    // it to be over would succeed before it had started.
    ASSERT_TRUE(wnx::test::RunUntil([&] { return actor->IsFinalRunning(); }, 30, "the final run"));
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !actor->IsFinalRunning(); }, 200, "the end of the final run"));
    EXPECT_FALSE(actor->Wave(0)->ActiveSelf());
}

TEST_F(TrayBoostersTest, SuperJumpFliesToTheEndOfTheNextChunkNearAnEnd)
{
    BuildAndPlay();
    auto* actor = Actor<SuperJumpBooster>("TraySuperJump");
    ASSERT_TRUE(actor);
    Chunk* first = Generator()->SpawnedChunks()[0].Get();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return first->EndWorldPosition().x - Train()->PositionX() < 40.f; }, 600,
                                    "40 before the end"));
    ASSERT_TRUE(first->NextChunk());
    const float x = Item(0, 0)->ItemRigidBody()->Position().x;
    actor->Activate();
    Step();
    EXPECT_EQ(Line(0)->JumpState(), PlayerLine::JumpStates::Jump2);
    const float t = (first->NextChunk()->EndWorldPosition().x - x) / 50.f / 2.f;
    EXPECT_NEAR(Line(0)->GravityCurrent(), -2.f * 50.f / (t * t), 1.f) << "a parabola to the next chunk's end";
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !Line(0)->IsOnTheGround(); }, 30, "the take-off"));
    EXPECT_TRUE(wnx::test::RunUntil([&] { return Train()->PositionX() > first->EndWorldPosition().x + 100.f; }, 300,
                                    "half way"));
    EXPECT_FALSE(Line(0)->IsOnTheGround()) << "still flying half way";
    ASSERT_TRUE(Landed(600));
    EXPECT_EQ(Line(0)->GravityCurrent(), -400.f) << "the default gravity after landing";
}

TEST_F(TrayBoostersTest, GoldenGiftShowsTheScoreItemsOfItsEffect)
{
    BuildAndPlay();
    auto* actor = Actor<GoldenGiftBoosterActor>("DoubleScore");
    ASSERT_TRUE(actor);
    auto* item = dynamic_cast<ScoreItem*>(Generator()->SpawnLevelObject("ScoreItem", {80.f, 0.f, 0.f}));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->IsVisible());
    actor->Activate();
    Step(2);
    EXPECT_TRUE(Manager()->HasModificator(MinigameModificators::GoldVision));
    EXPECT_TRUE(item->IsVisible());
    EXPECT_EQ(item->ScoreAmount(), 10);
}

} // namespace
} // namespace TrayGame::test
