#include "lobby/screens/SettingsPopup.h"

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "lobby/logic/UserController.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainViewSpinPart.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "ui/FtueEvent.h"
#include "ui/UIManager.h"

#include <optional>
#include <utility>

namespace Lobby::Screens {
namespace {

// Unread until its first use in a run, which takes the stored setting; an engine reset is a
// restart, which makes it unread again.
struct TutorialSetting {
    std::optional<bool> enabled;
};

std::optional<bool>& MinigameTutorialEnabled()
{
    return engine::EngineContext::Get<TutorialSetting>().enabled;
}

// A missing key reads as 1, so the rules start enabled; a stored value other than 1 reads as
// disabled.
bool StoredRulesSetting() { return engine::PlayerPrefs::GetInt(SettingsPopup::MINIGAME_RULES_ENABLED_KEY, 1) == 1; }

} // namespace

bool SettingsPopup::IsMinigameTutorialEnabled()
{
    std::optional<bool>& value = MinigameTutorialEnabled();
    // Only an empty cache goes to the store; after that, calls return the cached value until it is
    // set, reloaded or reset.
    if (!value) value = StoredRulesSetting();
    return *value;
}

void SettingsPopup::LoadMinigameTutorialEnabled() { MinigameTutorialEnabled() = StoredRulesSetting(); }

void SettingsPopup::SetMinigameTutorialEnabled(bool enabled)
{
    // Cache and store are written together, so a later reload from the store gives the same
    // answer.
    MinigameTutorialEnabled() = enabled;
    engine::PlayerPrefs::SetInt(MINIGAME_RULES_ENABLED_KEY, enabled ? 1 : 0);
}

// Here only 1 means left, while the mute settings below count any nonzero value as muted: a stored
// 2 would read as not left, but as muted.
bool SettingsPopup::IsBoosterLocationLeft() { return engine::PlayerPrefs::GetInt(BOOSTER_LOCATION, 1) == 1; }
void SettingsPopup::SetBoosterLocationLeft(bool left) { engine::PlayerPrefs::SetInt(BOOSTER_LOCATION, left ? 1 : 0); }
bool SettingsPopup::IsSoundMuted() { return engine::PlayerPrefs::GetInt(SoundIsMutedKey, 0) != 0; }
void SettingsPopup::SetSoundMuted(bool muted) { engine::PlayerPrefs::SetInt(SoundIsMutedKey, muted ? 1 : 0); }
bool SettingsPopup::IsMusicMuted() { return engine::PlayerPrefs::GetInt(MusicIsMutedKey, 0) != 0; }
void SettingsPopup::SetMusicMuted(bool muted) { engine::PlayerPrefs::SetInt(MusicIsMutedKey, muted ? 1 : 0); }

// The popup ---------------------------------------------------------------------------------------

void SettingsPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                         rx::CompositeDisposable* lifetime)
{
    GUIQueuePopup::DependencyInitialize(container, lifetime);
    if (container) {
        settingsRun_.userController = container->GetService<Logic::UserController>();
        settingsRun_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
        settingsRun_.challengeTermsPopup = container->GetService<IChallengeTermsPopup>();
        if (auto* view = container->GetService<Shell::MainUIView>())
            settingsRun_.spinWheelScreen =
                dynamic_cast<Shell::MainViewSpinPart*>(view->GetUIPart(Shell::PartTypes::Spin));
        settingsRun_.ftueManager = container->GetService<IFtueTipsSwitch>();
    }
    if (engine::Text* version = settingsData.buildVersionText.Get()) version->SetText(engine::Application::Version());
    // A scene without the tutorial manager or the terms popup offers no control that would do nothing.
    if (engine::Button* tips = settingsData.menuTutorialButton.Get())
        tips->GetGameObject()->SetActive(settingsRun_.ftueManager != nullptr);
    if (engine::Button* terms = settingsData.tosButton.Get())
        terms->GetGameObject()->SetActive(settingsRun_.challengeTermsPopup != nullptr);

    Disconnect();
    const auto connect = [this](const engine::Ref<engine::Button>& button, void (SettingsPopup::*handler)()) {
        if (engine::Button* b = button.Get()) {
            const engine::Ref<SettingsPopup> self(this);
            settingsRun_.clicks.push_back({button, b->OnClick().AddListener([self, handler] {
                                               if (SettingsPopup* popup = self.Get()) (popup->*handler)();
                                           })});
        }
    };
    connect(settingsData.closeButton, &SettingsPopup::OnCloseClick);
    connect(settingsData.closeBigDisplayButton, &SettingsPopup::OnCloseClick);
    connect(settingsData.updateUserNameButton, &SettingsPopup::OnUpdateUserNameClick);
    connect(settingsData.musicToggleButton, &SettingsPopup::OnMusicToggle);
    connect(settingsData.sfxToggleButton, &SettingsPopup::OnSfxToggle);
    connect(settingsData.boosterToggleButton, &SettingsPopup::OnBoosterToggle);
    connect(settingsData.tosButton, &SettingsPopup::OnTermsClick);
    connect(settingsData.menuTutorialButton, &SettingsPopup::OnMenuTutorialToggle);
    connect(settingsData.minigameTutorialButton, &SettingsPopup::OnMinigameTutorialToggle);
    if (engine::InputField* field = settingsData.requestedUsernameInputField.Get()) {
        const engine::Ref<SettingsPopup> self(this);
        const auto check = [self](const std::string& text) {
            if (SettingsPopup* popup = self.Get()) popup->OnUsernameInputChanged(text);
        };
        settingsRun_.inputListeners.push_back(field->OnEndEdit().AddListener(check));
        settingsRun_.inputListeners.push_back(field->OnValueChanged().AddListener(check));
    }
}

