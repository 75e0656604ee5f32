/*
 * Drives the registered audio sources from two frame hooks: one advances them at frame start, the
 * other gathers their voices at frame end into one list and passes it to the current back end. The
 * sources, the back end and the voice id counter share one State held by the engine context.
 * Registering a source adds the hooks if they are missing. Since a back end receives the whole
 * list on every Sync, one swapped in during a run needs no hand-over from the one it replaces.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {

class SilentAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    void Sync(std::span<const AudioSource::Voice>) override {}
};

// The audio of this run: an engine reset destroys it with the engine context, closing a window
// back end's device, so the next run starts silent with no sources, hooks or voice ids.
struct State {
    State()
    {
        // A quitting game goes quiet before its scenes are torn down.
        quitting = Application::Quitting().Add([] { AudioSystem::UseSilentBackend(); });
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The event belongs to the application's state, which outlives this one, so the handler has to
    // be taken out here.
    ~State() { Application::Quitting().Remove(quitting); }

    std::vector<AudioSource*> sources;
    std::vector<AudioSource::Voice> voices;
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    Engine::HookId advanceHook = 0, syncHook = 0;
    std::uint64_t nextVoiceId = 0;
    Event<>::Id quitting = 0;
};

State& S()
{
    return EngineContext::Get<State>();
}

void Advance()
{
    State& s = S();
    const float dt = Time::UnscaledDeltaTime();
    // Indexed, with the size read again on each pass: a source registered during Advance may make
    // the vector reallocate, which would invalidate iterators.
    for (std::size_t i = 0; i < s.sources.size(); ++i) s.sources[i]->Advance(dt);
}

void Sync()
{
    State& s = S();
    // Clearing keeps the capacity, so the same buffer serves frame after frame.
    s.voices.clear();
    for (AudioSource* source : s.sources) source->CollectVoices(s.voices);
    s.backend->Sync(s.voices);
}

void EnsureHooks()
{
    State& s = S();
    // An id of 0 means not added yet, so repeated registrations do not add a second hook.
    if (s.advanceHook == 0) s.advanceHook = Engine::AddHook(FramePhase::FrameStart, Advance);
    if (s.syncHook == 0) s.syncHook = Engine::AddHook(FramePhase::FrameEnd, Sync);
}

} // namespace

bool AudioSystem::UseSdlBackend()
{
    auto backend = SdlAudioBackend::Open();
    if (!backend) return false;
    // Assigned after Open has succeeded, so a failure leaves the current back end in place.
    S().backend = std::move(backend);
    return true;
}

void AudioSystem::UseSilentBackend()
{
    S().backend = std::make_unique<SilentAudioBackend>();
}

const char* AudioSystem::BackendName()
{
    return S().backend->Name();
}

int AudioSystem::BackendVoiceCount()
{
    if (auto* sdl = dynamic_cast<SdlAudioBackend*>(S().backend.get())) return sdl->VoiceCount();
    return 0;
}

int AudioSystem::LiveSourceCount()
{
    return int(S().sources.size());
}

void AudioSystem::Register(AudioSource* source)
{
    State& s = S();
    EnsureHooks();
    // A source registered twice is stored once; otherwise it would advance twice per frame.
    if (std::find(s.sources.begin(), s.sources.end(), source) == s.sources.end()) s.sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source)
{
    std::erase(S().sources, source);
}

std::uint64_t AudioSystem::NextVoiceId()
{
    // Incremented before it is returned, so the first id of a run is 1.
    return ++S().nextVoiceId;
}

} // namespace engine
