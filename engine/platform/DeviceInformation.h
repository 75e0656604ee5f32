#pragma once
// The device as the platform describes it: a unique identifier, the user-visible name, the
// model and the operating system, read from the running system (machine id, host name, uname),
// and the advertising identifier, which Linux does not have. Tests replace the description
// and script the advertising answer; reset with the engine to the running system's.

#include <functional>
#include <optional>
#include <string>

namespace engine::platform {

class DeviceInformation {
public:
    struct Description {
        std::string DeviceUniqueIdentifier;
        std::string DeviceName;
        std::string DeviceModel;
        std::string OperatingSystem; // name and version, e.g. "Linux 6.1.0-13-amd64"
    };

    static const Description& Current();
    static void SetCurrent(Description description);
    // The running system's description (read once).
    static const Description& System();

    // How the advertising request ends: Linux has none, so by default the answer is empty; a
    // scripted identifier answers it, and Silent never answers.
    enum class AdvertisingOutcome { Empty, Identifier, Silent };
    static void ScriptAdvertisingId(AdvertisingOutcome outcome, std::string identifier = {});
    // `done` gets the identifier (empty when the platform has none) on a later frame.
    static void RequestAdvertisingId(std::function<void(std::string identifier)> done);
};

} // namespace engine::platform
