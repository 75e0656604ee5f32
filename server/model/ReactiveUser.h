/*
 * Turns account, store and gift records into objects that screens can subscribe to. CopyFrom in
 * the shared base walks a class's MirrorFields table and writes each record field through the
 * member pointer beside its name; the accessors then hand the private members out under read-only
 * types. Nested mirrors are public members held by value, so a class must be complete before
 * another can contain it, which limits how the classes here may be reordered. The user also takes
 * local changes between copies, and the next copy may replace them.
 */
#pragma once
// Mirrors of the player's account, friends, store items and purchases.

#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveMirror.h"
#include "server/model/RecordsUser.h"
#include "server/model/Scalars.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace Lobby::Model::Generated {

// A forward declaration is enough, since the members below take a Reward only by pointer or
// reference. The source file reads its Balance and therefore needs the full type.
struct Reward;

// Where the user plays from.
class UserGeoReactive final : public ReactiveMirror<UserGeoReactive, Generated::UserGeo> {
public:
    UserGeoReactive();
    // It is defaulted in the source file and does not call Dispose itself, so an owner that wants
    // the subscribers completed in member order has to call Dispose before letting the mirror go.
    ~UserGeoReactive() override;

    // Accessors return the read-only type, which keeps SetValue out of the callers' reach: the
    // value changes through CopyFrom, not from a screen.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> CountryCode() const { return _countryCode; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }

    // The table has to be public because the copying templates call it from outside the class. The
    // pointers are formed in here, where private members are accessible, and that lets the base
    // write them without being a friend. A field declared below but left out of the table still
    // compiles, yet is then neither filled by CopyFrom nor completed by Dispose.
    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("countryCode", &UserGeoReactive::_countryCode),
            MirrorMember("id", &UserGeoReactive::_id),
        };
    }

private:
    // The value type must match the record's field exactly, because Assign deduces it from both
    // sides: a record field of optional text cannot fill a property of plain text, and the build
    // fails instead of converting.
    rx::ReactiveProperty<std::optional<std::string>> _countryCode;
    rx::ReactiveProperty<int> _id;
};

