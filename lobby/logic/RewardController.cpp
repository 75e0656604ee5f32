/*
 * Keeps the list of uncollected rewards in step with the server and turns additions into popups. A
 * pushed reward waits for the lobby where needed, passes the duplicate check in Receive and enters
 * the observed list, from where RouteReward picks the popup whose button leads to Collect. Collect
 * takes the reward off the list before asking the server and puts it back when the claim failed.
 * The sets of ids being collected and already collected stop a repeated delivery from reviving a
 * reward in the meantime. Collect and the popup coroutines check the life token when they resume,
 * as the controller may be gone by then.
 */
#include "lobby/logic/RewardController.h"

#include "engine/core/Log.h"
#include "frame/BusEvents.h"
#include "frame/MainEventHandler.h"
#include "ui/MessageBoxEvents.h"
#include "ui/RewardMessageBoxPopup.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "server/connection/NetworkConnection.h"
#include "server/model/JsonWriter.h"
#include "server/model/RootQueryBuilders.h"
#include "server/protocol/ServerProtocol.h"
#include "services/AnalyticsAggregator.h"
#include "services/AnalyticsConsts.h"
#include "services/LocalizationKeys.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace Lobby::Logic {

using Analytics::AnalyticsConsts;
using Model::Generated::JsonTree;
using Model::Generated::SocketEvent;

namespace {

// Indexed by the numeric value of RewardSource, so the order must follow that enum. The texts are
// compared with the rewards' own source text and must match it exactly.
constexpr std::array<std::string_view, 16> SourceNames = {
    "milestone",  "ads_roulette", "free_timer", "daily_gold",    "weekly_gold", "elite_gold",
    "shop_item",  "premium_roulette", "manual", "inbox",         "friend_gift", "smart_link",
    "referral_link", "ftue",      "friend_gift_received",        "referral_link_received",
};
// Indexed in the same way by RewardSourceType, and compared with the type text in a timer reward's
// source data.
constexpr std::array<std::string_view, 2> SourceTypeNames = {"friend_gift", "ticket"};

bool HasSource(const RewardController::Reward& reward, RewardController::RewardSource source)
{
    return reward.Source && *reward.Source == RewardController::Name(source);
}

// The member at `key` of the reward's source data; null when there is none.
const JsonTree* SourceDataMember(std::string_view key, const RewardController::Reward* reward)
{
    if (!reward || key.empty() || !reward->SourceData)
        return nullptr;
    const JsonTree& data = reward->SourceData->Tree();
    // Source data can hold any JSON value, and only an object has members to look up.
    if (!data.is_object())
        return nullptr;
    const auto found = data.find(std::string(key));
    return found == data.end() ? nullptr : &*found;
}

std::string Translate(std::string_view key) { return TextProvider::Translate(key); }

// "{0}" substitution; without values it only turns doubled braces into single ones.
std::string Format(std::string_view key, std::initializer_list<FormatArg> values = {})
{
    return StringHelper::Format(Translate(key), FormatArgs(values.begin(), values.size()));
}

void Post(std::shared_ptr<IMainEvent> event)
{
    if (!MainEventHandler::AddToEventStream(std::move(event)))
        engine::Log::Warning("RewardController: no event bus; a reward popup is lost (the reward stays listed)");
}

} // namespace

std::string_view RewardController::Name(RewardSource source)
{
    const auto index = static_cast<std::size_t>(source);
    // A value beyond the table gives an empty name instead of a read past its end.
    return index < SourceNames.size() ? SourceNames[index] : std::string_view();
}

std::string_view RewardController::Name(RewardSourceType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < SourceTypeNames.size() ? SourceTypeNames[index] : std::string_view();
}

