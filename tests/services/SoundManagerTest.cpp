/*
 * Drives the sound manager with frames of 0.1 s and checks the sources it creates and the mixer
 * parameters it sets. One-shots share a single source, while music and other modes get a dedicated
 * source kept by sound name. Muting and fading use separate volume parameters, from 0 dB down to
 * -80 dB. Each test sets its preferences first, then calls Make, and only then reads parameters,
 * since Make also fills in the mixer pointer.
 */
#include "services/AudioClipPlayer.h"
#include "services/SoundManager.h"
#include "services/SoundRegistry.h"
#include "services/SoundsEnum.h"

#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using namespace Audio;
using engine::AudioSource;

class SoundManagerTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        PauseManager::RegisterDefaultPrefab();
        MainEventHandler::Initialize();
        // Sounds of known lengths, beside the shipped ones.
        RegistryEntry* test = SoundRegistry::i()->Root()->AddFolderEntry("test");
        // 5000 samples at 1000 Hz make 5 s; the next two clips last 0.3 s and 10 s. Sounds are
        // played by folder and entry name joined with an underscore, as in "test_jingle5".
        test->AddSoundEntry("jingle5", engine::AudioClip::Create("jingle5", 5 * 1000, 1, 1000), "", true);
        test->AddSoundEntry("short", engine::AudioClip::Create("short", 300, 1, 1000), "", true);
        test->AddSoundEntry("long", engine::AudioClip::Create("long", 10 * 1000, 1, 1000), "", true);
        SoundRegistry::i()->OnBeforeSerialize();
        // Frames of 0.1 s from here on.
        Frames(1, dt);
    }
    // The mixer pointer is borrowed from the manager's configuration and is good only while that
    // manager lives.
    SoundManager* Make()
    {
        SoundManager* manager = SoundManager::Create();
        mixer = manager->Config().MainAudioMixer.get();
        return manager;
    }
    float Param(std::string_view name) const
    {
        // An unlikely start value, so a parameter that GetFloat does not fill in fails the
        // comparison instead of passing as 0.
        float value = 12345.f;
        mixer->GetFloat(name, value);
        return value;
    }
    // Advances by `seconds` of 0.1 s frames.
    void Run(float seconds) { Frames(int(seconds / dt + 0.5f), dt); }

    static constexpr float dt = 0.1f;
    // As a member it is in place before SetUp runs, so each test has its own preferences.
    engine::ScopedPrefsFolder prefs;
    engine::AudioMixer* mixer = nullptr;
};

TEST_F(SoundManagerTest, InitRoutesTheSharedSourceAndTakesTheMuteSettingsFromThePreferences)
{
    // Has to be set before Make, as the manager reads the mute settings when it is initialised.
    engine::PlayerPrefs::SetInt("MusicIsMuted", 1);
    SoundManager* manager = Make();
    EXPECT_EQ(manager->GetGameObject()->Name(), "SoundManager");
    ASSERT_NE(mixer, nullptr);
    ASSERT_NE(manager->SharedEffectsSource(), nullptr);
    EXPECT_EQ(manager->SharedEffectsSource()->outputAudioMixerGroup->Path(), "Master/SoundMaster/Effects");
    EXPECT_TRUE(manager->IsMusicMutedMuted());
    EXPECT_FALSE(manager->IsSoundMutedMuted());
    EXPECT_EQ(Param("VolumeMusicMasterParam"), -80.f);
    EXPECT_EQ(Param("VolumeSoundMasterParam"), 0.f);

    // The service writes nothing back.
    EXPECT_FALSE(manager->MuteMusicSwitch());
    EXPECT_EQ(Param("VolumeMusicMasterParam"), 0.f);
    EXPECT_TRUE(manager->MuteSoundsSwitch());
    EXPECT_EQ(Param("VolumeSoundMasterParam"), -80.f);
    // The stored values are as the test left them: 1 for music and no key at all for sounds.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicIsMuted"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("SoundIsMuted"));
}

