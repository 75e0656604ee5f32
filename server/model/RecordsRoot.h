#pragma once
// The three root records of the schema, one member per root operation.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/model/Records.h"

namespace Lobby::Model::Generated {

// The query root: one member per query operation, in catalogue order. The game reads
// replies into the result records directly; this is the whole root for completeness.
class RootQueryType {
public:
    std::optional<Generated::ShopItem> ShopItem;
    std::optional<Generated::Admin> CurrentAdmin;
    std::optional<Generated::Challenge> Challenge;
    std::optional<Generated::AuthSystem> AuthSystem;
    std::optional<JsonValue> UserStorage;
    std::optional<DateTime> CurrentTime;
    std::optional<Generated::ServerSettings> ServerSettings;
    std::optional<Generated::InboxRule> InboxRule;
    std::optional<Generated::RealBalance> Balance;
    std::optional<Generated::Role> Role;
    std::optional<Generated::User> User;
    std::optional<Generated::Configuration> Configuration;
    std::optional<Generated::Minigame> Minigame;
    std::optional<Generated::ShopTransaction> ShopTransaction;
    std::optional<Generated::Settings> Settings;
    int Total = 0;
    std::optional<Generated::RouletteRule> RouletteRule;
    std::optional<Generated::ConfigVersion> ConfigVersion;
    std::optional<Generated::InboxMessage> InboxMessage;
    std::optional<Generated::ScheduledGame> ScheduledGame;
    std::optional<Generated::Winner> Winner;
    std::optional<Generated::Admin> Admin;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::Friendship>>& Friendships() const { return _friendships; }
    const std::optional<std::vector<Generated::User>>& Users() const { return _users; }
    const std::optional<std::vector<Generated::AuthSystem>>& AuthSystems() const { return _authSystems; }
    const std::optional<std::vector<Generated::Role>>& Roles() const { return _roles; }
    const std::optional<std::vector<Generated::Challenge>>& Challenges() const { return _challenges; }
    const std::optional<std::vector<Generated::ScheduledGame>>& ScheduledGames() const { return _scheduledGames; }
    const std::optional<std::vector<Generated::Admin>>& Admins() const { return _admins; }
    const std::optional<std::vector<Generated::RealBalance>>& Balances() const { return _balances; }
    const std::optional<std::vector<Generated::InboxRule>>& InboxRules() const { return _inboxRules; }
    const std::optional<std::vector<Generated::ShopTransaction>>& ShopTransactions() const { return _shopTransactions; }
    const std::optional<std::vector<Generated::Miner>>& Miners() const { return _miners; }
    const std::optional<std::vector<Generated::Configuration>>& Configurations() const { return _configurations; }
    const std::optional<std::vector<Generated::GiftHistory>>& GiftHistories() const { return _giftHistories; }
    const std::optional<std::vector<Generated::Timer>>& Timers() const { return _timers; }
    const std::optional<std::vector<Generated::PlanningMinerW>>& PlanningMinerWs() const { return _planningMinerWs; }
    const std::optional<std::vector<Generated::Winner>>& Winners() const { return _winners; }
    const std::optional<std::vector<Generated::InboxMessage>>& InboxMessages() const { return _inboxMessages; }
    const std::optional<std::vector<Generated::WheelsLot>>& RouletteLots() const { return _rouletteLots; }
    const std::optional<std::vector<Generated::Nickname>>& Nicknames() const { return _nicknames; }
    const std::optional<std::vector<Generated::MinerMilestone>>& MinersMilestones() const { return _minersMilestones; }
    const std::optional<std::vector<Generated::RouletteRule>>& RouletteRules() const { return _rouletteRules; }
    const std::optional<std::vector<Generated::ShopItem>>& ShopItems() const { return _shopItems; }
    const std::optional<std::vector<Generated::ActionTransaction>>& ActionTransactions() const { return _actionTransactions; }
    const std::optional<std::vector<Generated::Reward>>& Rewards() const { return _rewards; }
    const std::optional<std::vector<Generated::Minigame>>& Minigames() const { return _minigames; }

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("friendships", &RootQueryType::_friendships),
            Field("users", &RootQueryType::_users),
            Field("authSystems", &RootQueryType::_authSystems),
            Field("roles", &RootQueryType::_roles),
            Field("challenges", &RootQueryType::_challenges),
            Field("scheduledGames", &RootQueryType::_scheduledGames),
            Field("shopItem", &RootQueryType::ShopItem),
            Field("currentAdmin", &RootQueryType::CurrentAdmin),
            Field("admins", &RootQueryType::_admins),
            Field("challenge", &RootQueryType::Challenge),
            Field("authSystem", &RootQueryType::AuthSystem),
            Field("userStorage", &RootQueryType::UserStorage),
            Field("currentTime", &RootQueryType::CurrentTime),
            Field("serverSettings", &RootQueryType::ServerSettings),
            Field("balances", &RootQueryType::_balances),
            Field("inboxRules", &RootQueryType::_inboxRules),
            Field("shopTransactions", &RootQueryType::_shopTransactions),
            Field("inboxRule", &RootQueryType::InboxRule),
            Field("miners", &RootQueryType::_miners),
            Field("balance", &RootQueryType::Balance),
            Field("configurations", &RootQueryType::_configurations),
            Field("giftHistories", &RootQueryType::_giftHistories),
            Field("role", &RootQueryType::Role),
            Field("timers", &RootQueryType::_timers),
            Field("planningMinerWs", &RootQueryType::_planningMinerWs),
            Field("winners", &RootQueryType::_winners),
            Field("user", &RootQueryType::User),
            Field("configuration", &RootQueryType::Configuration),
            Field("inboxMessages", &RootQueryType::_inboxMessages),
            Field("rouletteLots", &RootQueryType::_rouletteLots),
            Field("nicknames", &RootQueryType::_nicknames),
            Field("minigame", &RootQueryType::Minigame),
            Field("minersMilestones", &RootQueryType::_minersMilestones),
            Field("rouletteRules", &RootQueryType::_rouletteRules),
            Field("shopTransaction", &RootQueryType::ShopTransaction),
            Field("shopItems", &RootQueryType::_shopItems),
            Field("settings", &RootQueryType::Settings),
            Field("actionTransactions", &RootQueryType::_actionTransactions),
            Field("total", &RootQueryType::Total),
            Field("rouletteRule", &RootQueryType::RouletteRule),
            Field("configVersion", &RootQueryType::ConfigVersion),
            Field("rewards", &RootQueryType::_rewards),
            Field("minigames", &RootQueryType::_minigames),
            Field("inboxMessage", &RootQueryType::InboxMessage),
            Field("scheduledGame", &RootQueryType::ScheduledGame),
            Field("winner", &RootQueryType::Winner),
            Field("admin", &RootQueryType::Admin),
        };
    }

