#pragma once
// Records of the player's account, friends, store items and purchases.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/model/JsonValue.h"
#include "server/model/RecordsBalance.h"
#include "server/model/Scalars.h"

namespace Lobby::Model::Generated {

// Declared ahead: a user holds lists of these, and some of them hold a user.
struct AuthSystem;
struct Friendship;
struct LeaderboardRecord;
struct ShopTransaction;

// Where the user plays from.
struct UserGeo {
    std::optional<SharedText> CountryCode;
    int Id = 0;

    // A new member takes two edits, its declaration and an entry here; code that walks the tuple
    // can't see a member left out of it. The string is the JSON key and is spelled apart from the
    // C++ name, so renaming the member leaves the JSON unchanged.
    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("countryCode", &UserGeo::CountryCode),
            JsonMember("id", &UserGeo::Id),
        };
    }
};

// One of the minigames the schedule can offer.
struct Minigame {
    std::optional<SharedText> Description;
    bool Enabled = false;
    int Id = 0;
    std::optional<SharedText> Key;
    std::optional<SharedText> Name;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("description", &Minigame::Description),
            JsonMember("enabled", &Minigame::Enabled),
            JsonMember("id", &Minigame::Id),
            JsonMember("key", &Minigame::Key),
            JsonMember("name", &Minigame::Name),
        };
    }
};

// An item of the store.
struct ShopItem {
    std::optional<SharedText> AndroidId;
    std::optional<SharedText> Category;
    Decimal Cost;
    bool Enabled = false;
    int Id = 0;
    std::optional<SharedText> ImagePath;
    std::optional<SharedText> IosId;
    std::optional<SharedText> Name;
    int Priority = 0;
    std::optional<JsonValue> Rewards;
    int Sorting = 0;
    std::optional<SharedText> Type;
    std::optional<JsonValue> VisualStyling;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("androidId", &ShopItem::AndroidId),
            JsonMember("category", &ShopItem::Category),
            JsonMember("cost", &ShopItem::Cost),
            JsonMember("enabled", &ShopItem::Enabled),
            JsonMember("id", &ShopItem::Id),
            JsonMember("imagePath", &ShopItem::ImagePath),
            JsonMember("iosId", &ShopItem::IosId),
            JsonMember("name", &ShopItem::Name),
            JsonMember("priority", &ShopItem::Priority),
            JsonMember("rewards", &ShopItem::Rewards),
            JsonMember("sorting", &ShopItem::Sorting),
            JsonMember("type", &ShopItem::Type),
            JsonMember("visualStyling", &ShopItem::VisualStyling),
        };
    }
};

// The player's account: identity, balance, friends and purchases.
class User {
public:
    std::optional<SharedText> AccessKey;
    std::optional<SharedText> Avatar;
    std::optional<Generated::Balance> Balance;
    int BalanceId = 0;
    int ConfigurationId = 0;
    std::optional<SharedText> Email;
    std::optional<JsonValue> Extra;
    std::optional<Generated::UserGeo> Geo;
    int Id = 0;
    std::optional<DateTime> InsertedAt;
    std::optional<DateTime> LastVisitAt;
    std::optional<SharedText> Locale;
    std::optional<SharedText> NextTimerAt;
    std::optional<SharedText> Nickname;
    bool Online = false;
    int PurchasesCount = 0;
    Decimal TimezoneOffset;
    std::optional<DateTime> UpdatedAt;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::AuthSystem>>& AuthSystems() const { return _authSystems; }
    // Holds score records although the key is "challengeInfo". Like the other getters it returns a
    // reference into this user, which must outlive it, and the optional has to be checked before
    // the list is read.
    const std::optional<std::vector<Generated::LeaderboardRecord>>& ChallengeInfo() const { return _challengeInfo; }
    const std::optional<std::vector<Generated::Friendship>>& Friendships() const { return _friendships; }
    const std::optional<std::vector<Generated::ShopTransaction>>& ShopTransactions() const { return _shopTransactions; }

    // The four lists are private and their getters are const, so the member pointers handed out
    // here are what lets outside code fill them. Naming private members is allowed because this
    // function belongs to the class.
    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("accessKey", &User::AccessKey),
            JsonMember("authSystems", &User::_authSystems),
            JsonMember("avatar", &User::Avatar),
            JsonMember("balance", &User::Balance),
            JsonMember("balanceId", &User::BalanceId),
            JsonMember("challengeInfo", &User::_challengeInfo),
            JsonMember("configurationId", &User::ConfigurationId),
            JsonMember("email", &User::Email),
            JsonMember("extra", &User::Extra),
            JsonMember("friendships", &User::_friendships),
            JsonMember("geo", &User::Geo),
            JsonMember("id", &User::Id),
            JsonMember("insertedAt", &User::InsertedAt),
            JsonMember("lastVisitAt", &User::LastVisitAt),
            JsonMember("locale", &User::Locale),
            JsonMember("nextTimerAt", &User::NextTimerAt),
            JsonMember("nickname", &User::Nickname),
            JsonMember("online", &User::Online),
            JsonMember("purchasesCount", &User::PurchasesCount),
            JsonMember("shopTransactions", &User::_shopTransactions),
            JsonMember("timezoneOffset", &User::TimezoneOffset),
            JsonMember("updatedAt", &User::UpdatedAt),
        };
    }

