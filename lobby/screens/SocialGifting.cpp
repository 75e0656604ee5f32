#include "lobby/screens/SocialGifting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/BusEvents.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/SocialSdkManager.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "server/protocol/DownloadManager.h"
#include "server/protocol/ServerTimeController.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Lobby::Screens {
namespace {

namespace Model = Lobby::Model::Generated;
using ButtonState = SocialGiftingScrollItem::ButtonState;

constexpr std::string_view Dots = "...";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

::TimeSpan ToTextSpan(std::chrono::microseconds span) { return std::chrono::duration_cast<::TimeSpan>(span); }

} // namespace

// ---- SocialGiftingScrollItem

std::string_view SocialGiftingScrollItem::Name(ButtonState state)
{
    // The names double as animator trigger names, so they have to match the triggers in the
    // button's animator.
    switch (state) {
    case ButtonState::Send: return "Send";
    case ButtonState::Sending: return "Sending";
    case ButtonState::Sent: return "Sent";
    case ButtonState::Waiting: return "Waiting";
    case ButtonState::Timer: return "Timer";
    }
    return "";
}

void SocialGiftingScrollItem::Awake()
{
    if (engine::Text* send = data.sendText.Get()) send->SetText(TextProvider::Translate(Localization_Send_Button));
    SetSentLabel(TextProvider::Translate(Localization_Waiting_Button));
    run_.sendingFinished.SetValue(true);
    if (engine::Button* button = data.sendButton.Get()) {
        button->OnClick().RemoveAllListeners();
        button->OnClick().AddListener(this, &SocialGiftingScrollItem::OnSendButtonClicked);
    }
}

void SocialGiftingScrollItem::Start()
{
    if (engine::Animator* animator = data.sendButtonAnimator.Get()) animator->SetTrigger(Name(run_.buttonState));
}

void SocialGiftingScrollItem::OnEnable()
{
    if (engine::Animator* animator = data.sendButtonAnimator.Get()) animator->Play("SendButton_Default");
    CheckState();
}

void SocialGiftingScrollItem::OnDestroy()
{
    if (engine::Button* button = data.sendButton.Get()) button->OnClick().RemoveAllListeners();
    run_.sendingSubscription.Dispose();
    run_.animateSubscription.Dispose();
    run_.sentStaySubscription.Dispose();
    run_.deferredSubscription.Dispose();
    run_.deferred.clear();
    ++run_.avatarRequest;
    if (engine::Image* avatar = data.playerAvatar.Get();
        avatar && run_.avatarSprite && avatar->GetSprite() == run_.avatarSprite.get())
        avatar->SetSprite(nullptr);
}

float SocialGiftingScrollItem::SetFriend(SocialGiftingScrollController* controller,
                                         const Model::Friendship& friendship)
{
    if (!friendship.Friend) {
        GetGameObject()->SetActive(false);
        return 0.f;
    }
    run_.controller = controller;
    run_.friendship = friendship;
    const Model::User& user = *friendship.Friend;
    SetAvatarFromUrl(user.Avatar.value_or(""));
    if (engine::Text* name = data.playerName.Get())
        name->SetText(TextProvider::GetNickname(user.Nickname.value_or(""), user.Id));
    run_.nextGiftTime = friendship.NextGiftTime;
    CheckState();
    return data.itemHeight;
}

void SocialGiftingScrollItem::CheckState()
{
    SocialGiftingScrollController* controller = run_.controller.Get();
    if (!controller) return;
    if (controller->GiftBalance() <= 0) {
        ForceChangeButtonMode(ButtonState::Waiting);
        return;
    }
    if (run_.nextGiftTime) ChangeButtonMode(ButtonState::Timer);
    if (run_.buttonState == ButtonState::Waiting) ChangeButtonMode(ButtonState::Send);
}

bool SocialGiftingScrollItem::IsAnimated(ButtonState state) const
{
    return std::find(animatedTextStates.begin(), animatedTextStates.end(), state) != animatedTextStates.end();
}

