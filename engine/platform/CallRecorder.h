#pragma once
// What the SDK stand-ins were sent, one JSON object a line, in files under the persistent data
// folder ("platform/<service>.jsonl"), so that a person or a test can read what went out.
// Secrets are never written: fields named as secrets (SecretFields) read "[redacted]". Each
// file is capped: past MaxFileBytes it becomes "<service>.jsonl.1" (replacing the one before)
// and a new file starts, so a long run keeps at most two files' worth.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

class CallRecorder {
public:
    static constexpr std::uintmax_t MaxFileBytes = 1u << 20;
    // Top-level fields whose values are keys or credentials.
    static constexpr std::array<std::string_view, 5> SecretFields = {"devKey", "apiKey", "token", "secret",
                                                                     "password"};
    static constexpr std::string_view Redacted = "[redacted]";

    // Appends {"call": call, ...fields} to the service's file (created with its folder). Text
    // that is not valid UTF-8 is written with replacement characters.
    static void Record(std::string_view service, std::string_view call, nlohmann::ordered_json fields = {});
    static std::filesystem::path FileOf(std::string_view service);
    // Every record of the service still kept, oldest first; lines that are not JSON are skipped.
    static std::vector<nlohmann::ordered_json> ReadAll(std::string_view service);
};

} // namespace engine::platform
