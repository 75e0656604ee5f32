/*
 * Brings up the lobby scene on top of StoreTest and gives derived fixtures helpers to press, type
 * and read labels by path. SetUp only points the preferences at the test's data folder; a test
 * calls Open itself, so it can choose its terms or set fixture flags first. Open imports the
 * terms, loads the scene, finds its container, binds the services and then starts it. The helpers
 * that ask the UIManager, Press among them, work only after Open, since they reach it through the
 * container. TearDown takes things down in the opposite order.
 */
#pragma once
// The lobby scene with its settings screens over a logged-in player of the local test server:
// the scene the game registers, its container given the player's controllers, the sound service
// and recorded analytics, a French column beside the English terms, and a finger that presses
// by name.

#include "tests/lobby/logic/StoreTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "ui/UIManager.h"
#include "lobby/screens/LobbyScreens.h"
#include "services/LocalizationManager.h"
#include "services/SoundManager.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Lobby::Screens::test {

// The header names each language with its code in brackets, and the empty third cell of each row
// is the Desc column. The text begins right after the opening bracket so that the header is the
// first line.
inline constexpr std::string_view kSettingsTerms = R"(Key,Type,Desc,English [en],French [fr]
Settings_Title,Text,,Settings,Réglages
Settings_Sound,Text,,Sound,Son
Settings_Music,Text,,Music,Musique
Settings_Close,Text,,Close,Fermer
Languages_Title,Text,,Language,Langue
default_nickname,Text,,Player {0},Joueur {0}
ContactUs_SendFailed,Text,,Your message could not be sent,Votre message n'a pas pu être envoyé
Button_OK,Text,,OK,OK
)";

inline constexpr std::string_view kStack = "LobbyScreen/LobbyCanvas/PopupStack/";

class SettingsScreensTest : public Logic::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(engine::PlayerPrefs::SetDataFolder(_dataDir));
    }
    void TearDown() override
    {
        // The container is null when a test ended before Open found it.
        if (_container) _container->Dispose();
        _container = nullptr;
        // The store is closed before the base teardown because its folder is the base fixture's
        // _dataDir.
        engine::PlayerPrefs::Close();
        StoreTest::TearDown();
    }

    // The terms (English first), the player's controllers, then the lobby scene started.
    void Open(std::string_view terms = kSettingsTerms)
    {
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        // ImportCsv answers with an error text, so the empty string means success.
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", terms,
                                                                                  Localization::ImportMode::Replace, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        Start();
        _sound = Audio::SoundManager::Create();
        engine::UiFactory::CreateEventSystem();
        engine::SceneManager::RegisterScene("MainScene", LobbyScreens::Build);
        // Additive: the event system stays.
        engine::Scene* scene = engine::SceneManager::LoadScene("MainScene", engine::LoadSceneMode::Additive);
        ASSERT_NE(scene, nullptr);
        engine::SceneManager::SetActiveScene(scene);
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (auto* c = root->GetComponent<MinigameCommons::DependancyContainer>()) _container = c;
        ASSERT_NE(_container, nullptr);
        // The bindings come before Load and DependancyStart, so the scene's objects find the
        // services when the container starts them.
        _container->Bind<Logic::UserController>(_user.get());
        _container->Bind<Analytics::AnalyticsAggregator>(_analytics.get());
        _container->Bind<Audio::SoundManager>(_sound);
        BindBeforeStart();
        _container->Load();
        _container->DependancyStart();
        Frames(2);
    }
    // Hook for a derived fixture to bind more services; Open calls it after its own bindings and
    // before the container loads.
    virtual void BindBeforeStart() {}

    static void Frames(int count) { engine::Engine::RunFrames(count, 1.f / 60.f); }
    static std::string Path(std::string_view popupAndControl) { return std::string(kStack) + std::string(popupAndControl); }

    UIManager* Manager() const { return _container->GetService<UIManager>(); }
    // Waits at most 300 frames for the running popup operations to end, and reports a failure
    // instead of hanging.
    [[nodiscard]] ::testing::AssertionResult UntilIdle() const
    {
        return wnx::test::RunUntil([this] { return !Manager()->IsAsyncOperationExists(); }, 300,
                                   "every popup show and hide to end");
    }
    // Presses the control and lets the popup stack settle.
    [[nodiscard]] ::testing::AssertionResult Press(std::string_view path)
    {
        if (!_finger.Click(path)) return ::testing::AssertionFailure() << "press " << path << ": " << _finger.LastFailure();
        return UntilIdle();
    }
    // Unlike Press this does not wait for the popups, as typing is not expected to open or close
    // one.
    [[nodiscard]] ::testing::AssertionResult Type(std::string_view path, std::string_view text)
    {
        if (!_finger.Type(path, text)) return ::testing::AssertionFailure() << "type into " << path << ": " << _finger.LastFailure();
        return ::testing::AssertionSuccess();
    }
    static bool Shown(std::string_view path) { return engine::UiTestDriver::IsShown(path); }
    static std::string Label(std::string_view path) { return engine::UiTestDriver::LabelText(path); }
    // The last item of the stack is the top one; an empty name means that no popup is open.
    std::string TopPopup() const
    {
        const auto& stack = Manager()->PopupStack().Items();
        return stack.empty() ? std::string() : stack.back().Popup->GetGameObject()->Name();
    }

    engine::UiTestDriver _finger;
    // Found among the scene's roots by Open and null until then; the fixture disposes it but does
    // not delete it.
    MinigameCommons::DependancyContainer* _container = nullptr;
    Audio::SoundManager* _sound = nullptr;
};

} // namespace Lobby::Screens::test
