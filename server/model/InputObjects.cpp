/*
 * Lets code that knows only the GraphQlMutationInput interface walk the fields of each input
 * object by position. For every class, PropertyCount gives the number of entries and GetProperty
 * turns an index from 0 up to that number minus one into a pair: the field's name in the schema
 * and the member that holds its value. Both are const and work on the object alone, so they can be
 * called in any order and repeated. The two must agree in each class, since nothing but the
 * matching numbers ties them together.
 */
#include "server/model/InputObjects.h"

namespace Lobby::Model::Generated {

std::size_t AdminParams::PropertyCount() const
{
    // Counts the cases of GetProperty, not the fields that hold a value: an AdminParams with only
    // Email set still reports 4. Adding a field means adding a case and raising this number, or a
    // walk up to the count stops before the new entry.
    return 4;
}

InputPropertyInfo AdminParams::GetProperty(std::size_t index) const
{
    // The cases follow the alphabetical order of the schema names, here and in the other classes,
    // and are numbered without gaps from 0. Inserting a name in the middle therefore renumbers the
    // cases after it.
    switch (index)
    {
    case 0: return {"email", Email};
    case 1: return {"password", Password};
    case 2: return {"passwordConfirmation", PasswordConfirmation};
    case 3: return {"roles", Roles};
    // An index at or past the count, such as 4 here, gives an empty entry instead of an exception,
    // so a caller has to take its bound from PropertyCount.
    default: return {};
    }
}

std::size_t AdminRestoreParams::PropertyCount() const
{
    return 3;
}

InputPropertyInfo AdminRestoreParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"password", Password};
    case 1: return {"passwordConfirmation", PasswordConfirmation};
    // The last valid index is the count minus one: with a count of 3, index 2 gives this entry and
    // index 3 falls to the default.
    case 2: return {"restoreHash", RestoreHash};
    default: return {};
    }
}

std::size_t AdminSignUpParams::PropertyCount() const
{
    return 3;
}

InputPropertyInfo AdminSignUpParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"email", Email};
    case 1: return {"password", Password};
    case 2: return {"passwordConfirmation", PasswordConfirmation};
    default: return {};
    }
}

std::size_t AuthSystemParams::PropertyCount() const
{
    return 4;
}

InputPropertyInfo AuthSystemParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"externalId", ExternalId};
    // Extra is passed on as the JSON text it holds; it is neither parsed nor checked here, so
    // malformed text goes through unnoticed.
    case 1: return {"extra", Extra};
    case 2: return {"firebaseId", FirebaseId};
    case 3: return {"type", Type};
    default: return {};
    }
}

std::size_t ConfigVersionParams::PropertyCount() const
{
    return 3;
}

InputPropertyInfo ConfigVersionParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    // Attachment is a GraphQlValue rather than an optional, so whether it counts as unset is
    // decided by that type and not by an empty optional.
    case 0: return {"attachment", Attachment};
    case 1: return {"name", Name};
    case 2: return {"status", Status};
    default: return {};
    }
}

std::size_t ConfigurationParams::PropertyCount() const
{
    return 2;
}

InputPropertyInfo ConfigurationParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"initialData", InitialData};
    case 1: return {"name", Name};
    default: return {};
    }
}

std::size_t ExtraParams::PropertyCount() const
{
    return 7;
}

InputPropertyInfo ExtraParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"bundleId", BundleId};
    case 1: return {"playerId", PlayerId};
    case 2: return {"publicKeyUrl", PublicKeyUrl};
    case 3: return {"salt", Salt};
    case 4: return {"signature", Signature};
    // Timestamp is a plain 64-bit integer that starts at 0, unlike the optionals around it. It has
    // no unset state, so an untouched object hands over 0 here.
    case 5: return {"timestamp", Timestamp};
    case 6: return {"token", Token};
    default: return {};
    }
}

std::size_t GeoParams::PropertyCount() const
{
    // With a single field, index 0 is the only one that gives a named entry.
    return 1;
}

InputPropertyInfo GeoParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"countryCode", CountryCode};
    default: return {};
    }
}

std::size_t InboxRuleParams::PropertyCount() const
{
    return 7;
}

InputPropertyInfo InboxRuleParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"conditions", Conditions};
    case 1: return {"data", Data};
    case 2: return {"enabled", Enabled};
    case 3: return {"name", Name};
    case 4: return {"rewards", Rewards};
    case 5: return {"type", Type};
    // UniqKey holds JSON text, as do Conditions, Data and Rewards, so a plain word meant as a key
    // has to be written as a quoted JSON string to be valid there.
    case 6: return {"uniqKey", UniqKey};
    default: return {};
    }
}

std::size_t MinigameParams::PropertyCount() const
{
    return 4;
}

InputPropertyInfo MinigameParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"description", Description};
    case 1: return {"enabled", Enabled};
    case 2: return {"key", Key};
    case 3: return {"name", Name};
    default: return {};
    }
}

std::size_t OauthAdminParams::PropertyCount() const
{
    return 2;
}

