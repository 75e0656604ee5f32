/*
 * Turns the audio settings text into an AudioConfig, all or nothing: one malformed setting or
 * sound entry rejects the whole text. Load reads the asset, passes it to FromJson and logs the
 * reason for a failure.
 */
#include "services/AudioConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

namespace Audio {

namespace {
std::optional<AudioConfig::SoundTypes> SoundTypeOf(const nlohmann::json& value)
{
    // The names stand in the order of the enum's values, since the index found becomes the
    // SoundType: 2 and "WindowOpen" give the same result. Keep both, and the limit of 5, in step.
    // A fractional number such as 2.0 is not accepted.
    static const char* names[] = {"ButtonConfirmClick", "ButtonCloseClick", "WindowOpen", "WindowClose", "TabSwitch"};
    if (value.is_number_integer()) {
        const int n = value.get<int>();
        if (n >= 0 && n < 5) return AudioConfig::SoundTypes(n);
    } else if (value.is_string()) {
        for (int i = 0; i < 5; ++i)
            if (value.get<std::string>() == names[i]) return AudioConfig::SoundTypes(i);
    }
    return std::nullopt;
}
} // namespace

std::optional<AudioConfig> AudioConfig::FromJson(std::string_view text, std::string* error)
{
    auto fail = [error](std::string why) -> std::optional<AudioConfig> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The last argument turns exceptions off; bad text comes back as a discarded value instead.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    AudioConfig config;
    try {
        // A missing key keeps the member's default, while a value of another type throws and ends
        // in the catch below.
        config.MusicMixerGroupName = doc.value("MusicMixerGroupName", config.MusicMixerGroupName);
        config.EffectsMixerGroupName = doc.value("EffectsMixerGroupName", config.EffectsMixerGroupName);
        config.MusicMasterMixerGroupName = doc.value("MusicMasterMixerGroupName", config.MusicMasterMixerGroupName);
        config.EffecMastertsMixerGroupName =
            doc.value("EffecMastertsMixerGroupName", config.EffecMastertsMixerGroupName);
        config.MasterMixerGroupName = doc.value("MasterMixerGroupName", config.MasterMixerGroupName);
        const std::string mixer = doc.value("MainAudioMixer", std::string());
        // Without a mixer path MainAudioMixer stays null and reading goes on.
        if (!mixer.empty()) config.MainAudioMixer = engine::AudioMixer::Load(mixer);
    } catch (const nlohmann::json::exception&) {
        return fail("a setting has the wrong type");
    }
    // The list may be absent, which leaves no common sounds.
    if (auto list = doc.find("CommonSoundConfigs"); list != doc.end()) {
        if (!list->is_array()) return fail("\"CommonSoundConfigs\" is not an array");
        for (const auto& entry : *list) {
            // The object check comes first because value() throws on anything else, and this loop
            // is outside the try. A failed check leaves `type` empty, which also stops the next
            // condition before its own value() call.
            const auto type = entry.is_object() ? SoundTypeOf(entry.value("SoundType", nlohmann::json())) : std::nullopt;
            if (!type || !entry.value("ClipName", nlohmann::json()).is_string())
                return fail("a common sound needs a known \"SoundType\" and a \"ClipName\"");
            config.CommonSoundConfigs.push_back({*type, entry["ClipName"].get<std::string>()});
        }
    }
    return config;
}

std::optional<AudioConfig> AudioConfig::Load(std::string_view path)
{
    const auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("AudioConfig: " + std::string(path) + " is missing.");
        return std::nullopt;
    }
    std::string error;
    auto config = FromJson(*text, &error);
    if (!config) engine::Log::Error("AudioConfig: " + std::string(path) + ": " + error);
    return config;
}

} // namespace Audio
