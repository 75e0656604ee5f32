#pragma once
// The player's account as the lobby sees it: the reactive mirror of the server's user record
// with its balance, the account operations (rename, rewards, friends and gifts, tutorial
// rewards), and the spends with the single-use hashes the server returns for them. The mirror
// is lowered only after the server accepted a spend; a spend whose reply never came reads the
// balance and the pending hashes back from the server instead of guessing, and keeps a hash the
// server issued for it as if the reply had come.

#include "engine/core/LifeToken.h"
#include "engine/core/Task.h"
#include "engine/rx/ReactiveDictionary.h"
#include "engine/rx/Subject.h"
#include "lobby/logic/BaseController.h"
#include "server/model/BalanceParams.h"
#include "server/model/JsonValue.h"
#include "server/model/ReactiveUser.h"
#include "server/model/Records.h"
#include "server/protocol/ServerProtocol.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Server {
class ServerTimeController;
}

namespace Lobby::Logic {

class UserController : public BaseController {
public:
    static constexpr std::string_view HashKey_Spin = "spin";
    static constexpr std::string_view HashKey_Ticket = "ticket";
    static constexpr std::string_view HashKey_TrainingTicket = "trainingTicket";

    // A single-use hash the server returned for a spend, or the placeholder of a missing one.
    class RewardHash {
    public:
        // Read from a reply member.
        RewardHash() = default;
        // The placeholder of a hash of this kind that the reply lacked.
        explicit RewardHash(std::string kind) : rewardType(std::move(kind)), valid(false) {}
        virtual ~RewardHash() = default;
        RewardHash(const RewardHash&) = default;
        RewardHash& operator=(const RewardHash&) = default;

        std::string rewardType;
        bool valid = true;
        std::string Hash;
    };

    // Admits one training game, then boosts one spin of its wheel.
    class TrainingTicketHash : public RewardHash {
    public:
        using RewardHash::RewardHash;

        // "ads" or "premium".
        std::string RouletteType;
        // The daily challenge period the hash belongs to; none when the reply did not say.
        std::optional<std::string> PeriodKey;
        // No hash of the same wheel was held before this one.
        bool IsFirstHash = false;
    };

    using TrainingTicketHashMap = rx::ReactiveDictionary<std::string, std::shared_ptr<TrainingTicketHash>>;
    // The platform player's display name that means "no name yet".
    static constexpr std::string_view UninitializedName = "Uninitialized";

    // `user` and `actionTransactions` come from the start-up reply; the protocol, the
    // configuration, the clock and the analytics belong to the server context, which outlives
    // the controller.
    UserController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                   const Model::Generated::User& user, Server::ServerTimeController& serverTimeController,
                   const std::vector<Model::Generated::ActionTransaction>& actionTransactions,
                   std::shared_ptr<Analytics::AnalyticsAggregator> analytics);
    ~UserController() override;
    using BaseController::Dispose;

    Server::ServerTimeController& ServerTime() const { return *_serverTimeController; }

    Model::Generated::UserReactive User;

    // Account, balance and friends.
    engine::Task<bool> Rename(std::string name);
    void AddReward(const Model::Generated::Reward& reward) { User.AddReward(reward); }
    // Undoes AddReward, for a reward the server did not let the player collect.
    void TakeBackReward(const Model::Generated::Reward& reward) { User.TakeBackReward(reward); }
    void PurchaseCompleted() { User.PurchaseCompleted(); }
    engine::Task<std::optional<std::vector<Model::Generated::Friendship>>> GetAllFriends();
    engine::Task<std::optional<Model::Generated::User>> GetFriend(int id);
    engine::Task<Server::ServerProtocol::SendFriendGiftResult> SendFriendGift(Model::Generated::User friendUser);
    engine::Task<bool> SendFTUEReward(std::string key);
    // Tells the gifting list to reload.
    void UpdateFriendList();

    // Spends. True, or a hash, once the server accepted the spend.
    engine::Task<bool> ReduceBalance(Model::Generated::BalanceParams balanceParams);
    // The ticket hash; the placeholder "ticket" when the accepted reply had none; null when the
    // request failed.
    engine::Task<std::shared_ptr<RewardHash>> SpentTicket();
    engine::Task<std::shared_ptr<TrainingTicketHash>> SpentTrainingTicket();
    // `boosterName` is a counter's property name ("UniversalTimeSlow"); any other name still
    // sends a spend of nothing.
    engine::Task<> SpendBooster(std::string boosterName);

    // Each kept hash is taken once; the empty text when none is kept.
    std::string UseSpinHash();
    // A spin already paid for: the server's pending spin hash found at start, or one whose spend
    // reply was lost. The premium wheel spins it before it spends another.
    bool HasSpinHash() const { return _spinHash && _spinHash->valid && !_spinHash->Hash.empty(); }
    std::string UseChallengeTicketHash();
    std::string UseTrainingTicketHash(const std::string& rouletteName);

    rx::IReadOnlyReactiveDictionary<std::string, std::shared_ptr<TrainingTicketHash>>& TrainingTicketHashes() const
    {
        return _trainingTicketHashes;
    }
    rx::Observable<rx::Unit> TrainingTicketHashSpent() const { return _trainingTicketHashSpent.AsObservable(); }
    // At the start of each daily challenge period: hashes without a period join this one,
    // hashes of another period (or of none at all) are dropped.
    void ResetTrainingTicketHashes(const std::string& periodKey);

    // Reading a reply member into a hash record: members matched by name without regard to
    // case; members of the wrong type are left out.
    static void ReadHash(const Model::Generated::JsonTree& member, RewardHash& into);
    static void ReadHash(const Model::Generated::JsonTree& member, TrainingTicketHash& into);

protected:
    void Dispose(bool disposing) override;

private:
    std::shared_ptr<RewardHash> ExtractHash(const Model::Generated::JsonTree& reply, std::string_view key,
                                            std::shared_ptr<RewardHash>& kept);
    std::shared_ptr<TrainingTicketHash> ExtractTrainingTicketHash(const Model::Generated::JsonTree& reply);
    void RestoreTrainingTicketHashes(const std::vector<Model::Generated::ActionTransaction>& actionTransactions);
    // The accepted reply with the mirror lowered; none when the request failed. A failure of
    // the wait is passed on, after the read-back.
    engine::Task<std::optional<Model::Generated::JsonValue>> Spend(Model::Generated::BalanceParams balanceParams);
    // The spend's reply never came or was refused: whether the server charged it is unknown,
    // so the mirror takes the server's balance, and a pending hash of a kind the spend buys that
    // the client never saw is the one the lost reply carried. Answers a reply made of those
    // hashes, or none when the server issued none (or could not be asked).
    engine::Task<std::optional<Model::Generated::JsonValue>> ReadSpendBack(Model::Generated::BalanceParams balanceParams);
    void RememberHashes(const Model::Generated::JsonTree& reply);

    Server::ServerTimeController* _serverTimeController;
    std::shared_ptr<RewardHash> _spinHash;
    std::shared_ptr<RewardHash> _ticketHash;
    TrainingTicketHashMap _trainingTicketHashes;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    rx::Subject<rx::Unit> _trainingTicketHashSpent;
    // Every hash this client was handed or found pending at start: a pending hash outside it,
    // found after a lost reply, is that reply's.
    std::set<std::string, std::less<>> _knownHashes;
    // The controller's coroutines look here after each wait; false once it is disposed.
    engine::LifeToken _life;
};

} // namespace Lobby::Logic
