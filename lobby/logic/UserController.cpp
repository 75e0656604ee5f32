#include "lobby/logic/UserController.h"

#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "frame/BusEvents.h"
#include "frame/MainEventHandler.h"
#include "services/AnalyticsAggregator.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

namespace Lobby::Logic {

namespace Model = Lobby::Model::Generated;

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many characters from `b` as `a` has.
    // The casts are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The text form of a JSON member as the records keep it: a text as it is, a null as the empty
// text, anything else as its JSON.
std::string AsText(const Model::JsonTree& value)
{
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

const Model::JsonTree* Member(const Model::JsonTree& object, std::string_view name)
{
    // Null means no such member or no object at all. A member that is present but JSON null still
    // gives a pointer, so callers test the type themselves.
    if (!object.is_object()) return nullptr;
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// Both record kinds read their common members the same way; `extra` sees the others.
template <class Extra>
void ReadMembers(const Model::JsonTree& member, UserController::RewardHash& into, Extra&& extra)
{
    // Anything but an object leaves `into` with the values it came with.
    if (!member.is_object()) return;
    for (auto it = member.begin(); it != member.end(); ++it) {
        const std::string& name = it.key();
        const Model::JsonTree& value = it.value();
        // Names match in any case, so "Hash" and "hash" fill the same field and the later one
        // wins. A value of the wrong type is ignored and does not reach `extra` either.
        if (SameName(name, "hash")) {
            if (value.is_string()) into.Hash = value.get<std::string>();
        } else if (SameName(name, "rewardType")) {
            if (value.is_string()) into.rewardType = value.get<std::string>();
        } else if (SameName(name, "valid")) {
            if (value.is_boolean()) into.valid = value.get<bool>();
        } else {
            extra(name, value);
        }
    }
}

} // namespace

UserController::UserController(Server::ServerProtocol& protocol, const Model::Configuration& configuration,
                               const Model::User& user, Server::ServerTimeController& serverTimeController,
                               const std::vector<Model::ActionTransaction>& actionTransactions,
                               std::shared_ptr<Analytics::AnalyticsAggregator> analytics)
    : BaseController(protocol, configuration), _serverTimeController(&serverTimeController),
      _analytics(std::move(analytics))
{
    // The mirror is filled first because Rename, started below, reads the user's id from it.
    User.CopyFrom(user);
    RestoreTrainingTicketHashes(actionTransactions);

    const std::string& displayName = engine::platform::GameServices::Local().UserName;
    // The platform's name is only a first nickname: it is sent when the player has none yet, and
    // never replaces an existing one. The result is not awaited; on success Rename updates the
    // mirror itself.
    if (!displayName.empty() && displayName != UninitializedName && (!user.Nickname || user.Nickname->empty()))
        Rename(displayName).Forget();
}

// Ends the life here too, so waiting coroutines notice the destruction even if Dispose was not
// called.
UserController::~UserController() { _life.End(); }

void UserController::Dispose(bool disposing)
{
    if (disposing) {
        // Ended before the properties are disposed, so a coroutine that resumes later does not
        // write to them.
        _life.End();
        User.Dispose();
        _trainingTicketHashSpent.Dispose();
        _trainingTicketHashes.Dispose();
    }
    BaseController::Dispose(disposing);
}

engine::Task<bool> UserController::Rename(std::string name)
{
    // Taken before the wait: afterwards `this` may be dangling, and only this local may be asked.
    const engine::LifeToken::Watcher alive = _life.Watch();
    engine::Task<std::optional<Model::User>> request = Protocol().RenameUser(std::move(name), User.Id().Value());
    std::optional<Model::User> renamed = co_await request;
    if (!renamed) co_return false;
    // The nickname comes from the server's reply, which may differ from the one requested. The
    // result is true even when the controller has gone meanwhile, because the server did rename.
    if (!alive.Expired()) User.ChangeNickname(renamed->Nickname);
    co_return true;
}

engine::Task<std::optional<std::vector<Model::Friendship>>> UserController::GetAllFriends()
{
    engine::Task<std::optional<std::vector<Model::Friendship>>> request = Protocol().GetAllFriends();
    co_return co_await request;
}

engine::Task<std::optional<Model::User>> UserController::GetFriend(int id)
{
    // Loads the whole friend list and searches it, so each call costs a full request. A failed
    // request and an unknown id both come back as no value.
    engine::Task<std::optional<std::vector<Model::Friendship>>> request = GetAllFriends();
    std::optional<std::vector<Model::Friendship>> friends = co_await request;
    if (!friends) co_return std::nullopt;
    for (const Model::Friendship& friendship : *friends)
        if (friendship.Friend && friendship.Friend->Id == id) co_return friendship.Friend;
    co_return std::nullopt;
}

engine::Task<Server::ServerProtocol::SendFriendGiftResult> UserController::SendFriendGift(Model::User friendUser)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    // Read now, because the record is moved into the request on the next line and the analytics
    // event still needs the id.
    const int friendId = friendUser.Id;
    engine::Task<Server::ServerProtocol::SendFriendGiftResult> request = Protocol().SendFriendGift(std::move(friendUser));
    Server::ServerProtocol::SendFriendGiftResult result = co_await request;
    // A refused gift costs nothing: the balance is touched only after the server accepted it.
    if (!result.success || alive.Expired()) co_return result;

    Model::BalanceParams gift;
    gift.FriendGift = 1;
    engine::Task<bool> spend = ReduceBalance(std::move(gift));
    // The outcome is not examined: the gift is already sent, so the caller still gets the server's
    // result when the spend fails.
    co_await spend;
    if (alive.Expired()) co_return result;

    if (_analytics) {
        // Sent after the spend, so the remaining count already excludes this gift: with 5 before a
        // successful spend, it reports 4.
        _analytics->GetEvent("gift_sent")
            .AddParam("remaining_time", result.nextGiftTime ? std::optional<std::string>(result.nextGiftTime->ToString())
                                                            : std::optional<std::string>())
            .AddParam("remaining_count", User.Balance.FriendGift().Value())
            .AddParam("recipient_id", friendId)
            .Send();
    }
    co_return result;
}

engine::Task<bool> UserController::SendFTUEReward(std::string key)
{
    engine::Task<bool> request = Protocol().SendFtueReward(std::move(key));
    co_return co_await request;
}

void UserController::UpdateFriendList() { MainEventHandler::AddToEventStream(std::make_shared<GetFriendEvent>()); }

void UserController::RememberHashes(const Model::JsonTree& reply)
{
    for (std::string_view key : {HashKey_Spin, HashKey_Ticket, HashKey_TrainingTicket}) {
        const Model::JsonTree* member = Member(reply, key);
        const Model::JsonTree* hash = member ? Member(*member, "hash") : nullptr;
        if (hash && hash->is_string()) _knownHashes.insert(hash->get<std::string>());
    }
}

engine::Task<std::optional<Model::JsonValue>> UserController::ReadSpendBack(Model::BalanceParams balanceParams)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    engine::Task<std::optional<Server::ServerProtocol::SpendState>> request = Protocol().GetSpendState(User.Id().Value());
    std::optional<Server::ServerProtocol::SpendState> state = co_await request;
    if (alive.Expired()) co_return std::nullopt;
    if (!state) {
        engine::Log::Warning("UserController: the balance could not be read back after a failed spend; the mirror may differ from the server until the next start");
        co_return std::nullopt;
    }
    // Applied only if the server's count went down: a pending hash the client never saw may
    // also be one of an earlier reply that lacked it, and that is no proof of this spend.
    const Model::Balance& server = *state->User->Balance;
    const bool spinTaken = server.Spin < User.Balance.Spin().Value();
    const bool ticketTaken = server.Ticket < User.Balance.Ticket().Value();
    const bool trainingTaken = server.TrainingTicket < User.Balance.TrainingTicket().Value();
    User.Balance.CopyFrom(server);

