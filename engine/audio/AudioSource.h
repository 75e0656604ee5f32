#pragma once
// A component that plays clips: one main clip (looping or not, with pause and a read- and
// settable position) and any number of one-shots on top, routed to a mixer group. The audio
// layer advances every source by the frame's unscaled time times its pitch and the group's; a
// back end (silent, or SDL2_mixer) makes it heard.

#include "engine/core/Fresh.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    // Copies the settings, not what is playing.
    AudioSource(const AudioSource& other) = default;

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    // Null: the default output.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    // Starts the main clip from the start (a stopped clip from the position set while stopped).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShot` once on top, at volume x `volumeScale`; Stop ends it too.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.f);

    // The main clip or a one-shot is playing (a paused clip is not playing).
    bool isPlaying() const;
    bool IsPaused() const { return _paused; }
    // Position of the main clip in seconds.
    float time() const { return _time; }
    void SetTime(float seconds);
    int OneShotCount() const { return int(_oneShots.size()); }

    // What a listener hears of it: volume x the group chain's gain (0 when muted).
    float EffectiveVolume() const;
    float EffectivePitch() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The back ends' view of what sounds: each voice has an id that changes when it restarts.
    struct Voice {
        std::uint64_t id;
        std::shared_ptr<const AudioClip> clip;
        float position;
        float volume;
        bool loop;
        bool paused;
    };
    void CollectVoices(std::vector<Voice>& out) const;
    // Called by the audio layer once per frame.
    void Advance(float seconds);

private:
    struct OneShot {
        std::uint64_t id;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale;
        float position;
    };

    void Register();

    Fresh<bool> _playing;
    Fresh<bool> _paused;
    Fresh<float> _time;
    Fresh<std::uint64_t> _voiceId;
    Fresh<std::vector<OneShot>> _oneShots;
    Fresh<bool> _registered;
};

} // namespace engine
