// The mirrors against the server's schema file: each has the fields of its schema type, in the
// ordinal order of their names, and holds object fields as nested mirrors and lists as
// collections. Skipped while the project has no schema file.

#include "server/model/Reactive.h"
#include "tests/server/model/SchemaCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

// Compares one mirror's field table with the schema type of the given name, first the names and
// then the kind of each member.
template <class Mirror>
void ExpectMatchesSchema(const SchemaCheck::Schema& schema, std::string_view typeName)
{
    SCOPED_TRACE(std::string(typeName));
    const auto* type = schema.Type(typeName);
    // Fatal for this helper only, so a type missing from the schema does not keep the other
    // mirrors from being checked.
    ASSERT_NE(type, nullptr);
    std::vector<std::string> theirs;
    for (const auto& field : type->fields)
        theirs.push_back(field.name);
    // The mirror tables are expected in ordinal order, so the schema's fields are sorted before
    // the two are compared as sequences.
    std::sort(theirs.begin(), theirs.end());
    const auto names = MirrorFieldNames<Mirror>();
    const auto kinds = MirrorFieldKinds<Mirror>();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), theirs);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto* field = type->Field(names[i]);
        // Such a name has already failed the comparison above; passing over it lets the remaining
        // members still be checked.
        if (!field)
            continue;
        const auto* result = schema.Type(field->type.name);
        // Being a list outweighs the element type: a list of objects is a collection, not a nested
        // mirror. Types the schema does not define, or defines as something other than an object
        // type, are expected as properties.
        const auto expected = field->type.IsList()                  ? MirrorMemberKind::Collection
                              : result && result->kind == "type" ? MirrorMemberKind::Nested
                                                                 : MirrorMemberKind::Property;
        EXPECT_EQ(kinds[i], expected) << names[i];
    }
}

TEST(MirrorSchema, MirrorsHaveTheFieldsOfTheirSchemaTypes)
{
    const std::string text = SchemaCheck::LoadSchemaText();
    // An empty text stands for an absent schema file, and GTEST_SKIP leaves the test at this
    // point.
    if (text.empty())
        GTEST_SKIP() << "no schema file";
    auto read = SchemaCheck::ReadSchema(text);
    // Prints the reader's own error and stops, since the schema is dereferenced just below.
    ASSERT_TRUE(read.schema) << read.error;
    const auto& schema = *read.schema;
// Builds the class name and the schema's type name from one word, so the two cannot drift apart in
// this list. A new mirror needs a line of its own here.
#define WNX_EXPECT_MIRROR(Name) ExpectMatchesSchema<Name##Reactive>(schema, #Name)
    WNX_EXPECT_MIRROR(ActionTransaction);
    WNX_EXPECT_MIRROR(Admin);
    WNX_EXPECT_MIRROR(AuthSystem);
    WNX_EXPECT_MIRROR(Balance);
    WNX_EXPECT_MIRROR(Booster);
    WNX_EXPECT_MIRROR(Challenge);
    WNX_EXPECT_MIRROR(ConfigVersion);
    WNX_EXPECT_MIRROR(Configuration);
    WNX_EXPECT_MIRROR(Friendship);
    WNX_EXPECT_MIRROR(GiftHistory);
    WNX_EXPECT_MIRROR(InboxMessage);
    WNX_EXPECT_MIRROR(InboxMilestone);
    WNX_EXPECT_MIRROR(InboxRule);
    WNX_EXPECT_MIRROR(LeaderboardRecord);
    WNX_EXPECT_MIRROR(LeaderboardUser);
    WNX_EXPECT_MIRROR(MinerMilestone);
    WNX_EXPECT_MIRROR(Miner);
    WNX_EXPECT_MIRROR(Minigame);
    WNX_EXPECT_MIRROR(Nickname);
    WNX_EXPECT_MIRROR(PlanningMinerW);
    WNX_EXPECT_MIRROR(ProcessInboxResponse);
    WNX_EXPECT_MIRROR(RarityCategory);
    WNX_EXPECT_MIRROR(RealBalance);
    WNX_EXPECT_MIRROR(Reward);
    WNX_EXPECT_MIRROR(Role);
    WNX_EXPECT_MIRROR(RootSubscriptionType);
    WNX_EXPECT_MIRROR(RouletteBoost);
    WNX_EXPECT_MIRROR(RouletteRule);
    WNX_EXPECT_MIRROR(ScheduledGame);
    WNX_EXPECT_MIRROR(ServerSettings);
    WNX_EXPECT_MIRROR(Settings);
    WNX_EXPECT_MIRROR(ShopItem);
    WNX_EXPECT_MIRROR(ShopTransaction);
    WNX_EXPECT_MIRROR(SocketEvent);
    WNX_EXPECT_MIRROR(Timer);
    WNX_EXPECT_MIRROR(UserGeo);
    WNX_EXPECT_MIRROR(User);
    WNX_EXPECT_MIRROR(UserStorage);
    WNX_EXPECT_MIRROR(WheelsCategory);
    WNX_EXPECT_MIRROR(WheelsLot);
    WNX_EXPECT_MIRROR(Winner);
#undef WNX_EXPECT_MIRROR
}

} // namespace
} // namespace Lobby::Model::Generated