// One of the minigames the schedule can offer.
class MinigameReactive final : public ReactiveMirror<MinigameReactive, Generated::Minigame> {
public:
    MinigameReactive();
    ~MinigameReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Description() const { return _description; }
    // False until the first copy, so a mirror that has not been filled yet reads the same as a
    // disabled minigame.
    rx::IReadOnlyReactiveProperty<bool> Enabled() const { return _enabled; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Key() const { return _key; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("description", &MinigameReactive::_description),
            MirrorMember("enabled", &MinigameReactive::_enabled),
            MirrorMember("id", &MinigameReactive::_id),
            MirrorMember("key", &MinigameReactive::_key),
            MirrorMember("name", &MinigameReactive::_name),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _description;
    rx::ReactiveProperty<bool> _enabled;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _key;
    rx::ReactiveProperty<std::optional<std::string>> _name;
};

// An item of the store.
class ShopItemReactive final : public ReactiveMirror<ShopItemReactive, Generated::ShopItem> {
public:
    ShopItemReactive();
    ~ShopItemReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> AndroidId() const { return _androidId; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Category() const { return _category; }
    rx::IReadOnlyReactiveProperty<Decimal> Cost() const { return _cost; }
    rx::IReadOnlyReactiveProperty<bool> Enabled() const { return _enabled; }
    // Zero before the first copy, like the other numbers here, so 0 alone does not tell an
    // unfilled item from a filled one.
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> ImagePath() const { return _imagePath; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> IosId() const { return _iosId; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    rx::IReadOnlyReactiveProperty<int> Priority() const { return _priority; }
    // Copying the same unchanged item twice reports Cost at most once, but Rewards twice when it
    // is an object or an array, because each copy wraps the value in a new node. A subscriber that
    // rebuilds views from it should expect the repeats.
    rx::IReadOnlyReactiveProperty<JsonToken> Rewards() const { return _rewards; }
    rx::IReadOnlyReactiveProperty<int> Sorting() const { return _sorting; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }
    // A record without this value stores an empty token, which replaces the earlier one. Test
    // IsNull before using * or ->, as both go straight to a node that may not exist.
    rx::IReadOnlyReactiveProperty<JsonToken> VisualStyling() const { return _visualStyling; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("androidId", &ShopItemReactive::_androidId),
            MirrorMember("category", &ShopItemReactive::_category),
            MirrorMember("cost", &ShopItemReactive::_cost),
            MirrorMember("enabled", &ShopItemReactive::_enabled),
            MirrorMember("id", &ShopItemReactive::_id),
            MirrorMember("imagePath", &ShopItemReactive::_imagePath),
            MirrorMember("iosId", &ShopItemReactive::_iosId),
            MirrorMember("name", &ShopItemReactive::_name),
            MirrorMember("priority", &ShopItemReactive::_priority),
            MirrorMember("rewards", &ShopItemReactive::_rewards),
            MirrorMember("sorting", &ShopItemReactive::_sorting),
            MirrorMember("type", &ShopItemReactive::_type),
            MirrorMember("visualStyling", &ShopItemReactive::_visualStyling),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _androidId;
    rx::ReactiveProperty<std::optional<std::string>> _category;
    rx::ReactiveProperty<Decimal> _cost;
    rx::ReactiveProperty<bool> _enabled;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _imagePath;
    rx::ReactiveProperty<std::optional<std::string>> _iosId;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveProperty<int> _priority;
    rx::ReactiveProperty<JsonToken> _rewards;
    rx::ReactiveProperty<int> _sorting;
    rx::ReactiveProperty<std::optional<std::string>> _type;
    rx::ReactiveProperty<JsonToken> _visualStyling;
};

// The player's account: identity, balance, friends and purchases. The user controller fills
// one from the start-up reply and keeps it in step through the members below and the balance's
// own credits and debits.
class UserReactive final : public ReactiveMirror<UserReactive, Generated::User> {
public:
    UserReactive();
    ~UserReactive() override;

    // After a rename the server accepted, with the nickname it returned.
    void ChangeNickname(std::optional<std::string> nickname) { _nickname.SetValue(std::move(nickname)); }
    // One more completed store purchase.
    void PurchaseCompleted();
    // Credits a collected reward to Balance (see BalanceReactive::Add); a null reward or one
    // without a balance changes nothing.
    void AddReward(const Generated::Reward* reward);
    // Forwards to the pointer form, so both ways of calling share one null check and one way of
    // crediting.
    void AddReward(const Generated::Reward& reward) { AddReward(&reward); }
    // Undoes AddReward, for a collect the server did not accept.
    void TakeBackReward(const Generated::Reward& reward);

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> AccessKey() const { return _accessKey; }
    // Collections are handed out by reference into this object, so the reference must not outlive
    // the user. The elements are plain records without properties of their own: a change inside
    // one of them shows up as a refill of the whole collection, not as a notification from the
    // element.
    rx::IReadOnlyReactiveCollection<Generated::AuthSystem>& AuthSystems() const { return _authSystems; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Avatar() const { return _avatar; }
    rx::IReadOnlyReactiveProperty<int> BalanceId() const { return _balanceId; }
    rx::IReadOnlyReactiveCollection<Generated::LeaderboardRecord>& ChallengeInfo() const { return _challengeInfo; }
    rx::IReadOnlyReactiveProperty<int> ConfigurationId() const { return _configurationId; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Email() const { return _email; }
    rx::IReadOnlyReactiveProperty<JsonToken> Extra() const { return _extra; }
    rx::IReadOnlyReactiveCollection<Generated::Friendship>& Friendships() const { return _friendships; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> InsertedAt() const { return _insertedAt; }
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> LastVisitAt() const { return _lastVisitAt; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Locale() const { return _locale; }
    // Held as text and not as DateTime, unlike InsertedAt, LastVisitAt and UpdatedAt, so a reader
    // has to parse it before comparing it with a time. Two different spellings of one moment count
    // as a change.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> NextTimerAt() const { return _nextTimerAt; }
    // Written by two routes, CopyFrom and ChangeNickname, and the later one wins. Copying a user
    // record that was read before a rename therefore puts the old nickname back. Both routes
    // accept no text, which clears the value.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Nickname() const { return _nickname; }
    rx::IReadOnlyReactiveProperty<bool> Online() const { return _online; }
    // PurchaseCompleted raises this number without adding anything to ShopTransactions, so between
    // two copies the count can run ahead of the list. If the list holds 3 entries and the count is
    // 3, one completed purchase gives 4 against 3 entries.
    rx::IReadOnlyReactiveProperty<int> PurchasesCount() const { return _purchasesCount; }
    rx::IReadOnlyReactiveCollection<Generated::ShopTransaction>& ShopTransactions() const
    {
        return _shopTransactions;
    }
    rx::IReadOnlyReactiveProperty<Decimal> TimezoneOffset() const { return _timezoneOffset; }
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> UpdatedAt() const { return _updatedAt; }

    // Public and writable, so credits and debits can be applied to it directly. A user record
    // without a balance leaves it untouched, including any local credit, while a record with one
    // copies over it. BalanceId is a plain number and is overwritten either way, so the two can
    // come from different copies.
    BalanceReactive Balance;
    UserGeoReactive Geo;

    static constexpr auto MirrorFields()
    {
        // The order here is the order of copying, so during a copy the user is a mixture of old
        // and new. While balance is being copied, accessKey, authSystems and avatar are already
        // new, but balanceId, nickname and purchasesCount are still old. Code that needs several
        // of them to agree should read them after CopyFrom has returned.
        return std::tuple{
            MirrorMember("accessKey", &UserReactive::_accessKey),
            MirrorMember("authSystems", &UserReactive::_authSystems),
            MirrorMember("avatar", &UserReactive::_avatar),
            MirrorMember("balance", &UserReactive::Balance),
            MirrorMember("balanceId", &UserReactive::_balanceId),
            MirrorMember("challengeInfo", &UserReactive::_challengeInfo),
            MirrorMember("configurationId", &UserReactive::_configurationId),
            MirrorMember("email", &UserReactive::_email),
            MirrorMember("extra", &UserReactive::_extra),
            MirrorMember("friendships", &UserReactive::_friendships),
            MirrorMember("geo", &UserReactive::Geo),
            MirrorMember("id", &UserReactive::_id),
            MirrorMember("insertedAt", &UserReactive::_insertedAt),
            MirrorMember("lastVisitAt", &UserReactive::_lastVisitAt),
            MirrorMember("locale", &UserReactive::_locale),
            MirrorMember("nextTimerAt", &UserReactive::_nextTimerAt),
            MirrorMember("nickname", &UserReactive::_nickname),
            MirrorMember("online", &UserReactive::_online),
            MirrorMember("purchasesCount", &UserReactive::_purchasesCount),
            MirrorMember("shopTransactions", &UserReactive::_shopTransactions),
            MirrorMember("timezoneOffset", &UserReactive::_timezoneOffset),
            MirrorMember("updatedAt", &UserReactive::_updatedAt),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _accessKey;
    // The elements are records and not AuthSystemReactive objects. That mirror contains a whole
    // UserReactive by value, so nesting mirrors in both directions would build users within users
    // for every entry. The same holds for the friendships below.
    rx::ReactiveCollection<Generated::AuthSystem> _authSystems;
    rx::ReactiveProperty<std::optional<std::string>> _avatar;
    rx::ReactiveProperty<int> _balanceId;
    rx::ReactiveCollection<Generated::LeaderboardRecord> _challengeInfo;
    rx::ReactiveProperty<int> _configurationId;
    rx::ReactiveProperty<std::optional<std::string>> _email;
    // Starts as an empty token, and every copy that brings an object or an array counts as a
    // change even when its content is the same.
    rx::ReactiveProperty<JsonToken> _extra;
    rx::ReactiveCollection<Generated::Friendship> _friendships;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<DateTime>> _insertedAt;
    rx::ReactiveProperty<std::optional<DateTime>> _lastVisitAt;
    rx::ReactiveProperty<std::optional<std::string>> _locale;
    rx::ReactiveProperty<std::optional<std::string>> _nextTimerAt;
    rx::ReactiveProperty<std::optional<std::string>> _nickname;
    rx::ReactiveProperty<bool> _online;
    rx::ReactiveProperty<int> _purchasesCount;
    rx::ReactiveCollection<Generated::ShopTransaction> _shopTransactions;
    rx::ReactiveProperty<Decimal> _timezoneOffset;
    rx::ReactiveProperty<std::optional<DateTime>> _updatedAt;
};

// An account system (game services, social SDK, ...) bound to a user.
class AuthSystemReactive final : public ReactiveMirror<AuthSystemReactive, Generated::AuthSystem> {
public:
    AuthSystemReactive();
    ~AuthSystemReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> ExternalId() const { return _externalId; }
    rx::IReadOnlyReactiveProperty<JsonToken> Extra() const { return _extra; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> FirebaseId() const { return _firebaseId; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }
    rx::IReadOnlyReactiveProperty<int> UserId() const { return _userId; }

    // A complete user of its own, with balance, geo and collections, not a link to the player's
    // mirror: changing one does not change the other. The member also hides the record type of the
    // same name inside this class, so that type has to be written Generated::User here.
    UserReactive User;

    static constexpr auto MirrorFields()
    {
        // A record may bring userId without user. UserId then takes the new number while User
        // keeps the account copied earlier, so compare User.Id with UserId before treating them as
        // the same person.
        return std::tuple{
            MirrorMember("externalId", &AuthSystemReactive::_externalId),
            MirrorMember("extra", &AuthSystemReactive::_extra),
            MirrorMember("firebaseId", &AuthSystemReactive::_firebaseId),
            MirrorMember("id", &AuthSystemReactive::_id),
            MirrorMember("type", &AuthSystemReactive::_type),
            MirrorMember("user", &AuthSystemReactive::User),
            MirrorMember("userId", &AuthSystemReactive::_userId),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _externalId;
    rx::ReactiveProperty<JsonToken> _extra;
    rx::ReactiveProperty<std::optional<std::string>> _firebaseId;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _type;
    rx::ReactiveProperty<int> _userId;
};

// A friend of the player and when the next gift to them is possible.
class FriendshipReactive final : public ReactiveMirror<FriendshipReactive, Generated::Friendship> {
public:
    FriendshipReactive();
    ~FriendshipReactive() override;

    // No value when the record has none: unlike a nested mirror, a property is overwritten by an
    // absent value. A friendship copied with a time and then without one ends up with no time, not
    // with the old one.
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> NextGiftTime() const { return _nextGiftTime; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Provider() const { return _provider; }

    // Held by value, so each friendship mirror carries a full user mirror. Disposing the
    // friendship disposes this one too, and through it the friend's balance and geo.
    UserReactive Friend;

    static constexpr auto MirrorFields()
    {
        // The word friend is reserved in C++, so the JSON name can appear only as text and the
        // member is spelt with a capital. It is copied first, so while the friend is being filled
        // NextGiftTime and Provider still belong to the previous record.
        return std::tuple{
            MirrorMember("friend", &FriendshipReactive::Friend),
            MirrorMember("nextGiftTime", &FriendshipReactive::_nextGiftTime),
            MirrorMember("provider", &FriendshipReactive::_provider),
        };
    }

private:
    rx::ReactiveProperty<std::optional<DateTime>> _nextGiftTime;
    rx::ReactiveProperty<std::optional<std::string>> _provider;
};

// A score the user set in a challenge period.
class LeaderboardRecordReactive final
    : public ReactiveMirror<LeaderboardRecordReactive, Generated::LeaderboardRecord> {
public:
    LeaderboardRecordReactive();
    ~LeaderboardRecordReactive() override;

    rx::IReadOnlyReactiveProperty<int> ChallengeId() const { return _challengeId; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> PeriodKey() const { return _periodKey; }
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> PlayedAt() const { return _playedAt; }
    rx::IReadOnlyReactiveProperty<int> Points() const { return _points; }
    rx::IReadOnlyReactiveProperty<int> UserId() const { return _userId; }

    // Named like its record type, which must therefore be written Generated::Minigame inside this
    // class. A score that arrives without a minigame keeps the one copied before.
    MinigameReactive Minigame;

    static constexpr auto MirrorFields()
    {
        // With id 7 and 100 points stored, copying a record with id 8 and 300 points reaches
        // minigame after id but before points. A subscriber called at that moment would find Id at
        // 8 and Points still at 100.
        return std::tuple{
            MirrorMember("challengeId", &LeaderboardRecordReactive::_challengeId),
            MirrorMember("id", &LeaderboardRecordReactive::_id),
            MirrorMember("minigame", &LeaderboardRecordReactive::Minigame),
            MirrorMember("periodKey", &LeaderboardRecordReactive::_periodKey),
            MirrorMember("playedAt", &LeaderboardRecordReactive::_playedAt),
            MirrorMember("points", &LeaderboardRecordReactive::_points),
            MirrorMember("userId", &LeaderboardRecordReactive::_userId),
        };
    }

private:
    rx::ReactiveProperty<int> _challengeId;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _periodKey;
    rx::ReactiveProperty<std::optional<DateTime>> _playedAt;
    rx::ReactiveProperty<int> _points;
    rx::ReactiveProperty<int> _userId;
};

// A purchase of a store item.
class ShopTransactionReactive final : public ReactiveMirror<ShopTransactionReactive, Generated::ShopTransaction> {
public:
    ShopTransactionReactive();
    ~ShopTransactionReactive() override;

    // Compared as a node when it is an object or an array, so copying the same purchase again
    // reports it again, whereas an unchanged Status stays quiet.
    rx::IReadOnlyReactiveProperty<JsonToken> Data() const { return _data; }
    rx::IReadOnlyReactiveProperty<bool> HasBonus() const { return _hasBonus; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Hash() const { return _hash; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Platform() const { return _platform; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Status() const { return _status; }
    rx::IReadOnlyReactiveProperty<int> UserId() const { return _userId; }

    // Filled from the item nested in the purchase. If purchase 5 brings item 7 and the same mirror
    // then copies purchase 6 without an item, Id becomes 6 while ShopItem.Id stays 7. Use a new
    // mirror, or check the record, where this difference matters.
    ShopItemReactive ShopItem;

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("data", &ShopTransactionReactive::_data),
            MirrorMember("hasBonus", &ShopTransactionReactive::_hasBonus),
            MirrorMember("hash", &ShopTransactionReactive::_hash),
            MirrorMember("id", &ShopTransactionReactive::_id),
            MirrorMember("platform", &ShopTransactionReactive::_platform),
            MirrorMember("shopItem", &ShopTransactionReactive::ShopItem),
            MirrorMember("status", &ShopTransactionReactive::_status),
            MirrorMember("userId", &ShopTransactionReactive::_userId),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _data;
    rx::ReactiveProperty<bool> _hasBonus;
    rx::ReactiveProperty<std::optional<std::string>> _hash;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _platform;
    rx::ReactiveProperty<std::optional<std::string>> _status;
    rx::ReactiveProperty<int> _userId;
};

// A gift sent from one user to another and until when the pair is locked.
class GiftHistoryReactive final : public ReactiveMirror<GiftHistoryReactive, Generated::GiftHistory> {
public:
    GiftHistoryReactive();
    ~GiftHistoryReactive() override;

    rx::IReadOnlyReactiveProperty<int> FriendId() const { return _friendId; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    // No value means that the record gave no time, so test for one before comparing it with the
    // clock.
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> LockAt() const { return _lockAt; }
    rx::IReadOnlyReactiveProperty<int> UserId() const { return _userId; }

    static constexpr auto MirrorFields()
    {
        // Three of the four members are int properties, so the compiler would accept friendId and
        // userId with their pointers exchanged. Check each name against its pointer when editing
        // this table.
        return std::tuple{
            MirrorMember("friendId", &GiftHistoryReactive::_friendId),
            MirrorMember("id", &GiftHistoryReactive::_id),
            MirrorMember("lockAt", &GiftHistoryReactive::_lockAt),
            MirrorMember("userId", &GiftHistoryReactive::_userId),
        };
    }

private:
    rx::ReactiveProperty<int> _friendId;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<DateTime>> _lockAt;
    rx::ReactiveProperty<int> _userId;
};

// One entry of the server's nickname pool.
class NicknameReactive final : public ReactiveMirror<NicknameReactive, Generated::Nickname> {
public:
    NicknameReactive();
    ~NicknameReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> AvailableSince() const { return _availableSince; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    // The text is optional, so an entry without one is stored as no value, which differs from an
    // empty text. This is also the state before the first copy.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Value() const { return _value; }

    static constexpr auto MirrorFields()
    {
        // The value is copied last, so a subscriber to it finds AvailableSince and Id already
        // taken from the same record.
        return std::tuple{
            MirrorMember("availableSince", &NicknameReactive::_availableSince),
            MirrorMember("id", &NicknameReactive::_id),
            MirrorMember("value", &NicknameReactive::_value),
        };
    }

private:
    rx::ReactiveProperty<std::optional<DateTime>> _availableSince;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _value;
};

// Copying and releasing are compiled once, in the model library.
extern template class ReactiveMirror<UserGeoReactive, UserGeo>;
extern template class ReactiveMirror<MinigameReactive, Minigame>;
extern template class ReactiveMirror<ShopItemReactive, ShopItem>;
extern template class ReactiveMirror<UserReactive, User>;
extern template class ReactiveMirror<AuthSystemReactive, AuthSystem>;
extern template class ReactiveMirror<FriendshipReactive, Friendship>;
extern template class ReactiveMirror<LeaderboardRecordReactive, LeaderboardRecord>;
extern template class ReactiveMirror<ShopTransactionReactive, ShopTransaction>;
extern template class ReactiveMirror<GiftHistoryReactive, GiftHistory>;
// Each of these lines needs its counterpart in the source file. A mirror declared extern here but
// not instantiated there leaves its CopyFrom and Dispose without a definition when the program is
// linked.
extern template class ReactiveMirror<NicknameReactive, Nickname>;

} // namespace Lobby::Model::Generated