private:
    std::optional<std::vector<Generated::Friendship>> _friendships;
    std::optional<std::vector<Generated::User>> _users;
    std::optional<std::vector<Generated::AuthSystem>> _authSystems;
    std::optional<std::vector<Generated::Role>> _roles;
    std::optional<std::vector<Generated::Challenge>> _challenges;
    std::optional<std::vector<Generated::ScheduledGame>> _scheduledGames;
    std::optional<std::vector<Generated::Admin>> _admins;
    std::optional<std::vector<Generated::RealBalance>> _balances;
    std::optional<std::vector<Generated::InboxRule>> _inboxRules;
    std::optional<std::vector<Generated::ShopTransaction>> _shopTransactions;
    std::optional<std::vector<Generated::Miner>> _miners;
    std::optional<std::vector<Generated::Configuration>> _configurations;
    std::optional<std::vector<Generated::GiftHistory>> _giftHistories;
    std::optional<std::vector<Generated::Timer>> _timers;
    std::optional<std::vector<Generated::PlanningMinerW>> _planningMinerWs;
    std::optional<std::vector<Generated::Winner>> _winners;
    std::optional<std::vector<Generated::InboxMessage>> _inboxMessages;
    std::optional<std::vector<Generated::WheelsLot>> _rouletteLots;
    std::optional<std::vector<Generated::Nickname>> _nicknames;
    std::optional<std::vector<Generated::MinerMilestone>> _minersMilestones;
    std::optional<std::vector<Generated::RouletteRule>> _rouletteRules;
    std::optional<std::vector<Generated::ShopItem>> _shopItems;
    std::optional<std::vector<Generated::ActionTransaction>> _actionTransactions;
    std::optional<std::vector<Generated::Reward>> _rewards;
    std::optional<std::vector<Generated::Minigame>> _minigames;
};

