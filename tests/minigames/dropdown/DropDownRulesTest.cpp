// DropDown's rules one by one: the score counter against the run's multiplier and its boost,
// the ball's modes (smash, meteor, strike, death and respawn), the pillar choice by difficulty and
// bonus level, the pools and the release of the pillar above, the segments, the rotation control,
// the camera, the backdrop and the two scene helpers.

#include "tests/minigames/dropdown/DropDownTestKit.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "minigames/dropdown/DropDownAudio.h"
#include "minigames/framework/FloatingText.h"

#include <set>

namespace DropDownGame::test {
namespace {

using Minigames::Framework::FloatingText;

// A tower of safe rings only: the ball bounces on the first ring and is never struck by itself.
constexpr const char* SafeTower = R"({
  "scoreTable": {"difficultyThresholds": [0], "difficultyPillars": ["Safe"], "bonusPillars": ["Safe"]},
  "platforms": [{"name": "Ring", "segments": "SSSSSSSS"}],
  "pillars": [{"name": "Safe", "platformCount": 10, "platformOffset": [0, 4, 0], "platforms": ["Ring"]}]
})";

// A platform far below the ball, so that its own height watch stays quiet.
DropDownPlatform* LonePlatform(bool bonus = false)
{
    auto* go = engine::GameObject::Create("LonePlatform");
    go->GetTransform()->SetPosition({0.f, -5000.f, 0.f});
    auto* platform = go->AddComponent<DropDownPlatform>();
    platform->data.m_isBonus = bonus;
    return platform;
}

// ---- score

TEST_F(DropDownTest, TheRunScoreCountsTheMultiplierTheOwnScoreDoesNot)
{
    BuildDropDown();
    StartPlay();
    manager->SetScoreMultiplier(2);
    const int run0 = manager->Score().Value(), own0 = Scoring().CurrentScore();
    Scoring().ScoreInc(10, &Ball());
    EXPECT_EQ(manager->Score().Value() - run0, 20);
    EXPECT_EQ(Scoring().CurrentScore() - own0, 10);
    engine::GameObject* popUp = engine::GameObject::Find("ScoreText");
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(popUp->ActiveInHierarchy()) << "the copy, not the template";
    auto* text = popUp->GetComponent<FloatingText>();
    EXPECT_EQ(text->Text(), "+20");
    auto* drift = popUp->GetComponent<Minigames::Framework::Floating>();
    ASSERT_NE(drift, nullptr) << "the pop drifts by its drift component";
    EXPECT_EQ(drift->PositionDirection.y, 1.f);
    EXPECT_EQ(std::abs(drift->PositionDirection.x), 0.2f);
}

TEST_F(DropDownTest, TheScoreBoostRoundsTheOwnScoreHalfToEven)
{
    struct Case {
        float modifier;
        int amount, before, expected;
    };
    const Case cases[] = {
        {2.f, 5, 0, 10},  // the Part's example
        {1.5f, 1, 0, 2},  // 1.5 -> 2
        {2.5f, 1, 0, 2},  // 2.5 -> 2
        {0.5f, 1, 0, 0},  // 0.5 -> 0
        {1.5f, 3, 0, 4},  // 4.5 -> 4
        {1.5f, 5, 0, 8},  // 7.5 -> 8
        {1.5f, 1, 10, 12}, // 11.5 -> 12
    };
    BuildDropDown();
    StartPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modifier << " x " << c.amount << " + " << c.before);
        Scoring().data.m_powerupBoostModifier = c.modifier;
        Scoring().PowerupScoreBoost();
        Scoring().SetCurrentScore(c.before);
        const int run0 = manager->Score().Value();
        Scoring().ScoreInc(c.amount, &Ball());
        EXPECT_EQ(Scoring().CurrentScore(), c.expected);
        EXPECT_EQ(manager->Score().Value() - run0, c.amount) << "the run's score is not boosted";
    }
}

