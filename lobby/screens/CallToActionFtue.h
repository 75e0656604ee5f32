#pragma once
// The call-to-action steps of the first-time tutorial and their pointer views. A step placed
// beside a control asks to be shown when it wakes; the tutorial manager then copies a pointer
// view onto the control. The interactable kinds lay a button over the control that catches the
// player's click, marks the step shown and leads on to the next step.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "frame/ExtendedComponent.h"
#include "server/model/JsonValue.h"
#include "ui/FtueEvent.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace Lobby::Shell {
class StartMinigameButton;
}

namespace Lobby::Screens {

// Posted by the tutorial popup when it opens and when it has closed: pointers hide meanwhile.
class IFtuePopupDialogEvent : public IMainEvent {
public:
    virtual bool IsOpening() const = 0;
};

class CallToActionFtueEvent : public Ftue::FtueEvent {
public:
    enum class PointerDirection : std::int32_t { Up = 0, Down = 1 };

    struct Data {
        engine::Ref<engine::RectTransform> highlightedItem;
        PointerDirection pointerDirection = PointerDirection::Up;
        // For items whose alignment does not match the pointer's.
        bool forcePositionMatch = false;
        bool forceChildPositionMatch = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("forcePositionMatch", &Data::forcePositionMatch),
                                   JsonMember("forceChildPositionMatch", &Data::forceChildPositionMatch));
        }
    };
    Data pointerData;

    bool IsInit() const { return run_.isInit; }
    // A pointer needs no host: it checks itself as soon as it wakes.
    void Awake() override;
};

// A pointer without interaction; never marked shown, so it is offered again in a later scene.
class CallToActionHighlightOnlyFtueEvent : public CallToActionFtueEvent {};

class CallToActionInteractableFtueEvent : public CallToActionFtueEvent {
public:
    struct Data {
        // The real control under the pointer.
        engine::Ref<engine::Button> ctaButton;
        engine::Ref<Ftue::FtueEvent> nextFtueEventOnClose;
    };
    Data interactableData;

    Ftue::FtueEvent* GetObject() { return this; }
    Ftue::FtueEvent* GetChainedObjectEvent() const { return interactableData.nextFtueEventOnClose.Get(); }
};

class CallToActionMinigameButtonInteractableFtueEvent : public CallToActionInteractableFtueEvent {
public:
    struct Data {
        engine::Ref<Shell::StartMinigameButton> startMinigameButton;
    };
    Data minigameButtonData;

    // Shown only over today's or tomorrow's game (the button's index 0 or 1 when the delay ends).
    void OnDisplayCheck() override;
};

class ICallToActionFtueView {
public:
    virtual ~ICallToActionFtueView() = default;
    virtual void PopulateView(CallToActionFtueEvent* data) = 0;
};

// A pointer view copied from a template onto its step's target. While it lives it is shown
// exactly when tips are on and no tutorial dialog is open.
class CallToActionBaseView : public ExtendedComponent, public ICallToActionFtueView, public rx::IDisposable {
public:
    struct Data {
        engine::Ref<engine::RectTransform> containerTransform;
        engine::Ref<engine::RectTransform> pointerTransform;
        // Kept for the editor; the views run on real time anyway.
        bool ignoreTimeScale = true;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("ignoreTimeScale", &Data::ignoreTimeScale));
        }
    };
    Data data;

    CallToActionBaseView() = default;
    CallToActionBaseView(const CallToActionBaseView& other) = default;

    void Awake() override;
    void OnDestroy() override;

    // Destroys the view's object.
    void Dispose() override;

    void BasePopulateView(engine::RectTransform* trans, CallToActionFtueEvent* step);
    void AutoRotate(CallToActionFtueEvent::PointerDirection direction);
    // The anchored position that puts `to` over `from` on the screen.
    static glm::vec2 SwitchToRectTransform(engine::RectTransform* from, engine::RectTransform* to);

protected:
    struct Run {
        rx::CompositeDisposable busSubscriptions{};
    };
    engine::Fresh<Run> run_;
};

class CallToActionHighlightOnlyView : public CallToActionBaseView {
public:
    static constexpr std::string_view DataMismatch = "CALL TO ACTION: DATA TYPE DOES NOT MATCH! RETURNING!";
    void PopulateView(CallToActionFtueEvent* data) override;
};

class CallToActionInteractableView : public CallToActionBaseView {
public:
    static constexpr std::string_view DataMismatch =
        "CALL TO ACTION INTERACTABLE VIEW: DATA TYPE DOES NOT MATCH! RETURNING!";
    static constexpr std::string_view NullChain = "CallToActionInteractable has null Onclick and/or ftueevent";
    static constexpr std::string_view InvalidType = "INVALID TYPE";

    struct Data {
        // The view's own click-catching button, laid over the real one.
        engine::Ref<engine::Button> ctaButton;
    };
    Data interactableData;

    CallToActionInteractableView() = default;
    CallToActionInteractableView(const CallToActionInteractableView& other) = default;

    void PopulateView(CallToActionFtueEvent* data) override;
    // Removes the listeners of its buttons, then destroys the view.
    void Dispose() override;

    void BaseInteractableSetup(CallToActionInteractableFtueEvent* data);
    void OnInteractedClick(engine::Button* highlightedButton, Ftue::FtueEvent* chain,
                           engine::UIEvent<>* thisOnClickAdditional, const std::string& key);
    void OnInteractedNoChain(Ftue::FtueEvent* ftueEvent);
    void OnChainToDialogEvent(engine::Button* highlightedButton, Ftue::DialogFtueEvent* dialog);
    void OnChainToCTAEvent(engine::Button* highlightedButton, CallToActionInteractableFtueEvent* next);

protected:
    // The listener every click-catching button of the view gets.
    void AddInteractionListener(engine::Button* button, CallToActionInteractableFtueEvent* data);
};

class CallToActionMinigameButtonInteractableView : public CallToActionInteractableView {
public:
    static constexpr std::string_view MinigameDataMismatch =
        "CALL TO ACTION MINIGAME INTERACTABLE VIEW: DATA TYPE DOES NOT MATCH! RETURNING!";

    struct Data {
        // A second click-catcher laid over the start button itself.
        engine::Ref<engine::Button> overlayCtaButton;
    };
    Data minigameButtonData;

    CallToActionMinigameButtonInteractableView() = default;
    CallToActionMinigameButtonInteractableView(const CallToActionMinigameButtonInteractableView& other) = default;

    void PopulateView(CallToActionFtueEvent* data) override;
    void Dispose() override;
    void OverlayButtonSetup(CallToActionInteractableFtueEvent* baseData);
};

// The pair of steps each challenge tab carries; their keys follow the tab's challenge type.
class ChallengeTabFtueEventContainer : public engine::Component {
public:
    static constexpr std::string_view WeeklyKey = "FTUE_Weekly_Challenge";
    static constexpr std::string_view MonthlyKey = "FTUE_Monthly_Challenge";

    struct Data {
        engine::Ref<CallToActionInteractableFtueEvent> challengeTabCtaEvent;
        engine::Ref<Ftue::DialogFtueEvent> challengeTabDialogEvent;
    };
    Data data;

    // `challengeType` in lower case ("daily", "weekly", "monthly").
    void InitChallengeTabFtueInfo(const std::string& challengeType);
};

} // namespace Lobby::Screens
