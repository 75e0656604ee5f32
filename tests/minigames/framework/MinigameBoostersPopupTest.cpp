#include "tests/minigames/framework/MinigameTestKit.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "minigames/framework/MinigameBoosterActors.h"

#include <gmock/gmock.h>

namespace Minigames::Framework::test {
namespace {

using engine::UiTestDriver;
using States = MinigameBoosterActor::States;

class BoostersPanelTest : public MinigameRunTest {
protected:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        LoadBoosters(R"([
                {"boosterName": "DoubleScore", "minigameKey": "Universal", "tier": 0, "id": 1, "enabled": true},
                {"boosterName": "DoubleScore", "minigameKey": "Universal", "tier": 1, "id": 2, "enabled": true},
                {"boosterName": "Invulnerability", "minigameKey": "Universal", "tier": 0, "id": 3, "enabled": true}
            ])");

        scriptedPanel = false;
        engine::UiFactory::CreateEventSystem();
        auto* canvas = engine::UiFactory::CreateCanvas("RunCanvas");
        sceneObjects.push_back(canvas->GetGameObject());
        boosters = MakeRunPopup<MinigameBoostersPopup>("Boosters", canvas->GetTransform(), 0.1f);
        boosters->data.boosterItemsLeftRoot = engine::UiFactory::CreateRect(boosters->GetTransform(), "Left");
        boosters->data.boosterItemsRightRoot = engine::UiFactory::CreateRect(boosters->GetTransform(), "Right");
        // The buttons stand in a column, as the panel's template lays them out.
        for (auto* side : {boosters->data.boosterItemsLeftRoot.Get(), boosters->data.boosterItemsRightRoot.Get()}) {
            side->SetSizeDelta({400.f, 1200.f});
            side->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
        }
        auto* itemTemplate = engine::UiFactory::CreateRect(nullptr, "BoosterItem");
        itemTemplate->SetSizeDelta({320.f, 200.f});
        itemTemplate->GetGameObject()->SetActive(false);
        auto* item = itemTemplate->GetGameObject()->AddComponent<MinigameBoostersPopupItem>();
        item->data.activationButton = engine::UiFactory::CreateButton(itemTemplate, "Activate", "");
        item->data.countText = Label(itemTemplate, "Count", "");
        item->data.timerText = Label(itemTemplate, "Timer", "");
        item->data.nameText = Label(itemTemplate, "Name", "");
        boosters->data.boosterItemTemplate = itemTemplate->GetGameObject();

        auto* templatesRoot = engine::GameObject::Create("Templates");
        templatesRoot->SetActive(false);
        auto* doubleScore = engine::GameObject::Create("DoubleScore")->AddComponent<MinigameDoubleScoreBooster>();
        doubleScore->GetTransform()->SetParent(templatesRoot->GetTransform(), false);
        doubleScore->data.boosterName = "DoubleScore";
        doubleScore->data.modificators = {MinigameModificators::GoldVision};
        auto timings = std::make_shared<MinigameBoosterTimmings>();
        timings->BoosterTimings = {{"DoubleScore", 0, 3.f, 2.f}};
        prepare = [doubleScore, timings](MinigameManager& m) {
            m.managerData.boosterActorsTemplates.emplace_back(doubleScore);
            m.managerData.minigameBoosterTimmings = timings;
            m.managerData.secondsOfNoInputForPause = 1000;
            m.managerData.useFreeBoostersOnContinue = {0};
        };
    }

    MinigameBoostersPopupItem* Button(std::string_view name) const { return boosters->GetBoosterItem(name); }
    // Gives the live counter, not a copy: a value set through it reaches the button at once. The
    // pointer is not checked, so the name must be one that the balance knows.
    rx::ReactiveProperty<int>& Count(const char* name) { return *balance.balance.GetBoosterCount("Universal", name); }

    MinigameBoostersPopup* boosters = nullptr;
    UiTestDriver ui{Dt};
};

