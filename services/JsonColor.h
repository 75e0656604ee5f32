#pragma once
// Colours in the services' JSON settings files: "#RRGGBB" or "#RRGGBBAA" texts.

#include "engine/render/Color.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Services {

// The colour under `key`; `fallback` when it is missing, not a text, or not a colour.
inline engine::Color ReadColor(const nlohmann::json& data, const char* key, engine::Color fallback)
{
    const auto it = data.find(key);
    if (it == data.end() || !it->is_string()) return fallback;
    return engine::ColorUtility::TryParseHtmlString(it->get<std::string>()).value_or(fallback);
}

} // namespace Services
