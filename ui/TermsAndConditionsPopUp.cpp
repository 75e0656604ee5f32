#include "ui/TermsAndConditionsPopUp.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationKeys.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include <string>

namespace MinigameCommons {

namespace {

using engine::Color;
using engine::UiFactory;

// An untranslated term comes back as its key (marked when it is missing altogether).
std::string TranslateOr(std::string_view key, std::string fallback)
{
    std::string text = TextProvider::Translate(key);
    // For "Button_Accept" the results "", "Button_Accept" and ">Button_Accept<" all count as
    // untranslated, and the button reads "Accept".
    if (text.empty() || text == key || text == ">" + std::string(key) + "<") return fallback;
    return text;
}

engine::Text* AddText(engine::Transform* parent, std::string name, std::string text, int size, glm::vec2 box,
                      glm::vec2 position, const Color& color)
{
    engine::Text* label = UiFactory::CreateText(parent, std::move(name), std::move(text), size, box);
    static_cast<engine::RectTransform*>(label->GetTransform())->SetAnchoredPosition(position);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(color);
    return label;
}

engine::Button* AddButton(engine::Transform* parent, std::string name, std::string label, glm::vec2 size,
                          glm::vec2 position)
{
    engine::Button* button = UiFactory::CreateButton(parent, std::move(name), std::move(label), size);
    static_cast<engine::RectTransform*>(button->GetTransform())->SetAnchoredPosition(position);
    return button;
}

} // namespace

std::string TermsAndConditionsPopUp::FormattedTermsText()
{
    return StringHelper::TranslateSafeFormat(LocalizationKeys::TermsAndConditions_FullTermsText_V2,
                                             {TextProvider::Translate(LocalizationKeys::TermsAndConditions_Android_Company)});
}

TermsAndConditionsPopUp* TermsAndConditionsPopUp::Create()
{
    engine::GameObject* root = engine::GameObject::Create(std::string(ObjectName));
    engine::Object::DontDestroyOnLoad(root);
    auto* popup = root->AddComponent<TermsAndConditionsPopUp>();

    engine::Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    canvas->GetTransform()->SetParent(root->GetTransform(), false);
    canvas->SetSortingOrder(SortingOrder);
    engine::Image* window = UiFactory::CreatePanel(canvas->GetTransform(), "Window", Color(0.08f, 0.09f, 0.14f, 0.98f));
    engine::Transform* frame = window->GetTransform();
    const Color gold(1.f, 0.85f, 0.25f, 1.f);
    AddText(frame, "Title", TranslateOr("TermsAndConditions_Title", "Terms and conditions"), 64, {900.f, 120.f},
            {0.f, 420.f}, gold);
    AddText(frame, "Intro", TranslateOr("TermsAndConditions_Intro", "Please read and accept the terms to play."), 38,
            {860.f, 300.f}, {0.f, 160.f}, Color::White());
    engine::Button* read = AddButton(frame, "ReadButton", TranslateOr("TermsAndConditions_Read", "Read the terms"),
                                     {460.f, 110.f}, {0.f, -140.f});
    engine::Button* accept = AddButton(frame, "AcceptButton", TranslateOr("Button_Accept", "Accept"), {460.f, 130.f},
                                       {0.f, -400.f});

    // The full terms lie over the notice until closed.
    engine::Image* full = UiFactory::CreatePanel(frame, "FullTerms", Color(0.05f, 0.06f, 0.10f, 1.f));
    engine::Transform* panel = full->GetTransform();
    AddText(panel, "Title", TranslateOr("TermsAndConditions_Title", "Terms and conditions"), 64, {900.f, 120.f},
            {0.f, 720.f}, gold);
    engine::Text* text = AddText(panel, "Text", std::string(), 36, {900.f, 1100.f}, {0.f, 40.f}, Color::White());
    engine::Button* close = AddButton(panel, "CloseButton", TranslateOr("TermsAndConditions_Close", "Close"),
                                      {460.f, 120.f}, {0.f, -720.f});
    full->GetGameObject()->SetActive(false);

    MBTweenCanvasGroup* fade = MBTweenCanvasGroup::AddFade(window->GetGameObject(), 0.25f);
    // The popup runs during the start, whatever the time scale.
    fade->ignoreTimeScale = true;
    auto* animation = window->GetGameObject()->AddComponent<MBTweenAnimation>();
    animation->tweens = {{fade, 0.f, false}};
    animation->SetBeginStateImmediately();

    popup->data.showHideAnim = animation;
    popup->data.termsAndConditionsText = text;
    popup->data.fullTermsRoot = full->GetGameObject();

    engine::Ref<TermsAndConditionsPopUp> self(popup);
    accept->OnClick().AddListener([self] {
        if (TermsAndConditionsPopUp* p = self.Get()) p->AcceptTermsAndConditions();
    });
    read->OnClick().AddListener([self] {
        TermsAndConditionsPopUp* p = self.Get();
        if (!p) return;
        if (engine::GameObject* terms = p->data.fullTermsRoot.Get()) terms->SetActive(true);
        p->OnFullTermsOpenClick();
    });
    close->OnClick().AddListener([self] {
        TermsAndConditionsPopUp* p = self.Get();
        if (!p) return;
        if (engine::GameObject* terms = p->data.fullTermsRoot.Get()) terms->SetActive(false);
        p->OnFullTermsCloseClick();
    });
    // Gone once hidden: the popup is never shown again after an acceptance.
    animation->OnBeginStateSetEvent().Add([self] {
        TermsAndConditionsPopUp* p = self.Get();
        if (p && p->run_.accepted) engine::Object::Destroy(p->GetGameObject());
    });
    return popup;
}

void TermsAndConditionsPopUp::SendEvent(std::string_view name)
{
    if (run_.analyticsAggregator)
        run_.analyticsAggregator->GetEvent(name).AddParam("os", engine::Application::PlatformName()).Send();
}

engine::Task<bool> TermsAndConditionsPopUp::Show(Analytics::AnalyticsAggregator* analyticsAggregator)
{
    if (engine::Text* label = data.termsAndConditionsText.Get()) label->SetText(FormattedTermsText());
    run_.analyticsAggregator = analyticsAggregator;
    GetGameObject()->SetActive(true);
    if (MBTweenAnimation* animation = data.showHideAnim.Get()) animation->SetEndState(0.f);
    SendEvent("terms_appear");
    // A second showing while the first waits keeps the one acceptance, so no waiter is left behind.
    return run_.taskCompletionSource.Task();
}

void TermsAndConditionsPopUp::AcceptTermsAndConditions()
{
    if (run_.accepted) return;
    run_.accepted = true;
    engine::PlayerPrefs::SetInt(AcceptedPreferenceKey, 1);
    engine::PlayerPrefs::Save();
    SendEvent("terms_accept");
    if (MBTweenAnimation* animation = data.showHideAnim.Get())
        animation->SetBeginState(0.f);
    else
        engine::Object::Destroy(GetGameObject());
    run_.taskCompletionSource.TrySetResult(true);
}

void TermsAndConditionsPopUp::OnFullTermsOpenClick() { SendEvent("terms_read_start"); }

void TermsAndConditionsPopUp::OnFullTermsCloseClick() { SendEvent("terms_read_finish"); }

void TermsAndConditionsPopUp::OnDestroy()
{
    // Destroyed unaccepted (the engine ends): nobody may wait for good. The waiter reads a
    // cancelled task, never an acceptance.
    if (!run_.accepted) run_.taskCompletionSource.TrySetCanceled();
}

} // namespace MinigameCommons
