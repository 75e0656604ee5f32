/*
 * Makes SDL2_mixer channels follow the model's voice list. Each Sync halts the voices that have
 * left the list, starts new ones at the model's position and updates volume and pause on the rest.
 * Clips are converted once to the device's format and cached, and the playing chunks point
 * straight into those cached bytes, so a channel must be halted before its cache entry is erased.
 * Open takes the audio subsystem and then the device, and the destructor gives them back in
 * reverse order.
 */
#include "engine/audio/SdlAudioBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace engine {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio subsystem (") + SDL_GetError() + "); staying silent.");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("Audio: no audio device (") + Mix_GetError() + "); staying silent.");
        // Balances the successful SDL_InitSubSystem above, as SDL counts the users of a subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    // The device may have opened with other values than those requested, so conversions and
    // offsets use what it reports.
    Mix_QuerySpec(&backend->_frequency, &backend->_format, &backend->_channels);
    Mix_AllocateChannels(backend->_channelCount);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend()
{
    // Channels stop before their chunks are freed, since the mixer reads the samples on its own
    // thread.
    Mix_HaltChannel(-1);
    for (auto& [id, playing] : _playing) Mix_FreeChunk(playing.chunk);
    _playing.clear();
    Mix_CloseAudio();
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

// Stops the channel and frees its chunk, but leaves erasing the _playing entry to the caller.
void SdlAudioBackend::Halt(Playing& playing)
{
    Mix_HaltChannel(playing.channel);
    Mix_FreeChunk(playing.chunk);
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
    // Has to follow the loop above: erasing an entry frees the bytes its chunks play from.
    std::erase_if(_converted, [](const auto& entry) { return entry.second.clip.expired(); });

    // One sample for every channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes.
    const int frameBytes = (SDL_AUDIO_BITSIZE(_format) / 8) * _channels;
    for (const AudioSource::Voice& voice : voices) {
        // Adding 0.5 rounds to the nearest step: 0.7 * 128 is 89.6 and becomes 90. The clamp keeps
        // volumes outside 0 to 1 within the mixer's range.
        const int volume = std::clamp(int(voice.volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
        auto it = _playing.find(voice.id);
        // A voice whose channel ran dry while the model still plays it (the loop wrapped or the
        // device is a hair faster) starts again at the model's position.
        if (it != _playing.end() && !it->second.paused && !Mix_Playing(it->second.channel)) {
            Halt(it->second);
            _playing.erase(it);
            it = _playing.end();
        }
        if (it == _playing.end()) {
            const Converted* converted = Convert(voice.clip);
            if (!converted || converted->bytes.empty()) continue;
            // Cut to a whole frame before multiplying, so playback cannot begin in the middle of a
            // sample: 0.5 s at 44100 Hz with 4-byte frames is 22050 * 4 = 88200.
            std::size_t offset = std::size_t(double(voice.position) * _frequency) * std::size_t(frameBytes);
            // At or past the end there is nothing to play. No entry is recorded, so the next Sync
            // tries the voice again.
            if (offset >= converted->bytes.size()) continue;
            Mix_Chunk* chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(converted->bytes.data() + offset),
                                                 Uint32(converted->bytes.size() - offset));
            if (!chunk) continue;
            // Takes any free channel and plays the chunk once; a looping voice is started again by
            // the ran-dry check above.
            int channel = Mix_PlayChannel(-1, chunk, 0);
            if (channel < 0) {
                // With all channels busy the pool doubles, from 32 to 64 the first time, and the
                // voice gets one more try.
                _channelCount *= 2;
                Mix_AllocateChannels(_channelCount);
                channel = Mix_PlayChannel(-1, chunk, 0);
            }
            if (channel < 0) {
                Mix_FreeChunk(chunk);
                continue;
            }
            // Recorded as not paused, so a voice that arrives paused differs from its entry and is
            // paused below.
            it = _playing.emplace(voice.id, Playing{channel, chunk, false}).first;
        }
        Playing& playing = it->second;
        // Set on every Sync, also because a reused channel keeps the volume of its previous voice.
        Mix_Volume(playing.channel, volume);
        if (voice.paused != playing.paused) {
            if (voice.paused)
                Mix_Pause(playing.channel);
            else
                Mix_Resume(playing.channel);
            playing.paused = voice.paused;
        }
    }
}

} // namespace engine
