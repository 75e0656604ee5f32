#include "lobby/screens/ChallengeWidgets.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/CanvasRoot.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "ui/PartsGestureSwitcher.h"
#include "ui/UIManager.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/UserController.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include <chrono>

namespace Lobby::Screens {
namespace {

// A reference without an object is skipped, so callers can pass optional indicators and prizes
// without testing them.
void Show(const engine::Ref<engine::GameObject>& go, bool shown)
{
    if (engine::GameObject* g = go.Get()) g->SetActive(shown);
}

// Gives an empty string when the controller, its challenge or the type value is absent, so the
// result can go straight into popup arguments.
std::string TypeOf(const Logic::ChallengeController* controller)
{
    return controller && controller->Challenge() ? controller->Challenge()->Type().Value().value_or(std::string()) : std::string();
}

} // namespace

// ChallengeView -------------------------------------------------------------------------------------

void ChallengeView::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    auto* challenges = container ? container->GetService<Logic::ChallengesController>() : nullptr;
    auto* ui = container ? container->GetService<UIManager>() : nullptr;
    // Without a lifetime there is nothing to end the subscription with, so none is made.
    if (!challenges || !ui || !lifetime) return;
    engine::Ref<UIManager> manager(ui);
    challenges->ObserveGoldRewards()
        .Subscribe([manager](Logic::ChallengeController* controller) {
            // Only the type string travels to the popup, which therefore doesn't depend on the
            // controller still existing when it is finally shown.
            if (UIManager* m = manager.Get())
                m->ShowPopupOverlay<ChallengeWinnerRewardPopup>(std::make_shared<ChallengeWinnerRewardPopupArgs>(TypeOf(controller)),
                                                                false);
        })
        .AddTo(*lifetime);
}

// ChallengeWinnerRewardPopup ------------------------------------------------------------------------

void ChallengeWinnerRewardPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                      rx::CompositeDisposable* lifetime)
{
    GUIQueuePopup::DependencyInitialize(container, lifetime);
    winnerRun_.uiManagerService = container ? container->GetService<UIManager>() : nullptr;
    winnerRun_.challengesController = container ? container->GetService<Logic::ChallengesController>() : nullptr;
    winnerRun_.userController = container ? container->GetService<Logic::UserController>() : nullptr;
    Listen(true);
    CheckData();
}

void ChallengeWinnerRewardPopup::Listen(bool on)
{
    if (on == winnerRun_.listening) return;
    winnerRun_.listening = on;
    for (engine::InputField* field : {winnerData.mailField.Get(), winnerData.confirmMailField.Get()}) {
        if (!field) continue;
        if (on) {
            field->OnEndEdit().AddListener([this](const std::string&) { CheckData(); });
            field->OnValueChanged().AddListener([this](const std::string&) { CheckData(); });
        } else {
            field->OnEndEdit().RemoveAllListeners();
            field->OnValueChanged().RemoveAllListeners();
        }
    }
    if (engine::Button* send = winnerData.sendButton.Get()) {
        if (on)
            send->OnClick().AddListener(this, &ChallengeWinnerRewardPopup::OnSendClick);
        else
            send->OnClick().RemoveListener(this, &ChallengeWinnerRewardPopup::OnSendClick);
    }
}

void ChallengeWinnerRewardPopup::Dispose()
{
    // The field listeners capture a raw this, so they have to go before the popup is torn down.
    Listen(false);
    GUIQueuePopup::Dispose();
}