InputPropertyInfo OauthAdminParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"email", Email};
    case 1: return {"firstName", FirstName};
    default: return {};
    }
}

std::size_t OauthDataParams::PropertyCount() const
{
    return 2;
}

InputPropertyInfo OauthDataParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    // Provider is an optional ProviderTypes, so the entry is built from an enum value, while uid
    // is built from text.
    case 0: return {"provider", Provider};
    case 1: return {"uid", Uid};
    default: return {};
    }
}

std::size_t PlanningMinerWParams::PropertyCount() const
{
    return 2;
}

InputPropertyInfo PlanningMinerWParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    // Date goes in as an optional DateTime, not as text formatted here.
    case 0: return {"date", Date};
    case 1: return {"type", Type};
    default: return {};
    }
}

std::size_t RealBalanceParams::PropertyCount() const
{
    return 3;
}

InputPropertyInfo RealBalanceParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"extra", Extra};
    // Id is an ordinary entry of the input, so leaving it unset does not change the positions of
    // the others: userId stays at index 2.
    case 1: return {"id", Id};
    case 2: return {"userId", UserId};
    default: return {};
    }
}

std::size_t RewardParams::PropertyCount() const
{
    return 3;
}

InputPropertyInfo RewardParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"extra", Extra};
    case 1: return {"source", Source};
    case 2: return {"sourceData", SourceData};
    default: return {};
    }
}

std::size_t RoleParams::PropertyCount() const
{
    return 3;
}

InputPropertyInfo RoleParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"name", Name};
    case 1: return {"settings", Settings};
    case 2: return {"type", Type};
    default: return {};
    }
}

std::size_t RouletteRuleParams::PropertyCount() const
{
    return 3;
}

InputPropertyInfo RouletteRuleParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"enabled", Enabled};
    case 1: return {"extra", Extra};
    case 2: return {"name", Name};
    default: return {};
    }
}

std::size_t ScheduledGameParams::PropertyCount() const
{
    return 2;
}

InputPropertyInfo ScheduledGameParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    // MinigameId refers to a minigame by its 32-bit number; no nested MinigameParams is involved.
    case 0: return {"minigameId", MinigameId};
    case 1: return {"scheduledDate", ScheduledDate};
    default: return {};
    }
}

std::size_t Section::PropertyCount() const
{
    return 3;
}

InputPropertyInfo Section::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"count", Count};
    case 1: return {"cursor", Cursor};
    case 2: return {"name", Name};
    default: return {};
    }
}

std::size_t Sector::PropertyCount() const
{
    return 6;
}

InputPropertyInfo Sector::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"down", Down};
    case 1: return {"label", Label};
    // Type is an optional SectorTypes and ValueType below an optional ValueTypes, whereas the
    // "type" entries of the other classes here hold text.
    case 2: return {"type", Type};
    case 3: return {"up", Up};
    case 4: return {"value", Value};
    case 5: return {"valueType", ValueType};
    default: return {};
    }
}

std::size_t SettingsParams::PropertyCount() const
{
    return 2;
}

InputPropertyInfo SettingsParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"data", Data};
    case 1: return {"name", Name};
    default: return {};
    }
}

std::size_t ShopItemParams::PropertyCount() const
{
    // The largest of these objects: indexes 0 to 11 are valid, and 12 already gives the empty
    // entry.
    return 12;
}

InputPropertyInfo ShopItemParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"androidId", AndroidId};
    case 1: return {"category", Category};
    // Cost is an optional Decimal, so a price is not passed through a binary floating-point member
    // on its way here.
    case 2: return {"cost", Cost};
    case 3: return {"enabled", Enabled};
    case 4: return {"imagePath", ImagePath};
    case 5: return {"iosId", IosId};
    case 6: return {"name", Name};
    case 7: return {"priority", Priority};
    case 8: return {"rewards", Rewards};
    case 9: return {"sorting", Sorting};
    case 10: return {"type", Type};
    case 11: return {"visualStyling", VisualStyling};
    default: return {};
    }
}

std::size_t TestParams::PropertyCount() const
{
    return 5;
}

InputPropertyInfo TestParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"attempts", Attempts};
    case 1: return {"configurationId", ConfigurationId};
    case 2: return {"isActiveTimer", IsActiveTimer};
    case 3: return {"isShopTransaction", IsShopTransaction};
    case 4: return {"rouletteType", RouletteType};
    default: return {};
    }
}

std::size_t UpdateUserParams::PropertyCount() const
{
    return 7;
}

InputPropertyInfo UpdateUserParams::GetProperty(std::size_t index) const
{
    switch (index)
    {
    case 0: return {"avatar", Avatar};
    case 1: return {"configurationId", ConfigurationId};
    case 2: return {"email", Email};
    // Geo is an optional text, not a nested GeoParams object.
    case 3: return {"geo", Geo};
    case 4: return {"locale", Locale};
    case 5: return {"nickname", Nickname};
    case 6: return {"timezoneOffset", TimezoneOffset};
    default: return {};
    }
}

}  // namespace Lobby::Model::Generated
