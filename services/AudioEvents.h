#pragma once
// Play and stop requests for registry sounds, posted on the event bus.

#include "frame/MessageEvent.h"

#include <string>

namespace Audio {

enum class PlayModes { None = 0, Single = 1, OnlyOne = 2, Loop = 3 };
enum class SoundOutputMixers { Effects = 0, Music = 1 };

} // namespace Audio

class AudioEvent : public IMainEvent {
public:
    std::string audioClipName;
    Audio::PlayModes mode = Audio::PlayModes::Single;
    Audio::SoundOutputMixers mixer = Audio::SoundOutputMixers::Effects;
    float volume = 1.f;
    float pitch = 1.f;
};

class AudioStopEvent : public IMainEvent {
public:
    std::string audioClipName;
    // Not read.
    Audio::PlayModes mode = Audio::PlayModes::Single;
};
