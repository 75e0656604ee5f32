#pragma once
// Stand-in for the remote-configuration service of the app-analytics and mobile-backend SDK:
// values the operators change without a new build. A fetch completes on a worker thread, as the
// real one does; fetched values count only once activated. Tests script what the service's
// server holds, whether a fetch fails and how long it takes. Reset by the engine's reset.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

class RemoteConfig {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Script {
        // What the service answers before anything was activated.
        Values Defaults;
        // What a fetch brings from the service's server.
        Values ServerValues;
        bool FetchFails = false;
        std::chrono::milliseconds FetchDelay{0};
        // The clock of the fetch cache; empty: the steady clock.
        Clock Now;
    };

    // The service of the SDK's default app.
    static RemoteConfig& Default();
    // Replaces the script and forgets what was fetched and activated.
    static void SetScript(Script script);

    // Fetches on a worker thread and calls `done` there: true when values are at hand, from the
    // service's server or, when the last fetch is younger than `cacheExpiration`, from the cache
    // without asking it.
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(bool)> done);
    // Makes the fetched values the active ones; false when nothing new was fetched.
    bool Activate();
    // Every known key with its active value, or its default when nothing was activated, in
    // the order the keys became known.
    Values AllValues() const;
    // How many fetches reached the service's server.
    int ServerFetchCount() const;

private:
    void Reset(Script script);

    mutable std::mutex _lock;
    Script _script;
    Values _fetched;
    Values _active;
    bool _hasFetched = false;
    bool _fetchedIsNew = false;
    bool _activated = false;
    std::chrono::steady_clock::time_point _lastFetch{};
    int _serverFetches = 0;
};

} // namespace engine::platform
