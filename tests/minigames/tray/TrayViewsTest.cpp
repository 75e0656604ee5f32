// The views around a Tray run: the score label and its multiplier, the damage frame, the camera,
// the item models and the developer overlay.

#include "tests/minigames/tray/TrayTestKit.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "ui/MovingPointKinds.h"
#include "minigames/tray/TrayLooks.h"
#include "tests/support/Looks.h"

namespace TrayGame::test {
namespace {

// Counts what the counter asks of it.
class CountingAnimation : public MBTweenAnimationAbstract {
public:
    int ends = 0;
    engine::Event<>& OnEndStateSetEvent() override { return _event; }
    engine::Event<>& OnBeginStateSetEvent() override { return _event; }
    bool IsAnimationRunning() const override { return false; }
    void SetIsAnimationRunning(bool) override {}
    bool IsInBeginState() const override { return true; }
    bool IsInEndState() const override { return false; }
    void SetEndState(float) override { ++ends; }
    void SetBeginState(float) override {}
    void SetBeginStateImmediately() override {}
    void SetEndStateImmediately() override {}

private:
    engine::Event<> _event;
};

class TrayViewsTest : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        FlatTrack();
    }
    // The label on a canvas, joining the started scene as a later object does.
    ScoreLabel* AddLabel()
    {
        engine::GameObject* canvas = engine::UiFactory::CreateCanvas("Canvas")->GetGameObject();
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Score");
        labelText = engine::UiFactory::CreateText(rect, "Label", "");
        auto* counterObject = engine::UiFactory::CreateRect(rect, "Multiplier")->GetGameObject();
        counter = counterObject->AddComponent<TrayMultiplierCounter>();
        counter->data.counter = engine::UiFactory::CreateText(counterObject->GetTransform(), "Text", "");
        for (CountingAnimation** a : {&red, &green, &scale}) *a = counterObject->AddComponent<CountingAnimation>();
        counter->data.redAnimation = red;
        counter->data.greenAnimation = green;
        counter->data.scaleAnimation = scale;
        engine::GameObject* templates = engine::GameObject::Create("PointTemplates");
        templates->SetActive(false);
        auto* pointRect = engine::UiFactory::CreateRect(templates->GetTransform(), "ScorePoint");
        pointRect->GetGameObject()->AddComponent<ScoreItemMovingPoint>();
        auto* label = rect->GetGameObject()->AddComponent<ScoreLabel>();
        label->data._countLabel = labelText;
        label->labelData._multipler = counter;
        label->labelData._scoreMovingPointPrefab = pointRect->GetGameObject();
        scene.container->Appropriate(canvas);
        return label;
    }
    int Shown() const { return std::stoi(labelText->GetText()); }

    engine::Text* labelText = nullptr;
    TrayMultiplierCounter* counter = nullptr;
    CountingAnimation *red = nullptr, *green = nullptr, *scale = nullptr;
};

TEST_F(TrayViewsTest, TheLabelShowsTheScoreMinusThePointsInFlight)
{
    Settings().ItemsInitialCount = 3;
    Build();
    AddLabel();
    ToActive();
    int gift = 0;
    // The effect makes the score item visible and worth 10 points; without one it would stay
    // hidden.
    Manager()->AddModificator(MinigameModificators::GoldVision, static_cast<const void*>(&gift));
    auto* item = dynamic_cast<ScoreItem*>(Generator()->SpawnLevelObject("ScoreItem", {60.f, 0.f, 0.f}));
    ASSERT_TRUE(item);
    Step();
    const int before = Manager()->Score().Value();
    ASSERT_EQ(Shown(), before);
    item->OnTriggerEnter(Item(0, 0)->GetGameObject()->GetComponent<engine::SphereCollider>());
    // The score rises by the full 30 at once, while the label holds back the 10 carried by the
    // flying point and shows 20 more than before.
    EXPECT_EQ(Manager()->Score().Value(), before + 30) << "10 points times 3 items";
    Step();
    EXPECT_EQ(Shown(), Manager()->Score().Value() - 10) << "the point's 10 is still flying";
    // Time enough for the flight to end. The label is compared with the current score and not with
    // a fixed number, since a time point may have been added meanwhile.
    Seconds(0.8);
    EXPECT_EQ(Shown(), Manager()->Score().Value()) << "landed";
}

