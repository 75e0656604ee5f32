#include "lobby/screens/SettingsPopup.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Lobby::Screens {
namespace {

// Process-wide; an engine reset is a restart, which brings it back to true.
bool& MinigameTutorialEnabled()
{
    static bool* value = [] {
        auto* v = new bool(true);
        engine::Engine::ResetEvent().Add([v] { *v = true; });
        return v;
    }();
    return *value;
}

} // namespace

bool SettingsPopup::IsMinigameTutorialEnabled() { return MinigameTutorialEnabled(); }

void SettingsPopup::LoadMinigameTutorialEnabled()
{
    MinigameTutorialEnabled() = engine::PlayerPrefs::GetInt(MINIGAME_RULES_ENABLED_KEY, 1) != 0;
}

void SettingsPopup::SetMinigameTutorialEnabled(bool enabled)
{
    MinigameTutorialEnabled() = enabled;
    engine::PlayerPrefs::SetInt(MINIGAME_RULES_ENABLED_KEY, enabled ? 1 : 0);
}

bool SettingsPopup::IsBoosterLocationLeft() { return engine::PlayerPrefs::GetInt(BOOSTER_LOCATION, 1) != 0; }
void SettingsPopup::SetBoosterLocationLeft(bool left) { engine::PlayerPrefs::SetInt(BOOSTER_LOCATION, left ? 1 : 0); }
bool SettingsPopup::IsSoundMuted() { return engine::PlayerPrefs::GetInt(SoundIsMutedKey, 0) != 0; }
void SettingsPopup::SetSoundMuted(bool muted) { engine::PlayerPrefs::SetInt(SoundIsMutedKey, muted ? 1 : 0); }
bool SettingsPopup::IsMusicMuted() { return engine::PlayerPrefs::GetInt(MusicIsMutedKey, 0) != 0; }
void SettingsPopup::SetMusicMuted(bool muted) { engine::PlayerPrefs::SetInt(MusicIsMutedKey, muted ? 1 : 0); }

} // namespace Lobby::Screens
