#pragma once
// A notification of the lobby's ticker, made by the game itself (not read from the server).

#include <map>
#include <string>

namespace Lobby::Model {

struct OnlineNotification {
    // Term key of the ticker message.
    std::string MessageType;
    // Type of the challenge it concerns, as the challenge record names it.
    std::string ChallengeType;
    // Placeholder name to the text that fills it.
    std::map<std::string, std::string> Args;
};

} // namespace Lobby::Model
