#pragma once
// The audio settings asset ("Audio/AudioConfig"): the mixer, the names of its groups, and the
// registry sounds of the common interface actions.

#include "engine/audio/AudioMixer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Audio {

class AudioConfig {
public:
    enum class SoundTypes { ButtonConfirmClick = 0, ButtonCloseClick = 1, WindowOpen = 2, WindowClose = 3, TabSwitch = 4 };

    struct SoundTypesConfig {
        SoundTypes SoundType = SoundTypes::ButtonConfirmClick;
        std::string ClipName;
    };

    // JSON: "MainAudioMixer" is the mixer asset's path; the group names default as below;
    // "CommonSoundConfigs" lists {"SoundType": name or number, "ClipName"}. Nothing (reason in
    // `error`) for text it cannot read; a mixer that cannot be loaded is left empty (logged).
    static std::optional<AudioConfig> FromJson(std::string_view text, std::string* error = nullptr);
    // The asset at `path`; nothing (logged) when missing or malformed.
    static std::optional<AudioConfig> Load(std::string_view path);

    std::shared_ptr<engine::AudioMixer> MainAudioMixer;
    std::string MusicMixerGroupName = "MusicMaster/Music";
    std::string EffectsMixerGroupName = "SoundMaster/Effects";
    std::string MusicMasterMixerGroupName = "MusicMaster";
    std::string EffecMastertsMixerGroupName = "SoundMaster";
    std::string MasterMixerGroupName = "Master";
    std::vector<SoundTypesConfig> CommonSoundConfigs;
};

} // namespace Audio
