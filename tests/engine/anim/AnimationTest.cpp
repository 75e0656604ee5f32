/*
 * Steps the clip player through a set number of frames of a chosen length, then checks which
 * events fired and where each state stands. The fixture builds a player whose listener writes
 * event, state and frame number into one shared list, so a single string comparison checks all
 * three. Expected frames follow from the clip length divided by the scaled frame time. Tests that
 * loop over a table reset the engine and clear the list at the start of each case, because the
 * expected frame numbers count from that reset.
 */
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class AnimationTest : public wnx::test::EngineTest {
protected:
    // A player with one clip whose end event records the frame it fired in.
    Animation* MakePlayer(float length, WrapMode wrap = WrapMode::Default)
    {
        auto* anim = GameObject::Create("anim")->AddComponent<Animation>();
        auto clip = std::make_shared<AnimationClip>("show", length, wrap);
        clip->AddEvent({.time = length, .functionName = "AnimEnd", .stringParameter = "show"});
        anim->AddClip(clip);
        // The listener belongs to the player, not to the clip, so events of clips that a test adds
        // later land in the same list under their own state name.
        anim->EventFired().Add([this](const AnimationEvent& e, const AnimationState& s) {
            fired.push_back(e.functionName + ":" + s.Name() + "@" + std::to_string(Time::FrameCount()));
        });
        return anim;
    }

    std::vector<std::string> fired;
};

TEST_F(AnimationTest, EndEventFiresAtTheClipsLengthInScaledTime)
{
    // The end frame is length / (dt * timeScale): 0.5 s at 1/60 s and scale 0.5 gives frame 60,
    // and at 0.1 s and scale 1 it gives frame 5. UnscaledTime leaves the scale out, so scale 0
    // still ends at frame 30.
    const struct {
        float timeScale;
        AnimatorUpdateMode mode;
        float dt;
        int expectedFrame; // 0: never within 200 frames
    } cases[] = {
        {1.f, AnimatorUpdateMode::Normal, 1.f / 60.f, 30},
        {0.5f, AnimatorUpdateMode::Normal, 1.f / 60.f, 60},
        {2.f, AnimatorUpdateMode::Normal, 1.f / 60.f, 15},
        {1.f, AnimatorUpdateMode::Normal, 0.1f, 5},
        {0.f, AnimatorUpdateMode::Normal, 1.f / 60.f, 0},
        {0.f, AnimatorUpdateMode::UnscaledTime, 1.f / 60.f, 30},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        // The list is a fixture member and outlives the engine reset; without this, the size check
        // below would count earlier cases too.
        fired.clear();
        Time::SetTimeScale(c.timeScale);
        Animation* anim = MakePlayer(0.5f);
        anim->SetUpdateMode(c.mode);
        ASSERT_TRUE(anim->Play("show"));
        Frames(200, c.dt);
        if (c.expectedFrame == 0) {
            EXPECT_TRUE(fired.empty()) << "scale " << c.timeScale;
            EXPECT_TRUE(anim->IsPlaying("show")) << "a clip frozen by time scale 0 is still playing";
            EXPECT_FLOAT_EQ(anim->GetState("show")->NormalizedTime(), 0.f);
        } else {
            // One entry after 200 frames also shows that the finished clip does not fire its end
            // event again.
            ASSERT_EQ(fired.size(), 1u) << "scale " << c.timeScale << " dt " << c.dt;
            EXPECT_EQ(fired[0], "AnimEnd:show@" + std::to_string(c.expectedFrame)) << "scale " << c.timeScale;
            EXPECT_FALSE(anim->IsPlaying("show")) << "a Once clip stops at its end";
        }
    }
}

