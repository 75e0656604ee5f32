#pragma once
// Popups for tests: a UI object with a canvas-group fade as its show/hide animation, so that a
// show or hide takes a known number of frames.

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "ui/PopupBuilders.h"

#include <string>

namespace wnx::test {

// Adds a fade animation of `duration` seconds to `go` and returns it.
inline MBTweenAnimation* AddFadeAnimation(engine::GameObject* go, float duration = 0.25f)
{
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, duration);
    auto* animation = go->AddComponent<MBTweenAnimation>();
    animation->tweens = {{tween, 0.f, false}};
    return animation;
}

// A popup of class T on a new UI object named `name` (under `parent` when given).
template <class T>
T* MakePopup(const std::string& name, engine::Transform* parent = nullptr, float duration = 0.25f)
{
    auto* go = engine::UiFactory::CreateRect(parent, name)->GetGameObject();
    MBTweenAnimation* animation = AddFadeAnimation(go, duration);
    auto* popup = go->AddComponent<T>();
    popup->popupData.showHideAnimation = animation;
    return popup;
}

using MinigameCommons::PassLabel;
using MinigameCommons::RealTimeFade;

} // namespace wnx::test
