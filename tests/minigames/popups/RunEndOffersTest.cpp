// The special-offer popup of a minigame scene hears of the run's end once, with the run's final
// result, not at the finish (whose first announcement holds at most a death's result) and not at
// a death.

#include "minigames/popups/RunPopups.h"

#include "lobby/screens/SpecialOfferViews.h"

#include "tests/minigames/framework/MinigameTestKit.h"

#include <gtest/gtest.h>

namespace Minigames::Popups::test {
namespace {

using Framework::MinigameStates;

class RunEndOffersTest : public Framework::test::MinigameRunTest {
protected:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        engine::GameObject* extra = engine::GameObject::Create("RunPopups");
        popups = RunPopupsScene::Add(*extra);
        sceneObjects.push_back(extra);
    }

    bool Told() const { return popups.offers && popups.offers->IsOpenPending(); }

    RunPopups popups;
};

TEST_F(RunEndOffersTest, TheOffersHearOfTheRunsEndWithItsFinalResult)
{
    ASSERT_NE(popups.offers, nullptr);
    prepare = [](Framework::MinigameManager& m) { m.managerData.delayBeforeResults = 0.5f; };
    BuildScene();
    manager->GameCountDownClosed();
    Seconds(0.3);
    instance->Earn(12);
    for (int i = 0; i < 3; ++i) {
        instance->Fail();
        Step();
    }
    ASSERT_EQ(manager->MinigameState().Value(), MinigameStates::PlayerDeath);
    EXPECT_FALSE(Told()) << "a death is no end";
    manager->OnContinueTicketSuccess(false);
    ASSERT_EQ(manager->MinigameState().Value(), MinigameStates::Results);
    EXPECT_FALSE(Told()) << "the finish comes before the results";
    EXPECT_TRUE(wnx::test::RunUntil([&] { return Told(); }, wnx::test::FramesIn(1.0), "the published results"));
}

} // namespace
} // namespace Minigames::Popups::test