// The mutation root: one member per mutation operation, in catalogue order.
class RootMutationType {
public:
    std::optional<Generated::ConfigVersion> CreateConfigVersion;
    std::optional<Generated::Admin> AdminAuth;
    std::optional<Generated::Admin> AdminSignUp;
    std::optional<Generated::ScheduledGame> UpdateScheduledGame;
    std::optional<Generated::Minigame> UpdateMinigame;
    std::optional<Generated::RouletteRule> UpdateRouletteRule;
    std::optional<Generated::Reward> CollectReward;
    bool GiveFtueReward = false;
    std::optional<Generated::Admin> AdminProviderAuth;
    std::optional<Generated::InboxRule> UpdateInboxRule;
    std::optional<Generated::ShopItem> CreateShopItem;
    std::optional<Generated::AuthSystem> SocialConnect;
    std::optional<Generated::Role> DeleteRole;
    std::optional<Generated::PlanningMinerW> CreatePlanningMinerW;
    std::optional<Generated::Configuration> CreateConfiguration;
    std::optional<Generated::Challenge> UpdateRecord;
    std::optional<Generated::Role> CreateRole;
    std::optional<Generated::WheelsLot> SpinRoulette;
    std::optional<Generated::User> UpdateUser;
    std::optional<Generated::ConfigVersion> UpdateConfigVersion;
    std::optional<Generated::ShopItem> DeleteShopItem;
    std::optional<Generated::User> DeleteUser;
    std::optional<JsonValue> CompareConfigurations;
    std::optional<std::string> TwitterAuthenticateUrl;
    std::optional<Generated::User> Login;
    std::optional<Generated::Role> UpdateRole;
    std::optional<Generated::Admin> CreateAdmin;
    std::optional<Generated::PlanningMinerW> DeletePlanningMinerW;
    std::optional<Generated::ProcessInboxResponse> ProcessInboxMessages;
    std::optional<Generated::Admin> UpdateAdmin;
    std::optional<std::string> AddFriends;
    std::optional<Generated::InboxRule> DeleteInboxRule;
    std::optional<Generated::ConfigVersion> DeleteConfigVersion;
    std::optional<JsonValue> ReduceBalance;
    bool UseSmartLink = false;
    std::optional<Generated::Winner> GiveReward;
    std::optional<std::string> AdminForgotPassword;
    std::optional<Generated::RouletteRule> CreateRouletteRule;
    std::optional<Generated::Admin> AdminRestorePassword;
    std::optional<Generated::Minigame> CreateMinigame;
    std::optional<Generated::RouletteRule> DeleteRouletteRule;
    std::optional<std::string> GiveManualReward;
    std::optional<Generated::ShopItem> UpdateShopItem;
    std::optional<Generated::InboxRule> CreateInboxRule;
    std::optional<Generated::AuthSystem> SocialReassign;
    std::optional<std::string> RemoveFriends;
    std::optional<Generated::Settings> CreateOrUpdateSettings;
    bool UseReferralLink = false;
    std::optional<DateTime> GiveGift;
    std::optional<Generated::ScheduledGame> CreateScheduledGame;
    std::optional<Generated::Admin> DeleteAdmin;
    std::optional<Generated::AuthSystem> UpdateAuthSystem;
    std::optional<Generated::RealBalance> UpdateBalance;
    std::optional<Generated::UserStorage> UpdateUserStorage;
    std::optional<Generated::Admin> CompleteOauth;
    std::optional<Generated::Minigame> DeleteMinigame;
    std::optional<Generated::Configuration> UpdateConfiguration;
    std::optional<Generated::Configuration> DeleteConfiguration;
    std::optional<Generated::Timer> CollectTimer;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::InboxMessage>>& CollectInboxMessages() const { return _collectInboxMessages; }
    const std::optional<std::vector<Generated::WheelsLot>>& TestRouletteRules() const { return _testRouletteRules; }
    const std::optional<std::vector<Generated::Reward>>& BuyShopItem() const { return _buyShopItem; }

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("createConfigVersion", &RootMutationType::CreateConfigVersion),
            Field("adminAuth", &RootMutationType::AdminAuth),
            Field("adminSignUp", &RootMutationType::AdminSignUp),
            Field("updateScheduledGame", &RootMutationType::UpdateScheduledGame),
            Field("updateMinigame", &RootMutationType::UpdateMinigame),
            Field("updateRouletteRule", &RootMutationType::UpdateRouletteRule),
            Field("collectReward", &RootMutationType::CollectReward),
            Field("collectInboxMessages", &RootMutationType::_collectInboxMessages),
            Field("giveFtueReward", &RootMutationType::GiveFtueReward),
            Field("adminProviderAuth", &RootMutationType::AdminProviderAuth),
            Field("testRouletteRules", &RootMutationType::_testRouletteRules),
            Field("updateInboxRule", &RootMutationType::UpdateInboxRule),
            Field("createShopItem", &RootMutationType::CreateShopItem),
            Field("socialConnect", &RootMutationType::SocialConnect),
            Field("deleteRole", &RootMutationType::DeleteRole),
            Field("createPlanningMinerW", &RootMutationType::CreatePlanningMinerW),
            Field("createConfiguration", &RootMutationType::CreateConfiguration),
            Field("updateRecord", &RootMutationType::UpdateRecord),
            Field("createRole", &RootMutationType::CreateRole),
            Field("spinRoulette", &RootMutationType::SpinRoulette),
            Field("updateUser", &RootMutationType::UpdateUser),
            Field("updateConfigVersion", &RootMutationType::UpdateConfigVersion),
            Field("deleteShopItem", &RootMutationType::DeleteShopItem),
            Field("deleteUser", &RootMutationType::DeleteUser),
            Field("compareConfigurations", &RootMutationType::CompareConfigurations),
            Field("twitterAuthenticateUrl", &RootMutationType::TwitterAuthenticateUrl),
            Field("login", &RootMutationType::Login),
            Field("updateRole", &RootMutationType::UpdateRole),
            Field("createAdmin", &RootMutationType::CreateAdmin),
            Field("deletePlanningMinerW", &RootMutationType::DeletePlanningMinerW),
            Field("processInboxMessages", &RootMutationType::ProcessInboxMessages),
            Field("updateAdmin", &RootMutationType::UpdateAdmin),
            Field("addFriends", &RootMutationType::AddFriends),
            Field("deleteInboxRule", &RootMutationType::DeleteInboxRule),
            Field("deleteConfigVersion", &RootMutationType::DeleteConfigVersion),
            Field("reduceBalance", &RootMutationType::ReduceBalance),
            Field("useSmartLink", &RootMutationType::UseSmartLink),
            Field("giveReward", &RootMutationType::GiveReward),
            Field("adminForgotPassword", &RootMutationType::AdminForgotPassword),
            Field("createRouletteRule", &RootMutationType::CreateRouletteRule),
            Field("adminRestorePassword", &RootMutationType::AdminRestorePassword),
            Field("createMinigame", &RootMutationType::CreateMinigame),
            Field("deleteRouletteRule", &RootMutationType::DeleteRouletteRule),
            Field("giveManualReward", &RootMutationType::GiveManualReward),
            Field("updateShopItem", &RootMutationType::UpdateShopItem),
            Field("createInboxRule", &RootMutationType::CreateInboxRule),
            Field("socialReassign", &RootMutationType::SocialReassign),
            Field("removeFriends", &RootMutationType::RemoveFriends),
            Field("createOrUpdateSettings", &RootMutationType::CreateOrUpdateSettings),
            Field("useReferralLink", &RootMutationType::UseReferralLink),
            Field("giveGift", &RootMutationType::GiveGift),
            Field("createScheduledGame", &RootMutationType::CreateScheduledGame),
            Field("deleteAdmin", &RootMutationType::DeleteAdmin),
            Field("updateAuthSystem", &RootMutationType::UpdateAuthSystem),
            Field("updateBalance", &RootMutationType::UpdateBalance),
            Field("updateUserStorage", &RootMutationType::UpdateUserStorage),
            Field("buyShopItem", &RootMutationType::_buyShopItem),
            Field("completeOauth", &RootMutationType::CompleteOauth),
            Field("deleteMinigame", &RootMutationType::DeleteMinigame),
            Field("updateConfiguration", &RootMutationType::UpdateConfiguration),
            Field("deleteConfiguration", &RootMutationType::DeleteConfiguration),
            Field("collectTimer", &RootMutationType::CollectTimer),
        };
    }

