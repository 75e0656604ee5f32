#pragma once
// Stand-in for the attribution SDK (a static API, like the real one); what it is sent is
// recorded (CallRecorder, service "attribution").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::platform {

class Attribution {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static void SetDevKey(std::string_view devKey);
    static void SetCustomerUserId(std::string_view userId);
    static void SetAppId(std::string_view appId);
    // Starts the SDK; its callbacks would go to the scene object named `callbackObjectName`.
    static void InitSdk(std::string_view devKey, std::string_view callbackObjectName);
    static void SendEvent(std::string_view name, const Parameters& parameters);

    static bool IsStarted();
};

} // namespace engine::platform
