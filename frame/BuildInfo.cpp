#include "frame/BuildInfo.h"

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

#ifndef WNX_BUILD_MANIFEST
#define WNX_BUILD_MANIFEST ""
#endif

namespace {
// The run's manifest: an engine reset points back at the built-in one, unread.
struct Manifest {
    std::filesystem::path fileName = WNX_BUILD_MANIFEST;
    bool isInitialized = false;
    // Null until read, and when the manifest is missing or unreadable.
    std::optional<nlohmann::json> dictionary;
};
Manifest& M()
{
    return engine::EngineContext::Get<Manifest>();
}
constexpr const char* kEngineVersion = "1.0";
} // namespace

void BuildInfo::SetManifestFileName(std::filesystem::path path)
{
    Manifest& manifest = M();
    manifest.fileName = std::move(path);
    manifest.dictionary.reset();
    manifest.isInitialized = false;
}

const std::filesystem::path& BuildInfo::ManifestFileName()
{
    return M().fileName;
}

void BuildInfo::LoadManifest()
{
    Manifest& manifest = M();
    if (!manifest.dictionary && !manifest.fileName.empty()) {
        std::ifstream in(manifest.fileName, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
            if (!doc.is_discarded() && doc.is_object()) manifest.dictionary = std::move(doc);
        }
    }
    manifest.isInitialized = true;
}

std::string BuildInfo::GetBuildManifestInfo(std::string_view key)
{
    if (!M().isInitialized) LoadManifest();
    const auto& dictionary = M().dictionary;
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