TEST_F(BoostersPanelTest, OneButtonPerUniversalBoosterOnTheChosenSide)
{
    struct Case {
        std::optional<int> pref;
        const char* side;
    };
    bool first = true;
    for (const Case c : {Case{std::nullopt, "Left"}, Case{1, "Left"}, Case{0, "Right"}}) {
        if (!std::exchange(first, false)) {
            Restart();
        }
        if (c.pref) engine::PlayerPrefs::SetInt("booster_location_left", *c.pref);
        BuildScene();
        ASSERT_EQ(boosters->GetBoosterItems().size(), 2u); // tiers 0 and 1 share a button
        EXPECT_EQ(boosters->GetBoosterItem(0)->BoosterName(), "DoubleScore");
        // The icons are plain colours: the name is what tells the buttons apart (no terms are
        // loaded here, so the missing term's key shows).
        EXPECT_THAT(Button("DoubleScore")->data.nameText->GetText(),
                    ::testing::HasSubstr("universal_booster_doublescore"));
        EXPECT_THAT(Button("Invulnerability")->data.nameText->GetText(),
                    ::testing::HasSubstr("universal_booster_invulnerability"));
        EXPECT_NE(UiTestDriver::Find(std::string("RunCanvas/Boosters/") + c.side + "/BoosterItem"), nullptr) << c.side;
    }
}

TEST_F(BoostersPanelTest, ShownOnlyInPlayWithInteractableBoosters)
{
    BuildScene();
    // Time passes before each look at the panel, so that a change of visibility can finish. Here
    // the run is still in its countdown, which keeps the panel hidden.
    Seconds(0.3);
    EXPECT_FALSE(boosters->IsVisible());
    CountdownToActive();
    Seconds(0.2);
    EXPECT_TRUE(boosters->IsVisible());
    manager->ToggleIsBoosterInteractable(false);
    Seconds(0.2);
    EXPECT_FALSE(boosters->IsVisible());
    manager->ToggleIsBoosterInteractable(true);
    Seconds(0.2);
    EXPECT_TRUE(boosters->IsVisible());
    manager->PauseGame(true);
    Seconds(0.2);
    EXPECT_FALSE(boosters->IsVisible());
}

TEST_F(BoostersPanelTest, ABalanceOfZeroIsNotInteractable)
{
    BuildScene();
    CountdownToActive();
    Seconds(0.2);
    auto* button = Button("DoubleScore");
    EXPECT_FALSE(button->IsInteractable());
    // The click itself must fail, and the empty spender confirms that nothing was paid.
    EXPECT_FALSE(ui.Click("RunCanvas/Boosters/Left/BoosterItem/Activate"));
    EXPECT_TRUE(spender.spent.empty());
    Count("DoubleScore").SetValue(2);
    // No frame runs between the new balance and this check; the button follows the counter
    // directly.
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(UiTestDriver::LabelText("RunCanvas/Boosters/Left/BoosterItem/Count"), "2");
}

TEST_F(BoostersPanelTest, APressSpendsActivatesCoolsDownAndReadiesAgain)
{
    Count("DoubleScore").SetValue(2);
    BuildScene();
    CountdownToActive();
    Seconds(0.2);
    // These checks before the click tell a button that was never ready from a press that went
    // wrong.
    auto* probe = manager->GetBoosterActor("DoubleScore", 0);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(Button("DoubleScore")->Counter(), 2);
    EXPECT_TRUE(Button("DoubleScore")->IsInteractable());
    ASSERT_NE(probe->Count(), nullptr);
    EXPECT_TRUE(manager->CanBoosterActivate(probe));
    ASSERT_TRUE(ui.Click("RunCanvas/Boosters/Left/BoosterItem/Activate")) << ui.LastFailure();
    EXPECT_THAT(spender.spent, ::testing::ElementsAre("UniversalDoubleScore"));
    EXPECT_NE(recorder->Find("booster_bonus_used"), nullptr);
    // The click has already spent the booster; the actor's state is read a frame later.
    Step();
    auto* actor = manager->GetBoosterActor("DoubleScore", 0);
    EXPECT_EQ(actor->State().Value(), States::Active);
    EXPECT_FALSE(Button("DoubleScore")->IsInteractable());
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 2);
    // Just past the 3 s of activity. About 1.9 s of the cooldown remain, which the timer rounds up
    // to 2.
    Seconds(3.1);
    EXPECT_EQ(actor->State().Value(), States::Cooldown);
    EXPECT_TRUE(UiTestDriver::IsShown("RunCanvas/Boosters/Left/BoosterItem/Timer"));
    EXPECT_EQ(UiTestDriver::LabelText("RunCanvas/Boosters/Left/BoosterItem/Timer"), "2");
    // 3.1 + 2.1 = 5.2 s, beyond the 5 s of activity and cooldown together.
    Seconds(2.1);
    EXPECT_EQ(actor->State().Value(), States::Ready);
    EXPECT_TRUE(Button("DoubleScore")->IsInteractable());
    // The timer object still exists and can be found by path; it is only switched off.
    EXPECT_FALSE(UiTestDriver::Find("RunCanvas/Boosters/Left/BoosterItem/Timer")->ActiveInHierarchy());
}