void ChallengeWinnerRewardPopup::ShowPopup(std::shared_ptr<PopupArgs> popupArgs)
{
    GUIQueuePopup::ShowPopup(popupArgs);
    winnerRun_.castedArgs = std::dynamic_pointer_cast<ChallengeWinnerRewardPopupArgs>(popupArgs);
    winnerRun_.sent = false;
    if (!winnerRun_.castedArgs) return;
    if (engine::Text* text = winnerData.winnerText.Get()) {
        std::string nickname;
        if (winnerRun_.userController)
            nickname =
                TextProvider::GetNickname(winnerRun_.userController->User.Nickname().Value().value_or(std::string()),
                                          winnerRun_.userController->User.Id().Value());
        text->SetText(TextProvider::GetChallengeWinnerText(nickname, winnerRun_.castedArgs->Type));
    }
    if (Audio::SoundManager* sound = Sounds())
        sound->PlaySound(WinSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

bool ChallengeWinnerRewardPopup::CheckData()
{
    static const std::string none;
    const std::string& mail = winnerData.mailField ? winnerData.mailField->GetText() : none;
    const std::string& confirm = winnerData.confirmMailField ? winnerData.confirmMailField->GetText() : none;
    const bool mailValid = StringHelper::IsValidEmail(mail);
    Show(winnerData.mailFailIndicator, !mail.empty() && !mailValid);
    Show(winnerData.mailSuccessIndicator, mailValid);
    const bool ok = mailValid && StringHelper::IsValidEmail(confirm) && mail == confirm;
    Show(winnerData.confirmFailIndicator, !confirm.empty() && !ok);
    Show(winnerData.confirmSuccessIndicator, !confirm.empty() && ok);
    if (engine::Button* send = winnerData.sendButton.Get()) send->GetGameObject()->SetActive(ok);
    Show(winnerData.fakeSendButton, !ok);
    return ok;
}

void ChallengeWinnerRewardPopup::OnSendClick()
{
    // The button is hidden unless the address checks out; a press that still arrives sends nothing.
    // One claim per showing: the popup may still be on screen while it waits to close.
    if (winnerRun_.sent || !CheckData() || !winnerRun_.castedArgs) return;
    SubmitEmail(winnerData.mailField->GetText(), winnerRun_.castedArgs->Type);
}

void ChallengeWinnerRewardPopup::SubmitEmail(const std::string& email, const std::string& type)
{
    winnerRun_.sent = true;
    if (winnerRun_.challengesController) winnerRun_.challengesController->SubmitEmail(email, type);
    if (winnerRun_.uiManagerService) StartCoroutine(CloseWhenStackIsFree());
}

engine::Routine ChallengeWinnerRewardPopup::CloseWhenStackIsFree()
{
    // The stack drops a Back asked for while a show or hide runs, and Send can be pressed while
    // the popup still fades in: the close waits for the stack instead of being lost. Free at
    // once, it closes at once.
    const engine::Ref<UIManager> manager(winnerRun_.uiManagerService);
    engine::WaitWhile busy([manager] {
        const UIManager* m = manager.Get();
        return m && m->IsAsyncOperationExists();
    });
    co_await busy;
    UIManager* m = manager.Get();
    if (!m) co_return;
    const auto& stack = m->PopupStack().Items();
    if (stack.empty() || stack.back().Popup.Get() != this) {
        engine::Log::Warning("ChallengeWinnerRewardPopup: not the top popup after sending, left open");
        co_return;
    }
    m->Back({}, UIManager::ProceduralCloseSource);
}

// RealGoldEnvironment ---------------------------------------------------------------------------------

void RealGoldEnvironment::Awake()
{
    Show(data.dailyPrize, false);
    Show(data.weeklyPrize, false);
    Show(data.monthlyPrize, false);
}

void RealGoldEnvironment::PopulateReward(std::string_view challengeType, std::function<void()> onShowUI)
{
    if (challengeType == "daily") {
        Show(data.dailyPrize, true);
        run_.flag = 1;
    } else if (challengeType == "weekly") {
        Show(data.weeklyPrize, true);
        run_.flag = 2;
    } else if (challengeType == "monthly") {
        Show(data.monthlyPrize, true);
        run_.flag = 3;
    } else {
        engine::Log::Warning("WARNING: CHALLENGE TYPE NOT FOUND!");
        run_.flag = 0;
    }
    if (engine::Animator* animator = data.animator.Get()) animator->SetInteger(DailyFlagParameter, run_.flag);
    data.onShowUIAction = std::move(onShowUI);
    engine::Ref<RealGoldEnvironment> self(this);
    run_.timer.Dispose();
    run_.timer = rx::Timer(ShowUiDelay).Subscribe([self](std::int64_t) {
        if (RealGoldEnvironment* environment = self.Get()) environment->OnShowUI();
    });
}

void RealGoldEnvironment::OnShowUI()
{
    if (data.onShowUIAction) data.onShowUIAction();
}

// RealGoldPopup -----------------------------------------------------------------------------------------

void RealGoldPopup::ShowPopup(std::string_view challengeType, std::function<void(RealGoldPopup*)> onClose)
{
    GUIPopup::ShowPopup();
    goldRun_.onClose = std::move(onClose);
    engine::GameObject* environment = engine::Object::Instantiate(goldData.environmentTemplate.Get());
    goldRun_.environmentInstance = environment;
    if (auto* gold = environment ? environment->GetComponent<RealGoldEnvironment>() : nullptr) {
        engine::Ref<RealGoldPopup> self(this);
        gold->PopulateReward(challengeType, [self] {
            if (RealGoldPopup* popup = self.Get()) popup->OnShowUi();
        });
    }
    if (engine::Text* label = goldData.goldCountLabel.Get())
        label->SetText(TextProvider::GetChallengeRewardLabel(std::string(challengeType)));
    if (MBTweenAnimationAbstract* anim = goldData.showUiAnim.Get()) anim->SetBeginStateImmediately();
}

void RealGoldPopup::OnShowUi()
{
    if (MBTweenAnimationAbstract* anim = goldData.showUiAnim.Get()) anim->SetEndState(0.f);
}

void RealGoldPopup::OnHided()
{
    if (auto onClose = std::move(goldRun_.onClose)) onClose(this);
    goldRun_.onClose = nullptr;
    if (engine::GameObject* environment = goldRun_.environmentInstance.Get()) engine::Object::Destroy(environment);
    goldRun_.environmentInstance = nullptr;
    GUIPopup::OnHided();
    engine::Object::Destroy(GetGameObject());
}

// ChallengeTermsPopup --------------------------------------------------------------------------------

void ChallengeTermsPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    termsRun_.partsGestureSwitcher = container ? container->GetService<PartsGestureSwitcher>() : nullptr;
    termsRun_.analyticsAggregator = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
}

void ChallengeTermsPopup::ShowPopup()
{
    GUIPopup::ShowPopup();
    if (engine::Text* label = termsData.termsAndConditionsText.Get())
        label->SetText(StringHelper::TranslateSafeFormat("TermsAndConditions_FullTermsText_V2",
                                                         {TextProvider::Translate("TermsAndConditions_Android_Company")}));
    GetTransform()->SetAsLastSibling();
    if (termsRun_.partsGestureSwitcher) termsRun_.partsGestureSwitcher->AddLocker(this);
}

void ChallengeTermsPopup::OnHided()
{
    if (termsRun_.analyticsAggregator) termsRun_.analyticsAggregator->GetEvent("info_closed").Send();
    if (termsRun_.partsGestureSwitcher) termsRun_.partsGestureSwitcher->RemoveLocker(this);
    GUIPopup::OnHided();
}

// ChallengeInfoBar ---------------------------------------------------------------------------------------

void ChallengeInfoBar::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    if (!container) return;
    run_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    run_.challengeTermsPopup = container->GetService<ChallengeTermsPopup>();
    run_.partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();
    run_.partsSwitcher = container->GetService<Shell::MainUIViewPartsSwitcher>();
    auto* time = container->GetService<Server::ServerTimeController>();
    auto* challenges = container->GetService<Logic::ChallengesController>();
    Logic::ChallengeController* controller =
        challenges ? challenges->GetChallengeController(std::string_view(data.challengeType)) : nullptr;
    UpdateTimerLabel(time, controller);
    if (!lifetime) return;
    engine::Ref<ChallengeInfoBar> self(this);
    rx::Interval(RefreshSeconds)
        .Subscribe([self, time, controller](std::int64_t) {
            if (ChallengeInfoBar* bar = self.Get()) bar->UpdateTimerLabel(time, controller);
        })
        .AddTo(*lifetime);
}

