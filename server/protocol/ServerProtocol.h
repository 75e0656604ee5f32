#pragma once
// The game server as the lobby sees it: one asynchronous operation per server request and the
// start-up query, each sent through the context's connection with the context's cancellation
// token and answered by its result kind (a record, an error flag, a success flag, the whole
// result, or nothing). Failures travel in the answer; only AddFriends fails its task.

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "server/connection/HttpTransport.h"
#include "server/connection/NetworkConnection.h"
#include "server/model/BalanceParams.h"
#include "server/model/InputObjects.h"
#include "server/model/Records.h"
#include "server/model/RootQueryBuilders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Server {

namespace Model = Lobby::Model::Generated;

struct ServerProtocolSettings {
    // Told when a request was reported stuck and the context's requests were cancelled, so the
    // player hears of it (the server context shows the network-error display here). The error
    // carries HttpTransport::Codes::TimedOut. Without a handler the event is still logged as an error.
    std::function<void(const HttpTransport::Error& error)> OnRequestStuck;
    // The nicknames offset of the start-up query, a whole number from 0 to 1999; empty: random.
    std::function<int()> NicknamesOffset;
};

class ServerProtocol {
public:
    using Settings = ServerProtocolSettings;
    template <class T>
    using Result = HttpTransport::Result<T>;

    // The answer of the start-up query, read from the whole "data" object.
    struct InitialRequest {
        std::optional<Model::User> User;
        std::optional<std::vector<Model::Reward>> Rewards;
        std::optional<Model::Configuration> Configuration;
        std::optional<std::vector<Model::Challenge>> Challenges;
        std::optional<Model::DateTime> CurrentTime;
        std::optional<std::vector<Model::Timer>> Timers;
        std::optional<std::vector<Model::ScheduledGame>> ScheduledGames;
        std::optional<std::vector<Model::ShopItem>> ShopItems;
        std::optional<std::vector<Model::WheelsLot>> AdsLots;
        std::optional<std::vector<Model::WheelsLot>> PremiumLots;
        std::optional<std::vector<Model::Nickname>> Nicknames;
        std::optional<std::vector<Model::InboxMessage>> InboxMessages;
        std::optional<std::vector<Model::ActionTransaction>> ActionTransactions;

        static constexpr auto JsonFields()
        {
            using Model::JsonMember;
            return std::tuple{
                JsonMember("user", &InitialRequest::User),
                JsonMember("rewards", &InitialRequest::Rewards),
                JsonMember("configuration", &InitialRequest::Configuration),
                JsonMember("challenges", &InitialRequest::Challenges),
                JsonMember("currentTime", &InitialRequest::CurrentTime),
                JsonMember("timers", &InitialRequest::Timers),
                JsonMember("scheduledGames", &InitialRequest::ScheduledGames),
                JsonMember("shopItems", &InitialRequest::ShopItems),
                JsonMember("adsLots", &InitialRequest::AdsLots),
                JsonMember("premiumLots", &InitialRequest::PremiumLots),
                JsonMember("nicknames", &InitialRequest::Nicknames),
                JsonMember("inboxMessages", &InitialRequest::InboxMessages),
                JsonMember("actionTransactions", &InitialRequest::ActionTransactions),
            };
        }
    };

    // What the server holds after a spend whose reply was lost: the balance and the pending
    // single-use hashes, read in one query (the start-up query's members of the same names).
    struct SpendState {
        std::optional<Model::User> User;
        std::optional<std::vector<Model::ActionTransaction>> ActionTransactions;

        static constexpr auto JsonFields()
        {
            using Model::JsonMember;
            return std::tuple{
                JsonMember("user", &SpendState::User),
                JsonMember("actionTransactions", &SpendState::ActionTransactions),
            };
        }
    };

    // The answer of SendFriendGift.
    struct SendFriendGiftResult {
        bool success = false;
        HttpTransport::Error error;
        std::optional<Model::DateTime> nextGiftTime;

        // The detail `key` of the error as text (JSON text for objects and arrays); empty when
        // the error has no such detail.
        std::string GetErrorMessage(std::string_view key) const;
    };

    // Registers the stuck-request handling as the connection's cancellation callback. The
    // connection must outlive the protocol's requests; the callback is inert once the protocol
    // is gone.
    ServerProtocol(INetworkConnection& networkConnection, engine::CancellationTokenSource cancellationTokenSource,
                   Settings settings = {});
    ~ServerProtocol();
    ServerProtocol(const ServerProtocol&) = delete;
    ServerProtocol& operator=(const ServerProtocol&) = delete;

    // Cancels the context's source: every request in flight ends cancelled and every later one
    // answers its failure value at once, unsent.
    void CancelTask();
    void Dispose() { CancelTask(); }
    // A restarted server context hands in its fresh source; requests made from now on carry it.
    void RenewCancellation(engine::CancellationTokenSource cancellationTokenSource);
    bool IsCancelled() const;
    // The query text of the start-up query with the given nicknames offset (benchmarks, checks).
    static Model::RootQueryTypeQueryBuilder InitialRequestBuilder(int nicknamesOffset);

