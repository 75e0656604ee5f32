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
    // The Generated:: prefix is required here, not decoration. The member has the same name as its
    // type, and inside the class the bare name ShopItem means this field. Without the prefix, this
    // line and the later vector of ShopItem would not compile reliably. The optional also stores
    // the record in place, so it needs the complete type from Records.h; a forward declaration is
    // not enough.
    std::optional<Generated::ShopItem> ShopItem;
    // Same record type as Admin further down, under a different key: "currentAdmin" fills this one
    // and "admin" fills the other. Code that needs one of them must not fall back on the other, as
    // nothing here keeps the two in step.
    std::optional<Generated::Admin> CurrentAdmin;
    std::optional<Generated::Challenge> Challenge;
    std::optional<Generated::AuthSystem> AuthSystem;
    // Raw JSON on the query side, whereas the mutation root's UpdateUserStorage holds a typed
    // UserStorage record. The two results cannot be assigned to each other without a conversion.
    std::optional<JsonValue> UserStorage;
    // A bare DateTime rather than a record, so the optional itself is the only sign of whether a
    // time is present.
    std::optional<DateTime> CurrentTime;
    std::optional<Generated::ServerSettings> ServerSettings;
    std::optional<Generated::InboxRule> InboxRule;
    // The type is RealBalance although the member is called Balance. Reward::Balance in the inbox
    // records uses the separate type Generated::Balance, so the prefix and the full type name both
    // matter when passing these around.
    std::optional<Generated::RealBalance> Balance;
    std::optional<Generated::Role> Role;
    std::optional<Generated::User> User;
    std::optional<Generated::Configuration> Configuration;
    std::optional<Generated::Minigame> Minigame;
    std::optional<Generated::ShopTransaction> ShopTransaction;
    std::optional<Generated::Settings> Settings;
    // A plain int, so unlike its neighbours it has no absent state. A total of 0 reads the same as
    // a total that was never filled in; code that must tell them apart cannot do so from this
    // field.
    int Total = 0;
    std::optional<Generated::RouletteRule> RouletteRule;
    std::optional<Generated::ConfigVersion> ConfigVersion;
    std::optional<Generated::InboxMessage> InboxMessage;
    std::optional<Generated::ScheduledGame> ScheduledGame;
    std::optional<Generated::Winner> Winner;
    std::optional<Generated::Admin> Admin;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::Friendship>>& Friendships() const { return _friendships; }
    // The accessors return a reference into this object and copy nothing, so the reference lives
    // only as long as the root; do not keep one taken from a temporary. Test the optional before
    // using *, since dereferencing an absent one is undefined behaviour. A present list with no
    // elements passes that test: has_value() is true while size() is 0.
    const std::optional<std::vector<Generated::User>>& Users() const { return _users; }
    const std::optional<std::vector<Generated::AuthSystem>>& AuthSystems() const { return _authSystems; }
    const std::optional<std::vector<Generated::Role>>& Roles() const { return _roles; }
    const std::optional<std::vector<Generated::Challenge>>& Challenges() const { return _challenges; }
    const std::optional<std::vector<Generated::ScheduledGame>>& ScheduledGames() const { return _scheduledGames; }
    const std::optional<std::vector<Generated::Admin>>& Admins() const { return _admins; }
    // A list of RealBalance, the same element type as the single Balance slot, not of
    // Generated::Balance.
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
    // The element type is WheelsLot, although the accessor and the key "rouletteLots" say
    // roulette. SpinRoulette and TestRouletteRules in the mutation root use this type as well.
    const std::optional<std::vector<Generated::WheelsLot>>& RouletteLots() const { return _rouletteLots; }
    const std::optional<std::vector<Generated::Nickname>>& Nicknames() const { return _nicknames; }
    // The plural sits on both words here, and the key is "minersMilestones" to match, while the
    // element type is MinerMilestone. Searches for one spelling will miss the other.
    const std::optional<std::vector<Generated::MinerMilestone>>& MinersMilestones() const { return _minersMilestones; }
    const std::optional<std::vector<Generated::RouletteRule>>& RouletteRules() const { return _rouletteRules; }
    const std::optional<std::vector<Generated::ShopItem>>& ShopItems() const { return _shopItems; }
    const std::optional<std::vector<Generated::ActionTransaction>>& ActionTransactions() const { return _actionTransactions; }
    const std::optional<std::vector<Generated::Reward>>& Rewards() const { return _rewards; }
    const std::optional<std::vector<Generated::Minigame>>& Minigames() const { return _minigames; }

    // Static, so the table can be had without an instance; a reader applies each member pointer to
    // whichever root it is filling. The auto return type is deduced from the body, so code must
    // see this definition before calling it.
    static constexpr auto JsonFields()
    {
        // Each entry pairs a key with a member pointer, and the tuple's type is deduced from all
        // 47 of them (22 single slots and 25 lists). Pairing is by name, so the mix of single and
        // list entries here need not match the declaration order above. The private lists can be
        // named because access is checked where the pointer is formed, inside the class; whoever
        // receives the pointer can then write through it. A member left out of this tuple still
        // compiles but is invisible to code that walks the table.
        return std::tuple{
            JsonMember("friendships", &RootQueryType::_friendships),
            JsonMember("users", &RootQueryType::_users),
            JsonMember("authSystems", &RootQueryType::_authSystems),
            JsonMember("roles", &RootQueryType::_roles),
            JsonMember("challenges", &RootQueryType::_challenges),
            JsonMember("scheduledGames", &RootQueryType::_scheduledGames),
            JsonMember("shopItem", &RootQueryType::ShopItem),
            JsonMember("currentAdmin", &RootQueryType::CurrentAdmin),
            JsonMember("admins", &RootQueryType::_admins),
            JsonMember("challenge", &RootQueryType::Challenge),
            JsonMember("authSystem", &RootQueryType::AuthSystem),
            JsonMember("userStorage", &RootQueryType::UserStorage),
            JsonMember("currentTime", &RootQueryType::CurrentTime),
            JsonMember("serverSettings", &RootQueryType::ServerSettings),
            JsonMember("balances", &RootQueryType::_balances),
            JsonMember("inboxRules", &RootQueryType::_inboxRules),
            JsonMember("shopTransactions", &RootQueryType::_shopTransactions),
            JsonMember("inboxRule", &RootQueryType::InboxRule),
            JsonMember("miners", &RootQueryType::_miners),
            JsonMember("balance", &RootQueryType::Balance),
            JsonMember("configurations", &RootQueryType::_configurations),
            JsonMember("giftHistories", &RootQueryType::_giftHistories),
            JsonMember("role", &RootQueryType::Role),
            JsonMember("timers", &RootQueryType::_timers),
            JsonMember("planningMinerWs", &RootQueryType::_planningMinerWs),
            JsonMember("winners", &RootQueryType::_winners),
            JsonMember("user", &RootQueryType::User),
            JsonMember("configuration", &RootQueryType::Configuration),
            JsonMember("inboxMessages", &RootQueryType::_inboxMessages),
            JsonMember("rouletteLots", &RootQueryType::_rouletteLots),
            JsonMember("nicknames", &RootQueryType::_nicknames),
            JsonMember("minigame", &RootQueryType::Minigame),
            JsonMember("minersMilestones", &RootQueryType::_minersMilestones),
            JsonMember("rouletteRules", &RootQueryType::_rouletteRules),
            JsonMember("shopTransaction", &RootQueryType::ShopTransaction),
            JsonMember("shopItems", &RootQueryType::_shopItems),
            JsonMember("settings", &RootQueryType::Settings),
            JsonMember("actionTransactions", &RootQueryType::_actionTransactions),
            JsonMember("total", &RootQueryType::Total),
            JsonMember("rouletteRule", &RootQueryType::RouletteRule),
            JsonMember("configVersion", &RootQueryType::ConfigVersion),
            JsonMember("rewards", &RootQueryType::_rewards),
            JsonMember("minigames", &RootQueryType::_minigames),
            JsonMember("inboxMessage", &RootQueryType::InboxMessage),
            JsonMember("scheduledGame", &RootQueryType::ScheduledGame),
            JsonMember("winner", &RootQueryType::Winner),
            JsonMember("admin", &RootQueryType::Admin),
        };
    }

