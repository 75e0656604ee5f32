#pragma once
// What the SDK stand-ins were sent, one JSON object a line, in files under the persistent data
// folder ("platform/<service>.jsonl"), so that a person or a test can read what went out.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

class CallRecorder {
public:
    // Appends {"call": call, ...fields} to the service's file (created with its folder).
    static void Record(std::string_view service, std::string_view call, nlohmann::ordered_json fields = {});
    static std::filesystem::path FileOf(std::string_view service);
    // Every record of the service, in order; lines that are not JSON are skipped.
    static std::vector<nlohmann::ordered_json> ReadAll(std::string_view service);
};

} // namespace engine::platform