void SocialGiftingScrollItem::EndSending()
{
    run_.sendingSubscription.Dispose();
    run_.sendingFinished.SetValue(true);
    // The changes asked for during the minimum run now, in the order they were asked for.
    std::vector<ButtonState> deferred;
    deferred.swap(run_.deferred);
    const engine::Ref<SocialGiftingScrollItem> self(this);
    for (ButtonState state : deferred) {
        if (!self) return;
        ChangeButtonMode(state);
    }
}

void SocialGiftingScrollItem::ChangeButtonMode(ButtonState state)
{
    if (state == run_.buttonState) return;
    if (engine::Animator* animator = data.sendButtonAnimator.Get()) animator->ResetTrigger(Name(run_.buttonState));
    if (!run_.sendingSubscription.IsEmpty()) {
        if (!run_.sendingFinished.Value()) {
            run_.deferred.push_back(state);
            return;
        }
        run_.sendingSubscription.Dispose();
        run_.sendingFinished.SetValue(true);
    }
    run_.animateSubscription.Dispose();
    run_.buttonState = state;
    if (engine::Animator* animator = data.sendButtonAnimator.Get()) animator->SetTrigger(Name(state));

    const engine::Ref<SocialGiftingScrollItem> self(this);
    switch (state) {
    case ButtonState::Send:
        SetButtonInteractable(true);
        if (engine::Text* send = data.sendText.Get()) send->SetText(TextProvider::Translate(Localization_Send_Button));
        break;
    case ButtonState::Sending: {
        SetButtonInteractable(false);
        const std::string sending = TextProvider::Translate(Localization_Sending_Button);
        AnimateText(sending);
        run_.sendingFinished.SetValue(false);
        run_.sendingSubscription = rx::Timer(SendingMinimumSeconds).Subscribe([self](std::int64_t) {
            if (SocialGiftingScrollItem* row = self.Get()) row->EndSending();
        });
        run_.animateSubscription = rx::Interval(0.1).Subscribe([self, sending](std::int64_t) {
            if (SocialGiftingScrollItem* row = self.Get()) row->AnimateText(sending);
        });
        break;
    }
    case ButtonState::Sent:
        SetButtonInteractable(false);
        SetSentLabel(TextProvider::Translate(Localization_Sent_Button));
        break;
    case ButtonState::Waiting:
        SetButtonInteractable(false);
        AnimateText(TextProvider::Translate(Localization_Waiting_Button));
        SetSentLabel(TextProvider::Translate(Localization_Waiting_Button));
        break;
    case ButtonState::Timer:
        SetButtonInteractable(false);
        SetTimerText();
        if (run_.buttonState != ButtonState::Timer) break;
        run_.sendingSubscription = rx::Interval(1.0).Subscribe([self](std::int64_t) {
            if (SocialGiftingScrollItem* row = self.Get()) row->SetTimerText();
        });
        break;
    }
}

void SocialGiftingScrollItem::ForceChangeButtonMode(ButtonState state)
{
    if (!run_.sendingSubscription.IsEmpty() && !run_.sendingFinished.Value()) EndSending();
    ChangeButtonMode(state);
}

void SocialGiftingScrollItem::OnSendButtonClicked()
{
    if (SocialGiftingScrollController* controller = run_.controller.Get()) {
        engine::Task<> send = controller->SendFriendGift(engine::Ref<SocialGiftingScrollItem>(this));
        send.Forget();
    }
    ChangeButtonMode(ButtonState::Sending);
}

void SocialGiftingScrollItem::RunAfterSentStay()
{
    const engine::Ref<SocialGiftingScrollItem> self(this);
    run_.sentStaySubscription = rx::Timer(static_cast<double>(data.sentStayTime)).Subscribe([self](std::int64_t) {
        if (SocialGiftingScrollItem* row = self.Get()) row->ChangeButtonMode(ButtonState::Timer);
    });
}

