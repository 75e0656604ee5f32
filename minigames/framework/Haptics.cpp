#include "minigames/framework/Haptics.h"

#include "engine/core/EngineContext.h"

#include <array>

namespace Minigames::Framework {
namespace {

struct HapticCounts {
    std::array<int, std::size_t(HapticType::Count)> played{};
};

HapticCounts& H()
{
    return engine::EngineContext::Get<HapticCounts>();
}

} // namespace

void Haptics::Play(HapticType type)
{
    ++H().played[std::size_t(type)];
}
int Haptics::Count(HapticType type)
{
    return H().played[std::size_t(type)];
}

} // namespace Minigames::Framework