void ChallengeInfoBar::UpdateTimerLabel(const Server::ServerTimeController* serverTimeController,
                                        const Logic::ChallengeController* challengeController)
{
    engine::Text* label = data.timerText.Get();
    if (!serverTimeController || !challengeController || !label) return;
    const auto left = challengeController->EndTime().Value() - serverTimeController->Now();
    label->SetText(StringHelper::TranslateSafeFormat("Inforbar_ChallengeEndsInTimeMins",
                                                     {TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(left))}));
}

void ChallengeInfoBar::ProcessClick()
{
    if (RealGoldPopup* prototype = data.realGoldPopupTemplate.Get()) {
        // Under the scene's canvas, so that the popup is drawn and pressed like the rest.
        engine::Transform* parent = nullptr;
        if (auto* canvas = engine::Object::FindObjectOfType<CanvasRoot>()) parent = canvas->GetTransform();
        engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(), parent, false);
        copy->SetActive(true);
        // Below the canvas's centre: a world position would put a canvas child in its corner.
        copy->GetTransform()->SetLocalPosition({0.f, -100.f, 0.f});
        if (auto* popup = copy->GetComponent<RealGoldPopup>()) {
            if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->AddLocker(popup);
            run_.shownGoldPopup = popup;
            PartsGestureSwitcher* gestures = run_.partsGestureSwitcher;
            Analytics::AnalyticsAggregator* analytics = run_.analyticsAdapter;
            const std::string type = data.challengeType;
            popup->ShowPopup(data.challengeType, [gestures, analytics, type](RealGoldPopup* shown) {
                if (gestures) gestures->RemoveLocker(shown);
                if (analytics) analytics->GetEvent("ottery_closed").AddParam("challenge_type", type).Send();
            });
        }
    }
    if (data.challengeType == StoreType && run_.partsSwitcher)
        run_.partsSwitcher->SetActivePart(Shell::PartTypes::Shop, "info_bar");
    if (run_.analyticsAdapter)
        run_.analyticsAdapter->GetEvent("ottery_open").AddParam("challenge_type", data.challengeType).Send();
}

void ChallengeInfoBar::OnInfoButtonClick()
{
    if (run_.challengeTermsPopup) run_.challengeTermsPopup->ShowPopup();
    if (run_.analyticsAdapter)
        run_.analyticsAdapter->GetEvent("info_open").AddParam("challenge_type", data.challengeType).Send();
}

} // namespace Lobby::Screens
