// What the Trommel screen shows: the message queue's timing and its boss and level messages, the
// level indicator and the score label; and the stones' views as their condition falls.

#include "tests/minigames/trommel/TrommelTestKit.h"

#include "engine/ui/Text.h"
#include "services/TextProvider.h"
#include "tests/support/Looks.h"

namespace TrommelGame::test {
namespace {

class TrommelViewsTest : public TrommelTest {};

TEST_F(TrommelViewsTest, MessagesShowOneAtATimeForTheirTimeAndTwoAnimations)
{
    BuildTrommel();
    StartPlay();
    TrommelUIOSDMessages& messages = *scene.messages;
    const float d = messages.data.showAnimation->TotalDuration();
    ASSERT_GT(d, 0.f);
    messages.ShowMessage("first", 3.f);
    messages.ShowMessage("second", 1.f);
    EXPECT_EQ(messages.ShownText(), "first");
    EXPECT_EQ(messages.Waiting(), 1u);
    Seconds(3.0 + 2.0 * d - 0.1);
    EXPECT_EQ(messages.ShownText(), "first") << "the second waits until the first has hidden";
    Seconds(0.2);
    EXPECT_EQ(messages.ShownText(), "second");
    EXPECT_EQ(messages.Waiting(), 0u);
    Seconds(1.0 + 2.0 * d + 0.1);
    EXPECT_FALSE(messages.IsShowing());
    // A pause freezes the routine: it waits in game time.
    messages.ShowMessage("third", 1.f);
    manager->PauseGame(true);
    Seconds(5.0);
    EXPECT_TRUE(messages.IsShowing());
}

TEST_F(TrommelViewsTest, ALevelUpWhileActiveShowsTheSuccessMessage)
{
    BuildTrommel();
    StartPlay();
    EXPECT_FALSE(scene.messages->IsShowing()) << "level 1 at the start shows nothing";
    Game()->ProgressLevelUp();
    EXPECT_TRUE(scene.messages->IsShowing());
    EXPECT_EQ(scene.messages->ShownText(), TextProvider::GetPlayerSuccess(1));
    // The first message is still on show because no frame has passed, so a second one, if
    // accepted, would be counted as waiting.
    manager->PauseGame(true);
    Game()->ProgressLevelUp();
    EXPECT_EQ(scene.messages->Waiting(), 0u) << "not while paused";
}

TEST_F(TrommelViewsTest, ABossWaveBeginningInPlayShowsTheWarning)
{
    // The pool has to change before the build, so that the first wave drawn is the boss.
    settingsData.generator.chunkPool = {"Boss0"};
    BuildTrommel();
    StartPlay();
    ASSERT_TRUE(Chunk() && Chunk()->IsBoss());
    EXPECT_EQ(scene.messages->ShownText(), TextProvider::GetTrommelGameWarning("001"));
}

TEST_F(TrommelViewsTest, TheLevelIndicatorFillsWithTokensAndResetsAtTheNextLevel)
{
    BuildTrommel();
    StartPlay();
    TrommelVellcourtLevelingIndicator& indicator = *scene.levelIndicator;
    EXPECT_EQ(indicator.data.curLevelText->GetText(), "1");
    EXPECT_EQ(indicator.data.nextLevelText->GetText(), "2");
    EXPECT_FLOAT_EQ(indicator.BarValue(), 0.f);
    Game()->ProgressLevelTokens.SetValue(50);
    Seconds(3.0);
    EXPECT_GT(indicator.BarValue(), 0.999f);
    EXPECT_TRUE(indicator.IsTriggered());
    Game()->ProgressLevelUp();
    EXPECT_FLOAT_EQ(indicator.BarValue(), 0.f);
    EXPECT_FALSE(indicator.IsTriggered());
    EXPECT_EQ(indicator.data.curLevelText->GetText(), "2");
    EXPECT_EQ(indicator.data.nextLevelText->GetText(), "3");
}

TEST_F(TrommelViewsTest, TheScoreLabelShowsEveryScoreMultipliedPointsIncluded)
{
    BuildTrommel();
    StartPlay();
    manager->SetScoreMultiplier(3);
    manager->AddScores(2, nullptr);
    EXPECT_EQ(scene.scoreLabel->data.scoresLabel->GetText(), "6");
}

TEST_F(TrommelViewsTest, ADebrisViewShedsItsHullAsTheConditionFallsThenReleasesItsCore)
{
    BuildTrommel();
    auto* stone = engine::GameObject::Create("ViewedStone");
    auto* viewObject = engine::GameObject::Create("View", stone->GetTransform());
    auto* hull = engine::GameObject::Create("Hull", viewObject->GetTransform());
    for (int i = 0; i < 10; ++i) engine::GameObject::Create("Piece", hull->GetTransform());
    auto* core = engine::GameObject::Create("Core", viewObject->GetTransform());
    auto* corePiece = engine::GameObject::Create("CorePiece", core->GetTransform());
    corePiece->SetActive(false);
    auto* view = viewObject->AddComponent<StoneDebrisView>();
    view->data.hullRoot = hull;
    view->data.deathDebrisRoot = core;
    view->AfterAwake();
    container->Appropriate(stone);
    struct Case {
        float condition;
        int attached;
    };
    for (const Case& c : {Case{0.75f, 8}, Case{0.8f, 8}, Case{0.25f, 3}, Case{0.f, 0}}) {
        view->SetCondition(c.condition);
        EXPECT_EQ(view->HullAttached(), c.attached) << c.condition;
    }
    EXPECT_TRUE(corePiece->ActiveSelf()) << "the core is released at 0";
    EXPECT_EQ(corePiece->GetTransform()->Parent(), nullptr);
}

TEST_F(TrommelViewsTest, AScalableViewShrinksItsHullWithTheCondition)
{
    BuildTrommel();
    auto* viewObject = engine::GameObject::Create("View");
    auto* hull = engine::GameObject::Create("Hull", viewObject->GetTransform());
    engine::GameObject::Create("Shell", hull->GetTransform());
    auto* view = viewObject->AddComponent<StoneScalableView>();
    view->data.hullRoot = hull;
    view->scalableData.deltaScale = 0.5f;
    view->AfterAwake();
    view->SetCondition(0.5f);
    EXPECT_FLOAT_EQ(view->HullScale(), 0.75f);
    view->SetCondition(0.9f);
    EXPECT_FLOAT_EQ(view->HullScale(), 0.75f) << "a higher condition changes nothing";
}

// Every kind of object the scene builds for play draws in colours of its own: each stone (hull and
// core of every view), both nozzles, the jet, and the drum with its back wall.
TEST_F(TrommelViewsTest, EveryKindTheSceneBuildsDrawsInItsOwnColours)
{
    BuildTrommel();
    const auto find = [&](std::string_view name) -> const engine::GameObject* {
        const engine::Transform* t = scene.templates->Find(name);
        return t ? t->GetGameObject() : nullptr;
    };
    std::vector<const engine::GameObject*> kinds;
    for (const StoneData& stone : settingsData.stones) kinds.push_back(find(stone.name));
    for (const NozzleData* nozzle : {&settingsData.nozzleDefault, &settingsData.nozzleDouble}) kinds.push_back(find(nozzle->name));
    kinds.push_back(find("JetParticle"));
    kinds.push_back(scene.drum->GetGameObject());
    for (const engine::GameObject* kind : kinds) {
        ASSERT_NE(kind, nullptr);
        EXPECT_THAT(wnx::test::LookFaults(kind), ::testing::IsEmpty()) << kind->Name();
    }
    // Each core piece, hidden until the stone breaks, has its own look too.
    for (const StoneData& stone : settingsData.stones)
        for (const auto* view : find(stone.name)->GetComponentsInChildren<StoneView>(true))
            for (int i = 0; i < view->data.deathDebrisRoot->GetTransform()->ChildCount(); ++i)
                EXPECT_THAT(
                    wnx::test::LookFaults(view->data.deathDebrisRoot->GetTransform()->GetChild(i)->GetGameObject()),
                    ::testing::IsEmpty());
}

} // namespace
} // namespace TrommelGame::test