TEST_F(DropDownTest, TheScoreBoostLastsItsLengthAndShowsOnTheBall)
{
    BuildDropDown();
    StartPlay();
    Scoring().data.m_powerupBoostLength = 1.f;
    Scoring().PowerupScoreBoost();
    EXPECT_TRUE(Scoring().PowerupBoostOn());
    EXPECT_TRUE(Ball().data.m_scoreBoostParticle->ActiveSelf());
    Seconds(0.9);
    EXPECT_TRUE(Scoring().PowerupBoostOn());
    Seconds(0.2);
    EXPECT_FALSE(Scoring().PowerupBoostOn());
    EXPECT_FALSE(Ball().data.m_scoreBoostParticle->ActiveSelf());
}

TEST_F(DropDownTest, TheScoreLabelShowsTheRunScore)
{
    BuildDropDown();
    StartPlay();
    manager->SetScoreMultiplier(3);
    Scoring().ScoreInc(5, &Ball());
    EXPECT_EQ(scene.scoreLabel->data.scoresLabel->GetText(), std::to_string(manager->Score().Value()));
}

// ---- the ball's modes

TEST_F(DropDownTest, ThreePlatformsWithoutABounceSmashTheNextOneTouchedEvenADangerSegment)
{
    BuildDropDown();
    StartPlay();
    Ball().StopInvincibility();
    for (int i = 0; i < 2; ++i) Ball().OnPlatformClear(LonePlatform());
    EXPECT_FALSE(Ball().SmashModeOn());
    Ball().OnPlatformClear(LonePlatform(true));
    EXPECT_TRUE(Ball().SmashModeOn()) << "a bonus platform counts toward smash mode";
    EXPECT_EQ(Scoring().CurrentScore(), 20) << "but scores nothing";

    // A danger segment of a platform of the tower.
    DropDownPlatformController* danger = nullptr;
    for (auto& [name, pool] : Run().instanceData.m_pooler->PlatformTypeDictionary())
        for (const auto& copy : pool->List())
            if (copy->ActiveInHierarchy())
                for (DropDownPlatformController* s : copy->GetComponent<DropDownPlatform>()->Segments())
                    if (!danger && s->data.m_type == DropDownPlatformController::m_platformType::Danger) danger = s;
    ASSERT_NE(danger, nullptr);
    auto* platform = danger->GetGameObject()->GetComponentInParent<DropDownPlatform>();
    engine::Collision contact;
    contact.gameObject = danger->GetGameObject();
    contact.transform = danger->GetTransform();
    const int attempts = manager->AttemptsLeft().Value();
    Ball().OnCollisionEnter(contact);
    EXPECT_TRUE(platform->Cleared());
    EXPECT_EQ(Count("dropdownPlatCrash"), 1);
    EXPECT_EQ(Scoring().CurrentScore(), 30);
    EXPECT_FALSE(Ball().SmashModeOn());
    EXPECT_EQ(manager->AttemptsLeft().Value(), attempts) << "no strike";
    EXPECT_TRUE(Ball().Bouncing());
    EXPECT_EQ(Ball().data.m_rigidBody->Velocity(), Ball().data.settings.maxVelocity);
}

TEST_F(DropDownTest, ADangerSegmentStrikesOnceThenTheBallBlinksInvincible)
{
    BuildDropDown(SafeTower);
    StartPlay();
    Seconds(3.5); // past the start's invincibility
    ASSERT_FALSE(Ball().InvincibilityOn());
    auto* go = engine::GameObject::Create("Danger");
    go->SetLayer(DangerLayer);
    engine::Collision contact;
    contact.gameObject = go;
    contact.transform = go->GetTransform();
    const int attempts = manager->AttemptsLeft().Value();
    Ball().OnCollisionEnter(contact);
    EXPECT_EQ(manager->AttemptsLeft().Value(), attempts - 1);
    EXPECT_TRUE(Ball().InvincibilityOn());
    EXPECT_TRUE(Ball().data.skeleton->ActiveSelf());
    EXPECT_TRUE(scene.camera->IsShaking());
    Ball().OnCollisionEnter(contact);
    EXPECT_EQ(manager->AttemptsLeft().Value(), attempts - 1) << "invincible: only a bounce";
    // The damage clip ends, then three seconds of blinking.
    Seconds(1.3);
    EXPECT_FALSE(Ball().data.skeleton->ActiveSelf());
    EXPECT_TRUE(Ball().InvincibilityOn());
    Seconds(3.2);
    EXPECT_FALSE(Ball().InvincibilityOn());
    EXPECT_TRUE(Ball().data.m_renderer->IsEnabled());
}

