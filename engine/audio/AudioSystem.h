#pragma once
// The audio layer's frame work: every live source is advanced at the start of a frame and its
// voices are handed to the back end at the end. The back end is silent (the model alone) unless
// an audio device is opened through SDL2_mixer.

#include "engine/audio/AudioSource.h"

#include <span>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // The voices of every live source, after this frame's changes.
    virtual void Sync(std::span<const AudioSource::Voice> voices) = 0;
};

class AudioSystem {
public:
    // Opens the default audio device through SDL2_mixer; false (and the silent back end stays)
    // when there is none.
    static bool UseSdlBackend();
    static void UseSilentBackend();
    static const char* BackendName();
    // Voices that the back end is making heard (0 for the silent one).
    static int BackendVoiceCount();

    static int LiveSourceCount();

    // For AudioSource.
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static std::uint64_t NextVoiceId();
};

} // namespace engine