TEST_F(SoundManagerTest, AMutedGroupStartsNothingAndUnmutingDoesNotBringItBack)
{
    SoundManager* manager = Make();
    manager->MuteSounds(true);
    manager->PlaySound(SoundsEnum::gui_open_window, PlayModes::Single, SoundOutputMixers::Effects);
    // A request made while muted is dropped, not queued, so the frames after unmuting stay silent
    // until the sound is asked for again.
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 0);
    manager->MuteSounds(false);
    Run(0.2f);
    EXPECT_FALSE(manager->SharedEffectsSource()->isPlaying());
    manager->PlaySound(SoundsEnum::gui_open_window, PlayModes::Single, SoundOutputMixers::Effects);
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 1);

    manager->MuteMusic(true);
    manager->PlayMusic(SoundsEnum::lobby_music);
    EXPECT_EQ(manager->GetPlayingLoopedAudioSource(SoundsEnum::lobby_music), nullptr);
    manager->MuteMusic(false);
    Run(0.2f);
    EXPECT_EQ(manager->GetPlayingLoopedAudioSource(SoundsEnum::lobby_music), nullptr);

    // Fades and ducks asked for while muted are ignored.
    manager->MuteMusic(true);
    manager->FadeMusic(false, 0.5f);
    manager->MusicQuiet(2.f);
    Run(1.f);
    // The fade parameter is separate from VolumeMusicMasterParam, which muting sets, so 0 here
    // shows that neither the fade nor the duck ran.
    EXPECT_EQ(Param("VolumeMusicParam"), 0.f);
}

TEST_F(SoundManagerTest, DedicatedSourcesOnePerNameRestartedWhenPlayedAgain)
{
    SoundManager* manager = Make();
    manager->PlayMusic(SoundsEnum::lobby_music);
    AudioSource* music = manager->GetPlayingLoopedAudioSource(SoundsEnum::lobby_music);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->outputAudioMixerGroup->Path(), "Master/MusicMaster/Music");
    Run(0.5f);
    EXPECT_NEAR(music->time(), 0.5f, 1e-4f);
    manager->PlayMusic(SoundsEnum::lobby_music);
    // The same source is used again and starts from 0, so a name never has two sources at once.
    EXPECT_EQ(manager->GetPlayingLoopedAudioSource(SoundsEnum::lobby_music), music);
    EXPECT_EQ(manager->DedicatedSourceCount(), 1);
    EXPECT_EQ(music->time(), 0.f);
    EXPECT_TRUE(music->isPlaying());

    // Single on Music: dedicated, not looping, at the asked volume and pitch; kept after it ends.
    manager->PlaySound("test_short", PlayModes::Single, SoundOutputMixers::Music, 0.5f, 1.5f);
    // Despite its name, the lookup also finds sources that do not loop or have already ended.
    AudioSource* single = manager->GetPlayingLoopedAudioSource("test_short");
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->loop);
    EXPECT_EQ(single->volume, 0.5f);
    EXPECT_EQ(single->pitch, 1.5f);
    // 0.3 s of sound at pitch 1.5 lasts 0.2 s, so it is over by now.
    Run(0.5f);
    EXPECT_FALSE(single->isPlaying());
    EXPECT_EQ(manager->GetPlayingLoopedAudioSource("test_short"), single);

    // Other modes on Effects get dedicated sources routed to the effects group.
    manager->PlaySound("test_long", PlayModes::OnlyOne, SoundOutputMixers::Effects);
    EXPECT_EQ(manager->GetPlayingLoopedAudioSource("test_long")->outputAudioMixerGroup->Path(),
              "Master/SoundMaster/Effects");
    // lobby_music, test_short and test_long. Stopping the last leaves two, and neither an unknown
    // name to stop nor one to play changes that.
    EXPECT_EQ(manager->DedicatedSourceCount(), 3);

    manager->StopSound("test_long");
    EXPECT_EQ(manager->GetPlayingLoopedAudioSource("test_long"), nullptr);
    manager->StopSound("nothing");
    manager->PlaySound("unknown_name", PlayModes::Loop, SoundOutputMixers::Music);
    EXPECT_EQ(manager->DedicatedSourceCount(), 2);
    manager->StopAll();
    EXPECT_EQ(manager->DedicatedSourceCount(), 0);
    Run(0.1f);
    EXPECT_EQ(manager->GetComponents<AudioSource>().size(), 1u); // the shared one stays
}

TEST_F(SoundManagerTest, ResumingRestartsOnlyWhatWasPlayingWhenThePauseBegan)
{
    SoundManager* manager = Make();
    manager->PlayMusic(SoundsEnum::lobby_music);
    manager->PlaySound("test_short", PlayModes::Single, SoundOutputMixers::Music);
    manager->PlaySound(SoundsEnum::gui_open_window, PlayModes::Single, SoundOutputMixers::Effects);
    Run(0.5f); // the short one has ended
    AudioSource* music = manager->GetPlayingLoopedAudioSource(SoundsEnum::lobby_music);
    AudioSource* ended = manager->GetPlayingLoopedAudioSource("test_short");
    ASSERT_FALSE(ended->isPlaying());
    // The position before the pause; after 1 s of frames without focus the music has to go on from
    // here.
    const float at = music->time();

    engine::Application::SetFocus(false);
    EXPECT_FALSE(music->isPlaying());
    Run(1.f);
    engine::Application::SetFocus(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), at, 1e-5f);
    // The short sound ended by itself before the pause, so regaining focus must not play it again.
    EXPECT_FALSE(ended->isPlaying());

    // A source stopped before the pause stays stopped as well.
    music->Stop();
    engine::Application::SetFocus(false);
    engine::Application::SetFocus(true);
    EXPECT_FALSE(music->isPlaying());
}

