// The track: the generator's choices, chunks and their pools, level objects and their contacts,
// spawn points and movers, and the looks chosen when an object is placed.

#include "tests/minigames/tray/TrayTestKit.h"

namespace TrayGame::test {
namespace {

using S = ChunkTypes;

// Each test writes a few chunk templates and settings into the assets, has the scene built from
// them, and then either drives the generator by hand or lets frames run until the train reaches a
// place. Results are read back from the spawned chunks, the placed object, the train and the
// manager. Contacts are mostly made by passing an item's collider straight to a handler, so they
// do not depend on where the train is. The assets have to be filled before the build, and a level
// object handed back to its pool may return as the very same object.
class TrayTrackTest : public TrayTest {
protected:
    // Every template is 100 long along x, so chunks laid in a row start at 0, 100, 200 and so on.
    // The positions the tests ask about rest on this length.
    ChunkTemplateData Template(std::string name, ChunkTypes type, ChunkDifficulty difficulty, int lines = 1)
    {
        ChunkTemplateData c;
        c.name = std::move(name);
        c.chunkType = type;
        c.difficulty = difficulty;
        c.linesCount = lines;
        c.endLocalPosition = {100.f, 0.f, 0.f};
        c.ground = {{0.f, 100.f, 0.f}};
        return c;
    }
    // Start, Single (Easy), Double (Normal) and the two lane changes; draws only `difficulty`.
    void LaneTrack(ChunkDifficulty difficulty)
    {
        // The lane changes carry the difficulty None, so a draw of Easy or Normal has no reason to
        // pick them. They should turn up only where the generator has to join one lane to two or
        // two lanes to one.
        assets.templates.chunks = {Template("Start", S::GameStart, ChunkDifficulty::Easy),
                                   Template("S", S::Single, ChunkDifficulty::Easy),
                                   Template("D", S::Double, ChunkDifficulty::Normal, 2),
                                   Template("SD", S::SingleToDouble, ChunkDifficulty::None, 2),
                                   Template("DS", S::DoubleToSingle, ChunkDifficulty::None, 2)};
        auto& gen = assets.config->Config.ChunkGeneratorSettings;
        // A single entry in the difficulty list leaves the draw no choice, so the expected chunk
        // names are fixed without seeding anything random.
        gen.GeneratorMilestones = {ChunkGeneratorMilestone{30, {{difficulty, 1}}, 1.f, 3}};
        // With no rules left, nothing but the ordinary draw lays chunks. A test that needs a rule
        // has to add it after this call, or it is wiped here.
        gen.SpawnRules.clear();
        // This is far longer than any track laid here, so distance does not hold back an iteration
        // the test asks for.
        gen.ChunkSpawnDistance = 1e6f;
    }
    // Reads the track from the oldest chunk to the newest. It relies on each chunk's object
    // bearing the name of its template.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const auto& c : Generator()->SpawnedChunks()) out.push_back(c->GetGameObject()->Name());
        return out;
    }
    engine::Collider* ColliderOf(PlayerItem* item) { return item->GetGameObject()->GetComponent<engine::SphereCollider>(); }
    LevelObjectBase* Place(std::string_view name, glm::vec3 at = {60.f, 0.f, 0.f})
    {
        return Generator()->SpawnLevelObject(name, at);
    }
};

TEST_F(TrayTrackTest, TheFirstChunkIsAStartChunkAtTheOriginAndPositionsBeforeItHaveNoChunk)
{
    auto* empty = engine::GameObject::Create("Empty")->AddComponent<ChunkGenerator>();
    EXPECT_EQ(empty->GetChunkOnPositionX(0.f), nullptr) << "an empty track";

    LaneTrack(ChunkDifficulty::Easy);
    Build();
    ASSERT_GE(Generator()->SpawnedChunks().size(), 1u);
    Chunk* first = Generator()->SpawnedChunks()[0].Get();
    EXPECT_EQ(first->ChunkType(), S::GameStart);
    EXPECT_EQ(first->Position(), glm::vec3(0.f));
    EXPECT_EQ(Generator()->GetChunkOnPositionX(-0.5f), nullptr);
    EXPECT_EQ(Generator()->GetChunkOnPositionX(0.f), first);
    EXPECT_EQ(Generator()->GetChunkOnPositionX(99.f), first);
    Chunk* second = Generator()->SpawnChunk("S");
    EXPECT_EQ(second->Position().x, 100.f) << "laid at the end of the newest";
    EXPECT_EQ(Generator()->GetChunkOnPositionX(100.f), second);
    EXPECT_EQ(second->PrevChunk(), first);
    EXPECT_EQ(first->NextChunk(), second);
}

TEST_F(TrayTrackTest, LaneChangesAreInsertedBetweenOneAndTwoLanes)
{
    // In the first row S is laid by name, then the draw gives D. One lane meets two, so a single
    // iteration lays both SD and D. In the second row D follows Start directly, because laying by
    // name inserts no lane change. The third row shows that a draw straight after the start chunk
    // gets none either.
    struct Case {
        ChunkDifficulty draws;
        const char* laid;
        std::vector<std::string> then;
    } cases[] = {
        {ChunkDifficulty::Normal, "S", {"Start", "S", "SD", "D"}},
        {ChunkDifficulty::Easy, "D", {"Start", "D", "DS", "S"}},
        {ChunkDifficulty::Normal, nullptr, {"Start", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then.back());
        // Each case needs a track of its own. The container is disposed while the scene still
        // holds it and the engine is still up; only then is the scene dropped and the engine set
        // up anew. On the first pass there is no container yet.
        if (scene.container) scene.container->Dispose();
        scene = {};
        EngineTest::TearDown();
        TrayTest::SetUp();
        LaneTrack(c.draws);
        Build();
        if (c.laid) Generator()->SpawnChunk(c.laid);
        Generator()->SpawnChunksIteration();
        EXPECT_EQ(Names(), c.then);
    }
}

TEST_F(TrayTrackTest, ARuleFiresOnceAndClearingTakesOneChunkFarBehind)
{
    LaneTrack(ChunkDifficulty::Easy);
    assets.config->Config.ChunkGeneratorSettings.SpawnRules.resize(1);
    assets.config->Config.ChunkGeneratorSettings.SpawnRules[0].difficultyData = {{ChunkDifficulty::Easy, 1}};
    assets.config->Config.ChunkGeneratorSettings.ChunkClearDistance = 150.f;
    Build();
    Generator()->SpawnByRuleIteration();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "S"}));
    Generator()->SpawnByRuleIteration();
    EXPECT_EQ(Names().size(), 2u) << "a rule fires once";

    Generator()->ClearIteration();
    EXPECT_EQ(Names().size(), 2u) << "the train stands on the first chunk";
    ToActive();
    Chunk* oldest = Generator()->SpawnedChunks()[0].Get();
    Chunk* second = Generator()->SpawnedChunks()[1].Get();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Generator()->SpawnedChunks()[0].Get() != oldest; }, 900,
                                    "the first chunk cleared"));
    EXPECT_GE(Train()->PositionX() - 100.f, 150.f) << "only once the train is 150 past its end";
    EXPECT_EQ(Generator()->SpawnedChunks()[0].Get(), second) << "one chunk per tick";
    EXPECT_EQ(oldest->NextChunk(), nullptr) << "handed back without neighbours";
    EXPECT_EQ(second->PrevChunk(), nullptr);
    EXPECT_FALSE(oldest->TriggeredByPlayer());
}

