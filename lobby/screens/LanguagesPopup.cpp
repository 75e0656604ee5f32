/*
 * Builds one button per available language from a hidden template and switches the game's language
 * when one is clicked. LanguagesPopup creates the buttons during DependencyInitialize, and each
 * LanguageButton keeps its own code and name for the click. Click listeners live between OnEnable
 * and OnDisable for the buttons and between ShowPopup and HidePopup for the close button, with an
 * id of 0 meaning none is attached.
 */
#include "lobby/screens/LanguagesPopup.h"

#include "engine/core/GameObject.h"
#include "ui/UIManager.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/Cultures.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationManager.h"

namespace Lobby::Screens {

using Localization::LocalizationManager;

void LanguageButton::PopulateButton(const std::string& code)
{
    engine::Text* label = _languageNameText.Get();
    // Without a label the button is left unpopulated and, being a copy of the hidden template,
    // inactive.
    if (!label) return;
    _languageCode = code;
    _languageName = LocalizationManager::GetLanguageFromCode(code, true);
    label->SetText(Cultures::NativeNameFirstWord(code));
    // Activated last, when the code and name that OnClick passes on are already set.
    GetGameObject()->SetActive(true);
}

void LanguageButton::OnEnable()
{
    engine::Button* button = _clickButton.Get();
    // The id check keeps a repeated enable from attaching a second listener, which would set the
    // language twice per click.
    if (!button || _clickListener) return;
    const engine::Ref<LanguageButton> self(this);
    _clickListener = button->OnClick().AddListener([self] {
        if (LanguageButton* b = self.Get()) b->OnClick();
    });
}

void LanguageButton::OnDisable()
{
    if (engine::Button* button = _clickButton.Get(); button && _clickListener) button->OnClick().RemoveListener(_clickListener);
    // Reset so that the next OnEnable attaches again.
    _clickListener = 0;
}

void LanguageButton::OnClick() { LocalizationManager::SetLanguageAndCode(_languageName, _languageCode, true, false); }

void LanguagesPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    GUIQueuePopup::DependencyInitialize(container, lifetime);
    // Hidden before CreateButtons copies it, so the copies start hidden until PopulateButton turns
    // them on.
    if (LanguageButton* button = _languageButtonTemplate.Get()) button->GetGameObject()->SetActive(false);
    if (container) {
        _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
        _userController = container->GetService<Logic::UserController>();
    }
    CreateButtons();
}

// Adds to the container without removing earlier buttons, so a second call would list the
// languages twice. A missing template or parent leaves the list empty.
void LanguagesPopup::CreateButtons()
{
    const LanguageButton* buttonTemplate = _languageButtonTemplate.Get();
    engine::Transform* parent = _languageContentContainer.Get();
    if (!buttonTemplate || !parent) return;
    for (const std::string& code : LocalizationManager::GetAllLanguagesCode(true)) {
        if (code.empty()) continue;
        // A plain copy: the buttons need nothing of the container.
        engine::GameObject* copy = engine::Object::Instantiate(buttonTemplate->GetGameObject(), parent, false);
        if (!copy) continue;
        copy->SetName(copy->Name() + "_" + code);
        if (auto* button = copy->GetComponent<LanguageButton>()) button->PopulateButton(code);
    }
}

void LanguagesPopup::ShowPopup()
{
    GUIQueuePopup::ShowPopup();
    engine::Button* close = _closeButton.Get();
    // Showing an already shown popup keeps the one listener it has.
    if (!close || _closeListener) return;
    const engine::Ref<LanguagesPopup> self(this);
    _closeListener = close->OnClick().AddListener([self] {
        if (LanguagesPopup* popup = self.Get()) popup->OnCloseClick();
    });
}

void LanguagesPopup::HidePopup()
{
    if (engine::Button* close = _closeButton.Get(); close && _closeListener) close->OnClick().RemoveListener(_closeListener);
    _closeListener = 0;
    GUIQueuePopup::HidePopup();
}

void LanguagesPopup::OnCloseClick()
{
    if (_isSendInProgress) return;
    // Closing is requested from the UI manager rather than by calling HidePopup here; without a
    // manager the click does nothing.
    if (UIManager* manager = GetUIManager()) manager->Back({}, UIManager::ProceduralCloseSource);
}

} // namespace Lobby::Screens
