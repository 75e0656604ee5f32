#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFactory.h"
#include "lobby/shell/MainViewPipScroll.h"
#include "lobby/shell/StartMinigameButton.h"

#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Lobby::Shell::test {
namespace {

// A list of `n` start buttons (the first a challenge) in a scroll view tall enough to scroll,
// and the pip column built for them.
class PipScrollTest : public wnx::test::EngineTest {
protected:
    void Build(int n)
    {
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        scroll = engine::UiFactory::CreateScrollView(canvas->GetTransform(), "List", {600.f, 100.f});
        buttons.clear();
        for (int i = 0; i < n; ++i) {
            engine::RectTransform* rect = engine::UiFactory::CreateRect(scroll->Content(), "Game" + std::to_string(i), {600.f, 280.f});
            auto* button = rect->GetGameObject()->AddComponent<StartMinigameButton>();
            button->data.isChallenge = i == 0;
            buttons.push_back(button);
        }
        engine::RectTransform* column = engine::UiFactory::CreateRect(canvas->GetTransform(), "Pips", {40.f, 300.f});
        pips = column->GetGameObject()->AddComponent<MainViewPipScroll>();
        pips->data.scrollRect = scroll;
        engine::Image* dot = engine::UiFactory::CreateImage(canvas->GetTransform(), "Pip", {20.f, 20.f});
        pips->data.pipButton = dot->GetGameObject()->AddComponent<PipButton>();
        dot->GetGameObject()->SetActive(false);
        Frames(2);
        pips->OnListUpdated(buttons);
        Frames(1);
    }
    // A drag that leaves the list at `y`: the scroll view reports the position, then the drag ends.
    void DragReleasedAt(float y)
    {
        scroll->SetVerticalNormalizedPosition(y);
        pips->UpdateScrollVal({0.f, y});
        pips->DragEnd();
    }
    int FocusIndex() const
    {
        for (std::size_t i = 0; i < pips->Pips().size(); ++i)
            if (pips->Pips()[i].Get() == pips->FocusPip()) return static_cast<int>(i);
        return -1;
    }

    engine::ScrollRect* scroll = nullptr;
    MainViewPipScroll* pips = nullptr;
    std::vector<StartMinigameButton*> buttons;
};

TEST_F(PipScrollTest, SlotsAndCentresFollowTheNumberOfGames)
{
    struct Case {
        int n;
        std::vector<glm::vec2> slots;
        std::vector<float> centres;
    };
    const float third = 0.8f / 3.f;
    const Case cases[] = {
        {1, {{1.f, 0.9f}}, {1.f}},
        {2, {{1.f, 0.9f}, {0.1f, 0.f}}, {1.f, 0.f}},
        {5,
         {{1.f, 0.9f}, {0.9f, 0.9f - third}, {0.9f - third, 0.1f + third}, {0.1f + third, 0.1f}, {0.1f, 0.f}},
         {1.f, 0.9f - third / 2.f, 0.5f, 0.1f + third / 2.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Build(c.n);
        ASSERT_EQ(pips->Pips().size(), static_cast<std::size_t>(c.n));
        ASSERT_EQ(pips->PipValRange().size(), c.slots.size());
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_NEAR(pips->PipValRange()[i].x, c.slots[i].x, 1e-5f) << i;
            EXPECT_NEAR(pips->PipValRange()[i].y, c.slots[i].y, 1e-5f) << i;
            EXPECT_NEAR(pips->Pips()[i]->CenterPos(), c.centres[i], 1e-5f) << i;
            EXPECT_EQ(pips->Pips()[i]->minigameButton(), buttons[i]);
        }
        EXPECT_EQ(FocusIndex(), 0) << "a rebuild focuses the first game";
        EXPECT_EQ(pips->Pips()[0]->GetTransform()->LocalScale(), pips->Pips()[0]->data.sizeFocus);
        if (c.n > 1) {
            EXPECT_EQ(pips->Pips()[1]->GetTransform()->LocalScale(), pips->Pips()[1]->data.sizeBase);
        }
    }
}

TEST_F(PipScrollTest, TheEndOfADragSnapsToTheGameWhoseSlotHoldsThePosition)
{
    struct Case {
        int n;
        float releasedAt;
        int snapped; // -1: no glide
        float target;
    };
    const Case cases[] = {
        {1, 0.3f, 0, 1.f},   // the one pip is both first and last
        {2, 0.5f, -1, 0.f},  // between the two end slots: no snap
        {2, 0.05f, 1, 0.f},
        {5, 0.55f, 2, 0.5f}, // the third game's slot
        {5, 0.95f, 0, 1.f},
        {5, 0.75f, 1, 0.9f - 0.4f / 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << " games released at " << c.releasedAt);
        Build(c.n);
        // The glide started by the rebuild has to finish first, or a count of running glides after
        // the release would say nothing about the release.
        ASSERT_TRUE(wnx::test::RunUntil([&] { return pips->RunningGlides() == 0; }, 300, "the first glide"));
        DragReleasedAt(c.releasedAt);
        // Without a snap the list stays where the drag left it, and the target of the case is not
        // used.
        if (c.snapped < 0) {
            EXPECT_EQ(pips->RunningGlides(), 0);
            EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.releasedAt, 1e-4f);
            continue;
        }
        // A release at 0.75 with five games falls in the slot from 0.9 to 0.633, so the list heads
        // for that slot's middle, about 0.767.
        EXPECT_NEAR(pips->TargetScrollPos(), c.target, 1e-5f);
        EXPECT_EQ(FocusIndex(), c.snapped);
        ASSERT_TRUE(wnx::test::RunUntil([&] { return pips->RunningGlides() == 0; }, 600, "the glide to arrive"));
        EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), c.target);
    }
}

