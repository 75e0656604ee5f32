// The Tray minigame's rules that are plain computations: the settings files, the milestone
// table, the weighted draws, the jump formulas and the lane geometry of a chunk.

#include "tests/minigames/tray/TrayTestKit.h"

#include "engine/core/Resources.h"
#include "minigames/tray/TrayBoosters.h"

namespace TrayGame::test {
namespace {

TEST(TraySettingsTest, TheAssetsRead)
{
    std::string error;
    auto assets = LoadTrayAssets(&error);
    ASSERT_TRUE(assets) << error;
    // The templates must hold as many level objects as there are types.
    EXPECT_EQ(assets->templates.levelObjects.size(), static_cast<std::size_t>(LevelObjectTypesCount));
    EXPECT_FALSE(assets->templates.chunks.empty());
    EXPECT_EQ(assets->templates.chunks.front().chunkType, ChunkTypes::GameStart);
    EXPECT_EQ(assets->config->Config.PlayerSettings.MovementSpeed, 50.f);
}

TEST(TraySettingsTest, ABadSettingsTextNamesWhereItIsWrongAndKeepsTheRecord)
{
    const auto good = engine::Resources::LoadText("TrayGame/TrayGameConfig.json");
    ASSERT_TRUE(good);
    ConfigScriptable config;
    ASSERT_TRUE(config.UpdateData(*good));
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{", "not a JSON object"},
        {"[]", "not a JSON object"},
        {"{}", "ChunkGeneratorSettings: missing"},
        {R"({"ChunkGeneratorSettings": {"GeneratorMilestones": [], "ChunkSpawnDistance": 1, "ChunkClearDistance": 1}})",
         "GeneratorMilestones"},
        {R"({"ChunkGeneratorSettings": {"GeneratorMilestones": [{"DurationSeconds": 0, "DifficultyData": []}]}})",
         "GeneratorMilestones[0].DurationSeconds"},
        {R"({"ChunkGeneratorSettings": {"GeneratorMilestones": [{"DurationSeconds": 3, "DifficultyData": [{"Difficulty": "Tough", "Weight": 1}]}]}})",
         "DifficultyData[0].Difficulty: unknown 'Tough'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(config.UpdateData(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(config.Config.PlayerSettings.MovementSpeed, 50.f) << "the record stays as it was";
    }
}

// The cases cover an empty chunk list, an end at x = 0, an unknown type name, a spline of two
// points and a repeated chunk name. A spline chain needs 3n + 1 points, such as 4 or 7, because
// neighbouring cubic segments share an end point.
TEST(TraySettingsTest, BadTemplatesAreRefusedWithTheirPlace)
{
    // These three texts stay the same for every case, so the chunk text alone decides which error
    // comes out.
    const std::string objects = R"({"levelObjects": []})";
    const std::string envs = R"({"environments": []})";
    const std::string boosters = R"({"boosters": [], "timings": []})";
    struct Case {
        std::string chunks;
        const char* expected;
    } cases[] = {
        {R"({"chunks": []})", "at least one chunk"},
        {R"({"chunks": [{"name": "A", "type": "Single", "difficulty": "Easy", "end": [0, 0, 0], "ground": []}]})",
         "chunks[0].end"},
        {R"({"chunks": [{"name": "A", "type": "Tripple", "difficulty": "Easy", "end": [5, 0, 0], "ground": []}]})",
         "chunks[0].type: unknown 'Tripple'"},
        {R"({"chunks": [{"name": "A", "type": "Single", "difficulty": "Easy", "end": [5, 0, 0], "ground": [],
             "splines": [[[0,0,0],[1,0,0]]]}]})",
         "3n + 1"},
        {R"({"chunks": [{"name": "A", "type": "Single", "difficulty": "Easy", "end": [5, 0, 0], "ground": []},
                        {"name": "A", "type": "Single", "difficulty": "Easy", "end": [5, 0, 0], "ground": []}]})",
         "used twice"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadTrayTemplates(c.chunks, objects, envs, boosters, &error)) << c.chunks;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.chunks << " gave: " << error;
    }
}

