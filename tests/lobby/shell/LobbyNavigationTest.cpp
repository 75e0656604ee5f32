#include "engine/anim/Animator.h"
#include "engine/ui/EventSystem.h"
#include "lobby/shell/BalanceCounters.h"

#include "lobby/shell/MainViewGamePart.h"
#include "tests/lobby/shell/LobbyTestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lobby::Shell::test {
namespace {

using Pair = std::pair<std::string, std::string>;
using OpenList = std::vector<Pair>;

class LobbyNavigationTest : public wnx::test::MessageBoxTest, public LobbyTestBase {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        if (HasFatalFailure()) return;
        BuildLobby();
    }
    void TearDown() override
    {
        Close();
        MessageBoxTest::TearDown();
    }
    int Active() const { return bar->data.animator->GetInteger(SwitchMainViewStatesBar::ActiveParameter); }
    using LobbyTestBase::Active;

    void Record()
    {
        // Starts a fresh list, so a test can leave out the slides that brought it to its starting
        // point. Needs an opened lobby, as switcher is null before Open.
        _moves.clear();
        _movesSubscription = switcher->OnPartMovement().Subscribe([this](const Switcher::MoveData& m) { _moves.push_back(m); });
    }
    std::vector<Switcher::MoveData> _moves;
    // Declared after _moves and so destroyed before it, because the callback writes to that list.
    rx::Disposable _movesSubscription;
};

TEST_F(LobbyNavigationTest, OpensOnTheAnimatorsDefaultWithTheOthersParked)
{
    Open();
    EXPECT_EQ(Current(), PartTypes::Game);
    EXPECT_TRUE(Active(PartTypes::Game));
    for (PartTypes other : {PartTypes::Shop, PartTypes::Spin, PartTypes::Leaders, PartTypes::Social})
        EXPECT_TRUE(Parked(other)) << PartTypeName(other);
    // The parking place is 40 widths away on both axes, 40 * 1080 = 43200, far from where a slide
    // passes.
    EXPECT_EQ(view->DisabledPosition(), glm::vec3(40.f * Width(), 40.f * Width(), 0.f));
    // Compares the whole list, so a second open event at start-up would fail as well.
    EXPECT_EQ(Opens(), (OpenList{{"game_open", "start"}}));
    EXPECT_EQ(Active(), 2);
}

TEST_F(LobbyNavigationTest, OpensOnThePartItsSceneParameterNames)
{
    SwitchMainViewStatesBar::DIParams params;
    params.InitialPart = PartTypes::Spin;
    // Bound before Open, because Open starts the container and the first part is chosen then.
    container->Bind(&params);
    Open();
    EXPECT_EQ(Current(), PartTypes::Spin);
    // The Game part is deactivated once its first layout has been computed and frozen.
    engine::Engine::RunFrames(MainViewGamePart::LayoutFrames, wnx::test::kFrameTime);
    EXPECT_TRUE(Parked(PartTypes::Game));
    EXPECT_FALSE(switcher->InProgress()) << "the first part does not slide in";
    // A part named by the parameter is reported as "from_minigame", where the default start
    // reports "start".
    EXPECT_EQ(Opens(), (OpenList{{"spin_open", "from_minigame"}}));
    EXPECT_EQ(Active(), 1);
}

