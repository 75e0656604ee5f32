#pragma once
// The values the operators change without a new build (special-offer definitions, the ad
// banner's pacing), by key, each a reactive text a screen may subscribe to before the values
// arrive. Filled once per run by the application root's remote-configuration sync.

#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Lobby::Logic {

class RemoteConfigController : public rx::IDisposable {
public:
    struct KeyValue {
        std::string Key;
        rx::IReadOnlyReactiveProperty<std::string> Value;
    };

    RemoteConfigController() = default;
    RemoteConfigController(const RemoteConfigController&) = delete;
    RemoteConfigController& operator=(const RemoteConfigController&) = delete;

    rx::IReadOnlyReactiveProperty<bool> Synchronized() const { return _synchronized; }
    // The entry of the key, added with the empty text when unknown; later copies update it in
    // place, so asking again answers a view of the same value.
    rx::IReadOnlyReactiveProperty<std::string> GetConfigParam(const std::string& paramName);
    // Copies every pair in the given order, then marks the values synchronised.
    void UpdateParams(const std::vector<std::pair<std::string, std::string>>& configParams);
    // Every known key with its entry, in key order.
    std::vector<KeyValue> GetEnumerator() const;

    void Dispose() override { _lifetime.Dispose(); }

private:
    rx::ReactiveProperty<std::string>& Entry(const std::string& key);

    rx::CompositeDisposable _lifetime;
    // Entries are never removed, so the views handed out stay live.
    std::map<std::string, std::unique_ptr<rx::ReactiveProperty<std::string>>, std::less<>> _params;
    rx::ReactiveProperty<bool> _synchronized{false};
};

} // namespace Lobby::Logic
