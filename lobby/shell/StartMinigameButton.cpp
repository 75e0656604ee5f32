#include "lobby/shell/StartMinigameButton.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/rx/FrameScheduler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "frame/FixMe.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/UserController.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainViewSpinPart.h"
#include "lobby/shell/ResourceSpendViewController.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/SpritesProvider.h"
#include "services/TextProvider.h"

#include <array>
#include <chrono>
#include <string>

namespace Lobby::Shell {
namespace {

constexpr std::array<std::string_view, 12> MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                         "July",    "August",   "September", "October", "November", "December"};

// "MMMM dd" in the invariant culture.
std::string MonthDay(const Model::Generated::DateTime& date)
{
    const int month = date.Month();
    const int day = date.Day();
    std::string text(month >= 1 && month <= 12 ? MonthNames[static_cast<std::size_t>(month - 1)] : std::string_view());
    text += ' ';
    if (day < 10) text += '0';
    text += std::to_string(day);
    return text;
}

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active)
{
    for (const auto& object : objects)
        if (engine::GameObject* go = object.Get()) go->SetActive(active);
}

void SetMaterial(const engine::Ref<engine::Text>& label, const engine::Ref<engine::Material>& material)
{
    if (engine::Text* text = label.Get()) text->SetMaterial(material.Get());
}

} // namespace

StartMinigameButton::StartMinigameButton(const StartMinigameButton& other) = default;

void StartMinigameButton::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                               rx::CompositeDisposable* lifetime)
{
    _lifeTime = MinigameCommons::ContainerHandle(container, lifetime);
    _focusId = engine::Animator::StringToHash(FocusParameter);
    _userController = container->GetService<Logic::UserController>();
    _configuration = container->GetService<Model::Generated::Configuration>();
    _challengesController = container->GetService<Logic::ChallengesController>();
    _resourceSpendViewController = container->GetService<ResourceSpendViewController>();
    _switchMainViewStatesBar = container->GetService<SwitchMainViewStatesBar>();
    _mainUiView = container->GetService<MainUIView>();
    _serverTimeController = container->GetService<Server::ServerTimeController>();
    if (engine::Text* time = _challengeTimeText.Get()) _fontMaterialChallengeTime = time->GetMaterial();
    _challenge = _challengesController ? _challengesController->GetChallengeController(std::string_view(_challengeType))
                                       : nullptr;
    UpdateTimerLabel(_serverTimeController, _challenge);
    const engine::Ref<StartMinigameButton> self(this);
    rx::Interval(0.5)
        .Subscribe([self](std::int64_t) {
            if (StartMinigameButton* button = self.Get()) button->UpdateTimerLabel(button->_serverTimeController, button->_challenge);
        })
        .AddTo(*lifetime);
}

void StartMinigameButton::Init(ScheduledGame scheduledGame, int index)
{
    _scheduledGame = std::move(scheduledGame);
    _index = index;
    if (_isChallenge) {
        SetMaterial(_dateLabel, _fontMaterialLabelChallenge);
        SetMaterial(_bestScoreLabel, _fontMaterialScoreChallenge);
        SetAll(_backgroundChallenges, true);
        SetAll(_backgroundArcades, false);
        SetAll(_alarmObjects, false);
    } else {
        SetMaterial(_dateLabel, _fontMaterialLabelArcade);
        SetMaterial(_bestScoreLabel, _fontMaterialScoreArcade);
        SetAll(_backgroundChallenges, false);
        SetAll(_backgroundArcades, true);
    }
    const std::string name = _scheduledGame ? _scheduledGame->Minigame.Name().Value().value_or(std::string()) : std::string();
    if (engine::Text* first = _nameFirstLabel.Get()) first->SetText(TextProvider::GetMinigameNameFirstWord(name));
    if (engine::Text* second = _nameSecondLabel.Get()) second->SetText(TextProvider::GetMinigameNameSecondWord(name));

    if (engine::GameObject* prototype = _boosterPrototype.Get()) {
        if (_configuration && _userController && _lifeTime) {
            for (const Model::Generated::Booster& booster : _configuration->GetBoostersByTier(0)) {
                if (booster.Name.value_or(std::string()).find("Universal") == std::string::npos) continue;
                engine::GameObject* copy = engine::Object::Instantiate(prototype, prototype->GetTransform()->Parent(), false);
                if (auto* badge = copy ? copy->GetComponent<MinigameButtonBoosterView>() : nullptr)
                    badge->SetBooster(_configuration, &_userController->User, booster, _lifeTime.Subscriptions());
            }
        }
        prototype->SetActive(false);
    }

    if (engine::Text* date = _dateLabel.Get()) {
        if (index == 0) date->SetText(TextProvider::Translate("today"));
        else if (index == 1) date->SetText(TextProvider::Translate("tomorrow"));
        else if (_scheduledGame && _scheduledGame->ScheduledDate().Value()) date->SetText(MonthDay(*_scheduledGame->ScheduledDate().Value()));
        else date->SetText(std::string());
    }

    if (engine::ScrollRect* scroll = _scrollRect.Get()) {
        if (engine::ScrollRect* old = _listenedScroll.Get()) old->OnValueChanged().RemoveListener(_scrollListener);
        _listenedScroll = scroll;
        _scrollListener = scroll->OnValueChanged().AddListener(this, &StartMinigameButton::OnScrollValueChanged);
        // A frame timer, not a routine: the button may be made while its part is parked.
        const engine::Ref<StartMinigameButton> self(this);
        auto once = rx::TimerFrame(1).Subscribe([self](std::int64_t) {
            StartMinigameButton* b = self.Get();
            engine::ScrollRect* list = b ? b->_scrollRect.Get() : nullptr;
            if (list) b->OnScrollValueChanged(list->NormalizedPosition());
        });
        if (_lifeTime) once.AddTo(_lifeTime.Subscriptions());
    }

    if (engine::Text* best = _bestScoreLabel.Get()) {
        std::string text = TextProvider::Translate("best_score");
        if (const auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(Logic::ChallengesController::GetLocalScore(name)));
        best->SetText(std::move(text));
    }
}