TEST_F(LobbyNavigationTest, ATabSlidesAndTheOpenEventGoesOutAtTheSlidesStart)
{
    Open();
    ASSERT_TRUE(driver.Click("LobbyScreen/LobbyCanvas/TabBar/Tab_LeadersPart")) << driver.LastFailure();
    // The new part is current as soon as the slide begins, not when it ends.
    EXPECT_EQ(Current(), PartTypes::Leaders);
    EXPECT_TRUE(switcher->InProgress());
    EXPECT_EQ(Opens().back(), (Pair{"leaders_open", "tap"}));
    EXPECT_EQ(Active(), 3);
    ASSERT_TRUE(UntilSettled());
    // A part at rest on the screen has x = 0.
    EXPECT_EQ(X(PartTypes::Leaders), 0.f);
    EXPECT_TRUE(Parked(PartTypes::Game));

    // Leftwards: Leaders leaves to the right, Spin comes in from the left.
    Record();
    // Recording began after the first slide had ended, so the list holds this slide only.
    bar->SetState(PartTypes::Spin, "tap");
    EXPECT_EQ(Current(), PartTypes::Spin);
    // Each part's slide opens with a Begin record.
    auto first = [this](PartTypes part) {
        // The list is in order of arrival, so the first match is the part's opening record.
        for (const Switcher::MoveData& m : _moves)
            if (m.Part == part) return m;
        ADD_FAILURE() << "no record of " << PartTypeName(part);
        // An empty record lets the remaining checks run and report after the failure above.
        return Switcher::MoveData{};
    };
    EXPECT_EQ(first(PartTypes::Leaders).Direction, Switcher::SwipeType::CenterToRight);
    EXPECT_EQ(first(PartTypes::Leaders).State, Switcher::MoveState::Begin);
    EXPECT_EQ(first(PartTypes::Spin).Direction, Switcher::SwipeType::LeftToCenter);
    EXPECT_EQ(first(PartTypes::Spin).State, Switcher::MoveState::Begin);
    EXPECT_EQ(first(PartTypes::Spin).FromPart, PartTypes::Leaders);
    EXPECT_EQ(first(PartTypes::Spin).ToPart, PartTypes::Spin);
    EXPECT_TRUE(Active(PartTypes::Leaders)) << "parked only when its slide completes";
    ASSERT_TRUE(UntilSettled());
    EXPECT_TRUE(Parked(PartTypes::Leaders));
    EXPECT_EQ(X(PartTypes::Spin), 0.f);
    EXPECT_EQ(_moves.back().State, Switcher::MoveState::Complete);
}

TEST_F(LobbyNavigationTest, ASwitchDuringASlideAndOneToTheCurrentPartAreIgnored)
{
    Open();
    bar->SetState(PartTypes::Social, "tap");
    // Two frames put the next call in the middle of the slide.
    engine::Engine::RunFrames(2, wnx::test::kFrameTime);
    // Dropped, not queued: after the slide has ended Shop is still parked.
    bar->SetState(PartTypes::Shop, "tap");
    EXPECT_EQ(Current(), PartTypes::Social);
    ASSERT_TRUE(UntilSettled());
    EXPECT_TRUE(Parked(PartTypes::Shop));
    // Counted before the repeated call, to show that a switch to the current part sends no second
    // open event.
    const std::size_t sent = Opens().size();
    bar->SetState(PartTypes::Social, "tap");
    EXPECT_FALSE(switcher->InProgress());
    EXPECT_EQ(Opens().size(), sent);
}

TEST_F(LobbyNavigationTest, AStateButtonPressedDuringASlideSoundsAndReportsButDoesNotSwitch)
{
    Open();
    auto* toWheels = engine::UiTestDriver::Find("LobbyScreen/LobbyCanvas/TopBar/Spins")->GetComponent<SetMainViewUIStateBehaviour>();
    toWheels->data.analyticsEventName = "spins_counter_click";
    bar->SetState(PartTypes::Leaders, "tap");
    ASSERT_TRUE(driver.Click("LobbyScreen/LobbyCanvas/TopBar/Spins")) << driver.LastFailure();
    EXPECT_EQ(Current(), PartTypes::Leaders);
    EXPECT_EQ(events.back().name, "spins_counter_click");
    ASSERT_TRUE(UntilSettled());
    ASSERT_TRUE(driver.Click("LobbyScreen/LobbyCanvas/TopBar/Spins")) << driver.LastFailure();
    EXPECT_EQ(Current(), PartTypes::Spin);
    EXPECT_EQ(Opens().back(), (Pair{"spin_open", "counter"}));
}