void SocialGiftingScrollItem::ProcessGift(const Server::ServerProtocol::SendFriendGiftResult& giftResult)
{
    if (giftResult.success) {
        run_.nextGiftTime = giftResult.nextGiftTime;
        ChangeButtonMode(ButtonState::Sent);
        RunAfterSentStay();
        return;
    }
    const std::string message = ProcessGiftMessage(giftResult);
    if (!message.empty()) {
        // The refusal named no state, so the row settles where its checks put it rather than
        // animating its sending text until something else rechecks it.
        SocialGiftingScrollController* controller = run_.controller.Get();
        const ButtonState settled = !controller || controller->GiftBalance() <= 0 ? ButtonState::Waiting
                                    : run_.nextGiftTime                           ? ButtonState::Timer
                                                                                  : ButtonState::Send;
        ChangeButtonMode(settled);
    }
    if (SocialGiftingScrollController* controller = run_.controller.Get())
        controller->ShowGiftNotAvailablePopup(run_.friendship ? run_.friendship->Friend : std::nullopt, message);
}

std::string SocialGiftingScrollItem::ProcessGiftMessage(const Server::ServerProtocol::SendFriendGiftResult& giftResult)
{
    run_.nextGiftTime = giftResult.nextGiftTime;
    const std::string raw = giftResult.GetErrorMessage("friendId");
    const nlohmann::json parsed = nlohmann::json::parse(raw, nullptr, false);
    if (parsed.is_object()) {
        const auto found = parsed.find("message");
        if (found == parsed.end() || found->is_null()) return "";
        return found->is_string() ? found->get<std::string>() : found->dump();
    }
    if (Contains(raw, "code")) {
        if (Contains(raw, "unopened_rewards_limit")) {
            ChangeButtonMode(ButtonState::Waiting);
            return "";
        }
        if (Contains(raw, "cool_down_limit")) {
            run_.nextGiftTime = giftResult.nextGiftTime;
            RunAfterSentStay();
            return "";
        }
    }
    ForceChangeButtonMode(ButtonState::Sent);
    return "";
}

void SocialGiftingScrollItem::SetTimerText()
{
    SocialGiftingScrollController* controller = run_.controller.Get();
    const Model::DateTime now = controller ? controller->GetServerTimeNow() : Model::DateTime();
    if (!run_.nextGiftTime || !(*run_.nextGiftTime > now)) {
        run_.sendingSubscription.Dispose();
        run_.sendingFinished.SetValue(true);
        ChangeButtonMode(ButtonState::Send);
        return;
    }
    SetSentLabel(TextProvider::ConvertTime(ToTextSpan(*run_.nextGiftTime - now)));
}

void SocialGiftingScrollItem::AnimateText(std::string_view baseStr)
{
    if (!IsAnimated(run_.buttonState)) {
        run_.animateSubscription.Dispose();
        return;
    }
    std::string base(baseStr);
    if (base.size() >= Dots.size() && base.compare(base.size() - Dots.size(), Dots.size(), Dots) == 0)
        base.resize(base.size() - Dots.size());
    engine::Text* label = data.sentText.Get();
    std::string text = label ? label->GetText() : std::string();
    if (text.rfind(base, 0) != 0) text = base;
    if (text.size() >= Dots.size() && text.compare(text.size() - Dots.size(), Dots.size(), Dots) == 0)
        text.resize(text.size() - Dots.size());
    else
        text += ".";
    SetSentLabel(text);
}

void SocialGiftingScrollItem::SetAvatarFromUrl(const std::string& avatarUrl)
{
    if (avatarUrl.empty() || !Server::DownloadManager::IsInstanceExist()) return;
    const int request = ++run_.avatarRequest;
    const engine::Ref<SocialGiftingScrollItem> self(this);
    Server::DownloadManager::instance()->FetchTexture(avatarUrl, [self, request](engine::Texture2D* texture) {
        SocialGiftingScrollItem* row = self.Get();
        if (!row || !texture || request != row->run_.avatarRequest) return;
        row->SetAvatar(*texture);
    });
}

