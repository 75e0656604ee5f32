/*
 * Drives popups through showing and hiding, frame by frame, and checks the states they publish.
 * Each case gives the popup enough frames for its fade to end before the final state is read, so
 * shortening a frame count can make a case read a state that is still in transition.
 */
#include "ui/GUIPopup.h"
#include "tests/ui/PopupKit.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountingStep : public Ftue::DialogFtueEvent {
public:
    int checks = 0;
    void OnDisplayCheck() override { ++checks; }
};

class GUIPopupTest : public wnx::test::EngineTest {};

TEST_F(GUIPopupTest, StartsHiddenAndWalksItsStatesThroughShowAndHide)
{
    auto* go = engine::UiFactory::CreateRect(nullptr, "Popup")->GetGameObject();
    auto* step = engine::GameObject::Create("step", go->GetTransform())->AddComponent<CountingStep>();
    // Deactivated before the show, so the count of one proves that the check reaches components on
    // inactive objects.
    step->GetGameObject()->SetActive(false);
    MBTweenAnimation* animation = wnx::test::AddFadeAnimation(go);
    auto* popup = go->AddComponent<GUIPopup>();
    popup->showHideAnimation = animation;
    std::vector<PopupState> seen;
    // The expected list opens with Hided although nothing has been shown yet, so the observer must
    // be attached before the first show.
    auto subscription = popup->State().Subscribe([&](PopupState s) { seen.push_back(s); });
    Frames(1);
    EXPECT_FALSE(popup->IsVisible());

    popup->ShowPopup();
    EXPECT_EQ(step->checks, 1) << "an inactive tutorial step is still asked";
    EXPECT_TRUE(popup->IsVisible());
    Frames(30);
    popup->HidePopup();
    Frames(30);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(seen, (std::vector<PopupState>{PopupState::Hided, PopupState::Appearing, PopupState::Appeared,
                                             PopupState::Hiding, PopupState::Hided}));
    subscription.Dispose();
}

TEST_F(GUIPopupTest, ShownInItsFirstFrameStillReachesAppeared)
{
    auto* popup = wnx::test::MakePopup<GUIPopup>("Popup");
    // No frame runs between creation and this call, so the request arrives before the popup has
    // had its first frame.
    popup->ShowPopup(0.1f);
    Frames(40);
    EXPECT_EQ(popup->State().Value(), PopupState::Appeared);
}

TEST_F(GUIPopupTest, ACopyHasItsOwnStateAndAnimation)
{
    auto* popup = wnx::test::MakePopup<GUIPopup>("Popup");
    Frames(1);
    auto* copy = engine::Object::Instantiate(popup);
    Frames(1);
    copy->ShowPopup();
    Frames(30);
    EXPECT_EQ(copy->State().Value(), PopupState::Appeared);
    EXPECT_EQ(popup->State().Value(), PopupState::Hided);
    EXPECT_NE(copy->showHideAnimation.Get(), popup->showHideAnimation.Get());
}

} // namespace
