#pragma once
// Finds the game's servers: builds the address of the per-version endpoint file on the static
// file host and reads it into ServerInfo.

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "server/connection/ServerInfo.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Lobby::Server {

class ServerResolver {
public:
    // Build and deployment settings.
    struct Settings {
        // HTTPS base address of the static file host; $WNX_SERVER_URL when set. Plain http is
        // accepted for loopback hosts only (the local test server).
        std::string FileHostUrl;
        // Empty: the application's version (engine::Application::Version).
        std::string ApplicationVersion;
        // The ad-mediation service's name, which begins three member names of the file.
        std::string AdNetworkName = "AdNetwork";
        // Host names of developer servers are the prefix followed by "." and this domain.
        std::string DeveloperDomain;
        std::chrono::milliseconds Timeout{15000};
    };
    // This run's settings; an engine reset starts from the defaults again.
    static Settings& CurrentSettings();

    // Fetches and reads the endpoint file of this version (with `pFallbackToMajor`, of its
    // major version). None when the fetch fails, the text is no such file, or the file has
    // no ApiUrl or SessionsUrl.
    static engine::Task<std::optional<ServerInfo>> ResolveServerInfo(bool pFallbackToMajor,
                                                                     engine::CancellationToken token = {});
    // Always "prod" on the production road.
    static engine::Task<std::string> ResolveServerPrefix();
    // <file host>/version/<prefix>-<version>/version_v2.json; with the fallback the version is
    // its first three characters followed by ".0". Empty when the version is too short for it.
    static std::string FetchCorrectUrlVersion(std::string_view prefix, bool pFallbackToMajor);
    // Points the API, sessions, socket and ad-callback addresses at the developer server of
    // `prefix`; unchanged when no developer domain is set.
    static ServerInfo& ResolveServerInfoDebug(std::string_view prefix, ServerInfo& info);
};

} // namespace Lobby::Server
