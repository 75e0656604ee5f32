// The input objects: their fields in order, what a fresh object yields and how set, unset and
// empty fields reach the request text.

#include "server/model/InputObjects.h"
#include "tests/server/model/GraphQlSyntax.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Lobby::Model::Generated;

namespace {

// One row of the table: a fresh input object held through its base class, and the field names it
// should enumerate.
struct InputCase
{
    // Labels failures, and also picks out ExtraParams, whose fresh state differs from the rest.
    const char* name;
    std::shared_ptr<GraphQlMutationInput> input;
    // Expected names in enumeration order; the comparison is exact, so an added, dropped or moved
    // field fails.
    std::vector<std::string> fields;
};

// Builds new objects on each call, so one test cannot leave values behind for another. A new input
// type needs a row here and a higher count in the test below.
std::vector<InputCase> AllInputs()
{
    return {
        {"AdminParams", std::make_shared<AdminParams>(), {"email", "password", "passwordConfirmation", "roles"}},
        {"AdminRestoreParams",
         std::make_shared<AdminRestoreParams>(),
         {"password", "passwordConfirmation", "restoreHash"}},
        {"AdminSignUpParams", std::make_shared<AdminSignUpParams>(), {"email", "password", "passwordConfirmation"}},
        {"AuthSystemParams", std::make_shared<AuthSystemParams>(), {"externalId", "extra", "firebaseId", "type"}},
        {"ConfigVersionParams", std::make_shared<ConfigVersionParams>(), {"attachment", "name", "status"}},
        {"ConfigurationParams", std::make_shared<ConfigurationParams>(), {"initialData", "name"}},
        {"ExtraParams",
         std::make_shared<ExtraParams>(),
         {"bundleId", "playerId", "publicKeyUrl", "salt", "signature", "timestamp", "token"}},
        {"GeoParams", std::make_shared<GeoParams>(), {"countryCode"}},
        {"InboxRuleParams",
         std::make_shared<InboxRuleParams>(),
         {"conditions", "data", "enabled", "name", "rewards", "type", "uniqKey"}},
        {"MinigameParams", std::make_shared<MinigameParams>(), {"description", "enabled", "key", "name"}},
        {"OauthAdminParams", std::make_shared<OauthAdminParams>(), {"email", "firstName"}},
        {"OauthDataParams", std::make_shared<OauthDataParams>(), {"provider", "uid"}},
        {"PlanningMinerWParams", std::make_shared<PlanningMinerWParams>(), {"date", "type"}},
        {"RealBalanceParams", std::make_shared<RealBalanceParams>(), {"extra", "id", "userId"}},
        {"RewardParams", std::make_shared<RewardParams>(), {"extra", "source", "sourceData"}},
        {"RoleParams", std::make_shared<RoleParams>(), {"name", "settings", "type"}},
        {"RouletteRuleParams", std::make_shared<RouletteRuleParams>(), {"enabled", "extra", "name"}},
        {"ScheduledGameParams", std::make_shared<ScheduledGameParams>(), {"minigameId", "scheduledDate"}},
        {"Section", std::make_shared<Section>(), {"count", "cursor", "name"}},
        {"Sector", std::make_shared<Sector>(), {"down", "label", "type", "up", "value", "valueType"}},
        {"SettingsParams", std::make_shared<SettingsParams>(), {"data", "name"}},
        {"ShopItemParams",
         std::make_shared<ShopItemParams>(),
         {"androidId", "category", "cost", "enabled", "imagePath", "iosId", "name", "priority", "rewards", "sorting",
          "type", "visualStyling"}},
        {"TestParams",
         std::make_shared<TestParams>(),
         {"attempts", "configurationId", "isActiveTimer", "isShopTransaction", "rouletteType"}},
        {"UpdateUserParams",
         std::make_shared<UpdateUserParams>(),
         {"avatar", "configurationId", "email", "geo", "locale", "nickname", "timezoneOffset"}},
    };
}

// Renders the compact form with the same level and indent arguments that SetZeroAndEmptyValues
// passes for the indented form.
std::string None(const GraphQlMutationInput& input)
{
    return input.Build(Formatting::None, 1, 2);
}

}  // namespace

