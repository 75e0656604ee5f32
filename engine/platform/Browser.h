#pragma once
// Stand-in for the platform's address opener (the browser or the store). Only web addresses
// are opened; anything else is refused and logged, since the addresses come from outside files.

#include <string>
#include <vector>

namespace engine::platform {

class Browser {
public:
    // False (nothing opened) for an address that is not http:// or https://.
    static bool OpenURL(const std::string& url);
    // The addresses opened since the last engine reset, oldest first.
    static const std::vector<std::string>& Opened();
};

} // namespace engine::platform
