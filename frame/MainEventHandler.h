#pragma once
// The application's one global event bus: events posted with AddToEventStream reach, at once and
// in subscription order, every current subscriber of their class or of a base class.

#include "engine/core/Component.h"
#include "engine/rx/Subject.h"
#include "frame/MessageEvent.h"

#include <memory>
#include <type_traits>

class MainEventHandler : public engine::Component {
public:
    MainEventHandler() = default;
    // A copy is a new, empty bus (which then removes itself when a bus already exists).
    MainEventHandler(const MainEventHandler&) = delete;
    static constexpr bool CopyStartsFresh = true;

    // True when the bus exists; otherwise creates the persistent "MainEventHandler" object.
    static bool Initialize();
    static MainEventHandler* Instance() { return _instance; }

    // Delivers `event` to every current subscriber before returning true; false (the event is
    // lost) when there is no bus. Nothing is caught: what a subscriber throws reaches the poster.
    static bool AddToEventStream(std::shared_ptr<IMainEvent> event);

    // The events of class T and its subclasses. Each subscription adds a handler to the bus that
    // exists when it is made (none: it never delivers); disposing it removes the handler.
    template <class T>
        requires std::is_base_of_v<IMainEvent, T>
    static rx::Observable<std::shared_ptr<T>> EventStream();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline MainEventHandler* _instance = nullptr;
    rx::Subject<std::shared_ptr<IMainEvent>> _EventStream;
};

namespace EventBusDetail {
// Passes on the bus events that are a T.
template <class T>
class EventFilter final : public rx::IObserver<std::shared_ptr<IMainEvent>> {
public:
    explicit EventFilter(rx::Ref<rx::IObserver<std::shared_ptr<T>>> downstream) : _downstream(std::move(downstream)) {}
    void OnNext(const std::shared_ptr<IMainEvent>& event) override
    {
        if constexpr (std::is_same_v<T, IMainEvent>) {
            _downstream->OnNext(event);
        } else if (auto typed = std::dynamic_pointer_cast<T>(event)) {
            _downstream->OnNext(typed);
        }
    }
    void OnError(const std::exception_ptr& error) override { _downstream->OnError(error); }
    void OnCompleted() override { _downstream->OnCompleted(); }
    void OnDetached() override { _downstream->OnDetached(); }

private:
    rx::Ref<rx::IObserver<std::shared_ptr<T>>> _downstream;
};
} // namespace EventBusDetail

template <class T>
    requires std::is_base_of_v<IMainEvent, T>
rx::Observable<std::shared_ptr<T>> MainEventHandler::EventStream()
{
    return rx::Create<std::shared_ptr<T>>([](const rx::Ref<rx::IObserver<std::shared_ptr<T>>>& observer) {
        if (!_instance) return rx::Disposable();
        return _instance->_EventStream.Subscribe(
            rx::Ref<rx::IObserver<std::shared_ptr<IMainEvent>>>(rx::MakeRef<EventBusDetail::EventFilter<T>>(observer)));
    });
}
