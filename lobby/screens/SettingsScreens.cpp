#include "lobby/screens/SettingsScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "ui/UIManager.h"
#include "lobby/screens/ContactUsPopup.h"
#include "lobby/screens/LanguagesPopup.h"
#include "lobby/screens/SettingsPopup.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"
#include "services/LocalizationManager.h"
#include "services/TextProvider.h"

#include <string>

namespace Lobby::Screens {

void LocalizedTermLabel::OnEnable()
{
    Render();
    if (run_.localizeListener) return;
    const engine::Ref<LocalizedTermLabel> self(this);
    run_.localizeListener = Localization::LocalizationManager::OnLocalizeEvent().Add([self] {
        if (LocalizedTermLabel* label = self.Get()) label->Render();
    });
}

void LocalizedTermLabel::OnDisable()
{
    if (run_.localizeListener) Localization::LocalizationManager::OnLocalizeEvent().Remove(run_.localizeListener);
    run_.localizeListener = 0;
}

void LocalizedTermLabel::Render()
{
    if (engine::Text* label = data.label.Get()) label->SetText(TextProvider::Translate(data.term));
}

namespace {

using engine::Color;
using engine::RectTransform;
using engine::UiFactory;

constexpr float kPopupFadeSeconds = 0.15f;

engine::Text* TermLabel(engine::Transform* parent, std::string name, std::string term, int size, glm::vec2 box,
                        glm::vec2 position)
{
    engine::Text* label = UiFactory::CreateText(parent, std::move(name), {}, size, box);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(Color::White());
    label->SetRaycastTarget(false);
    label->GetRectTransform()->SetAnchoredPosition(position);
    auto* localized = label->GetGameObject()->AddComponent<LocalizedTermLabel>();
    localized->data = {.label = label, .term = std::move(term)};
    return label;
}

engine::Button* TermButton(engine::Transform* parent, std::string name, std::string term, glm::vec2 size,
                           glm::vec2 position)
{
    engine::Button* button = UiFactory::CreateButton(parent, std::move(name), {}, size);
    static_cast<RectTransform*>(button->GetTransform())->SetAnchoredPosition(position);
    for (int i = 0; i < button->GetTransform()->ChildCount(); ++i) {
        engine::GameObject* child = button->GetTransform()->GetChild(i)->GetGameObject();
        if (auto* text = child->GetComponent<engine::Text>()) {
            text->SetRaycastTarget(false);
            auto* localized = child->AddComponent<LocalizedTermLabel>();
            localized->data = {.label = text, .term = std::move(term)};
            break;
        }
    }
    return button;
}

// A toggle's state on its button, letting presses through: a green mark, covered by the red
// "off" look while the setting is off.
engine::Image* OffLook(engine::Button* button, std::string name)
{
    engine::Image* on = UiFactory::CreateImage(button->GetTransform(), name + "On", {60.f, 60.f}, Color(0.2f, 0.8f, 0.3f, 1.f));
    on->SetRaycastTarget(false);
    on->GetRectTransform()->SetAnchoredPosition({215.f, 0.f});
    engine::Image* mark = UiFactory::CreateImage(button->GetTransform(), std::move(name), {60.f, 60.f},
                                                 Color(0.9f, 0.2f, 0.2f, 1.f));
    mark->SetRaycastTarget(false);
    mark->GetRectTransform()->SetAnchoredPosition({215.f, 0.f});
    return mark;
}

// Returns the object and not the Image, because the popup fields that receive these marks switch a
// whole object.
engine::GameObject* Mark(engine::Transform* parent, std::string name, const Color& colour, glm::vec2 position)
{
    engine::Image* mark = UiFactory::CreateImage(parent, std::move(name), {60.f, 60.f}, colour);
    mark->SetRaycastTarget(false);
    mark->GetRectTransform()->SetAnchoredPosition(position);
    return mark->GetGameObject();
}

// The popup's object with its content, faded on real time; the content is off while the popup
// is hidden, so the lobby beneath takes the presses.
template <class TPopup>
TPopup* MakePopup(engine::Transform* stack, std::string name, RectTransform*& content)
{
    RectTransform* rect = UiFactory::CreateRect(stack, std::move(name));
    rect->StretchToParent();
    content = UiFactory::CreateRect(rect, "Content", {960.f, 1500.f});
    UiFactory::CreatePanel(content, "Background", Color(0.10f, 0.07f, 0.22f, 0.96f));
    MBTweenCanvasGroup* fade = MBTweenCanvasGroup::AddFade(rect->GetGameObject(), kPopupFadeSeconds);
    fade->ignoreTimeScale = true;
    auto* animation = rect->GetGameObject()->AddComponent<MBTweenAnimation>();
    animation->tweens = {{fade, 0.f, false}};
    animation->rootToDeactivate = content->GetGameObject();
    animation->SetBeginStateImmediately();
    auto* popup = rect->GetGameObject()->template AddComponent<TPopup>();
    popup->popupData.showHideAnimation = animation;
    return popup;
}

void OpensPopup(engine::Button* button, std::string popupTypeName)
{
    auto* opener = button->GetGameObject()->AddComponent<Shell::ShowPopupButton>();
    opener->data.popupTypeName = std::move(popupTypeName);
    button->OnClick().AddListener(opener, &Shell::ShowPopupButton::OnShowOverlayClick);
}

void BuildSettingsPopup(engine::Transform* stack)
{
    RectTransform* content = nullptr;
    auto* popup = MakePopup<SettingsPopup>(stack, "SettingsPopup", content);
    engine::Button* corner = UiFactory::CreateButton(content, "CloseBigDisplayButton", "X", {110.f, 110.f});
    static_cast<RectTransform*>(corner->GetTransform())->SetAnchoredPosition({400.f, 690.f});
    popup->settingsData.closeBigDisplayButton = corner;
    TermLabel(content, "Title", "Settings_Title", 64, {600.f, 100.f}, {0.f, 640.f});

    struct Toggle {
        const char* name;
        const char* term;
        engine::Ref<engine::Button> SettingsPopup::Data::*button;
        engine::Ref<engine::Image> SettingsPopup::Data::*off;
    };
    const Toggle toggles[] = {
        {"SfxButton", "Settings_Sound", &SettingsPopup::Data::sfxToggleButton, &SettingsPopup::Data::sfxOffImage},
        {"MusicButton", "Settings_Music", &SettingsPopup::Data::musicToggleButton, &SettingsPopup::Data::musicOffImage},
        {"TipsButton", "Settings_Tips", &SettingsPopup::Data::menuTutorialButton,
         &SettingsPopup::Data::menuTutorialOffImage},
        {"RulesButton", "Settings_Rules", &SettingsPopup::Data::minigameTutorialButton,
         &SettingsPopup::Data::minigameTutorialOffImage},
        {"BoostersButton", "Settings_Boosters", &SettingsPopup::Data::boosterToggleButton,
         &SettingsPopup::Data::boosterOffImage},
    };
    float y = 480.f;
    for (const Toggle& t : toggles) {
        engine::Button* button = TermButton(content, t.name, t.term, {520.f, 100.f}, {0.f, y});
        popup->settingsData.*t.button = button;
        popup->settingsData.*t.off = OffLook(button, std::string(t.name) + "Off");
        y -= 130.f;
    }

    engine::InputField* nickname = UiFactory::CreateInputField(content, "NicknameField", {}, {560.f, 90.f});
    static_cast<RectTransform*>(nickname->GetTransform())->SetAnchoredPosition({-120.f, -200.f});
    popup->settingsData.requestedUsernameInputField = nickname;
    popup->settingsData.updateUserNameButton =
        TermButton(content, "SendNicknameButton", "Settings_Nickname_Send", {240.f, 90.f}, {320.f, -200.f});
    popup->settingsData.usernameChangeSuccess =
        Mark(content, "NicknameSuccess", Color(0.2f, 0.85f, 0.3f, 1.f), {420.f, -280.f});
    popup->settingsData.usernameChangeFail =
        Mark(content, "NicknameFail", Color(0.9f, 0.2f, 0.2f, 1.f), {420.f, -280.f});

    popup->settingsData.tosButton =
        TermButton(content, "TermsButton", "Settings_Terms", {400.f, 90.f}, {-220.f, -360.f});
    OpensPopup(TermButton(content, "LanguageButton", "Settings_Language", {400.f, 90.f}, {220.f, -360.f}),
               "LanguagesPopup");
    OpensPopup(TermButton(content, "ContactButton", "Settings_ContactUs", {400.f, 90.f}, {0.f, -480.f}),
               "ContactUsPopup");
    popup->settingsData.closeButton =
        TermButton(content, "CloseButton", "Settings_Close", {400.f, 90.f}, {0.f, -600.f});
    engine::Text* version = UiFactory::CreateText(content, "Version", {}, 28, {900.f, 50.f});
    version->SetAlignment(engine::TextAnchor::MiddleCenter);
    version->SetRaycastTarget(false);
    version->GetRectTransform()->SetAnchoredPosition({0.f, -700.f});
    popup->settingsData.buildVersionText = version;
}

void BuildLanguagesPopup(engine::Transform* stack)
{
    RectTransform* content = nullptr;
    auto* popup = MakePopup<LanguagesPopup>(stack, "LanguagesPopup", content);
    TermLabel(content, "Title", "Languages_Title", 64, {900.f, 100.f}, {0.f, 640.f});
    RectTransform* list = UiFactory::CreateRect(content, "Languages", {600.f, 1100.f});
    list->SetAnchoredPosition({0.f, 20.f});
    auto* layoutGroup = list->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layoutGroup->SetSpacing(20.f);
    // One button a language at its own height, from the top, however few languages there are.
    layoutGroup->SetChildForceExpandHeight(false);
    layoutGroup->SetChildControlHeight(false);
    popup->languagesData.languageContentContainer = list;

    engine::Button* button = UiFactory::CreateButton(content, "LanguageButton", {}, {520.f, 90.f});
    auto* languageButton = button->GetGameObject()->AddComponent<LanguageButton>();
    languageButton->data.clickButton = button;
    for (int i = 0; i < button->GetTransform()->ChildCount(); ++i)
        if (auto* text = button->GetTransform()->GetChild(i)->GetGameObject()->GetComponent<engine::Text>()) {
            text->SetRaycastTarget(false);
            languageButton->data.languageNameText = text;
        }
    popup->languagesData.languageButtonTemplate = languageButton;
    popup->languagesData.closeButton =
        TermButton(content, "CloseButton", "Settings_Close", {400.f, 90.f}, {0.f, -640.f});
}

void BuildContactUsPopup(engine::Transform* stack)
{
    RectTransform* content = nullptr;
    auto* popup = MakePopup<ContactUsPopup>(stack, "ContactUsPopup", content);
    TermLabel(content, "Title", "ContactUs_Title", 64, {900.f, 100.f}, {0.f, 640.f});
    engine::InputField* email = UiFactory::CreateInputField(content, "EmailField", {}, {760.f, 90.f});
    static_cast<RectTransform*>(email->GetTransform())->SetAnchoredPosition({0.f, 420.f});
    popup->contactData.emailField = email;
    popup->contactData.mailSuccessIndicator = Mark(content, "MailValid", Color(0.2f, 0.85f, 0.3f, 1.f), {420.f, 420.f});
    popup->contactData.mailFailIndicator = Mark(content, "MailInvalid", Color(0.9f, 0.2f, 0.2f, 1.f), {420.f, 420.f});
    engine::InputField* message = UiFactory::CreateInputField(content, "MessageField", {}, {760.f, 600.f});
    static_cast<RectTransform*>(message->GetTransform())->SetAnchoredPosition({0.f, 0.f});
    popup->contactData.messageField = message;
    popup->contactData.sendActiveButton =
        TermButton(content, "SendButton", "ContactUs_Send", {400.f, 90.f}, {0.f, -400.f});
    engine::Image* inactive = UiFactory::CreateImage(content, "SendInactive", {400.f, 90.f}, Color(0.4f, 0.4f, 0.4f, 1.f));
    inactive->GetRectTransform()->SetAnchoredPosition({0.f, -400.f});
    TermLabel(inactive->GetTransform(), "Text", "ContactUs_Send", 36, {400.f, 90.f}, {0.f, 0.f});
    popup->contactData.sendInactiveButton = inactive->GetGameObject();
    engine::Text* id = UiFactory::CreateText(content, "PlayerId", {}, 28, {900.f, 50.f});
    id->SetAlignment(engine::TextAnchor::MiddleCenter);
    id->SetRaycastTarget(false);
    id->GetRectTransform()->SetAnchoredPosition({0.f, -520.f});
    popup->contactData.playerId = id;
    popup->contactData.closeButton = TermButton(content, "CloseButton", "Settings_Close", {400.f, 90.f}, {0.f, -640.f});
}

} // namespace

void BuildSettingsScreens(const Shell::LobbyLayout& layout)
{
    if (!layout.popupStack) return;
    engine::Transform* stack = layout.popupStack->GetTransform();
    BuildSettingsPopup(stack);
    BuildLanguagesPopup(stack);
    BuildContactUsPopup(stack);
    if (layout.topBar) {
        engine::Button* settings = TermButton(layout.topBar, "SettingsButton", "Settings_Open", {150.f, 90.f}, {290.f, -105.f});
        OpensPopup(settings, "SettingsPopup");
    }
}

} // namespace Lobby::Screens
