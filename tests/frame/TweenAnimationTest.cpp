#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes its factor to the log whenever its run starts, so the order of starts can be read.
class StartProbe : public MBTweenBase {
public:
    // Points to the fixture's log and is not owned; without one, the probe just records its
    // factor.
    std::vector<std::string>* log = nullptr;
    std::string label;
    // Serves as a flag, not a time: negative until the start is logged, then 0. A probe therefore
    // logs a single start until ResetStarts clears it.
    float firstMoveTime = -1.f;
    float lastFactor = -1.f;
    void UpdateTweenWithFactor(float factor) override
    {
        // Factors are also applied when a state is set at rest or during the delay. These
        // conditions keep such calls out of the log, so an entry means the tween is really moving.
        if (IsEnabled() && currentDelay >= selectedDelay && firstMoveTime < 0.f && log) {
            firstMoveTime = 0.f;
            log->push_back(label);
        }
        lastFactor = factor;
    }
};

class TweenAnimationTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        root = engine::GameObject::Create("popup");
        animation = root->AddComponent<MBTweenAnimation>();
        content = engine::GameObject::Create("content", root->GetTransform());
        animation->rootToDeactivate = content;
        first = MakeTween("first");
        second = MakeTween("second");
        // Each entry holds the tween, its delay and whether it is forward only. Both tweens last 1
        // second, so the first covers 0 to 1 and the second 0.5 to 1.5.
        animation->tweens = {{first, 0.f, false}, {second, 0.5f, false}};
        // The end events go into the same log as the starts, so log.back() tells whether a run has
        // finished.
        animation->OnEndStateSet.Add([this] { log.push_back("shown"); });
        animation->OnBeginStateSet.Add([this] { log.push_back("hidden"); });
        // Must follow the setup of the tweens, as it puts them into their begin state; ResetStarts
        // then drops whatever was logged on the way.
        animation->SetBeginStateImmediately();
        ResetStarts();
    }

    StartProbe* MakeTween(const char* label)
    {
        auto* tween = engine::GameObject::Create(label, root->GetTransform())->AddComponent<StartProbe>();
        tween->log = &log;
        tween->label = label;
        tween->duration = 1.f;
        return tween;
    }

    void ResetStarts()
    {
        first->firstMoveTime = second->firstMoveTime = -1.f;
        log.clear();
    }

    engine::GameObject* root = nullptr;
    engine::GameObject* content = nullptr;
    MBTweenAnimation* animation = nullptr;
    StartProbe* first = nullptr;
    StartProbe* second = nullptr;
    std::vector<std::string> log;
};

