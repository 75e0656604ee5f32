#pragma once
// A small reward widget of the reward box's family: a material's icon, its count and a burst of
// particles replayed when the widget becomes interactable.

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string_view>

namespace Lobby::Screens {

class ResultRewardItem : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> countLabel;
        engine::Ref<engine::ParticleSystem> particles;
    };
    Data data;

    // The material's icon (none when the atlas lacks it) and the count in decimal.
    void SetReward(std::string_view name, int count);
    // Every selectable below it, inactive ones included, becomes interactable; the particles start over.
    void SetInteractable();
};

} // namespace Lobby::Screens
