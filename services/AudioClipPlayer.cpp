/*
 * Routes an audio source to the manager's mixer group before playing it, so even the first sound
 * goes through that group.
 */
#include "services/AudioClipPlayer.h"

#include "services/SoundManager.h"

namespace Audio {

void AudioClipPlayer::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _soundManager = container ? container->GetService<SoundManager>() : nullptr;
    if (source && _soundManager) source->outputAudioMixerGroup = _soundManager->GetMixerGroup(outputMixer);
    if (playOnInitialize) Play();
}

void AudioClipPlayer::Play()
{
    engine::AudioSource* audio = source;
    if (!audio) return;
    if (!audio->clip) {
        // The clip found is kept on the source, so later plays skip the registry.
        audio->clip = SoundRegistry::i()->FindClip(clip.GetValue());
        if (!audio->clip) return;
    }
    audio->Play();
}

} // namespace Audio