// Enumerates each fresh object through the base class and checks names, number of set values and
// rendered text together, so the enumeration and Build cannot drift apart unnoticed.
TEST(InputObjects, FreshObjectsYieldEveryFieldUnset)
{
    const auto inputs = AllInputs();
    EXPECT_EQ(inputs.size(), 24u);  // with BalanceParams, the schema's 25
    for (const auto& c : inputs)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        std::size_t set = 0;
        for (const auto& pair : c.input->GetPropertyValues())
        {
            names.emplace_back(pair.Name);
            set += pair.Value.IsAbsent() ? 0 : 1;
        }
        EXPECT_EQ(names, c.fields);
        // A fresh ExtraParams already counts one set value and renders its timestamp as 0; the
        // other objects render as an empty pair of braces.
        const bool extra = std::string(c.name) == "ExtraParams";
        EXPECT_EQ(set, extra ? 1u : 0u);
        EXPECT_EQ(None(*c.input), extra ? "{timestamp:0}" : "{}");
        // Neighbours must be strictly ascending, which rules out duplicates too and guards the
        // expected lists above against being written in the wrong order.
        for (std::size_t i = 1; i < names.size(); ++i)
            EXPECT_LT(names[i - 1], names[i]);
    }
}

// Separates unset from zero, false and empty: numbers, booleans and lists are sent once assigned,
// while an empty string is left out.
TEST(InputObjects, SetZeroAndEmptyValues)
{
    Sector sector;
    sector.Down = 25;
    sector.Up = 25;
    sector.Label = "current-user";
    sector.Type = SectorTypes::Current;
    sector.ValueType = ValueTypes::Position;
    // Value was not assigned and does not appear, though ValueType does; fields come in name
    // order, not in the order of assignment.
    EXPECT_EQ(None(sector), "{down:25,label:\"current-user\",type:CURRENT,up:25,valueType:POSITION}");
    // The indented form parts fields with line breaks alone, which GraphQL accepts because commas
    // are optional.
    EXPECT_EQ(sector.Build(Formatting::Indented, 1, 2),
              "{\n  down: 25\n  label: \"current-user\"\n  type: CURRENT\n  up: 25\n  valueType: POSITION\n}");
    // Zero must count as a value, otherwise a sector bounded at 0 could not be requested.
    sector.Value = 0;
    sector.Type = SectorTypes::Bound;
    EXPECT_EQ(None(sector), "{down:25,label:\"current-user\",type:BOUND,up:25,value:0,valueType:POSITION}");

    UpdateUserParams user;
    // An assigned empty string is treated like an unset field, whereas the single space below is
    // sent as it is.
    user.Nickname = "";
    EXPECT_EQ(None(user), "{}");
    user.Nickname = " ";
    EXPECT_EQ(None(user), "{nickname:\" \"}");

    AdminParams admin;
    // Unlike an empty string, an empty list is written out, as [].
    admin.Roles = std::vector<std::int32_t>{};
    EXPECT_EQ(None(admin), "{roles:[]}");
    // Changes the list inside the object, and the next Build must show it, so the text cannot be a
    // copy cached earlier.
    admin.Roles->push_back(3);
    EXPECT_EQ(None(admin), "{roles:[3]}");

    MinigameParams minigame;
    minigame.Enabled = false;
    EXPECT_EQ(None(minigame), "{enabled:false}");
}

