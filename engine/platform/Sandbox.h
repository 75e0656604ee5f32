#pragma once
// Whether the application runs inside a sandbox, as the platform can tell: on Linux a Flatpak
// or Snap confinement is a sandbox, anything else is not. Purchase analytics report it, so a
// sandboxed test install can be told apart.

#include <string_view>

namespace engine::platform {

enum class SandboxType { Unknown, NotSandboxed, Sandboxed };

SandboxType ApplicationSandboxType();
// The type's name ("NotSandboxed").
std::string_view ToName(SandboxType type);

} // namespace engine::platform
