#include "frame/FrameRateController.h"

#include "engine/core/Application.h"

#include <algorithm>

void FrameRateController::Add(const void* owner, int frameRate)
{
    if (!_allowFrameRateControl) return;
    frameRates[owner] = frameRate;
    if (frameRate < engine::Application::TargetFrameRate()) engine::Application::SetTargetFrameRate(frameRate);
}

void FrameRateController::Remove(const void* owner, int frameRate)
{
    if (!_allowFrameRateControl) return;
    frameRates.erase(owner);
    if (engine::Application::TargetFrameRate() < frameRate) return;
    int lowest = defaultFrameRate;
    for (const auto& [_, rate] : frameRates) lowest = std::min(lowest, rate);
    engine::Application::SetTargetFrameRate(lowest);
}

void FrameRateController::Reset()
{
    if (!_allowFrameRateControl) return;
    frameRates.clear();
    engine::Application::SetTargetFrameRate(defaultFrameRate);
}