// One drag starting from the Game part, with the part that should be current once everything has
// settled. Width is 1080, so -0.2 over 8 frames is 216 units at 27 a frame, and -0.6 over 30
// frames is 648 units, past the half at 540. The tiny case also runs at 27 a frame (108 units in
// 4), so its short distance is what sends it back. Holding still before lifting takes away the
// speed.
struct DragCase {
    const char* what;
    float fraction;  // of the screen's width, negative leftwards
    int frames;      // of finger movement
    int holdFrames;  // still, before lifting
    PartTypes expected;
};

TEST_F(LobbyNavigationTest, ADragCompletesWhenFastOrPastHalfAndSlidesBackOtherwise)
{
    const std::vector<DragCase> cases = {
        {"fast and short, leftwards", -0.2f, 8, 0, PartTypes::Leaders},
        {"fast and short, rightwards", 0.2f, 8, 0, PartTypes::Spin},
        {"slow and short", -0.2f, 8, 12, PartTypes::Game},
        {"slow and long", -0.6f, 30, 12, PartTypes::Leaders},
        {"fast but tiny", -0.1f, 4, 0, PartTypes::Game},
    };
    Open();
    for (const DragCase& c : cases) {
        // Each case starts from Game. When the case before ended there, the call is ignored and
        // the wait ends at once.
        bar->SetState(PartTypes::Game, "tap");
        ASSERT_TRUE(UntilSettled()) << c.what;
        ASSERT_EQ(Current(), PartTypes::Game) << c.what;
        // Cleared after the return to Game, so that the open event of that switch is not counted
        // for the drag.
        events.clear();
        Drag(c.fraction, c.frames, c.holdFrames);
        ASSERT_TRUE(UntilSettled()) << c.what;
        EXPECT_EQ(Current(), c.expected) << c.what;
        EXPECT_EQ(X(c.expected), 0.f) << c.what;
        // Game and its two neighbours are the parts a drag from Game can bring in, so these are
        // the ones checked.
        for (PartTypes p : {PartTypes::Spin, PartTypes::Game, PartTypes::Leaders})
            if (p != c.expected) {
                EXPECT_TRUE(Parked(p)) << c.what << ": " << PartTypeName(p);
            }
        // A drag that slides back has opened nothing and so must report nothing.
        if (c.expected == PartTypes::Game) {
            EXPECT_TRUE(Opens().empty()) << c.what;
        } else {
            EXPECT_EQ(Opens(), (OpenList{{std::string(PartOpenEventName(c.expected)), "swipe"}})) << c.what;
        }
    }
}

TEST_F(LobbyNavigationTest, TheNeighbourFollowsTheFingerAndTheEventSystemIsOffMeanwhile)
{
    Open();
    engine::EventSystem* eventSystem = engine::EventSystem::Current();
    ASSERT_NE(eventSystem, nullptr);
    // Injected step by step and not through Finger, because the checks have to happen while the
    // finger is down.
    engine::Input::Inject(engine::InputEvent::TouchDown(7, {700.f, 1100.f}));
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    engine::Input::Inject(engine::InputEvent::TouchMove(7, {650.f, 1100.f}));
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    EXPECT_TRUE(gestures->IsSwipeInProgress());
    EXPECT_FALSE(eventSystem->IsEnabled()) << "buttons under the finger would still be pressed";
    engine::Input::Inject(engine::InputEvent::TouchMove(7, {450.f, 1100.f}));
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    // The swipe counts from 650, where it was recognised, not from the touch at 700: 450 - 650 =
    // -200.
    EXPECT_EQ(X(PartTypes::Game), -200.f);
    EXPECT_TRUE(Active(PartTypes::Leaders));
    // The neighbour stays one width to the right of the moving part: 1080 - 200 = 880.
    EXPECT_EQ(X(PartTypes::Leaders), Width() - 200.f);
    engine::Input::Inject(engine::InputEvent::TouchUp(7, {450.f, 1100.f}));
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    EXPECT_TRUE(eventSystem->IsEnabled());
}

