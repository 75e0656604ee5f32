/*
 * Turns play, stop, mute, fade and pause requests into calls on engine audio sources and mixer
 * parameters. Init stores the configuration first, because mixer groups are looked up by the names
 * in it, then restores the mute flags and subscribes to the pause and event streams. A play
 * request that passes the mute check and finds a clip ends either as a one-shot on the shared
 * effects source or on a dedicated source held in a map under its clip name; stopping, pausing and
 * look-up work on that map. Muting and fading the music write two different mixer parameters, so
 * neither overwrites the other's level.
 */
#include "services/SoundManager.h"

#include "services/SoundRegistry.h"

#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>

namespace Audio {

SoundManager* SoundManager::Create()
{
    auto* go = engine::GameObject::Create("SoundManager");
    engine::Object::DontDestroyOnLoad(go);
    auto* manager = go->AddComponent<SoundManager>();
    manager->Init();
    return manager;
}

void SoundManager::Init()
{
    Init(AudioConfig::Load(ConfigPath).value_or(AudioConfig{}));
}

void SoundManager::Init(AudioConfig config)
{
    // Dropping earlier subscriptions first lets Init run again without handling each event twice.
    _compositeDisposable.Clear();
    _audioConfig = std::move(config);
    _gameAudioMixer = _audioConfig.MainAudioMixer;

    // The shared source is made once and kept across repeated Init calls; only its output group is
    // looked up again, since a new configuration may name another.
    if (!_effectsSharedAudioSource) {
        _effectsSharedAudioSource = GetGameObject()->AddComponent<engine::AudioSource>();
        _effectsSharedAudioSource->playOnAwake = false;
    }
    _effectsSharedAudioSource->outputAudioMixerGroup = GetMixerGroup(_audioConfig.EffectsMixerGroupName);

    // An absent preference or 0 means audible, any other number muted. The mixer must be assigned
    // before this, because both calls look up their group in it.
    MuteMusic(engine::PlayerPrefs::GetInt(MusicMuteStateKey, 0) != 0);
    MuteSounds(engine::PlayerPrefs::GetInt(SoundMuteStateKey, 0) != 0);

    if (PauseManager::Initialize()) {
        // The current value arrives at once.
        PauseManager::Instance()->Paused().Subscribe([this](bool paused) { PauseAllSound(paused); }).AddTo(
            _compositeDisposable);
    }
    // The filter runs before the handler, so the handler may dereference the event without a null
    // check.
    MainEventHandler::EventStream<AudioEvent>()
        .Where([](const std::shared_ptr<AudioEvent>& e) { return e && !e->audioClipName.empty(); })
        .Subscribe([this](const std::shared_ptr<AudioEvent>& e) {
            PlaySound(e->audioClipName, e->mode, e->mixer, e->volume, e->pitch);
        })
        .AddTo(_compositeDisposable);
    MainEventHandler::EventStream<AudioStopEvent>()
        .Where([](const std::shared_ptr<AudioStopEvent>& e) { return e && !e->audioClipName.empty(); })
        .Subscribe([this](const std::shared_ptr<AudioStopEvent>& e) { StopSound(e->audioClipName); })
        .AddTo(_compositeDisposable);
}

void SoundManager::PlaySound(std::string_view clipName, PlayModes mode, SoundOutputMixers mixer, float volume,
                             float pitch)
{
    if ((mixer == SoundOutputMixers::Music && _isMusicMuted) || (mixer == SoundOutputMixers::Effects && _isSoundsMuted))
        return;
    AudioClipRef clip = SoundRegistry::i()->FindClip(clipName);
    if (!clip) return;

    // Only Single together with Effects is a one-shot. It leaves no map entry, so StopSound cannot
    // reach it. Single on Music goes on to a dedicated source with loop off.
    if (mode == PlayModes::Single && mixer == SoundOutputMixers::Effects) {
        if (_effectsSharedAudioSource) _effectsSharedAudioSource->PlayOneShot(std::move(clip), volume);
        return;
    }
    // One source per name: a name already in the map starts again from the beginning with the
    // settings of its first play.
    if (auto it = _loopedAudiosSources.find(clipName); it != _loopedAudiosSources.end()) {
        if (engine::AudioSource* source = it->second) {
            source->Stop();
            source->Play();
            return;
        }
        // The entry's source no longer exists. The entry has to go, because emplace below would
        // leave an existing key as it is.
        _loopedAudiosSources.erase(it);
    }
    auto* source = GetGameObject()->AddComponent<engine::AudioSource>();
    _loopedAudiosSources.emplace(std::string(clipName), source);
    source->outputAudioMixerGroup = GetMixerGroup(mixer == SoundOutputMixers::Music ? _audioConfig.MusicMixerGroupName
                                                                                     : _audioConfig.EffectsMixerGroupName);
    source->playOnAwake = false;
    source->loop = mode == PlayModes::Loop;
    source->clip = std::move(clip);
    source->volume = volume;
    source->pitch = pitch;
    source->Play();
}

void SoundManager::PlayMusic(std::string_view clipName)
{
    PlaySound(clipName, PlayModes::Loop, SoundOutputMixers::Music, 1.f, 1.f);
}

void SoundManager::PlaySound(AudioConfig::SoundTypes commonSoundType)
{
    PlaySound(GetCommonSoundName(commonSoundType), PlayModes::Single, SoundOutputMixers::Effects, 1.f, 1.f);
}

std::string SoundManager::GetCommonSoundName(AudioConfig::SoundTypes commonSoundType) const
{
    for (const auto& config : _audioConfig.CommonSoundConfigs)
        if (config.SoundType == commonSoundType) return config.ClipName;
    return {};
}

void SoundManager::PlaySound(std::string_view clipName, float delay)
{
    // The name is copied into the coroutine, since the caller's view may refer to text that is
    // gone when the wait ends.
    StartCoroutine(DelayedPlay(std::string(clipName), delay));
}

engine::Routine SoundManager::DelayedPlay(std::string clipName, float delay)
{
    co_await engine::WaitForSeconds(delay);
    // Mute state and registry are consulted now, after the wait, not when the delay was requested.
    PlaySound(clipName, PlayModes::Single, SoundOutputMixers::Effects, 1.f, 1.f);
}

void SoundManager::PlaySoundAndMuteMusic(std::string_view clipName)
{
    // Each look-up of a random set takes a member: the one measured is not the one played.
    AudioClipRef clip = SoundRegistry::i()->FindClip(clipName);
    // Returning here keeps an unknown name from ducking the music. With music muted, MusicQuiet
    // returns at once and the effect is still requested.
    if (!clip) return;
    MusicQuiet(clip->Length());
    PlaySound(clipName, PlayModes::Single, SoundOutputMixers::Effects, 1.f, 1.f);
}

void SoundManager::StopSound(std::string_view clipName)
{
    auto it = _loopedAudiosSources.find(clipName);
    if (it == _loopedAudiosSources.end()) return;
    engine::AudioSource* source = it->second;
    // Removing the entry here means that a later play of the same name builds a new source.
    _loopedAudiosSources.erase(it);
    if (!source) return;
    source->Stop();
    engine::Object::Destroy(source);
}

void SoundManager::StopAll()
{
    for (auto& [name, ref] : _loopedAudiosSources) {
        if (engine::AudioSource* source = ref) {
            source->Stop();
            engine::Object::Destroy(source);
        }
    }
    _loopedAudiosSources.clear();
    // One-shots have no entry in the map, so the shared source is stopped separately.
    if (_effectsSharedAudioSource) _effectsSharedAudioSource->Stop();
}

engine::AudioSource* SoundManager::GetPlayingLoopedAudioSource(std::string_view clipName) const
{
    auto it = _loopedAudiosSources.find(clipName);
    // isPlaying is not asked: an entry stays after its sound has ended or been paused, so a
    // non-null result does not prove that something is heard.
    return it == _loopedAudiosSources.end() ? nullptr : it->second.Get();
}

void SoundManager::PauseAllSound(bool pause)
{
    if (pause) {
        _loopedAudiosSourcesTime.clear();
        _playingAtPause.clear();
        for (auto& [name, ref] : _loopedAudiosSources) {
            engine::AudioSource* source = ref;
            if (!source) continue;
            // Position and playing state must be read before Stop, after which the source no
            // longer reports that it is playing.
            _loopedAudiosSourcesTime[name] = source->time();
            if (source->isPlaying()) _playingAtPause.insert(name);
            source->Stop();
        }
        return;
    }
    // Only what was playing comes back: a sound that had ended or been stopped stays quiet.
    for (auto& [name, ref] : _loopedAudiosSources) {
        engine::AudioSource* source = ref;
        // The set is empty until a first pause, so a false that arrives on subscription starts
        // nothing.
        if (!source || !_playingAtPause.contains(name)) continue;
        if (auto saved = _loopedAudiosSourcesTime.find(name); saved != _loopedAudiosSourcesTime.end())
            source->SetTime(saved->second);
        source->Play();
    }
    // Without this, a second resume with no pause between would throw the sources back to the
    // saved positions.
    _playingAtPause.clear();
}

bool SoundManager::MuteMusic(bool isMute)
{
    // Muting only lowers the level: music already playing runs on and is heard again after
    // unmuting. The flag below is set even without a group, because PlaySound and the fades test
    // the flag, not the mixer.
    if (auto group = GetMixerGroup(_audioConfig.MusicMasterMixerGroupName))
        group->Mixer()->SetFloat(VolumeMusicMasterParam, isMute ? engine::AudioMixerGroup::kSilentDb : 0.f);
    _isMusicMuted = isMute;
    return isMute;
}

bool SoundManager::MuteSounds(bool isMute)
{
    if (auto group = GetMixerGroup(_audioConfig.EffecMastertsMixerGroupName))
        group->Mixer()->SetFloat(VolumeSoundMasterParam, isMute ? engine::AudioMixerGroup::kSilentDb : 0.f);
    _isSoundsMuted = isMute;
    return isMute;
}

void SoundManager::StopRoutine(engine::RoutineHandle& handle)
{
    if (handle.IsRunning()) StopCoroutine(handle);
    // The handle is emptied whether or not the routine was still running, so a finished one is not
    // taken for a live one later.
    handle = {};
}

void SoundManager::FadeMusic(bool resumeMusic, float fadeDuration)
{
    if (_isMusicMuted) return;
    // Two fades at once would overwrite each other's volume every frame, so the old one ends
    // first.
    StopRoutine(_fadeCorr);
    _fadeCorr = StartCoroutine(FadeMusicCorr(resumeMusic, fadeDuration));
}

void SoundManager::MusicQuiet(float quietTime)
{
    if (_isMusicMuted) return;
    // This ends only the ducking sequence; a fade it had started has its own handle and is stopped
    // by the first step of MusicQuietCorr.
    StopRoutine(_quietCorr);
    _quietCorr = StartCoroutine(MusicQuietCorr(quietTime));
}

engine::Routine SoundManager::FadeMusicCorr(bool resumeMusic, float fadeTime)
{
    const auto group = GetMixerGroup(_audioConfig.MusicMixerGroupName);
    if (!group) co_return;
    engine::AudioMixer* mixer = group->Mixer();
    const int parameter = mixer->ParameterIndex(VolumeMusicParam);
    const float target = resumeMusic ? 0.f : engine::AudioMixerGroup::kSilentDb;
    float start = 0.f;
    // Starting from the current level avoids a jump when this fade replaces a half-finished one.
    mixer->GetFloat(parameter, start);
    for (float t = 0.f; t < fadeTime;) {
        // Linear in the mixer's units: with fadeTime 2 and t 0.5, the value lies a quarter of the
        // way from start to target.
        mixer->SetFloat(parameter, start + (target - start) * std::clamp(t / fadeTime, 0.f, 1.f));
        // Unscaled time keeps the fade moving while game time is slowed or stopped.
        t += engine::Time::UnscaledDeltaTime();
        co_await engine::WaitForNextFrame{};
    }
    // The loop ends before writing the exact target. With a fadeTime of 0 it does not run at all,
    // which also avoids the division, and this line is the whole fade.
    mixer->SetFloat(parameter, target);
}

engine::Routine SoundManager::MusicQuietCorr(float time)
{
    StopRoutine(_fadeCorr);
    _fadeCorr = StartCoroutine(FadeMusicCorr(false, musicQuietFadeTime));
    co_await _fadeCorr;
    StopRoutine(_fadeCorr);
    // Both fades count towards the requested time. With the default fade of 1 second, a time of 5
    // gives 1 down, 3 quiet and 1 up; a time of 1.5 gives no wait, so the two fades take 2
    // seconds.
    co_await engine::WaitForSecondsRealtime(std::clamp(time - 2.f * musicQuietFadeTime, 0.f, time));
    _fadeCorr = StartCoroutine(FadeMusicCorr(true, musicQuietFadeTime));
    co_await _fadeCorr;
}

void SoundManager::SetSoundPitch(float value)
{
    if (auto group = GetMixerGroup(_audioConfig.MasterMixerGroupName)) {
        group->Mixer()->SetFloat(SoundMasterPitchParam, value);
        group->Mixer()->SetFloat(MusicMasterPitchParam, value < 1.f ? 0.8f : 1.f);
    }
}

std::shared_ptr<engine::AudioMixerGroup> SoundManager::GetMixerGroup(SoundOutputMixers outputMixer) const
{
    switch (outputMixer) {
    case SoundOutputMixers::Music:
        return GetMixerGroup(_audioConfig.MusicMixerGroupName);
    case SoundOutputMixers::Effects:
        return GetMixerGroup(_audioConfig.EffectsMixerGroupName);
    }
    return nullptr;
}

std::shared_ptr<engine::AudioMixerGroup> SoundManager::GetMixerGroup(std::string_view groupName) const
{
    // No mixer or no matching group gives null, which is why the methods that set parameters test
    // the result. Of several matches the first is taken.
    if (!_gameAudioMixer) return nullptr;
    const auto groups = _gameAudioMixer->FindMatchingGroups(groupName);
    return groups.empty() ? nullptr : _gameAudioMixer->Share(groups.front());
}

void SoundManager::OnDestroy()
{
    // The sources go with this object; only what they play ends here.
    for (auto& [name, ref] : _loopedAudiosSources)
        if (engine::AudioSource* source = ref) source->Stop();
    _loopedAudiosSources.clear();
    if (_effectsSharedAudioSource) _effectsSharedAudioSource->Stop();
    // The handlers hold a raw `this`, so an event arriving after destruction would otherwise call
    // into a dead object.
    _compositeDisposable.Dispose();
}

} // namespace Audio
