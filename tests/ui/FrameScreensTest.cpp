#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/BuildInfo.h"
#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"
#include "ui/FramePrefabs.h"
#include "engine/core/Time.h"
#include "ui/LoadingManager.h"
#include "ui/SpendResourceLoadingView.h"
#include "ui/TermsAndConditionsPopUp.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationLoader.h"
#include "services/LocalizationManager.h"
#include "services/SoundManager.h"
#include "services/SoundRegistry.h"
#include "services/SoundsEnum.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace MinigameCommons {
namespace {

using engine::GameObject;

class FrameScreensTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        // The order matters: the prefabs must be registered before the loading manager's template
        // can be loaded by path, and the sound manager must exist before it is handed to Init.
        EngineTest::SetUp();
        PauseManager::RegisterDefaultPrefab();
        MainEventHandler::Initialize();
        FramePrefabs::Register();
        engine::SceneManager::RegisterScene("InitialScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("EmptyScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) { GameObject::Create("Lobby"); });
        engine::SceneManager::SetLoadFrames(10);
        engine::SceneManager::LoadScene("InitialScene");
        sound = Audio::SoundManager::Create();
        auto* templ = engine::Resources::Load<GameObject>(FramePrefabs::LoadingManagerPath);
        // A fatal failure here ends SetUp, and the test framework then skips the test body, so no
        // test runs with a null manager.
        ASSERT_NE(templ, nullptr);
        GameObject* go = engine::Object::Instantiate(templ);
        engine::Object::DontDestroyOnLoad(go);
        manager = go->GetComponent<LoadingManager>();
        manager->Init(nullptr, sound, nullptr);
    }

    // Compares the clips of the voices now sounding on the shared effects source with the
    // registered clip. A missing source or an unregistered clip counts as not playing.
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
    auto load = manager->LoadScene("MainScene", {});
    LoadingView* view = manager->GetViewByType(LoadingViewTypes::Default);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsShowing()) << "the view takes its fade before the load goes on";
    Frames(5);
    EXPECT_TRUE(view->IsShowing());
    EXPECT_EQ(manager->LoadingProgress().Value(), 0.f);

    int frames = 0;
    while (view->IsShowing() && frames++ < 60) Frames(1);
    EXPECT_FALSE(view->IsShowing());
    Frames(14);
    const float progress = manager->LoadingProgress().Value();
    EXPECT_GT(progress, 0.1f);
    EXPECT_EQ(view->data.progressLabel->GetText(), std::to_string(std::lround(progress * 100.f)) + "%");
    EXPECT_NEAR(view->data.progressBar->FillAmount(), progress, 0.006f);

    ASSERT_TRUE(wnx::test::RunUntil([&] { return load.IsCompleted(); }, 200, "the load to complete"));
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "MainScene");
    EXPECT_NE(GameObject::Find("Lobby"), nullptr);
    EXPECT_EQ(manager->GetViewByType(LoadingViewTypes::ResourceSpend)->ViewType(), LoadingViewTypes::ResourceSpend);
}

TEST_F(FrameScreensTest, AnInstantViewSkipsItsFade)
{
    LoadingViewData data;
    data.IsInstantShow = true;
    auto load = manager->LoadScene("MainScene", data);
    EXPECT_FALSE(manager->GetViewByType(LoadingViewTypes::Default)->IsShowing());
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
    EXPECT_TRUE(splash->data.companyLogo->ActiveSelf());

    Frames(int(splash->data._companyLogoDuration * 60.f) - 2);
    EXPECT_TRUE(splash->data.companyLogo->ActiveSelf());
    const int sounding = sound->SharedEffectsSource()->OneShotCount();
    Frames(3);
    EXPECT_FALSE(splash->data.companyLogo->ActiveSelf());
    EXPECT_TRUE(splash->data.gameLogo->ActiveSelf());
    EXPECT_TRUE(Playing(SoundsEnum::logo_game));
    EXPECT_EQ(sound->SharedEffectsSource()->OneShotCount(), sounding + 1) << "the game sound starts with the game logo";
    EXPECT_FALSE(shown.IsCompleted());

    manager->UpdateSplashScreen();
    EXPECT_EQ(splash->data.versionText->GetText(), "Version: " + BuildInfo::BuildVersion() + " Server:prod");

    Frames(int(splash->data._gameLogoDuration * 60.f) + 1);
    ASSERT_TRUE(shown.IsCompletedSuccessfully());
    EXPECT_TRUE(shown.Result());

    manager->ClearSplashScreen();
    EXPECT_EQ(manager->CurrentSplashScreen(), nullptr);
    Frames(1);
    EXPECT_EQ(GameObject::Find("SplashScreen"), nullptr);
}