void SettingsPopup::Disconnect()
{
    for (const Connection& c : settingsRun_.clicks)
        if (engine::Button* b = c.button.Get()) b->OnClick().RemoveListener(c.id);
    settingsRun_.clicks.clear();
    if (engine::InputField* field = settingsData.requestedUsernameInputField.Get()) {
        // The end-of-edit listener comes first, then the value-changed one.
        for (std::size_t i = 0; i < settingsRun_.inputListeners.size(); ++i)
            (i % 2 == 0 ? field->OnEndEdit() : field->OnValueChanged()).RemoveListener(settingsRun_.inputListeners[i]);
    }
    settingsRun_.inputListeners.clear();
}

void SettingsPopup::Dispose()
{
    Disconnect();
    GUIQueuePopup::Dispose();
}

void SettingsPopup::SetShown(const engine::Ref<engine::Image>& image, bool shown)
{
    if (engine::Image* i = image.Get()) i->GetGameObject()->SetActive(shown);
}

void SettingsPopup::SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

bool SettingsPopup::IsShown(const engine::Ref<engine::GameObject>& object)
{
    const engine::GameObject* o = object.Get();
    // An absent object counts as hidden, and only the object's own active flag is read.
    return o && o->ActiveSelf();
}

void SettingsPopup::ShowPopup()
{
    SetShown(settingsData.usernameChangeFail, true);
    SetShown(settingsData.usernameChangeSuccess, false);
    if (engine::InputField* field = settingsData.requestedUsernameInputField.Get()) field->SetTextWithoutNotify({});

    if (Shell::MainViewSpinPart* spin = settingsRun_.spinWheelScreen.Get()) spin->ShowWheel(false);

    Audio::SoundManager* sound = Sounds();
    settingsRun_.sfxEnabled = sound ? sound->IsSoundMutedMuted() : IsSoundMuted();
    settingsRun_.musicEnabled = sound ? sound->IsMusicMutedMuted() : IsMusicMuted();
    settingsRun_.ftueEnabled = !(settingsRun_.ftueManager ? settingsRun_.ftueManager->IsFtueDisabledByUser()
                                                          : Ftue::FtueManager::IsFtueDisabledByUser());
    LoadMinigameTutorialEnabled();
    settingsRun_.boosterLocation = IsBoosterLocationLeft();

    SetShown(settingsData.sfxOffImage, settingsRun_.sfxEnabled);
    SetShown(settingsData.musicOffImage, settingsRun_.musicEnabled);
    SetShown(settingsData.menuTutorialOffImage, !settingsRun_.ftueEnabled);
    SetShown(settingsData.minigameTutorialOffImage, !IsMinigameTutorialEnabled());
    SetShown(settingsData.boosterOffImage, settingsRun_.boosterLocation);

    GUIQueuePopup::ShowPopup();
}

