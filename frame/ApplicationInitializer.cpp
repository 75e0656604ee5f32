/*
 * Start runs a coroutine that waits, sets the frame pacing and then calls the function kept by
 * SetGameFlowInitialize.
 */
#include "frame/ApplicationInitializer.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

#include <utility>

namespace MinigameCommons {

namespace {
std::function<void()>& GameFlowInitialize()
{
    // Built on first use, so the setter works however early it is called.
    static std::function<void()> initialize;
    return initialize;
}
} // namespace

void ApplicationInitializer::SetGameFlowInitialize(std::function<void()> initialize)
{
    GameFlowInitialize() = std::move(initialize);
}

void ApplicationInitializer::Start() { StartCoroutine(Initialize()); }

engine::Routine ApplicationInitializer::Initialize()
{
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    engine::Application::SetTargetFrameRate(60);
    engine::QualitySettings::SetVSyncCount(0);
    // An empty std::function throws when called, so an unset one is skipped.
    if (auto& initialize = GameFlowInitialize()) initialize();
}

} // namespace MinigameCommons