TEST_F(TrayViewsTest, TimePointsChangeTheNumberWithoutAFlight)
{
    Build();
    ScoreLabel* label = AddLabel();
    ToActive();
    Seconds(1.1);
    EXPECT_GT(Manager()->Score().Value(), 0);
    EXPECT_EQ(Shown(), Manager()->Score().Value());
    // Time points give the label nothing to wait for; only collected items send a point flying.
    EXPECT_EQ(label->MovingPoints().Count(), 0);
}

TEST_F(TrayViewsTest, TheMultiplierCounterShowsTheTrainLengthAtLeastOne)
{
    Settings().ItemsInitialCount = 3;
    Build();
    AddLabel();
    EXPECT_EQ(counter->data.counter->GetText(), "x3");
    EXPECT_EQ(green->ends, 1);
    struct Step {
        int value;
        const char* text;
        int red, green, scale;
    } steps[] = {{4, "x4", 0, 1, 1}, {2, "x2", 1, 0, 1}, {2, "x2", 0, 0, 1}, {0, "x1", 1, 0, 1}};
    for (const Step& s : steps) {
        const int r = red->ends, g = green->ends, sc = scale->ends;
        counter->UpdateCounter(std::max(1, s.value));
        EXPECT_EQ(counter->data.counter->GetText(), s.text);
        EXPECT_EQ(red->ends - r, s.red) << s.value;
        EXPECT_EQ(green->ends - g, s.green) << s.value;
        EXPECT_EQ(scale->ends - sc, s.scale) << s.value;
    }
}

TEST_F(TrayViewsTest, TheDamageFrameFlashesOnALostAttemptOnly)
{
    Build([](MinigameCommons::DependancyContainer&) {});
    auto* frame = engine::GameObject::Create("DamageFrame")->AddComponent<TrayDamageFrame>();
    scene.container->Appropriate(frame->GetGameObject());
    ToActive();
    Manager()->AttemptFailed();
    EXPECT_EQ(frame->Flashes(), 1);
    Manager()->AttemptFailed();
    Manager()->AttemptFailed();
    EXPECT_GT(Manager()->managerData.animationDuration, 0.f) << "the scene's frame gave its flash's length";
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::PlayerDeath; }, 60, "the continue prompt"));
    Manager()->OnContinueGameAccepted();
    EXPECT_EQ(frame->Flashes(), 3) << "a continue restoring attempts does not flash";
}

TEST_F(TrayViewsTest, TheCameraTrailsTheTrainAtGroundHeightAndHoldsWhenPaused)
{
    BuildAndPlay();
    // Gives the camera time to settle, so that its distance behind the train is steady: 50 units
    // per second * 0.1 s = 5.
    Seconds(3.0);
    const glm::vec3 at = scene.camera->GetTransform()->Position();
    const float lag = Train()->GroundPosition().x - at.x;
    EXPECT_NEAR(lag, 50.f * 0.1f, 1.5f) << "speed x 0.1 s";
    EXPECT_NEAR(at.y, 0.f, 1e-3f);
    EXPECT_EQ(at.z, 0.f);
    Manager()->PauseGame(true);
    // Read after the pause has begun and compared exactly, so any leftover easing towards the
    // train would show.
    const glm::vec3 paused = scene.camera->GetTransform()->Position();
    Step(30);
    EXPECT_EQ(scene.camera->GetTransform()->Position(), paused);
}

TEST_F(TrayViewsTest, ItemModelsFollowTheirPlaceAndTheShield)
{
    Settings().ItemsInitialCount = 2;
    BuildAndPlay();
    auto* headLooks = Item(0, 0)->GetComponentInChildren<PlayerItemVisualSwitcher>(true);
    auto* tailLooks = Item(0, 1)->GetComponentInChildren<PlayerItemVisualSwitcher>(true);
    ASSERT_TRUE(headLooks && tailLooks);
    EXPECT_TRUE(headLooks->data._headDefault->ActiveSelf());
    EXPECT_FALSE(tailLooks->data._headDefault->ActiveSelf());
    EXPECT_TRUE(tailLooks->data.tailNormal[static_cast<std::size_t>(tailLooks->TailRandomIndex())]->ActiveSelf());
    int shield = 0;
    Manager()->AddModificator(MinigameModificators::Shield, static_cast<const void*>(&shield));
    EXPECT_TRUE(headLooks->data._modificatorsConfigs[0].ModelRoot->ActiveSelf()) << "the head's shield model";
    EXPECT_FALSE(headLooks->data._headDefault->ActiveSelf());
    for (const auto& tail : tailLooks->data.tailNormal)
        EXPECT_FALSE(tail->ActiveSelf()) << "a tail under a shield shows nothing";
    Manager()->KillPlayerItem(Item(0, 1), nullptr);
    Manager()->RemoveModificator(MinigameModificators::Shield, &shield);
    Manager()->KillPlayerItem(Item(0, 1), nullptr);
    for (const auto& tail : tailLooks->data.tailNormal) EXPECT_FALSE(tail->ActiveSelf()) << "a dead item shows nothing";
}

