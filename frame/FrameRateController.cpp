/*
 * Holds the requested rates by owner and moves the engine's target rate as requests come and go.
 * The table and the permission live together in the engine context, so the static calls share them
 * without an object. While the permission is off, adding, removing and resetting change neither
 * the table nor the target.
 */
#include "frame/FrameRateController.h"

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"

#include <algorithm>
#include <unordered_map>

namespace {
// The requests of this run; an engine reset drops them, and the permission, with the engine
// context.
struct FrameRateRequests {
    std::unordered_map<const void*, int> frameRates;
    bool allowFrameRateControl = false;
};

FrameRateRequests& R()
{
    return engine::EngineContext::Get<FrameRateRequests>();
}
} // namespace

bool FrameRateController::AllowFrameRateControl()
{
    return R().allowFrameRateControl;
}

void FrameRateController::SetAllowFrameRateControl(bool allow)
{
    R().allowFrameRateControl = allow;
}

int FrameRateController::RequestCount()
{
    return int(R().frameRates.size());
}

void FrameRateController::Add(const void* owner, int frameRate)
{
    FrameRateRequests& r = R();
    if (!r.allowFrameRateControl) return;
    r.frameRates[owner] = frameRate;
    if (frameRate < engine::Application::TargetFrameRate()) engine::Application::SetTargetFrameRate(frameRate);
}

void FrameRateController::Remove(const void* owner, int frameRate)
{
    FrameRateRequests& r = R();
    if (!r.allowFrameRateControl) return;
    r.frameRates.erase(owner);
    // The request is gone even when the target stays put. With 30 and 45 held and a target of 30,
    // removing the 45 leaves 30, while removing the 30 raises the target to 45.
    if (engine::Application::TargetFrameRate() < frameRate) return;
    int lowest = defaultFrameRate;
    for (const auto& [_, rate] : r.frameRates) lowest = std::min(lowest, rate);
    engine::Application::SetTargetFrameRate(lowest);
}

void FrameRateController::Reset()
{
    FrameRateRequests& r = R();
    if (!r.allowFrameRateControl) return;
    r.frameRates.clear();
    engine::Application::SetTargetFrameRate(defaultFrameRate);
}
