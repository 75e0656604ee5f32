#include "engine/platform/RateAppPrompt.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/CallRecorder.h"

#include <cstddef>
#include <vector>

namespace engine::platform {

namespace {
// This run's prompts and their listeners; an engine reset drops both with the engine context.
struct PromptState {
    int count = 0;
    Event<> shown;
    std::vector<int> customCounters;
};

PromptState& P()
{
    return EngineContext::Get<PromptState>();
}
} // namespace

void RateAppPrompt::Show()
{
    ++P().count;
    CallRecorder::Record("rate_app_prompt", "Show");
    Shown().Invoke();
}

int RateAppPrompt::ShownCount()
{
    return P().count;
}

Event<>& RateAppPrompt::Shown()
{
    return P().shown;
}

void RateAppPrompt::IncreaseCustomCounter(int index, int amount)
{
    if (index < 0) return;
    std::vector<int>& counters = P().customCounters;
    if (counters.size() <= static_cast<std::size_t>(index)) counters.resize(static_cast<std::size_t>(index) + 1, 0);
    counters[static_cast<std::size_t>(index)] += amount;
    CallRecorder::Record("rate_app_prompt", "IncreaseCustomCounter", {{"index", index}, {"amount", amount}});
}

int RateAppPrompt::CustomCounter(int index)
{
    const std::vector<int>& counters = P().customCounters;
    return index >= 0 && static_cast<std::size_t>(index) < counters.size() ? counters[static_cast<std::size_t>(index)] : 0;
}

} // namespace engine::platform
