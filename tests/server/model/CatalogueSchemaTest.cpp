// The client against the server's schema file: every root operation, per-type metadata entry
// and input object exists there with the same shape, and every request the catalogue renders
// passes the schema's validation. Skipped while the project has no schema file.

#include "server/model/InputObjects.h"
#include "server/model/RootQueryBuilders.h"
#include "tests/server/model/CatalogueCases.h"
#include "tests/server/model/SchemaCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Lobby::Model::Generated;
using namespace CatalogueCases;

namespace {

// The tests share one parsed schema, held in static members because googletest calls
// SetUpTestSuite once, as a static function, before the first test. SetUp then runs before each
// test and decides from the two statics whether it runs, is skipped or fails. The test bodies only
// read the schema, so their order does not matter.
class CatalogueSchema : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string text = SchemaCheck::LoadSchemaText();
        // Returning here leaves both statics empty, and SetUp takes exactly that pair as "no
        // schema file". A file that exists but cannot be read must leave an error text instead, or
        // its failure would pass as a skip.
        if (text.empty())
            return;
        auto read = SchemaCheck::ReadSchema(text);
        _readError = read.error;
        if (read.schema)
            _schema = std::make_unique<SchemaCheck::Schema>(std::move(*read.schema));
    }

    void SetUp() override
    {
        // Skipping or failing fatally in SetUp keeps googletest from running the test body. That
        // is why the tests below dereference _schema without a check of their own.
        if (!_schema && _readError.empty())
            GTEST_SKIP() << "no schema file";
        ASSERT_TRUE(_schema) << _readError;
    }

    // Validates one request and fails with all its problems at once, followed by the request text.
    // A non-empty selectionOf names the type whose fields the request selects. With
    // argumentsMayBeMissing, a problem is dropped when its message contains "required argument",
    // so this filter depends on the wording that SchemaCheck uses; other problems in the same
    // request still count.
    static void ExpectValid(std::string_view request, std::string_view selectionOf = {},
                            bool argumentsMayBeMissing = false)
    {
        std::string all;
        for (const auto& problem : SchemaCheck::Validate(*_schema, request, selectionOf))
            if (!argumentsMayBeMissing || problem.find("required argument") == std::string::npos)
                all += problem + "\n";
        EXPECT_TRUE(all.empty()) << all << request;
    }

    // Null until a schema has been read successfully. The fixture owns it for the whole run, and
    // the type and field pointers used in the tests point into it.
    static std::unique_ptr<SchemaCheck::Schema> _schema;
    // Holds text only when a schema file was found and could not be read; SetUp prints it as the
    // reason for the failure.
    static std::string _readError;
};

std::unique_ptr<SchemaCheck::Schema> CatalogueSchema::_schema;
std::string CatalogueSchema::_readError;

// Joins a root keyword to the metadata table of its builder. The keyword only labels failures, and
// the span does not own its entries, which are static members of the builders.
struct RootCase
{
    const char* keyword;
    std::span<const FieldMetadata> table;
};

// Derives the schema type name from a builder name by cutting off the last 12 characters, the
// length of "QueryBuilder": "UserQueryBuilder" has 16, so the first 4 remain, "User". The ending
// itself is not compared, so the argument has to be a name that carries this suffix.
std::string TypeOfBuilder(std::string_view builderName)
{
    constexpr std::string_view suffix = "QueryBuilder";
    return std::string(builderName.substr(0, builderName.size() - suffix.size()));
}

