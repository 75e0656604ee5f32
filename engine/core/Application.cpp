/*
 * Holds the process-wide application state behind static accessors: focus, pause, the quit
 * request, frame settings, the data folder and device details. Focus and pause changes are stored
 * first, then sent to the components and last raised as events. Device details and the data path
 * are worked out when first asked for and then kept. Nothing here takes a lock, so callers on
 * several threads would have to synchronize themselves.
 */
#include "engine/core/Application.h"

#include "engine/core/CoreInternal.h"
#include "engine/core/PrivateFiles.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#ifndef WNX_APP_VERSION
#define WNX_APP_VERSION "1.0.0"
#endif
#ifndef WNX_DATA_FOLDER_NAME
// Last part of the default data path; a build that defines its own name keeps its data in another
// folder.
#define WNX_DATA_FOLDER_NAME "arcade-lobby"
#endif

namespace engine {

namespace {

struct DeviceInfo {
    std::string uniqueId, model, name, os, osFamily;
};

struct AppState {
    bool focused = true;
    bool paused = false;
    bool runInBackground = false;
    bool quitRequested = false;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    std::string platform = "Linux";
    std::string version = WNX_APP_VERSION;
    std::filesystem::path dataPath;
    std::optional<DeviceInfo> device;
    Event<bool> focusChanged, pauseChanged;
    Event<> quitting;
};

AppState& A()
{
    // Allocated once and not deleted, so destructors of static objects can still use it while the
    // process exits.
    static auto* state = new AppState();
    return *state;
}

std::string Hex(std::uint64_t v)
{
    // Sixteen hex digits and the terminating zero. The zero padding gives every value the same
    // length.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

// FNV-1a: each byte is XORed in before the multiplication, and the product wraps at 64 bits by
// design. The caller picks the seed, so one text can yield two different hashes; Device joins two
// of them into an id of 32 hex digits.
std::uint64_t Fnv1a(const std::string& text, std::uint64_t seed)
{
    std::uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Queries the system on the first call and keeps the answer until ResetState drops it. A source
// that cannot be read has a fallback, so each field ends up with text.
DeviceInfo& Device()
{
    auto& device = A().device;
    if (!device) {
        DeviceInfo info;
        char host[256] = {};
        // The buffer is zeroed and its last byte is held back, so even a truncated name is
        // terminated.
        if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        info.name = host[0] ? host : "localhost";
        std::string machine;
        std::ifstream id("/etc/machine-id");
        // A missing or empty id file falls back to the host name, and the identifier then changes
        // whenever the host is renamed.
        if (!(id >> machine)) machine = info.name;
        // Hashed: the id identifies the device to the game, not the machine to the world.
        info.uniqueId = Hex(Fnv1a(machine, 14695981039346656037ull)) + Hex(Fnv1a(machine, 1469598103934665603ull));
        utsname u{};
        if (uname(&u) == 0) {
            info.os = std::string(u.sysname) + " " + u.release;
            info.model = std::string(u.machine) + " PC";
        } else {
            info.os = "Linux";
            info.model = "PC";
        }
        info.osFamily = "Linux";
        device = std::move(info);
    }
    return *device;
}

// Focus and pause reach every enabled component of the running scenes, in tree order.
template <class F>
void SendToComponents(F&& send)
{
    std::vector<GameObject*> roots;
    detail::CollectSceneRoots(roots);
    // All targets are gathered before the first call, because a callback may destroy or disable
    // components and would disturb a walk over the live tree.
    std::vector<Ref<Component>> targets;
    for (GameObject* root : roots)
        for (Component* c : root->GetComponentsInChildren<Component>())
            if (c->IsActiveAndEnabled()) targets.emplace_back(c);
    // Checked again right before the call: an earlier callback may have destroyed this component,
    // leaving the Ref empty, or disabled it.
    for (const auto& target : targets)
        if (Component* c = target.Get(); c && c->IsActiveAndEnabled()) send(c);
}

} // namespace

void Application::SetFocus(bool hasFocus)
{
    if (A().focused == hasFocus) return;
    // Stored before anyone is told, so callbacks read the new value from IsFocused and a nested
    // call with the same value returns at once.
    A().focused = hasFocus;
    SendToComponents([hasFocus](Component* c) { c->OnApplicationFocus(hasFocus); });
    A().focusChanged.Invoke(hasFocus);
}

bool Application::IsFocused() { return A().focused; }

void Application::SetPaused(bool paused)
{
    if (A().paused == paused) return;
    // Stored first for the same reason as in SetFocus.
    A().paused = paused;
    SendToComponents([paused](Component* c) { c->OnApplicationPause(paused); });
    A().pauseChanged.Invoke(paused);
}

bool Application::IsPaused() { return A().paused; }
Event<bool>& Application::FocusChanged() { return A().focusChanged; }
Event<bool>& Application::PauseChanged() { return A().pauseChanged; }

bool Application::RunInBackground() { return A().runInBackground; }
void Application::SetRunInBackground(bool run) { A().runInBackground = run; }

// Sets a flag and returns; the caller's code carries on, and the loop has to poll IsQuitRequested.
void Application::Quit() { A().quitRequested = true; }
bool Application::IsQuitRequested() { return A().quitRequested; }
Event<>& Application::Quitting() { return A().quitting; }

const std::string& Application::PlatformName() { return A().platform; }
void Application::SetPlatformName(std::string name) { A().platform = std::move(name); }
const std::string& Application::Version() { return A().version; }
void Application::SetVersion(std::string version) { A().version = std::move(version); }

const std::filesystem::path& Application::PersistentDataPath()
{
    // An explicitly set path wins, then WNX_DATA_DIR, then the XDG folder, then HOME, then the
    // temporary folder. The choice is stored, so later changes to the environment have no effect.
    auto& path = A().dataPath;
    // The same folder the preference store picks by itself, so the two never drift apart.
    if (path.empty()) {
        // Taken as it stands, without the folder name appended. An empty variable counts as unset.
        if (const char* dir = std::getenv("WNX_DATA_DIR"); dir && *dir) path = dir;
    }
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::filesystem::path base = xdg && *xdg    ? std::filesystem::path(xdg)
                                     : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                     : std::filesystem::temp_directory_path();
        // With HOME at /home/user and no XDG_DATA_HOME, the default name gives
        // /home/user/.local/share/arcade-lobby.
        path = base / WNX_DATA_FOLDER_NAME;
    }
    std::error_code ec;
    // Runs on every call, so a path given to SetPersistentDataPath gets its folder as well.
    CreatePrivateFolder(path, ec);
    return path;
}

// An empty path makes the next PersistentDataPath call search the environment again.
void Application::SetPersistentDataPath(std::filesystem::path path) { A().dataPath = std::move(path); }

int Application::TargetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int frameRate) { A().targetFrameRate = frameRate; }

// Restores the defaults and drops the event subscribers. The data path is kept, while device
// details are queried anew on next use, which also discards their overrides.
void Application::ResetState()
{
    AppState& a = A();
    a.focused = true;
    a.paused = false;
    a.runInBackground = false;
    a.quitRequested = false;
    a.targetFrameRate = -1;
    a.vSyncCount = 1;
    a.platform = "Linux";
    a.version = WNX_APP_VERSION;
    a.device.reset();
    a.focusChanged.Clear();
    a.pauseChanged.Clear();
    a.quitting.Clear();
}

int QualitySettings::VSyncCount() { return A().vSyncCount; }
// Negative counts are stored as 0.
void QualitySettings::SetVSyncCount(int count) { A().vSyncCount = count < 0 ? 0 : count; }

const std::string& SystemInfo::DeviceUniqueIdentifier() { return Device().uniqueId; }
const std::string& SystemInfo::DeviceModel() { return Device().model; }
const std::string& SystemInfo::DeviceName() { return Device().name; }
const std::string& SystemInfo::OperatingSystem() { return Device().os; }
const std::string& SystemInfo::OperatingSystemFamily() { return Device().osFamily; }
// Device() fills in all details before this one is replaced, so a later query does not overwrite
// the override.
void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { Device().uniqueId = std::move(id); }
void SystemInfo::SetDeviceModel(std::string model) { Device().model = std::move(model); }
void SystemInfo::SetOperatingSystem(std::string os) { Device().os = std::move(os); }

} // namespace engine
