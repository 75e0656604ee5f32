/*
 * Checks that one ConnectionServices object, made before the pause manager and event bus exist,
 * works without them and picks them up once they are initialized, which means it looks them up at
 * each call.
 */
#include "server/connection/ConnectionServices.h"

#include "engine/core/Application.h"
#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lobby::Server {
namespace {

class ConnectionServicesTest : public wnx::test::EngineTest {};

TEST_F(ConnectionServicesTest, FrameServicesCarryThePauseFlagAndTheBusEvent)
{
    const ConnectionServices services = ConnectionServices::FromFrame();
    // Without the services the connection runs unpaused and tells nobody.
    EXPECT_FALSE(services.Paused());
    services.Post(false);

    PauseManager::RegisterDefaultPrefab();
    ASSERT_TRUE(PauseManager::Initialize());
    ASSERT_TRUE(MainEventHandler::Initialize());
    std::vector<bool> seen;
    rx::CompositeDisposable lifetime;
    MainEventHandler::EventStream<NetworkConnectionEvent>()
        .Subscribe([&](const std::shared_ptr<NetworkConnectionEvent>& e) { seen.push_back(e->connected); })
        .AddTo(lifetime);

    services.Post(false);
    services.Post(true);
    // The post made before initialization is absent, as nobody was subscribed then.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    // Losing focus is what raises the pause flag here, and regaining it clears the flag.
    engine::Application::SetFocus(false);
    EXPECT_TRUE(services.Paused());
    engine::Application::SetFocus(true);
    EXPECT_FALSE(services.Paused());
    // The handler holds seen by reference, so the subscription ends while seen is alive.
    lifetime.Dispose();
}

} // namespace
} // namespace Lobby::Server