TEST_F(AnimationTest, StateTimesAndWrapModes)
{
    // Within the 1.3 s played, Loop passes its end at 0.5 s and 1.0 s, hence two events.
    // ClampForever fires once like Once, but goes on counting as playing after its end.
    const struct {
        WrapMode wrap;
        int endEvents; // over 1.25 s of a 0.5 s clip
        bool playingAfter;
    } cases[] = {
        {WrapMode::Once, 1, false},
        {WrapMode::Loop, 2, true},
        {WrapMode::PingPong, 1, true}, // the end comes round at 0.5 s and next at 1.5 s
        {WrapMode::ClampForever, 1, true},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        fired.clear();
        Animation* anim = MakePlayer(0.5f, c.wrap);
        anim->Play("show");
        Frames(3, 0.1f);
        // Three frames of 0.1 s are 0.3 s, which is 0.6 of the 0.5 s clip; no mode has reached its
        // end yet, so all four agree here.
        EXPECT_NEAR(anim->GetState("show")->NormalizedTime(), 0.6f, 1e-5f);
        Frames(10, 0.1f); // 1.3 s in all
        EXPECT_EQ(static_cast<int>(fired.size()), c.endEvents) << static_cast<int>(c.wrap);
        EXPECT_EQ(anim->IsPlaying(), c.playingAfter) << static_cast<int>(c.wrap);
    }
}

TEST_F(AnimationTest, PlayGoesOnStopRewindsAndUnknownClipsAreRefused)
{
    Animation* anim = MakePlayer(1.f);
    anim->AddClip(std::make_shared<AnimationClip>("hide", 1.f));
    EXPECT_FALSE(anim->Play("missing"));
    anim->Play("show");
    Frames(3, 0.1f);
    // Play on a running state leaves its clock alone: a restart would bring the time below back to
    // 0 instead of 0.3.
    anim->Play("show");
    EXPECT_NEAR(anim->GetState("show")->Time(), 0.3f, 1e-5f) << "a playing state is not restarted";
    // Play without a fade stops the other running state at once, and stopping sets its time back
    // to 0.
    anim->Play("hide");
    EXPECT_FALSE(anim->IsPlaying("show"));
    EXPECT_FLOAT_EQ(anim->GetState("show")->Time(), 0.f) << "stopped states rewind";
    EXPECT_TRUE(anim->IsPlaying("hide"));
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
    // Stopping keeps the states. They stay in the order their clips were added, and a lookup by
    // name hash yields the same state object as the index.
    EXPECT_EQ(anim->StateCount(), 2);
    EXPECT_EQ(anim->StateAt(0)->Name(), "show");
    EXPECT_EQ(anim->StateAt(1)->Name(), "hide");
    EXPECT_EQ(anim->GetState(NameHash("hide")), anim->StateAt(1));
}

TEST_F(AnimationTest, SettingTheTimeSkipsTheEventsInBetween)
{
    // Apply a clip's end pose at once: play, jump to the end, sample, stop; no end event.
    Animation* anim = MakePlayer(0.5f);
    // The sampler stands in for the pose: it notes each time the clip is applied, in seconds
    // rather than as a fraction.
    std::vector<float> sampled;
    anim->GetState("show")->Clip()->SetSampler([&](GameObject&, float t) { sampled.push_back(t); });
    anim->Stop();
    anim->Play("show");
    // Moving the time by hand only places the clock, so the event at 0.5 s is not crossed. Sample
    // then applies the pose without waiting for an update.
    anim->GetState("show")->SetNormalizedTime(1.f);
    anim->Sample();
    anim->Stop();
    // These frames would bring out an event that was merely delayed, or a further sample from a
    // player that had not really stopped.
    Frames(5);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(sampled, (std::vector<float>{0.5f}));
}

