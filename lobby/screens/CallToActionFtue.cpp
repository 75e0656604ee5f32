#include "lobby/screens/CallToActionFtue.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/MainEventHandler.h"
#include "lobby/shell/StartMinigameButton.h"

#include <memory>
#include <typeinfo>

namespace Lobby::Screens {
namespace {

// A step lives in its scene; the bus only passes it on.
void Post(Ftue::FtueEvent* step)
{
    // The aliasing constructor with an empty owner gives a pointer that is not null yet owns
    // nothing, so the stream never deletes the step. The scene has to keep the step alive while
    // listeners use it.
    MainEventHandler::AddToEventStream(std::shared_ptr<IMainEvent>(std::shared_ptr<void>(), static_cast<IMainEvent*>(step)));
}

// The real control's click, as the tutorial passes it on (its listeners at the time of the call).
void Click(const engine::Ref<engine::Button>& button)
{
    if (engine::Button* b = button.Get()) b->OnClick().Invoke();
}

// Offset from a rect's pivot to its centre. A 200 by 100 rect with a central pivot has XMin -100
// and YMin -50 and gives (0, 0); with the pivot in the lower left corner both minimums are 0 and
// the result is (100, 50).
glm::vec2 CentreOffset(const engine::RectTransform& rect)
{
    const engine::Rect& r = rect.GetRect();
    return {r.width * 0.5f + r.XMin(), r.height * 0.5f + r.YMin()};
}

} // namespace

void CallToActionFtueEvent::Awake()
{
    Ftue::FtueEvent::Awake();
    run_.isInit = true;
    OnDisplayCheck();
}

void CallToActionMinigameButtonInteractableFtueEvent::OnDisplayCheck()
{
    if (!minigameButtonData.startMinigameButton || !data.opensOnSelfActive) return;
    engine::Ref<CallToActionMinigameButtonInteractableFtueEvent> self(this);
    rx::Timer(data.delayDisplayView)
        .Subscribe([self](std::int64_t) {
            CallToActionMinigameButtonInteractableFtueEvent* step = self.Get();
            if (!step) return;
            // The schedule may have moved while the delay ran.
            const Shell::StartMinigameButton* button = step->minigameButtonData.startMinigameButton.Get();
            if (button && (button->Index() == 0 || button->Index() == 1)) step->Display();
        })
        .AddTo(run_.lifetime);
}

void CallToActionBaseView::Awake()
{
    engine::Ref<CallToActionBaseView> self(this);
    MainEventHandler::EventStream<Ftue::IToggleAllFtueEvent>()
        .Subscribe([self](const std::shared_ptr<Ftue::IToggleAllFtueEvent>& toggle) {
            CallToActionBaseView* view = self.Get();
            if (view && toggle) view->GetGameObject()->SetActive(!toggle->FtueEventsDisabled());
        })
        .AddTo(run_.busSubscriptions);
    MainEventHandler::EventStream<IFtuePopupDialogEvent>()
        .Subscribe([self](const std::shared_ptr<IFtuePopupDialogEvent>& popup) {
            CallToActionBaseView* view = self.Get();
            if (view && popup) view->GetGameObject()->SetActive(!popup->IsOpening());
        })
        .AddTo(run_.busSubscriptions);
}

void CallToActionBaseView::OnDestroy()
{
    run_.busSubscriptions.Dispose();
}

void CallToActionBaseView::Dispose()
{
    if (engine::GameObject* go = GetGameObject()) engine::Object::Destroy(go);
}

void CallToActionBaseView::BasePopulateView(engine::RectTransform* trans, CallToActionFtueEvent* step)
{
    engine::RectTransform* container = data.containerTransform.Get();
    if (!container || !trans || !step) return;
    container->SetParent(trans, true);
    container->SetAsLastSibling();
    container->SetLocalScale(glm::vec3(1.f));
    if (step->pointerData.forcePositionMatch) {
        container->SetAnchoredPosition(trans->AnchoredPosition());
        container->SetLocalPosition(glm::vec3(0.f));
    } else {
        container->SetLocalPosition(glm::vec3(0.f));
        container->SetAnchoredPosition(trans->AnchoredPosition());
    }
    // The pointer lives and hides with its step.
    container->SetParent(step->GetTransform(), true);
    AutoRotate(step->pointerData.pointerDirection);
}

void CallToActionBaseView::AutoRotate(CallToActionFtueEvent::PointerDirection direction)
{
    engine::RectTransform* pointer = data.pointerTransform.Get();
    if (!pointer) return;
    if (direction == CallToActionFtueEvent::PointerDirection::Up) {
        pointer->SetLocalEulerAngles({0.f, 0.f, 180.f});
        return;
    }
    if (direction == CallToActionFtueEvent::PointerDirection::Down) {
        glm::vec3 position = pointer->LocalPosition();
        position.y = -position.y;
        pointer->SetLocalPosition(position);
    }
    pointer->SetLocalEulerAngles({0.f, 0.f, 0.f});
}

// Lines up centres, not pivots: the centre of `from` is turned into a point local to `to`, added
// to the anchored position of `to`, and reduced by the centre offset of `to`. With an anchored
// position of (10, 0), a local point of (50, 20) and an offset of (30, 10) the result is (30, 10).
// A null argument gives (0, 0).
glm::vec2 CallToActionBaseView::SwitchToRectTransform(engine::RectTransform* from, engine::RectTransform* to)
{
    if (!from || !to) return {};
    const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(nullptr, from->Position()) + CentreOffset(*from);
    glm::vec2 local{};
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*to, screen, nullptr, local);
    return to->AnchoredPosition() + local - CentreOffset(*to);
}