TEST_F(LobbyNavigationTest, AShortVerticalMoveLocksTheTouch)
{
    Open();
    // A plain vertical drag first: 60 units, after which nothing slides.
    Finger({700.f, 1100.f}, {700.f, 1040.f}, 2);
    EXPECT_FALSE(switcher->InProgress());
    engine::Input::Inject(engine::InputEvent::TouchDown(7, {700.f, 1100.f}));
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    // The same 60 units again, but now the finger stays down and turns sideways.
    engine::Input::Inject(engine::InputEvent::TouchMove(7, {700.f, 1040.f}));
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    // Twelve moves from 650 to 100. Without the vertical start this would be a swipe across more
    // than half the width.
    for (float x = 650.f; x >= 100.f; x -= 50.f) {
        engine::Input::Inject(engine::InputEvent::TouchMove(7, {x, 1040.f}));
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    }
    EXPECT_FALSE(gestures->IsSwipeInProgress());
    EXPECT_EQ(X(PartTypes::Game), 0.f);
    engine::Input::Inject(engine::InputEvent::TouchUp(7, {100.f, 1040.f}));
    engine::Engine::RunFrames(2, wnx::test::kFrameTime);
    EXPECT_EQ(Current(), PartTypes::Game);
    EXPECT_TRUE(Parked(PartTypes::Leaders));
}

TEST_F(LobbyNavigationTest, ATouchStartingOnBlockingUiNeverSwipes)
{
    Open();
    const glm::vec2 strip = engine::UiTestDriver::ScreenCenter("LobbyScreen/LobbyCanvas/MainUIView/GamePart/GamesStrip");
    // 500 units in 6 frames is about 83 a frame, faster than the short drags that do switch, so
    // only the starting point can explain that nothing moves.
    Finger(strip, strip - glm::vec2(500.f, 0.f), 6);
    EXPECT_FALSE(switcher->InProgress());
    EXPECT_EQ(Current(), PartTypes::Game);
    EXPECT_EQ(X(PartTypes::Game), 0.f);
}

TEST_F(LobbyNavigationTest, AnOutwardDragOnTheFirstOrLastPartMovesNothing)
{
    Open();
    // Shop is the leftmost part and is dragged right, Social is the rightmost and is dragged left;
    // neither has a neighbour on the side that would come in.
    for (auto [part, fraction] : {std::pair{PartTypes::Shop, 0.5f}, std::pair{PartTypes::Social, -0.5f}}) {
        bar->SetState(part, "tap");
        ASSERT_TRUE(UntilSettled());
        events.clear();
        Drag(fraction, 20, 0);
        // Read right after the release, before the wait below, so a part that had followed the
        // finger would show here.
        EXPECT_EQ(X(part), 0.f) << PartTypeName(part);
        // The slide started at release has nowhere to go.
        ASSERT_TRUE(wnx::test::RunUntil([&] { return !switcher->InProgress(); }, 2, "the release's slide to end"));
        EXPECT_EQ(X(part), 0.f);
        EXPECT_EQ(Current(), part);
        EXPECT_TRUE(Opens().empty());
        // Spin lies next to Shop and Leaders next to Social. They are the inward neighbours and
        // must not be switched on by an outward drag.
        for (MainUIViewPart* other : {Part(PartTypes::Spin), Part(PartTypes::Leaders)})
            EXPECT_FALSE(other->GetGameObject()->ActiveSelf()) << PartTypeName(other->PartType());
    }
}