TEST_F(FrameScreensTest, ASplashClearedOrReplacedEarlyCompletesWithFalse)
{
    auto first = manager->ShowSplashScreen();
    Frames(3);
    // Showing a second splash settles the first task within the call, with no frame needed.
    // Disposing the manager does the same for the second.
    auto second = manager->ShowSplashScreen();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_FALSE(first.Result()) << "the replaced splash no longer keeps its caller waiting";
    manager->Dispose();
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_FALSE(second.Result());
    EXPECT_EQ(manager->CurrentSplashScreen(), nullptr);
}

// Counts the game flow's ready signals of the loading views, and answers a player's id once a
// server context is "logged in".
class ReadyRecorder final : public IGameFlow {
public:
    std::vector<bool> signals;
    std::optional<std::int64_t> playerId;
    void LoadingViewShowing(bool ready) override { signals.push_back(ready); }
    std::optional<std::int64_t> CurrentPlayerId() const override { return playerId; }
};

// The build's own version (its manifest's) on the default view and on the splash; the player's
// id on the view while it shows, once there is one; the indicator on for an instant showing and
// off through an animated one and through every fade out.
TEST_F(FrameScreensTest, TheDefaultViewShowsThePlayerAndTheBuildsVersionAndItsIndicatorOnlyWhenShownAtOnce)
{
    const auto configured = BuildInfo::ManifestFileName();
    std::ofstream(DataDir() / "manifest.json") << R"({"buildVersion": "7.7.7"})";
    BuildInfo::SetManifestFileName(DataDir() / "manifest.json");
    ReadyRecorder flow;
    manager->Init(&flow, sound, nullptr);
    auto* view = dynamic_cast<DefaultLoadingView*>(manager->GetViewByType(LoadingViewTypes::Default));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->LoadingView::data._playerId && view->LoadingView::data._buildVersionText &&
                view->LoadingView::data._loadingIndicatorRoot);
    EXPECT_EQ(view->LoadingView::data._buildVersionText->GetText(), "7.7.7");

    struct Case {
        const char* what;
        bool instant;
        std::optional<std::int64_t> player;
        // What the id label reads while the view shows ("" and inactive: never shown).
        const char* shownId;
    };
    const Case cases[] = {
        {"animated, before the login", false, std::nullopt, ""},
        {"animated, logged in", false, 4242, "4242"},
        {"instant, logged in", true, 77, "77"},
        // The label keeps what it showed last, hidden since that view's hide.
        {"instant, the context gone", true, std::nullopt, "77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flow.playerId = c.player;
        flow.signals.clear();
        LoadingViewData data;
        data.IsInstantShow = c.instant;
        auto load = manager->LoadScene("MainScene", data);
        EXPECT_EQ(view->LoadingView::data._playerId->GetText(), c.shownId);
        EXPECT_EQ(view->LoadingView::data._playerId->GetGameObject()->ActiveSelf(), c.player.has_value());
        EXPECT_EQ(view->IsShowing(), !c.instant);
        EXPECT_EQ(view->LoadingView::data._loadingIndicatorRoot->ActiveSelf(), c.instant);
        bool indicatorWhileShowing = view->LoadingView::data._loadingIndicatorRoot->ActiveSelf();
        ASSERT_TRUE(wnx::test::RunUntil(
            [&] {
                indicatorWhileShowing =
                    indicatorWhileShowing || view->LoadingView::data._loadingIndicatorRoot->ActiveSelf();
                return view->IsHiding();
            },
            200, "the scene to load behind the view"));
        EXPECT_EQ(indicatorWhileShowing, c.instant) << "the indicator stays off for the whole animated showing";
        EXPECT_FALSE(view->LoadingView::data._playerId->GetGameObject()->ActiveSelf()) << "the id goes with the hide";
        // The fade starts on the view's next update.
        Frames(1);
        bool indicatorWhileHiding = false;
        ASSERT_TRUE(wnx::test::RunUntil(
            [&] {
                indicatorWhileHiding =
                    indicatorWhileHiding || view->LoadingView::data._loadingIndicatorRoot->ActiveSelf();
                return load.IsCompleted();
            },
            200, "the view to fade out"));
        EXPECT_FALSE(indicatorWhileHiding);
        EXPECT_FALSE(view->data._viewRoot->ActiveSelf());
        EXPECT_EQ(flow.signals, (std::vector<bool>{false, true}));
    }

    manager->ShowSplashScreen().Forget();
    SplashScreen* splash = manager->CurrentSplashScreen();
    ASSERT_NE(splash, nullptr);
    splash->data.versionText->SetText("left from an earlier showing");
    splash->Init(sound).Forget();
    EXPECT_EQ(splash->data.versionText->GetText(), "") << "the splash starts without a version";
    manager->UpdateSplashScreen();
    EXPECT_EQ(splash->data.versionText->GetText(), "Version: 7.7.7 Server:prod");
    BuildInfo::SetManifestFileName(configured);
}