TEST_F(TrayViewsTest, TheHighlightFollowsTheFadeDuringImmortality)
{
    Settings().ItemsInitialCount = 2;
    BuildAndPlay();
    Train()->data._collisionFadeCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    Manager()->KillPlayerItem(Item(0, 0), nullptr);
    Step(2);
    EXPECT_GT(Item(0, 0)->HighliteAnim(), 0.5f) << "early in the window: strongly highlit";
    Seconds(Manager()->CollisionInvulnerabilityTimer() + 0.1);
    EXPECT_EQ(Item(0, 0)->HighliteAnim(), 0.f) << "the normal look once Immortality ends";
}

TEST_F(TrayViewsTest, TheOverlayStaysHiddenAndKeepsItsLabels)
{
    Build();
    auto* overlayObject = engine::GameObject::Create("DebugInfo");
    auto* overlay = overlayObject->AddComponent<TrayGameDebugInfo>();
    overlay->data.debugInfoRoot = engine::GameObject::Create("Root");
    engine::GameObject* canvas = engine::UiFactory::CreateCanvas("OverlayCanvas")->GetGameObject();
    overlay->data.playTimeLabel = engine::UiFactory::CreateText(canvas->GetTransform(), "Play", "");
    overlay->data.modificatorsLabel = engine::UiFactory::CreateText(canvas->GetTransform(), "Mods", "");
    overlay->data.scoreMultipler = engine::UiFactory::CreateText(canvas->GetTransform(), "Mult", "");
    overlay->data.milestoneInfoLabel = engine::UiFactory::CreateText(canvas->GetTransform(), "Milestone", "");
    overlay->data.playerSpeedLabel = engine::UiFactory::CreateText(canvas->GetTransform(), "Speed", "");
    scene.container->Appropriate(overlayObject);
    EXPECT_FALSE(overlay->data.debugInfoRoot->ActiveSelf());
    ToActive();
    Seconds(1.1);
    EXPECT_EQ(overlay->data.playTimeLabel->GetText(), "PlayTime: 1");
    EXPECT_EQ(overlay->data.scoreMultipler->GetText(), "ScoreMult: 1.0");
    EXPECT_EQ(overlay->data.milestoneInfoLabel->GetText(), "Milestone: 0: 4%");
    EXPECT_EQ(overlay->data.playerSpeedLabel->GetText(), "Speed: 50");
    int a = 0;
    Manager()->AddModificator(MinigameModificators::GoldVision, static_cast<const void*>(&a));
    Manager()->AddModificator(MinigameModificators::Shield, static_cast<const void*>(&a));
    EXPECT_EQ(overlay->data.modificatorsLabel->GetText(), "[GoldVision][Shield]");
}

// Every kind of object the scene builds for play draws in colours of its own: each level object,
// chunk and environment template, the train's item, and the backdrop riding with the camera.
using TrayLooksTest = TrayTest;

TEST_F(TrayLooksTest, EveryKindTheSceneBuildsDrawsInItsOwnColours)
{
    scene = BuildTrayScene(assets);
    std::vector<const engine::GameObject*> kinds;
    for (const auto& t : scene.generator->data.levelObjectsPool->data.templates) kinds.push_back(t->GetGameObject());
    for (const auto& t : scene.generator->data.chunkTemplates) kinds.push_back(t->GetGameObject());
    for (const auto& t : scene.generator->data.environmentPool->data.templates) kinds.push_back(t->GetGameObject());
    auto* items = engine::Object::FindObjectOfType<PlayerItemsPool>(true);
    ASSERT_NE(items, nullptr);
    kinds.push_back(items->data.Template->GetGameObject());
    kinds.push_back(scene.camera->GetGameObject());
    EXPECT_EQ(kinds.size(), assets.templates.levelObjects.size() + assets.templates.chunks.size() +
                                assets.templates.environments.size() + 2);
    for (const engine::GameObject* kind : kinds) EXPECT_THAT(wnx::test::LookFaults(kind), ::testing::IsEmpty()) << kind->Name();
}

} // namespace
} // namespace TrayGame::test