TEST_F(LobbyNavigationTest, LockersBlockSwipesButNotSwitchesAndMessageBoxesBlockBoth)
{
    Open();
    int owner = 0;
    gestures->AddLocker(&owner);
    Drag(-0.6f, 20, 0);
    ASSERT_TRUE(UntilSettled());
    EXPECT_EQ(Current(), PartTypes::Game);
    bar->SetState(PartTypes::Leaders, "tap");
    EXPECT_EQ(Current(), PartTypes::Leaders) << "a locker leaves switches alone";
    ASSERT_TRUE(UntilSettled());
    gestures->RemoveLocker(&owner);

    auto message = std::make_shared<MessageEvent>();
    message->text = "Hello";
    message->buttonLabels = {"OK"};
    Post(message);
    ASSERT_TRUE(UntilUp(kSimple));
    EXPECT_TRUE(switcher->IsDragDisabled());
    Drag(-0.6f, 20, 0);
    bar->SetState(PartTypes::Game, "tap");
    EXPECT_EQ(Current(), PartTypes::Leaders);
    EXPECT_FALSE(switcher->InProgress());
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    ASSERT_TRUE(UntilNoBoxIsOpen());
    EXPECT_FALSE(switcher->IsDragDisabled());
    Drag(-0.6f, 20, 0);
    ASSERT_TRUE(UntilSettled());
    EXPECT_EQ(Current(), PartTypes::Social);
}

// Whatever interrupts a swipe, the finger's buttons work again and the parts go back.
TEST_F(LobbyNavigationTest, ASwipeInterruptedByALockerOrAMessageBoxSlidesBackWithTheEventSystemOn)
{
    Open();
    for (const char* interruption : {"locker", "message box"}) {
        engine::Input::Inject(engine::InputEvent::TouchDown(7, {800.f, 1100.f}));
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        // Eight moves down to 200, 600 units from the touch and past half the width. Distance
        // alone would complete this swipe, so only the interruption can send it back.
        for (float x = 760.f; x >= 200.f; x -= 80.f) {
            engine::Input::Inject(engine::InputEvent::TouchMove(7, {x, 1100.f}));
            engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        }
        ASSERT_TRUE(gestures->IsSwipeInProgress()) << interruption;
        ASSERT_LT(X(PartTypes::Game), -300.f);
        // Lives for one pass of the loop, and its locker is removed before the pass ends.
        int owner = 0;
        if (std::string_view(interruption) == "locker") {
            gestures->AddLocker(&owner);
        } else {
            auto message = std::make_shared<MessageEvent>();
            message->text = "Hello";
            message->buttonLabels = {"OK"};
            Post(message);
        }
        // The finger stays down until the interruption has been seen.
        ASSERT_TRUE(wnx::test::RunUntil([&] { return !gestures->IsSwipeInProgress(); }, 120, "the swipe to end"))
            << interruption;
        engine::Input::Inject(engine::InputEvent::TouchUp(7, {200.f, 1100.f}));
        ASSERT_TRUE(UntilSettled()) << interruption;
        EXPECT_NE(engine::EventSystem::Current(), nullptr) << interruption;
        EXPECT_EQ(Current(), PartTypes::Game) << interruption;
        EXPECT_EQ(X(PartTypes::Game), 0.f) << interruption;
        EXPECT_TRUE(Parked(PartTypes::Leaders)) << interruption;
        // The interruption has to be cleared before the closing drag, which it would block as
        // well.
        if (std::string_view(interruption) == "locker") {
            gestures->RemoveLocker(&owner);
        } else {
            ASSERT_TRUE(Press(kSimple, "OkButton"));
            ASSERT_TRUE(UntilNoBoxIsOpen());
        }
        Drag(-0.6f, 20, 0);
        ASSERT_TRUE(UntilSettled()) << interruption;
        EXPECT_EQ(Current(), PartTypes::Leaders) << interruption << ": swiping works again";
        // Back to Game, because the next interruption expects to start from there.
        bar->SetState(PartTypes::Game, "tap");
        ASSERT_TRUE(UntilSettled());
    }
}

