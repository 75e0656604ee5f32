#pragma once
// The one persistent audio service: plays registry sounds by full path on the effects or music
// group (short effects on one shared source, everything else on a dedicated source per name),
// applies the two mute settings, fades and ducks the music, lowers the pitch for slow motion,
// follows the application's pause and answers play and stop requests from the event bus.

#include "services/AudioConfig.h"
#include "services/AudioEvents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Audio {

class SoundManager : public engine::Component {
public:
    static constexpr std::string_view MusicMuteStateKey = "MusicIsMuted";
    static constexpr std::string_view SoundMuteStateKey = "SoundIsMuted";
    static constexpr std::string_view ConfigPath = "Audio/AudioConfig";

    static constexpr std::string_view VolumeMusicMasterParam = "VolumeMusicMasterParam";
    static constexpr std::string_view VolumeSoundMasterParam = "VolumeSoundMasterParam";
    static constexpr std::string_view VolumeMusicParam = "VolumeMusicParam";
    static constexpr std::string_view SoundMasterPitchParam = "SoundMasterPitchParam";
    static constexpr std::string_view MusicMasterPitchParam = "MusicMasterPitchParam";

    SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    static constexpr bool CopyStartsFresh = true;

    // The persistent object "SoundManager" carrying the manager, initialised at once.
    static SoundManager* Create();

    // Start-up with the configuration asset (a missing one leaves no mixer: sounds still play,
    // mute, pitch and fades only keep their flags).
    void Init();
    void Init(AudioConfig config);

    // The one playing path. Nothing when the target group is muted (a later unmute does not
    // make it heard) or the registry has no clip for the name.
    void PlaySound(std::string_view clipName, PlayModes mode, SoundOutputMixers mixer, float volume = 1.f,
                   float pitch = 1.f);
    void PlayMusic(std::string_view clipName);
    void PlaySound(AudioConfig::SoundTypes commonSoundType);
    std::string GetCommonSoundName(AudioConfig::SoundTypes commonSoundType) const;
    // After `delay` seconds of game time, once on the effects group; cannot be cancelled alone.
    void PlaySound(std::string_view clipName, float delay);
    // Ducks the music for the clip's length, then plays it once on the effects group.
    void PlaySoundAndMuteMusic(std::string_view clipName);
    void StopSound(std::string_view clipName);
    void StopAll();
    engine::AudioSource* GetPlayingLoopedAudioSource(std::string_view clipName) const;
    // Pausing stops every dedicated source and notes where the playing ones were; resuming
    // starts again, at those positions, only the sources that were playing when it paused.
    void PauseAllSound(bool pause);

    bool MuteMusic(bool isMute);
    bool MuteSounds(bool isMute);
    bool MuteMusicSwitch() { return MuteMusic(!_isMusicMuted); }
    bool MuteSoundsSwitch() { return MuteSounds(!_isSoundsMuted); }
    bool IsMusicMutedMuted() const { return _isMusicMuted; }
    bool IsSoundMutedMuted() const { return _isSoundsMuted; }

    // Ignored while music is muted; each request replaces the running one.
    void FadeMusic(bool resumeMusic, float fadeDuration);
    void MusicQuiet(float quietTime);
    // Effects at `value`; music at 0.8 below 1, else 1.
    void SetSoundPitch(float value);

    std::shared_ptr<engine::AudioMixerGroup> GetMixerGroup(SoundOutputMixers outputMixer) const;
    std::shared_ptr<engine::AudioMixerGroup> GetMixerGroup(std::string_view groupName) const;

    engine::AudioSource* SharedEffectsSource() const { return _effectsSharedAudioSource; }
    int DedicatedSourceCount() const { return int(_loopedAudiosSources.size()); }
    const AudioConfig& Config() const { return _audioConfig; }

    float musicQuietFadeTime = 1.f;

    void OnDestroy() override;

private:
    engine::Routine DelayedPlay(std::string clipName, float delay);
    engine::Routine FadeMusicCorr(bool resumeMusic, float fadeTime);
    engine::Routine MusicQuietCorr(float time);
    void StopRoutine(engine::RoutineHandle& handle);

    AudioConfig _audioConfig;
    std::shared_ptr<engine::AudioMixer> _gameAudioMixer;
    engine::Ref<engine::AudioSource> _effectsSharedAudioSource;
    std::map<std::string, engine::Ref<engine::AudioSource>, std::less<>> _loopedAudiosSources;
    std::map<std::string, float, std::less<>> _loopedAudiosSourcesTime;
    // The dedicated sources that were playing when the pause began.
    std::set<std::string, std::less<>> _playingAtPause;
    engine::RoutineHandle _quietCorr;
    engine::RoutineHandle _fadeCorr;
    rx::CompositeDisposable _compositeDisposable;
    bool _isMusicMuted = false;
    bool _isSoundsMuted = false;
};

} // namespace Audio
