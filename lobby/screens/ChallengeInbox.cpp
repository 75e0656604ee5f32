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
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _inboxController = container ? container->GetService<Logic::InboxController>() : nullptr;
    _mainUiView = container ? container->GetService<Shell::MainUIView>() : nullptr;
    _partsGestureSwitcher = container ? container->GetService<PartsGestureSwitcher>() : nullptr;
    if (!_inboxController) return;
    if (lifetime) {
        engine::Ref<ChallengeInboxViewController> self(this);
        _inboxController->OnInboxUpdated()
            .Subscribe([self](const rx::Unit&) {
                if (ChallengeInboxViewController* controller = self.Get()) controller->ProcessInboxMessages();
            })
            .AddTo(*lifetime);
    }
    ProcessInboxMessages();
}

void ChallengeInboxViewController::ProcessInboxMessages()
{
    if (!_inboxController) return;
    std::vector<InboxMessage> list = _inboxController->GetMessages(ChallengeMessageType);
    std::erase_if(list, [this](const InboxMessage& m) {
        return std::find(_collectedIds.begin(), _collectedIds.end(), m.Id) != _collectedIds.end();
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
        if (_currentView) OnViewHidden();
        _showViewDisposable.Dispose();
        _waiting = true;
        if (!_mainUiView) return;
        engine::Ref<ChallengeInboxViewController> self(this);
        rx::Disposable subscription = _mainUiView->CurrentPart().Subscribe(
            [self, daily, weekly, milestones, list](Shell::MainUIViewPart* part) {
                ChallengeInboxViewController* controller = self.Get();
                if (!controller || !controller->_waiting || !part) return;
                const Shell::PartTypes type = part->PartType();
                if (type == Shell::PartTypes::Shop || type == Shell::PartTypes::Spin) return;
                controller->_waiting = false;
                controller->_showViewDisposable.Dispose();
                controller->ShowView(daily, weekly, milestones, list);
            });
        // The part shown already may have ended the wait inside Subscribe.
        if (_waiting)
            _showViewDisposable = std::move(subscription);
        else
            subscription.Dispose();
        return;
    }
    if (milestones.empty()) return;
    for (const InboxMessage& m : milestones) _collectedIds.push_back(m.Id);
    _inboxController->CollectInbox(std::move(milestones));
}

void ChallengeInboxViewController::ShowView(std::optional<InboxMessage> daily, std::optional<InboxMessage> weekly,
                                            std::vector<InboxMessage> milestones, std::vector<InboxMessage> all)
{
    engine::GameObject* prototype = _viewTemplate.Get();
    engine::GameObject* copy = prototype ? engine::Object::Instantiate(prototype, GetTransform()->Parent(), false) : nullptr;
    if (copy) {
        copy->SetActive(true);
        if (_container) _container->Appropriate(copy);
        _currentView = copy->GetComponent<ChallengeInboxView>();
        if (ChallengeInboxView* view = _currentView.Get()) view->Show(daily, weekly, milestones, this);
    }
    for (const InboxMessage& m : all) _collectedIds.push_back(m.Id);
    if (_inboxController) _inboxController->CollectInbox(std::move(all));
    if (_partsGestureSwitcher && _currentView) _partsGestureSwitcher->AddLocker(_currentView.Get());
}

void ChallengeInboxViewController::OnViewHidden()
{
    ChallengeInboxView* view = _currentView.Get();
    _currentView = nullptr;
    if (!view) return;
    if (_partsGestureSwitcher) _partsGestureSwitcher->RemoveLocker(view);
    if (_container)
        _container->Destroy(view->GetGameObject());
    else
        engine::Object::Destroy(view->GetGameObject());
}

// ChallengeInboxView --------------------------------------------------------------------------------

void ChallengeInboxView::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (engine::Button* ok = _okButton.Get()) ok->OnClick().AddListener(this, &ChallengeInboxView::OnCloseClick);
    _analyticsAggregator = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
    _mainUiView = container ? container->GetService<Shell::MainUIView>() : nullptr;
}

