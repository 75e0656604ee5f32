/*
 * Detects a sandbox from a marker file or an environment variable, and names the result.
 */
#include "engine/platform/Sandbox.h"

#include <cstdlib>
#include <filesystem>

namespace engine::platform {

SandboxType ApplicationSandboxType()
{
    std::error_code ec;
    if (std::filesystem::exists("/.flatpak-info", ec) || std::getenv("SNAP"))
        return SandboxType::Sandboxed;
    // A missing marker file is no error; Unknown means the check itself failed and SNAP was not
    // set.
    return ec ? SandboxType::Unknown : SandboxType::NotSandboxed;
}

std::string_view ToName(SandboxType type)
{
    switch (type) {
    case SandboxType::Unknown: return "Unknown";
    case SandboxType::NotSandboxed: return "NotSandboxed";
    case SandboxType::Sandboxed: return "Sandboxed";
    }
    return "Unknown";
}

} // namespace engine::platform