TEST_F(TweenAnimationTest, ShowRunsInEntryOrderAndHideReversesIt)
{
    // The total is the latest end and not the sum: 0.5 + 1 = 1.5.
    EXPECT_FLOAT_EQ(animation->TotalDuration(), 1.5f);
    EXPECT_FALSE(content->ActiveSelf()) << "resting in the begin state hides the root";
    EXPECT_TRUE(animation->IsInBeginState());

    animation->SetEndState(0.f);
    EXPECT_TRUE(content->ActiveSelf()) << "showing activates the root at once";
    EXPECT_TRUE(animation->IsAnimationRunning());
    // At 0.25 s the second tween is still inside its delay of 0.5 s; two more frames bring the
    // time to 0.75 s, past it.
    Frames(1, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    Frames(2, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The second tween passes its end on frame 6 (1.5 s); the animation sees it on that frame
    // or the next, by the order of the components' updates.
    Frames(2, 0.25f);
    EXPECT_TRUE(animation->IsAnimationRunning());
    EXPECT_TRUE(second->IsEnabled());
    Frames(2, 0.25f);
    EXPECT_FALSE(animation->IsAnimationRunning());
    EXPECT_TRUE(animation->IsInEndState());
    EXPECT_EQ(log.back(), "shown");

    ResetStarts();
    animation->SetBeginState(0.f);
    EXPECT_FLOAT_EQ(first->lastFactor, 1.f) << "going back starts from the end state";
    Frames(1, 0.25f);
    // Mirrored in time, the second tween waits 1.5 - (0.5 + 1) = 0 s and the first 1.5 - (0 + 1) =
    // 0.5 s. So the second starts alone and the first has joined by 0.75 s.
    EXPECT_EQ(log, (std::vector<std::string>{"second"})) << "the tween that ended last goes back first";
    Frames(2, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(content->ActiveSelf()) << "nothing is hidden before the run ends";
    // Nine frames make 2.25 s, well past the 1.5 s of the run, so the exact frame of the end does
    // not matter.
    Frames(6, 0.25f);
    EXPECT_FALSE(animation->IsAnimationRunning());
    EXPECT_EQ(log.back(), "hidden");
    EXPECT_FALSE(content->ActiveSelf()) << "a non-looping hide ends by hiding the root";
    EXPECT_FLOAT_EQ(first->lastFactor, 0.f);
}

TEST_F(TweenAnimationTest, ForwardOnlyTweenJumpsBackAndScaleReachesTweens)
{
    animation->tweens[1].isForwardOnlyTween = true;
    animation->SetEndStateImmediately();
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_TRUE(animation->IsInEndState());
    // No frame runs before the checks: a forward-only tween does not play backwards but takes its
    // begin state as soon as the way back starts.
    animation->SetBeginState(0.f);
    EXPECT_TRUE(second->IsInBeginState());
    EXPECT_FLOAT_EQ(second->lastFactor, 0.f);

    // The scale is handed on to the tweens, while TotalDuration() keeps answering in unscaled
    // time.
    animation->SetDurationScale(2.f);
    EXPECT_FLOAT_EQ(first->durationScale, 2.f);
    EXPECT_FLOAT_EQ(animation->TotalDuration(), 1.5f) << "the scale is not part of the total";
}

TEST_F(TweenAnimationTest, AnImmediateStateEndsARunThatWasUnderWay)
{
    // A popup reset while it fades in or out must not look busy for ever: nothing would clear it.
    struct Case {
        const char* what;
        bool showFirst;
        bool toEnd;
    };
    // The second case follows the first, which ends in the begin state. A hide can still run from
    // there, because going back first applies the end state.
    const Case cases[] = {{"a show cut to the begin state", true, false}, {"a hide cut to the end state", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.showFirst) animation->SetEndState(0.f);
        else animation->SetBeginState(0.f);
        Frames(1, 0.25f);
        ASSERT_TRUE(animation->IsAnimationRunning());
        // Drops the starts logged so far, so that an entry found later can only come from after
        // the cut.
        log.clear();
        if (c.toEnd) animation->SetEndStateImmediately();
        else animation->SetBeginStateImmediately();
        EXPECT_FALSE(animation->IsAnimationRunning());
        EXPECT_EQ(c.toEnd ? animation->IsInEndState() : animation->IsInBeginState(), true);
        // Two seconds are longer than a whole run of 1.5 s, so an end event left pending would
        // have shown up by now.
        Frames(8, 0.25f);
        EXPECT_TRUE(log.empty()) << "an immediate state raises no end of a run";
        EXPECT_EQ(content->ActiveSelf(), c.toEnd);
    }
}

TEST_F(TweenAnimationTest, MissingTweenIsLoggedAndSkipped)
{
    std::vector<std::string> errors;
    // The sink writes to a local vector by reference, so it has to be removed before the test
    // returns.
    engine::Log::SetSink([&errors](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) errors.emplace_back(message);
    });
    // The empty entry stands last, after two valid ones; it must give a single error and not keep
    // the animation from reaching its state.
    animation->tweens.push_back({nullptr, 0.f, false});
    animation->SetBeginStateImmediately();
    engine::Log::SetSink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("MBTweenAnimation tween not set up", 0), 0u);
    EXPECT_TRUE(animation->IsInBeginState());
}

TEST_F(TweenAnimationTest, PingPongAnimationTurnsAtEachEnd)
{
    animation->looping = LoopType::PingPong;
    animation->SetEndState(0.f);
    // At 2 s the first end, near 1.5 s, has passed and the turn back near 3 s is yet to come. Nine
    // more frames reach 4.25 s, between the second end and the third. The probes log no second
    // start, so log.back() is an end event.
    Frames(8, 0.25f);
    EXPECT_EQ(log.back(), "shown");
    EXPECT_TRUE(animation->IsAnimationRunning()) << "turned back at once";
    Frames(9, 0.25f);
    EXPECT_EQ(log.back(), "hidden");
    EXPECT_TRUE(content->ActiveSelf()) << "a ping-pong run keeps its root shown";
}

TEST_F(TweenAnimationTest, CompositeRoutesShowAndHide)
{
    auto* hideObject = engine::GameObject::Create("hide");
    auto* hide = hideObject->AddComponent<MBTweenAnimation>();
    auto* hideTween = engine::GameObject::Create("hideTween")->AddComponent<StartProbe>();
    hideTween->duration = 0.5f;
    hide->tweens = {{hideTween, 0.f, false}};
    hide->SetEndStateImmediately();

    auto* composite = engine::GameObject::Create("composite")->AddComponent<MBTweenAnimationComposite>();
    composite->showAnim = animation;
    composite->hideAnim = hide;
    int shown = 0;
    composite->OnEndStateSetEvent().Add([&shown] { ++shown; });
    composite->SetEndState(0.f);
    EXPECT_TRUE(composite->IsAnimationRunning());
    ASSERT_TRUE(wnx::test::RunUntil([&] { return shown > 0; }, 10, "the show's end", 0.25f));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(composite->IsInEndState());
    EXPECT_FALSE(composite->IsInBeginState());
    composite->SetBeginState(0.f);
    Frames(4, 0.25f);
    EXPECT_TRUE(composite->IsInBeginState());
    EXPECT_THROW(composite->SetIsAnimationRunning(true), std::logic_error);
}

} // namespace

