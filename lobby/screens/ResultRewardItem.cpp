#include "lobby/screens/ResultRewardItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "services/SpritesProvider.h"

#include <string>

namespace Lobby::Screens {

void ResultRewardItem::SetReward(std::string_view name, int count)
{
    if (engine::Image* image = data.icon.Get()) image->SetSprite(SpritesProvider::GetMaterialIcon(name));
    if (engine::Text* label = data.countLabel.Get()) label->SetText(std::to_string(count));
}

void ResultRewardItem::SetInteractable()
{
    for (engine::Selectable* selectable : GetGameObject()->GetComponentsInChildren<engine::Selectable>(true))
        selectable->SetInteractable(true);
    if (engine::ParticleSystem* system = data.particles.Get()) {
        system->Stop();
        system->Play();
    }
}

} // namespace Lobby::Screens