void SocialGiftingScrollItem::SetAvatar(const engine::Texture2D& texture)
{
    engine::Image* avatar = data.playerAvatar.Get();
    if (!avatar || texture.Width() <= 0 || texture.Height() <= 0) return;
    // A square of AvatarSize is cut from the picture; a smaller picture is scaled to fill it first
    // (nearest pixel), so the cut never reads outside the picture.
    const int width = std::max(texture.Width(), AvatarSize);
    const int height = std::max(texture.Height(), AvatarSize);
    auto copy = std::make_unique<engine::Texture2D>(width, height, engine::Color32(), "Avatar");
    auto& pixels = copy->MutablePixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] =
                texture.GetPixel32(x * texture.Width() / width, y * texture.Height() / height);
    copy->Apply();
    auto sprite = std::make_unique<engine::Sprite>(copy.get(), engine::Rect(0.f, 0.f, float(AvatarSize), float(AvatarSize)),
                                                   glm::vec2(0.5f, 0.5f), 100.f);
    avatar->SetSprite(sprite.get());
    run_.avatarSprite = std::move(sprite);
    run_.avatarTexture = std::move(copy);
}

void SocialGiftingScrollItem::SetButtonInteractable(bool interactable)
{
    if (engine::Button* button = data.sendButton.Get()) button->SetInteractable(interactable);
}

void SocialGiftingScrollItem::SetSentLabel(const std::string& text)
{
    if (engine::Text* label = data.sentText.Get()) label->SetText(text);
}

// ---- SocialGiftingScrollController

void SocialGiftingScrollController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                         rx::CompositeDisposable* lifetime)
{
    run_.scrollRect = GetComponent<engine::ScrollRect>();
    TurnOnInviteBanner(true);
    run_.userController = container ? container->GetService<Logic::UserController>() : nullptr;
    run_.socialSdkManager = container ? container->GetService<Logic::SocialSdkManager>() : nullptr;
    run_.serverTimeController = container ? container->GetService<Server::ServerTimeController>() : nullptr;
    if (!run_.serverTimeController && run_.userController)
        run_.serverTimeController = &run_.userController->ServerTime();
    const engine::Ref<SocialGiftingScrollController> self(this);
    if (lifetime) {
        MainEventHandler::EventStream<GetFriendEvent>()
            .Subscribe([self](const std::shared_ptr<GetFriendEvent>&) {
                if (SocialGiftingScrollController* list = self.Get()) {
                    engine::Task<> reload = list->GetFriends();
                    reload.Forget();
                }
            })
            .AddTo(*lifetime);
        if (run_.userController)
            run_.userController->User.Balance.FriendGift()
                .Subscribe([self](int count) {
                    if (SocialGiftingScrollController* list = self.Get()) list->UpdateGiftBalance(count);
                })
                .AddTo(*lifetime);
    }
    engine::Task<> load = GetFriends();
    load.Forget();
}

void SocialGiftingScrollController::TurnOnInviteBanner(bool turnOn)
{
    if (engine::GameObject* banner = data.inviteFriendsBanner.Get()) banner->SetActive(turnOn);
    if (engine::ScrollRect* scroll = run_.scrollRect.Get()) scroll->SetEnabled(!turnOn);
}

engine::Task<> SocialGiftingScrollController::GetFriends()
{
    if (!data.itemsPrototype || !run_.userController) co_return;
    const engine::Ref<SocialGiftingScrollController> self(this);
    const int reload = ++run_.reload;
    engine::Task<std::optional<std::vector<Model::Friendship>>> request = run_.userController->GetAllFriends();
    const std::optional<std::vector<Model::Friendship>> friendships = co_await std::move(request);
    // Only the latest reload builds rows: an earlier answer arriving late would show an old list.
    if (!self || reload != run_.reload) co_return;
    for (const auto& row : run_.scrollEntries)
        if (SocialGiftingScrollItem* item = row.Get()) engine::Object::Destroy(item->GetGameObject());
    run_.scrollEntries.clear();
    if (friendships && !friendships->empty()) {
        for (const Model::Friendship& friendship : *friendships) AddFriendItem(friendship);
        TurnOnInviteBanner(static_cast<int>(friendships->size()) <= data.showBannerUntilNumberOfFriends);
    } else {
        TurnOnInviteBanner(true);
    }
}