// The builders that TypedBuildersMatchTheSchema walks. The list is kept by hand, so a new builder
// is compared with the schema only once its descriptor is added here.
const GraphQlBuilderType* const kTypedBuilders[] = {
    &ActionTransactionQueryBuilder::BuilderType,
    &AdminQueryBuilder::BuilderType,
    &AuthSystemQueryBuilder::BuilderType,
    &BalanceQueryBuilder::BuilderType,
    &BoosterQueryBuilder::BuilderType,
    &ChallengeQueryBuilder::BuilderType,
    &ConfigVersionQueryBuilder::BuilderType,
    &ConfigurationQueryBuilder::BuilderType,
    &FriendshipQueryBuilder::BuilderType,
    &GiftHistoryQueryBuilder::BuilderType,
    &InboxMessageQueryBuilder::BuilderType,
    &InboxMilestoneQueryBuilder::BuilderType,
    &InboxRuleQueryBuilder::BuilderType,
    &LeaderboardRecordQueryBuilder::BuilderType,
    &LeaderboardUserQueryBuilder::BuilderType,
    &MinerMilestoneQueryBuilder::BuilderType,
    &MinerQueryBuilder::BuilderType,
    &MinigameQueryBuilder::BuilderType,
    &NicknameQueryBuilder::BuilderType,
    &PlanningMinerWQueryBuilder::BuilderType,
    &ProcessInboxResponseQueryBuilder::BuilderType,
    &RarityCategoryQueryBuilder::BuilderType,
    &RealBalanceQueryBuilder::BuilderType,
    &RewardQueryBuilder::BuilderType,
    &RoleQueryBuilder::BuilderType,
    &RouletteBoostQueryBuilder::BuilderType,
    &RouletteRuleQueryBuilder::BuilderType,
    &ScheduledGameQueryBuilder::BuilderType,
    &ServerSettingsQueryBuilder::BuilderType,
    &SettingsQueryBuilder::BuilderType,
    &ShopItemQueryBuilder::BuilderType,
    &ShopTransactionQueryBuilder::BuilderType,
    &SocketEventQueryBuilder::BuilderType,
    &TimerQueryBuilder::BuilderType,
    &UserGeoQueryBuilder::BuilderType,
    &UserQueryBuilder::BuilderType,
    &UserStorageQueryBuilder::BuilderType,
    &WheelsCategoryQueryBuilder::BuilderType,
    &WheelsLotQueryBuilder::BuilderType,
    &WinnerQueryBuilder::BuilderType,
};

// Pairs each input object with the name under which the schema declares it. The objects are
// default-constructed, so the comparison in InputObjectsMatchTheSchema relies on GetPropertyValues
// listing properties that were never set. A new input class has to be added here to be compared.
std::vector<std::pair<std::string, std::shared_ptr<GraphQlMutationInput>>> AllInputs()
{
    return {
        {"AdminParams", std::make_shared<AdminParams>()},
        {"AdminRestoreParams", std::make_shared<AdminRestoreParams>()},
        {"AdminSignUpParams", std::make_shared<AdminSignUpParams>()},
        {"AuthSystemParams", std::make_shared<AuthSystemParams>()},
        {"BalanceParams", std::make_shared<BalanceParams>()},
        {"ConfigVersionParams", std::make_shared<ConfigVersionParams>()},
        {"ConfigurationParams", std::make_shared<ConfigurationParams>()},
        {"ExtraParams", std::make_shared<ExtraParams>()},
        {"GeoParams", std::make_shared<GeoParams>()},
        {"InboxRuleParams", std::make_shared<InboxRuleParams>()},
        {"MinigameParams", std::make_shared<MinigameParams>()},
        {"OauthAdminParams", std::make_shared<OauthAdminParams>()},
        {"OauthDataParams", std::make_shared<OauthDataParams>()},
        {"PlanningMinerWParams", std::make_shared<PlanningMinerWParams>()},
        {"RealBalanceParams", std::make_shared<RealBalanceParams>()},
        {"RewardParams", std::make_shared<RewardParams>()},
        {"RoleParams", std::make_shared<RoleParams>()},
        {"RouletteRuleParams", std::make_shared<RouletteRuleParams>()},
        {"ScheduledGameParams", std::make_shared<ScheduledGameParams>()},
        {"Section", std::make_shared<Section>()},
        {"Sector", std::make_shared<Sector>()},
        {"SettingsParams", std::make_shared<SettingsParams>()},
        {"ShopItemParams", std::make_shared<ShopItemParams>()},
        {"TestParams", std::make_shared<TestParams>()},
        {"UpdateUserParams", std::make_shared<UpdateUserParams>()},
    };
}

// Builds one request with many root fields, where the catalogue's cases hold one operation each.
// The challenge selection names its fields one by one and leaves out the leaderboard, which
// TypedBuildersMatchTheSchema allows to lack an argument; this request is validated without that
// allowance.
RootQueryTypeQueryBuilder StartupQuery()
{
    RootQueryTypeQueryBuilder query;
    query.WithUser(UserQueryBuilder().WithAllScalarFields().WithBalance(BalanceQueryBuilder().WithAllFields()))
        .WithRewards(RewardQueryBuilder().WithAllFields())
        .WithConfiguration(ConfigurationQueryBuilder().WithAllFields())
        .WithTimers(TimerQueryBuilder().WithAllFields())
        .WithChallenges(ChallengeQueryBuilder()
                            .WithId()
                            .WithDuration()
                            .WithInboxMilestones(InboxMilestoneQueryBuilder().WithAllFields())
                            .WithType()
                            .WithUtcOffset()
                            .WithStartPoint()
                            .WithWinRateLimit()
                            .WithEnabled())
        .WithCurrentTime()
        .WithScheduledGames(ScheduledGameQueryBuilder().WithAllFields(), 7)
        .WithShopItems(ShopItemQueryBuilder().WithAllFields())
        .WithAllRouletteLots(WheelsLotQueryBuilder().WithAllFields())
        .WithNicknames(NicknameQueryBuilder().WithAllFields(), 100, 17)
        .WithInboxMessages(InboxMessageQueryBuilder().WithAllFields())
        .WithActionTransactions(ActionTransactionQueryBuilder().WithAllFields());
    return query;
}

}  // namespace

