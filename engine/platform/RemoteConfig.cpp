/*
 * Moves values through three stages: the script's server values, the fetched copy and the active
 * copy. Fetching fills the second on a worker thread, activating copies it to the third, and
 * reading lays the active values over the defaults. One mutex guards all of this, because callers
 * and workers touch it at the same time.
 */
#include "engine/platform/RemoteConfig.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/SdkThreads.h"

#include <algorithm>
#include <thread>

namespace engine::platform {

namespace {
// Known keys keep their place and new ones go to the end: a=1, b=2 merged with b=5, c=3 gives a=1,
// b=5, c=3.
void Merge(RemoteConfig::Values& into, const RemoteConfig::Values& from)
{
    for (const auto& pair : from) {
        auto found = std::find_if(into.begin(), into.end(), [&](const auto& entry) { return entry.first == pair.first; });
        if (found == into.end()) into.push_back(pair);
        else found->second = pair.second;
    }
}
// The default app's service for this run; an engine reset destroys it with the engine context.
// A fetch under way still works on it from its worker thread, so the threads are joined first.
struct DefaultService {
    DefaultService() = default;
    DefaultService(const DefaultService&) = delete;
    DefaultService& operator=(const DefaultService&) = delete;
    // A destructor's body runs before its members are destroyed, so the service and its mutex
    // outlive the workers.
    ~DefaultService() { JoinSdkThreads(); }

    RemoteConfig service;
};
} // namespace

RemoteConfig& RemoteConfig::Default()
{
    return EngineContext::Get<DefaultService>().service;
}

void RemoteConfig::SetScript(Script script) { Default().Reset(std::move(script)); }

void RemoteConfig::Reset(Script script)
{
    std::lock_guard<std::mutex> guard(_lock);
    _script = std::move(script);
    _fetched.clear();
    _active.clear();
    _hasFetched = _fetchedIsNew = _activated = false;
    _lastFetch = {};
    _serverFetches = 0;
}

void RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(bool)> done)
{
    RunOnSdkThread([this, cacheExpiration, done = std::move(done)] {
        std::chrono::milliseconds delay;
        {
            std::lock_guard<std::mutex> guard(_lock);
            delay = _script.FetchDelay;
        }
        // Sleeps without the lock, so other calls are not held up for the length of the delay.
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        bool ok = true;
        {
            std::lock_guard<std::mutex> guard(_lock);
            const auto now = _script.Now ? _script.Now() : std::chrono::steady_clock::now();
            // With an expiration of 60 seconds, a fetch 20 seconds after the last good one is
            // cached; an expiration of 0 asks the server again.
            const bool cached = _hasFetched && now - _lastFetch < cacheExpiration;
            if (!cached) {
                ++_serverFetches;
                // A failure is counted but leaves the old values and fetch time alone, so it does
                // not start a new cache period.
                if (_script.FetchFails) {
                    ok = false;
                } else {
                    _fetched = _script.ServerValues;
                    _hasFetched = _fetchedIsNew = true;
                    _lastFetch = now;
                }
            }
        }
        // Called after the lock is released, so the callback may itself call Activate or AllValues
        // without deadlock.
        if (done) done(ok);
    });
}

bool RemoteConfig::Activate()
{
    std::lock_guard<std::mutex> guard(_lock);
    if (!_fetchedIsNew) return false;
    _active = _fetched;
    _fetchedIsNew = false;
    _activated = true;
    return true;
}

RemoteConfig::Values RemoteConfig::AllValues() const
{
    std::lock_guard<std::mutex> guard(_lock);
    Values all = _script.Defaults;
    if (_activated) Merge(all, _active);
    return all;
}

int RemoteConfig::ServerFetchCount() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _serverFetches;
}

} // namespace engine::platform
