#include "engine/audio/SdlAudioBackend.h"

#include "engine/core/DynamicLibrary.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// SDL2_mixer is opened when the first audible back end is, not at the start: a headless or silent
// run then never maps it, nor the many codec and synthesiser libraries it brings.
struct Mixer {
    int (*OpenAudio)(int, Uint16, int, int) = nullptr;
    int (*QuerySpec)(int*, Uint16*, int*) = nullptr;
    int (*AllocateChannels)(int) = nullptr;
    int (*HaltChannel)(int) = nullptr;
    void (*FreeChunk)(Mix_Chunk*) = nullptr;
    void (*CloseAudio)() = nullptr;
    int (*Playing)(int) = nullptr;
    Mix_Chunk* (*QuickLoadRaw)(Uint8*, Uint32) = nullptr;
    int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
    int (*Volume)(int, int) = nullptr;
    void (*Pause)(int) = nullptr;
    void (*Resume)(int) = nullptr;
};

// The mixer's entry points, or null when the library cannot be opened (the game stays silent).
const Mixer* LoadMixer()
{
    static const Mixer* loaded = [] () -> const Mixer* {
        void* library = DynamicLibrary::Open("libSDL2_mixer-2.0.so.0");
        if (!library) {
            Log::Warning(std::string("Audio: SDL2_mixer cannot be opened (") + DynamicLibrary::Error() + "); staying silent.");
            return nullptr;
        }
        using DynamicLibrary::Bind;
        static Mixer m;
        const bool bound = Bind(library, m.OpenAudio, "Mix_OpenAudio") && Bind(library, m.QuerySpec, "Mix_QuerySpec") &&
                           Bind(library, m.AllocateChannels, "Mix_AllocateChannels") &&
                           Bind(library, m.HaltChannel, "Mix_HaltChannel") && Bind(library, m.FreeChunk, "Mix_FreeChunk") &&
                           Bind(library, m.CloseAudio, "Mix_CloseAudio") && Bind(library, m.Playing, "Mix_Playing") &&
                           Bind(library, m.QuickLoadRaw, "Mix_QuickLoad_RAW") &&
                           Bind(library, m.PlayChannelTimed, "Mix_PlayChannelTimed") && Bind(library, m.Volume, "Mix_Volume") &&
                           Bind(library, m.Pause, "Mix_Pause") && Bind(library, m.Resume, "Mix_Resume");
        if (!bound) {
            Log::Warning("Audio: SDL2_mixer lacks an entry point the game uses; staying silent.");
            return nullptr;
        }
        return &m;
    }();
    return loaded;
}

const Mixer& Mix() { return *LoadMixer(); }

} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open()
{
    if (!LoadMixer()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio subsystem (") + SDL_GetError() + "); staying silent.");
        return nullptr;
    }
    if (Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "); staying silent.");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    Mix().QuerySpec(&backend->_frequency, &backend->_format, &backend->_channels);
    Mix().AllocateChannels(backend->_channelCount);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend()
{
    Mix().HaltChannel(-1);
    for (auto& [id, playing] : _playing) Mix().FreeChunk(playing.chunk);
    _playing.clear();
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached conversion, making it on first use, or null when SDL cannot convert the
// format. The pointer stays valid until that entry is erased, as an unordered_map does not move
// its elements.
const SdlAudioBackend::Converted* SdlAudioBackend::Convert(const std::shared_ptr<const AudioClip>& clip)
{
    if (auto it = _converted.find(clip.get()); it != _converted.end()) {
        if (it->second.clip.lock() == clip) return &it->second;
        _converted.erase(it);
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip->Channels()), clip->Frequency(), _format, Uint8(_channels),
                          _frequency) < 0)
        return nullptr;
    const std::size_t inBytes = clip->Pcm().size() * sizeof(std::int16_t);
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 2000
    // input bytes with a len_mult of 2 take 4000 bytes.
    std::vector<std::uint8_t> buffer(inBytes * std::size_t(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), clip->Pcm().data(), inBytes);
    cvt.len = int(inBytes);
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // Cuts off the unused working space, which would otherwise play as sound after the clip's end.
    buffer.resize(std::size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    return &_converted.emplace(clip.get(), Converted{clip, std::move(buffer)}).first->second;
}

void SdlAudioBackend::Halt(Playing& playing)
{
    Mix().HaltChannel(playing.channel);
    Mix().FreeChunk(playing.chunk);
}

void SdlAudioBackend::Sync(std::span<const AudioSource::Voice> voices)
{
    // Voices the model no longer has end first, so that nothing still plays from a clip that is gone.
    _seen.clear();
    for (const AudioSource::Voice& voice : voices) _seen.push_back(voice.id);
    std::sort(_seen.begin(), _seen.end());
    for (auto it = _playing.begin(); it != _playing.end();) {
        if (!std::binary_search(_seen.begin(), _seen.end(), it->first)) {
            Halt(it->second);
            it = _playing.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(_converted, [](const auto& entry) { return entry.second.clip.expired(); });

    const int frameBytes = (SDL_AUDIO_BITSIZE(_format) / 8) * _channels;
    for (const AudioSource::Voice& voice : voices) {
        const int volume = std::clamp(int(voice.volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
        auto it = _playing.find(voice.id);
        // A voice whose channel ran dry while the model still plays it (the loop wrapped or the
        // device is a hair faster) starts again at the model's position.
        if (it != _playing.end() && !it->second.paused && !Mix().Playing(it->second.channel)) {
            Halt(it->second);
            _playing.erase(it);
            it = _playing.end();
        }
        if (it == _playing.end()) {
            const Converted* converted = Convert(voice.clip);
            if (!converted || converted->bytes.empty()) continue;
            std::size_t offset = std::size_t(double(voice.position) * _frequency) * std::size_t(frameBytes);
            if (offset >= converted->bytes.size()) continue;
            Mix_Chunk* chunk = Mix().QuickLoadRaw(const_cast<Uint8*>(converted->bytes.data() + offset),
                                                 Uint32(converted->bytes.size() - offset));
            if (!chunk) continue;
            int channel = Mix().PlayChannelTimed(-1, chunk, 0, -1);
            if (channel < 0) {
                _channelCount *= 2;
                Mix().AllocateChannels(_channelCount);
                channel = Mix().PlayChannelTimed(-1, chunk, 0, -1);
            }
            if (channel < 0) {
                Mix().FreeChunk(chunk);
                continue;
            }
            it = _playing.emplace(voice.id, Playing{channel, chunk, false}).first;
        }
        Playing& playing = it->second;
        Mix().Volume(playing.channel, volume);
        if (voice.paused != playing.paused) {
            if (voice.paused)
                Mix().Pause(playing.channel);
            else
                Mix().Resume(playing.channel);
            playing.paused = voice.paused;
        }
    }
}

} // namespace engine
