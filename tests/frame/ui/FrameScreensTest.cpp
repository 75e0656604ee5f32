/*
 * Drives the loading screens and the splash screen frame by frame through one LoadingManager.
 * SetUp registers the prefabs and three small scenes, then instantiates the manager from its
 * prefab and hands it a sound manager. The loading tests start a scene load and follow the view's
 * fade and the progress value until the returned task completes. The splash tests count frames
 * across both logos, look for each clip among the playing voices, and check that the task's result
 * is true for a full show and false for one cut short.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"
#include "frame/ui/FramePrefabs.h"
#include "frame/ui/LoadingManager.h"
#include "services/SoundManager.h"
#include "services/SoundRegistry.h"
#include "services/SoundsEnum.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace MinigameCommons {
namespace {

using engine::GameObject;

class FrameScreensTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The prefabs have to be registered before the Resources::Load below, and the scenes
        // before LoadScene names them.
        PauseManager::RegisterDefaultPrefab();
        MainEventHandler::Initialize();
        FramePrefabs::Register();
        engine::SceneManager::RegisterScene("InitialScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("EmptyScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) { GameObject::Create("Lobby"); });
        // Spreads a scene load over ten frames, so that the tests can catch the progress between
        // start and end.
        engine::SceneManager::SetLoadFrames(10);
        engine::SceneManager::LoadScene("InitialScene");
        sound = Audio::SoundManager::Create();
        auto* templ = engine::Resources::Load<GameObject>(FramePrefabs::LoadingManagerPath);
        ASSERT_NE(templ, nullptr);
        GameObject* go = engine::Object::Instantiate(templ);
        // The manager drives the change from InitialScene to MainScene, so it must outlive the
        // scene it was created in.
        engine::Object::DontDestroyOnLoad(go);
        manager = go->GetComponent<LoadingManager>();
        manager->Init(nullptr, sound, nullptr);
    }

    // True when one of the voices on the shared effects source plays the registered clip of that
    // name. It is false without a source, and false for an unregistered name even if a voice has
    // no clip.
    bool Playing(std::string_view clip) const
    {
        engine::AudioSource* source = sound->SharedEffectsSource();
        if (!source) return false;
        std::vector<engine::AudioSource::Voice> voices;
        source->CollectVoices(voices);
        const auto wanted = SoundRegistry::i()->FindClip(clip);
        for (const auto& voice : voices)
            if (wanted && voice.clip == wanted) return true;
        return false;
    }

    engine::ScopedPrefsFolder prefs;
    Audio::SoundManager* sound = nullptr;
    LoadingManager* manager = nullptr;
};

TEST_F(FrameScreensTest, TheDefaultViewFadesInShowsTheProgressAndFadesOut)
{
    // The load is not awaited: the checks that follow look at the view in the same call, before a
    // frame has run.
    auto load = manager->LoadScene("MainScene", {});
    LoadingView* view = manager->GetViewByType(LoadingViewTypes::Default);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsShowing) << "the view takes its fade before the load goes on";
    Frames(5);
    EXPECT_TRUE(view->IsShowing);
    EXPECT_EQ(manager->LoadingProgress().Value(), 0.f);

    // The limit of 60 frames makes a fade that never ends fail the next check instead of hanging
    // the test.
    int frames = 0;
    while (view->IsShowing && frames++ < 60) Frames(1);
    EXPECT_FALSE(view->IsShowing);
    Frames(14);
    const float progress = manager->LoadingProgress().Value();
    EXPECT_GT(progress, 0.1f);
    EXPECT_EQ(view->progressLabel->GetText(), std::to_string(std::lround(progress * 100.f)) + "%");
    // The label shows whole percents, which can be off by up to 0.005, and the tolerance leaves
    // the bar the same rounding. A progress of 0.344 reads as 34% and may fill 0.34.
    EXPECT_NEAR(view->progressBar->FillAmount(), progress, 0.006f);

    ASSERT_TRUE(wnx::test::RunUntil([&] { return load.IsCompleted(); }, 200, "the load to complete"));
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "MainScene");
    EXPECT_NE(GameObject::Find("Lobby"), nullptr);
    EXPECT_EQ(manager->GetViewByType(LoadingViewTypes::ResourceSpend)->ViewType, LoadingViewTypes::ResourceSpend);
}

TEST_F(FrameScreensTest, AnInstantViewSkipsItsFade)
{
    LoadingViewData data;
    data.IsInstantShow = true;
    auto load = manager->LoadScene("MainScene", data);
    EXPECT_FALSE(manager->GetViewByType(LoadingViewTypes::Default)->IsShowing);
    // Without a fade the progress is at 0.1 after a single frame, where the default view still had
    // 0 after five.
    Frames(1);
    EXPECT_FLOAT_EQ(manager->LoadingProgress().Value(), 0.1f);
    EXPECT_TRUE(wnx::test::RunUntil([&] { return load.IsCompleted(); }, 200, "the load to complete"));
    EXPECT_TRUE(load.IsCompleted());
}

TEST_F(FrameScreensTest, TheSplashPlaysBothLogosThenCompletesWithTrue)
{
    auto shown = manager->ShowSplashScreen();
    SplashScreen* splash = manager->CurrentSplashScreen();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetTransform()->Parent(), manager->GetTransform());
    Frames(1);
    EXPECT_TRUE(Playing(SoundsEnum::logo_company));
    EXPECT_TRUE(splash->companyLogo->ActiveSelf());

    // One frame has already run, so this stops one short of the logo's end. For a logo of 2 s that
    // is 1 + 118 = 119 of 120 frames, and the next three cross the boundary.
    Frames(int(splash->_companyLogoDuration * 60.f) - 2);
    EXPECT_TRUE(splash->companyLogo->ActiveSelf());
    // The company sound may still be playing when the logos change, so the game sound is checked
    // as one voice more than before.
    const int sounding = sound->SharedEffectsSource()->OneShotCount();
    Frames(3);
    EXPECT_FALSE(splash->companyLogo->ActiveSelf());
    EXPECT_TRUE(splash->gameLogo->ActiveSelf());
    EXPECT_TRUE(Playing(SoundsEnum::logo_game));
    EXPECT_EQ(sound->SharedEffectsSource()->OneShotCount(), sounding + 1) << "the game sound starts with the game logo";
    EXPECT_FALSE(shown.IsCompleted());

    manager->UpdateSplashScreen();
    EXPECT_EQ(splash->versionText->GetText(), "Version: " + engine::Application::Version() + " Server:prod");

    // With 2 s for each logo, 122 frames have run by now and 121 more make 243, just past the 240
    // of the whole show.
    Frames(int(splash->_gameLogoDuration * 60.f) + 1);
    ASSERT_TRUE(shown.IsCompletedSuccessfully());
    EXPECT_TRUE(shown.Result());

    // The manager forgets the splash at once, but the object is looked for only after a frame has
    // run.
    manager->ClearSplashScreen();
    EXPECT_EQ(manager->CurrentSplashScreen(), nullptr);
    Frames(1);
    EXPECT_EQ(GameObject::Find("SplashScreen"), nullptr);
}

TEST_F(FrameScreensTest, ASplashClearedOrReplacedEarlyCompletesWithFalse)
{
    auto first = manager->ShowSplashScreen();
    Frames(3);
    // Showing a second splash completes the first task within this call, with no frame in between.
    // Dispose does the same to the second one below.
    auto second = manager->ShowSplashScreen();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_FALSE(first.Result()) << "the replaced splash no longer keeps its caller waiting";
    manager->Dispose();
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_FALSE(second.Result());
    EXPECT_EQ(manager->CurrentSplashScreen(), nullptr);
}

} // namespace
} // namespace MinigameCommons