void SettingsPopup::OnHided()
{
    if (Shell::MainViewSpinPart* spin = settingsRun_.spinWheelScreen.Get()) spin->ShowWheel(true);
    GUIQueuePopup::OnHided();
}

void SettingsPopup::OnSfxToggle()
{
    settingsRun_.sfxEnabled = !settingsRun_.sfxEnabled;
    SetShown(settingsData.sfxOffImage, settingsRun_.sfxEnabled);
    if (Audio::SoundManager* sound = Sounds()) sound->MuteSounds(settingsRun_.sfxEnabled);
    SetSoundMuted(settingsRun_.sfxEnabled);
}

void SettingsPopup::OnMusicToggle()
{
    settingsRun_.musicEnabled = !settingsRun_.musicEnabled;
    SetShown(settingsData.musicOffImage, settingsRun_.musicEnabled);
    if (Audio::SoundManager* sound = Sounds()) sound->MuteMusic(settingsRun_.musicEnabled);
    SetMusicMuted(settingsRun_.musicEnabled);
}

void SettingsPopup::OnMenuTutorialToggle()
{
    if (!settingsRun_.ftueManager) return;
    const bool wasEnabled = settingsRun_.ftueEnabled;
    settingsRun_.ftueEnabled = !settingsRun_.ftueEnabled;
    settingsRun_.ftueManager->ToggleFtueDisabled(wasEnabled, true, true);
    SetShown(settingsData.menuTutorialOffImage, !settingsRun_.ftueEnabled);
}

void SettingsPopup::OnMinigameTutorialToggle()
{
    SetMinigameTutorialEnabled(!IsMinigameTutorialEnabled());
    SetShown(settingsData.minigameTutorialOffImage, !IsMinigameTutorialEnabled());
}

void SettingsPopup::OnBoosterToggle()
{
    settingsRun_.boosterLocation = !settingsRun_.boosterLocation;
    SetShown(settingsData.boosterOffImage, settingsRun_.boosterLocation);
    SetBoosterLocationLeft(settingsRun_.boosterLocation);
}

void SettingsPopup::OnTermsClick()
{
    if (settingsRun_.challengeTermsPopup) settingsRun_.challengeTermsPopup->ShowTerms();
}

void SettingsPopup::OnCloseClick()
{
    if (settingsRun_.isSendInProgress) return;
    if (UIManager* manager = GetUIManager()) manager->Back({}, UIManager::ProceduralCloseSource);
}

void SettingsPopup::OnUsernameInputChanged(const std::string& text)
{
    SetShown(settingsData.usernameChangeFail, text.empty() || text.find(' ') != std::string::npos);
    SetShown(settingsData.usernameChangeSuccess, false);
}

void SettingsPopup::OnUpdateUserNameClick()
{
    if (settingsRun_.isSendInProgress || IsShown(settingsData.usernameChangeFail)) return;
    const engine::InputField* field = settingsData.requestedUsernameInputField.Get();
    if (!field) return;
    engine::Task<> send = SendUserName(field->GetText());
    send.Forget();
}

engine::Task<> SettingsPopup::SendUserName(std::string name)
{
    const engine::Ref<SettingsPopup> self(this);
    settingsRun_.isSendInProgress = true;
    bool renamed = false;
    if (settingsRun_.userController) {
        // A request cut off (the server context went) is a failed change, not a popup that
        // stays locked.
        try {
            engine::Task<bool> rename = settingsRun_.userController->Rename(std::move(name));
            renamed = co_await rename;
        } catch (...) {
            WNX_LOG_SWALLOWED();
        }
    }
    SettingsPopup* popup = self.Get();
    if (!popup) co_return;
    SetShown(popup->settingsData.usernameChangeSuccess, renamed);
    SetShown(popup->settingsData.usernameChangeFail, !renamed);
    popup->settingsRun_.isSendInProgress = false;
}

} // namespace Lobby::Screens