private:
    // The element types are still incomplete at this point. std::vector permits that for a member,
    // whereas a std::optional holding such a record directly would not compile, so these must stay
    // vectors or move below the full definitions.
    std::optional<std::vector<Generated::AuthSystem>> _authSystems;
    std::optional<std::vector<Generated::LeaderboardRecord>> _challengeInfo;
    std::optional<std::vector<Generated::Friendship>> _friendships;
    std::optional<std::vector<Generated::ShopTransaction>> _shopTransactions;
};

// An account system (game services, social SDK, ...) bound to a user.
struct AuthSystem {
    std::optional<SharedText> ExternalId;
    std::optional<JsonValue> Extra;
    std::optional<SharedText> FirebaseId;
    int Id = 0;
    std::optional<SharedText> Type;
    // Held by value, which works because User is complete by now. The user inside can carry lists
    // of its own, so nesting goes as deep as the data does, and copying this record copies that
    // whole tree.
    std::optional<Generated::User> User;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("externalId", &AuthSystem::ExternalId),
            JsonMember("extra", &AuthSystem::Extra),
            JsonMember("firebaseId", &AuthSystem::FirebaseId),
            JsonMember("id", &AuthSystem::Id),
            JsonMember("type", &AuthSystem::Type),
            JsonMember("user", &AuthSystem::User),
            JsonMember("userId", &AuthSystem::UserId),
        };
    }
};

// A friend of the player and when the next gift to them is possible.
struct Friendship {
    std::optional<Generated::User> Friend;
    std::optional<DateTime> NextGiftTime;
    std::optional<SharedText> Provider;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("friend", &Friendship::Friend),
            JsonMember("nextGiftTime", &Friendship::NextGiftTime),
            JsonMember("provider", &Friendship::Provider),
        };
    }
};

// A score the user set in a challenge period.
struct LeaderboardRecord {
    int ChallengeId = 0;
    int Id = 0;
    std::optional<Generated::Minigame> Minigame;
    std::optional<SharedText> PeriodKey;
    std::optional<DateTime> PlayedAt;
    int Points = 0;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("challengeId", &LeaderboardRecord::ChallengeId),
            JsonMember("id", &LeaderboardRecord::Id),
            JsonMember("minigame", &LeaderboardRecord::Minigame),
            JsonMember("periodKey", &LeaderboardRecord::PeriodKey),
            JsonMember("playedAt", &LeaderboardRecord::PlayedAt),
            JsonMember("points", &LeaderboardRecord::Points),
            JsonMember("userId", &LeaderboardRecord::UserId),
        };
    }
};

// A purchase of a store item.
struct ShopTransaction {
    std::optional<JsonValue> Data;
    bool HasBonus = false;
    std::optional<SharedText> Hash;
    int Id = 0;
    std::optional<SharedText> Platform;
    std::optional<Generated::ShopItem> ShopItem;
    std::optional<SharedText> Status;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("data", &ShopTransaction::Data),
            JsonMember("hasBonus", &ShopTransaction::HasBonus),
            JsonMember("hash", &ShopTransaction::Hash),
            JsonMember("id", &ShopTransaction::Id),
            JsonMember("platform", &ShopTransaction::Platform),
            JsonMember("shopItem", &ShopTransaction::ShopItem),
            JsonMember("status", &ShopTransaction::Status),
            JsonMember("userId", &ShopTransaction::UserId),
        };
    }
};

// A gift sent from one user to another and until when the pair is locked.
struct GiftHistory {
    // Both sides are plain ids with no nested users, so names or avatars have to be looked up
    // elsewhere. An id of 0 is also the starting value.
    int FriendId = 0;
    int Id = 0;
    std::optional<DateTime> LockAt;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("friendId", &GiftHistory::FriendId),
            JsonMember("id", &GiftHistory::Id),
            JsonMember("lockAt", &GiftHistory::LockAt),
            JsonMember("userId", &GiftHistory::UserId),
        };
    }
};

// One entry of the server's nickname pool.
struct Nickname {
    std::optional<DateTime> AvailableSince;
    int Id = 0;
    std::optional<SharedText> Value;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("availableSince", &Nickname::AvailableSince),
            JsonMember("id", &Nickname::Id),
            JsonMember("value", &Nickname::Value),
        };
    }
};

} // namespace Lobby::Model::Generated
