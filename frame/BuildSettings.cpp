/*
 * Get opens the settings file only when the environment gives nothing, and reads it afresh each
 * time, so an edit takes effect without a restart.
 */
#include "frame/BuildSettings.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::filesystem::path BuildSettings::SettingsFile()
{
    // A variable that is set but empty counts as unset, here and in Get.
    if (const char* file = std::getenv("WNX_BUILD_SETTINGS"); file && *file) return file;
    return engine::Application::PersistentDataPath() / "build-settings.json";
}

std::optional<std::string> BuildSettings::Get(std::string_view name)
{
    // getenv needs a terminated string, which a string_view does not promise.
    const std::string key(name);
    if (const char* value = std::getenv(key.c_str()); value && *value) return std::string(value);

    const std::filesystem::path file = SettingsFile();
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Build settings file " + file.string() + " is not a JSON object.");
        return std::nullopt;
    }
    auto it = doc.find(key);
    // Values are not converted: a number under the key counts as not set.
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
