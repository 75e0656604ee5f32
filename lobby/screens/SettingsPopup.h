#pragma once
// The player's settings: integers in the preference store, and the minigame rules setting as the
// minigames see it (read from the store at its first use, so turning the rules off outlives a
// restart); and the lobby's settings popup that shows and changes them, renames the player and
// opens the terms.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/GUIQueuePopup.h"

#include <string_view>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class UserController;
}
namespace Lobby::Shell {
class MainViewSpinPart;
}

namespace Lobby::Screens {

// What the settings popup needs of the tutorial manager: the player's tips switch.
class IFtueTipsSwitch {
public:
    virtual ~IFtueTipsSwitch() = default;
    virtual bool IsFtueDisabledByUser() const = 0;
    virtual void ToggleFtueDisabled(bool isDisabled, bool sendEventInGameMessage, bool sendForAnalytics) = 0;
};

// What the settings popup needs of the challenge terms popup.
class IChallengeTermsPopup {
public:
    virtual ~IChallengeTermsPopup() = default;
    virtual void ShowTerms() = 0;
};

class SettingsPopup : public GUIQueuePopup {
public:
    static constexpr std::string_view MINIGAME_RULES_ENABLED_KEY = "minigame_rules_enabled";
    // 1 left (the default), 0 right.
    static constexpr std::string_view BOOSTER_LOCATION = "booster_location_left";
    // Read by the sound service at start; 1 muted, 0 (the default) not.
    static constexpr std::string_view SoundIsMutedKey = "SoundIsMuted";
    static constexpr std::string_view MusicIsMutedKey = "MusicIsMuted";

    // The stored rules setting (1 when none), read at the first call of the process.
    static bool IsMinigameTutorialEnabled();
    // What the popup does when it shows: the stored rules setting takes effect.
    static void LoadMinigameTutorialEnabled();
    // The rules toggle: at once for the whole process, and stored.
    static void SetMinigameTutorialEnabled(bool enabled);
    static bool IsBoosterLocationLeft();
    static void SetBoosterLocationLeft(bool left);
    static bool IsSoundMuted();
    static void SetSoundMuted(bool muted);
    static bool IsMusicMuted();
    static void SetMusicMuted(bool muted);

    // Editor data: any control may be absent.
    engine::Ref<engine::Text> _buildVersionText;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _closeBigDisplayButton;
    engine::Ref<engine::Button> _updateUserNameButton;
    engine::Ref<engine::Button> _musicToggleButton;
    engine::Ref<engine::Button> _sfxToggleButton;
    engine::Ref<engine::Button> _boosterToggleButton;
    engine::Ref<engine::Button> _tosButton;
    engine::Ref<engine::Button> _menuTutorialButton;
    engine::Ref<engine::Button> _minigameTutorialButton;
    engine::Ref<engine::InputField> _requestedUsernameInputField;
    engine::Ref<engine::Image> _sfxOffImage;
    engine::Ref<engine::Image> _musicOffImage;
    engine::Ref<engine::Image> _menuTutorialOffImage;
    engine::Ref<engine::Image> _minigameTutorialOffImage;
    engine::Ref<engine::Image> _boosterOffImage;
    engine::Ref<engine::GameObject> _usernameChangeSuccess;
    engine::Ref<engine::GameObject> _usernameChangeFail;

    SettingsPopup() = default;
    // Copies the editor data; services, handlers and flags are the copy's own.
    SettingsPopup(const SettingsPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    using GUIQueuePopup::ShowPopup;
    void ShowPopup() override;
    bool IsAllowBackgroundClickClose() override { return false; }
    // No close road (the back button either) takes the popup away while its request runs.
    void CalculateIsCanClose(std::string_view closeSource) override
    {
        GUIQueuePopup::CalculateIsCanClose(closeSource);
        if (_isSendInProgress) _isCanClose = false;
    }

    void OnSfxToggle();
    void OnMusicToggle();
    void OnMenuTutorialToggle();
    void OnMinigameTutorialToggle();
    void OnBoosterToggle();
    void OnTermsClick();
    void OnCloseClick();
    void OnUsernameInputChanged(const std::string& text);
    void OnUpdateUserNameClick();

    bool IsSendInProgress() const { return _isSendInProgress; }

protected:
    void OnHided() override;

private:
    void Disconnect();
    static void SetShown(const engine::Ref<engine::Image>& image, bool shown);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    static bool IsShown(const engine::Ref<engine::GameObject>& object);
    engine::Task<> SendUserName(std::string name);

    engine::Fresh<Logic::UserController*> _userController;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<IChallengeTermsPopup*> _challengeTermsPopup;
    engine::Fresh<engine::Ref<Shell::MainViewSpinPart>> _spinWheelScreen;
    engine::Fresh<IFtueTipsSwitch*> _ftueManager;
    engine::Fresh<bool> _isSendInProgress;
    // Hold the muted flags (true = muted), as the sound service names them.
    engine::Fresh<bool, true> _sfxEnabled;
    engine::Fresh<bool, true> _musicEnabled;
    engine::Fresh<bool, true> _ftueEnabled;
    engine::Fresh<bool> _boosterLocation;

    struct Connection {
        engine::Ref<engine::Button> button;
        engine::UIEvent<>::Id id;
    };
    engine::Fresh<std::vector<Connection>> _clicks;
    engine::Fresh<std::vector<engine::UIEvent<const std::string&>::Id>> _inputListeners;
};

} // namespace Lobby::Screens
