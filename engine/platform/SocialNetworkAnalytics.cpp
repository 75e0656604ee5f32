/*
 * Static calls become CallRecorder entries and keep no state here.
 */
#include "engine/platform/SocialNetworkAnalytics.h"

#include "engine/platform/CallRecorder.h"

namespace engine::platform {

void SocialNetworkAnalytics::SetUserId(std::string_view userId)
{
    CallRecorder::Record("social_network_analytics", "SetUserId", {{"userId", userId}});
}

void SocialNetworkAnalytics::LogEvent(std::string_view name, const Parameters& parameters)
{
    // Starting from an object records an empty parameter list as {} rather than null; a repeated
    // key keeps its last value.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    CallRecorder::Record("social_network_analytics", "LogEvent", {{"name", name}, {"parameters", std::move(params)}});
}

} // namespace engine::platform
