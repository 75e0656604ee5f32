// Colour parsing and conversion, and the sorting-layer table.

#include "engine/render/Color.h"
#include "engine/render/SortingLayer.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Accepts # with 3, 4, 6 or 8 hex digits, six bare digits, or a colour name. Short forms double
// each digit, so #F80 is FF 88 00, or 255, 136, 0; a missing alpha means 255.
TEST(ColorTest, ParsesHtmlColours)
{
    struct Case {
        const char* text;
        std::optional<Color32> expected;
    };
    const Case cases[] = {
        {"#FF8000", Color32(255, 128, 0, 255)}, {"#ff800080", Color32(255, 128, 0, 128)}, {"#F80", Color32(255, 136, 0, 255)},
        {"#F808", Color32(255, 136, 0, 136)},   {"00FF00", Color32(0, 255, 0, 255)},      {"red", Color32(255, 0, 0, 255)},
        {"Orange", Color32(255, 165, 0, 255)},  {"#12345", std::nullopt},                 {"#GG0000", std::nullopt},
        {"F80", std::nullopt},                  {"", std::nullopt},                       {"nocolour", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = ColorUtility::TryParseHtmlString(c.text);
        // Stops the test on a mismatch, so expected is only dereferenced when it holds a value.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(Color32(*parsed), *c.expected) << c.text;
        }
    }
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(1.f, 0.5f, 0.f, 1.f)), "FF8000FF");
}

TEST(ColorTest, ByteConversionClampsAndRounds)
{
    // Channels are clamped to 0..1 before scaling, and 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(Color32(Color(1.5f, -1.f, 0.5f, 1.f)), Color32(255, 0, 128, 255));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.f), Color::White());
}

TEST(SortingLayerTest, DefaultLayersAndAdditions)
{
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    const int top = SortingLayer::NameToID("OnTopOfEverything");
    // Also proves that the layer exists, since an unknown name would give ID 0 and equal values.
    EXPECT_GT(SortingLayer::GetLayerValueFromID(top), SortingLayer::GetLayerValueFromID(0));
    EXPECT_EQ(SortingLayer::NameToID("Unknown"), 0);
    const int added = SortingLayer::Add("Overlay");
    // Adding a name twice returns the existing ID; a new layer sorts above all those checked here.
    EXPECT_EQ(SortingLayer::Add("Overlay"), added);
    EXPECT_EQ(SortingLayer::IDToName(added), "Overlay");
    EXPECT_GT(SortingLayer::GetLayerValueFromID(added), SortingLayer::GetLayerValueFromID(top));
}

} // namespace
} // namespace engine::test