    engine::Task<std::optional<InitialRequest>> PerformInitialRequest();

    // Account, balance, friends and social operations.
    engine::Task<std::optional<Model::User>> RenameUser(std::string nickName, int id);
    engine::Task<bool> SubmitEmail(std::string email, int id);
    engine::Task<bool> SubmitOffset(Model::Decimal offset, int id);
    engine::Task<std::optional<Model::User>> GetUser(int id);
    // The player's balance as the server holds it (every counter): what a spend whose reply was
    // lost is checked against.
    engine::Task<std::optional<Model::Balance>> GetUserBalance(int id);
    // The balance and the action transactions together; none when either is missing.
    engine::Task<std::optional<SpendState>> GetSpendState(int id);
    engine::Task<std::optional<Model::JsonValue>> ReduceBalance(Model::BalanceParams balanceParams);
    engine::Task<std::optional<std::vector<Model::AuthSystem>>> GetAuthSystems();
    void UpdateAuthSystem(int systemId, std::string token);
    void UpdateSocialNetworkToken(std::string token);
    // Posts a GetFriendEvent whatever the answer; fails when the reply holds no text.
    engine::Task<std::string> AddFriends(Model::FriendshipsProviderTypes provider, std::vector<std::string> ids);
    // Posts a GetFriendEvent once answered.
    void RemoveFriends(Model::FriendshipsProviderTypes provider, std::vector<std::string> ids);
    engine::Task<std::optional<std::vector<Model::Friendship>>> GetAllFriends();
    engine::Task<SendFriendGiftResult> SendFriendGift(Model::User friendUser);
    engine::Task<bool> SendFtueReward(std::string key);
    // The link operations answer true when the request failed or the server refused the link.
    engine::Task<bool> UseReferralLink(std::string referrerId);
    // "reward" is written only when given.
    engine::Task<bool> UseSmartLink(Model::DateTime expirationDateTime, int maxUses,
                                    std::optional<Model::BalanceParams> reward, std::string uniqKey,
                                    std::string channelId);

    // Challenge, leaderboard, schedule and score operations.
    engine::Task<std::optional<std::vector<Model::LeaderboardUser>>>
    GetLeaderboard(int challengeId, std::optional<std::string> periodKey, std::optional<std::vector<Model::Sector>> sectors,
                   std::optional<std::string> minigameKey, std::optional<Model::DateTime> previousPeriodAt);
    // Sends nothing and answers none when the points cannot be encrypted (no score key, or any
    // failure of the cipher).
    engine::Task<std::optional<std::vector<Model::LeaderboardUser>>>
    UpdateScore(std::string minigameKey, Model::DateTime playedAt, std::int32_t points, std::string gameMode,
                std::optional<std::string> periodKey, std::optional<std::vector<Model::Sector>> sectors,
                std::string hash, std::optional<Model::DateTime> previousPeriodAt);
    engine::Task<std::optional<std::vector<Model::ScheduledGame>>> GetScheduledGames(int limit);

    // Reward, timer, inbox, roulette and store operations.
    engine::Task<bool> CollectReward(std::int32_t rewardId);
    engine::Task<std::optional<std::vector<Model::Reward>>> GetRewards();
    engine::Task<std::optional<Model::Timer>> CollectTimer(Model::TimerType type);
    engine::Task<std::optional<Model::ProcessInboxResponse>> ProcessInboxMessages();
    engine::Task<bool> CollectInboxMessages(std::vector<std::optional<std::int32_t>> idList);
    engine::Task<std::optional<std::vector<Model::WheelsLot>>> GetRouletteWheelLots(std::string rouletteName);
    engine::Task<std::optional<Model::WheelsLot>> SpinRoulette(std::vector<std::optional<std::int32_t>> lotIds,
                                                               std::optional<std::string> spinHash,
                                                               std::optional<std::string> boostedHash);
    // `recipient`: the store receipt as JSON text.
    engine::Task<Result<std::vector<Model::Reward>>> BuyShopItem(Model::PlatformType platformType,
                                                                 std::optional<std::string> recipient,
                                                                 std::optional<std::string> token);

    // The score encryption of UpdateScore: points and vector as Base64 texts; none when the
    // points cannot be encrypted.
    struct EncryptedPoints {
        std::string Points;
        std::string InitializationVector;
    };
    static std::optional<EncryptedPoints> EncryptPoints(std::int32_t points);

private:
    struct Shared;

    engine::CancellationToken Token() const;
    template <class T>
    engine::Task<Result<T>> Query(const Model::RootQueryTypeQueryBuilder& builder, bool useRootObject = false);
    template <class T>
    engine::Task<Result<T>> Mutation(const Model::RootMutationTypeQueryBuilder& builder);

    INetworkConnection* _networkConnection;
    // Shared with the connection's cancellation callback, which outlives nothing it needs.
    std::shared_ptr<Shared> _shared;
};

} // namespace Lobby::Server