// After both milestones have run, at 90 s, the last one repeats every 60 s while the index keeps
// counting: t = 91 is index 2 at 1/60, and t = 150 is index 3 at 0. Exactly t = 90 is a case of
// its own and reports -1, no change.
TEST(TrayMilestonesTest, TheTableOfThirtyAndSixtySeconds)
{
    std::vector<ChunkGeneratorMilestone> milestones(2);
    milestones[0].DurationSeconds = 30;
    milestones[1].DurationSeconds = 60;
    struct Row {
        int t;
        int milestone; // -1: unchanged
        int index;
        float progress;
    } rows[] = {
        {0, 0, 0, 0.f},          {29, 0, 0, 29.f / 30.f}, {30, 1, 1, 0.f},       {89, 1, 1, 59.f / 60.f},
        {90, -1, 0, 0.f},        {91, 1, 2, 1.f / 60.f},  {151, 1, 3, 1.f / 60.f}, {150, 1, 3, 0.f},
    };
    for (const Row& r : rows) {
        const auto at = ChunkGenerator::CalculateMilestone(milestones, r.t);
        EXPECT_EQ(at.milestone, r.milestone) << "t = " << r.t;
        // With -1 the index and progress carry no expectation, so they are not compared.
        if (r.milestone < 0) continue;
        EXPECT_EQ(at.index, r.index) << "t = " << r.t;
        EXPECT_NEAR(at.progress, r.progress, 1e-5f) << "t = " << r.t;
    }
}

// The draw goes to the first entry whose running sum is at least the number drawn. With weights 0
// and 5 the sums are 0 and 5, so 0 picks Easy and 1 to 5 pick Hard.
TEST(TrayDrawsTest, AZeroWeightFirstEntryWinsOnlyTheDrawOfZero)
{
    const std::vector<ChunkDifficultyData> weights = {{ChunkDifficulty::Easy, 0}, {ChunkDifficulty::Hard, 5}};
    EXPECT_EQ(ChunkGenerator::DifficultyForDraw(weights, 0), ChunkDifficulty::Easy);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(ChunkGenerator::DifficultyForDraw(weights, r), ChunkDifficulty::Hard) << r;
    // An empty list has nothing to draw from and falls back to Easy.
    EXPECT_EQ(ChunkGenerator::GetRandomDifficultyFromChunkDifficultyDatas({}), ChunkDifficulty::Easy);

    // The draw covers 0..W inclusive: about one in six is the first entry.
    engine::Random::InitState(3);
    int easy = 0;
    // Six equally likely numbers with one for Easy give about 1000 of 6000 draws. The tolerance of
    // 0.02 allows 120 either way, and the fixed seed makes the count repeat.
    for (int i = 0; i < 6000; ++i) easy += ChunkGenerator::GetRandomDifficultyFromChunkDifficultyDatas(weights) == ChunkDifficulty::Easy;
    EXPECT_NEAR(easy / 6000.0, 1.0 / 6.0, 0.02);
}

// Here the running sum must be greater than the number drawn, unlike the difficulty draw. Weights
// 3 and 1 sum to 4, so the draws are 0 to 3: Down takes 0, 1 and 2, Center takes 3, and the
// entries of weight 0 between them are never chosen.
TEST(TrayDrawsTest, BalkWeightsDrawFromZeroToTheSumExcluded)
{
    using S = TripleBalk::States;
    const std::vector<TripleBalkSpawnPoint::StatesWeight> weights = {
        {S::Down, 3}, {S::DownCenter, 0}, {S::CenterUp, 0}, {S::DownUp, 0}, {S::Center, 1}};
    const S expected[] = {S::Down, S::Down, S::Down, S::Center};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(TripleBalkSpawnPoint::StateForDraw(weights, r), expected[r]) << r;
}

// Height is positive and gravity negative. The time to rise h is sqrt(2h / |g|), so 13 at -400
// takes sqrt(0.065), about 0.255 s, and the starting velocity is |g| times that, about 102.
TEST(TrayJumpTest, LiftFormulas)
{
    EXPECT_NEAR(PlayerLine::CalculateLiftingTime(13.f, -400.f), std::sqrt(26.f / 400.f), 1e-6f);
    EXPECT_NEAR(PlayerLine::CalculateVelocityToLift(13.f, -400.f), 400.f * std::sqrt(26.f / 400.f), 1e-4f);
    EXPECT_EQ(PlayerLine::CalculateLiftingTime(13.f, 0.f), 0.f) << "no gravity, no lift time (and no division by 0)";
}

TEST(TraySplineTest, PointsAndDirectionsAlongTheChain)
{
    // Seven points make two cubic segments that meet at x = 30. The parameter runs over the whole
    // chain, so 0.5 falls on that joint, and the even spacing makes x grow evenly with it.
    const BezierSpline straight({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}, {60, 0, 0}});
    EXPECT_NEAR(straight.GetPoint(0.f).x, 0.f, 1e-4f);
    EXPECT_NEAR(straight.GetPoint(0.5f).x, 30.f, 1e-4f);
    EXPECT_NEAR(straight.GetPoint(1.f).x, 60.f, 1e-4f);
    EXPECT_NEAR(straight.GetPoint(-3.f).x, 0.f, 1e-4f) << "clamped";
    EXPECT_NEAR(straight.GetPoint(7.f).x, 60.f, 1e-4f) << "clamped";
    // The expected value of 1 means the direction has unit length, whatever the spacing of the
    // control points.
    EXPECT_NEAR(straight.GetDirection(0.25f).x, 1.f, 1e-4f);
}

