// The reader's rules for records that declare more than their members: required members, fixed
// counts, single-precision numbers, and the record's own check of what was read.

#include "server/model/JsonReader.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

struct Corner {
    std::array<float, 2> At{};
    int Size = 1;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonMember("at", &Corner::At), JsonMember("size", &Corner::Size)};
    }
    std::optional<JsonError> CheckRead() const
    {
        if (Size < 1) return JsonError{"size", "must be at least 1"};
        return std::nullopt;
    }
};

struct Shape {
    std::string Name;
    float Scale = 1.5f;
    std::vector<Corner> Corners;
    int Reads = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonRequired("name", &Shape::Name), JsonMember("scale", &Shape::Scale),
                          JsonMember("corners", &Shape::Corners)};
    }
    void AfterRead() { ++Reads; }
    // Refuses by a path below the record.
    std::optional<JsonError> CheckRead() const
    {
        if (Corners.size() > 2) return JsonError{"corners[2]", "a shape has two corners at most"};
        return std::nullopt;
    }
};

struct Drawing {
    std::vector<Shape> Shapes;

    static constexpr auto JsonFields() { return std::tuple{JsonMember("shapes", &Drawing::Shapes)}; }
};

TEST(JsonReaderRules, RequiredMembersCountsChecksAndFloats)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"shapes": [{"name": "a"}]})", ""},
        {R"({"shapes": [{"name": "a"}, {"scale": 2}]})", "shapes[1].name: missing"},
        {R"({"shapes": [{"name": null}]})", "shapes[0].name: missing"},
        {R"({"shapes": [{"name": "a", "scale": "big"}]})", "shapes[0].scale: expected a number, got a string"},
        {R"({"shapes": [{"name": "a", "corners": [{"at": [1]}]}]})",
         "shapes[0].corners[0].at: expected 2 elements, got 1"},
        {R"({"shapes": [{"name": "a", "corners": [{"at": [1, true]}]}]})",
         "shapes[0].corners[0].at[1]: expected a number, got a boolean"},
        {R"({"shapes": [{"name": "a", "corners": [{"size": 0}]}]})", "shapes[0].corners[0].size: must be at least 1"},
        {R"({"shapes": [{"name": "a", "corners": [{}, {}, {}]}]})",
         "shapes[0].corners[2]: a shape has two corners at most"},
    };
    for (const auto& c : cases) {
        const auto read = ParseJson<Drawing>(c.text);
        EXPECT_EQ(read ? std::string() : read.Error().Message(), c.error) << c.text;
    }
}

TEST(JsonReaderRules, AbsentMembersKeepTheirDefaultsAndFloatsAreRounded)
{
    const auto read = ParseJson<Drawing>(R"({"shapes": [{"name": "a", "corners": [{"at": [0.1, null]}]}]})");
    ASSERT_TRUE(read) << read.Error().Message();
    const Shape& shape = read->Shapes.at(0);
    EXPECT_EQ(shape.Scale, 1.5f);
    EXPECT_EQ(shape.Reads, 1);
    EXPECT_EQ(shape.Corners.at(0).At[0], 0.1f);
    EXPECT_EQ(shape.Corners.at(0).At[1], 0.f) << "a null slot keeps its default";
    EXPECT_EQ(shape.Corners.at(0).Size, 1);
}

} // namespace
} // namespace Lobby::Model::Generated