RewardController::RewardController(Server::ServerProtocol& protocol, Server::INetworkConnection& networkConnection,
                                   const Model::Generated::Configuration& configuration,
                                   UserController& userController, TimersController& timersController,
                                   std::vector<Reward> rewards, Analytics::AnalyticsAggregator& analytics,
                                   MinigameCommons::GameFlowController* gameFlowController)
    : BaseController(protocol, configuration),
      _rewards(std::make_shared<rx::ReactiveCollection<Reward>>(std::move(rewards))),
      _gameFlowController(gameFlowController),
      _networkConnection(&networkConnection),
      _userController(&userController),
      _timersController(&timersController),
      _analytics(&analytics)
{
    // The reward box shows the summed counters of the invite rewards this controller posts.
    RewardMessageBoxPopup::ReadAggregatesAs<AggregateReward>();
    // With a game flow the set-up waits for its first ready signal; without one it runs inside the
    // constructor. The waiting subscription belongs to the lifetime, so a late signal does not
    // reach a controller already disposed.
    if (_gameFlowController) {
        _gameFlowController->Ready()
            .First([](bool ready) { return ready; })
            .Subscribe([this](bool) { SetUp(); })
            .AddTo(Lifetime());
    } else {
        SetUp();
    }
}

// Expires the watchers held by suspended coroutines and popup buttons, which is how they learn
// that the controller is gone.
RewardController::~RewardController() { _life.End(); }

void RewardController::SetUp()
{
    // A second pass would subscribe to both streams again and show every popup twice.
    if (_setUp || _life.Ended())
        return;
    _setUp = true;
    Model::Generated::RootSubscriptionTypeQueryBuilder newReward;
    newReward.WithNewReward(Model::Generated::SocketEventQueryBuilder().WithAllFields());
    _networkConnection->Subscribe(newReward)
        .Subscribe([this](const SocketEvent& event) { OnRewardPushed(event); },
                   [](std::exception_ptr) { engine::Log::Error("RewardController: the newReward stream failed"); })
        .AddTo(Lifetime());
    // Rewards held before the set-up get their popups here too.
    ObserveRewards([](const Reward&) { return true; })
        .Subscribe([this](const Reward& reward) { OnRewardAdded(reward); })
        .AddTo(Lifetime());
}

// Replays the matching rewards already listed, then follows the collection's add events. Receive
// replaces a known reward through Set rather than Add, so a refreshed reward does not count as a
// new one here.
rx::Observable<RewardController::Reward>
RewardController::ObserveRewards(std::function<bool(const Reward&)> predicate) const
{
    if (!predicate)
        return {};
    // The observable can outlive the controller. Holding the list weakly keeps it from prolonging
    // the list's life, and a subscription made after the list is gone completes at once.
    std::weak_ptr<const rx::ReactiveCollection<Reward>> weak = _rewards;
    return rx::Create<Reward>([weak, predicate](const rx::Ref<rx::IObserver<Reward>>& observer) -> rx::Disposable {
        const std::shared_ptr<const rx::ReactiveCollection<Reward>> rewards = weak.lock();
        if (!rewards) {
            observer->OnCompleted();
            return {};
        }
        // Queued before any is delivered: an observer that collects what it receives changes
        // the list under the scan otherwise.
        try {
            std::vector<Reward> queued;
            for (const Reward& reward : *rewards)
                if (predicate(reward))
                    queued.push_back(reward);
            for (const Reward& reward : queued)
                observer->OnNext(reward);
        } catch (...) {
            // A throwing predicate or observer cuts the replay short, but the subscription to
            // later additions below is still made.
            WNX_LOG_SWALLOWED();
        }
        return rewards->ObserveAdd().Subscribe(
            [observer, predicate](const rx::CollectionAddEvent<Reward>& added) {
                if (predicate(added.Value))
                    observer->OnNext(added.Value);
            },
            [observer] { observer->OnCompleted(); });
    });
}