class TrayChunkGeometryTest : public TrayTest {};

TEST_F(TrayChunkGeometryTest, LaneDataClampsAtTheEndsAndLanesFollowTheLimits)
{
    auto* chunk = engine::GameObject::Create("Chunk")->AddComponent<Chunk>();
    chunk->GetTransform()->SetPosition({100.f, 0.f, 0.f});
    chunk->data.endLocalPosition = {200.f, 10.f, 0.f};
    glm::vec3 p, d;

    chunk->data._linesCount = 1;
    chunk->GetSplineData(0, 50.f, p, d);
    EXPECT_EQ(p, glm::vec3(100.f, 0.f, 0.f)) << "before the origin: the start";
    chunk->GetSplineData(0, 900.f, p, d);
    EXPECT_EQ(p, glm::vec3(300.f, 10.f, 0.f)) << "past the end: the end";
    EXPECT_EQ(chunk->LaneOf(40.f), 0) << "one lane: always lane 0";

    chunk->data._linesCount = 2;
    chunk->GetSplineData(-1, 200.f, p, d);
    EXPECT_NEAR(p.z, -20.f, 1e-5f) << "index -1 on two lanes without splines";
    chunk->GetSplineData(1, 200.f, p, d);
    EXPECT_NEAR(p.z, 20.f, 1e-5f);
    EXPECT_EQ(chunk->LaneOf(20.f), 1);
    EXPECT_EQ(chunk->LaneOf(15.f), 0) << "15 itself is lane 0";

    chunk->data._linesCount = 1;
    chunk->data._splines = {BezierSpline({{0, 0, -16}, {60, 0, -16}, {120, 0, -16}, {200, 0, -16}}),
                            BezierSpline({{0, 0, 16}, {60, 0, 16}, {120, 0, 16}, {200, 0, 16}})};
    EXPECT_EQ(chunk->LinesCount(), 2) << "two splines are two lanes whatever the count says";
    chunk->GetSplineData(1, -50.f, p, d);
    EXPECT_EQ(p, glm::vec3(100.f, 0.f, 16.f)) << "a spline clamps to its start";
}

// A component's stored fields are read from a file by their names, as the settings are: the
// values land, the scene references stay the builder's, and a wrong-typed member fails the read
// with its path.
template <class D>
std::string FailedPath(std::string_view text)
{
    const auto read = Minigames::Framework::ReadSettings<D>(text);
    return read ? "(read)" : read.Error().Path;
}

TEST(TrayComponentDataTest, StoredFieldsReadByNameAndAWrongTypeNamesItsMember)
{
    const auto generator = Minigames::Framework::ReadSettings<ChunkGenerator::Data>(
        R"({"bonusSpawnPauseTime": 1.5, "environmentTypeChangePeriodSec": 4})");
    ASSERT_TRUE(generator) << generator.Error().Message();
    EXPECT_FLOAT_EQ(generator.Value().bonusSpawnPauseTime, 1.5f);
    EXPECT_EQ(generator.Value().environmentTypeChangePeriodSec, 4);
    EXPECT_FALSE(generator.Value().chunkPool) << "no file holds a scene reference";

    const auto chunk = Minigames::Framework::ReadSettings<Chunk::Data>(
        R"({"endLocalPosition": [120, 4, 0], "environmentsNames": ["Green1"], "linesCount": 2})");
    ASSERT_TRUE(chunk) << chunk.Error().Message();
    EXPECT_EQ(chunk.Value().endLocalPosition, glm::vec3(120.f, 4.f, 0.f));
    EXPECT_EQ(chunk.Value().environmentsNames, std::vector<std::string>{"Green1"});
    EXPECT_EQ(chunk.Value()._linesCount, 2);
    EXPECT_FLOAT_EQ(chunk.Value().playerTriggerDistance, 64.f) << "an absent member keeps its default";

    const struct {
        std::string (*read)(std::string_view);
        const char* text;
        const char* path;
    } wrong[] = {
        {FailedPath<Chunk::Data>, R"({"playerTriggerDistance": "far"})", "playerTriggerDistance"},
        {FailedPath<MovingThingBase::Data>, R"({"positions": [[0, 0, 0], "up"]})", "positions[1]"},
        {FailedPath<PlayerController::Data>, R"({"minLandingSoundPeriod": true})", "minLandingSoundPeriod"},
        {FailedPath<AccelerationZone::Data>, R"({"targetSpeed": [100]})", "targetSpeed"},
        {FailedPath<PowerWaveBoosterActor::Data>, R"({"finalRunTime": "long"})", "finalRunTime"},
    };
    for (const auto& c : wrong) EXPECT_EQ(c.read(c.text), c.path) << c.text;
}

} // namespace
} // namespace TrayGame::test
