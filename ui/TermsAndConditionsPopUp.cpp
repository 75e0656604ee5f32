/*
 * Builds the terms popup in code and turns a press of its button into a stored and awaited
 * acceptance. Create makes the object with its canvas, text and button, Show hands out the task,
 * and Accept saves the preference, completes the task and destroys the object. If the object is
 * destroyed first, OnDestroy cancels the task instead.
 */
#include "ui/TermsAndConditionsPopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationKeys.h"
#include "services/TextProvider.h"

#include <string>

namespace MinigameCommons {

namespace {

// An untranslated term comes back as its key (marked when it is missing altogether).
std::string TranslateOr(std::string_view key, std::string fallback)
{
    std::string text = TextProvider::Translate(key);
    // For "Button_Accept" the results "", "Button_Accept" and ">Button_Accept<" all count as
    // untranslated, and the button reads "Accept".
    if (text.empty() || text == key || text == ">" + std::string(key) + "<") return fallback;
    return text;
}

} // namespace

TermsAndConditionsPopUp* TermsAndConditionsPopUp::Create()
{
    using engine::UiFactory;
    // This name and those of the canvas, window and button below make up AcceptButtonPath, so they
    // have to change together.
    engine::GameObject* root = engine::GameObject::Create(std::string(ObjectName));
    engine::Object::DontDestroyOnLoad(root);
    auto* popup = root->AddComponent<TermsAndConditionsPopUp>();

    engine::Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    canvas->GetTransform()->SetParent(root->GetTransform(), false);
    canvas->SetSortingOrder(SortingOrder);
    engine::Image* window = UiFactory::CreatePanel(canvas->GetTransform(), "Window", engine::Color(0.08f, 0.09f, 0.14f, 0.98f));
    engine::Text* text = UiFactory::CreateText(
        window->GetTransform(), "Text",
        TranslateOr(LocalizationKeys::TermsAndConditions_FullTermsText_V2, "Please accept the terms and conditions to play."),
        34, {900.f, 900.f});
    static_cast<engine::RectTransform*>(text->GetTransform())->SetAnchoredPosition({0.f, 200.f});
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    engine::Button* accept = UiFactory::CreateButton(window->GetTransform(), "AcceptButton", TranslateOr("Button_Accept", "Accept"));
    static_cast<engine::RectTransform*>(accept->GetTransform())->SetAnchoredPosition({0.f, -400.f});
    // The listener holds a Ref, not a raw pointer, so a click that comes after the popup is
    // destroyed finds null and does nothing.
    engine::Ref<TermsAndConditionsPopUp> self(popup);
    accept->OnClick().AddListener([self] {
        if (TermsAndConditionsPopUp* p = self.Get()) p->Accept();
    });
    return popup;
}

engine::Task<bool> TermsAndConditionsPopUp::Show(Analytics::AnalyticsAggregator* analyticsAggregator)
{
    _analytics = analyticsAggregator;
    GetGameObject()->SetActive(true);
    return _acceptance.Task();
}

void TermsAndConditionsPopUp::Accept()
{
    if (_accepted) return;
    // Set before anything else: a second click then stores and sends nothing, and OnDestroy knows
    // that the task needs no cancelling.
    _accepted = true;
    // Written to disk before the task is answered, so whoever waits on it finds the acceptance
    // already stored.
    engine::PlayerPrefs::SetInt(AcceptedPreferenceKey, 1);
    engine::PlayerPrefs::Save();
    if (_analytics) _analytics->GetEvent("terms_accept").Send();
    _acceptance.TrySetResult(true);
    engine::Object::Destroy(GetGameObject());
}

void TermsAndConditionsPopUp::OnDestroy()
{
    // Destroyed unaccepted (the engine ends): nobody may wait for good. The waiter reads a
    // cancelled task, never an acceptance.
    if (!_accepted) _acceptance.TrySetCanceled();
}

} // namespace MinigameCommons