private:
    // Adding a list takes three edits that must agree: the member here, its accessor above and its
    // entry in JsonFields(). A single result takes two, as it has no accessor. The name may be
    // used in JsonFields() before this point because member function bodies are compiled as if the
    // class were already complete.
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
    std::optional<SharedText> TwitterAuthenticateUrl;
    std::optional<Generated::User> Login;
    std::optional<Generated::Role> UpdateRole;
    std::optional<Generated::Admin> CreateAdmin;
    std::optional<Generated::PlanningMinerW> DeletePlanningMinerW;
    std::optional<Generated::ProcessInboxResponse> ProcessInboxMessages;
    std::optional<Generated::Admin> UpdateAdmin;
    std::optional<SharedText> AddFriends;
    std::optional<Generated::InboxRule> DeleteInboxRule;
    std::optional<Generated::ConfigVersion> DeleteConfigVersion;
    std::optional<JsonValue> ReduceBalance;
    bool UseSmartLink = false;
    std::optional<Generated::Winner> GiveReward;
    std::optional<SharedText> AdminForgotPassword;
    std::optional<Generated::RouletteRule> CreateRouletteRule;
    std::optional<Generated::Admin> AdminRestorePassword;
    std::optional<Generated::Minigame> CreateMinigame;
    std::optional<Generated::RouletteRule> DeleteRouletteRule;
    std::optional<SharedText> GiveManualReward;
    std::optional<Generated::ShopItem> UpdateShopItem;
    std::optional<Generated::InboxRule> CreateInboxRule;
    std::optional<Generated::AuthSystem> SocialReassign;
    std::optional<SharedText> RemoveFriends;
    std::optional<Generated::Settings> CreateOrUpdateSettings;
    bool UseReferralLink = false;
    // A bare time with no id or type beside it, in contrast to CollectTimer, whose Timer record
    // carries both.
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
    // A present Timer does not guarantee a time, because FinishAt inside it is optional as well.
    // Check the slot first and then FinishAt; Id is a plain int that stays 0 when unset.
    std::optional<Generated::Timer> CollectTimer;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::InboxMessage>>& CollectInboxMessages() const { return _collectInboxMessages; }
    // The same rules apply to these accessors as to those of the query root: the reference points
    // into this object, and the optional must be tested before the vector is used.
    const std::optional<std::vector<Generated::WheelsLot>>& TestRouletteRules() const { return _testRouletteRules; }
    // A purchase can yield several rewards, so walk the whole list instead of taking the first
    // element, and allow for a list that is present but empty, where front() would be undefined.
    const std::optional<std::vector<Generated::Reward>>& BuyShopItem() const { return _buyShopItem; }

    // The same contract as the query root's table, which lets one generic reader serve both
    // classes. The keys are the operation names with a lower-case first letter, for example
    // "buyShopItem" for BuyShopItem(). They are ordinary strings, so the compiler does not notice
    // a misspelt key.
    static constexpr auto JsonFields()
    {
        // There are 62 entries: the 59 public slots and the three private lists, which appear
        // among them as "collectInboxMessages", "testRouletteRules" and "buyShopItem". When
        // renaming a member, change the pointer but leave the key alone, since the key is the name
        // used in the JSON.
        return std::tuple{
            JsonMember("createConfigVersion", &RootMutationType::CreateConfigVersion),
            JsonMember("adminAuth", &RootMutationType::AdminAuth),
            JsonMember("adminSignUp", &RootMutationType::AdminSignUp),
            JsonMember("updateScheduledGame", &RootMutationType::UpdateScheduledGame),
            JsonMember("updateMinigame", &RootMutationType::UpdateMinigame),
            JsonMember("updateRouletteRule", &RootMutationType::UpdateRouletteRule),
            JsonMember("collectReward", &RootMutationType::CollectReward),
            JsonMember("collectInboxMessages", &RootMutationType::_collectInboxMessages),
            JsonMember("giveFtueReward", &RootMutationType::GiveFtueReward),
            JsonMember("adminProviderAuth", &RootMutationType::AdminProviderAuth),
            JsonMember("testRouletteRules", &RootMutationType::_testRouletteRules),
            JsonMember("updateInboxRule", &RootMutationType::UpdateInboxRule),
            JsonMember("createShopItem", &RootMutationType::CreateShopItem),
            JsonMember("socialConnect", &RootMutationType::SocialConnect),
            JsonMember("deleteRole", &RootMutationType::DeleteRole),
            JsonMember("createPlanningMinerW", &RootMutationType::CreatePlanningMinerW),
            JsonMember("createConfiguration", &RootMutationType::CreateConfiguration),
            JsonMember("updateRecord", &RootMutationType::UpdateRecord),
            JsonMember("createRole", &RootMutationType::CreateRole),
            JsonMember("spinRoulette", &RootMutationType::SpinRoulette),
            JsonMember("updateUser", &RootMutationType::UpdateUser),
            JsonMember("updateConfigVersion", &RootMutationType::UpdateConfigVersion),
            JsonMember("deleteShopItem", &RootMutationType::DeleteShopItem),
            JsonMember("deleteUser", &RootMutationType::DeleteUser),
            JsonMember("compareConfigurations", &RootMutationType::CompareConfigurations),
            JsonMember("twitterAuthenticateUrl", &RootMutationType::TwitterAuthenticateUrl),
            JsonMember("login", &RootMutationType::Login),
            JsonMember("updateRole", &RootMutationType::UpdateRole),
            JsonMember("createAdmin", &RootMutationType::CreateAdmin),
            JsonMember("deletePlanningMinerW", &RootMutationType::DeletePlanningMinerW),
            JsonMember("processInboxMessages", &RootMutationType::ProcessInboxMessages),
            JsonMember("updateAdmin", &RootMutationType::UpdateAdmin),
            JsonMember("addFriends", &RootMutationType::AddFriends),
            JsonMember("deleteInboxRule", &RootMutationType::DeleteInboxRule),
            JsonMember("deleteConfigVersion", &RootMutationType::DeleteConfigVersion),
            JsonMember("reduceBalance", &RootMutationType::ReduceBalance),
            JsonMember("useSmartLink", &RootMutationType::UseSmartLink),
            JsonMember("giveReward", &RootMutationType::GiveReward),
            JsonMember("adminForgotPassword", &RootMutationType::AdminForgotPassword),
            JsonMember("createRouletteRule", &RootMutationType::CreateRouletteRule),
            JsonMember("adminRestorePassword", &RootMutationType::AdminRestorePassword),
            JsonMember("createMinigame", &RootMutationType::CreateMinigame),
            JsonMember("deleteRouletteRule", &RootMutationType::DeleteRouletteRule),
            JsonMember("giveManualReward", &RootMutationType::GiveManualReward),
            JsonMember("updateShopItem", &RootMutationType::UpdateShopItem),
            JsonMember("createInboxRule", &RootMutationType::CreateInboxRule),
            JsonMember("socialReassign", &RootMutationType::SocialReassign),
            JsonMember("removeFriends", &RootMutationType::RemoveFriends),
            JsonMember("createOrUpdateSettings", &RootMutationType::CreateOrUpdateSettings),
            JsonMember("useReferralLink", &RootMutationType::UseReferralLink),
            JsonMember("giveGift", &RootMutationType::GiveGift),
            JsonMember("createScheduledGame", &RootMutationType::CreateScheduledGame),
            JsonMember("deleteAdmin", &RootMutationType::DeleteAdmin),
            JsonMember("updateAuthSystem", &RootMutationType::UpdateAuthSystem),
            JsonMember("updateBalance", &RootMutationType::UpdateBalance),
            JsonMember("updateUserStorage", &RootMutationType::UpdateUserStorage),
            JsonMember("buyShopItem", &RootMutationType::_buyShopItem),
            JsonMember("completeOauth", &RootMutationType::CompleteOauth),
            JsonMember("deleteMinigame", &RootMutationType::DeleteMinigame),
            JsonMember("updateConfiguration", &RootMutationType::UpdateConfiguration),
            JsonMember("deleteConfiguration", &RootMutationType::DeleteConfiguration),
            JsonMember("collectTimer", &RootMutationType::CollectTimer),
        };
    }