    // The newest pending hash of the resource that the client has not seen.
    auto unseen = [&](std::string_view resource) -> const Model::ActionTransaction* {
        const Model::ActionTransaction* found = nullptr;
        for (const Model::ActionTransaction& transaction : *state->ActionTransactions)
            if (transaction.Status == "new" && transaction.Resource == resource && transaction.Hash &&
                !transaction.Hash->empty() && !_knownHashes.contains(*transaction.Hash))
                found = &transaction;
        return found;
    };
    Model::JsonTree reply = Model::JsonTree::object();
    if (balanceParams.Spin.value_or(0) > 0 && spinTaken)
        if (const Model::ActionTransaction* spin = unseen("spin")) reply[std::string(HashKey_Spin)] = {{"hash", *spin->Hash}};
    if (balanceParams.Ticket.value_or(0) > 0 && ticketTaken)
        if (const Model::ActionTransaction* ticket = unseen("ticket"))
            reply[std::string(HashKey_Ticket)] = {{"hash", *ticket->Hash}};
    if (balanceParams.TrainingTicket.value_or(0) > 0 && trainingTaken) {
        if (const Model::ActionTransaction* training = unseen("training_ticket")) {
            Model::JsonTree member = {{"hash", *training->Hash}};
            const Model::JsonTree* wheel = training->Extra ? Member(*training->Extra, "roulette_type") : nullptr;
            const Model::JsonTree* period = training->Extra ? Member(*training->Extra, "periodKey") : nullptr;
            if (wheel && wheel->is_string()) member["roulette_type"] = *wheel;
            if (period) member["PeriodKey"] = period->is_null() ? Model::JsonTree() : Model::JsonTree(AsText(*period));
            reply[std::string(HashKey_TrainingTicket)] = std::move(member);
        }
    }
    if (reply.empty()) co_return std::nullopt;
    engine::Log::Info("UserController: a spend's reply was lost, but the server had applied it; its hashes are kept");
    RememberHashes(reply);
    co_return Model::JsonValue(std::move(reply));
}

