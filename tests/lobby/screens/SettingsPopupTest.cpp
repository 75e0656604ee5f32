#include "lobby/screens/SettingsPopup.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace Lobby::Screens {
namespace {

// The store lives in the test's own folder, never the player's.
class SettingsPopupTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::PlayerPrefs::SetDataFolder(DataDir()));
    }
    void TearDown() override
    {
        engine::PlayerPrefs::Close();
        EngineTest::TearDown();
    }
};

TEST_F(SettingsPopupTest, TurningTheRulesOffOutlivesARestart)
{
    SettingsPopup::SetMinigameTutorialEnabled(false);
    EXPECT_FALSE(SettingsPopup::IsMinigameTutorialEnabled());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SettingsPopup::MINIGAME_RULES_ENABLED_KEY, -1), 0);

    // A restart: the first use reads the stored 0, with no settings popup shown.
    engine::PlayerPrefs::Close();
    engine::Engine::Reset();
    ASSERT_TRUE(engine::PlayerPrefs::SetDataFolder(DataDir()));
    EXPECT_FALSE(SettingsPopup::IsMinigameTutorialEnabled());

    // A value written behind the process's back counts from the next showing of the popup.
    engine::PlayerPrefs::SetInt(SettingsPopup::MINIGAME_RULES_ENABLED_KEY, 1);
    EXPECT_FALSE(SettingsPopup::IsMinigameTutorialEnabled());
    SettingsPopup::LoadMinigameTutorialEnabled();
    EXPECT_TRUE(SettingsPopup::IsMinigameTutorialEnabled());
}

TEST_F(SettingsPopupTest, AStoreWithoutValuesGivesTheDefaults)
{
    EXPECT_TRUE(SettingsPopup::IsMinigameTutorialEnabled());
    SettingsPopup::LoadMinigameTutorialEnabled();
    EXPECT_TRUE(SettingsPopup::IsMinigameTutorialEnabled());
    EXPECT_TRUE(SettingsPopup::IsBoosterLocationLeft());
    EXPECT_FALSE(SettingsPopup::IsSoundMuted());
    EXPECT_FALSE(SettingsPopup::IsMusicMuted());

    SettingsPopup::SetBoosterLocationLeft(false);
    SettingsPopup::SetSoundMuted(true);
    SettingsPopup::SetMusicMuted(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SettingsPopup::BOOSTER_LOCATION, -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SettingsPopup::SoundIsMutedKey, -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SettingsPopup::MusicIsMutedKey, -1), 1);
    EXPECT_FALSE(SettingsPopup::IsBoosterLocationLeft());
}

} // namespace
} // namespace Lobby::Screens
