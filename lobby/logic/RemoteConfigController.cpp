/*
 * Creates an entry the first time a key is named, by a reader or by an update, so both sides share
 * one reactive value whichever comes first.
 */
#include "lobby/logic/RemoteConfigController.h"

namespace Lobby::Logic {

rx::ReactiveProperty<std::string>& RemoteConfigController::Entry(const std::string& key)
{
    auto found = _params.find(key);
    if (found == _params.end())
        found = _params.emplace(key, std::make_unique<rx::ReactiveProperty<std::string>>(std::string())).first;
    return *found->second;
}

rx::IReadOnlyReactiveProperty<std::string> RemoteConfigController::GetConfigParam(const std::string& paramName)
{
    return Entry(paramName);
}

void RemoteConfigController::UpdateParams(const std::vector<std::pair<std::string, std::string>>& configParams)
{
    // Pairs are applied in order, so a key given twice ends with its later value. The flag follows
    // last, when the values can be read.
    for (const auto& [key, value] : configParams) Entry(key).SetValue(value);
    _synchronized.SetValue(true);
}

std::vector<RemoteConfigController::KeyValue> RemoteConfigController::GetEnumerator() const
{
    std::vector<KeyValue> entries;
    entries.reserve(_params.size());
    for (const auto& [key, value] : _params) entries.push_back(KeyValue{key, *value});
    return entries;
}

} // namespace Lobby::Logic