TEST_F(DropDownTest, AStrikeDuringTheInvulnerabilityBoosterCostsNothing)
{
    BuildDropDown(SafeTower);
    StartPlay();
    Seconds(3.5);
    manager->OnInvulnerabilityToggle(true, 5.f);
    EXPECT_TRUE(Ball().MeteorModeOn());
    EXPECT_TRUE(Ball().MeteorFromBooster());
    const int attempts = manager->AttemptsLeft().Value();
    Scoring().StrikeInc();
    EXPECT_EQ(manager->AttemptsLeft().Value(), attempts);
    EXPECT_FALSE(scene.camera->IsShaking());
    manager->OnInvulnerabilityToggle(false, 0.f);
    EXPECT_FALSE(Ball().MeteorModeOn());
    EXPECT_TRUE(Ball().SmashModeOn()) << "a meteor always ends in smash mode";
    EXPECT_FALSE(Ball().data.ballCollider->IsTrigger());
}

TEST_F(DropDownTest, AMeteorCountsItsPlatforms)
{
    struct Case {
        const char* name;
        bool booster;      // started by the invulnerability booster
        int pickupAfter;   // a meteor pickup collected after this many platforms (-1: none)
        int platforms;     // platforms fed
        bool meteorAfter;  // still in meteor mode after them
    };
    const Case cases[] = {
        {"a pickup meteor ends at the eleventh platform", false, -1, 11, false},
        {"and not before", false, -1, 10, true},
        {"a booster meteor ignores the count", true, -1, 30, true},
        {"a pickup during a booster meteor keeps the count from the start", true, 12, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        BuildDropDown();
        StartPlay();
        Ball().MeteorPickup(c.booster);
        const int own0 = Scoring().CurrentScore();
        for (int i = 0; i < c.platforms; ++i) {
            if (i == c.pickupAfter) Ball().MeteorPickup(false); // what a pickup's collection does
            Ball().OnPlatformClear(LonePlatform(i % 2 == 1));
        }
        EXPECT_EQ(Ball().MeteorModeOn(), c.meteorAfter);
        EXPECT_EQ(Scoring().CurrentScore() - own0, 10 * c.platforms) << "every platform scores, bonus ones too";
        if (!c.meteorAfter) {
            EXPECT_TRUE(Ball().SmashModeOn());
        }
    }
}

TEST_F(DropDownTest, PlayerDeathDestroysTheBallAndAContinueRespawnsItInvincible)
{
    BuildDropDown(SafeTower);
    StartPlay();
    Seconds(3.5);
    for (int i = 0; i < 3; ++i) Run().OnAttemptFailed();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::PlayerDeath; }, 5, "the continue prompt"));
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    EXPECT_FALSE(Ball().GetGameObject()->ActiveSelf());
    EXPECT_EQ(Count("dropdownExplode"), 1);
    EXPECT_TRUE(scene.control->IsDisabled());
    const glm::vec3 where = Ball().PositionBeforeDeath();
    manager->OnContinueGameAccepted();
    CountdownToActive();
    EXPECT_TRUE(Ball().GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Ball().InvincibilityOn());
    EXPECT_FALSE(scene.control->IsDisabled());
    EXPECT_NEAR(Ball().GetTransform()->Position().y, where.y, 0.5f) << "respawned where it was destroyed";
}

