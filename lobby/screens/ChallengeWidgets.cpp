/*
 * Runs the lobby's challenge popups and the info bar that opens two of them. Gold rewards arrive
 * as a stream from the challenges controller; each controller it emits becomes a claim popup,
 * which rechecks its two mail fields as they change, submits a matching pair and then closes
 * through the popup stack. A click on the info bar clones a prize popup, which spawns a separate
 * environment object and reports back through a callback when it hides. The prize popup and the
 * terms popup each lock the same gesture switcher while shown, so every lock taken needs its
 * release on the hide path. Stream and timer callbacks reach their objects through engine::Ref and
 * test it first, because they can fire after the object is gone.
 */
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
    _uiManagerService = container ? container->GetService<UIManager>() : nullptr;
    _challengesController = container ? container->GetService<Logic::ChallengesController>() : nullptr;
    _userController = container ? container->GetService<Logic::UserController>() : nullptr;
    // Listening starts before the first check, and the check then puts indicators and buttons in
    // line with whatever the fields hold now, without waiting for an edit.
    Listen(true);
    CheckData();
}

// Switches all listeners on or off together. The flag makes repeated calls harmless: a second
// initialisation adds no duplicate listeners, and Dispose on a popup that never listened does
// nothing.
void ChallengeWinnerRewardPopup::Listen(bool on)
{
    if (on == _listening) return;
    _listening = on;
    for (engine::InputField* field : {_mailField.Get(), _confirmMailField.Get()}) {
        if (!field) continue;
        if (on) {
            field->OnEndEdit().AddListener([this](const std::string&) { CheckData(); });
            field->OnValueChanged().AddListener([this](const std::string&) { CheckData(); });
        } else {
            // The listeners are lambdas that can't be named for removal, so both events are
            // cleared completely; anything else listening to these fields is dropped as well.
            field->OnEndEdit().RemoveAllListeners();
            field->OnValueChanged().RemoveAllListeners();
        }
    }
    if (engine::Button* send = _sendButton.Get()) {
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
    // Null when the popup is shown with no arguments or with another kind; text and sound are then
    // skipped and OnSendClick refuses to send.
    _castedArgs = std::dynamic_pointer_cast<ChallengeWinnerRewardPopupArgs>(popupArgs);
    // Reset for each showing, so that a popup instance shown again for another challenge accepts a
    // new claim.
    _sent = false;
    if (!_castedArgs) return;
    if (engine::Text* text = _winnerText.Get()) {
        std::string nickname;
        if (_userController)
            nickname = TextProvider::GetNickname(_userController->User.Nickname().Value().value_or(std::string()),
                                                 _userController->User.Id().Value());
        text->SetText(TextProvider::GetChallengeWinnerText(nickname, _castedArgs->Type));
    }
    if (Audio::SoundManager* sound = SoundManager.Get())
        sound->PlaySound(WinSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

// Recomputes all the visible state from the two fields and keeps none of its own, so it can be
// called at any time. With a valid address in the first field and nothing in the second, the mail
// success mark is on, both confirm marks are off, and the fake button stands in for the real one.
// Typing the same address in the second field turns on its success mark and swaps the buttons.
bool ChallengeWinnerRewardPopup::CheckData()
{
    static const std::string none;
    const std::string& mail = _mailField ? _mailField->GetText() : none;
    const std::string& confirm = _confirmMailField ? _confirmMailField->GetText() : none;
    const bool mailValid = StringHelper::IsValidEmail(mail);
    // An empty field isn't marked as a failure, as nothing has been typed yet.
    Show(_mailFailIndicator, !mail.empty() && !mailValid);
    Show(_mailSuccessIndicator, mailValid);
    // The comparison is exact, so two addresses that differ only in letter case don't match.
    const bool ok = mailValid && StringHelper::IsValidEmail(confirm) && mail == confirm;
    // The confirm mark judges the pair, not just its own field: the same malformed text typed
    // twice still shows a failure here.
    Show(_confirmFailIndicator, !confirm.empty() && !ok);
    Show(_confirmSuccessIndicator, !confirm.empty() && ok);
    // Real and fake button get opposite states, so one of them is on show whatever the fields
    // hold.
    if (engine::Button* send = _sendButton.Get()) send->GetGameObject()->SetActive(ok);
    Show(_fakeSendButton, !ok);
    return ok;
}

void ChallengeWinnerRewardPopup::OnSendClick()
{
    // The button is hidden unless the address checks out; a press that still arrives sends nothing.
    // One claim per showing: the popup may still be on screen while it waits to close.
    if (_sent || !CheckData() || !_castedArgs) return;
    SubmitEmail(_mailField->GetText(), _castedArgs->Type);
}

// Does no checking itself: the address test and the one-claim guard are in OnSendClick, and a
// direct caller has to bring its own.
void ChallengeWinnerRewardPopup::SubmitEmail(const std::string& email, const std::string& type)
{
    // Set before the close is started, since the wait for the stack can last several frames in
    // which another press may arrive.
    _sent = true;
    if (_challengesController) _challengesController->SubmitEmail(email, type);
    if (_uiManagerService) StartCoroutine(CloseWhenStackIsFree());
}

engine::Routine ChallengeWinnerRewardPopup::CloseWhenStackIsFree()
{
    // The stack drops a Back asked for while a show or hide runs, and Send can be pressed while
    // the popup still fades in: the close waits for the stack instead of being lost. Free at
    // once, it closes at once.
    const engine::Ref<UIManager> manager(_uiManagerService);
    // A manager that has gone away ends the wait too, rather than leaving the routine waiting for
    // good; the test after the wait then stops it.
    engine::WaitWhile busy([manager] {
        const UIManager* m = manager.Get();
        return m && m->IsAsyncOperationExists();
    });
    co_await busy;
    // Looked up afresh, because the manager may have been destroyed during the wait.
    UIManager* m = manager.Get();
    if (!m) co_return;
    const auto& stack = m->PopupStack().Items();
    // Back isn't told which popup to close, so this one must be on top; otherwise the call would
    // hit another popup that was opened meanwhile.
    if (stack.empty() || stack.back().Popup.Get() != this) {
        engine::Log::Warning("ChallengeWinnerRewardPopup: not the top popup after sending, left open");
        co_return;
    }
    m->Back({}, UIManager::ProceduralCloseSource);
}

// RealGoldEnvironment ---------------------------------------------------------------------------------

void RealGoldEnvironment::Awake()
{
    // All prizes start hidden because PopulateReward only shows one and hides none. This has to
    // run before PopulateReward, or it would hide the prize just chosen.
    Show(_dailyPrize, false);
    Show(_weeklyPrize, false);
    Show(_monthlyPrize, false);
}

// Shows the prize of the given type, passes the matching flag to the animator and calls onShowUI
// after a short delay. For "weekly" the weekly prize appears and the animator gets 2. An unknown
// type shows no prize and sends 0, yet the callback still comes, so the popup's own interface
// appears all the same.
void RealGoldEnvironment::PopulateReward(std::string_view challengeType, std::function<void()> onShowUI)
{
    if (challengeType == "daily") {
        Show(_dailyPrize, true);
        _flag = 1;
    } else if (challengeType == "weekly") {
        Show(_weeklyPrize, true);
        _flag = 2;
    } else if (challengeType == "monthly") {
        Show(_monthlyPrize, true);
        _flag = 3;
    } else {
        engine::Log::Warning("WARNING: CHALLENGE TYPE NOT FOUND!");
        _flag = 0;
    }
    if (engine::Animator* animator = _animator.Get()) animator->SetInteger(DailyFlagParameter, _flag);
    onShowUIAction = std::move(onShowUI);
    engine::Ref<RealGoldEnvironment> self(this);
    // A pending timer is dropped first, so a repeated call leads to one callback, not two.
    _timer.Dispose();
    // The environment can be destroyed before the delay is over, when the popup hides at once; the
    // reference then yields nothing and the tick is ignored.
    _timer = rx::Timer(ShowUiDelay).Subscribe([self](std::int64_t) {
        if (RealGoldEnvironment* environment = self.Get()) environment->OnShowUI();
    });
}

void RealGoldEnvironment::OnShowUI()
{
    if (onShowUIAction) onShowUIAction();
}

// RealGoldPopup -----------------------------------------------------------------------------------------

void RealGoldPopup::ShowPopup(std::string_view challengeType, std::function<void(RealGoldPopup*)> onClose)
{
    GUIPopup::ShowPopup();
    _onClose = std::move(onClose);
    // Created without a parent, so it doesn't go away with the popup; OnHided has to destroy it
    // explicitly.
    engine::GameObject* environment = engine::Object::Instantiate(_environmentTemplate.Get());
    _environmentInstance = environment;
    if (auto* gold = environment ? environment->GetComponent<RealGoldEnvironment>() : nullptr) {
        engine::Ref<RealGoldPopup> self(this);
        // The popup's interface leaves its begin state only through this callback, so the template
        // needs a RealGoldEnvironment component.
        gold->PopulateReward(challengeType, [self] {
            if (RealGoldPopup* popup = self.Get()) popup->OnShowUi();
        });
    }
    if (engine::Text* label = _goldCountLabel.Get()) label->SetText(TextProvider::GetChallengeRewardLabel(std::string(challengeType)));
    // Puts the interface in its starting pose right away; OnShowUi moves it to the end state once
    // the environment's delay has passed.
    if (MBTweenAnimationAbstract* anim = _showUiAnim.Get()) anim->SetBeginStateImmediately();
}

void RealGoldPopup::OnShowUi()
{
    if (MBTweenAnimationAbstract* anim = _showUiAnim.Get()) anim->SetEndState(0.f);
}

// Ends the life of this clone, in an order that matters: the close callback still gets an intact
// popup, then the environment goes, then the base class finishes hiding, and only then is the
// popup's own object destroyed.
void RealGoldPopup::OnHided()
{
    // Moved out before the call, so that a nested hide couldn't run it a second time. A moved-from
    // std::function has no specified content, hence the explicit reset after it.
    if (auto onClose = std::move(_onClose)) onClose(this);
    _onClose = nullptr;
    if (engine::GameObject* environment = _environmentInstance.Get()) engine::Object::Destroy(environment);
    _environmentInstance = nullptr;
    GUIPopup::OnHided();
    engine::Object::Destroy(GetGameObject());
}

// ChallengeTermsPopup --------------------------------------------------------------------------------

void ChallengeTermsPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _partsGestureSwitcher = container ? container->GetService<PartsGestureSwitcher>() : nullptr;
    _analyticsAggregator = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
}

void ChallengeTermsPopup::ShowPopup()
{
    GUIPopup::ShowPopup();
    if (engine::Text* label = _termsAndConditionsText.Get())
        label->SetText(StringHelper::TranslateSafeFormat("TermsAndConditions_FullTermsText_V2",
                                                         {TextProvider::Translate("TermsAndConditions_Android_Company")}));
    // Last among its siblings, so that it comes out above them.
    GetTransform()->SetAsLastSibling();
    // The lock is keyed by this popup; OnHided must pass the same pointer to release it.
    if (_partsGestureSwitcher) _partsGestureSwitcher->AddLocker(this);
}

void ChallengeTermsPopup::OnHided()
{
    // Sent from the hide path, so it counts a closing however it was brought about.
    if (_analyticsAggregator) _analyticsAggregator->GetEvent("info_closed").Send();
    if (_partsGestureSwitcher) _partsGestureSwitcher->RemoveLocker(this);
    GUIPopup::OnHided();
}

// ChallengeInfoBar ---------------------------------------------------------------------------------------

void ChallengeInfoBar::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    if (!container) return;
    _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    _challengeTermsPopup = container->GetService<ChallengeTermsPopup>();
    _partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();
    _partsSwitcher = container->GetService<Shell::MainUIViewPartsSwitcher>();
    auto* time = container->GetService<Server::ServerTimeController>();
    auto* challenges = container->GetService<Logic::ChallengesController>();
    // The type is looked up once, here; changing _challengeType later doesn't redirect the timer
    // to another challenge.
    Logic::ChallengeController* controller = challenges ? challenges->GetChallengeController(std::string_view(_challengeType)) : nullptr;
    // Fills the label at once instead of leaving it as it was until the first tick.
    UpdateTimerLabel(time, controller);
    if (!lifetime) return;
    engine::Ref<ChallengeInfoBar> self(this);
    // The bar is guarded by a reference, but time and controller are captured as raw pointers and
    // must live as long as the given lifetime.
    rx::Interval(RefreshSeconds)
        .Subscribe([self, time, controller](std::int64_t) {
            if (ChallengeInfoBar* bar = self.Get()) bar->UpdateTimerLabel(time, controller);
        })
        .AddTo(*lifetime);
}

void ChallengeInfoBar::UpdateTimerLabel(const Server::ServerTimeController* serverTimeController,
                                        const Logic::ChallengeController* challengeController)
{
    engine::Text* label = _timerText.Get();
    if (!serverTimeController || !challengeController || !label) return;
    // Once the end time has passed the difference is negative, and it goes to ConvertTime
    // unchanged.
    const auto left = challengeController->EndTime().Value() - serverTimeController->Now();
    label->SetText(StringHelper::TranslateSafeFormat("Inforbar_ChallengeEndsInTimeMins",
                                                     {TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(left))}));
}