private:
    // The three list results are private so that outside code cannot replace or clear them by
    // name; the accessors give const access only. Copying or moving the whole root still carries
    // them along.
    std::optional<std::vector<Generated::InboxMessage>> _collectInboxMessages;
    std::optional<std::vector<Generated::WheelsLot>> _testRouletteRules;
    std::optional<std::vector<Generated::Reward>> _buyShopItem;
};

// The subscription root: one event record per subscription.
struct RootSubscriptionType {
    // All eight slots share the type SocketEvent, which has no field for the kind of event. The
    // kind is known only from which slot is set, so keep that knowledge when passing the event on.
    // Within the event, Data, Reward and Timer are optional independently of each other, and each
    // needs its own test.
    std::optional<Generated::SocketEvent> LaunchTimer;
    std::optional<Generated::SocketEvent> LostFirstPlace;
    std::optional<Generated::SocketEvent> LostMilestone;
    // The slot's name does not guarantee that the event's Reward is filled, as the type permits an
    // event with Data alone. Test Reward before reading it.
    std::optional<Generated::SocketEvent> NewReward;
    std::optional<Generated::SocketEvent> NotificationsDailyTournamentEnding;
    std::optional<Generated::SocketEvent> NotificationsFriendNeedHelpWeeklyChallenge;
    std::optional<Generated::SocketEvent> NotificationsWeeklyTournamentEnding;
    std::optional<Generated::SocketEvent> WonGold;

