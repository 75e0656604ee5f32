#include "ui/PopupBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "ui/MovingPointKinds.h"

namespace MinigameCommons {

MBTweenAnimation* RealTimeFade(engine::GameObject* go, float duration, engine::GameObject* content)
{
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, duration);
    tween->ignoreTimeScale = true;
    auto* animation = go->AddComponent<MBTweenAnimation>();
    // The tween has to be listed before SetBeginStateImmediately, which puts the animation at its
    // starting state.
    animation->tweens = {{tween, 0.f, false}};
    if (content) animation->rootToDeactivate = content;
    animation->SetBeginStateImmediately();
    return animation;
}

engine::Button* TapArea(engine::Transform* parent, std::string name, const engine::Color& shade)
{
    engine::Button* button = engine::UiFactory::CreateButton(parent, std::move(name), "", {0.f, 0.f});
    button->GetRectTransform()->StretchToParent();
    // The dim does not light up under a press.
    button->SetTransition(engine::Selectable::Transition::None);
    if (auto* image = button->GetGameObject()->GetComponent<engine::Image>()) image->SetColor(shade);
    // A tap area says nothing: its label would only be an empty text in the way of checks.
    if (engine::Transform* label = button->GetTransform()->Find("Text")) engine::Object::DestroyImmediate(label->GetGameObject());
    return button;
}

engine::Text* PassLabel(engine::Transform* parent, std::string name, std::string text)
{
    engine::Text* label = engine::UiFactory::CreateText(parent, std::move(name), std::move(text));
    label->SetRaycastTarget(false);
    return label;
}

engine::GameObject* BuildRewardPiece(engine::Transform* parent, std::string name,
                                     std::initializer_list<std::string_view> materials, glm::vec2 size, glm::vec2 iconSize)
{
    using engine::UiFactory;
    auto* rect = UiFactory::CreateRect(parent, std::move(name), size);
    auto* point = rect->GetGameObject()->AddComponent<MilestoneRewardMovingPoint>();
    point->data._piecesSpawnPeriod = 0.1f;
    for (std::string_view material : materials) {
        auto* spawn = UiFactory::CreateRect(rect, std::string(material) + "Spawn", size);
        auto* visual = UiFactory::CreateRect(spawn, std::string(material) + "Visual", size);
        visual->GetGameObject()->AddComponent<MilestoneRewardMovingPointPiece>();
        if (iconSize != glm::vec2(0.f)) UiFactory::CreateImage(visual, "Icon", iconSize);
        MilestoneRewardMovingPoint::MaterialConfig config;
        config.Name = std::string(material);
        config.VisualRoot = visual;
        config.SpawnRoot = spawn;
        config.PieceSpawnPoint = visual;
        point->data._configs.push_back(config);
    }
    return rect->GetGameObject();
}

} // namespace MinigameCommons
