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
#include <vector>

enum class PopupState : std::int32_t {
    Appearing = 1,
    Appeared = 2,
    Hiding = 3,
    Hided = 4,
};


class GUIPopup : public ExtendedComponent {
public:
    // End state shows the popup, begin state hides it.
    engine::Ref<MBTweenAnimationAbstract> showHideAnimation;

    GUIPopup() = default;
    // Copies the editor data; the copy starts with its own state and no subscriptions.
    GUIPopup(const GUIPopup& other) = default;

    rx::ReadOnlyReactiveProperty<PopupState> State() const { return state; }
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

    engine::Fresh<rx::ReactiveProperty<PopupState>, PopupState::Hided> state;

private:
    // A popup shown before its first frame has run still hears its animation end.
    void SubscribeToAnimation();
    // Not OnOnDestroy: re-subscribing must not run what subclasses do when the popup goes.
    void UnsubscribeFromAnimation();

    struct Run {
        std::vector<engine::Ref<Ftue::DialogFtueEvent>> dialogFtueEvents;
        engine::Ref<MBTweenAnimationAbstract> subscribedAnimation;
        engine::Event<>::Id hidedListener = 0;
        engine::Event<>::Id shownListener = 0;
    };
    engine::Fresh<Run> run_;
};