void RewardController::OnRewardPushed(const SocketEvent& event)
{
    // A pushed event is outside input: whatever it holds, the stream must keep serving.
    try {
        if (!event.Reward) {
            engine::Log::Warning("RewardController: a newReward event without a reward is ignored");
            return;
        }
        ReceiveWhenInLobby(*event.Reward).Forget();
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
}

engine::Task<> RewardController::ReceiveWhenInLobby(Reward reward)
{
    // Taken before the first wait: after one, `this` may already be destroyed, and the watcher in
    // the coroutine's own frame is what can still be asked.
    const engine::LifeToken::Watcher alive = _life.Watch();
    // A shop reward is the claim of a purchase, and a minigame scene sells too (the continue
    // offer's ticket) with its own purchase overlay waiting for that claim: held until the lobby,
    // the paid ticket would never continue the run it was bought for.
    if (_gameFlowController && !HasSource(reward, RewardSource::shop_item)) {
        // Polled on a timer rather than per frame; a minigame may last minutes.
        while (_gameFlowController->CurrentSceneName().Value() != LobbySceneName) {
            engine::Task<> pause = engine::Delay(LobbySceneCheckSeconds, engine::DelayClock::Realtime, Token());
            co_await pause;
            if (alive.Expired())
                co_return;
        }
    }
    // Reached without any wait when there is no game flow, when the lobby is already showing, or
    // for a shop reward.
    if (!alive.Expired())
        Receive(std::move(reward));
}

void RewardController::Receive(Reward reward)
{
    if (_collecting.contains(reward.Id) || _collected.contains(reward.Id)) {
        // A delivery repeated by the socket after the player collected it: showing it again
        // would offer a prize the server no longer holds.
        engine::Log::Info("RewardController: reward " + std::to_string(reward.Id)
                          + " is being or was collected; the repeated delivery is dropped");
        return;
    }
    // A known id is overwritten in place, so a delivery refreshes the entry and keeps its position
    // instead of listing the reward twice.
    for (int i = 0; i < _rewards->Count(); ++i) {
        if ((*_rewards)[i].Id == reward.Id) {
            _rewards->Set(i, std::move(reward));
            return;
        }
    }
    // The addition is what raises the popup, through the observation made in SetUp.
    _rewards->Add(std::move(reward));
}

int RewardController::IndexOf(int rewardId) const
{
    // Zero means no reward and is not found, even if a listed reward carries it.
    if (rewardId == 0)
        return -1;
    for (int i = 0; i < _rewards->Count(); ++i)
        if ((*_rewards)[i].Id == rewardId)
            return i;
    return -1;
}

// The pointer leads into the list itself and holds only until the list changes. Copy the reward
// before collecting anything or waiting, since either can remove or move the entry.
const RewardController::Reward* RewardController::FindRewardById(int rewardId) const
{
    const int index = IndexOf(rewardId);
    return index < 0 ? nullptr : &(*_rewards)[index];
}

// Gives the first match in list order; the pointer is as short-lived as the one from
// FindRewardById.
const RewardController::Reward* RewardController::FindRewardBySource(RewardSource source) const
{
    for (const Reward& reward : *_rewards)
        if (HasSource(reward, source))
            return &reward;
    return nullptr;
}

// Timer rewards share the free_timer source, and the type text in their source data tells them
// apart: "ticket" there matches the type of that name. A missing or empty text matches no type,
// not even an out-of-range one, whose name is empty too.
bool RewardController::IsTimerReward(const Reward& reward, RewardSourceType type)
{
    if (!HasSource(reward, RewardSource::free_timer))
        return false;
    const std::optional<std::string> kind = GetSourceData<std::optional<std::string>>(SourceData_Key_Type, &reward);
    return kind && !kind->empty() && *kind == Name(type);
}

std::vector<RewardController::Reward> RewardController::FindTimerRewardsBySource(RewardSourceType type) const
{
    std::vector<Reward> found;
    for (const Reward& reward : *_rewards)
        if (IsTimerReward(reward, type))
            found.push_back(reward);
    return found;
}

const RewardController::Reward* RewardController::FindTimerRewardBySource(RewardSourceType type) const
{
    for (const Reward& reward : *_rewards)
        if (IsTimerReward(reward, type))
            return &reward;
    return nullptr;
}

// Inbox rewards skip the wait for the lobby but pass the same duplicate check as pushed ones.
void RewardController::AddInboxRewards(const Model::Generated::ProcessInboxResponse& response)
{
    if (!response.Rewards())
        return;
    for (const Reward& reward : *response.Rewards())
        Receive(reward);
}

// The result is true when the claim failed. An id that is not listed gives false and sends
// nothing, so a second press on the same reward has no effect while the first is under way.
engine::Task<bool> RewardController::Collect(int rewardId, bool applyRewardToUser)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    const int index = IndexOf(rewardId);
    if (index < 0)
        co_return false;
    // Copied because the removal below destroys the list entry, while a failed claim needs the
    // whole reward to put it back.
    Reward reward = (*_rewards)[index];
    // The player is credited before the server answers. The path that lists the reward again must
    // therefore take the same reward back, or a retry would credit it twice.
    if (applyRewardToUser) {
        _analytics->GetEvent(AnalyticsConsts::REWARD_COLLECTED)
            .AddParam(AnalyticsConsts::REWARD_TYPE, reward.Type)
            .AddParam(AnalyticsConsts::REWARD_COUNT, Model::Generated::WriteJson(reward.Balance).dump())
            .Send();
        _userController->AddReward(reward);
    }
    // The id enters this set before the reward leaves the list, so a repeated delivery finds it in
    // one or the other at every moment.
    _collecting.insert(rewardId);
    _rewards->RemoveAt(index);

    engine::Task<bool> request = Protocol().CollectReward(rewardId);
    const bool failed = co_await request;
    if (alive.Expired())
        co_return failed;
    if (!failed) {
        // The id moves from one set to the other, so repeated deliveries stay blocked after the
        // claim has ended.
        _collecting.erase(rewardId);
        _collected.insert(rewardId);
        co_return false;
    }

    // The request may have reached the server and only its reply been lost: ask what it holds.
    engine::Task<std::optional<bool>> check = ServerStillHolds(rewardId);
    const std::optional<bool> stillHeld = co_await check;
    if (alive.Expired())
        co_return true;
    _collecting.erase(rewardId);
    // Holds only for a definite no. An unanswered check is treated like a yes, because otherwise a
    // reward the server still holds would vanish from the list.
    if (stillHeld == false) {
        engine::Log::Info("RewardController: the collect of reward " + std::to_string(rewardId)
                          + " failed, yet the server holds it no more: it counts as collected");
        _collected.insert(rewardId);
        co_return false;
    }
    // A plain false has returned above, so a present value here means that the server confirmed it
    // still holds the reward.
    engine::Log::Warning("RewardController: the collect of reward " + std::to_string(rewardId)
                         + (stillHeld ? " failed; the reward is listed again"
                                      : " failed and the server could not be asked; the reward is listed again"));
    if (applyRewardToUser)
        _userController->TakeBackReward(reward);
    // The list may have shrunk during the waits, so the old position is capped at its end: a
    // reward taken from index 3 goes back at index 2 when two are left.
    _rewards->Insert(std::min(index, _rewards->Count()), std::move(reward));
    co_return true;
}

