/*
 * Keeps the playback state of a source and reports it as voices, without producing sound itself.
 * Play and PlayOneShot register the source with AudioSystem; Advance then moves the positions and
 * CollectVoices lists what is active. A new voice id marks each start, seek or loop wrap.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::Register()
{
    // Registration outlasts Stop and disabling; only OnDestroy undoes it, so repeated plays add
    // the source once.
    if (_registered) return;
    AudioSystem::Register(this);
    _registered = true;
}

void AudioSource::Play()
{
    if (!clip) return;
    Register();
    // Playing again restarts; a stopped clip starts where SetTime put it.
    if (_playing) _time = 0.f;
    _playing = true;
    _paused = false;
    _voiceId = AudioSystem::NextVoiceId();
}

void AudioSource::Stop()
{
    _playing = false;
    _paused = false;
    _time = 0.f;
    _voiceId = 0;
    _oneShots.clear();
}

void AudioSource::Pause()
{
    if (_playing) _paused = true;
}

void AudioSource::UnPause()
{
    _paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale)
{
    if (!oneShot) return;
    Register();
    _oneShots.push_back({AudioSystem::NextVoiceId(), std::move(oneShot), volumeScale, 0.f});
}

bool AudioSource::isPlaying() const
{
    return (_playing && !_paused) || !_oneShots.empty();
}

void AudioSource::SetTime(float seconds)
{
    // Without a clip the length is 0, so any position becomes 0.
    const float length = clip ? clip->Length() : 0.f;
    _time = std::clamp(seconds, 0.f, length);
    // A playing clip jumps: the back end restarts it at the new position.
    if (_playing) _voiceId = AudioSystem::NextVoiceId();
}

float AudioSource::EffectiveVolume() const
{
    if (mute) return 0.f;
    return volume * (outputAudioMixerGroup ? outputAudioMixerGroup->EffectiveGain() : 1.f);
}

float AudioSource::EffectivePitch() const
{
    return std::max(0.f, pitch) * (outputAudioMixerGroup ? outputAudioMixerGroup->EffectivePitch() : 1.f);
}

void AudioSource::OnEnable()
{
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    if (_registered) AudioSystem::Unregister(this);
    _registered = false;
}

void AudioSource::Advance(float seconds)
{
    const float step = seconds * EffectivePitch();
    // Pausing holds only the main clip; one-shots below keep moving.
    if (_playing && !_paused) {
        const float length = clip ? clip->Length() : 0.f;
        _time += step;
        if (_time >= length) {
            if (loop && length > 0.f) {
                // Carries the overshoot into the next round: 4.5 s in a 2 s clip becomes 0.5 s. A
                // zero-length clip ends instead, as fmod by zero gives NaN.
                _time = std::fmod(_time, length);
                _voiceId = AudioSystem::NextVoiceId();
            } else {
                _playing = false;
                _time = 0.f;
                _voiceId = 0;
            }
        }
    }
    for (OneShot& shot : _oneShots) shot.position += step;
    std::erase_if(_oneShots, [](const OneShot& s) { return s.position >= s.clip->Length(); });
}

void AudioSource::CollectVoices(std::vector<Voice>& out) const
{
    const float gain = EffectiveVolume();
    // A paused clip is still listed, flagged as paused, with its id unchanged.
    if (_playing && clip) out.push_back({_voiceId, clip, _time, gain, loop, _paused});
    for (const OneShot& shot : _oneShots)
        out.push_back({shot.id, shot.clip, shot.position, gain * shot.volumeScale, false, false});
}

} // namespace engine
