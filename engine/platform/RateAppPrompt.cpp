#include "engine/platform/RateAppPrompt.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/CallRecorder.h"

namespace engine::platform {

namespace {
// This run's prompts and their listeners; an engine reset drops both with the engine context.
struct PromptState {
    int count = 0;
    Event<> shown;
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

} // namespace engine::platform
