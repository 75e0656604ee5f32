#include "ui/GUIPopup.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"
#include "tests/ui/PopupKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountingStep : public Ftue::DialogFtueEvent {
public:
    int checks = 0;
    void OnDisplayCheck() override { ++checks; }
};

class GUIPopupTest : public wnx::test::EngineTest {
protected:
    // The popups' fade, each way.
    static constexpr float Fade = 0.25f;

    // Waits for `popup` to reach `state`, within its fade after `delay` and two frames more: one
    // to start the fade, one to report its end.
    [[nodiscard]] static ::testing::AssertionResult Reaches(GUIPopup& popup, PopupState state, float delay = 0.f)
    {
        return wnx::test::RunUntil([&] { return popup.State().Value() == state; },
                                   wnx::test::FramesIn(delay + Fade) + 2, "the popup's state");
    }
};

TEST_F(GUIPopupTest, StartsHiddenAndWalksItsStatesThroughShowAndHide)
{
    auto* go = engine::UiFactory::CreateRect(nullptr, "Popup")->GetGameObject();
    auto* step = engine::GameObject::Create("step", go->GetTransform())->AddComponent<CountingStep>();
    step->GetGameObject()->SetActive(false);
    MBTweenAnimation* animation = wnx::test::AddFadeAnimation(go, Fade);
    auto* popup = go->AddComponent<GUIPopup>();
    popup->popupData.showHideAnimation = animation;
    std::vector<PopupState> seen;
    auto subscription = popup->State().Subscribe([&](PopupState s) { seen.push_back(s); });
    Frames(1);
    EXPECT_FALSE(popup->IsVisible());

    popup->ShowPopup();
    EXPECT_EQ(step->checks, 1) << "an inactive tutorial step is still asked";
    EXPECT_TRUE(popup->IsVisible());
    ASSERT_TRUE(Reaches(*popup, PopupState::Appeared));
    popup->HidePopup();
    ASSERT_TRUE(Reaches(*popup, PopupState::Hided));
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(seen, (std::vector<PopupState>{PopupState::Hided, PopupState::Appearing, PopupState::Appeared,
                                             PopupState::Hiding, PopupState::Hided}));
    subscription.Dispose();
}

TEST_F(GUIPopupTest, ShownInItsFirstFrameStillReachesAppeared)
{
    auto* popup = wnx::test::MakePopup<GUIPopup>("Popup", nullptr, Fade);
    popup->ShowPopup(0.1f);
    EXPECT_TRUE(Reaches(*popup, PopupState::Appeared, 0.1f));
}

TEST_F(GUIPopupTest, ACopyHasItsOwnStateAndAnimation)
{
    auto* popup = wnx::test::MakePopup<GUIPopup>("Popup", nullptr, Fade);
    Frames(1);
    auto* copy = engine::Object::Instantiate(popup);
    Frames(1);
    copy->ShowPopup();
    EXPECT_TRUE(Reaches(*copy, PopupState::Appeared));
    EXPECT_EQ(popup->State().Value(), PopupState::Hided);
    EXPECT_NE(copy->popupData.showHideAnimation.Get(), popup->popupData.showHideAnimation.Get());
}

} // namespace