engine::Task<std::optional<Model::JsonValue>> UserController::Spend(Model::BalanceParams balanceParams)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    std::optional<Model::JsonValue> reply;
    std::exception_ptr failure;
    try {
        engine::Task<std::optional<Model::JsonValue>> request = Protocol().ReduceBalance(balanceParams);
        reply = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.Expired()) {
        if (failure) std::rethrow_exception(failure);
        co_return std::nullopt;
    }
    if (failure || !reply) {
        // The mirror has the server's balance by now: nothing more is lowered.
        engine::Task<std::optional<Model::JsonValue>> readBack = ReadSpendBack(balanceParams);
        std::optional<Model::JsonValue> recovered = co_await readBack;
        if (recovered && !alive.Expired()) co_return recovered;
        if (failure) std::rethrow_exception(failure);
        co_return std::nullopt;
    }
    RememberHashes(*reply);
    User.Balance.ReduceBalance(balanceParams);
    co_return reply;
}

engine::Task<bool> UserController::ReduceBalance(Model::BalanceParams balanceParams)
{
    std::optional<Model::JsonValue> reply;
    // Exceptions end here as false, whereas SpentTicket and SpentTrainingTicket let them through
    // to their callers.
    try {
        engine::Task<std::optional<Model::JsonValue>> spend = Spend(std::move(balanceParams));
        reply = co_await spend;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        co_return false;
    }
    if (!reply) co_return false;
    // One spend may cover several resources, so all three keys are tried. A key missing from the
    // reply leaves the hash kept from an earlier spend in place.
    ExtractHash(*reply, HashKey_Spin, _spinHash);
    ExtractHash(*reply, HashKey_Ticket, _ticketHash);
    ExtractTrainingTicketHash(*reply);
    co_return true;
}