void SocialGiftingScrollController::AddFriendItem(const Model::Friendship& friendship)
{
    SocialGiftingScrollItem* prototype = data.itemsPrototype.Get();
    engine::Transform* content = data.contentRoot.Get();
    if (!prototype || !content) return;
    engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(), content, false);
    copy->GetTransform()->SetLocalPosition(glm::vec3(0.f));
    copy->SetActive(true);
    auto* item = copy->GetComponent<SocialGiftingScrollItem>();
    if (!item) return;
    item->SetFriend(this, friendship);
    run_.scrollEntries.push_back(item);
}

void SocialGiftingScrollController::UpdateGiftBalance(int count)
{
    const bool crossed = (run_.giftBalance <= 0) != (count <= 0);
    run_.giftBalance = count;
    if (!crossed) return;
    for (const auto& row : std::vector<engine::Ref<SocialGiftingScrollItem>>(run_.scrollEntries))
        if (SocialGiftingScrollItem* item = row.Get()) item->CheckState();
}

engine::Task<> SocialGiftingScrollController::SendFriendGift(engine::Ref<SocialGiftingScrollItem> item)
{
    if (!item || !item->Friend() || !item->Friend()->Friend || !run_.userController) co_return;
    const engine::Ref<SocialGiftingScrollController> self(this);
    engine::Task<Server::ServerProtocol::SendFriendGiftResult> send =
        run_.userController->SendFriendGift(*item->Friend()->Friend);
    const Server::ServerProtocol::SendFriendGiftResult result = co_await std::move(send);
    if (!self) co_return;
    if (SocialGiftingScrollItem* row = item.Get()) row->ProcessGift(result);
}

void SocialGiftingScrollController::ShowGiftNotAvailablePopup(const std::optional<Model::User>& friendUser,
                                                              const std::string& message)
{
    if (!friendUser) return;
    const std::string nickname = friendUser->Nickname.value_or("");
    // A friend without a nickname is named by id, so id 42 shows as "42".
    const std::string name = nickname.empty() ? std::to_string(friendUser->Id) : nickname;
    std::string text = StringHelper::Format(TextProvider::Translate(SocialTab_Social_No_Gift_Sent), {name});
    if (!message.empty()) text += "  " + message;
    auto event = std::make_shared<MessageEvent>();
    event->text = std::move(text);
    event->buttonLabels = {TextProvider::Translate("Button_OK")};
    MainEventHandler::AddToEventStream(std::move(event));
}

Model::DateTime SocialGiftingScrollController::GetServerTimeNow() const
{
    return run_.serverTimeController ? run_.serverTimeController->Now() : Model::DateTime();
}

// ---- FriendGiftCounter

