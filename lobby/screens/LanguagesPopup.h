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
#include <tuple>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class UserController;
}

namespace Lobby::Screens {

class LanguageButton : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Text> languageNameText;
        engine::Ref<engine::Button> clickButton;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    LanguageButton() = default;
    // Copies the controls; the language and the click connection are the copy's own.
    LanguageButton(const LanguageButton& other) = default;

    // Without a name label nothing happens (the copy stays hidden).
    void PopulateButton(const std::string& code);
    void OnClick();

    const std::string& LanguageName() const { return run_.languageName; }
    const std::string& LanguageCode() const { return run_.languageCode; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    struct Run {
        std::string languageName{};
        std::string languageCode{};
        engine::UIEvent<>::Id clickListener{};
    };
    engine::Fresh<Run> run_;
};

class LanguagesPopup : public GUIQueuePopup {
public:
    struct Data {
        engine::Ref<LanguageButton> languageButtonTemplate;
        engine::Ref<engine::Transform> languageContentContainer;
        engine::Ref<engine::Button> closeButton;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data languagesData;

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

    struct Run {
        Analytics::AnalyticsAggregator* analyticsAdapter{};
        Logic::UserController* userController{};
        // Never set by this popup; the close button does nothing while it is true.
        bool isSendInProgress{};
        engine::UIEvent<>::Id closeListener{};
    };
    engine::Fresh<Run> languagesRun_;
};

} // namespace Lobby::Screens