engine::Task<std::shared_ptr<UserController::RewardHash>> UserController::SpentTicket()
{
    Model::BalanceParams ticket;
    ticket.Ticket = 1;
    engine::Task<std::optional<Model::JsonValue>> spend = Spend(std::move(ticket));
    std::optional<Model::JsonValue> reply = co_await spend;
    // Null means the spend was not confirmed. A confirmed spend without a usable "ticket" object
    // still returns a hash, built from the key, but that one is not kept for
    // UseChallengeTicketHash.
    if (!reply) co_return nullptr;
    co_return ExtractHash(*reply, HashKey_Ticket, _ticketHash);
}

engine::Task<std::shared_ptr<UserController::TrainingTicketHash>> UserController::SpentTrainingTicket()
{
    Model::BalanceParams trainingTicket;
    trainingTicket.TrainingTicket = 1;
    engine::Task<std::optional<Model::JsonValue>> spend = Spend(std::move(trainingTicket));
    std::optional<Model::JsonValue> reply = co_await spend;
    // As with SpentTicket, null stands for an unconfirmed spend; otherwise the hash is also filed
    // under its roulette type, unless the reply held no usable object.
    if (!reply) co_return nullptr;
    co_return ExtractTrainingTicketHash(*reply);
}

engine::Task<> UserController::SpendBooster(std::string boosterName)
{
    Model::BalanceParams booster;
    booster.SetCounter(boosterName, 1);
    engine::Task<bool> spend = ReduceBalance(std::move(booster));
    // Completes in the same way whether or not the booster was spent; a failure shows only in the
    // log and the balance mirror.
    co_await spend;
}

std::string UserController::UseSpinHash()
{
    // Taking the hash empties the slot, so each one is handed out once: a second call without a
    // new spend returns an empty text.
    std::shared_ptr<RewardHash> taken = std::exchange(_spinHash, nullptr);
    return taken ? taken->Hash : std::string();
}

std::string UserController::UseChallengeTicketHash()
{
    std::shared_ptr<RewardHash> taken = std::exchange(_ticketHash, nullptr);
    return taken ? taken->Hash : std::string();
}

std::string UserController::UseTrainingTicketHash(const std::string& rouletteName)
{
    std::shared_ptr<TrainingTicketHash> taken;
    if (!_trainingTicketHashes.TryGetValue(rouletteName, taken) || !taken) return {};
    // `taken` holds its own reference, so the hash outlives its removal from the dictionary.
    _trainingTicketHashes.Remove(rouletteName);
    return taken->Hash;
}

void UserController::ResetTrainingTicketHashes(const std::string& periodKey)
{
    // A copy: dropping a hash changes the dictionary being walked.
    const std::vector<TrainingTicketHashMap::Entry> entries = _trainingTicketHashes.Entries();
    for (const TrainingTicketHashMap::Entry& entry : entries) {
        std::shared_ptr<TrainingTicketHash> live;
        // Looked up again because a listener to the signal below may have removed or replaced
        // entries since the copy was made.
        if (!_trainingTicketHashes.TryGetValue(entry.Key, live) || !live) continue;
        // For the period "B": a hash with an empty key adopts "B" and stays, one with "B" stays,
        // and one with "A" or with no key at all is dropped.
        if (live->PeriodKey && live->PeriodKey->empty()) {
            live->PeriodKey = periodKey;
        } else if (live->PeriodKey != periodKey) {
            _trainingTicketHashes.Remove(entry.Key);
            // Sent after the removal, so listeners find the dictionary already without the hash.
            _trainingTicketHashSpent.OnNext(rx::Unit{});
        }
    }
}

void UserController::ReadHash(const Model::JsonTree& member, RewardHash& into)
{
    ReadMembers(member, into, [](const std::string&, const Model::JsonTree&) {});
}