TEST_F(AnimationTest, ClipsPlayedFromAnEndEventStartInTheNextFrame)
{
    // A sequence player: each clip's end event plays the next clip.
    Animation* anim = MakePlayer(0.2f);
    auto second = std::make_shared<AnimationClip>("second", 0.2f);
    second->AddEvent({.time = 0.2f, .functionName = "AnimEnd"});
    anim->AddClip(second);
    // This listener runs inside the step that ends "show". It ignores the end of "second", so the
    // sequence stops there.
    anim->EventFired().Add([anim](const AnimationEvent&, const AnimationState& s) {
        if (s.Name() == "show") anim->Play("second");
    });
    anim->Play("show");
    Frames(2, 0.1f);
    EXPECT_TRUE(anim->IsPlaying("second"));
    // "second" was started during frame 2 but has not advanced in it. It therefore needs frames 3
    // and 4 for its 0.2 s and ends at frame 4; advancing at once would end it a frame early.
    EXPECT_FLOAT_EQ(anim->GetState("second")->Time(), 0.f);
    Frames(2, 0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"AnimEnd:show@2", "AnimEnd:second@4"}));
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, CrossFadeBlendsWeightsAndStopsTheOldState)
{
    // Both clips last 10 s, so neither can end during the fade and only the fade itself can stop
    // "show".
    Animation* anim = MakePlayer(10.f);
    anim->AddClip(std::make_shared<AnimationClip>("idle", 10.f, WrapMode::Loop));
    anim->Play("show");
    anim->CrossFade("idle", 0.5f);
    Frames(2, 0.1f);
    // 0.2 s of the 0.5 s fade is 0.4 for the incoming state, and the outgoing one holds the
    // remaining 0.6.
    EXPECT_NEAR(anim->GetState("idle")->Weight(), 0.4f, 1e-5f);
    EXPECT_NEAR(anim->GetState("show")->Weight(), 0.6f, 1e-5f);
    EXPECT_TRUE(anim->IsPlaying("show"));
    // The total is now 0.6 s, past the end of the fade, so the old state is stopped and the new
    // one has full weight.
    Frames(4, 0.1f);
    EXPECT_FALSE(anim->IsPlaying("show"));
    EXPECT_FLOAT_EQ(anim->GetState("idle")->Weight(), 1.f);
}

TEST_F(AnimationTest, PlaysTheDefaultClipAutomaticallyAndCopiesWithoutPlaying)
{
    GameObject* go = GameObject::Create("auto");
    auto* anim = go->AddComponent<Animation>();
    anim->SetClip(std::make_shared<AnimationClip>("idle", 1.f, WrapMode::Loop));
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("idle")) << "played at the first update after it was enabled";

    GameObject* copy = Object::Instantiate(go);
    auto* copied = copy->GetComponent<Animation>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->StateCount(), 1);
    Frames(1);
    EXPECT_TRUE(copied->IsPlaying("idle"));
    // The original has run two frames by now and the copy one. A time of 1/60 s shows that the
    // copy did not inherit the original's time, and that its first update both starts the clip and
    // advances it.
    EXPECT_NEAR(copied->GetState("idle")->Time(), 0.f + 1.f / 60.f, 1e-5f) << "the copy runs on its own clock";

    go->SetActive(false);
    const float before = anim->GetState("idle")->Time();
    Frames(3);
    EXPECT_FLOAT_EQ(anim->GetState("idle")->Time(), before) << "inactive players do not advance";
}

TEST_F(AnimationTest, ListenerDestroyingThePlayerEndsTheStep)
{
    Animation* anim = MakePlayer(0.1f);
    AnimationClip* clip = anim->GetState("show")->Clip();
    // The fixture's own end event has to go, or it would be a third event at 0.1 s and could put
    // an entry in the list.
    clip->ClearEvents();
    // Both events are due in the same step. The first destroys the player while that step is still
    // handing out events, so "after" must not reach the listener. The test does not touch the
    // player once frames run.
    clip->AddEvent({.time = 0.1f, .callback = [anim](const AnimationEvent&) { Object::DestroyImmediate(anim->GetGameObject()); }});
    clip->AddEvent({.time = 0.1f, .functionName = "after"});
    anim->Play("show");
    Frames(3, 0.1f);
    EXPECT_TRUE(fired.empty()) << "nothing runs on a destroyed player";
}

} // namespace
} // namespace engine
