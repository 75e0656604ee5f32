#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "lobby/screens/RouletteWheel.h"
#include "lobby/screens/RouletteWheelControls.h"

#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lobby::Screens {
namespace {

using States = RouletteWheel::RotationStates;
using Visual = RouletteWheelItem::VisualStates;

// The state machine's gate, open to the test.
class GateWheel final : public RouletteWheel {
public:
    using RouletteWheel::ChangeRotationState;
};

// Components of one wheel in a started container, without a wheel controller.
class RouletteWheelPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Engine::Reset();
        _container = engine::GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
        _root = engine::UiFactory::CreateRect(engine::UiFactory::CreateCanvas("Canvas")->GetTransform(), "Root");
    }
    void TearDown() override
    {
        _container->Dispose();
        engine::Engine::Reset();
    }
    void Start()
    {
        // This is the one root given to the rebuild, so the tests put their components under _root
        // before they call Start.
        engine::GameObject* roots[] = {_root->GetGameObject()};
        _container->RebuildDependancies(roots);
        _container->Load();
        _container->DependancyStart();
    }

    // An item with a look for "ticket" and "timer", and the skip looks.
    RouletteWheelItem* MakeItem()
    {
        auto* rect = engine::UiFactory::CreateRect(_root, "Item");
        auto* item = rect->GetGameObject()->AddComponent<RouletteWheelItem>();
        for (const char* category : {"ticket", "timer"}) {
            auto* look = engine::UiFactory::CreateRect(rect, std::string("Look_") + category);
            auto* highlight = engine::UiFactory::CreateRect(look, "Highlight");
            engine::Text* count = engine::UiFactory::CreateText(look, "Count", "");
            item->data.itemConfigs.push_back(
                {look->GetGameObject(), highlight->GetGameObject(), category, {}, count, {}});
        }
        item->data.skipRoot = engine::UiFactory::CreateRect(rect, "Skip")->GetGameObject();
        item->data.skipHighlightRoot = engine::UiFactory::CreateRect(rect, "SkipHighlight")->GetGameObject();
        return item;
    }

    MinigameCommons::DependancyContainer* _container = nullptr;
    engine::RectTransform* _root = nullptr;
};

TEST_F(RouletteWheelPartsTest, AnItemShowsItsCategorysLookItsCountAndItsArrowAsItsStateAsks)
{
    RouletteWheelItem* item = MakeItem();
    Start();
    auto shown = [&](const char* category) {
        for (const auto& config : item->data.itemConfigs)
            if (config.Category == category) return config.Root->ActiveSelf();
        return false;
    };
    auto config = [&](const char* category) -> const RouletteWheelItem::ItemConfig& {
        return item->data.itemConfigs[std::string(category) == "ticket" ? 0 : 1];
    };
    const struct {
        const char* category;
        const char* material;
        bool skip;
        Visual state;
        bool look, count, highlight, skipLook, skipHighlight;
    } cases[] = {
        {"ticket", "ticket", false, Visual::Visible, true, true, false, false, false},
        {"ticket", "ticket", false, Visual::Highlight, true, true, true, false, false},
        {"ticket", "ticket", false, Visual::Hided, false, false, false, false, false},
        {"timer", "CutTimer", false, Visual::Visible, true, false, false, false, false},  // a cut-timer never shows a count
        {"timer", "CutTimer", true, Visual::Visible, false, false, false, true, false},   // the arrow alone
        {"timer", "CutTimer", true, Visual::Highlight, false, false, true, true, true},
        {"timer", "CutTimer", true, Visual::Hided, false, false, false, false, false},    // hidden: no arrow either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + std::to_string(static_cast<int>(c.state)) + (c.skip ? " skip" : ""));
        item->SetIsSkip(false);
        item->Init(7, 2, c.category, c.material, 3);
        item->SetIsSkip(c.skip);
        if (c.state == Visual::Highlight) item->HighLight();
        if (c.state == Visual::Hided) item->Hide();
        EXPECT_EQ(shown(c.category), c.look);
        EXPECT_EQ(config(c.category).CountLabel->GetGameObject()->ActiveSelf(), c.count);
        EXPECT_EQ(config(c.category).CountLabel->GetText(), "3");
        EXPECT_EQ(config(c.category).HighlightRoot->ActiveSelf(), c.highlight);
        EXPECT_EQ(item->data.skipRoot->ActiveSelf(), c.skipLook);
        EXPECT_EQ(item->data.skipHighlightRoot->ActiveSelf(), c.skipHighlight);
        EXPECT_FALSE(shown(std::string(c.category) == "ticket" ? "timer" : "ticket")) << "one look at a time";
    }
    // A category without a look shows none and no count, and still keeps its prize.
    item->Init(9, 0, "booster", "time_slow", 2);
    EXPECT_FALSE(shown("ticket"));
    EXPECT_FALSE(shown("timer"));
    EXPECT_EQ(item->LotId(), 9);
    EXPECT_EQ(item->Category(), "booster");
}

