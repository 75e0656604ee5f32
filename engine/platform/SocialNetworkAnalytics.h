#pragma once
// Stand-in for a social network's analytics SDK; what it is sent is recorded (CallRecorder,
// service "social_network_analytics"). The game's adapter for it currently sends nothing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::platform {

class SocialNetworkAnalytics {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static void SetUserId(std::string_view userId);
    static void LogEvent(std::string_view name, const Parameters& parameters);
};

} // namespace engine::platform
