#pragma once
// Base of every animated popup: one show/hide tween animation shows and hides it, and its state
// is published as a reactive PopupState. Every popup starts hidden.

#include "engine/core/Fresh.h"
#include "engine/core/Event.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenAnimation.h"
#include "ui/FtueEvent.h"

#include <cstdint>
#include <tuple>
#include <vector>

enum class PopupState : std::int32_t {
    Appearing = 1,
    Appeared = 2,
    Hiding = 3,
    Hided = 4,
};


class GUIPopup : public ExtendedComponent {
public:
    // Not `data`: the popups derived from this one keep theirs under that name.
    struct Data {
        // End state shows the popup, begin state hides it.
        engine::Ref<MBTweenAnimationAbstract> showHideAnimation;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data popupData;

    GUIPopup() = default;
    // Copies the editor data; the copy starts with its own state and no subscriptions.
    GUIPopup(const GUIPopup& other) = default;

    rx::ReadOnlyReactiveProperty<PopupState> State() const { return run_.state; }
    bool IsVisible() const;

    virtual void HidePopup();
    virtual void ShowPopup() { ShowPopup(0.f); }
    virtual void ShowPopup(float delay);

protected:
    void Awake() override { OnAwake(); }
    void Start() override { OnStart(); }
    void OnDestroy() override { OnOnDestroy(); }

    virtual void OnStart();
    virtual void OnOnDestroy();
    virtual void OnAwake();
    virtual void OnHided();
    virtual void OnShown();

    // The current state without taking a view of the property.
    PopupState CurrentState() const { return run_.state.Value(); }
    // Completes the state's subscribers: the popup is going for good.
    void DisposeState() { run_.state.Dispose(); }

private:
    // A popup shown before its first frame has run still hears its animation end.
    void SubscribeToAnimation();
    // Not OnOnDestroy: re-subscribing must not run what subclasses do when the popup goes.
    void UnsubscribeFromAnimation();

    struct Run {
        rx::ReactiveProperty<PopupState> state{PopupState::Hided};
        std::vector<engine::Ref<Ftue::DialogFtueEvent>> dialogFtueEvents;
        engine::Ref<MBTweenAnimationAbstract> subscribedAnimation;
        engine::Event<>::Id hidedListener = 0;
        engine::Event<>::Id shownListener = 0;
    };
    engine::Fresh<Run> run_;
};