// The lobby canvas's centre need not be x = 0: a drag is measured from it.
TEST_F(LobbyNavigationTest, TheDragFractionIsMeasuredFromTheCentrePoint)
{
    auto* centre = engine::UiFactory::CreateRect(nullptr, "OffCentre", {1080.f, 1920.f});
    centre->SetAnchoredPosition({300.f, 0.f});
    Open();
    switcher->data.canvasTransform = centre;
    // Points are taken when the switcher starts: start it again with the new canvas.
    switcher->Start();
    bar->SetState(PartTypes::Leaders, "tap");
    ASSERT_TRUE(UntilSettled());
    ASSERT_EQ(X(PartTypes::Leaders), 300.f);
    Drag(-0.42f, 20, 12);
    ASSERT_TRUE(UntilSettled());
    EXPECT_EQ(Current(), PartTypes::Leaders) << "a slow drag short of half the span slides back";
    EXPECT_EQ(X(PartTypes::Leaders), 300.f);
    Drag(0.42f, 20, 12);
    ASSERT_TRUE(UntilSettled());
    EXPECT_EQ(Current(), PartTypes::Leaders);
}

TEST_F(LobbyNavigationTest, TheStickyBarStaysBetweenItsPartsAndRidesOutWithOne)
{
    Open();
    auto* sticky = engine::UiTestDriver::Find("LobbyScreen/LobbyCanvas/StickyBar")->GetComponent<engine::RectTransform>();
    // Taken before the first slide, as the place the bar is compared with later.
    const glm::vec2 rest = sticky->AnchoredPosition();
    std::vector<float> xs;
    // Samples the bar at each movement record, so a shift in the middle of a slide is noticed even
    // if the bar comes back. Declared after the locals its callback refers to, and so destroyed
    // before them.
    auto subscription = switcher->OnPartMovement().Subscribe([&](const Switcher::MoveData&) { xs.push_back(sticky->AnchoredPosition().x); });
    bar->SetState(PartTypes::Leaders, "tap");
    ASSERT_TRUE(UntilSettled());
    // Game and Leaders both show the bar, so it must not move at all between them.
    for (float x : xs) EXPECT_EQ(x, rest.x);
    EXPECT_TRUE(engine::UiTestDriver::IsShown("LobbyScreen/LobbyCanvas/StickyBar/ControlRoot"));

    bar->SetState(PartTypes::Game, "tap");
    ASSERT_TRUE(UntilSettled());
    xs.clear();
    bar->SetState(PartTypes::Spin, "tap");
    // Ten frames leave the slide under way. Spin comes in from the left, so Game and the bar with
    // it leave to the right.
    engine::Engine::RunFrames(10, wnx::test::kFrameTime);
    EXPECT_GT(sticky->AnchoredPosition().x, rest.x + 10.f) << "rides out with the Game part";
    ASSERT_TRUE(UntilSettled());
    // With the slide over, the bar's content is switched off and the bar rests one full width to
    // the right.
    EXPECT_FALSE(engine::UiTestDriver::Find("LobbyScreen/LobbyCanvas/StickyBar/ControlRoot")->ActiveSelf());
    EXPECT_EQ(sticky->AnchoredPosition().x, Width());
}

TEST_F(LobbyNavigationTest, TheComingSoonButtonShowsAOneButtonMessageBox)
{
    Open();
    bar->SetState(PartTypes::Social, "tap");
    // The button belongs to the Social part, so the click waits until that part has come to rest.
    ASSERT_TRUE(UntilSettled());
    ASSERT_TRUE(driver.Click("LobbyScreen/LobbyCanvas/MainUIView/SocialPart/ComingSoonButton")) << driver.LastFailure();
    ASSERT_TRUE(UntilUp(kSimple));
    // The text of the Social_ComingSoon term from the test kit, not a literal in the lobby.
    EXPECT_EQ(Label(kSimple, "Text"), "Coming soon");
    ASSERT_TRUE(Press(kSimple, "OkButton"));
}

} // namespace
} // namespace Lobby::Shell::test