void UserController::ReadHash(const Model::JsonTree& member, TrainingTicketHash& into)
{
    ReadMembers(member, into, [&into](const std::string& name, const Model::JsonTree& value) {
        if (SameName(name, "roulette_type")) {
            if (value.is_string()) into.RouletteType = value.get<std::string>();
        } else if (SameName(name, "PeriodKey")) {
            if (value.is_string()) into.PeriodKey = value.get<std::string>();
            else if (value.is_null()) into.PeriodKey.reset();
        } else if (SameName(name, "IsFirstHash")) {
            if (value.is_boolean()) into.IsFirstHash = value.get<bool>();
        }
    });
}

std::shared_ptr<UserController::RewardHash> UserController::ExtractHash(const Model::JsonTree& reply, std::string_view key,
                                                                        std::shared_ptr<RewardHash>& kept)
{
    const Model::JsonTree* member = Member(reply, key);
    if (!member || !member->is_object()) {
        // A missing member is normal, since most resources are not part of a given spend; only one
        // of the wrong type is logged.
        if (member) engine::Log::Warning("UserController: the spend's \"" + std::string(key) + "\" member is no object");
        return std::make_shared<RewardHash>(std::string(key));
    }
    auto hash = std::make_shared<RewardHash>();
    ReadHash(*member, *hash);
    // The kept and the returned pointer share one object. A previous hash nobody has used is
    // replaced, so only the latest can be taken.
    kept = hash;
    return hash;
}

std::shared_ptr<UserController::TrainingTicketHash> UserController::ExtractTrainingTicketHash(const Model::JsonTree& reply)
{
    const Model::JsonTree* member = Member(reply, HashKey_TrainingTicket);
    if (!member || !member->is_object()) {
        if (member) engine::Log::Warning("UserController: the spend's \"trainingTicket\" member is no object");
        return std::make_shared<TrainingTicketHash>(std::string(HashKey_TrainingTicket));
    }
    auto hash = std::make_shared<TrainingTicketHash>();
    ReadHash(*member, *hash);
    // Must be asked before the Set below, which would make the key present every time. It
    // overrides whatever the reply said: a second hash for "ads" while the first is unused gets
    // false and replaces it.
    hash->IsFirstHash = !_trainingTicketHashes.ContainsKey(hash->RouletteType);
    _trainingTicketHashes.Set(hash->RouletteType, hash);
    return hash;
}

void UserController::RestoreTrainingTicketHashes(const std::vector<Model::ActionTransaction>& actionTransactions)
{
    static constexpr std::string_view Wheels[] = {"ads", "premium"};
    const Model::ActionTransaction* found[2] = {nullptr, nullptr};
    for (const Model::ActionTransaction& transaction : actionTransactions) {
        if (found[0] && found[1]) break;
        if (transaction.Status != "new" || transaction.Resource != "training_ticket" || !transaction.Extra) continue;
        const Model::JsonTree* wheel = Member(*transaction.Extra, "roulette_type");
        if (!wheel || !wheel->is_string()) continue;
        for (std::size_t i = 0; i < 2; ++i)
            if (!found[i] && wheel->get<std::string>() == Wheels[i]) found[i] = &transaction;
    }
    // Every hash the server lists now predates this run's spends. A pending spin hash is a spin
    // paid for whose reply never came: the wheel spins it first.
    for (const Model::ActionTransaction& transaction : actionTransactions) {
        if (!transaction.Hash || transaction.Hash->empty()) continue;
        _knownHashes.insert(*transaction.Hash);
        if (transaction.Status == "new" && transaction.Resource == "spin") {
            _spinHash = std::make_shared<RewardHash>();
            _spinHash->Hash = *transaction.Hash;
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (!found[i]) continue;
        auto hash = std::make_shared<TrainingTicketHash>();
        hash->Hash = found[i]->Hash.value_or(std::string());
        hash->RouletteType = std::string(Wheels[i]);
        hash->IsFirstHash = true;
        if (const Model::JsonTree* period = Member(*found[i]->Extra, "periodKey")) hash->PeriodKey = AsText(*period);
        _trainingTicketHashes.Set(hash->RouletteType, hash);
    }
}

} // namespace Lobby::Logic