// Up to three independent steps: a prize popup if there is a template, the Shop part for the store
// type, and the open event. A store bar with a template does both of the first two.
void ChallengeInfoBar::ProcessClick()
{
    if (RealGoldPopup* prototype = _realGoldPopupTemplate.Get()) {
        // Under the scene's canvas, so that the popup is drawn and pressed like the rest.
        engine::Transform* parent = nullptr;
        // Without a canvas the parent stays null and the clone is created outside any.
        if (auto* canvas = engine::Object::FindObjectOfType<CanvasRoot>()) parent = canvas->GetTransform();
        engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(), parent, false);
        // The clone may inherit an inactive state from its template.
        copy->SetActive(true);
        // Below the canvas's centre: a world position would put a canvas child in its corner.
        copy->GetTransform()->SetLocalPosition({0.f, -100.f, 0.f});
        if (auto* popup = copy->GetComponent<RealGoldPopup>()) {
            // Locked under the clone's pointer, which the close callback gets back as its argument
            // and uses for the release.
            if (_partsGestureSwitcher) _partsGestureSwitcher->AddLocker(popup);
            _shownGoldPopup = popup;
            // Copied to locals so that the callback doesn't need the bar, which may be gone when
            // the popup closes. The two services themselves must outlive the popup.
            PartsGestureSwitcher* gestures = _partsGestureSwitcher;
            Analytics::AnalyticsAggregator* analytics = _analyticsAdapter;
            const std::string type = _challengeType;
            popup->ShowPopup(_challengeType, [gestures, analytics, type](RealGoldPopup* shown) {
                if (gestures) gestures->RemoveLocker(shown);
                if (analytics) analytics->GetEvent("ottery_closed").AddParam("challenge_type", type).Send();
            });
        }
    }
    if (_challengeType == StoreType && _partsSwitcher) _partsSwitcher->SetActivePart(Shell::PartTypes::Shop, "info_bar");
    // Sent for each click, even when neither a popup nor the Shop was opened.
    if (_analyticsAdapter) _analyticsAdapter->GetEvent("ottery_open").AddParam("challenge_type", _challengeType).Send();
}

void ChallengeInfoBar::OnInfoButtonClick()
{
    if (_challengeTermsPopup) _challengeTermsPopup->ShowPopup();
    // Its counterpart "info_closed" is sent by the terms popup itself when it hides, without a
    // challenge type.
    if (_analyticsAdapter) _analyticsAdapter->GetEvent("info_open").AddParam("challenge_type", _challengeType).Send();
}

} // namespace Lobby::Screens
