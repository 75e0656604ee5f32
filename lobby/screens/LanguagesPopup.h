#pragma once
// The lobby's language choice: one button per language of the localisation's sources, each
// labelled with the language's own name; a press switches the texts at once and remembers the
// choice for later runs.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/GUIQueuePopup.h"

#include <string>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class UserController;
}

namespace Lobby::Screens {

class LanguageButton : public engine::Component {
public:
    engine::Ref<engine::Text> _languageNameText;
    engine::Ref<engine::Button> _clickButton;

    LanguageButton() = default;
    // Copies the controls; the language and the click connection are the copy's own.
    LanguageButton(const LanguageButton& other) = default;

    // Without a name label nothing happens (the copy stays hidden).
    void PopulateButton(const std::string& code);
    void OnClick();

    const std::string& LanguageName() const { return _languageName; }
    const std::string& LanguageCode() const { return _languageCode; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    engine::Fresh<std::string> _languageName;
    engine::Fresh<std::string> _languageCode;
    engine::Fresh<engine::UIEvent<>::Id> _clickListener;
};

class LanguagesPopup : public GUIQueuePopup {
public:
    engine::Ref<LanguageButton> _languageButtonTemplate;
    engine::Ref<engine::Transform> _languageContentContainer;
    engine::Ref<engine::Button> _closeButton;

    LanguagesPopup() = default;
    LanguagesPopup(const LanguagesPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    using GUIQueuePopup::ShowPopup;
    void ShowPopup() override;
    void HidePopup() override;
    bool IsAllowBackgroundClickClose() override { return false; }

    void OnCloseClick();

private:
    void CreateButtons();

    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<Logic::UserController*> _userController;
    // Never set by this popup; the close button does nothing while it is true.
    engine::Fresh<bool> _isSendInProgress;
    engine::Fresh<engine::UIEvent<>::Id> _closeListener;
};

} // namespace Lobby::Screens