// A minigame's result popup plays again while the run holds the time scale at 0: every kind of
// loading view still ends, so the scene change does not hang behind it.
TEST_F(FrameScreensTest, EveryLoadingViewEndsWhileTheTimeScaleIsZero)
{
    struct Case {
        const char* what;
        LoadingViewData data;
    };
    const Case cases[] = {
        {"default", LoadingViewData{}},
        {"flying ticket", ResourceLoadingViewData({100.f, 200.f, 0.f}, "ticket")},
        {"flying training ticket", ResourceLoadingViewData({-50.f, 80.f, 0.f}, "trainingTicket")},
        {"resource without presentation", ResourceLoadingViewData({0.f, 0.f, 0.f}, "spin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Time::SetTimeScale(0.f);
        auto load = manager->LoadScene("MainScene", c.data);
        EXPECT_TRUE(wnx::test::RunUntil([&] { return load.IsCompleted(); }, 600, "the load to complete"));
        LoadingView* view = manager->GetViewByType(c.data.ViewType);
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->IsShowing());
        EXPECT_FALSE(view->IsHiding());
        EXPECT_FALSE(view->IsVisible());
        engine::Time::SetTimeScale(1.f);
    }
}

TEST_F(FrameScreensTest, AHideDuringTheAppearanceWaitsForItThenTakesTheFullHide)
{
    ReadyRecorder flow;
    manager->Init(&flow, sound, nullptr);
    LoadingView* view = manager->GetViewByType(LoadingViewTypes::Default);
    ASSERT_NE(view, nullptr);
    view->Show({});
    Frames(3);
    view->Hide();
    EXPECT_TRUE(view->IsShowing()) << "the appearance is not cut short";
    EXPECT_TRUE(view->IsHiding());
    // Frames until the flag drops (at most two seconds' worth).
    auto framesWhile = [&](bool (LoadingView::*flag)() const) {
        int frames = 0;
        for (; (view->*flag)() && frames < 120; ++frames) Frames(1);
        return frames;
    };
    const int appeared = framesWhile(&LoadingView::IsShowing);
    EXPECT_FALSE(view->IsShowing());
    EXPECT_GE(appeared, 8) << "the rest of the 0.25 s appearance";
    EXPECT_TRUE(view->IsHiding());
    const int hidden = framesWhile(&LoadingView::IsHiding);
    EXPECT_FALSE(view->IsHiding());
    EXPECT_GE(hidden, 13) << "the whole 0.25 s hide after the appearance";
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(flow.signals, (std::vector<bool>{false, true}));
}

TEST_F(FrameScreensTest, TheFlyingResourceLeavesItsCounterLandsAndBreaksBeforeTheLoadGoesOn)
{
    struct Case {
        const char* resource;
        std::string_view sound;
    };
    const Case cases[] = {
        {"ticket", SoundsEnum::minigame_start_challenge},
        {"trainingTicket", SoundsEnum::minigame_start_practice},
    };
    auto* view = dynamic_cast<SpendResourceLoadingView*>(manager->GetViewByType(LoadingViewTypes::ResourceSpend));
    ASSERT_NE(view, nullptr);
    // A resource without a presentation flies nothing and plays no start sound.
    view->Show(ResourceLoadingViewData({0.f, 0.f, 0.f}, "spin"));
    EXPECT_FALSE(view->IsShowing());
    EXPECT_EQ(view->CurrentResourceConfig(), nullptr);
    Frames(1);
    EXPECT_FALSE(Playing(SoundsEnum::minigame_start_challenge));
    EXPECT_FALSE(Playing(SoundsEnum::minigame_start_practice));
    view->Hide();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !view->IsHiding(); }, 60, "the plain hide"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        const glm::vec3 counter{-300.f, 800.f, 0.f};
        view->Show(ResourceLoadingViewData(counter, c.resource));
        const SpendResourceLoadingView::ResourceConfig* config = view->CurrentResourceConfig();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->ResourceName, c.resource);
        EXPECT_EQ(view->StartPosition(), counter);
        const glm::vec3 target = view->TargetPosition();
        Frames(1);
        EXPECT_TRUE(Playing(c.sound));
        EXPECT_TRUE(view->IsShowing());

        // The landing spot moving during the flight is not followed.
        config->MoveInTarget->SetPosition(target + glm::vec3(500.f, 0.f, 0.f));
        EXPECT_TRUE(wnx::test::RunUntil([&] { return !view->IsShowing(); }, 600, "the flight, spin and break"));
        EXPECT_EQ(config->ResourceRoot->GetTransform()->Position(), target);
        EXPECT_FALSE(config->SpinAnimation->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(config->BreakAnimation->GetGameObject()->ActiveSelf());
        EXPECT_TRUE(config->BreakParticlesRoot->ActiveSelf());
        EXPECT_TRUE(view->data._loadingLabelRoot->ActiveSelf());
        EXPECT_TRUE(view->LoadingView::data._loadingIndicatorRoot->ActiveSelf());

        view->Hide();
        EXPECT_FALSE(view->data._loadingLabelRoot->ActiveSelf());
        EXPECT_TRUE(wnx::test::RunUntil([&] { return !view->IsHiding(); }, 600, "the background to fade out"));
        EXPECT_FALSE(view->data._view->ActiveSelf());
        EXPECT_FALSE(config->BreakParticlesRoot->ActiveSelf());
        config->MoveInTarget->SetPosition(target);
    }
}