// Tries all 81 pairs of the nine resting states on one wheel. RewardError is left out of the list
// because the wheel does not rest in it, and it serves as the way back to Stay before each pair.
TEST_F(RouletteWheelPartsTest, TheStateMovesOnlyForwardExceptToAnErrorAndBackToStayFromTheRewardStates)
{
    auto* wheel = _root->GetGameObject()->AddComponent<GateWheel>();
    Start();
    // The list must follow the numeric order of the enum, because the walk below stops at the
    // first state whose number is above the start state.
    const std::vector<States> order = {States::Stay, States::StartSpin, States::Acceleration, States::ConstantRotation,
                                       States::PreBrake, States::Deceleration, States::StopEffect, States::RewardStay,
                                       States::RewardCollect};
    // From each state, every request: taken when forward, to RewardError, or to Stay from the
    // reward states and the error.
    for (States from : order) {
        for (States to : order) {
            wheel->ChangeRotationState(States::RewardError); // rests in Stay
            ASSERT_EQ(wheel->RotationState().Value(), States::Stay);
            // Walks up from Stay to the start state. For Acceleration the requests are Stay,
            // StartSpin, Acceleration; the first one changes nothing, as the wheel is already in
            // Stay.
            for (States step : order) {
                if (static_cast<int>(step) > static_cast<int>(from)) break;
                wheel->ChangeRotationState(step);
            }
            ASSERT_EQ(wheel->RotationState().Value(), from);
            wheel->ChangeRotationState(to);
            // RewardCollect to Stay is taken, while Deceleration to Stay and RewardCollect to
            // RewardStay are refused and leave the state as it was. A request for the current
            // state gives the same value either way.
            const bool back = to == States::Stay && (from == States::RewardStay || from == States::RewardCollect);
            const bool taken = static_cast<int>(to) > static_cast<int>(from) || back;
            EXPECT_EQ(wheel->RotationState().Value(), taken ? to : from)
                << static_cast<int>(from) << " -> " << static_cast<int>(to);
        }
    }
    // The error is taken from anywhere and goes straight back to Stay.
    wheel->ChangeRotationState(States::RewardError);
    wheel->ChangeRotationState(States::StartSpin);
    // A jump over several states is a forward move too, so the wheel is in Deceleration when the
    // observer subscribes.
    wheel->ChangeRotationState(States::Deceleration);
    std::vector<States> seen;
    rx::CompositeDisposable watch;
    // Subscribing delivers the current value at once, which is why the first entry seen is
    // Deceleration and not a result of the error.
    wheel->RotationState().Subscribe([&](States s) { seen.push_back(s); }).AddTo(watch);
    wheel->ChangeRotationState(States::RewardError);
    // Later observers hear the Stay that the error's entry published from inside its own
    // notification.
    EXPECT_EQ(seen.front(), States::Deceleration);
    EXPECT_EQ(seen.back(), States::Stay);
    EXPECT_EQ(wheel->RotationState().Value(), States::Stay);
    watch.Dispose();
}

// Feeds the pointer a wheel angle frame by frame, first down by 720 degrees and then back up, and
// compares the click counts after each half.
TEST_F(RouletteWheelPartsTest, ThePointerClicksWhenADropEndsWhileTheWheelTurnsInItsSpinDirection)
{
    auto* pointerRect = engine::UiFactory::CreateRect(_root, "Pointer");
    auto* pointer = pointerRect->GetGameObject()->AddComponent<RouletteWheelPointer>();
    Start();
    // Ten segments of 36 degrees: turning the spin way, an edge passes every 36 degrees.
    float angle = 0.f;
    for (int frame = 0; frame < 120; ++frame) {
        // A falling angle is the spin direction. At 6 degrees a frame an edge passes every 6
        // frames, a tenth of a second, and 120 frames make 720 degrees.
        angle -= 6.f;
        pointer->UpdatePos(angle);
        // The frame runs after the new angle is set, which gives the pointer time to drop between
        // two edges.
        engine::Engine::RunFrames(1, 1.f / 60.f);
    }
    const int forward = pointer->Clicks();
    // The range leaves room for two edges without a finished drop, but not for more than one click
    // per edge.
    EXPECT_GE(forward, 18) << "720 degrees pass twenty edges";
    EXPECT_LE(forward, 20);
    // Turning back: the pointer still lifts and drops, silently.
    for (int frame = 0; frame < 120; ++frame) {
        angle += 6.f;
        pointer->UpdatePos(angle);
        engine::Engine::RunFrames(1, 1.f / 60.f);
    }
    // The counter is not reset between the halves, so an equal value means the way back added no
    // click.
    EXPECT_EQ(pointer->Clicks(), forward);
}

} // namespace
} // namespace Lobby::Screens
