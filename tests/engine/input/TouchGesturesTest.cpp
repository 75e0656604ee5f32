/*
 * Plays scripted touches through the input system and checks the gestures raised from them. The
 * fixture subscribes to four gesture events and records them: touch events become log lines with a
 * frame number, swipes are kept whole. A test queues a script, runs enough frames to play it out,
 * then compares the records, so the logs pin down timing and order as well as content.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/TouchGestures.h"
#include "engine/rx/Disposable.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class TouchGesturesTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Subscribe();
    }

    void Subscribe()
    {
        // Drops the earlier subscriptions, so calling this a second time does not record each
        // gesture twice.
        _lifetime.Clear();
        TouchGestures::OnTouchStart().Subscribe([this](const GestureTouch& g) { Note("start", g); }).AddTo(_lifetime);
        TouchGestures::OnTouchDown().Subscribe([this](const GestureTouch& g) { Note("down", g); }).AddTo(_lifetime);
        TouchGestures::OnTouchUp().Subscribe([this](const GestureTouch& g) { Note("up", g); }).AddTo(_lifetime);
        TouchGestures::OnSwipe().Subscribe([this](const SwipeGesture& s) { swipes.push_back(s); }).AddTo(_lifetime);
    }
    void TearDown() override
    {
        _lifetime.Dispose();
        EngineTest::TearDown();
    }

    // A line such as start0@1 means that finger index 0 started in frame 1.
    void Note(const char* what, const GestureTouch& g)
    {
        log.push_back(std::string(what) + std::to_string(g.fingerIndex) + "@" + std::to_string(Time::FrameCount()));
    }

    std::vector<std::string> log;
    std::vector<SwipeGesture> swipes;

private:
    rx::CompositeDisposable _lifetime;
};

TEST_F(TouchGesturesTest, ASwipeScriptYieldsOneSwipeInTheDragsDirection)
{
    const struct {
        glm::vec2 to;
        SwipeDirection direction;
    } cases[] = {
        {{400, 0}, SwipeDirection::Right},   {{-400, 0}, SwipeDirection::Left},     {{0, 400}, SwipeDirection::Up},
        {{0, -400}, SwipeDirection::Down},   {{300, 300}, SwipeDirection::UpRight}, {{-300, 300}, SwipeDirection::UpLeft},
        {{-300, -300}, SwipeDirection::DownLeft}, {{300, -300}, SwipeDirection::DownRight},
        {{400, 150}, SwipeDirection::Right}, // 20.6°: still inside the right sector
        {{400, 180}, SwipeDirection::UpRight}, // 24.2°: past 22.5°
    };
    for (const auto& c : cases) {
        swipes.clear();
        const glm::vec2 from{500, 900};
        // The script's finger 3 is reported as index 0: fingerIndex is not the id given in the
        // script.
        Input::PlayScript(InputScriptBuilder().Swipe(3, from, from + c.to, 8).Build());
        Frames(12);
        ASSERT_EQ(swipes.size(), 1u) << c.to.x << "," << c.to.y;
        EXPECT_EQ(swipes[0].direction, c.direction) << c.to.x << "," << c.to.y;
        EXPECT_EQ(swipes[0].fingerIndex, 0);
        EXPECT_EQ(swipes[0].startPosition, from);
        EXPECT_EQ(swipes[0].endPosition, from + c.to);
        // Eight steps span nine frames from touch to lift, which is 0.15 s at 60 frames per
        // second.
        EXPECT_NEAR(swipes[0].duration, 9.f / 60.f, 1e-4f);
    }
}

TEST_F(TouchGesturesTest, TheSameScriptTextGivesTheSameGestures)
{
    // Each script line gives the start frame, the action, the finger and its positions; this swipe
    // runs from (800, 1000) to (200, 1000).
    const char* text =
        "# a left swipe by finger 5, then a tap by finger 6\n"
        "0 swipe 5 800 1000 200 1000 6\n"
        "20 tap 6 100 100\n";
    InputScriptParse parsed = InputScript::Parse(text);
    ASSERT_TRUE(parsed.Ok());
    Input::PlayScript(parsed.script);
    Frames(30);
    const std::vector<SwipeGesture> first = swipes;
    const std::vector<std::string> firstLog = log;
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].direction, SwipeDirection::Left);

    Engine::Reset();
    swipes.clear();
    log.clear();
    Subscribe(); // the reset let the old subscribers go
    Input::PlayScript(InputScript::Parse(text).script);
    Frames(30);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].direction, first[0].direction);
    // The lines contain frame numbers, so equal logs also require that the reset starts the frame
    // count over.
    EXPECT_EQ(log, firstLog);
}

TEST_F(TouchGesturesTest, StartDownAndUpFollowTheTouch)
{
    Input::PlayScript(InputScriptBuilder().At(0).TouchDown(1, {10, 10}).At(2).TouchUp(1, {12, 10}).Build());
    Frames(4);
    // Script frame 0 plays in frame 1. A held finger raises down in each frame including its
    // first, but not in the one where it lifts.
    EXPECT_EQ(log, (std::vector<std::string>{"start0@1", "down0@1", "down0@2", "up0@3"}));
    EXPECT_TRUE(swipes.empty()) << "2 pixels is no swipe";
}

TEST_F(TouchGesturesTest, SlowShortOrCanceledDragsAreNoSwipes)
{
    GestureSettings settings;
    settings.swipeMinDistance = 100.f;
    settings.swipeMaxDuration = 0.25f;
    TouchGestures::SetSettings(settings);

    Input::PlayScript(InputScriptBuilder().Swipe(1, {0, 0}, {99, 0}, 3).Build()); // too short
    Frames(6);
    Input::PlayScript(InputScriptBuilder().Swipe(1, {0, 0}, {500, 0}, 20).Build()); // 21 frames: too slow
    Frames(24);
    // 500 pixels within two frames would pass both limits, so only the cancel rules this one out.
    Input::PlayScript(InputScriptBuilder().At(0).TouchDown(1, {0, 0}).At(1).TouchMove(1, {500, 0}).At(2).TouchCancel(1).Build());
    Frames(4);
    EXPECT_TRUE(swipes.empty());

    Input::PlayScript(InputScriptBuilder().Swipe(1, {0, 0}, {100, 0}, 13).Build()); // exactly at both limits
    Frames(16);
    EXPECT_EQ(swipes.size(), 1u);
}

TEST_F(TouchGesturesTest, FourDirectionModeTakesTheLargerAxis)
{
    GestureSettings settings;
    settings.eightDirections = false;
    // 300 beats 290, so x decides here; in the next case y is larger and its minus sign gives
    // Down. With eight directions both would be diagonal.
    EXPECT_EQ(TouchGestures::Classify({300, 290}, settings), SwipeDirection::Right);
    EXPECT_EQ(TouchGestures::Classify({-290, -300}, settings), SwipeDirection::Down);
    EXPECT_EQ(TouchGestures::Classify({10, 10}, settings), SwipeDirection::None);
}

TEST_F(TouchGesturesTest, DisabledGesturesRaiseNothing)
{
    TouchGestures::SetEnabled(false);
    Input::PlayScript(InputScriptBuilder().Swipe(1, {0, 0}, {500, 0}, 4).Build());
    // Eight frames outlast a swipe of four steps, so the finger is already lifted when TouchCount
    // is read.
    Frames(8);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(swipes.empty());
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchGesturesTest, HandlersSeeTheFramesInputAndRunBeforeUpdate)
{
    struct Reader : Component {
        std::vector<std::string>* log = nullptr;
        void Update() override
        {
            if (Input::TouchCount() > 0) log->push_back("update@" + std::to_string(Time::FrameCount()));
        }
    };
    auto* reader = GameObject::Create("reader")->AddComponent<Reader>();
    // Update writes into the same log as the gesture handlers, which makes their relative order
    // visible. The pointer must be set before the first frame runs.
    reader->log = &log;
    Input::PlayScript(InputScriptBuilder().Tap(2, {1, 1}).Build());
    Frames(3);
    // The touch still counts as present in the frame where it ends, hence update@2; frame 3 logs
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"start0@1", "down0@1", "update@1", "up0@2", "update@2"}));
}

} // namespace
} // namespace engine