private:
    std::optional<std::vector<Generated::InboxMessage>> _collectInboxMessages;
    std::optional<std::vector<Generated::WheelsLot>> _testRouletteRules;
    std::optional<std::vector<Generated::Reward>> _buyShopItem;
};

// The subscription root: one event record per subscription.
struct RootSubscriptionType {
    std::optional<Generated::SocketEvent> LaunchTimer;
    std::optional<Generated::SocketEvent> LostFirstPlace;
    std::optional<Generated::SocketEvent> LostMilestone;
    std::optional<Generated::SocketEvent> NewReward;
    std::optional<Generated::SocketEvent> NotificationsDailyTournamentEnding;
    std::optional<Generated::SocketEvent> NotificationsFriendNeedHelpWeeklyChallenge;
    std::optional<Generated::SocketEvent> NotificationsWeeklyTournamentEnding;
    std::optional<Generated::SocketEvent> WonGold;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Field("launchTimer", &RootSubscriptionType::LaunchTimer),
            Field("lostFirstPlace", &RootSubscriptionType::LostFirstPlace),
            Field("lostMilestone", &RootSubscriptionType::LostMilestone),
            Field("newReward", &RootSubscriptionType::NewReward),
            Field("notificationsDailyTournamentEnding", &RootSubscriptionType::NotificationsDailyTournamentEnding),
            Field("notificationsFriendNeedHelpWeeklyChallenge", &RootSubscriptionType::NotificationsFriendNeedHelpWeeklyChallenge),
            Field("notificationsWeeklyTournamentEnding", &RootSubscriptionType::NotificationsWeeklyTournamentEnding),
            Field("wonGold", &RootSubscriptionType::WonGold),
        };
    }
};

} // namespace Lobby::Model::Generated
