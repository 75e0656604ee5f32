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
    // The day is padded to two digits, so 5 March gives "March 05". A month outside 1 to 12 gives
    // an empty name instead of reading past the table.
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
    // References that are unset or whose object is gone are skipped, so the lists may have gaps.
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
    run_.lifeTime = MinigameCommons::ContainerHandle(container, lifetime);
    run_.focusId = engine::Animator::StringToHash(FocusParameter);
    run_.userController = container->GetService<Logic::UserController>();
    run_.configuration = container->GetService<Model::Generated::Configuration>();
    run_.challengesController = container->GetService<Logic::ChallengesController>();
    run_.resourceSpendViewController = container->GetService<ResourceSpendViewController>();
    run_.switchMainViewStatesBar = container->GetService<SwitchMainViewStatesBar>();
    run_.mainUiView = container->GetService<MainUIView>();
    run_.serverTimeController = container->GetService<Server::ServerTimeController>();
    if (engine::Text* time = data.challengeTimeText.Get()) run_.fontMaterialChallengeTime = time->GetMaterial();
    run_.challenge = run_.challengesController
                         ? run_.challengesController->GetChallengeController(std::string_view(data.challengeType))
                         : nullptr;
    UpdateTimerLabel(run_.serverTimeController, run_.challenge);
    const engine::Ref<StartMinigameButton> self(this);
    rx::Interval(0.5)
        .Subscribe([self](std::int64_t) {
            if (StartMinigameButton* button = self.Get())
                button->UpdateTimerLabel(button->run_.serverTimeController, button->run_.challenge);
        })
        .AddTo(*lifetime);
}

void StartMinigameButton::Init(ScheduledGame scheduledGame, int index)
{
    run_.scheduledGame = std::move(scheduledGame);
    run_.index = index;
    if (data.isChallenge) {
        SetMaterial(data.dateLabel, data.fontMaterialLabelChallenge);
        SetMaterial(data.bestScoreLabel, data.fontMaterialScoreChallenge);
        SetAll(data.backgroundChallenges, true);
        SetAll(data.backgroundArcades, false);
        SetAll(data.alarmObjects, false);
    } else {
        SetMaterial(data.dateLabel, data.fontMaterialLabelArcade);
        SetMaterial(data.bestScoreLabel, data.fontMaterialScoreArcade);
        SetAll(data.backgroundChallenges, false);
        SetAll(data.backgroundArcades, true);
    }
    const std::string name =
        run_.scheduledGame ? run_.scheduledGame->Minigame.Name().Value().value_or(std::string()) : std::string();
    if (engine::Text* first = data.nameFirstLabel.Get()) first->SetText(TextProvider::GetMinigameNameFirstWord(name));
    if (engine::Text* second = data.nameSecondLabel.Get())
        second->SetText(TextProvider::GetMinigameNameSecondWord(name));

    if (engine::GameObject* prototype = data.boosterPrototype.Get()) {
        if (run_.configuration && run_.userController && run_.lifeTime) {
            for (const Model::Generated::Booster& booster : run_.configuration->GetBoostersByTier(0)) {
                if (booster.Name.value_or(std::string()).find("Universal") == std::string::npos) continue;
                engine::GameObject* copy = engine::Object::Instantiate(prototype, prototype->GetTransform()->Parent(), false);
                if (auto* badge = copy ? copy->GetComponent<MinigameButtonBoosterView>() : nullptr)
                    badge->SetBooster(run_.configuration, &run_.userController->User, booster,
                                      run_.lifeTime.Subscriptions());
            }
        }
        prototype->SetActive(false);
    }

    if (engine::Text* date = data.dateLabel.Get()) {
        if (index == 0) date->SetText(TextProvider::Translate("today"));
        else if (index == 1) date->SetText(TextProvider::Translate("tomorrow"));
        else if (run_.scheduledGame && run_.scheduledGame->ScheduledDate().Value())
            date->SetText(MonthDay(*run_.scheduledGame->ScheduledDate().Value()));
        else date->SetText(std::string());
    }

    if (engine::ScrollRect* scroll = data.scrollRect.Get()) {
        if (engine::ScrollRect* old = run_.listenedScroll.Get())
            old->OnValueChanged().RemoveListener(run_.scrollListener);
        run_.listenedScroll = scroll;
        run_.scrollListener = scroll->OnValueChanged().AddListener(this, &StartMinigameButton::OnScrollValueChanged);
        // A frame timer, not a routine: the button may be made while its part is parked.
        const engine::Ref<StartMinigameButton> self(this);
        auto once = rx::TimerFrame(1).Subscribe([self](std::int64_t) {
            StartMinigameButton* b = self.Get();
            engine::ScrollRect* list = b ? b->data.scrollRect.Get() : nullptr;
            if (list) b->OnScrollValueChanged(list->NormalizedPosition());
        });
        if (run_.lifeTime) once.AddTo(run_.lifeTime.Subscriptions());
    }

    if (engine::Text* best = data.bestScoreLabel.Get()) {
        std::string text = TextProvider::Translate("best_score");
        if (const auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(Logic::ChallengesController::GetLocalScore(name)));
        best->SetText(std::move(text));
    }
}

bool StartMinigameButton::isFocused() const
{
    const engine::Animator* animator = data.buttonAnimator.Get();
    return animator && animator->GetBool(run_.focusId ? run_.focusId : engine::Animator::StringToHash(FocusParameter));
}

void StartMinigameButton::SetFocused(bool focused)
{
    if (engine::Animator* animator = data.buttonAnimator.Get())
        animator->SetBool(run_.focusId ? run_.focusId : engine::Animator::StringToHash(FocusParameter), focused);
}

