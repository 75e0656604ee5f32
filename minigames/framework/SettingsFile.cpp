#include "minigames/framework/SettingsFile.h"

#include "engine/core/Log.h"

namespace Minigames::Framework {

std::string ReportSettingsFailure(std::string_view game, std::string_view problem)
{
    std::string message;
    message.reserve(game.size() + problem.size() + 11);
    message.append(game).append(" settings: ").append(problem);
    engine::Log::Error(message);
    return message;
}

} // namespace Minigames::Framework