// Compares each root builder with the schema in both directions. Walking the builder's table finds
// operations the schema does not have, and the set comparison at the end finds schema operations
// that the builder lacks.
TEST_F(CatalogueSchema, RootOperationsMatchTheSchema)
{
    const RootCase roots[] = {
        {"query", RootQueryTypeQueryBuilder::AllFieldMetadata},
        {"mutation", RootMutationTypeQueryBuilder::AllFieldMetadata},
        {"subscription", RootSubscriptionTypeQueryBuilder::AllFieldMetadata},
    };
    // Stands in the same order as roots, because the index r picks from both arrays. The names
    // come from the schema itself, which may call its root types anything.
    const std::string* names[] = {&_schema->query, &_schema->mutation, &_schema->subscription};
    for (std::size_t r = 0; r < std::size(roots); ++r)
    {
        SCOPED_TRACE(roots[r].keyword);
        const auto* type = _schema->Type(*names[r]);
        // The pointer is dereferenced below, so a missing root type has to end the test here; the
        // roots after it are then not compared.
        ASSERT_NE(type, nullptr) << *names[r];
        std::set<std::string> ours;
        for (const auto& entry : roots[r].table)
        {
            ours.insert(std::string(entry.Name));
            const auto* field = type->Field(entry.Name);
            ASSERT_NE(field, nullptr) << entry.Name;
            const auto* result = _schema->Type(field->type.name);
            // A result type that is not found, or is found with another kind such as an enum or
            // input, counts as a leaf without a selection. Only the kind "type" needs a nested
            // builder.
            const bool object = result && result->kind == "type";
            // Checks both ways: an object result must have a builder, and a leaf result must not
            // have one.
            EXPECT_EQ(object, entry.QueryBuilderType != nullptr) << entry.Name;
            if (entry.QueryBuilderType)
            {
                EXPECT_EQ(TypeOfBuilder(entry.QueryBuilderType->Name), field->type.name) << entry.Name;
            }
            // Checked in one direction only: an object result has to be marked complex, while a
            // leaf that is marked complex is not reported here.
            if (object)
            {
                EXPECT_TRUE(entry.IsComplex) << entry.Name;
            }
        }
        std::set<std::string> theirs;
        for (const auto& field : type->fields)
            theirs.insert(field.name);
        EXPECT_EQ(ours, theirs);
    }
}

// Compares each typed builder's entries with the schema type of the same name. Unlike the root
// test, this goes one way: a builder field unknown to the schema fails, but a schema field that
// the builder does not offer goes unreported.
TEST_F(CatalogueSchema, TypedBuildersMatchTheSchema)
{
    for (const auto* builder : kTypedBuilders)
    {
        const std::string typeName = TypeOfBuilder(builder->Name);
        SCOPED_TRACE(typeName);
        const auto* type = _schema->Type(typeName);
        ASSERT_NE(type, nullptr);
        for (const auto& entry : builder->Fields)
        {
            const auto* field = type->Field(entry.Name);
            ASSERT_NE(field, nullptr) << entry.Name;
            const auto* result = _schema->Type(field->type.name);
            const bool object = result && result->kind == "type";
            EXPECT_EQ(object, entry.QueryBuilderType != nullptr) << entry.Name;
            if (entry.QueryBuilderType)
            {
                EXPECT_EQ(TypeOfBuilder(entry.QueryBuilderType->Name), field->type.name) << entry.Name;
            }
        }
        // Every field of the type can be selected (the selection stops where a type repeats).
        // Such a selection names no arguments, so the challenge's leaderboard may lack one.
        GraphQlQueryBuilder all(*builder);
        all.IncludeAllFields();
        // An empty selection has nothing to validate, so it is passed over. The word "query" only
        // makes the text a complete request; typeName has its fields looked up on that type
        // instead of the query root.
        if (all.CountCriteria() > 0)
            ExpectValid("query" + all.Build(Formatting::None, 2), typeName, true);
    }
}