void StartMinigameButton::OnClick()
{
    if (run_.isClickLocked) return;
    if (isFocused()) ActivateButton();
    else HighlightButton();
}

void StartMinigameButton::HighlightButton()
{
    const engine::Ref<StartMinigameButton> self(this);
    data.buttonHighlightAction.Invoke(this, [self] {
        if (StartMinigameButton* button = self.Get()) button->ActivateButton();
    });
}

void StartMinigameButton::ActivateButton()
{
    engine::Log::Warning(std::string(ActivateLogLine));
    if (run_.index != 0)
        SpentTrainingTicket();
    else SpentTicket();
}

void StartMinigameButton::SpentTicket()
{
    if (!run_.resourceSpendViewController) return;
    const engine::Ref<StartMinigameButton> self(this);
    Logic::ChallengesController* challenges = run_.challengesController;
    const Server::ServerTimeController* clock = run_.serverTimeController;
    run_.resourceSpendViewController->SpentTicketAndPlayMinigame(
        run_.scheduledGame, "MinigameButton",
        [challenges, clock] {
            if (challenges && clock) challenges->SaveEnterMinigameTime(clock->Now());
        },
        [self](bool offerRaised) {
            StartMinigameButton* button = self.Get();
            if (button && !offerRaised)
                button->SwitchToRouletteAndSelectTab(std::string(MainViewSpinPart::PremiumWheel), "ticket_play_button");
        },
        "main_screen");
}

void StartMinigameButton::SpentTrainingTicket()
{
    if (!run_.resourceSpendViewController) return;
    const engine::Ref<StartMinigameButton> self(this);
    run_.resourceSpendViewController->SpentTrainingTicketAndPlayMinigame(
        run_.scheduledGame, "TrainingMinigameButton", nullptr,
        [self](bool offerRaised) {
            StartMinigameButton* button = self.Get();
            if (button && !offerRaised)
                button->SwitchToRouletteAndSelectTab(std::string(MainViewSpinPart::AdsWheel), "training_play_button");
        },
        "main_screen");
}

void StartMinigameButton::SwitchToRouletteAndSelectTab(const std::string& rouletteName, std::string_view openType)
{
    auto* spin =
        run_.mainUiView ? dynamic_cast<MainViewSpinPart*>(run_.mainUiView->GetUIPart(PartTypes::Spin)) : nullptr;
    if (!spin) return;
    spin->SetRouletteTab(rouletteName);
    if (run_.switchMainViewStatesBar) run_.switchMainViewStatesBar->SetState(PartTypes::Spin, openType);
}

void StartMinigameButton::ShowAlarm(bool shown)
{
    run_.inAlarmState = shown;
    SetAll(data.alarmObjects, shown);
}

void StartMinigameButton::UpdateTimerLabel(const Server::ServerTimeController* serverTime,
                                           const Logic::ChallengeController* challenge)
{
    engine::Text* label = data.challengeTimeText.Get();
    if (!serverTime || !challenge || !label) return;
    const auto left = challenge->EndTime().Value() - serverTime->Now();
    std::string text = TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(left));
    // The label is rewritten only when its text changes.
    if (text != run_.shownTime) {
        label->SetText(text);
        run_.shownTime = std::move(text);
    }
    const auto warning = std::chrono::minutes(data.timerWarningStartMinutes);
    if (run_.inAlarmState) {
        if (left > warning) {
            ShowAlarm(false);
            label->SetMaterial(run_.fontMaterialChallengeTime.Get());
        }
    } else if (data.isChallenge && left <= warning) {
        ShowAlarm(true);
        if (engine::Material* alarm = data.fontMaterialAlarmChallenge.Get()) label->SetMaterial(alarm);
    }
}

void StartMinigameButton::OnScrollValueChanged(glm::vec2)
{
    engine::ScrollRect* scroll = data.scrollRect.Get();
    engine::RectTransform* body = data.viewRectTransform.Get();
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
    size.x =
        -r * (width * data.maxWidthPercent - width * data.minWidthPercent) - (width - width * data.maxWidthPercent);
    body->SetSizeDelta(size);
}

void StartMinigameButton::Dispose()
{
    if (engine::ScrollRect* scroll = run_.listenedScroll.Get())
        scroll->OnValueChanged().RemoveListener(run_.scrollListener);
    run_.listenedScroll = nullptr;
    run_.scrollListener = 0;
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
            if (engine::Text* label = view->data.count.Get()) label->SetText(std::to_string(count));
            view->RecalculateIcon(boosterName, minigame);
        })
        .AddTo(lifetime);
}

void MinigameButtonBoosterView::RecalculateIcon(std::string_view boosterName, std::string_view minigameName)
{
    if (engine::Image* icon = data.icon.Get())
        icon->SetSprite(SpritesProvider::GetBoosterIcon(minigameName, boosterName));
}

// StartGameButton -------------------------------------------------------------------------------

void StartGameButton::Start()
{
    run_.button = GetComponent<engine::Button>();
    if (engine::Button* button = run_.button.Get())
        button->OnClick().AddListener(this, &StartGameButton::OnButtonClick);
}

void StartGameButton::OnDestroy()
{
    if (engine::Button* button = run_.button.Get())
        button->OnClick().RemoveListener(this, &StartGameButton::OnButtonClick);
}

void StartGameButton::OnButtonClick() { MinigameCommons::FixMe::Log("StartGameButton"); }

} // namespace Lobby::Shell
