#pragma once
// The player's settings values: integers in the preference store, and the minigame rules setting
// as the minigames see it, which holds true from process start until the settings popup first
// shows and loads it. The popup itself builds on these.

#include <string_view>

namespace Lobby::Screens {

class SettingsPopup {
public:
    static constexpr std::string_view MINIGAME_RULES_ENABLED_KEY = "minigame_rules_enabled";
    // 1 left (the default), 0 right.
    static constexpr std::string_view BOOSTER_LOCATION = "booster_location_left";
    // Read by the sound service at start; 1 muted, 0 (the default) not.
    static constexpr std::string_view SoundIsMutedKey = "SoundIsMuted";
    static constexpr std::string_view MusicIsMutedKey = "MusicIsMuted";

    static bool IsMinigameTutorialEnabled();
    // What the popup does when it shows: the stored rules setting (1 when none) takes effect.
    static void LoadMinigameTutorialEnabled();
    // The rules toggle: at once for the whole process, and stored.
    static void SetMinigameTutorialEnabled(bool enabled);
    static bool IsBoosterLocationLeft();
    static void SetBoosterLocationLeft(bool left);
    static bool IsSoundMuted();
    static void SetSoundMuted(bool muted);
    static bool IsMusicMuted();
    static void SetMusicMuted(bool muted);
};

} // namespace Lobby::Screens
