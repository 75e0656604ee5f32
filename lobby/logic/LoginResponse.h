#pragma once
// What a device login answers: the player's access key and id. The access key is a credential.

#include <string>

namespace Lobby::Logic {

struct LoginResponse {
    std::string AccessKey; // JSON "access_key"
    std::string Id;        // JSON "id": the player id in decimal
};

} // namespace Lobby::Logic
