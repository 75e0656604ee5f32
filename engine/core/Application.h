#pragma once
// Facade of the running application and the device: focus and pause (injectable in tests),
// background running, quit requests, platform, version, data folder, frame rate and vsync, and a
// stand-in for device information.

#include "engine/core/Event.h"

#include <filesystem>
#include <string>

namespace engine {

class Application {
public:
    // Focus and pause changes call OnApplicationFocus / OnApplicationPause on every enabled
    // component of the loaded scenes, then raise the event. Setting the current value does nothing.
    static void SetFocus(bool hasFocus);
    static bool IsFocused();
    static void SetPaused(bool paused);
    static bool IsPaused();
    static Event<bool>& FocusChanged();
    static Event<bool>& PauseChanged();

    static bool RunInBackground();
    static void SetRunInBackground(bool run);

    // Asks the application loop to stop after the current frame.
    static void Quit();
    static bool IsQuitRequested();
    // Raised once when the application is about to stop (Engine::Shutdown).
    static Event<>& Quitting();

    // "Linux" by default; settable so tests can take another platform's paths.
    static const std::string& PlatformName();
    static void SetPlatformName(std::string name);
    // The build's project version ("1.0.0" by default).
    static const std::string& Version();
    static void SetVersion(std::string version);
    // Writable folder that survives restarts: $XDG_DATA_HOME/<product> or ~/.local/share/<product>
    // unless set; created on first use.
    static const std::filesystem::path& PersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    // -1 means the platform default. Stored; the headless loop does not pace frames.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int frameRate);

    // For Engine::Reset.
    static void ResetState();
};

class QualitySettings {
public:
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

// Device information stand-in; every value can be overridden for tests.
class SystemInfo {
public:
    // Stable per machine (derived from the machine id when available).
    static const std::string& DeviceUniqueIdentifier();
    static const std::string& DeviceModel();
    static const std::string& DeviceName();
    // E.g. "Linux 6.1.0-18-amd64".
    static const std::string& OperatingSystem();
    // "Linux", "Windows", "MacOSX" or "Other".
    static const std::string& OperatingSystemFamily();

    static void SetDeviceUniqueIdentifier(std::string id);
    static void SetDeviceModel(std::string model);
    static void SetOperatingSystem(std::string os);
};

} // namespace engine
