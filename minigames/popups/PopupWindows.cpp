#include "minigames/popups/PopupWindows.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "services/CustomText.h"
#include "services/TextProvider.h"
#include "ui/PopupBuilders.h"

#include <algorithm>
#include <vector>

namespace Minigames::Popups::Windows {

using engine::UiFactory;

namespace {

constexpr float kEdge = 6.f;
constexpr int kSmallestFont = 28;

} // namespace

Frame BuildFrame(engine::Transform* parent, std::string name, glm::vec2 windowSize, float dimAlpha, glm::vec2 at)
{
    Frame frame;
    frame.root = UiFactory::CreateRect(parent, std::move(name));
    frame.root->StretchToParent();
    frame.content = UiFactory::CreateRect(frame.root, "Content");
    frame.content->StretchToParent();
    if (dimAlpha > 0.f) UiFactory::CreatePanel(frame.content, "Dim", engine::Color(0.f, 0.f, 0.f, dimAlpha));
    frame.window = BuildPanel(frame.content, "Window", windowSize, at);
    frame.animation = MinigameCommons::RealTimeFade(frame.root->GetGameObject(), 0.15f, frame.content->GetGameObject());
    return frame;
}

engine::RectTransform* BuildPanel(engine::Transform* parent, std::string name, glm::vec2 size, glm::vec2 at)
{
    // The edge is the panel's own colour; the face is a child inset by the edge's width.
    engine::Image* edge = UiFactory::CreateImage(parent, std::move(name), size, kPanelEdge);
    engine::RectTransform* rect = edge->GetRectTransform();
    rect->SetAnchoredPosition(at);
    // A modal popup's dim takes the presses; a small window over play lets them through.
    edge->SetRaycastTarget(false);
    engine::Image* face = UiFactory::CreatePanel(rect, "Face", kPanel);
    face->SetRaycastTarget(false);
    face->GetRectTransform()->SetOffsetMin({kEdge, kEdge});
    face->GetRectTransform()->SetOffsetMax({-kEdge, -kEdge});
    return rect;
}

CustomText* Label(engine::Transform* parent, std::string name, std::string text, std::string_view style, int fontSize,
                  glm::vec2 size, glm::vec2 at, engine::TextAnchor alignment)
{
    engine::RectTransform* rect = UiFactory::CreateRect(parent, std::move(name), size);
    rect->SetAnchoredPosition(at);
    auto* label = rect->GetGameObject()->AddComponent<CustomText>();
    label->SetStyleName(std::string(style));
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetRaycastTarget(false);
    label->SetResizeTextForBestFit(true);
    label->SetResizeTextMinSize(std::min(kSmallestFont, fontSize));
    label->SetResizeTextMaxSize(fontSize);
    label->SetText(std::move(text));
    return label;
}

engine::Button* Button(engine::Transform* parent, std::string name, std::string_view captionKey,
                       const engine::Color& color, glm::vec2 size, glm::vec2 at, int fontSize)
{
    engine::Image* background = UiFactory::CreateImage(parent, std::move(name), size, color);
    background->GetRectTransform()->SetAnchoredPosition(at);
    auto* button = background->GetGameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(background);
    CustomText* caption = Label(background->GetTransform(), "Text", TextProvider::Translate(captionKey), "Button",
                                fontSize, size, {0.f, 0.f});
    caption->GetRectTransform()->StretchToParent();
    caption->GetRectTransform()->SetOffsetMin({12.f, 6.f});
    caption->GetRectTransform()->SetOffsetMax({-12.f, -6.f});
    return button;
}

MBTweenAnimation* ShowFade(engine::GameObject* go, float duration)
{
    return MinigameCommons::RealTimeFade(go, duration, go);
}

MBTweenAnimation* BringIn(engine::GameObject* host, const std::vector<engine::GameObject*>& parts, float from,
                          float fadeFrom, float duration)
{
    auto* animation = host->AddComponent<MBTweenAnimation>();
    std::vector<TweenEntry> tweens;
    for (engine::GameObject* part : parts) {
        auto* group = part->GetComponent<engine::CanvasGroup>();
        if (!group) group = part->AddComponent<engine::CanvasGroup>();
        auto* fade = host->AddComponent<MBTweenCanvasGroup>();
        fade->target = group;
        fade->startAlpha = fadeFrom;
        fade->endAlpha = 1.f;
        fade->duration = duration;
        fade->ignoreTimeScale = true;
        auto* scale = host->AddComponent<MBTweenScale>();
        scale->target = part->GetTransform();
        scale->startScale = glm::vec3(from);
        scale->endScale = glm::vec3(1.f);
        scale->duration = duration;
        scale->ignoreTimeScale = true;
        tweens.push_back({fade, 0.f, false});
        tweens.push_back({scale, 0.f, false});
    }
    animation->SetTweens(std::move(tweens));
    animation->SetBeginStateImmediately();
    return animation;
}

} // namespace Minigames::Popups::Windows