void FriendGiftCounter::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                             rx::CompositeDisposable* lifetime)
{
    run_.timersController = container ? container->GetService<Logic::TimersController>() : nullptr;
    run_.rewardController = container ? container->GetService<Logic::RewardController>() : nullptr;
    run_.serverTimeController = container ? container->GetService<Server::ServerTimeController>() : nullptr;
    if (!run_.serverTimeController)
        if (auto* user = container ? container->GetService<Logic::UserController>() : nullptr)
            run_.serverTimeController = &user->ServerTime();
    if (!lifetime) return;
    const engine::Ref<FriendGiftCounter> self(this);
    if (Logic::RewardController* rewards = run_.rewardController) {
        rewards
            ->ObserveRewards([](const Model::Reward& reward) {
                return Logic::RewardController::IsTimerReward(reward, Logic::RewardController::RewardSourceType::friend_gift);
            })
            .Subscribe([self](const Model::Reward& reward) {
                if (FriendGiftCounter* counter = self.Get(); counter && counter->run_.rewardController)
                    counter->run_.rewardController->CollectNoAwait(reward.Id, true);
            })
            .AddTo(*lifetime);
    }
    if (Logic::TimersController* timers = run_.timersController) {
        timers->FriendGiftTimer()
            .Subscribe([self](const Logic::TimersController::TimerPointer&) {
                if (FriendGiftCounter* counter = self.Get()) counter->OnTimerChanged(counter->run_.timersController);
            })
            .AddTo(*lifetime);
    }
    run_.timeLeft.AsObservable()
        .Subscribe([self](TimeSpan timeLeft) {
            if (FriendGiftCounter* counter = self.Get()) counter->UpdateTimerLabel(timeLeft);
        })
        .AddTo(*lifetime);
}

void FriendGiftCounter::UpdateCounter(int count)
{
    run_.count = count;
    if (count > 0) SetCountText();
}

void FriendGiftCounter::SetCountText()
{
    if (engine::Text* label = data.labelText.Get()) label->SetText(TextProvider::Translate("SocialTab_Social_Gift"));
    if (engine::Text* counter = data.counterText.Get())
        counter->SetText(std::to_string(std::min(run_.count, MaxShownCount)));
}

void FriendGiftCounter::OnTimerChanged(const Logic::TimersController* timers)
{
    if (run_.count > 0) return;
    const Logic::TimersController::TimerPointer timer =
        run_.timersController ? run_.timersController->FriendGiftTimer().Value() : nullptr;
    if (!timers || !timer) {
        SetCountText();
        return;
    }
    run_.timerDisposable.Dispose();
    if (!run_.timerInProgress)
        if (engine::Text* label = data.labelText.Get())
            label->SetText(TextProvider::Translate("SocialTab_Social_GiftTimer"));
    if (run_.timersController->GetTimerTimeLeft(timer.get()) <= TimeSpan::zero()) return;
    run_.timerInProgress = true;
    const engine::Ref<FriendGiftCounter> self(this);
    run_.timerDisposable = timer->FinishAt().Subscribe([self](const std::optional<Model::DateTime>& finishAt) {
        if (FriendGiftCounter* counter = self.Get()) counter->TimerFinishAtChanged(finishAt);
    });
}

void FriendGiftCounter::TimerFinishAtChanged(const std::optional<Model::DateTime>& finishAt)
{
    run_.timerFinishAtDisposable.Dispose();
    if (!finishAt) return;
    const engine::Ref<FriendGiftCounter> self(this);
    const Model::DateTime finish = *finishAt;
    auto tick = [self, finish](std::int64_t) {
        FriendGiftCounter* counter = self.Get();
        if (!counter || !counter->run_.serverTimeController) return;
        const TimeSpan remaining = finish - counter->run_.serverTimeController->Now();
        if (remaining < TimeSpan::zero()) {
            counter->run_.timerFinishAtDisposable.Dispose();
            counter->run_.timerInProgress = false;
            return;
        }
        counter->run_.timeLeft.SetValue(remaining);
    };
    tick(0);
    if (!run_.timerInProgress) return;
    run_.timerFinishAtDisposable = rx::Interval(1.0).Subscribe(tick);
}

void FriendGiftCounter::UpdateTimerLabel(TimeSpan timeLeft)
{
    if (run_.count <= 0 && timeLeft > TimeSpan::zero())
        if (engine::Text* counter = data.counterText.Get())
            counter->SetText(TextProvider::ConvertTime(ToTextSpan(timeLeft)));
}

void FriendGiftCounter::Dispose()
{
    run_.timerFinishAtDisposable.Dispose();
    run_.timerDisposable.Dispose();
    run_.timeLeft.Dispose();
}

} // namespace Lobby::Screens