// The duck of a 5 s jingle: 1 s down, 3 s silent, 1 s up (on real time, frames of 0.1 s).
TEST_F(SoundManagerTest, AJingleDucksTheMusicOutOverASecondHoldsAndBringsItBack)
{
    // The jingle plays once on the shared source while the duck moves VolumeMusicParam. The hold
    // is the jingle's length less the two fades, 5 - 1 - 1 = 3 s.
    SoundManager* manager = Make();
    manager->PlayMusic(SoundsEnum::lobby_music);
    manager->PlaySoundAndMuteMusic("test_jingle5");
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 1);

    struct Sample {
        float at;
        // Inclusive bounds in dB. After 5 frames the level is 5 * -8 = -40; at 4.6 s the ideal is
        // -80 + 6 * 8 = -32, and -48 allows the rise to lag by two frames.
        float low, high;
    };
    // Within a frame of the ideal shape: -8 dB a frame down, 3 s at -80, +8 dB a frame up.
    const Sample samples[] = {
        {0.5f, -40.5f, -39.5f}, {1.0f, -80.f, -80.f}, {2.5f, -80.f, -80.f}, {4.0f, -80.f, -80.f},
        {4.6f, -48.f, -32.f},   {5.2f, 0.f, 0.f},     {7.0f, 0.f, 0.f},
    };
    float now = 0.f;
    for (const Sample& s : samples) {
        // Runs only the time since the previous sample, so the samples must be in ascending order.
        Run(s.at - now);
        now = s.at;
        const float v = Param("VolumeMusicParam");
        EXPECT_GE(v, s.low) << "at " << s.at;
        EXPECT_LE(v, s.high) << "at " << s.at;
    }
    // The time scale plays no part.
    engine::Time::SetTimeScale(0.f);
    manager->PlaySoundAndMuteMusic("test_jingle5");
    // At 2 s the second duck is in its hold, and at 6 s it is over, although game time stands
    // still.
    Run(2.f);
    EXPECT_EQ(Param("VolumeMusicParam"), -80.f);
    Run(4.f);
    EXPECT_EQ(Param("VolumeMusicParam"), 0.f);
}

TEST_F(SoundManagerTest, FadesRunOnRealTimeFromTheCurrentValueAndTheLatestOneWins)
{
    SoundManager* manager = Make();
    manager->FadeMusic(false, 2.f);
    Run(1.f);
    const float halfway = Param("VolumeMusicParam");
    // Half of a 2 s fade over 80 dB. Each frame moves 4 dB, so the tolerance allows one frame of
    // lag.
    EXPECT_NEAR(halfway, -40.f, 4.1f);
    // A new fade replaces the running one and starts from where it got to.
    manager->FadeMusic(true, 1.f);
    Run(0.5f);
    // Above the halfway value but below 0: the new fade rises from where the old one had got to
    // and has not finished.
    EXPECT_GT(Param("VolumeMusicParam"), halfway);
    EXPECT_LT(Param("VolumeMusicParam"), 0.f);
    Run(1.f);
    EXPECT_EQ(Param("VolumeMusicParam"), 0.f);

    manager->FadeMusic(false, 0.f);
    // A fade of length 0 takes effect inside the call, without a frame.
    EXPECT_EQ(Param("VolumeMusicParam"), -80.f);
    // A duck shorter than its two fades has no hold.
    manager->FadeMusic(true, 0.f);
    // The 1 s fade down already fills the whole duration, so the rise follows at once. It has
    // barely begun at 1.2 s and is complete by 2.7 s.
    manager->MusicQuiet(1.f);
    Run(1.2f);
    EXPECT_LT(Param("VolumeMusicParam"), -70.f);
    Run(1.5f);
    EXPECT_EQ(Param("VolumeMusicParam"), 0.f);
}

