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

bool StoredRulesSetting() { return engine::PlayerPrefs::GetInt(SettingsPopup::MINIGAME_RULES_ENABLED_KEY, 1) == 1; }

} // namespace

bool SettingsPopup::IsMinigameTutorialEnabled()
{
    std::optional<bool>& value = MinigameTutorialEnabled();
    if (!value) value = StoredRulesSetting();
    return *value;
}

void SettingsPopup::LoadMinigameTutorialEnabled() { MinigameTutorialEnabled() = StoredRulesSetting(); }

void SettingsPopup::SetMinigameTutorialEnabled(bool enabled)
{
    MinigameTutorialEnabled() = enabled;
    engine::PlayerPrefs::SetInt(MINIGAME_RULES_ENABLED_KEY, enabled ? 1 : 0);
}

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
        _userController = container->GetService<Logic::UserController>();
        _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
        _challengeTermsPopup = container->GetService<IChallengeTermsPopup>();
        if (auto* view = container->GetService<Shell::MainUIView>())
            _spinWheelScreen = dynamic_cast<Shell::MainViewSpinPart*>(view->GetUIPart(Shell::PartTypes::Spin));
        _ftueManager = container->GetService<IFtueTipsSwitch>();
    }
    if (engine::Text* version = _buildVersionText.Get()) version->SetText(engine::Application::Version());
    // A scene without the tutorial manager or the terms popup offers no control that would do nothing.
    if (engine::Button* tips = _menuTutorialButton.Get()) tips->GetGameObject()->SetActive(_ftueManager != nullptr);
    if (engine::Button* terms = _tosButton.Get()) terms->GetGameObject()->SetActive(_challengeTermsPopup != nullptr);

    Disconnect();
    const auto connect = [this](const engine::Ref<engine::Button>& button, void (SettingsPopup::*handler)()) {
        if (engine::Button* b = button.Get()) {
            const engine::Ref<SettingsPopup> self(this);
            _clicks.push_back({button, b->OnClick().AddListener([self, handler] {
                if (SettingsPopup* popup = self.Get()) (popup->*handler)();
            })});
        }
    };
    connect(_closeButton, &SettingsPopup::OnCloseClick);
    connect(_closeBigDisplayButton, &SettingsPopup::OnCloseClick);
    connect(_updateUserNameButton, &SettingsPopup::OnUpdateUserNameClick);
    connect(_musicToggleButton, &SettingsPopup::OnMusicToggle);
    connect(_sfxToggleButton, &SettingsPopup::OnSfxToggle);
    connect(_boosterToggleButton, &SettingsPopup::OnBoosterToggle);
    connect(_tosButton, &SettingsPopup::OnTermsClick);
    connect(_menuTutorialButton, &SettingsPopup::OnMenuTutorialToggle);
    connect(_minigameTutorialButton, &SettingsPopup::OnMinigameTutorialToggle);
    if (engine::InputField* field = _requestedUsernameInputField.Get()) {
        const engine::Ref<SettingsPopup> self(this);
        const auto check = [self](const std::string& text) {
            if (SettingsPopup* popup = self.Get()) popup->OnUsernameInputChanged(text);
        };
        _inputListeners.push_back(field->OnEndEdit().AddListener(check));
        _inputListeners.push_back(field->OnValueChanged().AddListener(check));
    }
}

void SettingsPopup::Disconnect()
{
    for (const Connection& c : _clicks)
        if (engine::Button* b = c.button.Get()) b->OnClick().RemoveListener(c.id);
    _clicks.clear();
    if (engine::InputField* field = _requestedUsernameInputField.Get()) {
        // The end-of-edit listener comes first, then the value-changed one.
        for (std::size_t i = 0; i < _inputListeners.size(); ++i)
            (i % 2 == 0 ? field->OnEndEdit() : field->OnValueChanged()).RemoveListener(_inputListeners[i]);
    }
    _inputListeners.clear();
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
    return o && o->ActiveSelf();
}