void CallToActionHighlightOnlyView::PopulateView(CallToActionFtueEvent* data)
{
    auto* step = dynamic_cast<CallToActionHighlightOnlyFtueEvent*>(data);
    if (!step) {
        engine::Log::Error(DataMismatch);
        return;
    }
    step->AdditionalCustomOpeningEvents();
    BasePopulateView(step->pointerData.highlightedItem.Get(), step);
}

void CallToActionInteractableView::PopulateView(CallToActionFtueEvent* data)
{
    auto* step = dynamic_cast<CallToActionInteractableFtueEvent*>(data);
    if (!step) {
        engine::Log::Error(DataMismatch);
        return;
    }
    BaseInteractableSetup(step);
}

void CallToActionInteractableView::BaseInteractableSetup(CallToActionInteractableFtueEvent* data)
{
    data->AdditionalCustomOpeningEvents();
    engine::Button* real = data->interactableData.ctaButton.Get();
    engine::RectTransform* target = data->pointerData.highlightedItem.Get();
    if (!target && real) target = dynamic_cast<engine::RectTransform*>(real->GetTransform());
    BasePopulateView(target, data);

    engine::Button* own = interactableData.ctaButton.Get();
    if (!own) return;
    auto* ownRect = dynamic_cast<engine::RectTransform*>(own->GetTransform());
    engine::RectTransform* reference = data->pointerData.highlightedItem.Get();
    if (!reference && real && real->TargetGraphic())
        reference = dynamic_cast<engine::RectTransform*>(real->TargetGraphic()->GetTransform());
    if (ownRect && reference) {
        ownRect->SetRotation(reference->Rotation());
        ownRect->SetLocalScale(reference->LocalScale());
        ownRect->SetSizeDelta(reference->SizeDelta());
        if (data->pointerData.forceChildPositionMatch) {
            ownRect->SetParent(reference, true);
            ownRect->SetAnchoredPosition(reference->AnchoredPosition());
            ownRect->SetAnchors(reference->AnchorMin(), reference->AnchorMax());
            ownRect->SetPivot(reference->Pivot());
            ownRect->SetLocalPosition(glm::vec3(0.f));
            ownRect->SetParent(GetTransform(), true);
        }
    }
    AddInteractionListener(own, data);
}

void CallToActionInteractableView::AddInteractionListener(engine::Button* button, CallToActionInteractableFtueEvent* data)
{
    engine::Ref<CallToActionInteractableView> self(this);
    engine::Ref<CallToActionInteractableFtueEvent> step(data);
    button->OnClick().AddListener([self, step] {
        CallToActionInteractableView* view = self.Get();
        CallToActionInteractableFtueEvent* s = step.Get();
        if (!view || !s) return;
        if (Ftue::FtueEvent* next = s->interactableData.nextFtueEventOnClose.Get())
            view->OnInteractedClick(s->interactableData.ctaButton.Get(), next, &s->onViewClickAdditionalEvents,
                                    s->data.key);
        else
            view->OnInteractedNoChain(s);
    });
}

void CallToActionInteractableView::OnInteractedClick(engine::Button* highlightedButton, Ftue::FtueEvent* chain,
                                                     engine::UIEvent<>* thisOnClickAdditional, const std::string& key)
{
    // Saved before the chain runs, so listeners of the real control already find the step
    // recorded.
    Ftue::FtueManager::SaveFtueData(key, false);
    // The exact class: a subclass of either kind is not a valid link.
    if (chain && typeid(*chain) == typeid(Ftue::DialogFtueEvent))
        OnChainToDialogEvent(highlightedButton, static_cast<Ftue::DialogFtueEvent*>(chain));
    else if (chain && typeid(*chain) == typeid(CallToActionInteractableFtueEvent))
        OnChainToCTAEvent(highlightedButton, static_cast<CallToActionInteractableFtueEvent*>(chain));
    else
        engine::Log::Error(InvalidType);
    // Reached after the type error too, so an unsupported link still ends this step and removes
    // its pointer.
    if (thisOnClickAdditional) thisOnClickAdditional->Invoke();
    Dispose();
}

void CallToActionInteractableView::OnInteractedNoChain(Ftue::FtueEvent* ftueEvent)
{
    if (!ftueEvent) return;
    Ftue::FtueManager::SaveFtueData(ftueEvent->data.key, false);
    ftueEvent->onViewClickAdditionalEvents.Invoke();
    Dispose();
}

