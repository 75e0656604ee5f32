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
    engine::Text* label = data.languageNameText.Get();
    if (!label) return;
    run_.languageCode = code;
    run_.languageName = LocalizationManager::GetLanguageFromCode(code, true);
    label->SetText(Cultures::NativeNameFirstWord(code));
    GetGameObject()->SetActive(true);
}

void LanguageButton::OnEnable()
{
    engine::Button* button = data.clickButton.Get();
    if (!button || run_.clickListener) return;
    const engine::Ref<LanguageButton> self(this);
    run_.clickListener = button->OnClick().AddListener([self] {
        if (LanguageButton* b = self.Get()) b->OnClick();
    });
}

void LanguageButton::OnDisable()
{
    if (engine::Button* button = data.clickButton.Get(); button && run_.clickListener)
        button->OnClick().RemoveListener(run_.clickListener);
    run_.clickListener = 0;
}

void LanguageButton::OnClick()
{
    LocalizationManager::SetLanguageAndCode(run_.languageName, run_.languageCode, true, false);
}

void LanguagesPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    GUIQueuePopup::DependencyInitialize(container, lifetime);
    if (LanguageButton* button = languagesData.languageButtonTemplate.Get()) button->GetGameObject()->SetActive(false);
    if (container) {
        languagesRun_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
        languagesRun_.userController = container->GetService<Logic::UserController>();
    }
    CreateButtons();
}

void LanguagesPopup::CreateButtons()
{
    const LanguageButton* buttonTemplate = languagesData.languageButtonTemplate.Get();
    engine::Transform* parent = languagesData.languageContentContainer.Get();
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
    engine::Button* close = languagesData.closeButton.Get();
    if (!close || languagesRun_.closeListener) return;
    const engine::Ref<LanguagesPopup> self(this);
    languagesRun_.closeListener = close->OnClick().AddListener([self] {
        if (LanguagesPopup* popup = self.Get()) popup->OnCloseClick();
    });
}

void LanguagesPopup::HidePopup()
{
    if (engine::Button* close = languagesData.closeButton.Get(); close && languagesRun_.closeListener)
        close->OnClick().RemoveListener(languagesRun_.closeListener);
    languagesRun_.closeListener = 0;
    GUIQueuePopup::HidePopup();
}

void LanguagesPopup::OnCloseClick()
{
    if (languagesRun_.isSendInProgress) return;
    if (UIManager* manager = GetUIManager()) manager->Back({}, UIManager::ProceduralCloseSource);
}

} // namespace Lobby::Screens