TEST_F(PipScrollTest, APressOnTheCentredFocusedPipChangesNothingAndAGlideRunsItsCompletionOnArrival)
{
    Build(5);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return pips->RunningGlides() == 0; }, 300, "the first glide"));
    int completed = 0;
    // The rebuild focused the first game and its glide has ended, so this asks for the place where
    // the list already stands.
    pips->ScrollToButton(buttons[0], [&] { ++completed; });
    EXPECT_EQ(pips->RunningGlides(), 0);
    Frames(2);
    EXPECT_EQ(completed, 0) << "already there: no glide, no completion";

    pips->ScrollToButton(buttons[3], [&] { ++completed; });
    EXPECT_EQ(FocusIndex(), 3);
    EXPECT_EQ(completed, 0);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return completed == 1; }, 600, "the completion"));
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), pips->Pips()[3]->CenterPos());

    // A press of the pip itself glides faster than a scroll press.
    pips->Pips()[0]->OnPressed();
    int fast = 0;
    // Both timed glides cover the same distance, between 1 and about 0.233 in opposite directions,
    // so their frame counts can be compared. The limit of 600 keeps a stuck glide from hanging the
    // test.
    while (pips->RunningGlides() > 0 && fast < 600) {
        Frames(1);
        ++fast;
    }
    // A scroll press may come without a completion.
    pips->ScrollToButton(buttons[3], nullptr);
    int slow = 0;
    while (pips->RunningGlides() > 0 && slow < 600) {
        Frames(1);
        ++slow;
    }
    EXPECT_LT(fast, slow);
}

TEST_F(PipScrollTest, AnEmptyListHasNoPipsAndADragEndDoesNothing)
{
    Build(0);
    EXPECT_TRUE(pips->Pips().empty());
    // A position and a drag end are still reported to the column here, and neither may start a
    // glide or find a focus.
    DragReleasedAt(0.4f);
    EXPECT_EQ(pips->RunningGlides(), 0);
    EXPECT_EQ(pips->FocusPip(), nullptr);
}

} // namespace
} // namespace Lobby::Shell::test
