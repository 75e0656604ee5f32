#include "frame/BuildInfo.h"

#include "engine/core/Application.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

#ifndef WNX_BUILD_MANIFEST
#define WNX_BUILD_MANIFEST ""
#endif

namespace {
// Null until read, and when the manifest is missing or unreadable.
std::optional<nlohmann::json>& BuildInfoDictionary()
{
    static std::optional<nlohmann::json> dictionary;
    return dictionary;
}
constexpr const char* kEngineVersion = "1.0";
} // namespace

std::filesystem::path BuildInfo::_manifestFileName = WNX_BUILD_MANIFEST;
bool BuildInfo::_isInitialized = false;

void BuildInfo::SetManifestFileName(std::filesystem::path path)
{
    _manifestFileName = std::move(path);
    BuildInfoDictionary().reset();
    _isInitialized = false;
}

void BuildInfo::LoadManifest()
{
    if (!BuildInfoDictionary() && !_manifestFileName.empty()) {
        std::ifstream in(_manifestFileName, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
            if (!doc.is_discarded() && doc.is_object()) BuildInfoDictionary() = std::move(doc);
        }
    }
    _isInitialized = true;
}

std::string BuildInfo::GetBuildManifestInfo(std::string_view key)
{
    if (!_isInitialized) LoadManifest();
    const auto& dictionary = BuildInfoDictionary();
    if (!dictionary) return "-";
    auto it = dictionary->find(key);
    if (it == dictionary->end()) return "-";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string BuildInfo::BuildVersion()
{
    // The version the build was made with; a build without a manifest shows the application's.
    std::string version = GetBuildManifestInfo("buildVersion");
    return version == "-" ? engine::Application::Version() : version;
}

std::string BuildInfo::EngineVersion()
{
    return kEngineVersion;
}

std::string BuildInfo::Platform()
{
    return engine::Application::PlatformName();
}

std::string BuildInfo::OperatingSystem()
{
    return engine::SystemInfo::OperatingSystem();
}

std::string BuildInfo::DeviceName()
{
    return engine::SystemInfo::DeviceName();
}

std::string BuildInfo::DeviceModel()
{
    return engine::SystemInfo::DeviceModel();
}
