#include "lobby/screens/ChallengeInbox.h"

#include "engine/core/GameObject.h"
#include "frame/DependancyContainer.h"
#include "ui/PartsGestureSwitcher.h"
#include "lobby/logic/InboxController.h"
#include "lobby/shell/MainUIView.h"
#include "services/AnalyticsAggregator.h"

#include <algorithm>

namespace Lobby::Screens {
namespace {

// A member of the message's data as text: texts as they are, numbers written out, else empty.
std::string DataText(const InboxMessage& message, const char* member)
{
    // Data that is absent or not an object counts as having no members. Strings are read with get
    // because dump would put them in quotes, while a number such as 3 is written by dump as plain
    // "3".
    if (!message.Data || !message.Data->is_object()) return {};
    const auto& tree = message.Data->Tree();
    auto it = tree.find(member);
    if (it == tree.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

void SetLabel(const engine::Ref<engine::Text>& label, std::string text)
{
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

} // namespace

// ChallengeInboxViewController ---------------------------------------------------------------------

void ChallengeInboxViewController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                        rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.inboxController = container ? container->GetService<Logic::InboxController>() : nullptr;
    run_.mainUiView = container ? container->GetService<Shell::MainUIView>() : nullptr;
    run_.partsGestureSwitcher = container ? container->GetService<PartsGestureSwitcher>() : nullptr;
    if (!run_.inboxController) return;
    if (lifetime) {
        engine::Ref<ChallengeInboxViewController> self(this);
        run_.inboxController->OnInboxUpdated()
            .Subscribe([self](const rx::Unit&) {
                if (ChallengeInboxViewController* controller = self.Get()) controller->ProcessInboxMessages();
            })
            .AddTo(*lifetime);
    }
    ProcessInboxMessages();
}

void ChallengeInboxViewController::ProcessInboxMessages()
{
    if (!run_.inboxController) return;
    std::vector<InboxMessage> list = run_.inboxController->GetMessages(ChallengeMessageType);
    std::erase_if(list, [this](const InboxMessage& m) {
        return std::find(run_.collectedIds.begin(), run_.collectedIds.end(), m.Id) != run_.collectedIds.end();
    });
    std::optional<InboxMessage> daily, weekly, monthly;
    std::vector<InboxMessage> milestones;
    for (const InboxMessage& message : list) {
        const std::string name = message.Name.value_or(std::string());
        if (name.find("daily") != std::string::npos)
            daily = message;
        else if (name.find("weekly") != std::string::npos)
            weekly = message;
        else if (name.find("monthly") != std::string::npos)
            monthly = message;
        else
            milestones.push_back(message);
    }
    if (daily || weekly || monthly) {
        if (run_.currentView) OnViewHidden();
        run_.showViewDisposable.Dispose();
        run_.waiting = true;
        if (!run_.mainUiView) return;
        engine::Ref<ChallengeInboxViewController> self(this);
        rx::Disposable subscription = run_.mainUiView->CurrentPart().Subscribe(
            [self, daily, weekly, milestones, list](Shell::MainUIViewPart* part) {
                ChallengeInboxViewController* controller = self.Get();
                if (!controller || !controller->run_.waiting || !part) return;
                const Shell::PartTypes type = part->PartType();
                if (type == Shell::PartTypes::Shop || type == Shell::PartTypes::Spin) return;
                controller->run_.waiting = false;
                controller->run_.showViewDisposable.Dispose();
                controller->ShowView(daily, weekly, milestones, list);
            });
        // The part shown already may have ended the wait inside Subscribe.
        if (run_.waiting)
            run_.showViewDisposable = std::move(subscription);
        else
            subscription.Dispose();
        return;
    }
    if (milestones.empty()) return;
    for (const InboxMessage& m : milestones) run_.collectedIds.push_back(m.Id);
    run_.inboxController->CollectInbox(std::move(milestones));
}

void ChallengeInboxViewController::ShowView(std::optional<InboxMessage> daily, std::optional<InboxMessage> weekly,
                                            std::vector<InboxMessage> milestones, std::vector<InboxMessage> all)
{
    engine::GameObject* prototype = data.viewTemplate.Get();
    engine::GameObject* copy = prototype ? engine::Object::Instantiate(prototype, GetTransform()->Parent(), false) : nullptr;
    if (copy) {
        copy->SetActive(true);
        if (run_.container) run_.container->Appropriate(copy);
        run_.currentView = copy->GetComponent<ChallengeInboxView>();
        if (ChallengeInboxView* view = run_.currentView.Get()) view->Show(daily, weekly, milestones, this);
    }
    for (const InboxMessage& m : all) run_.collectedIds.push_back(m.Id);
    if (run_.inboxController) run_.inboxController->CollectInbox(std::move(all));
    if (run_.partsGestureSwitcher && run_.currentView) run_.partsGestureSwitcher->AddLocker(run_.currentView.Get());
}

void ChallengeInboxViewController::OnViewHidden()
{
    ChallengeInboxView* view = run_.currentView.Get();
    run_.currentView = nullptr;
    if (!view) return;
    if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->RemoveLocker(view);
    if (run_.container)
        run_.container->Destroy(view->GetGameObject());
    else
        engine::Object::Destroy(view->GetGameObject());
}

// ChallengeInboxView --------------------------------------------------------------------------------

void ChallengeInboxView::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (engine::Button* ok = data.okButton.Get()) ok->OnClick().AddListener(this, &ChallengeInboxView::OnCloseClick);
    run_.analyticsAggregator = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
    run_.mainUiView = container ? container->GetService<Shell::MainUIView>() : nullptr;
}

void ChallengeInboxView::Dispose()
{
    if (engine::Button* ok = data.okButton.Get()) ok->OnClick().RemoveListener(this, &ChallengeInboxView::OnCloseClick);
    if (MBTweenAnimation* anim = data.showHideAnim.Get(); anim && run_.hiddenListener)
        anim->OnBeginStateSet.Remove(run_.hiddenListener);
    run_.hiddenListener = 0;
}

// Blocks beyond the end of the list start without extra delay: with delays {0, 0.3}, index 2 gives
// 0.
float ChallengeInboxView::DelayAt(const std::vector<float>& delays, std::size_t index)
{
    return index < delays.size() ? delays[index] : 0.f;
}

void ChallengeInboxView::Show(const std::optional<InboxMessage>& daily, const std::optional<InboxMessage>& weekly,
                              const std::vector<InboxMessage>& milestones, ChallengeInboxViewController* viewController)
{
    run_.viewController = viewController;
    run_.analyticsParameters.clear();
    std::vector<MBTweenAnimation*> blocks;
    auto result = [&](const std::optional<InboxMessage>& message, const engine::Ref<engine::Text>& position,
                      const engine::Ref<engine::Text>& score, const engine::Ref<MBTweenAnimation>& anim, const char* parameter) {
        if (message) {
            SetLabel(position, DataText(*message, "position"));
            const std::string scoring = DataText(*message, "scoring");
            SetLabel(score, scoring);
            if (anim) blocks.push_back(anim.Get());
            run_.analyticsParameters.emplace_back(parameter, scoring);
        } else {
            if (anim) anim->SetBeginStateImmediately();
            run_.analyticsParameters.emplace_back(parameter, "-1");
        }
    };
    result(daily, data.dailyPositionLabel, data.dailyScoreLabel, data.dailyRootAnim, "score_daily");
    result(weekly, data.weeklyPositionLabel, data.weeklyScoreLabel, data.weeklyRootAnim, "score_weekly");
    const bool reached = !milestones.empty();
    MBTweenAnimation* shown = (reached ? data.milestoneRewardAnim : data.textWithoutMilestoneAnim).Get();
    MBTweenAnimation* hidden = (reached ? data.textWithoutMilestoneAnim : data.milestoneRewardAnim).Get();
    if (shown) blocks.push_back(shown);
    if (hidden) hidden->SetBeginStateImmediately();
    run_.analyticsParameters.emplace_back("milestone_type", reached
                                                                ? milestones.front().Name.value_or(std::string()).str()
                                                                : std::string(weekly ? "others" : "none"));
    std::string screen;
    if (Shell::MainUIViewPart* part = run_.mainUiView ? run_.mainUiView->GetActivePart() : nullptr) {
        if (part->PartType() == Shell::PartTypes::Leaders) screen = "leaders_screen";
        else if (part->PartType() == Shell::PartTypes::Game) screen = "main_screen";
    }
    run_.analyticsParameters.emplace_back("triggered_screen", std::move(screen));
    Send("challenge_result_screen_open");
    if (data.okButtonAnim) blocks.push_back(data.okButtonAnim.Get());
    if (MBTweenAnimation* anim = data.showHideAnim.Get()) anim->SetEndState(0.f);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const float delay = DelayAt(data.animationDelays, i);
        for (TweenEntry& entry : blocks[i]->Tweens()) entry.delay += delay;
        blocks[i]->SetEndState(0.f);
    }
}

void ChallengeInboxView::Send(std::string_view eventName) const
{
    if (!run_.analyticsAggregator) return;
    auto event = run_.analyticsAggregator->GetEvent(eventName);
    for (const auto& [name, value] : run_.analyticsParameters) event.AddParam(name, value);
    event.Send();
}

void ChallengeInboxView::OnCloseClick()
{
    if (run_.closing) return;
    run_.closing = true;
    Send("challenge_result_screen_closed");
    MBTweenAnimation* anim = data.showHideAnim.Get();
    engine::Ref<ChallengeInboxViewController> controller = run_.viewController;
    if (!anim) {
        if (ChallengeInboxViewController* c = controller.Get()) c->OnViewHidden();
        return;
    }
    run_.hiddenListener = anim->OnBeginStateSet.Add([controller] {
        if (ChallengeInboxViewController* c = controller.Get()) c->OnViewHidden();
    });
    anim->SetBeginState(0.f);
}

} // namespace Lobby::Screens
