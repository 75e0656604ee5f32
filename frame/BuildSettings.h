#pragma once
// Settings of the build that must not be written into the code (secrets shared with servers, keys
// of outside services): an environment variable of the setting's name, else the member of that
// name in the build settings file. The file is $WNX_BUILD_SETTINGS when set, else
// "build-settings.json" in the persistent data folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class BuildSettings {
public:
    // The value of `name` (e.g. "WNX_SCORE_KEY"); nothing when neither place sets it. An
    // unreadable file is reported once per call and counts as not setting anything.
    static std::optional<std::string> Get(std::string_view name);
    static std::filesystem::path SettingsFile();
};