TEST_F(SoundManagerTest, SlowMotionPitch)
{
    SoundManager* manager = Make();
    struct Case {
        float value, effects, music;
    };
    // Effects follow the value exactly. Music has just two steps, 0.8 below 1 and 1 from there on,
    // which the 0.99 case pins down.
    const Case cases[] = {{0.5f, 0.5f, 0.8f}, {1.f, 1.f, 1.f}, {1.5f, 1.5f, 1.f}, {0.99f, 0.99f, 0.8f}};
    for (const Case& c : cases) {
        manager->SetSoundPitch(c.value);
        EXPECT_FLOAT_EQ(Param("SoundMasterPitchParam"), c.effects) << c.value;
        EXPECT_FLOAT_EQ(Param("MusicMasterPitchParam"), c.music) << c.value;
    }
    manager->SetSoundPitch(0.5f);
    manager->PlaySound("test_long", PlayModes::None, SoundOutputMixers::Effects);
    Run(1.f);
    // At half pitch, 1 s of frames moves the clip on by 0.5 s.
    EXPECT_NEAR(manager->GetPlayingLoopedAudioSource("test_long")->time(), 0.5f, 1e-4f);
}

TEST_F(SoundManagerTest, BusRequestsPlayAndStopSoundsAndEmptyOnesAreDropped)
{
    SoundManager* manager = Make();
    auto play = std::make_shared<AudioEvent>();
    play->audioClipName = std::string(SoundsEnum::trommel_music);
    play->mode = PlayModes::Loop;
    play->mixer = SoundOutputMixers::Music;
    play->volume = 0.7f;
    MainEventHandler::AddToEventStream(play);
    // No frame is run first: the request is handled inside AddToEventStream.
    AudioSource* source = manager->GetPlayingLoopedAudioSource(SoundsEnum::trommel_music);
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);

    // A request without a clip name and a null event leave both the one-shots and the dedicated
    // sources as they were.
    MainEventHandler::AddToEventStream(std::make_shared<AudioEvent>());
    MainEventHandler::AddToEventStream(nullptr);
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 0);
    EXPECT_EQ(manager->DedicatedSourceCount(), 1);

    auto stop = std::make_shared<AudioStopEvent>();
    stop->audioClipName = std::string(SoundsEnum::trommel_music);
    MainEventHandler::AddToEventStream(stop);
    EXPECT_EQ(manager->GetPlayingLoopedAudioSource(SoundsEnum::trommel_music), nullptr);

    // Default request: once on the effects group.
    auto once = std::make_shared<AudioEvent>();
    once->audioClipName = std::string(SoundsEnum::survey_tap);
    MainEventHandler::AddToEventStream(once);
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 1);

    // Gone with the manager.
    engine::Object::DestroyImmediate(manager->GetGameObject());
    // The same request is still accepted by the stream after the manager is destroyed, and must
    // not reach the dead object.
    EXPECT_TRUE(MainEventHandler::AddToEventStream(play));
}

TEST_F(SoundManagerTest, CommonSoundsDelayedSoundsAndRandomSets)
{
    SoundManager* manager = Make();
    EXPECT_EQ(manager->GetCommonSoundName(AudioConfig::SoundTypes::WindowOpen), "gui_open_window");
    for (auto type : {AudioConfig::SoundTypes::ButtonConfirmClick, AudioConfig::SoundTypes::ButtonCloseClick,
                      AudioConfig::SoundTypes::WindowClose, AudioConfig::SoundTypes::TabSwitch})
        EXPECT_NE(SoundRegistry::i()->FindClip(manager->GetCommonSoundName(type)), nullptr);
    manager->PlaySound(AudioConfig::SoundTypes::ButtonConfirmClick);
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 1);

    // A default configuration maps no common sounds.
    AudioConfig none;
    EXPECT_EQ(none.CommonSoundConfigs.size(), 0u);

    // A delay counts game time: nothing while the time scale is 0.
    manager->StopAll();
    engine::Time::SetTimeScale(0.f);
    manager->PlaySound(SoundsEnum::survey_tap, 0.3f);
    Run(1.f);
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 0);
    engine::Time::SetTimeScale(1.f);
    // The 0.3 s delay is still running after 0.2 s of game time and is over after 0.4 s.
    Run(0.2f);
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 0);
    Run(0.2f);
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 1);

    // Ducking for a random set measures one member and plays the next.
    manager->StopAll();
    manager->PlaySoundAndMuteMusic(SoundsEnum::RS_traygame_jump);
    // Two clips are drawn from the set, one for its length and one to be heard, yet only one may
    // sound.
    EXPECT_EQ(manager->SharedEffectsSource()->OneShotCount(), 1);
}

