/*
 * Describes the device from system files and calls, and answers advertising requests from a
 * script. The system is read once and kept for the whole process, while a replaced description and
 * the script live in the engine context. Queries prefer the replacement and fall back to the
 * system's reading.
 */
#include "engine/platform/DeviceInformation.h"

#include "engine/core/EngineContext.h"
#include "engine/core/MainThread.h"

#include <fstream>
#include <utility>

#include <sys/utsname.h>
#include <unistd.h>

namespace engine::platform {

namespace {
// A file that is missing or unreadable gives an empty string, which callers take as the cue to
// fall back.
std::string FirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

DeviceInformation::Description ReadSystem()
{
    DeviceInformation::Description d;
    d.DeviceUniqueIdentifier = FirstLine("/etc/machine-id");
    if (d.DeviceUniqueIdentifier.empty()) d.DeviceUniqueIdentifier = FirstLine("/var/lib/dbus/machine-id");
    char host[256] = {};
    // One byte less than the zero-filled buffer is offered, so even a cut-off name stays
    // terminated.
    if (::gethostname(host, sizeof host - 1) == 0) d.DeviceName = host;
    utsname names{};
    if (::uname(&names) == 0) {
        d.OperatingSystem = std::string(names.sysname) + " " + names.release;
        d.DeviceModel = names.machine;
    }
    // Runs after uname so that a product name wins; otherwise the machine type, such as "x86_64",
    // stays.
    if (std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name"); !product.empty())
        d.DeviceModel = std::move(product);
    return d;
}

struct DeviceState {
    std::optional<DeviceInformation::Description> current;
    DeviceInformation::AdvertisingOutcome advertising = DeviceInformation::AdvertisingOutcome::Empty;
    std::string advertisingId;
};

DeviceState& State()
{
    return EngineContext::Get<DeviceState>();
}
} // namespace

const DeviceInformation::Description& DeviceInformation::System()
{
    static const Description system = ReadSystem();
    return system;
}

const DeviceInformation::Description& DeviceInformation::Current()
{
    return State().current ? *State().current : System();
}

void DeviceInformation::SetCurrent(Description description)
{
    State().current = std::move(description);
}

void DeviceInformation::ScriptAdvertisingId(AdvertisingOutcome outcome, std::string identifier)
{
    State().advertising = outcome;
    State().advertisingId = std::move(identifier);
}

void DeviceInformation::RequestAdvertisingId(std::function<void(std::string identifier)> done)
{
    if (State().advertising == AdvertisingOutcome::Silent) return;
    std::string id = State().advertising == AdvertisingOutcome::Identifier ? State().advertisingId : std::string();
    // The identifier was copied when the request was made, so scripting another one before this
    // runs does not change the answer.
    MainThread::Post([id = std::move(id), done = std::move(done)]() mutable {
        if (done) done(std::move(id));
    });
}

} // namespace engine::platform