// Compares property names as sets, so order plays no part and both missing and surplus names fail.
// The types of the properties are not compared.
TEST_F(CatalogueSchema, InputObjectsMatchTheSchema)
{
    for (const auto& [name, input] : AllInputs())
    {
        SCOPED_TRACE(name);
        const auto* type = _schema->Type(name);
        ASSERT_NE(type, nullptr);
        // The lookup by name also finds object types, so the kind has to be checked separately.
        EXPECT_EQ(type->kind, "input");
        std::set<std::string> ours;
        for (const auto& pair : input->GetPropertyValues())
            ours.insert(std::string(pair.Name));
        std::set<std::string> theirs;
        for (const auto& field : type->fields)
            theirs.insert(field.name);
        EXPECT_EQ(ours, theirs);
    }
}

TEST_F(CatalogueSchema, EveryRenderedOperationIsValid)
{
    for (const auto& op : kOperations)
    {
        SCOPED_TRACE(op.name);
        const auto r = op.render();
        // The query builder's prefix is empty, so the keyword is supplied here; the other two root
        // builders give their own.
        const std::string keyword = op.kind == Kind::Query ? "query" : r.prefix;
        // No space is needed before the compact text, because it opens with a brace, which already
        // ends the keyword.
        ExpectValid(keyword + r.none);
        ExpectValid(keyword + " " + r.indented);
    }
    ExpectValid("query " + StartupQuery().Build(Formatting::Indented, 2));
}

// The check itself, on a small schema, so that a pass above means something.
TEST(CatalogueSchemaCheck, RejectsWhatTheServerWouldReject)
{
    // The schema is small but mixes the constructs a real file may hold: a description, a
    // repeatable directive, default values, nested lists and required markers. The cases below
    // lean on three details: t needs an id, In needs n, and the elements of list may not be null.
    const auto read = SchemaCheck::ReadSchema(R"(
        """The roots."""
        schema { query: Q mutation: M }
        directive @auth(role: String = "x") repeatable on FIELD_DEFINITION | OBJECT
        scalar DateTime
        enum Kind { A B }
        input In { n: Int! s: String list: [Int!] }
        type T { id: Int name(v: Kind): String child: T }
        type Q { t(id: Int!, at: DateTime): T @auth(role: "admin") ts(k: [Kind]): [T] now: DateTime }
        type M { put(in: In, flag: Boolean = false): Boolean }
    )");
    ASSERT_TRUE(read.schema) << read.error;
    const auto& schema = *read.schema;
    struct Case
    {
        const char* request;
        bool valid;
    };
    // The accepted cases include a single value for a list argument, k:A for [Kind], which GraphQL
    // coerces to a list of one. The rejected ones each break one rule: 3000000000 exceeds the
    // 32-bit Int limit of 2147483647, "1" is a string where an Int is due, an enum value may not
    // be quoted, an object needs a selection and a scalar must not have one. The last case lacks
    // its closing brace.
    const Case cases[] = {
        {"query{t(id:1,at:\"2024-01-01T00:00:00Z\"){id,name(v:B),child{id}},now}", true},
        {"query{ts(k:[A,B]){id}}", true},
        {"query{ts(k:A){id}}", true},
        {"mutation{put(in:{n:1,list:[1,2]},flag:true)}", true},
        {"query{t(id:1){id,missing}}", false},
        {"query{t{id}}", false},
        {"query{t(id:\"1\"){id}}", false},
        {"query{t(id:3000000000){id}}", false},
        {"query{t(id:1)}", false},
        {"query{now{id}}", false},
        {"query{t(id:1){name(v:C)}}", false},
        {"query{t(id:1){name(v:\"A\")}}", false},
        {"mutation{put(in:{s:\"x\"})}", false},
        {"mutation{put(in:{n:1,other:2})}", false},
        {"mutation{put(in:{n:1,list:[null]})}", false},
        {"query{t(id:1,extra:1){id}}", false},
        {"query{t(id:1){id}", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        // An empty problem list means the request is valid, so a syntax error also has to come
        // back as a problem for the last case to hold.
        EXPECT_EQ(SchemaCheck::Validate(schema, c.request).empty(), c.valid);
    }
}
