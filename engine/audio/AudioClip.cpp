/*
 * Makes clips of 16-bit samples as silence, a sine tone or the decoded bytes of a WAV file. Each
 * route goes through Create, which settles the fields and sizes the buffer, so the others only
 * fill samples in. Load puts a per-path cache in front of FromWav, and callers asking for one path
 * share one clip. A failed load is logged but not cached, so the next call tries the file again.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>

namespace engine {

namespace {

// Puts the value together byte by byte, lowest first, so the host's byte order and the pointer's
// alignment don't matter: 44 AC 00 00 gives 44100. The caller must have checked that four bytes
// are there.
std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Clips loaded by this run; an engine reset drops them with the engine context.
struct ClipCache {
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
};

std::unordered_map<std::string, std::shared_ptr<const AudioClip>>& Cache()
{
    return EngineContext::Get<ClipCache>().clips;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency)
{
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::move(name);
    clip->_samples = samples > 0 ? samples : 0;
    // Any count other than 2 becomes mono, which keeps the buffer at exactly frames times
    // channels: 100 stereo frames take 200 values.
    clip->_channels = channels == 2 ? 2 : 1;
    clip->_frequency = frequency > 0 ? frequency : 22050;
    clip->_pcm.assign(std::size_t(clip->_samples) * std::size_t(clip->_channels), 0);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float seconds, float hertz, int frequency)
{
    auto clip = Create(std::move(name), int(seconds * float(frequency)), 1, frequency);
    for (std::size_t i = 0; i < clip->_pcm.size(); ++i)
        clip->_pcm[i] = std::int16_t(8000.0 * std::sin(2.0 * std::numbers::pi * hertz * double(i) / frequency));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes, std::string* error)
{
    auto fail = [error](const char* why) -> std::shared_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    // These stay zero until a format chunk is met, so a file without one fails the format check
    // after the loop.
    int format = 0, channels = 0, frequency = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        // The loop condition guarantees at + 8 fits, so this subtraction cannot wrap. Passing it
        // keeps every later read of the chunk inside the buffer.
        if (size > bytes.size() - at - 8) return fail("a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("the format chunk is too short");
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            frequency = int(U32(chunk + 12));
            bits = U16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 advances
        // by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (format != 1) return fail("only PCM WAV files are read");
    if (channels != 1 && channels != 2) return fail("only one or two channels are read");
    if (bits != 8 && bits != 16) return fail("only 8- and 16-bit samples are read");
    // A stored rate of 2^31 or more has turned negative in the int conversion and is refused here
    // too.
    if (frequency <= 0 || frequency > 384000) return fail("the sample rate is out of range");
    if (!data) return fail("no data chunk");

    const std::size_t bytesPerSample = std::size_t(bits / 8);
    // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames.
    const std::size_t frames = dataSize / (bytesPerSample * std::size_t(channels));
    auto clip = Create(std::move(name), int(frames), channels, frequency);
    for (std::size_t i = 0; i < clip->_pcm.size(); ++i) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        if (bits == 8)
            clip->_pcm[i] = std::int16_t((int(data[i]) - 128) << 8);
        else
            clip->_pcm[i] = std::int16_t(U16(data + 2 * i));
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path)
{
    auto& cache = Cache();
    const std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (auto bytes = Resources::LoadText(path)) {
        std::string error;
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes->data());
        // Without a slash, npos + 1 wraps to 0 and the whole path is kept; "sfx/hit.wav" ends up
        // as "hit".
        std::string name = key.substr(key.find_last_of('/') + 1);
        if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
        auto loaded = FromWav(std::move(name), {begin, bytes->size()}, &error);
        if (loaded)
            loaded->_assetPath = key;
        else
            Log::Warning("AudioClip::Load: " + key + ": " + error);
        clip = std::move(loaded);
    } else {
        Log::Warning("AudioClip::Load: " + key + " is missing.");
    }
    if (clip) cache.emplace(key, clip);
    return clip;
}

void AudioClip::ClearCache()
{
    // Clips still held elsewhere stay alive; only the cache's references go.
    Cache().clear();
}

} // namespace engine
