#pragma once
// Sends a scene's registry sounds on the event bus. An event that no listener kept is sent again
// instead of a new one, so the sounds of a steady frame cost no allocation.

#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"

#include <memory>
#include <vector>

namespace Audio {

class SoundSender {
public:
    SoundSender() = default;
    // The kept events are a cache of this sender's own: a copy starts with none.
    SoundSender(const SoundSender&) {}
    SoundSender& operator=(const SoundSender&) { return *this; }
    SoundSender(SoundSender&&) noexcept = default;
    SoundSender& operator=(SoundSender&&) noexcept = default;

    // On the effects mixer; an empty bind sends nothing.
    void Play(const SoundRegistryBind& bind, PlayModes mode, float volume, float pitch);
    void Stop(const SoundRegistryBind& bind, PlayModes mode);

private:
    std::vector<std::shared_ptr<AudioEvent>> _plays;
    std::vector<std::shared_ptr<AudioStopEvent>> _stops;
};

} // namespace Audio