namespace {

class ClipAnimationTest : public wnx::test::EngineTest {};

TEST_F(ClipAnimationTest, PlaysAfterDelayAndReportsTheStateOfTheClipPlayed)
{
    auto* object = engine::GameObject::Create("clip");
    auto* player = object->AddComponent<engine::Animation>();
    // Holds the last time at which the hide clip was applied; -1 means that it has not been.
    float sampled = -1.f;
    auto show = std::make_shared<engine::AnimationClip>("show", 0.5f);
    auto hide = std::make_shared<engine::AnimationClip>("hide", 0.5f);
    hide->SetSampler([&sampled](engine::GameObject&, float time) { sampled = time; });
    player->AddClip(show);
    player->AddClip(hide);
    auto* anim = object->AddComponent<MBTweenAnimationClip>();
    // The component finds the player on its own object, which is why the player is added first.
    EXPECT_EQ(anim->anim.Get(), player);
    anim->setEndStateClip = show;
    anim->setBeginStateClip = hide;

    anim->SetEndState(0.5f);
    EXPECT_FALSE(anim->IsAnimationRunning()) << "waiting for its delay";
    // 0.75 s covers the delay of 0.5 s and half of the clip's 0.5 s, so it is caught in the middle
    // of playing.
    Frames(3, 0.25f);
    EXPECT_TRUE(anim->IsAnimationRunning());
    EXPECT_FALSE(anim->IsInEndState());
    Frames(6, 0.25f);
    EXPECT_FALSE(anim->IsAnimationRunning());
    EXPECT_TRUE(anim->IsInEndState());
    EXPECT_FALSE(anim->IsInBeginState());

    // Applies the clip at its full length of 0.5 s without playing it. The reported state follows
    // the last clip used, so the end state no longer holds.
    anim->SetBeginStateImmediately();
    EXPECT_TRUE(anim->IsInBeginState());
    EXPECT_FALSE(anim->IsInEndState());
    EXPECT_FLOAT_EQ(sampled, 0.5f) << "the begin clip is applied at its end";
    EXPECT_FALSE(player->IsPlaying());
}

} // namespace
