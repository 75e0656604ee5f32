/*
 * Tests sound from file bytes to audible voices: WAV data becomes 16-bit clips, JSON becomes a
 * tree of mixer groups, and sources play clips through those groups. The fixtures build small
 * clips and mixers in memory or in the test's data folder, so no outside asset is needed. Playback
 * is checked by stepping frames and reading the source's time, which moves with real time
 * multiplied by the group's pitch. Most tests stay on the silent back end; two open SDL on its
 * dummy driver.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace engine;

// Builds a PCM WAV in memory with the usual 44-byte header, low byte first whatever the machine.
// Tests break single header bytes by their offset, so the order and size of the fields must stay
// as they are.
std::vector<std::uint8_t> Wav(int channels, int bits, int frequency, int frames)
{
    const int bytesPerFrame = channels * bits / 8;
    const std::uint32_t dataSize = std::uint32_t(frames * bytesPerFrame);
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight leading bytes: 44 + data - 8 = 36 + data.
    u32(36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    // Format tag 1 is uncompressed integer PCM.
    u16(1);
    u16(std::uint16_t(channels));
    u32(std::uint32_t(frequency));
    u32(std::uint32_t(frequency * bytesPerFrame));
    u16(std::uint16_t(bytesPerFrame));
    u16(std::uint16_t(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataSize);
    // In 8-bit files every sample is the maximum, 255. In 16-bit files the even bytes are 0 and
    // the odd ones 0x40, which read as 0x4000 in each channel.
    for (std::uint32_t i = 0; i < dataSize; ++i) out.push_back(bits == 8 ? 255 : std::uint8_t(i & 1 ? 0x40 : 0));
    return out;
}

// Opens SDL's mixer on its dummy driver, which every machine has, and puts the caller's driver
// choice back afterwards.
bool UseSdlBackendOnTheDummyDriver()
{
    const char* set = std::getenv("SDL_AUDIODRIVER");
    // The old value is copied because the pointer from getenv may no longer hold it once setenv
    // has run.
    const std::optional<std::string> previous = set ? std::optional<std::string>(set) : std::nullopt;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool opened = AudioSystem::UseSdlBackend();
    // A variable that was not set is removed again, not left as an empty string, which would be a
    // different state.
    if (previous)
        ::setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
    return opened;
}

class AudioTest : public wnx::test::EngineTest {
protected:
    // An asset folder holding one short clip, "Audio/blip.wav"; the caller points the resources at it.
    std::filesystem::path WriteBlipAsset()
    {
        const auto root = DataDir() / "assets";
        std::filesystem::create_directories(root / "Audio");
        // 800 frames at 8000 Hz last 0.1 s, the length the loading test expects.
        const auto bytes = Wav(1, 8, 8000, 800);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller can load it.
        std::ofstream(root / "Audio" / "blip.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return root;
    }
};

TEST_F(AudioTest, WavFilesAreReadIntoSixteenBitPcm)
{
    struct Case {
        int channels, bits, frequency, frames;
    };
    // The last case has no frames: an empty clip is valid and its length is 0.
    const Case cases[] = {{1, 8, 11025, 11025}, {2, 16, 22050, 4410}, {1, 16, 44100, 0}};
    for (const Case& c : cases) {
        auto bytes = Wav(c.channels, c.bits, c.frequency, c.frames);
        std::string error;
        auto clip = AudioClip::FromWav("x", bytes, &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Samples(), c.frames);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_FLOAT_EQ(clip->Length(), float(c.frames) / float(c.frequency));
        EXPECT_EQ(clip->Pcm().size(), std::size_t(c.frames * c.channels));
        if (c.frames > 0) {
            // Samples of 8 bits are unsigned around 128, so 255 becomes 127 and is then scaled up
            // by 8 bits to 32512. Samples of 16 bits pass through unchanged.
            EXPECT_EQ(clip->Pcm()[0], c.bits == 8 ? 127 << 8 : 0x4000);
        }
    }

    auto truncated = Wav(1, 16, 22050, 100);
    // The header still announces 200 bytes of samples, but only 150 are left.
    truncated.resize(truncated.size() - 50);
    auto eightChannels = Wav(1, 16, 22050, 10);
    // Byte 22 is the low byte of the channel count.
    eightChannels[22] = 8;
    auto float32 = Wav(1, 16, 22050, 10);
    // Byte 20 is the low byte of the format tag, and 3 means floating point samples.
    float32[20] = 3;
    const std::vector<std::uint8_t> bad[] = {{}, {'R', 'I', 'F', 'F'}, truncated, eightChannels, float32};
    for (const auto& bytes : bad) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav("bad", bytes, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(AudioTest, ClipsLoadFromTheAssetFolderOnce)
{
    const auto root = WriteBlipAsset();
    Resources::SetAssetRoot(root);
    auto clip = AudioClip::Load("Audio/blip.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "blip");
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    // The second load returns the very same clip instead of reading the file again.
    EXPECT_EQ(AudioClip::Load("Audio/blip.wav"), clip);
    int warnings = 0;
    Log::SetSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    // A missing file gives null and exactly one warning, not an exception.
    EXPECT_EQ(AudioClip::Load("Audio/none.wav"), nullptr);
    EXPECT_EQ(warnings, 1);
}

// Five groups in two branches under one root. Parameters name their group without the root, and
// VolumeMusicMasterParam names no property, in which case it drives the volume.
constexpr const char* kMixer = R"({
  "name": "Game",
  "groups": {"name": "Master", "children": [
    {"name": "MusicMaster", "children": [{"name": "Music"}]},
    {"name": "SoundMaster", "children": [{"name": "Effects"}]}]},
  "exposedParameters": [
    {"name": "VolumeMusicParam", "group": "MusicMaster/Music", "property": "volume"},
    {"name": "VolumeMusicMasterParam", "group": "MusicMaster"},
    {"name": "SoundMasterPitchParam", "group": "SoundMaster", "property": "pitch"}]
})";

TEST_F(AudioTest, TheMixerFindsGroupsByPathAndExposesParameters)
{
    std::string error;
    auto mixer = AudioMixer::FromJson(kMixer, &error);
    ASSERT_NE(mixer, nullptr) << error;
    auto paths = [](const std::vector<AudioMixerGroup*>& groups) {
        std::vector<std::string> out;
        for (auto* g : groups) out.push_back(g->Path());
        return out;
    };
    // A search path may leave out its leading groups, but the result reports the full path from
    // the root.
    EXPECT_EQ(paths(mixer->FindMatchingGroups("MusicMaster/Music")), std::vector<std::string>{"Master/MusicMaster/Music"});
    EXPECT_EQ(paths(mixer->FindMatchingGroups("MusicMaster")), std::vector<std::string>{"Master/MusicMaster"});
    EXPECT_EQ(paths(mixer->FindMatchingGroups("Master")), std::vector<std::string>{"Master"});
    // Names match whole, so "Music" does not find MusicMaster and "usic" finds nothing.
    EXPECT_EQ(paths(mixer->FindMatchingGroups("Music")), std::vector<std::string>{"Master/MusicMaster/Music"});
    EXPECT_TRUE(mixer->FindMatchingGroups("usic").empty());
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 5u);

    // The start value of 1 shows that GetFloat really wrote the 0 that follows, which is the
    // default volume in decibels.
    float value = 1.f;
    EXPECT_TRUE(mixer->GetFloat("VolumeMusicParam", value));
    EXPECT_EQ(value, 0.f);
    EXPECT_TRUE(mixer->SetFloat("VolumeMusicParam", -6.f));
    EXPECT_TRUE(mixer->SetFloat("SoundMasterPitchParam", 0.5f));
    EXPECT_FALSE(mixer->SetFloat("Nothing", 1.f));
    EXPECT_FALSE(mixer->GetFloat("Nothing", value));

    AudioMixerGroup* music = mixer->FindMatchingGroups("Music").front();
    // Volumes are decibels: -6 gives 10^(-6/20), about 0.501.
    EXPECT_NEAR(music->EffectiveGain(), 0.501f, 0.001f);
    mixer->SetFloat("VolumeMusicMasterParam", -80.f);
    // Gains multiply down the chain, so muting the parent silences its child. At -80 the gain is
    // exactly 0, not the 0.0001 the formula would give.
    EXPECT_EQ(music->EffectiveGain(), 0.f);
    // Effects has no pitch of its own here and takes the 0.5 from SoundMaster.
    EXPECT_FLOAT_EQ(mixer->FindMatchingGroups("Effects").front()->EffectivePitch(), 0.5f);

    // In order: no groups, a root without a name, a slash inside a name, a parameter for an
    // unknown group, and a property that is not supported. Each one rejects the whole mixer.
    const char* bad[] = {"{}", R"({"groups": {"children": []}})", R"({"groups": {"name": "A/B"}})",
                         R"({"groups": {"name": "M"}, "exposedParameters": [{"name": "p", "group": "X"}]})",
                         R"({"groups": {"name": "M"}, "exposedParameters": [{"name": "p", "group": "M", "property": "pan"}]})"};
    for (const char* text : bad) EXPECT_EQ(AudioMixer::FromJson(text), nullptr) << text;
}

// What a run loaded or opened goes with it: the next run reads its clips and mixers again and
// starts on the silent back end.
TEST_F(AudioTest, AResetDropsTheLoadedClipsAndMixersAndTheWindowBackEnd)
{
    const auto root = WriteBlipAsset();
    std::ofstream(root / "Audio" / "Game.json") << kMixer;
    Resources::SetAssetRoot(root);
    // Only weak pointers are kept, so after this statement nothing but the engine's own store
    // holds the clip. The checks before the reset prove that it does, and those after it that it
    // let go.
    std::weak_ptr<const AudioClip> clip = AudioClip::Load("Audio/blip.wav");
    std::weak_ptr<AudioMixer> mixer = AudioMixer::Load("Audio/Game.json");
    ASSERT_FALSE(clip.expired());
    ASSERT_FALSE(mixer.expired());
    // The test goes on when no driver opens, as the silent back end is expected after the reset
    // either way; the result only picks the failure message.
    const bool opened = UseSdlBackendOnTheDummyDriver();

    Engine::Reset();

    EXPECT_TRUE(clip.expired());
    EXPECT_TRUE(mixer.expired());
    EXPECT_STREQ(AudioSystem::BackendName(), "silent") << (opened ? "the device was closed" : "no SDL audio driver");
    EXPECT_EQ(AudioSystem::LiveSourceCount(), 0);
    EXPECT_EQ(AudioSystem::NextVoiceId(), 1u);
}

class AudioSourceTest : public AudioTest {
protected:
    void SetUp() override
    {
        // The base setup comes first because it prepares the engine in which the object below is
        // created.
        AudioTest::SetUp();
        source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AClipPlaysInRealTimeAndStopsAtItsEnd)
{
    source->clip = AudioClip::Create("one", 22050, 1, 22050); // 1 s
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(AudioSystem::LiveSourceCount(), 1);
    // Every frame after the call counts.
    Frames(5, 0.1f);
    // Five frames of 0.1 s put the playhead halfway through the clip. Pausing keeps it there, and
    // UnPause continues from it.
    EXPECT_NEAR(source->time(), 0.5f, 1e-5f);
    source->Pause();
    Frames(5, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-5f);
    source->UnPause();
    Frames(4, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    Frames(1, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    // The tenth playing frame reaches the end at 1.0 s: the source stops by itself and its time
    // goes back to 0.
    EXPECT_EQ(source->time(), 0.f);

    // The time scale does not slow sound down; a group's pitch does.
    auto mixer = AudioMixer::FromJson(kMixer);
    source->outputAudioMixerGroup = mixer->Share(mixer->FindMatchingGroups("Effects").front());
    mixer->SetFloat("SoundMasterPitchParam", 0.5f);
    Time::SetTimeScale(0.f);
    source->Play();
    Frames(4, 0.1f);
    // 0.4 s of real time at pitch 0.5 moves the playhead 0.2 s, even with the time scale at 0.
    EXPECT_NEAR(source->time(), 0.2f, 1e-5f);
}

TEST_F(AudioSourceTest, LoopsWrapOneShotsEndAndCopiesDoNotPlay)
{
    source->clip = AudioClip::Create("loop", 11025, 1, 22050); // 0.5 s
    source->loop = true;
    source->Play();
    Frames(8, 0.1f); // 0.8 s
    EXPECT_TRUE(source->isPlaying());
    // 0.8 s into a loop of 0.5 s leaves 0.3 s.
    EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
    source->PlayOneShot(AudioClip::Create("shot", 2205, 1, 22050)); // 0.1 s
    source->PlayOneShot(AudioClip::Create("shot", 6615, 1, 22050)); // 0.3 s
    // One-shots overlap each other and the looping clip, and each ends at its own length: the 0.1
    // s one within the first two frames, the 0.3 s one within the next two.
    EXPECT_EQ(source->OneShotCount(), 2);
    Frames(2, 0.1f);
    EXPECT_EQ(source->OneShotCount(), 1);
    Frames(2, 0.1f);
    EXPECT_EQ(source->OneShotCount(), 0);

    auto* copy = Object::Instantiate(source)->GetComponent<AudioSource>();
    EXPECT_TRUE(copy->loop);
    // A copy takes over the settings such as loop, but not the playing state.
    EXPECT_FALSE(copy->isPlaying());

    source->SetTime(0.45f);
    Frames(1, 0.1f);
    // 0.45 + 0.1 = 0.55 runs past the end and wraps to 0.05.
    EXPECT_NEAR(source->time(), 0.05f, 1e-4f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    Object::DestroyImmediate(source->GetGameObject());
    // The copy still exists, so the count of 0 also shows that a source which never played is not
    // counted.
    EXPECT_EQ(AudioSystem::LiveSourceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAClipWhenEnabledAndDisablingStopsIt)
{
    auto* go = GameObject::Create("auto");
    // The object is inactive while the component is added, so the clip is in place before waking
    // up can start it. Activation then plays it at once, without a frame.
    go->SetActive(false);
    auto* autoSource = go->AddComponent<AudioSource>();
    autoSource->clip = AudioClip::Create("c", 22050, 1, 22050);
    go->SetActive(true);
    EXPECT_TRUE(autoSource->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(autoSource->isPlaying());
}

TEST_F(AudioSourceTest, VolumeFollowsTheGroupChainAndMute)
{
    auto mixer = AudioMixer::FromJson(kMixer);
    source->outputAudioMixerGroup = mixer->Share(mixer->FindMatchingGroups("Music").front());
    source->volume = 0.5f;
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.5f);
    mixer->SetFloat("VolumeMusicParam", -80.f);
    EXPECT_EQ(source->EffectiveVolume(), 0.f);
    // The group is brought back to full gain first, so the 0 below comes from mute alone.
    mixer->SetFloat("VolumeMusicParam", 0.f);
    source->mute = true;
    EXPECT_EQ(source->EffectiveVolume(), 0.f);
    // A group of another mixer is not shared out.
    auto other = AudioMixer::FromJson(kMixer);
    EXPECT_EQ(mixer->Share(other->Master()), nullptr);
}

TEST_F(AudioSourceTest, TheSdlBackEndPlaysTheModelsVoicesOnADummyDevice)
{
    const bool opened = UseSdlBackendOnTheDummyDriver();
    if (!opened) GTEST_SKIP() << "no SDL audio driver";
    EXPECT_STREQ(AudioSystem::BackendName(), "sdl2_mixer");
    source->clip = AudioClip::Tone("tone", 1.f, 440.f);
    source->Play();
    source->PlayOneShot(AudioClip::Tone("blip", 0.5f, 880.f));
    Frames(1, 0.05f);
    // The clip and its one-shot each take a voice of their own.
    EXPECT_EQ(AudioSystem::BackendVoiceCount(), 2);
    source->Pause();
    Frames(1, 0.05f);
    // A paused clip keeps its voice, so the count does not drop.
    EXPECT_EQ(AudioSystem::BackendVoiceCount(), 1 + 1);
    source->Stop();
    Frames(1, 0.05f);
    // Stop ends the one-shot as well, although its 0.5 s are far from over.
    EXPECT_EQ(AudioSystem::BackendVoiceCount(), 0);
    // Going back to the silent back end keeps the device from staying open for the tests that
    // follow.
    AudioSystem::UseSilentBackend();
    EXPECT_STREQ(AudioSystem::BackendName(), "silent");
}

} // namespace