constexpr std::string_view kTermsTerms = R"(Key,Type,Desc,English
TermsAndConditions_FullTermsText_V2,Text,,These terms bind you and {0}.
TermsAndConditions_Android_Company,Text,,Acme Games
)";

class TermsPopupTest : public FrameScreensTest {
protected:
    void SetUp() override
    {
        FrameScreensTest::SetUp();
        Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kTermsTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        engine::UiFactory::CreateEventSystem();
        engine::Application::SetPlatformName("Android");
        analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        analytics->WithAdapter(std::make_shared<wnx::test::RecordingAdapter>(events));
    }
    void TearDown() override
    {
        analytics->Dispose();
        FrameScreensTest::TearDown();
    }
    [[nodiscard]] static ::testing::AssertionResult UntilShown(std::string_view path)
    {
        return wnx::test::RunUntil([path] { return engine::UiTestDriver::IsShown(path); }, 60,
                                   std::string(path) + " to show");
    }

    std::vector<wnx::test::RecordingAdapter::Event> events;
    std::shared_ptr<Analytics::AnalyticsAggregator> analytics;
};

TEST_F(TermsPopupTest, EachOfTheFourTermsEventsCarriesTheOsAndOnlyAcceptingAnswers)
{
    using Popup = TermsAndConditionsPopUp;
    Popup* popup = Popup::Create();
    engine::Task<bool> accepted = popup->Show(analytics.get());
    struct Case {
        const char* press; // nothing: the showing itself
        const char* event;
        bool fullTermsOpen;
    };
    const Case cases[] = {
        {nullptr, "terms_appear", false},
        {"ReadButton", "terms_read_start", true},
        {"FullTerms/CloseButton", "terms_read_finish", false},
        {"AcceptButton", "terms_accept", false},
    };
    engine::UiTestDriver driver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        if (c.press) {
            const std::string path = std::string(Popup::WindowPath) + "/" + c.press;
            ASSERT_TRUE(UntilShown(path));
            EXPECT_FALSE(accepted.IsCompleted()) << "only Accept answers";
            ASSERT_TRUE(driver.Click(path)) << driver.LastFailure();
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, c.event);
        EXPECT_EQ(events[0].second.count("os"), 1u);
        EXPECT_EQ(events[0].second["os"], "Android");
        if (engine::GameObject* full = engine::UiTestDriver::Find(Popup::FullTermsPath)) {
            EXPECT_EQ(full->ActiveSelf(), c.fullTermsOpen);
        }
        events.clear();
    }
    ASSERT_TRUE(accepted.IsCompletedSuccessfully());
    EXPECT_TRUE(accepted.Result());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Popup::AcceptedPreferenceKey), 1);
    EXPECT_TRUE(wnx::test::RunUntil([] { return engine::UiTestDriver::Find(Popup::ObjectName) == nullptr; }, 60,
                                    "the popup to fade out and go"));
}