void ChallengeInboxView::Dispose()
{
    if (engine::Button* ok = _okButton.Get()) ok->OnClick().RemoveListener(this, &ChallengeInboxView::OnCloseClick);
    if (MBTweenAnimation* anim = _showHideAnim.Get(); anim && _hiddenListener) anim->OnBeginStateSet.Remove(_hiddenListener);
    _hiddenListener = 0;
}

float ChallengeInboxView::DelayAt(const std::vector<float>& delays, std::size_t index)
{
    return index < delays.size() ? delays[index] : 0.f;
}

void ChallengeInboxView::Show(const std::optional<InboxMessage>& daily, const std::optional<InboxMessage>& weekly,
                              const std::vector<InboxMessage>& milestones, ChallengeInboxViewController* viewController)
{
    _viewController = viewController;
    _analyticsParameters.clear();
    std::vector<MBTweenAnimation*> blocks;
    auto result = [&](const std::optional<InboxMessage>& message, const engine::Ref<engine::Text>& position,
                      const engine::Ref<engine::Text>& score, const engine::Ref<MBTweenAnimation>& anim, const char* parameter) {
        if (message) {
            SetLabel(position, DataText(*message, "position"));
            const std::string scoring = DataText(*message, "scoring");
            SetLabel(score, scoring);
            if (anim) blocks.push_back(anim.Get());
            _analyticsParameters.emplace_back(parameter, scoring);
        } else {
            if (anim) anim->SetBeginStateImmediately();
            _analyticsParameters.emplace_back(parameter, "-1");
        }
    };
    result(daily, _dailyPositionLabel, _dailyScoreLabel, _dailyRootAnim, "score_daily");
    result(weekly, _weeklyPositionLabel, _weeklyScoreLabel, _weeklyRootAnim, "score_weekly");
    const bool reached = !milestones.empty();
    MBTweenAnimation* shown = (reached ? _milestoneRewardAnim : _textWithoutMilestoneAnim).Get();
    MBTweenAnimation* hidden = (reached ? _textWithoutMilestoneAnim : _milestoneRewardAnim).Get();
    if (shown) blocks.push_back(shown);
    if (hidden) hidden->SetBeginStateImmediately();
    _analyticsParameters.emplace_back("milestone_type", reached ? milestones.front().Name.value_or(std::string()).str()
                                                                : std::string(weekly ? "others" : "none"));
    std::string screen;
    if (Shell::MainUIViewPart* part = _mainUiView ? _mainUiView->GetActivePart() : nullptr) {
        if (part->PartType() == Shell::PartTypes::Leaders) screen = "leaders_screen";
        else if (part->PartType() == Shell::PartTypes::Game) screen = "main_screen";
    }
    _analyticsParameters.emplace_back("triggered_screen", std::move(screen));
    Send("challenge_result_screen_open");
    if (_okButtonAnim) blocks.push_back(_okButtonAnim.Get());
    if (MBTweenAnimation* anim = _showHideAnim.Get()) anim->SetEndState(0.f);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const float delay = DelayAt(_animationDelays, i);
        for (TweenEntry& entry : blocks[i]->Tweens()) entry.delay += delay;
        blocks[i]->SetEndState(0.f);
    }
}

void ChallengeInboxView::Send(std::string_view eventName) const
{
    if (!_analyticsAggregator) return;
    auto event = _analyticsAggregator->GetEvent(eventName);
    for (const auto& [name, value] : _analyticsParameters) event.AddParam(name, value);
    event.Send();
}

void ChallengeInboxView::OnCloseClick()
{
    if (_closing) return;
    _closing = true;
    Send("challenge_result_screen_closed");
    MBTweenAnimation* anim = _showHideAnim.Get();
    engine::Ref<ChallengeInboxViewController> controller = _viewController;
    if (!anim) {
        if (ChallengeInboxViewController* c = controller.Get()) c->OnViewHidden();
        return;
    }
    _hiddenListener = anim->OnBeginStateSet.Add([controller] {
        if (ChallengeInboxViewController* c = controller.Get()) c->OnViewHidden();
    });
    anim->SetBeginState(0.f);
}

} // namespace Lobby::Screens