    // Every slot is public here and there are no lists, so no accessors are needed, and the struct
    // stays an aggregate that can be brace-initialised, unlike the two classes above with their
    // private members.
    static constexpr auto JsonFields()
    {
        // A new subscription needs a slot above and an entry here. Because all the slots have one
        // type, pairing a key with the wrong member compiles without complaint and would deliver
        // the event as another kind, so compare key and member name on each line.
        return std::tuple{
            JsonMember("launchTimer", &RootSubscriptionType::LaunchTimer),
            JsonMember("lostFirstPlace", &RootSubscriptionType::LostFirstPlace),
            JsonMember("lostMilestone", &RootSubscriptionType::LostMilestone),
            JsonMember("newReward", &RootSubscriptionType::NewReward),
            JsonMember("notificationsDailyTournamentEnding", &RootSubscriptionType::NotificationsDailyTournamentEnding),
            JsonMember("notificationsFriendNeedHelpWeeklyChallenge", &RootSubscriptionType::NotificationsFriendNeedHelpWeeklyChallenge),
            JsonMember("notificationsWeeklyTournamentEnding", &RootSubscriptionType::NotificationsWeeklyTournamentEnding),
            JsonMember("wonGold", &RootSubscriptionType::WonGold),
        };
    }
};

} // namespace Lobby::Model::Generated
