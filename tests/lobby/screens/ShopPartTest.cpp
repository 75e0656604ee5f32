// The Shop part in the lobby scene as the game builds it: it takes the shell placeholder's place,
// keeps its layout live for its first two frames, then freezes every layout below it and only
// then lets itself be parked; the current part is never parked by its own freeze.

#include "lobby/screens/LobbyScreens.h"
#include "lobby/screens/ShopPart.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiFactory.h"
#include "tests/lobby/shell/LobbyTestKit.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

namespace Lobby::Screens {
namespace {

using Shell::PartTypes;

class ShopPartTest : public wnx::test::MessageBoxTest, public Shell::test::LobbyTestBase {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        if (HasFatalFailure()) return;
        LobbyScreens::RegisterPrefabs();
        BuildLobby();
    }
    void TearDown() override
    {
        Close();
        MessageBoxTest::TearDown();
    }

    MainViewShopPart* Shop() const { return dynamic_cast<MainViewShopPart*>(Part(PartTypes::Shop)); }

    // A laid-out row with a fitted label inside the store view, as a designer would add one.
    void AddLayouts()
    {
        engine::GameObject* shop = engine::UiTestDriver::Find("LobbyScreen/LobbyCanvas/MainUIView/ShopPart/Shop");
        ASSERT_NE(shop, nullptr);
        engine::RectTransform* row = engine::UiFactory::CreateRect(shop->GetTransform(), "Row", {1080.f, 200.f});
        group = row->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
        engine::RectTransform* cell = engine::UiFactory::CreateRect(row, "Cell", {200.f, 200.f});
        fitter = cell->GetGameObject()->AddComponent<engine::ContentSizeFitter>();
    }

    engine::LayoutGroup* group = nullptr;
    engine::ContentSizeFitter* fitter = nullptr;
};

TEST_F(ShopPartTest, TheLayoutIsFrozenOnTheSecondFrameAndOnlyThenIsTheParkedPartDeactivated)
{
    AddLayouts();
    Open(); // the part's first frame
    ASSERT_NE(Shop(), nullptr) << "the placeholder made way";
    EXPECT_EQ(Part(PartTypes::Shop)->GetGameObject()->GetComponents<Shell::MainUIViewPart>().size(), 1u);
    EXPECT_EQ(Current(), PartTypes::Game);
    EXPECT_FALSE(Shop()->LayoutsResolved());
    EXPECT_TRUE(Active(PartTypes::Shop)) << "parked, but kept active until its layout is computed";
    EXPECT_TRUE(group->IsEnabled());

    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    EXPECT_TRUE(Shop()->LayoutsResolved());
    EXPECT_FALSE(group->IsEnabled());
    EXPECT_FALSE(fitter->IsEnabled());
    EXPECT_FALSE(Active(PartTypes::Shop)) << "deactivated once frozen";

    // Shown and parked again: frozen for good, so the park deactivates at once.
    bar->SetState(PartTypes::Shop, "tap");
    ASSERT_TRUE(UntilSettled());
    EXPECT_TRUE(Active(PartTypes::Shop));
    EXPECT_FALSE(group->IsEnabled()) << "the layout stays frozen";
    bar->SetState(PartTypes::Game, "tap");
    ASSERT_TRUE(UntilSettled());
    EXPECT_FALSE(Active(PartTypes::Shop));
}

TEST_F(ShopPartTest, APartShownBeforeItsFreezeStaysOnScreen)
{
    AddLayouts();
    Open();
    // Current before the freeze: the pending deactivation ends, and the freeze leaves it shown.
    view->SetActivePart(PartTypes::Shop, "tap");
    ASSERT_TRUE(wnx::test::RunUntil([&] { return bool(Shop()->LayoutsResolved()); }, 10, "the freeze"));
    EXPECT_FALSE(group->IsEnabled());
    engine::Engine::RunFrames(3, wnx::test::kFrameTime);
    EXPECT_EQ(Current(), PartTypes::Shop);
    EXPECT_TRUE(Active(PartTypes::Shop));
}

} // namespace
} // namespace Lobby::Screens