bool StartMinigameButton::isFocused() const
{
    const engine::Animator* animator = _buttonAnimator.Get();
    return animator && animator->GetBool(_focusId ? _focusId : engine::Animator::StringToHash(FocusParameter));
}

void StartMinigameButton::SetFocused(bool focused)
{
    if (engine::Animator* animator = _buttonAnimator.Get())
        animator->SetBool(_focusId ? _focusId : engine::Animator::StringToHash(FocusParameter), focused);
}

void StartMinigameButton::OnClick()
{
    if (isClickLocked) return;
    if (isFocused()) ActivateButton();
    else HighlightButton();
}

void StartMinigameButton::HighlightButton()
{
    const engine::Ref<StartMinigameButton> self(this);
    _buttonHighlightAction.Invoke(this, [self] {
        if (StartMinigameButton* button = self.Get()) button->ActivateButton();
    });
}

void StartMinigameButton::ActivateButton()
{
    engine::Log::Warning(std::string(ActivateLogLine));
    if (_index != 0) SpentTrainingTicket();
    else SpentTicket();
}

void StartMinigameButton::SpentTicket()
{
    if (!_resourceSpendViewController) return;
    const engine::Ref<StartMinigameButton> self(this);
    Logic::ChallengesController* challenges = _challengesController;
    const Server::ServerTimeController* clock = _serverTimeController;
    _resourceSpendViewController->SpentTicketAndPlayMinigame(
        _scheduledGame, "MinigameButton",
        [challenges, clock] {
            if (challenges && clock) challenges->SaveEnterMinigameTime(clock->Now());
        },
        [self](bool offerRaised) {
            StartMinigameButton* button = self.Get();
            if (button && !offerRaised) button->SwitchToRouletteAndSelectTab(std::string(MainViewSpinPart::PremiumWheel), "ticket_play_button");
        },
        "main_screen");
}

void StartMinigameButton::SpentTrainingTicket()
{
    if (!_resourceSpendViewController) return;
    const engine::Ref<StartMinigameButton> self(this);
    _resourceSpendViewController->SpentTrainingTicketAndPlayMinigame(
        _scheduledGame, "TrainingMinigameButton", nullptr,
        [self](bool offerRaised) {
            StartMinigameButton* button = self.Get();
            if (button && !offerRaised) button->SwitchToRouletteAndSelectTab(std::string(MainViewSpinPart::AdsWheel), "training_play_button");
        },
        "main_screen");
}

void StartMinigameButton::SwitchToRouletteAndSelectTab(const std::string& rouletteName, std::string_view openType)
{
    auto* spin = _mainUiView ? dynamic_cast<MainViewSpinPart*>(_mainUiView->GetUIPart(PartTypes::Spin)) : nullptr;
    if (!spin) return;
    spin->SetRouletteTab(rouletteName);
    if (_switchMainViewStatesBar) _switchMainViewStatesBar->SetState(PartTypes::Spin, openType);
}