TEST_F(DropDownTest, APauseHidesTheBallAndTheResumeGrantsNoInvincibility)
{
    BuildDropDown(SafeTower);
    StartPlay();
    Seconds(3.5);
    manager->PauseGame(true);
    ASSERT_EQ(State(), MinigameStates::Pause);
    EXPECT_FALSE(Ball().GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Ball().Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    manager->OnUnpauseGame();
    CountdownToActive();
    EXPECT_TRUE(Ball().GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Ball().InvincibilityOn());
    EXPECT_FALSE(Ball().Paused());
}

// ---- pickups

TEST_F(DropDownTest, APickupIsCollectedOncePerActivationAndMayShowEveryAlternative)
{
    BuildDropDown();
    StartPlay();
    auto* go = engine::GameObject::Create("Coin");
    go->GetTransform()->SetPosition({0.f, -5000.f, 0.f});
    go->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    auto* pickup = go->AddComponent<DropDownPickupObject>();
    pickup->data.m_scoreTable = scene.scoreTable;
    pickup->data.scoreType = DropDownPickupObject::m_scoreType::Large;
    pickup->data.baseMesh = go->AddComponent<engine::MeshFilter>();
    pickup->data.altMeshes = {engine::Mesh::GetPrimitive(engine::PrimitiveType::Cube),
                              engine::Mesh::GetPrimitive(engine::PrimitiveType::Sphere),
                              engine::Mesh::GetPrimitive(engine::PrimitiveType::Capsule)};
    Step(1);
    EXPECT_EQ(go->Layer(), PointsPickupLayer);
    EXPECT_EQ(pickup->PickupScore(), 25);
    const int own0 = Scoring().CurrentScore();
    pickup->Collected(&Ball(), nullptr);
    pickup->Collected(&Ball(), nullptr);
    EXPECT_EQ(Scoring().CurrentScore() - own0, 25);
    EXPECT_EQ(Count("dropdownPowerupScore"), 1);
    EXPECT_FALSE(go->GetComponent<engine::Collider>()->IsEnabled());
    std::set<const engine::Mesh*> shown;
    for (int i = 0; i < 60; ++i) {
        go->SetActive(false);
        go->SetActive(true);
        shown.insert(pickup->data.baseMesh->SharedMesh());
    }
    EXPECT_EQ(shown.size(), 3u) << "the last alternative is drawn too";
    EXPECT_FALSE(pickup->IsCollected());
}

// ---- the pillar choice

TEST_F(DropDownTest, TheRankRisesOnePerPillarAndOnlyWhenStrictlyAboveTheNextThreshold)
{
    struct Case {
        int score;
        std::vector<int> ranks; // after each of successive pillars
    };
    // Thresholds 0, 150, 400, 800; the bonus level is kept out of the way.
    const Case cases[] = {
        {150, {0, 0}},
        {151, {1, 1}},
        {401, {1, 2, 2}},
        {5000, {1, 2, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Restart();
        BuildDropDown();
        Run().SetNextBonusLevel(1 << 30);
        Scoring().SetCurrentScore(c.score);
        for (std::size_t i = 0; i < c.ranks.size(); ++i) {
            DropDownPillarConstructor* pillar = Run().CreateNextPillar({0.f, -1000.f * float(i + 1), 0.f});
            ASSERT_NE(pillar, nullptr);
            EXPECT_EQ(Run().CurrentDifficulty(), c.ranks[i]) << "pillar " << i;
            EXPECT_EQ(pillar->Name(), scene.scoreTable->difficultyPillars[std::size_t(c.ranks[i])]->Name());
        }
    }
}

TEST_F(DropDownTest, ABonusPillarComesOncePerStepOfTheBonusLevel)
{
    BuildDropDown();
    ASSERT_EQ(Run().NextBonusLevel(), 250);
    Scoring().SetCurrentScore(250);
    EXPECT_EQ(Run().CreateNextPillar({0.f, -1000.f, 0.f})->Name(), "PillarNormal") << "not above the level";
    Scoring().SetCurrentScore(1000);
    EXPECT_EQ(Run().CreateNextPillar({0.f, -2000.f, 0.f})->Name(), "PillarBonus");
    EXPECT_EQ(Run().NextBonusLevel(), 500);
    EXPECT_EQ(Run().CreateNextPillar({0.f, -3000.f, 0.f})->Name(), "PillarBonus") << "still above the new level";
    EXPECT_EQ(Run().NextBonusLevel(), 750) << "one step per pillar";
}

TEST_F(DropDownTest, TheBonusStepRoundsHalfToEven)
{
    struct Case {
        float mod;
        int base, level, expected;
    };
    const Case cases[] = {{1.5f, 5, 0, 8}, {1.5f, 5, 1, 8}, {0.5f, 5, 0, 2}, {0.5f, 5, 1, 4}, {1.f, 250, 250, 500}};
    for (const Case& c : cases) {
        EXPECT_EQ(RaisedBonusLevel(c.mod, c.base, c.level), c.expected) << c.mod << " x " << c.base << " + " << c.level;
    }
}

// ---- pools and pillars

TEST_F(DropDownTest, ThePillarAboveIsReleasedOnceTheBallIsFarEnoughIntoTheNextOne)
{
    BuildDropDown();
    auto* first =
        Run().instanceData.m_pooler->DifficultPlatformPool()[0]->List()[0]->GetComponent<DropDownPillarConstructor>();
    ASSERT_TRUE(first->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(first->data.m_spawnPos->GetTransform()->Position().y, -40.f) << "the level of its last platform";
    EXPECT_EQ(first->data.m_loadTrigger->GetTransform()->Position().y, -30.f) << "three quarters down";
    DropDownPillarConstructor* second = Run().CreateNextPillar(first->data.m_spawnPos->GetTransform()->Position());
    second->SetPreviousContructor(first->GetGameObject());
    auto* firstPlatform = first->GetComponentInChildren<DropDownPlatform>();
    ASSERT_NE(firstPlatform, nullptr);
    Ball().GetTransform()->SetPosition({0.f, -40.f - 24.9f, 2.f});
    Step(1);
    EXPECT_TRUE(first->GetGameObject()->ActiveInHierarchy());
    Ball().GetTransform()->SetPosition({0.f, -40.f - 25.1f, 2.f});
    Step(1);
    EXPECT_FALSE(first->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(firstPlatform->GetGameObject()->ActiveInHierarchy()) << "its platforms are free again";
    // The pool hands the released pillar out again.
    auto& pool = *Run().instanceData.m_pooler->DifficultPlatformPool()[0];
    const std::size_t copies = pool.List().size();
    EXPECT_EQ(pool.SpawnObjectAt({0.f, -200.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f)), first->GetGameObject());
    EXPECT_EQ(pool.List().size(), copies);
}

TEST_F(DropDownTest, APoolGrowsWhenEveryCopyIsOutUnlessItMayNot)
{
    BuildDropDown();
    auto* parent = engine::GameObject::Create("Parent")->GetTransform();
    auto* templ = engine::GameObject::Create("Thing");
    for (bool grow : {true, false}) {
        SCOPED_TRACE(grow);
        DropDownGameObjectPool pool(templ, 2, grow, parent);
        ASSERT_EQ(pool.List().size(), 2u);
        EXPECT_FALSE(pool.List()[0]->ActiveSelf());
        EXPECT_NE(pool.SpawnObjectAt({}, {}), nullptr);
        EXPECT_NE(pool.SpawnObjectAt({}, {}), nullptr);
        engine::GameObject* third = pool.SpawnObjectAt({1.f, 2.f, 3.f}, {});
        EXPECT_EQ(third != nullptr, grow);
        if (third) {
            EXPECT_EQ(third->GetTransform()->Position(), glm::vec3(1.f, 2.f, 3.f));
        }
        EXPECT_EQ(pool.List().size(), grow ? 3u : 2u);
    }
}

TEST_F(DropDownTest, InOrderAReusedPillarGoesOnWithTheTemplateWhereItStopped)
{
    BuildDropDown();
    auto* easy =
        Run().instanceData.m_pooler->DifficultPlatformPool()[0]->List()[0]->GetComponent<DropDownPillarConstructor>();
    ASSERT_FALSE(easy->data.settings.platRandom);
    EXPECT_EQ(easy->PlatCurrentCount(), 0) << "ten platforms of a list of ten";
    easy->data.settings.platformCount = 3;
    easy->GetGameObject()->SetActive(false);
    easy->GetGameObject()->SetActive(true);
    easy->Create(Run().instanceData.m_pooler->PlatformTypeDictionary());
    EXPECT_EQ(easy->PlatCurrentCount(), 3);
    EXPECT_EQ(easy->PlatNum(), 2);
    easy->Create(Run().instanceData.m_pooler->PlatformTypeDictionary());
    EXPECT_EQ(easy->PlatNum(), 5) << "the second build goes on from the fourth template";
    EXPECT_EQ(easy->PlatCurrentCount(), 6);
}

// ---- segments and the control

TEST_F(DropDownTest, ASegmentTakesTheLookLayerAndColliderOfItsType)
{
    using Type = DropDownPlatformController::m_platformType;
    struct Case {
        Type type;
        bool safeShown, dangerShown, colliderOn;
        int layer;
    };
    const Case cases[] = {{Type::Safe, true, false, true, 0}, {Type::Danger, false, true, true, DangerLayer}, {Type::Empty, false, false, false, 0}};
    BuildDropDown();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        auto* go = engine::GameObject::Create("Segment");
        go->SetActive(false);
        auto* segment = go->AddComponent<DropDownPlatformController>();
        segment->data.m_type = c.type;
        segment->data.m_platformSafe = engine::GameObject::Create("Safe", go->GetTransform());
        segment->data.m_platformDanger = engine::GameObject::Create("Danger", go->GetTransform());
        segment->data.m_collider = go->AddComponent<engine::BoxCollider>();
        go->SetActive(true);
        EXPECT_EQ(segment->data.m_platformSafe->ActiveSelf(), c.safeShown);
        EXPECT_EQ(segment->data.m_platformDanger->ActiveSelf(), c.dangerShown);
        EXPECT_EQ(segment->data.m_collider->IsEnabled(), c.colliderOn);
        EXPECT_EQ(go->Layer(), c.layer);
    }
}

TEST_F(DropDownTest, TheControlTurnsTheTowerClampedPerDragAndNotWhileDisabled)
{
    BuildDropDown();
    StartPlay();
    DropDownPlayerController& control = *scene.control;
    auto yaw = [&] {
        const glm::vec3 f = scene.tower->Rotation() * glm::vec3(0.f, 0.f, 1.f);
        return glm::degrees(std::atan2(f.x, f.z));
    };
    control.RotateObj({30.f, 0.f});
    EXPECT_NEAR(yaw(), -30.f, 1e-3f) << "a positive drag turns the tower the negative way";
    control.RotateObj({-10.f, 500.f});
    EXPECT_NEAR(yaw(), -20.f, 1e-3f);
    control.RotateObj({200.f, 0.f});
    EXPECT_NEAR(yaw(), -110.f, 1e-2f) << "clamped to 90";
    const glm::quat before = scene.tower->Rotation();
    control.DisableControl();
    control.RotateObj({30.f, 0.f});
    EXPECT_EQ(scene.tower->Rotation(), before);
}

// ---- camera and backdrop

TEST_F(DropDownTest, TheCameraFollowsTheBallDownAndNeverUp)
{
    BuildDropDown();
    StartPlay();
    engine::Transform* rig = scene.camera->GetTransform();
    engine::Rigidbody* body = Ball().data.m_rigidBody.Get();
    body->SetPosition({0.f, -50.f, 2.f});
    body->SetVelocity(glm::vec3(0.f));
    Step(3);
    const float low = rig->Position().y;
    EXPECT_NEAR(low, Ball().GetTransform()->Position().y + 3.f, 0.5f);
    body->SetPosition({0.f, -20.f, 2.f});
    Step(3);
    EXPECT_EQ(rig->Position().y, low) << "the rig waits while the ball is above its old level";
}

TEST_F(DropDownTest, TheShakeRunsOnUnscaledTimeOnceAtATime)
{
    BuildDropDown();
    StartPlay();
    engine::Transform* cam = scene.camera->data.m_camObjectMain->GetTransform();
    const glm::vec3 rest = cam->LocalPosition();
    scene.camera->data.m_camShakeDuration = 0.5f;
    scene.camera->CamShake();
    engine::Time::SetTimeScale(0.f);
    Seconds(0.3);
    EXPECT_TRUE(scene.camera->IsShaking());
    EXPECT_NE(cam->LocalPosition(), rest);
    EXPECT_EQ(cam->LocalPosition().z, rest.z);
    scene.camera->CamShake(); // neither restarts nor extends it
    Seconds(0.25);
    EXPECT_FALSE(scene.camera->IsShaking());
    EXPECT_EQ(cam->LocalPosition(), rest);
}

TEST_F(DropDownTest, BackdropLayersFollowTheirShareOfTheDescentAndCloudsWrap)
{
    BuildDropDown();
    auto* cameraObject = engine::GameObject::Create("Cam");
    auto* parallax = engine::GameObject::Create("Parallax")->AddComponent<DropDownCameraFollowDamp>();
    auto* full = engine::GameObject::Create("Full");
    auto* none = engine::GameObject::Create("None");
    parallax->data.mainCamTransform = cameraObject->GetTransform();
    parallax->data.dampFollowData = {{full->GetTransform(), 1.f, {}}, {none->GetTransform(), 0.f, {}}, {{}, 0.5f, {}}};
    parallax->InitCamera();
    cameraObject->GetTransform()->SetPosition({0.f, -40.f, 0.f});
    Step(1);
    EXPECT_EQ(full->GetTransform()->Position().y, -40.f) << "keeps its place on screen";
    EXPECT_EQ(none->GetTransform()->Position().y, 0.f) << "scrolls away at the camera's speed";

    auto* cloud = engine::GameObject::Create("Cloud")->AddComponent<CloudMovement>();
    EXPECT_GE(cloud->Speed(), cloud->data.minSpeed);
    EXPECT_LE(cloud->Speed(), cloud->data.maxSpeed);
    cloud->GetTransform()->SetLocalPosition({4.6f, 1.f, 2.f});
    Step(1);
    EXPECT_EQ(cloud->GetTransform()->LocalPosition(), glm::vec3(-4.5f, 1.f, 2.f));
}

// ---- the scene helpers

TEST_F(DropDownTest, TheAudioManagerLoopsOnlyTheLevelMusicAndPlaysEffectsByName)
{
    BuildDropDown();
    auto* go = engine::GameObject::Create("Audio");
    auto* audio = go->AddComponent<DropDownAudioManager>();
    audio->data.m_musicPlayer = go->AddComponent<engine::AudioSource>();
    audio->data.m_musicLevel = engine::AudioClip::Create("level", 22050, 1, 22050);
    audio->data.m_musicEnd = engine::AudioClip::Create("end", 22050, 1, 22050);
    audio->data.m_ballStrike = engine::AudioClip::Create("strike", 2205, 1, 22050);
    audio->TriggerMusicType("Level");
    EXPECT_EQ(audio->data.m_musicPlayer->clip, audio->data.m_musicLevel);
    EXPECT_TRUE(audio->data.m_musicPlayer->loop);
    audio->TriggerMusicType("End");
    EXPECT_EQ(audio->data.m_musicPlayer->clip, audio->data.m_musicEnd);
    EXPECT_FALSE(audio->data.m_musicPlayer->loop);
    audio->TriggerMusicType("Credits");
    EXPECT_EQ(audio->data.m_musicPlayer->clip, audio->data.m_musicEnd);
    audio->TriggerSFXType("Strike", {1.f, 2.f, 3.f});
    ASSERT_TRUE(audio->data.m_sfxPlayer);
    EXPECT_EQ(audio->data.m_sfxPlayer->OneShotCount(), 1);
    audio->TriggerSFXType("Bounce", {}); // no clip set
    audio->TriggerSFXType("Nonsense", {});
    EXPECT_EQ(audio->data.m_sfxPlayer->OneShotCount(), 1);
}

TEST_F(DropDownTest, APowerUpButtonRestsForItsCooldownInGameTime)
{
    BuildDropDown();
    StartPlay();
    auto* canvas = engine::UiFactory::CreateCanvas("Buttons");
    auto* powerups = canvas->GetGameObject()->AddComponent<DropDownPowerUpManager>();
    powerups->data.m_powerupTime = engine::UiFactory::CreateButton(canvas->GetTransform(), "Time", "T");
    powerups->data.m_powerupTimeCooldown = 2;
    powerups->CooldownTime();
    EXPECT_FALSE(powerups->data.m_powerupTime->Interactable());
    engine::Time::SetTimeScale(0.f);
    Seconds(3.0);
    EXPECT_FALSE(powerups->data.m_powerupTime->Interactable()) << "scaled time stands still";
    engine::Time::SetTimeScale(1.f);
    Seconds(2.1);
    EXPECT_TRUE(powerups->data.m_powerupTime->Interactable());
}

} // namespace
} // namespace DropDownGame::test
