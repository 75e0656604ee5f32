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
#include <tuple>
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

    struct Data {
        // Editor data: any control may be absent.
        engine::Ref<engine::Text> buildVersionText;
        engine::Ref<engine::Button> closeButton;
        engine::Ref<engine::Button> closeBigDisplayButton;
        engine::Ref<engine::Button> updateUserNameButton;
        engine::Ref<engine::Button> musicToggleButton;
        engine::Ref<engine::Button> sfxToggleButton;
        engine::Ref<engine::Button> boosterToggleButton;
        engine::Ref<engine::Button> tosButton;
        engine::Ref<engine::Button> menuTutorialButton;
        engine::Ref<engine::Button> minigameTutorialButton;
        engine::Ref<engine::InputField> requestedUsernameInputField;
        engine::Ref<engine::Image> sfxOffImage;
        engine::Ref<engine::Image> musicOffImage;
        engine::Ref<engine::Image> menuTutorialOffImage;
        engine::Ref<engine::Image> minigameTutorialOffImage;
        engine::Ref<engine::Image> boosterOffImage;
        engine::Ref<engine::GameObject> usernameChangeSuccess;
        engine::Ref<engine::GameObject> usernameChangeFail;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data settingsData;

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
        if (settingsRun_.isSendInProgress) RefuseClose();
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

    bool IsSendInProgress() const { return settingsRun_.isSendInProgress; }

protected:
    void OnHided() override;

private:
    void Disconnect();
    static void SetShown(const engine::Ref<engine::Image>& image, bool shown);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    static bool IsShown(const engine::Ref<engine::GameObject>& object);
    engine::Task<> SendUserName(std::string name);

    struct Connection {
        engine::Ref<engine::Button> button;
        engine::UIEvent<>::Id id;
    };

    struct Run {
        Logic::UserController* userController{};
        Analytics::AnalyticsAggregator* analyticsAdapter{};
        IChallengeTermsPopup* challengeTermsPopup{};
        engine::Ref<Shell::MainViewSpinPart> spinWheelScreen{};
        IFtueTipsSwitch* ftueManager{};
        bool isSendInProgress{};
        // Hold the muted flags (true = muted), as the sound service names them.
        bool sfxEnabled{true};
        bool musicEnabled{true};
        bool ftueEnabled{true};
        bool boosterLocation{};
        std::vector<Connection> clicks{};
        std::vector<engine::UIEvent<const std::string&>::Id> inputListeners{};
    };
    engine::Fresh<Run> settingsRun_;
};

} // namespace Lobby::Screens