void StartMinigameButton::ShowAlarm(bool shown)
{
    _inAlarmState = shown;
    SetAll(_alarmObjects, shown);
}

void StartMinigameButton::UpdateTimerLabel(const Server::ServerTimeController* serverTime,
                                           const Logic::ChallengeController* challenge)
{
    engine::Text* label = _challengeTimeText.Get();
    if (!serverTime || !challenge || !label) return;
    const auto left = challenge->EndTime().Value() - serverTime->Now();
    std::string text = TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(left));
    // The label is rewritten only when its text changes.
    if (text != _shownTime) {
        label->SetText(text);
        _shownTime = std::move(text);
    }
    const auto warning = std::chrono::minutes(_timerWarningStartMinutes);
    if (_inAlarmState) {
        if (left > warning) {
            ShowAlarm(false);
            label->SetMaterial(_fontMaterialChallengeTime.Get());
        }
    } else if (_isChallenge && left <= warning) {
        ShowAlarm(true);
        if (engine::Material* alarm = _fontMaterialAlarmChallenge.Get()) label->SetMaterial(alarm);
    }
}

void StartMinigameButton::OnScrollValueChanged(glm::vec2)
{
    engine::ScrollRect* scroll = _scrollRect.Get();
    engine::RectTransform* body = _viewRectTransform.Get();
    engine::RectTransform* self = RectTransform();
    if (!scroll || !body || !self) return;
    engine::RectTransform* content = scroll->Content();
    engine::RectTransform* viewport = scroll->Viewport() ? scroll->Viewport() : static_cast<engine::RectTransform*>(scroll->GetTransform());
    const float contentY = content ? content->AnchoredPosition().y : 0.f;
    const float d = -self->AnchoredPosition().y - contentY;
    const glm::vec2 viewSize(viewport->GetRect().width, viewport->GetRect().height);
    if (viewSize.y <= 0.f) return;
    const float r = d / viewSize.y;
    const float width = viewSize.x;
    glm::vec2 size = body->SizeDelta();
    size.x = -r * (width * _maxWidthPercent - width * _minWidthPercent) - (width - width * _maxWidthPercent);
    body->SetSizeDelta(size);
}

void StartMinigameButton::Dispose()
{
    if (engine::ScrollRect* scroll = _listenedScroll.Get()) scroll->OnValueChanged().RemoveListener(_scrollListener);
    _listenedScroll = nullptr;
    _scrollListener = 0;
}

void MinigameButtonBoosterView::SetBooster(const Model::Generated::Configuration*, Model::Generated::UserReactive* user,
                                           const Model::Generated::Booster& booster, rx::CompositeDisposable& lifetime)
{
    if (!user) return;
    const std::string boosterName = booster.BoosterName.value_or(std::string());
    const std::string minigame = booster.MinigameKey.value_or(std::string());
    rx::Observable<int> counts = user->Balance.GetBoostersCount(
        booster.MinigameKey ? Model::Generated::NullableText(*booster.MinigameKey) : std::nullopt,
        booster.BoosterName ? Model::Generated::NullableText(*booster.BoosterName) : std::nullopt);
    const engine::Ref<MinigameButtonBoosterView> self(this);
    counts.Subscribe([self, boosterName, minigame](int count) {
            MinigameButtonBoosterView* view = self.Get();
            if (!view) return;
            if (engine::Text* label = view->_count.Get()) label->SetText(std::to_string(count));
            view->RecalculateIcon(boosterName, minigame);
        })
        .AddTo(lifetime);
}

void MinigameButtonBoosterView::RecalculateIcon(std::string_view boosterName, std::string_view minigameName)
{
    if (engine::Image* icon = _icon.Get()) icon->SetSprite(SpritesProvider::GetBoosterIcon(minigameName, boosterName));
}

// StartGameButton -------------------------------------------------------------------------------

void StartGameButton::Start()
{
    _button = GetComponent<engine::Button>();
    if (engine::Button* button = _button.Get()) button->OnClick().AddListener(this, &StartGameButton::OnButtonClick);
}

void StartGameButton::OnDestroy()
{
    if (engine::Button* button = _button.Get()) button->OnClick().RemoveListener(this, &StartGameButton::OnButtonClick);
}

void StartGameButton::OnButtonClick() { MinigameCommons::FixMe::Log("StartGameButton"); }

} // namespace Lobby::Shell
