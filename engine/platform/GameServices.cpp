#include "engine/platform/GameServices.h"

#include "engine/core/Engine.h"

namespace engine::platform {

namespace {
GameServices::LocalPlayer& Player()
{
    static GameServices::LocalPlayer player = [] {
        Engine::ResetEvent().Add([] { Player() = {}; });
        return GameServices::LocalPlayer{};
    }();
    return player;
}
} // namespace

const GameServices::LocalPlayer& GameServices::Local()
{
    return Player();
}

void GameServices::SetLocal(LocalPlayer player)
{
    Player() = std::move(player);
}

} // namespace engine::platform
