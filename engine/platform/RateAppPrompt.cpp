#include "engine/platform/RateAppPrompt.h"

#include "engine/core/Engine.h"
#include "engine/platform/CallRecorder.h"

namespace engine::platform {

namespace {
int& Count()
{
    static int count = [] {
        Engine::ResetEvent().Add([] { Count() = 0; });
        return 0;
    }();
    return count;
}
} // namespace

void RateAppPrompt::Show()
{
    ++Count();
    CallRecorder::Record("rate_app_prompt", "Show");
    Shown().Invoke();
}

int RateAppPrompt::ShownCount()
{
    return Count();
}

Event<>& RateAppPrompt::Shown()
{
    static Event<> shown;
    return shown;
}

} // namespace engine::platform