TEST_F(TrayTrackTest, EveryObstaclePassedCountsOnceHitOrNot)
{
    FlatTrack();
    SpawnPointData balk;
    balk.type = LevelObjectTypes::BottomBalk;
    balk.position = {120.f, 0.f, 0.f};
    // The spawn point belongs to the template, so it has to be there before the build, when chunks
    // made from the template begin to be laid.
    assets.templates.chunks[0].spawnPoints = {balk};
    BuildAndPlay();
    int shield = 0;
    Manager()->AddModificator(MinigameModificators::Shield, static_cast<const void*>(&shield));
    // The two readings stand on either side of the balk at x 120. A count made when the balk is
    // placed would already show in the first one.
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Train()->PositionX() > 110.f; }, 300, "the train near the balk"));
    EXPECT_EQ(Manager()->GetGameDataParam("OBSTACLECOUNT"), 0);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Train()->PositionX() > 200.f; }, 300, "the train past the balk"));
    EXPECT_EQ(Manager()->GetGameDataParam("OBSTACLECOUNT"), 1);
    EXPECT_EQ(Attempts(), 3) << "the shield let it through";
}

TEST_F(TrayTrackTest, AnObjectKillsOnceAndABrokenOneIsWholeAgainFromThePool)
{
    FlatTrack();
    // Five items allow three different tail items, 3, 2 and 1, to touch the drill in turn. Losing
    // item 3 does not shift the places of the two in front of it.
    Settings().ItemsInitialCount = 5;
    BuildAndPlay();
    LevelObjectBase* drill = Place("DoubleBottomDrill");
    ASSERT_TRUE(drill);
    ASSERT_EQ(drill->Obstacles().size(), 2u);
    Obstacle* first = drill->Obstacles()[0].Get();
    Obstacle* second = drill->Obstacles()[1].Get();

    first->OnTriggerEnter(ColliderOf(Item(0, 3)));
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 4) << "the first item to touch it is lost";
    first->OnTriggerEnter(ColliderOf(Item(0, 2)));
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 4) << "the obstacle ignores later items";
    // Whether the object has already killed is kept for the whole object, not for each obstacle.
    // Without that, a drill with two obstacles would cost two items, 5 to 3, in place of 5 to 4.
    second->OnTriggerEnter(ColliderOf(Item(0, 1)));
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 4) << "its other obstacle may shatter but kills nothing";
    EXPECT_EQ(second->Destruction()->DestroyCount(), 1);
    EXPECT_TRUE(drill->IsBrokenByPlayer());

    LevelObjectBase* balk = Place("BottomBalk");
    // Breaks the balk without any contact, so the touch below meets an obstacle that is already
    // shattered and the destroy count has to stay at 1.
    balk->BreakObstacles();
    Obstacle* broken = balk->Obstacles()[0].Get();
    EXPECT_EQ(broken->Destruction()->DestroyCount(), 1);
    broken->OnTriggerEnter(ColliderOf(Item(0, 1)));
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 4) << "a broken obstacle harms nothing";
    EXPECT_EQ(broken->Destruction()->DestroyCount(), 1) << "nor shatters again";
    // The broken and killed marks have to be gone when the object is used again. If either were
    // left over, the last touch would cost nothing and the count would stay at 4 instead of
    // falling to 3.
    balk->ReturnToPool();
    LevelObjectBase* again = Place("BottomBalk");
    ASSERT_EQ(again, balk) << "the pool hands the same object out again";
    EXPECT_FALSE(again->IsBrokenByPlayer());
    again->Obstacles()[0]->OnTriggerEnter(ColliderOf(Item(0, 1)));
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 3);
}

