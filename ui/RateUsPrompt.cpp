#include "ui/RateUsPrompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/platform/RateAppPrompt.h"
#include "frame/RateUsBehaviour.h"
#include "services/AnalyticsAggregator.h"

#include <string>
#include <utility>

namespace MinigameCommons {

void RateUsPrompt::RegisterDefaultPrefab()
{
    if (engine::Resources::IsRegistered(TemplatePath)) return;
    engine::Resources::RegisterPrefab(std::string(TemplatePath), [](engine::GameObject& root) {
        root.SetName("RateUsPrompt");
        root.AddComponent<RateUsBehaviour>();
        root.AddComponent<RateUsPrompt>();
    });
}

RateUsPrompt* RateUsPrompt::Create(std::shared_ptr<Analytics::AnalyticsAggregator> analyticsAggregator)
{
    auto* templ = engine::Resources::Load<RateUsPrompt>(TemplatePath);
    if (!templ) return nullptr;
    RateUsPrompt* prompt = engine::Object::Instantiate(templ);
    if (!prompt) return nullptr;
    prompt->GetGameObject()->SetName("RateUsPrompt");
    prompt->Init(std::move(analyticsAggregator));
    engine::Object::DontDestroyOnLoad(prompt->GetGameObject());
    return prompt;
}

void RateUsPrompt::IncreaseCustomCounter(int index, int amount)
{
    engine::platform::RateAppPrompt::IncreaseCustomCounter(index, amount);
}

std::vector<ServiceRef> RateUsPrompt::GetTypes()
{
    std::vector<ServiceRef> types{ServiceRef::OfOwnClass(this)};
    if (RateUsBehaviour* rules = GetComponent<RateUsBehaviour>()) types.push_back(ServiceRef::Of(rules));
    return types;
}

} // namespace MinigameCommons
