#include "services/SoundSender.h"

#include "frame/MainEventHandler.h"

namespace Audio {

namespace {

// A listener that keeps an event (a delayed play, say) holds a second reference to it; only events
// nobody else holds are handed out again.
template <class Event>
std::shared_ptr<Event> Reusable(std::vector<std::shared_ptr<Event>>& events)
{
    for (const auto& e : events)
        if (e.use_count() == 1) return e;
    return events.emplace_back(std::make_shared<Event>());
}

} // namespace

void SoundSender::Play(const SoundRegistryBind& bind, PlayModes mode, float volume, float pitch)
{
    if (bind.IsEmpty()) return;
    std::shared_ptr<AudioEvent> event = Reusable(_plays);
    event->audioClipName = bind.crumbs.back();
    event->mode = mode;
    event->mixer = SoundOutputMixers::Effects;
    event->volume = volume;
    event->pitch = pitch;
    MainEventHandler::AddToEventStream(std::move(event));
}

void SoundSender::Stop(const SoundRegistryBind& bind, PlayModes mode)
{
    if (bind.IsEmpty()) return;
    std::shared_ptr<AudioStopEvent> event = Reusable(_stops);
    event->audioClipName = bind.crumbs.back();
    event->mode = mode;
    MainEventHandler::AddToEventStream(std::move(event));
}

} // namespace Audio
