#pragma once
// A scene component that plays one registry sound through an audio source of its own.

#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "frame/Dependency.h"

namespace Audio {

class SoundManager;

class AudioClipPlayer : public engine::Component, public MinigameCommons::IDependency {
public:
    SoundRegistryBind clip;
    engine::Ref<engine::AudioSource> source;
    SoundOutputMixers outputMixer = SoundOutputMixers::Effects;
    bool playOnInitialize = true;

    // Routes the source to the manager's group for `outputMixer` and plays when asked to.
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    // Without a source nothing; a source without a clip takes the registry's clip for `clip`
    // (none: nothing). The mute settings are the mixer's business, not this component's.
    void Play();
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    SoundManager* _soundManager = nullptr;
};

} // namespace Audio
