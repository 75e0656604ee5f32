#include "minigames/framework/MinigameHudLayout.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "minigames/framework/MinigameViews.h"
#include "services/TextProvider.h"

namespace Minigames::Framework::Hud {

using engine::UiFactory;

namespace {

const engine::Color kButton{0.16f, 0.20f, 0.30f, 0.85f};
const engine::Color kAttempt{0.93f, 0.26f, 0.32f, 1.f};

} // namespace

void Place(engine::Transform* t, glm::vec2 at, glm::vec2 size)
{
    auto* rect = dynamic_cast<engine::RectTransform*>(t);
    if (!rect) return;
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
}

void Place(engine::Transform* t, const Slot& slot)
{
    Place(t, slot.at, slot.size);
}

MBTweenAnimation* HudFade(engine::GameObject* go)
{
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, 0.2f);
    tween->ignoreTimeScale = true;
    auto* animation = go->AddComponent<MBTweenAnimation>();
    animation->tweens = {{tween, 0.f, false}};
    animation->SetBeginStateImmediately();
    return animation;
}

engine::Transform* NewScreenCanvas(engine::Transform* root, std::string canvasName)
{
    engine::Canvas* canvas = UiFactory::CreateCanvas(std::move(canvasName));
    canvas->GetTransform()->SetParent(root, false);
    return canvas->GetTransform();
}

engine::Transform* NewHudRect(engine::Transform* parent, std::string name)
{
    engine::RectTransform* rect = UiFactory::CreateRect(parent, std::move(name), {1080.f, 1920.f});
    return rect;
}

void FinishHud(MinigameHUD& hud, engine::Transform* hudRect)
{
    hud.popupData.showHideAnimation = HudFade(hudRect->GetGameObject());
    hud.data.pauseButton = BuildPauseButton(hudRect);
    BuildAttempts(hudRect);
}

engine::Button* BuildButton(engine::Transform* parent, std::string name, std::string_view captionKey, const Slot& slot)
{
    engine::Button* button =
        UiFactory::CreateButton(parent, std::move(name), TextProvider::Translate(captionKey), slot.size);
    Place(button->GetTransform(), slot);
    if (auto* image = button->GetGameObject()->GetComponent<engine::Image>()) image->SetColor(kButton);
    if (engine::Transform* caption = button->GetTransform()->Find("Text"))
        if (auto* text = caption->GetGameObject()->GetComponent<engine::Text>()) {
            text->SetColor(engine::Color::White());
            text->SetFontSize(34);
            text->SetResizeTextForBestFit(true);
            text->SetResizeTextMinSize(28);
            text->SetResizeTextMaxSize(34);
            text->SetRaycastTarget(false);
        }
    return button;
}

engine::Button* BuildPauseButton(engine::Transform* hudRect)
{
    return BuildButton(hudRect, "PauseButton", "RunPopup_Pause", Pause);
}

GUIAttemptsCounterControl* BuildAttempts(engine::Transform* hudRect)
{
    engine::RectTransform* rect = UiFactory::CreateRect(hudRect, "Attempts", Attempts.size);
    Place(rect, Attempts);
    auto* attempts = rect->GetGameObject()->AddComponent<GUIAttemptsCounterControl>();
    for (int i = 0; i < 3; ++i) {
        engine::Image* icon = UiFactory::CreateImage(rect, "Attempt" + std::to_string(i + 1), {64.f, 64.f}, kAttempt);
        icon->GetRectTransform()->SetAnchoredPosition({-84.f + 84.f * static_cast<float>(i), 0.f});
        icon->SetRaycastTarget(false);
        // Begin: still to play; end: lost, dimmed.
        MBTweenCanvasGroup* dim = MBTweenCanvasGroup::AddFade(icon->GetGameObject(), 0.25f);
        dim->startAlpha = 1.f;
        dim->endAlpha = 0.2f;
        dim->ignoreTimeScale = true;
        auto* animation = icon->GetGameObject()->AddComponent<MBTweenAnimation>();
        animation->tweens = {{dim, 0.f, false}};
        animation->SetBeginStateImmediately();
        attempts->data.failAttemptsAnimations.emplace_back(animation);
    }
    return attempts;
}

engine::Text* BuildScoreText(engine::Transform* hudRect, std::string name)
{
    engine::Text* text = UiFactory::CreateText(hudRect, std::move(name), "0", 72, Score.size);
    Place(text->GetTransform(), Score);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetColor(engine::Color::White());
    text->SetRaycastTarget(false);
    return text;
}

} // namespace Minigames::Framework::Hud
