/*
 * Turns JSON style files into registered text styles and finds them again by name and language.
 * Init walks the style folder, hands each file's text to TextStyle::FromJson and passes the result
 * to Register, which fills the map that GetStyle reads. Reading is lenient inside a file: a
 * missing or wrongly typed number or flag keeps its default, and a text that is not a JSON object
 * rejects the whole file.
 */
#include "services/TextStyleManager.h"

#include "services/FontAssets.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include "services/JsonColor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using nlohmann::json;

using Services::ReadColor;

// The type of `fallback` selects the check: a bool accepts only a JSON boolean, another T accepts
// a JSON number, so an int given 20.7 becomes 20.
template <class T>
T ReadValue(const json& data, const char* key, T fallback)
{
    const auto it = data.find(key);
    if (it == data.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->get<bool>() : fallback;
    } else {
        return it->is_number() ? it->get<T>() : fallback;
    }
}

EffectSettings ReadEffect(const json& data, const char* key)
{
    EffectSettings settings;
    const auto it = data.find(key);
    if (it == data.end() || !it->is_object()) return settings;
    settings.effectColor = ReadColor(*it, "effectColor", settings.effectColor);
    // Taken only as an array of exactly two numbers; [1, -1, 0] or [1, "x"] keeps the default
    // distance (1, -1).
    const auto distance = it->find("effectDistance");
    if (distance != it->end() && distance->is_array() && distance->size() == 2 && (*distance)[0].is_number() &&
        (*distance)[1].is_number())
        settings.effectDistance = {(*distance)[0].get<float>(), (*distance)[1].get<float>()};
    settings.useGraphicAlpha = ReadValue(*it, "useGraphicAlpha", settings.useGraphicAlpha);
    return settings;
}

engine::FontStyle ReadFontStyle(const json& data)
{
    const auto it = data.find("fontStyle");
    if (it == data.end() || !it->is_string()) return engine::FontStyle::Normal;
    const std::string name = it->get<std::string>();
    if (name == "Bold") return engine::FontStyle::Bold;
    if (name == "Italic") return engine::FontStyle::Italic;
    if (name == "BoldAndItalic") return engine::FontStyle::BoldAndItalic;
    // The comparison is case-sensitive, so "bold" ends here as Normal, like an unknown name.
    return engine::FontStyle::Normal;
}

TextStyleItem ReadItem(const json& data)
{
    TextStyleItem item;
    if (!data.is_object()) return item;
    item.minFontSize = ReadValue(data, "minFontSize", item.minFontSize);
    item.maxFontSize = ReadValue(data, "maxFontSize", item.maxFontSize);
    if (const auto font = data.find("font"); font != data.end() && font->is_string() && !font->get<std::string>().empty())
        item.font = FontAssets::Load(font->get<std::string>());
    item.fontStyle = ReadFontStyle(data);
    item.fontColor = ReadColor(data, "fontColor", item.fontColor);
    item.isUseShadow = ReadValue(data, "isUseShadow", item.isUseShadow);
    item.shadowSettings = ReadEffect(data, "shadowSettings");
    item.isUseOutline = ReadValue(data, "isUseOutline", item.isUseOutline);
    item.outlineSettings = ReadEffect(data, "outlineSettings");
    item.isUseGradient = ReadValue(data, "isUseGradient", item.isUseGradient);
    if (const auto g = data.find("gradientSettings"); g != data.end() && g->is_object()) {
        item.gradientSettings.topColor = ReadColor(*g, "topColor", item.gradientSettings.topColor);
        item.gradientSettings.bottomColor = ReadColor(*g, "bottomColor", item.gradientSettings.bottomColor);
    }
    return item;
}

} // namespace

const TextStyleItem& TextStyle::GetTextStyleItem(std::string_view language) const
{
    for (const LocalizationStylePair& pair : localizationStyle) {
        if (pair.language == language) return pair.style;
    }
    return defaultStyle;
}

TextStyleItem& TextStyle::GetTextStyleItem(std::string_view language)
{
    // Casting the const away is sound because this overload runs on a non-const object. The
    // reference points into this style, so adding to localizationStyle can invalidate it.
    return const_cast<TextStyleItem&>(std::as_const(*this).GetTextStyleItem(language));
}

bool TextStyle::FromJson(std::string_view text, TextStyle& style, std::string* error)
{
    // With exceptions off, a syntax error gives a discarded value, which is not an object, so it
    // takes the same branch as a wrong top-level type.
    const json data = json::parse(text, nullptr, false);
    if (!data.is_object()) {
        if (error) *error = "a text style is a JSON object";
        return false;
    }
    // Filled apart from `style` and moved over only at the end.
    TextStyle read;
    if (const auto d = data.find("defaultStyle"); d != data.end()) read.defaultStyle = ReadItem(*d);
    if (const auto list = data.find("localizationStyle"); list != data.end() && list->is_array()) {
        for (const json& entry : *list) {
            if (!entry.is_object()) continue;
            // An entry without a language keeps the empty one and matches only an empty request.
            // One without a style gets the built-in item defaults, not this file's defaultStyle.
            LocalizationStylePair pair;
            if (const auto l = entry.find("language"); l != entry.end() && l->is_string()) pair.language = l->get<std::string>();
            if (const auto s = entry.find("style"); s != entry.end()) pair.style = ReadItem(*s);
            read.localizationStyle.push_back(std::move(pair));
        }
    }
    style = std::move(read);
    return true;
}

void TextStyleManager::Init()
{
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    const std::filesystem::path folder = engine::Resources::AssetRoot() / stylesFolderInResources;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string name = file.stem().string();
        // The resource path has no extension: "TextStyles/" plus the file's stem.
        const std::optional<std::string> text = engine::Resources::LoadText(std::string(stylesFolderInResources) + "/" + name);
        TextStyle style;
        std::string error;
        // One unreadable file is logged and skipped, so the remaining styles still load.
        if (!text || !TextStyle::FromJson(*text, style, &error)) {
            engine::Log::Error("Text style '" + name + "' cannot be read: " + error);
            continue;
        }
        Register(TextStyleAsset(name, std::move(style)));
    }
}

bool TextStyleManager::Register(const TextStyleAsset& asset)
{
    // emplace leaves an existing entry alone, and its flag tells whether this one went in.
    return styles.emplace(asset.Name(), asset.style).second;
}

const TextStyleItem* TextStyleManager::GetStyle(std::string_view name, std::string_view language) const
{
    const auto it = styles.find(name);
    // The pointer aims into a map node, so registering further styles does not invalidate it.
    return it == styles.end() ? nullptr : &it->second.GetTextStyleItem(language);
}