void SettingsPopup::ShowPopup()
{
    SetShown(_usernameChangeFail, true);
    SetShown(_usernameChangeSuccess, false);
    if (engine::InputField* field = _requestedUsernameInputField.Get()) field->SetTextWithoutNotify({});

    if (Shell::MainViewSpinPart* spin = _spinWheelScreen.Get()) spin->ShowWheel(false);

    Audio::SoundManager* sound = SoundManager.Get();
    _sfxEnabled = sound ? sound->IsSoundMutedMuted() : IsSoundMuted();
    _musicEnabled = sound ? sound->IsMusicMutedMuted() : IsMusicMuted();
    _ftueEnabled = !(_ftueManager ? _ftueManager->IsFtueDisabledByUser() : Ftue::FtueManager::IsFtueDisabledByUser());
    LoadMinigameTutorialEnabled();
    _boosterLocation = IsBoosterLocationLeft();

    SetShown(_sfxOffImage, _sfxEnabled);
    SetShown(_musicOffImage, _musicEnabled);
    SetShown(_menuTutorialOffImage, !_ftueEnabled);
    SetShown(_minigameTutorialOffImage, !IsMinigameTutorialEnabled());
    SetShown(_boosterOffImage, _boosterLocation);

    GUIQueuePopup::ShowPopup();
}

void SettingsPopup::OnHided()
{
    if (Shell::MainViewSpinPart* spin = _spinWheelScreen.Get()) spin->ShowWheel(true);
    GUIQueuePopup::OnHided();
}

void SettingsPopup::OnSfxToggle()
{
    _sfxEnabled = !_sfxEnabled;
    SetShown(_sfxOffImage, _sfxEnabled);
    if (Audio::SoundManager* sound = SoundManager.Get()) sound->MuteSounds(_sfxEnabled);
    SetSoundMuted(_sfxEnabled);
}

void SettingsPopup::OnMusicToggle()
{
    _musicEnabled = !_musicEnabled;
    SetShown(_musicOffImage, _musicEnabled);
    if (Audio::SoundManager* sound = SoundManager.Get()) sound->MuteMusic(_musicEnabled);
    SetMusicMuted(_musicEnabled);
}

void SettingsPopup::OnMenuTutorialToggle()
{
    if (!_ftueManager) return;
    const bool wasEnabled = _ftueEnabled;
    _ftueEnabled = !_ftueEnabled;
    _ftueManager->ToggleFtueDisabled(wasEnabled, true, true);
    SetShown(_menuTutorialOffImage, !_ftueEnabled);
}

void SettingsPopup::OnMinigameTutorialToggle()
{
    SetMinigameTutorialEnabled(!IsMinigameTutorialEnabled());
    SetShown(_minigameTutorialOffImage, !IsMinigameTutorialEnabled());
}

void SettingsPopup::OnBoosterToggle()
{
    _boosterLocation = !_boosterLocation;
    SetShown(_boosterOffImage, _boosterLocation);
    SetBoosterLocationLeft(_boosterLocation);
}

void SettingsPopup::OnTermsClick()
{
    if (_challengeTermsPopup) _challengeTermsPopup->ShowTerms();
}

void SettingsPopup::OnCloseClick()
{
    if (_isSendInProgress) return;
    if (UIManager* manager = GetUIManager()) manager->Back({}, UIManager::ProceduralCloseSource);
}

void SettingsPopup::OnUsernameInputChanged(const std::string& text)
{
    SetShown(_usernameChangeFail, text.empty() || text.find(' ') != std::string::npos);
    SetShown(_usernameChangeSuccess, false);
}

void SettingsPopup::OnUpdateUserNameClick()
{
    if (_isSendInProgress || IsShown(_usernameChangeFail)) return;
    const engine::InputField* field = _requestedUsernameInputField.Get();
    if (!field) return;
    engine::Task<> send = SendUserName(field->GetText());
    send.Forget();
}

engine::Task<> SettingsPopup::SendUserName(std::string name)
{
    const engine::Ref<SettingsPopup> self(this);
    _isSendInProgress = true;
    bool renamed = false;
    if (_userController) {
        // A request cut off (the server context went) is a failed change, not a popup that
        // stays locked.
        try {
            engine::Task<bool> rename = _userController->Rename(std::move(name));
            renamed = co_await rename;
        } catch (...) {
            WNX_LOG_SWALLOWED();
        }
    }
    SettingsPopup* popup = self.Get();
    if (!popup) co_return;
    SetShown(popup->_usernameChangeSuccess, renamed);
    SetShown(popup->_usernameChangeFail, !renamed);
    popup->_isSendInProgress = false;
}

} // namespace Lobby::Screens
