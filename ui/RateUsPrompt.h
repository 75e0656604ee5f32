#pragma once
// The rate-the-app prompt the application root keeps for the whole run. The object made from its
// template carries the prompt's rules (RateUsBehaviour: at most once a run, never after rating)
// and this component, the platform prompt's side: the custom counters that screens raise when a
// player has a good moment. Scenes receive it as a scene parameter; a scene without it shows no
// prompt and raises nothing.

#include "engine/core/Component.h"
#include "frame/Dependency.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}

namespace MinigameCommons {

class RateUsPrompt : public engine::Component, public ITypeProvider {
public:
    static constexpr std::string_view TemplatePath = "Prefabs/RateUsPrompt";
    // The counter the wheels and the free ticket raise.
    static constexpr int GoodMomentCounter = 0;

    // A persistent copy of the registered template, given the analytics; null without a template.
    static RateUsPrompt* Create(std::shared_ptr<Analytics::AnalyticsAggregator> analyticsAggregator);
    static void RegisterDefaultPrefab();

    void Init(std::shared_ptr<Analytics::AnalyticsAggregator> analyticsAggregator)
    {
        _analyticsAggregator = std::move(analyticsAggregator);
    }
    const std::shared_ptr<Analytics::AnalyticsAggregator>& AnalyticsAggregator() const { return _analyticsAggregator; }

    void IncreaseCustomCounter(int index, int amount = 1);

    // Bound under its own class and, when its object carries them, the prompt's rules.
    std::vector<ServiceRef> GetTypes() override;

private:
    std::shared_ptr<Analytics::AnalyticsAggregator> _analyticsAggregator;
};

} // namespace MinigameCommons