// Renders one value of each kind to pin its literal form: bare for numbers, booleans and enum
// names, quoted for strings and dates.
TEST(InputObjects, ValueKinds)
{
    ShopItemParams item;
    // 490 units at two decimal places is 4.90, and the trailing zero must survive into the text.
    item.Cost = Decimal::FromUnits(490, 2);
    item.Priority = -1;
    // JSON goes out as one GraphQL string, so its inner quotes are escaped rather than its braces
    // being read as an object.
    item.Rewards = R"({"ticket":5})";
    EXPECT_EQ(None(item), R"({cost:4.90,priority:-1,rewards:"{\"ticket\":5}"})");

    ScheduledGameParams game;
    game.ScheduledDate = DateTime::FromParts(2025, 2, 3, 4, 5, 6);
    EXPECT_EQ(None(game), "{scheduledDate:\"2025-02-03T04:05:06Z\"}");

    OauthDataParams oauth;
    oauth.Provider = ProviderTypes::Google;
    // The C++ literal is the three characters u, backslash, 1; the raw string expected below shows
    // the backslash doubled.
    oauth.Uid = "u\\1";
    EXPECT_EQ(None(oauth), R"({provider:GOOGLE,uid:"u\\1"})");

    ConfigVersionParams version;
    // This field takes a number or a string, and the last assignment decides both value and
    // quoting.
    version.Attachment = 5;
    EXPECT_EQ(None(version), "{attachment:5}");
    version.Attachment = "file";
    EXPECT_EQ(None(version), "{attachment:\"file\"}");

    ExtraParams extra;
    // Larger than 32 bits can hold, so a narrowed timestamp would show up in the text.
    extra.Timestamp = 1'700'000'000'123;
    extra.Token = "tok";
    EXPECT_EQ(None(extra), "{timestamp:1700000000123,token:\"tok\"}");

    TestParams test;
    test.Attempts = 0;
    test.IsActiveTimer = true;
    EXPECT_EQ(None(test), "{attempts:0,isActiveTimer:true}");
}

// Takes the enumeration first and changes a field afterwards: walking it again must give the same
// names but the new value.
TEST(InputObjects, EnumerationReadsCurrentValues)
{
    Section section;
    const auto values = section.GetPropertyValues();
    std::vector<std::string> first;
    for (const auto& pair : values)
        first.emplace_back(pair.Name);
    section.Cursor = 4;
    std::vector<std::string> second;
    const GraphQlValue* cursor = nullptr;
    // Copied after the assignment, so the pairs hold current values. The vector also keeps them
    // alive, which the pointer taken in the loop relies on after the loop has ended.
    std::vector<InputPropertyInfo> pairs(values.begin(), values.end());
    for (const auto& pair : pairs)
    {
        second.emplace_back(pair.Name);
        if (pair.Name == "cursor")
            cursor = &pair.Value;
    }
    EXPECT_EQ(first, second);
    // Fatal checks, because the last line dereferences both the pointer and the typed value.
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->As<std::int32_t>(), nullptr);
    EXPECT_EQ(*cursor->As<std::int32_t>(), 4);
}

// Input objects nested in arguments at any depth are still valid GraphQL in both forms.
TEST(InputObjects, RenderAsValidArguments)
{
    InboxRuleParams rule;
    // Quotes, brackets and a line break all need care here: the parser refuses a raw line break
    // inside a string, so an unescaped one would fail the parse.
    rule.Conditions = "{\"level\": [1, 2]}\n";
    rule.Enabled = true;
    rule.Name = "weekly \"top\"";
    Section a;
    a.Name = "a";
    Sector b;
    b.Label = "b";
    for (const auto formatting : {Formatting::None, Formatting::Indented})
    {
        // Wraps the rendered objects in a mutation, one as a direct argument and two as list
        // elements, to cover both kinds of nesting.
        std::string text = "mutation{x(rule:";
        text += rule.Build(formatting, 3, 2);
        text += ",list:[";
        text += a.Build(formatting, 4, 2) + "," + b.Build(formatting, 4, 2);
        text += "]){id}}";
        const auto parsed = GraphQlSyntax::Parse(text);
        // Stops before the lookups below when there is no document, and prints the text so the
        // reported offset can be found in it.
        ASSERT_TRUE(parsed.document) << parsed.error << "\n" << text;
        const auto* conditions = parsed.document->selections[0].Argument("rule")->Member("conditions");
        ASSERT_NE(conditions, nullptr);
        // Compares the decoded string with the original, so the test holds for whichever valid
        // escapes Build picks.
        EXPECT_EQ(conditions->text, *rule.Conditions);
        EXPECT_EQ(parsed.document->selections[0].Argument("rule")->Member("name")->text, *rule.Name);
    }
}