TEST_F(TrayTrackTest, MoversVisitTheirStationsBackAndForth)
{
    FlatTrack();
    BuildAndPlay();
    struct Case {
        int start;
        std::vector<int> visits;
    } cases[] = {{0, {0, 1, 2, 1, 0, 1}}, {2, {2, 1, 0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        auto* mover = dynamic_cast<MovingThing*>(Place("MovingThing"));
        ASSERT_TRUE(mover);
        mover->movingData.positions = {{0.f, 0.f, -6.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 6.f}};
        mover->UpdateParams(c.start, 0.5f, 0.25f, 0.f);
        EXPECT_EQ(mover->movingData.movingTarget->LocalPosition(),
                  mover->movingData.positions[static_cast<std::size_t>(c.start)]);
        mover->TriggerActivity();
        std::vector<int> visits{mover->CurPositionIndex()};
        for (int frame = 0; frame < 600 && visits.size() < c.visits.size(); ++frame) {
            Step();
            if (mover->CurPositionIndex() != visits.back()) visits.push_back(mover->CurPositionIndex());
        }
        EXPECT_EQ(visits, c.visits);
        mover->ReturnToPool();
    }
}

TEST_F(TrayTrackTest, ACuttersStationsAreAnglesFromTheFirstPlacement)
{
    FlatTrack();
    BuildAndPlay();
    auto* cutter = dynamic_cast<SimpleCutter*>(Place("SimpleCutter"));
    ASSERT_TRUE(cutter);
    cutter->SetPosition(1);
    EXPECT_EQ(cutter->movingData.movingTarget->LocalPosition(), glm::vec3(0.f)) << "an angle is not a position";
    const glm::vec3 forward = cutter->movingData.movingTarget->Rotation() * glm::vec3(1.f, 0.f, 0.f);
    EXPECT_NEAR(forward.z, -1.f, 1e-4f) << "turned 90 degrees about y";
}

TEST_F(TrayTrackTest, ATakenScoreItemStaysHiddenUntilItsNextUse)
{
    FlatTrack();
    BuildAndPlay();
    auto* item = dynamic_cast<ScoreItem*>(Place("ScoreItem"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->IsVisible()) << "no effect: hidden";
    // The addresses of these two variables tell the sources apart, so that RemoveModificator can
    // later take off exactly the effect that was added with the same address.
    int gift = 0, gift2 = 0;
    Manager()->AddModificator(MinigameModificators::GoldVision2, static_cast<const void*>(&gift2));
    EXPECT_TRUE(item->IsVisible());
    EXPECT_EQ(item->ScoreAmount(), 25);
    // GoldVision arrives second and still sets the amount, which drops from 25 to 10. The order of
    // the configs decides, not the order in which the effects came.
    Manager()->AddModificator(MinigameModificators::GoldVision, static_cast<const void*>(&gift));
    EXPECT_EQ(item->ScoreAmount(), 10) << "the first config in order wins";

    const int score = Manager()->Score().Value();
    item->OnTriggerEnter(ColliderOf(Item(0, 1)));
    EXPECT_EQ(Manager()->Score().Value(), score) << "a tail item takes nothing";
    // The head collects, and the amount is multiplied by the train's length: with three items, 10
    // points add 30 to the score.
    item->OnTriggerEnter(ColliderOf(Item(0, 0)));
    EXPECT_EQ(Manager()->Score().Value(), score + 10 * Train()->PlayerItemsCount().Value());
    EXPECT_FALSE(item->IsVisible());
    // Swapping the effects makes the item choose its look again. The taken mark has to outrank
    // that choice, or the item would reappear and could be collected a second time.
    Manager()->RemoveModificator(MinigameModificators::GoldVision, &gift);
    int shield = 0;
    Manager()->AddModificator(MinigameModificators::Shield, static_cast<const void*>(&shield));
    EXPECT_FALSE(item->IsVisible()) << "taken: hidden whatever effect comes";
    item->OnTriggerEnter(ColliderOf(Item(0, 0)));
    EXPECT_EQ(Manager()->Score().Value(), score + 10 * Train()->PlayerItemsCount().Value()) << "taken once";
    item->ReturnToPool();
    // GoldVision2 has been on all along, so once the taken mark is cleared the reused item has an
    // effect to be shown for.
    EXPECT_EQ(Place("ScoreItem"), item);
    EXPECT_TRUE(item->IsVisible()) << "shown again in its next use";
}

TEST_F(TrayTrackTest, ABonusRefusedIsInvisibleAndAHeadTakesAShownOneOnce)
{
    FlatTrack();
    assets.config->Config.ChunkGeneratorSettings.GeneratorMilestones = {ChunkGeneratorMilestone{30, {}, 1.f, 30}};
    BuildAndPlay();
    auto* refused = dynamic_cast<Bonus*>(Place("Bonus"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->IsTriggered()) << "nothing is shown in the first 3 s of play";
    EXPECT_FALSE(refused->bonusData.visualPart->ActiveSelf());
    refused->OnTriggerEnter(ColliderOf(Item(0, 0)));
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 3);

    Seconds(3.2); // chance 1 per second of play, after the pause
    auto* shown = dynamic_cast<Bonus*>(Place("Bonus", {90.f, 0.f, 0.f}));
    ASSERT_NE(shown, refused);
    EXPECT_FALSE(shown->IsTriggered());
    shown->OnTriggerEnter(ColliderOf(Item(0, 2)));
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 3) << "a tail item takes nothing";
    shown->OnTriggerEnter(ColliderOf(Item(0, 0)));
    shown->OnTriggerEnter(ColliderOf(Item(0, 0)));
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 4);
    EXPECT_EQ(Manager()->GetGameDataParam("COLLECTNUGGETS"), 1);
}

TEST_F(TrayTrackTest, ASpeedZoneMeasuresEveryPassFromItsEntry)
{
    FlatTrack();
    BuildAndPlay();
    engine::GameObject* go = engine::GameObject::Create("Zone");
    // Far behind the start of the track, where the running train does not come, so the zone reacts
    // to nothing but the direct calls below.
    go->GetTransform()->SetPosition({-500.f, 0.f, 0.f});
    go->AddComponent<engine::BoxCollider>()->SetSize({4.f, 4.f, 4.f});
    auto* zone = go->AddComponent<AccelerationZone>();
    engine::Collider* head = ColliderOf(Item(0, 0));
    // Both times are below the upper limit of 0.5. If the first pass carried over, the second
    // would measure 0.3 + 0.2 = 0.5 instead of 0.2.
    for (double inside : {0.3, 0.2}) {
        SCOPED_TRACE(inside);
        zone->OnTriggerEnter(head);
        EXPECT_EQ(Train()->TargetMovementSpeed(), 100.f);
        Seconds(inside);
        zone->OnTriggerExit(head);
        EXPECT_NEAR(Train()->CurrentMovementSmoothTime(), inside, 0.02) << "each pass from 0";
        EXPECT_EQ(Train()->TargetMovementSpeed(), Train()->MovementSpeed());
    }
    // Two seconds inside exceed the limit, so the smoothing time is cut to 0.5.
    zone->OnTriggerEnter(head);
    Seconds(2.0);
    zone->OnTriggerExit(head);
    EXPECT_NEAR(Train()->CurrentMovementSmoothTime(), 0.5f, 1e-5f) << "at most its time";
}

TEST_F(TrayTrackTest, TheLaneSwitcherReadsTheChunkItIsLaidOn)
{
    LaneTrack(ChunkDifficulty::Easy);
    Build();
    LevelObjectBase* owner = Place("BottomBalk", {120.f, 0.f, 20.f});
    engine::GameObject* look = engine::GameObject::Create("Looks");
    look->GetTransform()->SetParent(owner->GetTransform(), false);
    auto* switcher = look->AddComponent<ChunkLineVisualSwitcher>();
    for (int lanes = 1; lanes <= 2; ++lanes)
        for (int lane = 0; lane < lanes; ++lane) {
            VisualPartsChunkLine v;
            v.ChunkLinesCount = lanes;
            v.ValidOnLines = {lane};
            v.Parts.emplace_back(engine::GameObject::Create("Part" + std::to_string(lanes) + std::to_string(lane)));
            switcher->chunkLineData._visualVariants.push_back(std::move(v));
        }
    scene.container->Appropriate(look);
    switcher->data.LevelObjectOwner = owner;
    // Being laid: the two-lane chunk is the owner's, not yet on the track.
    auto* pool = scene.root->GetComponentInChildren<ChunkPool>();
    Chunk* laying = pool->SpawnChunk("D", {100.f, 0.f, 0.f});
    owner->SetChunkOwner(laying);
    switcher->Switch();
    EXPECT_FALSE(switcher->chunkLineData._visualVariants[0].Parts[0]->ActiveSelf());
    EXPECT_TRUE(switcher->chunkLineData._visualVariants[2].Parts[0]->ActiveSelf()) << "two lanes, lane 1 (z 20)";
}

} // namespace
} // namespace TrayGame::test
