// The scenes' sound sender: what reaches the bus, and which events it hands out again.

#include "services/SoundSender.h"

#include "frame/MainEventHandler.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Listens on the event bus in place of the audio player, so the tests see what a sender puts
// there.
class SoundSenderTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        MainEventHandler::Initialize();
        plays = MainEventHandler::EventStream<AudioEvent>().Subscribe([this](const std::shared_ptr<AudioEvent>& e) {
            seen.push_back(e.get());
            // The raw pointer is recorded each time, but a reference is held only when keep is
            // set. That switch decides whether the sender may use the event again.
            if (keep) kept.push_back(e);
        });
        stops = MainEventHandler::EventStream<AudioStopEvent>().Subscribe(
            [this](const std::shared_ptr<AudioStopEvent>& e) { stopped.push_back(e->audioClipName); });
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they are detached before it goes away.
        plays.Dispose();
        stops.Dispose();
        EngineTest::TearDown();
    }

    static SoundRegistryBind Bind(const char* name) { return SoundRegistryBind{{"Scene", name}}; }

    rx::Disposable plays, stops;
    bool keep = false;
    // Meant for comparing addresses only, since the event behind one may be reused or gone.
    std::vector<const AudioEvent*> seen;
    std::vector<std::shared_ptr<AudioEvent>> kept;
    std::vector<std::string> stopped;
};

TEST_F(SoundSenderTest, SendsTheBindsSoundOnTheEffectsMixerAndNothingForAnEmptyBind)
{
    Audio::SoundSender sender;
    keep = true;
    sender.Play(Bind("hit"), Audio::PlayModes::Loop, 0.5f, 0.8f);
    sender.Play(SoundRegistryBind{}, Audio::PlayModes::Single, 1.f, 1.f);
    sender.Stop(Bind("hit"), Audio::PlayModes::Loop);
    sender.Stop(SoundRegistryBind{}, Audio::PlayModes::Single);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->audioClipName, "hit");
    EXPECT_EQ(kept[0]->mode, Audio::PlayModes::Loop);
    // The caller passes no mixer; the sender fills it in.
    EXPECT_EQ(kept[0]->mixer, Audio::SoundOutputMixers::Effects);
    EXPECT_FLOAT_EQ(kept[0]->volume, 0.5f);
    EXPECT_FLOAT_EQ(kept[0]->pitch, 0.8f);
    EXPECT_EQ(stopped, std::vector<std::string>{"hit"});
}

// A listener that keeps an event (to play it later) must not see it rewritten by the next sound.
TEST_F(SoundSenderTest, HandsOutAgainOnlyEventsNoListenerKept)
{
    Audio::SoundSender sender;
    sender.Play(Bind("a"), Audio::PlayModes::Single, 1.f, 1.f);
    sender.Play(Bind("b"), Audio::PlayModes::Single, 1.f, 1.f);
    ASSERT_EQ(seen.size(), 2u);
    // Nobody held the first event, so the same object came back for "b".
    EXPECT_EQ(seen[0], seen[1]);

    keep = true;
    sender.Play(Bind("c"), Audio::PlayModes::Single, 1.f, 1.f);
    sender.Play(Bind("d"), Audio::PlayModes::Single, 1.f, 1.f);
    ASSERT_EQ(kept.size(), 2u);
    // The listener still holds "c", so "d" needs an object of its own.
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_EQ(kept[0]->audioClipName, "c");

    // A copy of a scene object starts with no events of its own.
    Audio::SoundSender copy = sender;
    keep = false;
    copy.Play(Bind("e"), Audio::PlayModes::Single, 1.f, 1.f);
    // Playing through the copy leaves both held events as they were.
    EXPECT_EQ(kept[0]->audioClipName, "c");
    EXPECT_EQ(kept[1]->audioClipName, "d");
}

} // namespace
