#pragma once
// The audible back end: each voice of the model plays on an SDL2_mixer channel at the model's
// position and volume. Pitch is not rendered (the model still runs at the pitched speed).

#include "engine/audio/AudioSystem.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend final : public AudioBackend {
public:
    // Null when no audio device can be opened.
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;

    const char* Name() const override { return "sdl2_mixer"; }
    void Sync(std::span<const AudioSource::Voice> voices) override;
    int VoiceCount() const { return int(_playing.size()); }

private:
    SdlAudioBackend() = default;

    struct Converted {
        std::weak_ptr<const AudioClip> clip; // tells a clip apart from a later one at its address
        std::vector<std::uint8_t> bytes;     // in the device's format
    };
    struct Playing {
        int channel;
        Mix_Chunk* chunk; // a view into a converted clip, freed when the voice ends
        bool paused;
    };

    const Converted* Convert(const std::shared_ptr<const AudioClip>& clip);
    void Halt(Playing& playing);

    int _frequency = 0, _channels = 0;
    unsigned short _format = 0;
    int _channelCount = 32;
    std::unordered_map<const AudioClip*, Converted> _converted;
    std::unordered_map<std::uint64_t, Playing> _playing;
    std::vector<std::uint64_t> _seen;
};

} // namespace engine
