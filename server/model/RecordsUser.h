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
    std::optional<std::string> CountryCode;
    int Id = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("countryCode", &UserGeo::CountryCode),
            Field("id", &UserGeo::Id),
        };
    }
};

// One of the minigames the schedule can offer.
struct Minigame {
    std::optional<std::string> Description;
    bool Enabled = false;
    int Id = 0;
    std::optional<std::string> Key;
    std::optional<std::string> Name;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("description", &Minigame::Description),
            Field("enabled", &Minigame::Enabled),
            Field("id", &Minigame::Id),
            Field("key", &Minigame::Key),
            Field("name", &Minigame::Name),
        };
    }
};

// An item of the store.
struct ShopItem {
    std::optional<std::string> AndroidId;
    std::optional<std::string> Category;
    Decimal Cost;
    bool Enabled = false;
    int Id = 0;
    std::optional<std::string> ImagePath;
    std::optional<std::string> IosId;
    std::optional<std::string> Name;
    int Priority = 0;
    std::optional<JsonValue> Rewards;
    int Sorting = 0;
    std::optional<std::string> Type;
    std::optional<JsonValue> VisualStyling;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("androidId", &ShopItem::AndroidId),
            Field("category", &ShopItem::Category),
            Field("cost", &ShopItem::Cost),
            Field("enabled", &ShopItem::Enabled),
            Field("id", &ShopItem::Id),
            Field("imagePath", &ShopItem::ImagePath),
            Field("iosId", &ShopItem::IosId),
            Field("name", &ShopItem::Name),
            Field("priority", &ShopItem::Priority),
            Field("rewards", &ShopItem::Rewards),
            Field("sorting", &ShopItem::Sorting),
            Field("type", &ShopItem::Type),
            Field("visualStyling", &ShopItem::VisualStyling),
        };
    }
};

// The player's account: identity, balance, friends and purchases.
class User {
public:
    std::optional<std::string> AccessKey;
    std::optional<std::string> Avatar;
    std::optional<Generated::Balance> Balance;
    int BalanceId = 0;
    int ConfigurationId = 0;
    std::optional<std::string> Email;
    std::optional<JsonValue> Extra;
    std::optional<Generated::UserGeo> Geo;
    int Id = 0;
    std::optional<DateTime> InsertedAt;
    std::optional<DateTime> LastVisitAt;
    std::optional<std::string> Locale;
    std::optional<std::string> NextTimerAt;
    std::optional<std::string> Nickname;
    bool Online = false;
    int PurchasesCount = 0;
    Decimal TimezoneOffset;
    std::optional<DateTime> UpdatedAt;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::AuthSystem>>& AuthSystems() const { return _authSystems; }
    const std::optional<std::vector<Generated::LeaderboardRecord>>& ChallengeInfo() const { return _challengeInfo; }
    const std::optional<std::vector<Generated::Friendship>>& Friendships() const { return _friendships; }
    const std::optional<std::vector<Generated::ShopTransaction>>& ShopTransactions() const { return _shopTransactions; }

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("accessKey", &User::AccessKey),
            Field("authSystems", &User::_authSystems),
            Field("avatar", &User::Avatar),
            Field("balance", &User::Balance),
            Field("balanceId", &User::BalanceId),
            Field("challengeInfo", &User::_challengeInfo),
            Field("configurationId", &User::ConfigurationId),
            Field("email", &User::Email),
            Field("extra", &User::Extra),
            Field("friendships", &User::_friendships),
            Field("geo", &User::Geo),
            Field("id", &User::Id),
            Field("insertedAt", &User::InsertedAt),
            Field("lastVisitAt", &User::LastVisitAt),
            Field("locale", &User::Locale),
            Field("nextTimerAt", &User::NextTimerAt),
            Field("nickname", &User::Nickname),
            Field("online", &User::Online),
            Field("purchasesCount", &User::PurchasesCount),
            Field("shopTransactions", &User::_shopTransactions),
            Field("timezoneOffset", &User::TimezoneOffset),
            Field("updatedAt", &User::UpdatedAt),
        };
    }

private:
    std::optional<std::vector<Generated::AuthSystem>> _authSystems;
    std::optional<std::vector<Generated::LeaderboardRecord>> _challengeInfo;
    std::optional<std::vector<Generated::Friendship>> _friendships;
    std::optional<std::vector<Generated::ShopTransaction>> _shopTransactions;
};

// An account system (game services, social SDK, ...) bound to a user.
struct AuthSystem {
    std::optional<std::string> ExternalId;
    std::optional<JsonValue> Extra;
    std::optional<std::string> FirebaseId;
    int Id = 0;
    std::optional<std::string> Type;
    std::optional<Generated::User> User;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("externalId", &AuthSystem::ExternalId),
            Field("extra", &AuthSystem::Extra),
            Field("firebaseId", &AuthSystem::FirebaseId),
            Field("id", &AuthSystem::Id),
            Field("type", &AuthSystem::Type),
            Field("user", &AuthSystem::User),
            Field("userId", &AuthSystem::UserId),
        };
    }
};

// A friend of the player and when the next gift to them is possible.
struct Friendship {
    std::optional<Generated::User> Friend;
    std::optional<DateTime> NextGiftTime;
    std::optional<std::string> Provider;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("friend", &Friendship::Friend),
            Field("nextGiftTime", &Friendship::NextGiftTime),
            Field("provider", &Friendship::Provider),
        };
    }
};

// A score the user set in a challenge period.
struct LeaderboardRecord {
    int ChallengeId = 0;
    int Id = 0;
    std::optional<Generated::Minigame> Minigame;
    std::optional<std::string> PeriodKey;
    std::optional<DateTime> PlayedAt;
    int Points = 0;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("challengeId", &LeaderboardRecord::ChallengeId),
            Field("id", &LeaderboardRecord::Id),
            Field("minigame", &LeaderboardRecord::Minigame),
            Field("periodKey", &LeaderboardRecord::PeriodKey),
            Field("playedAt", &LeaderboardRecord::PlayedAt),
            Field("points", &LeaderboardRecord::Points),
            Field("userId", &LeaderboardRecord::UserId),
        };
    }
};

// A purchase of a store item.
struct ShopTransaction {
    std::optional<JsonValue> Data;
    bool HasBonus = false;
    std::optional<std::string> Hash;
    int Id = 0;
    std::optional<std::string> Platform;
    std::optional<Generated::ShopItem> ShopItem;
    std::optional<std::string> Status;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("data", &ShopTransaction::Data),
            Field("hasBonus", &ShopTransaction::HasBonus),
            Field("hash", &ShopTransaction::Hash),
            Field("id", &ShopTransaction::Id),
            Field("platform", &ShopTransaction::Platform),
            Field("shopItem", &ShopTransaction::ShopItem),
            Field("status", &ShopTransaction::Status),
            Field("userId", &ShopTransaction::UserId),
        };
    }
};

// A gift sent from one user to another and until when the pair is locked.
struct GiftHistory {
    int FriendId = 0;
    int Id = 0;
    std::optional<DateTime> LockAt;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("friendId", &GiftHistory::FriendId),
            Field("id", &GiftHistory::Id),
            Field("lockAt", &GiftHistory::LockAt),
            Field("userId", &GiftHistory::UserId),
        };
    }
};

// One entry of the server's nickname pool.
struct Nickname {
    std::optional<DateTime> AvailableSince;
    int Id = 0;
    std::optional<std::string> Value;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("availableSince", &Nickname::AvailableSince),
            Field("id", &Nickname::Id),
            Field("value", &Nickname::Value),
        };
    }
};

} // namespace Lobby::Model::Generated