TEST_F(SoundManagerTest, WithoutAMixerSoundsStillPlayAndTheRestOnlyKeepsFlags)
{
    auto* go = engine::GameObject::Create("bare");
    auto* manager = go->AddComponent<SoundManager>();
    // Built by hand with a default configuration instead of through Make, so there is no mixer and
    // Param cannot be used here.
    manager->Init(AudioConfig{});
    EXPECT_EQ(manager->GetMixerGroup(SoundOutputMixers::Music), nullptr);
    EXPECT_TRUE(manager->MuteMusic(true));
    EXPECT_TRUE(manager->IsMusicMutedMuted());
    // Needed before PlayMusic, because the mute flag blocks new sounds even without a mixer.
    manager->MuteMusic(false);
    manager->SetSoundPitch(0.5f);
    manager->FadeMusic(false, 1.f);
    manager->PlayMusic(SoundsEnum::lobby_music);
    AudioSource* music = manager->GetPlayingLoopedAudioSource(SoundsEnum::lobby_music);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->outputAudioMixerGroup, nullptr);
    Run(0.5f);
    // Pitch works through the mixer alone, so the 0.5 set above has no effect and the music runs
    // at normal speed; at the slowed 0.8 it would be at 0.4 s.
    EXPECT_NEAR(music->time(), 0.5f, 1e-4f);

    std::string error;
    // An unknown type name and a top level that is not an object are both refused. A numeric type
    // is accepted, and a field left out keeps its default, as the mixer group name shows.
    EXPECT_FALSE(AudioConfig::FromJson(R"({"CommonSoundConfigs": [{"SoundType": "Nope", "ClipName": "x"}]})", &error));
    EXPECT_FALSE(AudioConfig::FromJson("[]", &error));
    auto parsed = AudioConfig::FromJson(R"({"CommonSoundConfigs": [{"SoundType": 4, "ClipName": "x"}]})", &error);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->CommonSoundConfigs[0].SoundType, AudioConfig::SoundTypes::TabSwitch);
    EXPECT_EQ(parsed->MusicMixerGroupName, "MusicMaster/Music");
}

// A stub container that answers only for SoundManager and gives null for other types. It does not
// own the manager, and since the result is a void pointer, the type index has to match exactly.
struct ManagerContainer final : MinigameCommons::IDependencyContainer {
    void* GetService(std::type_index t) override { return t == typeid(SoundManager) ? manager : nullptr; }
    void Appropriate(engine::GameObject*) override {}
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, AClipPlayerPlaysItsRegistrySoundThroughItsOwnSource)
{
    SoundManager* manager = Make();
    ManagerContainer container;
    container.manager = manager;
    auto* go = engine::GameObject::Create("player");
    auto* source = go->AddComponent<AudioSource>();
    // Makes sure that it is the player, not the source itself, that starts the sound.
    source->playOnAwake = false;
    auto* player = go->AddComponent<AudioClipPlayer>();
    player->source = source;
    // The path through the registry: folder, subfolder, then the sound's name.
    player->clip.crumbs = {"shared", "shared_audience", std::string(SoundsEnum::shared_audience_audienceCheerLoop)};
    player->outputMixer = SoundOutputMixers::Music;
    rx::CompositeDisposable lifetime;
    player->DependencyInitialize(&container, &lifetime);
    EXPECT_EQ(source->outputAudioMixerGroup->Path(), "Master/MusicMaster/Music");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, SoundRegistry::i()->FindClip(SoundsEnum::shared_audience_audienceCheerLoop));

    // The muted group silences it; the player does not look at the flags.
    manager->MuteMusic(true);
    // Stopped first, so that isPlaying below can only come from Play. Unlike the manager's own
    // PlayMusic, the player starts while muted, and the volume of 0 comes from the mixer group.
    source->Stop();
    player->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->EffectiveVolume(), 0.f);

    // Neither a player without a source nor one whose path is not in the registry may fail during
    // initialisation; they just stay quiet.
    auto* silent = engine::GameObject::Create("silent")->AddComponent<AudioClipPlayer>();
    silent->DependencyInitialize(&container, &lifetime);
    auto* unknown = engine::GameObject::Create("unknown");
    auto* unknownSource = unknown->AddComponent<AudioSource>();
    auto* unknownPlayer = unknown->AddComponent<AudioClipPlayer>();
    unknownPlayer->source = unknownSource;
    unknownPlayer->clip.crumbs = {"nothing"};
    unknownPlayer->DependencyInitialize(&container, &lifetime);
    EXPECT_FALSE(unknownSource->isPlaying());
    // Ends whatever the three players tied to this lifetime while the container and the manager
    // still exist.
    lifetime.Dispose();
}

} // namespace
