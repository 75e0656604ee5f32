#pragma once
// The input objects of the game server's schema (BalanceParams has a file of its own).

#include "server/model/BalanceParams.h"
#include "server/model/Enums.h"
#include "server/model/GraphQlQueryBuilder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {

// Every field starts unset and an unset field is not sent; 0, false and an empty list are
// sent. JSON-valued fields hold JSON text, which the request carries as a GraphQL string.

// Taken by "createAdmin" and "updateAdmin", argument "entity".
class AdminParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Email;
    std::optional<std::string> Password;
    std::optional<std::string> PasswordConfirmation;
    std::optional<std::vector<std::int32_t>> Roles;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "adminRestorePassword", "entity".
class AdminRestoreParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Password;
    std::optional<std::string> PasswordConfirmation;
    std::optional<std::string> RestoreHash;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "adminSignUp", "entity".
class AdminSignUpParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Email;
    std::optional<std::string> Password;
    std::optional<std::string> PasswordConfirmation;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "updateAuthSystem", "entity".
class AuthSystemParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> ExternalId;
    std::optional<std::string> Extra;  // JSON text
    std::optional<std::string> FirebaseId;
    std::optional<std::string> Type;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createConfigVersion" and "updateConfigVersion", "entity".
class ConfigVersionParams final : public GraphQlMutationInput
{
public:
    GraphQlValue Attachment;
    std::optional<std::string> Name;
    std::optional<std::string> Status;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createConfiguration" and "updateConfiguration", "entity".
class ConfigurationParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> InitialData;  // JSON text
    std::optional<std::string> Name;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "socialConnect", "extra".
class ExtraParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> BundleId;
    std::optional<std::string> PlayerId;
    std::optional<std::string> PublicKeyUrl;
    std::optional<std::string> Salt;
    std::optional<std::string> Signature;
    std::int64_t Timestamp = 0;
    std::optional<std::string> Token;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by no operation or field of the schema.
class GeoParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> CountryCode;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createInboxRule" and "updateInboxRule", "entity".
class InboxRuleParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Conditions;  // JSON text
    std::optional<std::string> Data;        // JSON text
    std::optional<bool> Enabled;
    std::optional<std::string> Name;
    std::optional<std::string> Rewards;  // JSON text
    std::optional<std::string> Type;
    std::optional<std::string> UniqKey;  // JSON text

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createMinigame" and "updateMinigame", "entity".
class MinigameParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Description;
    std::optional<bool> Enabled;
    std::optional<std::string> Key;
    std::optional<std::string> Name;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "completeOauth", "entity".
class OauthAdminParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Email;
    std::optional<std::string> FirstName;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "completeOauth", "oauthData".
class OauthDataParams final : public GraphQlMutationInput
{
public:
    std::optional<ProviderTypes> Provider;
    std::optional<std::string> Uid;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createPlanningMinerW", "entity".
class PlanningMinerWParams final : public GraphQlMutationInput
{
public:
    std::optional<DateTime> Date;
    std::optional<std::string> Type;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "updateBalance", "entity".
class RealBalanceParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Extra;
    std::optional<std::int32_t> Id;
    std::optional<std::int32_t> UserId;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "giveManualReward", "rewardData".
class RewardParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Extra;  // JSON text
    std::optional<std::string> Source;
    std::optional<std::string> SourceData;  // JSON text

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createRole" and "updateRole", "entity".
class RoleParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Name;
    std::optional<std::string> Settings;  // JSON text
    std::optional<std::string> Type;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createRouletteRule" and "updateRouletteRule", "entity".
class RouletteRuleParams final : public GraphQlMutationInput
{
public:
    std::optional<bool> Enabled;
    std::optional<std::string> Extra;  // JSON text
    std::optional<std::string> Name;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createScheduledGame" and "updateScheduledGame", "entity".
class ScheduledGameParams final : public GraphQlMutationInput
{
public:
    std::optional<std::int32_t> MinigameId;
    std::optional<DateTime> ScheduledDate;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by field "leaderboard" of a challenge, list argument "sections".
class Section final : public GraphQlMutationInput
{
public:
    std::optional<std::int32_t> Count;
    std::optional<std::int32_t> Cursor;
    std::optional<std::string> Name;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by field "leaderboard" of a challenge, list argument "sectors".
class Sector final : public GraphQlMutationInput
{
public:
    std::optional<std::int32_t> Down;
    std::optional<std::string> Label;
    std::optional<SectorTypes> Type;
    std::optional<std::int32_t> Up;
    std::optional<std::int32_t> Value;
    std::optional<ValueTypes> ValueType;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createOrUpdateSettings", "entity".
class SettingsParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Data;  // JSON text
    std::optional<std::string> Name;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "createShopItem" and "updateShopItem", "entity".
class ShopItemParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> AndroidId;
    std::optional<std::string> Category;
    std::optional<Decimal> Cost;
    std::optional<bool> Enabled;
    std::optional<std::string> ImagePath;
    std::optional<std::string> IosId;
    std::optional<std::string> Name;
    std::optional<std::int32_t> Priority;
    std::optional<std::string> Rewards;  // JSON text
    std::optional<std::int32_t> Sorting;
    std::optional<std::string> Type;
    std::optional<std::string> VisualStyling;  // JSON text

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "testRouletteRules", "entity".
class TestParams final : public GraphQlMutationInput
{
public:
    std::optional<std::int32_t> Attempts;
    std::optional<std::int32_t> ConfigurationId;
    std::optional<bool> IsActiveTimer;
    std::optional<bool> IsShopTransaction;
    std::optional<std::string> RouletteType;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

// Taken by "updateUser", "user".
class UpdateUserParams final : public GraphQlMutationInput
{
public:
    std::optional<std::string> Avatar;
    std::optional<std::int32_t> ConfigurationId;
    std::optional<std::string> Email;
    std::optional<std::string> Geo;
    std::optional<std::string> Locale;
    std::optional<std::string> Nickname;
    std::optional<Decimal> TimezoneOffset;

    std::size_t PropertyCount() const override;
    InputPropertyInfo GetProperty(std::size_t index) const override;
};

}  // namespace Lobby::Model::Generated