TEST_F(TermsPopupTest, TheFullTermsNameTheCompany)
{
    TermsAndConditionsPopUp* popup = TermsAndConditionsPopUp::Create();
    popup->Show(analytics.get()).Forget();
    const std::string read = std::string(TermsAndConditionsPopUp::ReadButtonPath);
    ASSERT_TRUE(UntilShown(read));
    engine::UiTestDriver driver;
    ASSERT_TRUE(driver.Click(read));
    const std::string text = std::string(TermsAndConditionsPopUp::FullTermsPath) + "/Text";
    ASSERT_TRUE(UntilShown(text));
    EXPECT_EQ(engine::UiTestDriver::LabelText(text), "These terms bind you and Acme Games.");
}

// The loading view while a logged-in player changes scenes, and the terms popup of a first start
// with its full terms open, drawn as a player sees them. WNX_STARTUP_SCREENSHOTS names a folder
// to keep the pictures in.
TEST_F(TermsPopupTest, TheStartScreensOnScreen)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    // The game's own texts, as a first start shows them before the server's file arrives.
    LocalizationLoader::InitFromResources();
    Localization::LocalizationManager::LocalizeAll();
    const char* keep = std::getenv("WNX_STARTUP_SCREENSHOTS");
    const auto shoot = [&](const std::string& name) {
        backend->RenderFrame();
        const std::filesystem::path file = DataDir() / name;
        EXPECT_TRUE(backend->SaveScreenshot(file));
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << name;
        if (keep) {
            EXPECT_TRUE(backend->SaveScreenshot(std::filesystem::path(keep) / name));
        }
    };

    ReadyRecorder flow;
    flow.playerId = 1048576;
    manager->Init(&flow, sound, nullptr);
    LoadingViewData instant;
    instant.IsInstantShow = true;
    auto load = manager->LoadScene("MainScene", instant);
    Frames(2);
    ASSERT_TRUE(manager->IsLoading());
    shoot("loading-view.png");
    ASSERT_TRUE(wnx::test::RunUntil([&] { return load.IsCompleted(); }, 200, "the load to complete"));
    // The scene change took the first scene's event system with it.
    engine::UiFactory::CreateEventSystem();

    TermsAndConditionsPopUp* popup = TermsAndConditionsPopUp::Create();
    popup->Show(analytics.get()).Forget();
    ASSERT_TRUE(
        wnx::test::RunUntil([&] { return popup->data.showHideAnim->IsInEndState(); }, 60, "the popup to fade in"));
    shoot("terms-popup.png");
    engine::UiTestDriver driver;
    ASSERT_TRUE(driver.Click(TermsAndConditionsPopUp::ReadButtonPath)) << driver.LastFailure();
    ASSERT_TRUE(UntilShown(std::string(TermsAndConditionsPopUp::FullTermsPath) + "/Text"));
    shoot("terms-full.png");
}

} // namespace
} // namespace MinigameCommons