TEST_F(BoostersPanelTest, ABoosterWithoutATimingRowSpendsNothingWhenPressed)
{
    const auto withTimings = prepare;
    prepare = [withTimings](MinigameManager& m) {
        withTimings(m);
        m.managerData.minigameBoosterTimmings = std::make_shared<MinigameBoosterTimmings>();
    };
    Count("DoubleScore").SetValue(2);
    BuildScene();
    CountdownToActive();
    Seconds(0.2);
    auto* actor = manager->GetBoosterActor("DoubleScore", 0);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(actor->IsInert());
    EXPECT_FALSE(manager->CanBoosterActivate(actor));
    ui.Click("RunCanvas/Boosters/Left/BoosterItem/Activate");
    Step();
    EXPECT_TRUE(spender.spent.empty()) << "an actor that never acts costs nothing";
    EXPECT_EQ(recorder->Find("booster_bonus_used"), nullptr);
    EXPECT_EQ(Count("DoubleScore").Value(), 2);
}

TEST_F(BoostersPanelTest, TheContinueOfferForcesButtonsReadyAndAFreeUseRunsItsWholeDuration)
{
    Count("DoubleScore").SetValue(1);
    BuildScene();
    CountdownToActive();
    // This press is the paid one and accounts for the single entry in the spender's list further
    // down.
    Button("DoubleScore")->ButtonPressHandler(false);
    Step();
    auto* actor = manager->GetBoosterActor("DoubleScore", 0);
    ASSERT_EQ(actor->State().Value(), States::Active);
    // Uses up the three attempts. The death state puts the actor straight to Ready, although its 3
    // s are not over and no cooldown has run.
    Fail(3);
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    EXPECT_EQ(actor->State().Value(), States::Ready);
    manager->OnContinueTicketSuccess(true);
    CountdownToActive();
    Step();
    EXPECT_EQ(actor->State().Value(), States::Active);
    EXPECT_EQ(spender.spent.size(), 1u); // the free use spends nothing
    // Still active after 2.5 s and over after 3.2 s: the free use gets the full 3 s, not a
    // remainder of the first one.
    Seconds(2.5);
    EXPECT_EQ(actor->State().Value(), States::Active);
    Seconds(0.7);
    EXPECT_EQ(actor->State().Value(), States::Cooldown);
}

// The scene's objects run on after the loading manager has disposed its container: a button
// pressed then (or a free use waiting for play) reaches no manager, spends nothing and touches
// none of what the container freed.
TEST_F(BoostersPanelTest, APressAfterTheSceneContainerIsGoneDoesNothing)
{
    Count("DoubleScore").SetValue(2);
    BuildScene();
    CountdownToActive();
    Seconds(0.2);
    MinigameBoostersPopupItem* button = Button("DoubleScore");
    ASSERT_NE(button, nullptr);
    MinigameBoosterActor* actor = manager->GetBoosterActor("DoubleScore", 0);
    ASSERT_NE(actor, nullptr);
    DisposeSceneContainer(container);

    button->ButtonPressHandler(false);
    button->FreeUse();
    button->BoosterUseOnContinue();
    Seconds(0.5);
    EXPECT_TRUE(spender.spent.empty());
    EXPECT_EQ(actor->State().Value(), States::Ready) << "no booster acts for a scene left";
}

} // namespace
} // namespace Minigames::Framework::test