// With both a control and a dialog, the tap only posts the dialog, and the control is clicked when
// the dialog's clickEvent fires. With a control alone there is nothing to wait for, so it is
// clicked at once.
void CallToActionInteractableView::OnChainToDialogEvent(engine::Button* highlightedButton, Ftue::DialogFtueEvent* dialog)
{
    if (highlightedButton && dialog) {
        // The real control's action waits for the dialog's own button.
        engine::Ref<engine::Button> real(highlightedButton);
        // Earlier listeners are dropped so that posting the same dialog again does not stack up
        // clicks on the control.
        dialog->clickEvent.RemoveAllListeners();
        dialog->clickEvent.AddListener([real] { Click(real); });
        Post(dialog);
    } else if (highlightedButton) {
        highlightedButton->OnClick().Invoke();
    } else if (dialog) {
        Post(dialog);
    } else {
        engine::Log::Error(NullChain);
    }
}

void CallToActionInteractableView::OnChainToCTAEvent(engine::Button* highlightedButton, CallToActionInteractableFtueEvent* next)
{
    if (!next) {
        engine::Log::Error(NullChain);
        return;
    }
    // The handle is taken before the control's click because its listeners may destroy the next
    // step. The step's own events may do so as well, hence the second lookup before posting.
    engine::Ref<CallToActionInteractableFtueEvent> nextRef(next);
    if (highlightedButton) highlightedButton->OnClick().Invoke();
    if (CallToActionInteractableFtueEvent* n = nextRef.Get()) {
        n->onViewClickAdditionalEvents.Invoke();
        if (nextRef.Get()) Post(n);
    }
}

void CallToActionInteractableView::Dispose()
{
    if (engine::Button* own = interactableData.ctaButton.Get()) own->OnClick().RemoveAllListeners();
    CallToActionBaseView::Dispose();
}

// Accepts any interactable step first: a plain one still gets the pointer and the first button,
// and only the overlay is left out, with an error logged.
void CallToActionMinigameButtonInteractableView::PopulateView(CallToActionFtueEvent* data)
{
    auto* step = dynamic_cast<CallToActionInteractableFtueEvent*>(data);
    if (!step) {
        engine::Log::Error(MinigameDataMismatch);
        return;
    }
    BaseInteractableSetup(step);
    OverlayButtonSetup(step);
}

void CallToActionMinigameButtonInteractableView::OverlayButtonSetup(CallToActionInteractableFtueEvent* baseData)
{
    auto* data = dynamic_cast<CallToActionMinigameButtonInteractableFtueEvent*>(baseData);
    if (!data) {
        engine::Log::Error(MinigameDataMismatch);
        return;
    }
    engine::Button* overlay = minigameButtonData.overlayCtaButton.Get();
    Shell::StartMinigameButton* start = data->minigameButtonData.startMinigameButton.Get();
    if (!overlay || !start) return;
    auto* overlayRect = dynamic_cast<engine::RectTransform*>(overlay->GetTransform());
    auto* startRect = dynamic_cast<engine::RectTransform*>(start->GetTransform());
    if (!overlayRect || !startRect) return;
    overlayRect->SetSizeDelta(startRect->SizeDelta());
    overlayRect->SetAnchoredPosition(SwitchToRectTransform(startRect, overlayRect));
    const glm::vec3 local = overlayRect->LocalPosition();
    overlayRect->SetLocalPosition({local.x, 40.f, 0.f});
    AddInteractionListener(overlay, data);
}

void CallToActionMinigameButtonInteractableView::Dispose()
{
    if (engine::Button* overlay = minigameButtonData.overlayCtaButton.Get()) overlay->OnClick().RemoveAllListeners();
    CallToActionInteractableView::Dispose();
}

void ChallengeTabFtueEventContainer::InitChallengeTabFtueInfo(const std::string& challengeType)
{
    using Event = Ftue::FtueAnalyticsEvent::AnalyticsEvent;
    Ftue::DialogFtueEvent* dialog = data.challengeTabDialogEvent.Get();
    if (challengeType == "daily") {
        if (dialog) dialog->data.ftueAnalyticsEvent = Event::First24HTabOpen;
        return;
    }
    std::string_view base;
    if (challengeType == "weekly") {
        base = WeeklyKey;
        if (dialog) dialog->data.ftueAnalyticsEvent = Event::First7DTabOpen;
    } else if (challengeType == "monthly") {
        base = MonthlyKey;
        if (dialog) dialog->data.ftueAnalyticsEvent = Event::First28DTabOpen;
    } else {
        return;
    }
    if (CallToActionInteractableFtueEvent* pointer = data.challengeTabCtaEvent.Get()) {
        pointer->data.key = std::string(base) + "_CTA";
        pointer->Display();
    }
    if ((dialog = data.challengeTabDialogEvent.Get())) {
        dialog->data.key = std::string(base);
        dialog->dialogData.titleTextKey = std::string(base) + "_Title";
    }
}

} // namespace Lobby::Screens
