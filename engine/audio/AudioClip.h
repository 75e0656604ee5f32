#pragma once
// A sound as the audio layer plays it: 16-bit PCM, interleaved when it has two channels, with its
// length. Read from WAV files under the asset folder (cached per path) or made in code.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // `samples` frames of silence (a clip whose length is all that matters, e.g. in tests).
    static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);
    // A tone of `seconds` at `hertz` (tests, tools).
    static std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float hertz, int frequency = 22050);
    // PCM WAV (8 or 16 bits, one or two channels); null with the reason in `error` otherwise.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    // The WAV file at `path` under the asset folder, read once per run; null (logged) when it is
    // missing or not a WAV it can read.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    // Forgets the clips read by Load (Engine::Reset does this too).
    static void ClearCache();

    const std::string& Name() const { return _name; }
    // The path Load read it from; empty for a clip made in code.
    const std::string& AssetPath() const { return _assetPath; }
    int Samples() const { return _samples; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Seconds.
    float Length() const { return _frequency > 0 ? float(_samples) / float(_frequency) : 0.f; }
    const std::vector<std::int16_t>& Pcm() const { return _pcm; }

private:
    std::string _name;
    std::string _assetPath;
    int _samples = 0;
    int _channels = 1;
    int _frequency = 22050;
    std::vector<std::int16_t> _pcm;
};

} // namespace engine
