#include "server/protocol/ServerProtocol.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "frame/Base64.h"
#include "frame/BusEvents.h"
#include "frame/Encryption.h"
#include "frame/MainEventHandler.h"

#include <algorithm>
#include <stdexcept>

namespace Lobby::Server {

using namespace Lobby::Model::Generated;

// State that callbacks may look at after the protocol is destroyed. They hold it weakly, so a
// failed lock or an expired pointer tells them the protocol is gone.
struct ServerProtocol::Shared {
    engine::CancellationTokenSource Source;
    Settings Options;
};

namespace {

// Inputs are passed to the builders raw: the renderer's string literal is the one place that
// escapes text, so a name is never escaped twice.

template <class T>
HttpTransport::Result<T> Cancelled()
{
    // Builds the answer for a request that was never sent. It looks like a request that failed
    // without a status, and Value stays empty, so callers that return Value answer none.
    HttpTransport::Result<T> result;
    result.Error = true;
    result.ErrorCode = HttpTransport::Codes::NoStatus;
    return result;
}

std::vector<std::int32_t> PresentIds(const std::vector<std::optional<std::int32_t>>& ids)
{
    // The list's element type cannot carry a null; an absent id names nothing to send.
    std::vector<std::int32_t> out;
    // Order and duplicates are kept: 5, none, 7, 5 becomes 5, 7, 5. A list with nothing but absent
    // ids becomes an empty list, which the callers still send.
    out.reserve(ids.size());
    for (const auto& id : ids)
        if (id)
            out.push_back(*id);
    return out;
}

// Tells listeners that the friends may have changed. A listener's exception is logged and stopped
// here, so it cannot replace the result of the request that led to the event.
void PostFriendEvent()
{
    try {
        MainEventHandler::AddToEventStream(std::make_shared<GetFriendEvent>());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ServerProtocol: a friends listener failed: ") + e.what());
    }
}

// Strings come back bare, since dump would put quotes round them; other values become compact
// JSON, such as 42 or [1,2]. The replace handler matters because dump otherwise throws on invalid
// UTF-8.
std::string ValueText(const JsonValue& value)
{
    if (value.is_string())
        return value.get<std::string>();
    return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

// Shared by GetLeaderboard and UpdateScore, so a sent score is answered with the same leaderboard
// fields as a plain read and LeaderboardOf can unpack both.
ChallengeQueryBuilder LeaderboardSelection(std::optional<std::string> periodKey, std::optional<std::string> minigameKey,
                                           std::optional<DateTime> previousPeriodAt,
                                           std::optional<std::vector<Sector>> sectors)
{
    ChallengeQueryBuilder challenge;
    challenge.WithLeaderboard(LeaderboardUserQueryBuilder().WithAllFields(), std::move(periodKey),
                              std::move(minigameKey), previousPeriodAt, std::nullopt, std::move(sectors));
    return challenge;
}

std::optional<std::vector<LeaderboardUser>> LeaderboardOf(const std::optional<Challenge>& challenge)
{
    if (!challenge)
        return std::nullopt;
    return challenge->Leaderboard();
}

} // namespace

// Looks the key up in the stored error's details. A missing detail and an empty string both give
// empty text, so a caller cannot tell them apart.
std::string ServerProtocol::SendFriendGiftResult::GetErrorMessage(std::string_view key) const
{
    if (const JsonValue* value = error.FindDetail(key))
        return ValueText(*value);
    return {};
}

// The connection is kept as a plain pointer and is not owned, so it must outlive this object.
ServerProtocol::ServerProtocol(INetworkConnection& networkConnection,
                               engine::CancellationTokenSource cancellationTokenSource, Settings settings)
    : _networkConnection(&networkConnection),
      _shared(std::make_shared<Shared>(Shared{std::move(cancellationTokenSource), std::move(settings)}))
{
    // The connection keeps the callback, perhaps longer than this protocol lives. A weak pointer
    // in place of "this" lets a late call end quietly and does not keep the shared block alive.
    std::weak_ptr<Shared> weak = _shared;
    _networkConnection->SetCancellationCallback([weak] {
        const std::shared_ptr<Shared> shared = weak.lock();
        if (!shared)
            return;
        // Must be read before Cancel, after which it would always be true. It limits the report to
        // one for each source: if three requests get stuck together, the first cancels and
        // reports, and the other two return below.
        const bool wasCancelled = shared->Source.IsCancellationRequested();
        shared->Source.Cancel();
        if (wasCancelled)
            return;
        // Without this the game would go on unable to reach the server and nobody would know.
        HttpTransport::Error error = HttpTransport::Error::Failure(HttpTransport::Codes::TimedOut);
        error.Message = "A server request did not finish in time; the server context's requests are cancelled.";
        engine::Log::Error("ServerProtocol: " + error.Message);
        if (shared->Options.OnRequestStuck)
            shared->Options.OnRequestStuck(error);
    });
}

ServerProtocol::~ServerProtocol() = default;

// Stops this context's requests. From here on Query and Mutation answer with Cancelled results,
// until RenewCancellation supplies a source that is not cancelled.
void ServerProtocol::CancelTask()
{
    _shared->Source.Cancel();
}

// Replaces the source inside the shared block, so the callback set in the constructor acts on the
// new one without being registered again. Requests already sent keep the token they took from the
// old source.
void ServerProtocol::RenewCancellation(engine::CancellationTokenSource cancellationTokenSource)
{
    _shared->Source = std::move(cancellationTokenSource);
}

bool ServerProtocol::IsCancelled() const
{
    return _shared->Source.IsCancellationRequested();
}

engine::CancellationToken ServerProtocol::Token() const
{
    return _shared->Source.Token();
}

template <class T>
engine::Task<HttpTransport::Result<T>> ServerProtocol::Query(const RootQueryTypeQueryBuilder& builder,
                                                              bool useRootObject)
{
    // Taken once, so the check and the request use the same token even if the source is renewed
    // later.
    engine::CancellationToken token = Token();
    // A cancelled context sends nothing more.
    if (token.IsCancellationRequested())
        return engine::FromResult(Cancelled<T>());
    // The connection's task is returned as it is, with no coroutine around it.
    // PerformInitialRequest passes true for useRootObject because its type spans many root fields;
    // the other queries here read a single field.
    return _networkConnection->PerformTypedQuery<T>(builder, std::move(token), useRootObject);
}

template <class T>
engine::Task<HttpTransport::Result<T>> ServerProtocol::Mutation(const RootMutationTypeQueryBuilder& builder)
{
    engine::CancellationToken token = Token();
    // The same gate as in Query: a cancelled context changes nothing on the server and the caller
    // gets a finished task with an error.
    if (token.IsCancellationRequested())
        return engine::FromResult(Cancelled<T>());
    return _networkConnection->PerformTypedMutation<T>(builder, std::move(token));
}

// Start-up query -----------------------------------------------------------------------------------

namespace {

// The selections under the start-up query's root fields. Only the nicknames' offset changes from
// one start to the next, so these are built once and shared by every query made (builders are
// handles); nothing fills them after this.
struct InitialSelections {
    UserQueryBuilder User =
        UserQueryBuilder().WithAllScalarFields().WithBalance(BalanceQueryBuilder().WithAllFields());
    RewardQueryBuilder Rewards = RewardQueryBuilder().WithAllFields();
    ConfigurationQueryBuilder Configuration = ConfigurationQueryBuilder().WithAllFields();
    TimerQueryBuilder Timers = TimerQueryBuilder().WithAllFields();
    // Fields are named one by one here, so the start-up reply carries no leaderboard;
    // GetLeaderboard asks for that separately.
    ChallengeQueryBuilder Challenges = ChallengeQueryBuilder()
                                           .WithId()
                                           .WithDuration()
                                           .WithInboxMilestones(InboxMilestoneQueryBuilder().WithAllFields())
                                           .WithType()
                                           .WithUtcOffset()
                                           .WithStartPoint()
                                           .WithWinRateLimit()
                                           .WithEnabled();
    ScheduledGameQueryBuilder ScheduledGames = ScheduledGameQueryBuilder().WithAllFields();
    ShopItemQueryBuilder ShopItems = ShopItemQueryBuilder().WithAllFields();
    WheelsLotQueryBuilder RouletteLots = WheelsLotQueryBuilder().WithAllFields();
    NicknameQueryBuilder Nicknames = NicknameQueryBuilder().WithAllFields();
    InboxMessageQueryBuilder InboxMessages = InboxMessageQueryBuilder().WithAllFields();
    ActionTransactionQueryBuilder ActionTransactions = ActionTransactionQueryBuilder().WithAllFields();
};

const InitialSelections& Selections()
{
    // Built on the first call and kept until the program ends. The language makes this
    // initialization happen once even when threads race to it.
    static const InitialSelections selections;
    return selections;
}

} // namespace

// Each call makes a new root builder around the shared selections, so only the root fields and
// their arguments belong to one request. A root field added here also needs a place in
// InitialRequest to be read into.
RootQueryTypeQueryBuilder ServerProtocol::InitialRequestBuilder(int nicknamesOffset)
{
    const InitialSelections& selections = Selections();
    RootQueryTypeQueryBuilder builder;
    builder.WithUser(selections.User);
    builder.WithRewards(selections.Rewards);
    builder.WithConfiguration(selections.Configuration);
    builder.WithTimers(selections.Timers);
    builder.WithChallenges(selections.Challenges);
    builder.WithCurrentTime();
    // The 7 limits the number of games, the same argument that GetScheduledGames takes from its
    // caller.
    builder.WithScheduledGames(selections.ScheduledGames, 7);
    builder.WithShopItems(selections.ShopItems);
    builder.WithAllRouletteLots(selections.RouletteLots);
    builder.WithNicknames(selections.Nicknames, 100, nicknamesOffset);
    builder.WithInboxMessages(selections.InboxMessages);
    builder.WithActionTransactions(selections.ActionTransactions);
    return builder;
}

engine::Task<std::optional<ServerProtocol::InitialRequest>> ServerProtocol::PerformInitialRequest()
{
    int offset = 0;
    if (_shared->Options.NicknamesOffset) {
        // The optional hook replaces the random draw and is held to 0 to 1999: 2500 becomes 1999
        // and -3 becomes 0.
        offset = std::clamp(_shared->Options.NicknamesOffset(), 0, 1999);
    } else {
        offset = engine::Random::Range(0, 2000);
    }
    engine::Task<Result<InitialRequest>> request = Query<InitialRequest>(InitialRequestBuilder(offset), true);
    Result<InitialRequest> result = co_await request;
    // Only the value is passed on; a failed or cancelled request shows up as none, without its
    // error code.
    co_return std::move(result.Value);
}

// Account, balance, friends and social -------------------------------------------------------------

engine::Task<std::optional<User>> ServerProtocol::RenameUser(std::string nickName, int id)
{
    // Only the nickname is set in the update, and only the nickname is asked for in return, so the
    // User handed back must not be read as a full record.
    UpdateUserParams user;
    user.Nickname = std::move(nickName);
    RootMutationTypeQueryBuilder builder;
    builder.WithUpdateUser(UserQueryBuilder().WithNickname(), id, std::move(user));
    engine::Task<Result<User>> request = Mutation<User>(builder);
    Result<User> result = co_await request;
    co_return std::move(result.Value);
}

// The answer is the error flag itself: true means the request failed, false that it went through.
engine::Task<bool> ServerProtocol::SubmitEmail(std::string email, int id)
{
    UpdateUserParams user;
    user.Email = std::move(email);
    RootMutationTypeQueryBuilder builder;
    builder.WithUpdateUser(UserQueryBuilder().WithEmail(), id, std::move(user));
    engine::Task<Result<User>> request = Mutation<User>(builder);
    const Result<User> result = co_await request;
    co_return result.Error;
}

// Answers like SubmitEmail, with true for a failed request.
engine::Task<bool> ServerProtocol::SubmitOffset(Decimal offset, int id)
{
    UpdateUserParams user;
    user.TimezoneOffset = offset;
    RootMutationTypeQueryBuilder builder;
    builder.WithUpdateUser(UserQueryBuilder().WithTimezoneOffset(), id, std::move(user));
    engine::Task<Result<User>> request = Mutation<User>(builder);
    const Result<User> result = co_await request;
    co_return result.Error;
}

engine::Task<std::optional<User>> ServerProtocol::GetUser(int id)
{
    RootQueryTypeQueryBuilder builder;
    // Only the id and nickname are selected; a caller that needs more of the user must add the
    // fields here.
    builder.WithUser(UserQueryBuilder().WithId().WithNickname(), id);
    engine::Task<Result<User>> request = Query<User>(builder);
    Result<User> result = co_await request;
    co_return std::move(result.Value);
}

engine::Task<std::optional<Balance>> ServerProtocol::GetUserBalance(int id)
{
    RootQueryTypeQueryBuilder builder;
    builder.WithUser(UserQueryBuilder().WithId().WithBalance(BalanceQueryBuilder().WithAllFields()), id);
    engine::Task<Result<User>> request = Query<User>(builder);
    Result<User> result = co_await request;
    // The balance sits inside the user, so a reply without a user has to end here; reading through
    // an empty optional would be undefined.
    if (!result.Value)
        co_return std::nullopt;
    co_return std::move(result.Value->Balance);
}

engine::Task<std::optional<ServerProtocol::SpendState>> ServerProtocol::GetSpendState(int id)
{
    RootQueryTypeQueryBuilder builder;
    builder.WithUser(UserQueryBuilder().WithId().WithBalance(BalanceQueryBuilder().WithAllFields()), id);
    builder.WithActionTransactions(ActionTransactionQueryBuilder().WithAllFields());
    engine::Task<Result<SpendState>> request = Query<SpendState>(builder, true);
    Result<SpendState> result = co_await request;
    if (!result.Value || !result.Value->User || !result.Value->User->Balance || !result.Value->ActionTransactions)
        co_return std::nullopt;
    co_return std::move(result.Value);
}

engine::Task<std::optional<JsonValue>> ServerProtocol::ReduceBalance(BalanceParams balanceParams)
{
    RootMutationTypeQueryBuilder builder;
    builder.WithReduceBalance(std::move(balanceParams));
    engine::Task<Result<JsonValue>> request = Mutation<JsonValue>(builder);
    Result<JsonValue> result = co_await request;
    // The error flag decides before the value does, so a failed request gives none whatever Value
    // holds.
    if (result.Error)
        co_return std::nullopt;
    co_return std::move(result.Value);
}

engine::Task<std::optional<std::vector<AuthSystem>>> ServerProtocol::GetAuthSystems()
{
    RootQueryTypeQueryBuilder builder;
    builder.WithAuthSystems(AuthSystemQueryBuilder().WithId().WithType().WithExternalId().WithFirebaseId());
    engine::Task<Result<std::vector<AuthSystem>>> request = Query<std::vector<AuthSystem>>(builder);
    Result<std::vector<AuthSystem>> result = co_await request;
    co_return std::move(result.Value);
}

void ServerProtocol::UpdateAuthSystem(int systemId, std::string token)
{
    AuthSystemParams entity;
    entity.FirebaseId = std::move(token);
    RootMutationTypeQueryBuilder builder;
    builder.WithUpdateAuthSystem(AuthSystemQueryBuilder().WithId().WithType().WithExternalId().WithFirebaseId(),
                                 systemId, std::move(entity));
    // Nobody waits for this reply, so the caller learns of neither success nor failure. A caller
    // that must know has to be given the task instead.
    Mutation<AuthSystem>(builder).Forget();
}

void ServerProtocol::UpdateSocialNetworkToken(std::string token)
{
    ExtraParams extra;
    extra.Token = std::move(token);
    RootMutationTypeQueryBuilder builder;
    builder.WithSocialConnect(AuthSystemQueryBuilder().WithUser(UserQueryBuilder().WithAccessKey()), std::move(extra),
                              SystemTypes::Facebook);
    // Sent without waiting, like UpdateAuthSystem; the access key selected above is not handed to
    // the caller.
    Mutation<AuthSystem>(builder).Forget();
}

engine::Task<std::string> ServerProtocol::AddFriends(FriendshipsProviderTypes provider, std::vector<std::string> ids)
{
    RootMutationTypeQueryBuilder builder;
    builder.WithAddFriends(std::move(ids), provider);
    engine::Task<Result<std::string>> request = Mutation<std::string>(builder);
    Result<std::string> result = co_await request;
    // Posted before the value is checked, so listeners hear of the attempt even when the next
    // lines throw.
    PostFriendEvent();
    // Unlike the methods that answer none, this one throws to whoever awaits it, because its
    // return type has no room for a missing text.
    if (!result.Value)
        throw std::runtime_error("addFriends answered no text");
    co_return std::move(*result.Value);
}

void ServerProtocol::RemoveFriends(FriendshipsProviderTypes provider, std::vector<std::string> ids)
{
    RootMutationTypeQueryBuilder builder;
    builder.WithRemoveFriends(std::move(ids), provider);
    engine::Task<Result<std::string>> request = Mutation<std::string>(builder);
    // The event has to wait for the reply, or listeners would reread the friends too early. The
    // task is moved in as a parameter because the lambda dies at the end of this statement, and
    // nothing in the body uses the protocol, which may be gone by then. The reply's content is not
    // looked at, so a failed removal posts the event too.
    [](engine::Task<Result<std::string>> answer) -> engine::Task<> {
        co_await answer;
        PostFriendEvent();
    }(std::move(request))
                                                      .Forget();
}

engine::Task<std::optional<std::vector<Friendship>>> ServerProtocol::GetAllFriends()
{
    RootQueryTypeQueryBuilder builder;
    // The avatar too: the gifting list shows each friend's picture.
    builder.WithFriendships(FriendshipQueryBuilder()
                                .WithFriend(UserQueryBuilder().WithId().WithNickname().WithAvatar())
                                .WithNextGiftTime()
                                .WithProvider());
    engine::Task<Result<std::vector<Friendship>>> request = Query<std::vector<Friendship>>(builder);
    Result<std::vector<Friendship>> result = co_await request;
    co_return std::move(result.Value);
}

// Sends the gift and finds out when the next one is possible. An accepted gift carries that time
// in its own reply; otherwise the friends list is read for it. Standard exceptions thrown inside
// are turned into gift.error, so callers should inspect the result and not wait for a throw.
engine::Task<ServerProtocol::SendFriendGiftResult> ServerProtocol::SendFriendGift(User friendUser)
{
    SendFriendGiftResult gift;
    // The protocol may be gone by the time the gift is answered; the friends query needs it.
    std::weak_ptr<Shared> alive = _shared;
    try {
        RootMutationTypeQueryBuilder builder;
        builder.WithGiveGift(friendUser.Id);
        engine::Task<Result<std::string>> request = Mutation<std::string>(builder);
        Result<std::string> result = co_await request;
        // Only the first server error is kept. It is stored before the value is examined, so a
        // refused gift keeps its reason while the friends list is read.
        if (result.Errors && !result.Errors->empty())
            gift.error = result.Errors->front();
        // A non-empty text is the mark of success and must parse as a date-time. Text that does
        // not parse goes to the catch block below and is not taken for a refusal.
        if (result.Value && !result.Value->empty()) {
            const std::optional<DateTime> next = DateTime::Parse(*result.Value);
            if (!next)
                throw std::runtime_error("the gift's answer \"" + *result.Value + "\" is no date-time");
            gift.nextGiftTime = next;
            gift.success = true;
            co_return gift;
        }
        // GetAllFriends works on this object, so its existence is checked after the wait and
        // before the call. After the second wait only locals are used, which makes another check
        // unnecessary.
        if (alive.expired())
            throw std::runtime_error("the server protocol is gone");
        engine::Task<std::optional<std::vector<Friendship>>> friends = GetAllFriends();
        std::optional<std::vector<Friendship>> list = co_await friends;
        gift.success = false;
        if (!list)
            throw std::runtime_error("the friends list could not be read");
        for (const Friendship& friendship : *list) {
            // The friend part may be absent, so it is tested before its id is read. If no entry
            // matches, nextGiftTime is left as it was.
            if (friendship.Friend && friendship.Friend->Id == friendUser.Id) {
                gift.nextGiftTime = friendship.NextGiftTime;
                break;
            }
        }
    } catch (const std::exception& e) {
        HttpTransport::Error error;
        // A failure noticed on this side carries the code NoError, so only its message tells what
        // happened.
        error.Code = HttpTransport::Codes::NoError;
        error.Message = e.what();
        gift.error = std::move(error);
    }
    co_return gift;
}

// Here true means success, the opposite of UseReferralLink and UseSmartLink.
engine::Task<bool> ServerProtocol::SendFtueReward(std::string key)
{
    RootMutationTypeQueryBuilder builder;
    builder.WithGiveFtueReward(std::move(key));
    engine::Task<Result<JsonValue>> request = Mutation<JsonValue>(builder);
    const Result<JsonValue> result = co_await request;
    // A refusal (a reward already given) is a null member beside an error, not a success.
    co_return !result.Error && !(result.Errors && !result.Errors->empty());
}

namespace {
// A link the server refused (a null member beside an error) failed as much as a lost request:
// the player got nothing from it.
bool Refused(const HttpTransport::Result<JsonValue>& result)
{
    // An error list that is present but empty is no refusal; it takes at least one entry or the
    // error flag.
    return result.Error || (result.Errors && !result.Errors->empty());
}
} // namespace

engine::Task<bool> ServerProtocol::UseReferralLink(std::string referrerId)
{
    RootMutationTypeQueryBuilder builder;
    builder.WithUseReferralLink(std::move(referrerId));
    engine::Task<Result<JsonValue>> request = Mutation<JsonValue>(builder);
    const Result<JsonValue> result = co_await request;
    // True means that the link brought nothing, either because the request was lost or because the
    // server refused it.
    co_return Refused(result);
}

engine::Task<bool> ServerProtocol::UseSmartLink(DateTime expirationDateTime, int maxUses,
                                                std::optional<BalanceParams> reward, std::string uniqKey,
                                                std::string channelId)
{
    RootMutationTypeQueryBuilder builder;
    // The builder takes the channel before the key, the reverse of this method's parameters. Both
    // are strings, so a swap would compile without complaint.
    builder.WithUseSmartLink(std::move(channelId), std::move(uniqKey), expirationDateTime, maxUses, std::move(reward));
    engine::Task<Result<JsonValue>> request = Mutation<JsonValue>(builder);
    const Result<JsonValue> result = co_await request;
    co_return Refused(result);
}

// Challenge, leaderboard, schedule and score -------------------------------------------------------

engine::Task<std::optional<std::vector<LeaderboardUser>>>
ServerProtocol::GetLeaderboard(int challengeId, std::optional<std::string> periodKey,
                               std::optional<std::vector<Sector>> sectors, std::optional<std::string> minigameKey,
                               std::optional<DateTime> previousPeriodAt)
{
    RootQueryTypeQueryBuilder builder;
    builder.WithChallenge(
        LeaderboardSelection(std::move(periodKey), std::move(minigameKey), previousPeriodAt, std::move(sectors)),
        challengeId);
    engine::Task<Result<Challenge>> request = Query<Challenge>(builder);
    const Result<Challenge> result = co_await request;
    // The challenge only wraps the leaderboard in the reply, so it is unpacked here; a reply
    // without a challenge gives none.
    co_return LeaderboardOf(result.Value);
}

std::optional<ServerProtocol::EncryptedPoints> ServerProtocol::EncryptPoints(std::int32_t points)
{
    // Every way the cipher can fail ends here, so a score is sent encrypted or not at all.
    if (WNX::Encryption::Encryption::AES_TOKEN().empty()) {
        engine::Log::Error("ServerProtocol: no score key is set; the score is not sent.");
        return std::nullopt;
    }
    // Filled by Encrypt and checked below along with the cipher text.
    std::vector<std::uint8_t> iv;
    WNX::Encryption::EncryptionResult encryption = WNX::Encryption::Encryption::Encrypt(points, iv);
    if (!encryption) {
        engine::Log::Error("ServerProtocol: the score could not be encrypted; it is not sent.");
        return std::nullopt;
    }
    const std::vector<std::uint8_t>& cipher = encryption.Value();
    // BLOCK_SIZE counts bits and the sizes below count bytes. With 128 bits this gives 16, so a
    // cipher of 32 bytes with an IV of 16 passes, while one of 20 bytes is rejected.
    constexpr std::size_t block = WNX::Encryption::Encryption::BLOCK_SIZE / 8;
    if (cipher.empty() || cipher.size() % block != 0 || iv.size() != block) {
        engine::Log::Error("ServerProtocol: the score could not be encrypted; it is not sent.");
        return std::nullopt;
    }
    // Both are binary and travel as text arguments, hence Base64. The IV goes with the points
    // because they cannot be decrypted without it.
    return EncryptedPoints{Base64::Encode(cipher), Base64::Encode(iv)};
}

engine::Task<std::optional<std::vector<LeaderboardUser>>>
ServerProtocol::UpdateScore(std::string minigameKey, DateTime playedAt, std::int32_t points, std::string /*gameMode*/,
                            std::optional<std::string> periodKey, std::optional<std::vector<Sector>> sectors,
                            std::string hash, std::optional<DateTime> previousPeriodAt)
{
    // Done before anything is built, so a failure leaves nothing sent. The caller gets none, just
    // as for a failed request.
    std::optional<EncryptedPoints> encrypted = EncryptPoints(points);
    if (!encrypted)
        co_return std::nullopt;
    // The key is copied here and moved only in the call below, because both the leaderboard
    // selection and the record need it.
    ChallengeQueryBuilder challenge =
        LeaderboardSelection(std::move(periodKey), minigameKey, previousPeriodAt, std::move(sectors));
    RootMutationTypeQueryBuilder builder;
    builder.WithUpdateRecord(challenge, std::move(hash), std::move(encrypted->InitializationVector),
                             std::move(minigameKey), std::move(encrypted->Points), playedAt);
    engine::Task<Result<Challenge>> request = Mutation<Challenge>(builder);
    const Result<Challenge> result = co_await request;
    co_return LeaderboardOf(result.Value);
}

engine::Task<std::optional<std::vector<ScheduledGame>>> ServerProtocol::GetScheduledGames(int limit)
{
    RootQueryTypeQueryBuilder builder;
    builder.WithScheduledGames(ScheduledGameQueryBuilder().WithAllFields(), limit);
    engine::Task<Result<std::vector<ScheduledGame>>> request = Query<std::vector<ScheduledGame>>(builder);
    Result<std::vector<ScheduledGame>> result = co_await request;
    // An empty list is a real answer with no games, while none means that no list was read.
    co_return std::move(result.Value);
}

// Reward, timer, inbox, roulette and store ---------------------------------------------------------

engine::Task<bool> ServerProtocol::CollectReward(std::int32_t rewardId)
{
    RootMutationTypeQueryBuilder builder;
    builder.WithCollectReward(RewardQueryBuilder().WithAllFields(), rewardId);
    engine::Task<Result<Reward>> request = Mutation<Reward>(builder);
    const Result<Reward> result = co_await request;
    // True means the request failed, as in SubmitEmail; the reward in the reply is not passed on.
    co_return result.Error;
}

engine::Task<std::optional<std::vector<Reward>>> ServerProtocol::GetRewards()
{
    RootQueryTypeQueryBuilder builder;
    builder.WithRewards(RewardQueryBuilder().WithAllFields());
    engine::Task<Result<std::vector<Reward>>> request = Query<std::vector<Reward>>(builder);
    Result<std::vector<Reward>> result = co_await request;
    co_return std::move(result.Value);
}

engine::Task<std::optional<Timer>> ServerProtocol::CollectTimer(TimerType type)
{
    RootMutationTypeQueryBuilder builder;
    builder.WithCollectTimer(TimerQueryBuilder().WithAllFields(), type);
    engine::Task<Result<Timer>> request = Mutation<Timer>(builder);
    Result<Timer> result = co_await request;
    // The timer comes from the mutation's own reply, so a caller can take its new state without a
    // second query.
    co_return std::move(result.Value);
}

engine::Task<std::optional<ProcessInboxResponse>> ServerProtocol::ProcessInboxMessages()
{
    RootMutationTypeQueryBuilder builder;
    builder.WithProcessInboxMessages(ProcessInboxResponseQueryBuilder().WithAllFields());
    engine::Task<Result<ProcessInboxResponse>> request = Mutation<ProcessInboxResponse>(builder);
    Result<ProcessInboxResponse> result = co_await request;
    co_return std::move(result.Value);
}

engine::Task<bool> ServerProtocol::CollectInboxMessages(std::vector<std::optional<std::int32_t>> idList)
{
    RootMutationTypeQueryBuilder builder;
    // Absent ids are dropped first, so fewer ids may be sent than the caller listed.
    builder.WithCollectInboxMessages(InboxMessageQueryBuilder().WithAllFields(), PresentIds(idList));
    engine::Task<Result<std::vector<InboxMessage>>> request = Mutation<std::vector<InboxMessage>>(builder);
    const Result<std::vector<InboxMessage>> result = co_await request;
    // True stands for a failed request here too, and the returned messages are discarded.
    co_return result.Error;
}

engine::Task<std::optional<std::vector<WheelsLot>>> ServerProtocol::GetRouletteWheelLots(std::string rouletteName)
{
    RootQueryTypeQueryBuilder builder;
    builder.WithRouletteLots(WheelsLotQueryBuilder().WithAllFields(), std::move(rouletteName));
    engine::Task<Result<std::vector<WheelsLot>>> request = Query<std::vector<WheelsLot>>(builder);
    Result<std::vector<WheelsLot>> result = co_await request;
    co_return std::move(result.Value);
}

engine::Task<std::optional<WheelsLot>> ServerProtocol::SpinRoulette(std::vector<std::optional<std::int32_t>> lotIds,
                                                                   std::optional<std::string> spinHash,
                                                                   std::optional<std::string> boostedHash)
{
    RootMutationTypeQueryBuilder builder;
    // The boosted hash goes before the spin hash, the reverse of this method's parameters. Both
    // have the same type, so the compiler would not catch a mix-up.
    builder.WithSpinRoulette(WheelsLotQueryBuilder().WithAllFields(), std::move(boostedHash), std::move(spinHash),
                             PresentIds(lotIds));
    engine::Task<Result<WheelsLot>> request = Mutation<WheelsLot>(builder);
    Result<WheelsLot> result = co_await request;
    co_return std::move(result.Value);
}

engine::Task<HttpTransport::Result<std::vector<Reward>>>
ServerProtocol::BuyShopItem(PlatformType platformType, std::optional<std::string> recipient,
                            std::optional<std::string> token)
{
    RootMutationTypeQueryBuilder builder;
    builder.WithBuyShopItem(RewardQueryBuilder().WithAllFields(), platformType, std::move(recipient), std::move(token));
    // Hands out the whole Result and not just its value, so the shop can tell the kinds of failure
    // apart by error code and error list. There is no coroutine here; the caller awaits the
    // mutation's own task.
    return Mutation<std::vector<Reward>>(builder);
}

} // namespace Lobby::Server