// Gives true or false once the reward list could be fetched, and nothing when every attempt failed
// or the controller ended during a pause. The pause stands before each attempt but the first, so
// three attempts would mean two pauses.
engine::Task<std::optional<bool>> RewardController::ServerStillHolds(int rewardId)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    for (int attempt = 0; attempt < CollectCheckAttempts; ++attempt) {
        if (attempt > 0) {
            engine::Task<> pause = engine::Delay(CollectCheckRetrySeconds, engine::DelayClock::Realtime, Token());
            co_await pause;
            if (alive.Expired())
                co_return std::nullopt;
        }
        engine::Task<std::optional<std::vector<Reward>>> request = Protocol().GetRewards();
        const std::optional<std::vector<Reward>> held = co_await request;
        // An empty list is an answer too and means the reward is gone; only a missing list leads
        // to another attempt.
        if (held)
            co_return std::any_of(held->begin(), held->end(), [&](const Reward& r) { return r.Id == rewardId; });
    }
    co_return std::nullopt;
}

void RewardController::CollectNoAwait(int rewardId, bool applyRewardToUser)
{
    Collect(rewardId, applyRewardToUser).Forget();
}

// Integers are accepted beside text, so an id sent as 42 reads as "42". Other kinds, such as a
// boolean or a fraction, give nothing.
template <>
std::optional<std::string> RewardController::GetSourceData<std::optional<std::string>>(std::string_view key,
                                                                                        const Reward* reward)
{
    try {
        const JsonTree* member = SourceDataMember(key, reward);
        if (!member)
            return std::nullopt;
        if (member->is_string())
            return member->get<std::string>();
        if (member->is_number_integer())
            return member->dump();
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
    return std::nullopt;
}

// Accepts a whole number as an integer, a float or text, and gives 0 for everything else, so 0
// cannot be told from a missing member. 7, 7.0 and "7" all give 7, while 7.5, "7a" and 3000000000
// give 0.
template <>
int RewardController::GetSourceData<int>(std::string_view key, const Reward* reward)
{
    try {
        const JsonTree* member = SourceDataMember(key, reward);
        if (!member)
            return 0;
        // Tested before the signed case, because is_number_integer also accepts unsigned values,
        // and one too large for a signed 64-bit integer would be misread there.
        if (member->is_number_unsigned()) {
            const auto value = member->get<std::uint64_t>();
            return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(value) : 0;
        }
        if (member->is_number_integer()) {
            const auto value = member->get<std::int64_t>();
            return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                       ? static_cast<int>(value)
                       : 0;
        }
        if (member->is_number_float()) {
            const double value = member->get<double>();
            // The range is checked before the cast, since converting a double that does not fit an
            // int is undefined. The comparison with the truncated value refuses fractions and also
            // NaN, which equals nothing.
            return std::trunc(value) == value && value >= std::numeric_limits<int>::min()
                           && value <= std::numeric_limits<int>::max()
                       ? static_cast<int>(value)
                       : 0;
        }
        if (member->is_string()) {
            const std::string& text = member->get_ref<const std::string&>();
            int value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // Parsing stops at the first character that is no digit, so the end position must be
            // checked as well; without it "7a" would pass as 7.
            return error == std::errc() && end == text.data() + text.size() ? value : 0;
        }
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
    return 0;
}

std::string RewardController::RewardSourceByChallenge(std::string_view challengeType)
{
    return std::string(challengeType) + std::string(RewardSourceSuffix_Gold);
}

// Reward popups -----------------------------------------------------------------------------------

std::function<void()> RewardController::CollectAction(int rewardId)
{
    // A button may be pressed long after the popup was built, so the watcher is asked before
    // `this` is used. Only the id is kept, and Collect looks the reward up afresh, finding nothing
    // if it was collected meanwhile.
    return [this, alive = _life.Watch(), rewardId] {
        if (!alive.Expired())
            CollectNoAwait(rewardId, true);
    };
}

// Runs detached, because routing may wait for a friend's name while the list's observer has to
// return.
void RewardController::OnRewardAdded(const Reward& reward) { RouteReward(reward).Forget(); }

void RewardController::OnFriendGiftRewardAdded(const Reward& reward) { ShowFriendGift(reward).Forget(); }

void RewardController::OnFriendInviteRewardAdded() { ShowInvites().Forget(); }

// Takes the reward by value, since the list entry it came from can disappear while the coroutine
// waits. Sources not handled here, such as shop_item or daily_gold, get no popup from this method
// and stay listed.
engine::Task<> RewardController::RouteReward(Reward reward)
{
    using K = ::LocalizationKeys;
    if (!reward.Source)
        co_return;
    // This view points into the reward's own text, so it must not be read once the reward has been
    // moved into the event.
    const std::string_view source = *reward.Source;
    // These two show popups of their own, which look the friend up themselves.
    if (source == Name(RewardSource::referral_link_received)) {
        Post(std::make_shared<GetFriendEvent>());
        OnFriendInviteRewardAdded();
        co_return;
    }
    if (source == Name(RewardSource::friend_gift)) {
        OnFriendGiftRewardAdded(reward);
        co_return;
    }
    const bool accepted = source == Name(RewardSource::manual) || source == Name(RewardSource::referral_link)
                          || source == Name(RewardSource::friend_gift_received)
                          || source == Name(RewardSource::smart_link);
    if (!accepted)
        co_return;

    const engine::LifeToken::Watcher alive = _life.Watch();
    auto event = std::make_shared<RewardInboxMessageEvent>();
    engine::Task<std::string> lookUp = GetFriendName(reward);
    const std::string name = co_await lookUp;
    if (alive.Expired())
        co_return;
    // This general text remains for manual rewards; the other three sources replace it below. An
    // empty name selects the wording without a sender.
    std::string text = name.empty() ? Format(K::Reward_Popup_Message) : Format(K::Reward_Popup_Message_From, {name});
    if (source == Name(RewardSource::referral_link)) {
        Post(std::make_shared<GetFriendEvent>());
        text = Format(K::Reward_Popup_Message_Invite_Accepted, {name});
    } else if (source == Name(RewardSource::friend_gift_received)) {
        text = Format(K::Reward_Popup_Message_Friend_Gift_Received, {name});
    } else if (source == Name(RewardSource::smart_link)) {
        text = Format(K::Reward_Popup_Message_Smart_Link);
    }
    event->text = std::move(text);
    event->bottom_text = Translate(K::Reward_Popup_Collect_Message);
    event->buttonLabels = {Translate(K::Button_Reward_Popup_Collect)};
    event->onComplete = {CollectAction(reward.Id)};
    event->reward = std::make_shared<const Reward>(std::move(reward));
    Post(event);
}

// Shows two boxes in turn: the button of the gift box posts the reward box, and the button of that
// one collects. The reward box is built first and held by the gift box's callback, so it can
// appear without asking the controller for anything.
engine::Task<> RewardController::ShowFriendGift(Reward reward)
{
    using K = ::LocalizationKeys;
    const engine::LifeToken::Watcher alive = _life.Watch();
    auto rewardBox = std::make_shared<RewardInboxMessageEvent>();
    rewardBox->text = Format(K::Reward_Popup_Message);
    rewardBox->reward = std::make_shared<const Reward>(reward);
    rewardBox->bottom_text = Translate(K::Reward_Popup_Collect_Message);
    rewardBox->buttonLabels = {Translate(K::Button_Reward_Popup_Collect)};
    // The collect action checks the watcher itself, but the analytics call uses the controller
    // directly and needs a check of its own. The gift is a copy, because collecting takes the
    // listed reward away.
    rewardBox->onComplete = {[this, alive, collect = CollectAction(reward.Id), gift = reward] {
        collect();
        if (!alive.Expired())
            SendFriendGiftOpenedEvent(gift);
    }};
    rewardBox->forceShow = true;

    engine::Task<std::string> lookUp = GetFriendName(reward);
    const std::string name = co_await lookUp;
    if (alive.Expired())
        co_return;
    auto giftBox = std::make_shared<SocialGiftMessageEvent>();
    giftBox->text = Format(K::Reward_Popup_Message_SocialGift);
    giftBox->reward = rewardBox->reward;
    giftBox->bottom_text = Format(K::Reward_Popup_Message_SocialGift_Bottom, {name});
    giftBox->buttonLabels = {Translate(K::Button_Reward_Popup_Collect_SocialGift)};
    giftBox->onComplete = {[rewardBox] { Post(rewardBox); }};
    Post(giftBox);
}

// Gathers every listed invite reward, not just the one that led here, into a single box with
// summed counters.
engine::Task<> RewardController::ShowInvites()
{
    using K = ::LocalizationKeys;
    const engine::LifeToken::Watcher alive = _life.Watch();
    AggregateReward aggregate;
    for (const Reward& reward : *_rewards)
        if (HasSource(reward, RewardSource::referral_link_received))
            aggregate.Add(reward);
    // Every invite was collected by an earlier popup: nothing is left to offer.
    if (aggregate.rewardCount() == 0)
        co_return;
    std::string text;
    // A friend is named only for a single invite; three invites put the number 3 into the text
    // instead.
    if (aggregate.rewardCount() != 1) {
        text = Format(K::Reward_Popup_Message_Invite_Multiple, {std::to_string(aggregate.rewardCount())});
    } else {
        // An invite whose source data names no friend passes -1, for which GetFriendName gives an
        // empty name without a request.
        const int id = aggregate.FriendIds.empty() ? -1 : aggregate.FriendIds.front();
        engine::Task<std::string> lookUp = GetFriendName(id);
        const std::string name = co_await lookUp;
        if (alive.Expired())
            co_return;
        text = Format(K::Reward_Popup_Message_Invite_Single, {name});
    }
    auto event = std::make_shared<RewardInboxMessageEvent>();
    event->text = std::move(text);
    event->bottom_text = Translate(K::Reward_Popup_Collect_Message_Invite);
    event->buttonLabels = {Translate(K::Button_Reward_Popup_Collect_Invite)};
    // The ids are copied before the aggregate is moved into the event. The button thus claims
    // exactly the rewards the box summed up, not invites that arrived later, and Collect skips
    // those already gone.
    event->onComplete = {[this, alive, ids = aggregate.Ids] {
        if (alive.Expired())
            return;
        // Each reward is claimed by a request of its own, so a failed claim puts back that reward
        // alone.
        for (const int id : ids)
            CollectNoAwait(id, true);
    }};
    event->aggregateReward = std::move(aggregate);
    Post(event);
}

// Takes the first positive id in the order of the keys and looks at the administrator's only when
// there is none. With a friend id 12 and an admin id 5 the result is 12 and `admin` stays false.
// With neither, the result is not positive, which callers treat as nobody.
int RewardController::GetFriendId(const Reward& reward, bool& admin)
{
    admin = false;
    for (const std::string_view key : {SourceData_Key_ReferralLink, SourceData_Key_ReferralLink2,
                                       SourceData_Key_ReferralLinkReceived, SourceData_Key_ReferralLinkReceived2,
                                       SourceData_Key_FriendGift, SourceData_Key_FromUserId}) {
        const int id = GetSourceData<int>(key, &reward);
        if (id > 0)
            return id;
    }
    const int adminId = GetSourceData<int>(SourceData_Key_AdminId, &reward);
    admin = adminId > 0;
    return adminId;
}

engine::Task<std::string> RewardController::GetFriendName(Reward reward)
{
    bool admin = false;
    const int id = GetFriendId(reward, admin);
    if (admin)
        co_return Translate(::LocalizationKeys::AdminName);
    engine::Task<std::string> lookUp = GetFriendName(id);
    co_return co_await lookUp;
}

// An id that is not positive gives an empty name without asking. A user who is not found, or has
// no nickname, is no error: GetNickname then gets an empty text together with the id.
engine::Task<std::string> RewardController::GetFriendName(int id)
{
    if (id <= 0)
        co_return std::string();
    engine::Task<std::optional<Model::Generated::User>> request = _userController->GetFriend(id);
    const std::optional<Model::Generated::User> user = co_await request;
    co_return TextProvider::GetNickname(user && user->Nickname ? std::string_view(*user->Nickname) : std::string_view(),
                                        id);
}

void RewardController::SendFriendGiftOpenedEvent(const Reward& reward)
{
    _analytics->GetEvent(AnalyticsConsts::GIFT_OPENED)
        .AddParam(AnalyticsConsts::OPENED_COUNT, 0)
        .AddParam(AnalyticsConsts::SENDER_ID, GetSourceData<int>(SourceData_Key_FromUserId, &reward))
        .AddParam(AnalyticsConsts::OPENED_TYPE, reward.Type)
        .Send();
}

void RewardController::AggregateReward::Add(const Reward& reward)
{
    // The single ids are kept beside the sums, because the server is asked to collect rewards one
    // by one.
    Ids.push_back(reward.Id);
    const auto keepWhenEqual = [](std::optional<std::string>& held, const std::optional<std::string>& value) {
        if (held != value)
            held.reset();
    };
    keepWhenEqual(Source, reward.Source);
    keepWhenEqual(Status, reward.Status);
    keepWhenEqual(Type, reward.Type);
    AddFriend(reward);
    // Counters are summed by name: 50 and then 30 under the same name make 80. A name met for the
    // first time starts from zero.
    if (reward.Balance)
        for (const auto& [name, count] : reward.Balance->GetNotEmptyPairs()) {
            auto entry = Balance.dictionaryBalance.find(name);
            if (entry == Balance.dictionaryBalance.end())
                entry = Balance.dictionaryBalance.emplace(std::string(name), 0).first;
            entry->second += count;
        }
}

// Rewards from an administrator or without a friend id add nothing here, so FriendIds can be
// shorter than Ids and the two must not be paired by position.
void RewardController::AggregateReward::AddFriend(const Reward& reward)
{
    if (!reward.SourceData)
        return;
    bool admin = false;
    const int id = GetFriendId(reward, admin);
    if (id > 0 && !admin)
        FriendIds.push_back(id);
}

void RewardController::Dispose(bool disposing)
{
    // The life ends before the list is closed, so anything that closing sets off already finds its
    // watchers expired. The check keeps a repeated call from closing the list again, while the
    // base class is told each time.
    if (disposing && !_life.Ended()) {
        _life.End();
        _rewards->Dispose();
    }
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic
