// Label layout: metrics, rich-text tags, wrapping, alignment, truncation and best fit.

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Checks text measuring, tag handling, line breaking and mesh building on a single label. The
// fixture gives each test an empty 300 x 100 label at font size 20 on a new canvas. Tests change
// the label's settings and read the preferred size or the cached generator at once, with no frame
// in between. The mesh is different: it is read only after a call to UpdateGeometry with the
// drawing scale.
class TextTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        canvas = UiFactory::CreateCanvas();
        label = UiFactory::CreateText(canvas->GetTransform(), "Label", "", 20, {300.f, 100.f});
    }
    Canvas* canvas = nullptr;
    Text* label = nullptr;
};

TEST_F(TextTest, PreferredSizesComeFromFontMetrics)
{
    label->SetText("Hello World");
    // DejaVu Sans at 20 px: advances sum to 116 (the same on every run), line height 24.
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 116.f);
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 24.f);
    label->SetFontSize(40);
    // Not 2 * 116 = 232: advances are measured at the actual font size, not scaled up from another
    // one.
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 230.f);
    label->SetFontStyle(FontStyle::Bold);
    EXPECT_GT(label->PreferredWidth(), 230.f);
    label->SetText("");
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 0.f);
    EXPECT_GT(label->PreferredHeight(), 0.f); // an empty line still has a height
}

TEST_F(TextTest, RichTagsAreReadAndNeverShown)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    // Unknown or unfinished tags stay as plain text. A colour tag with a bad value is shown as
    // well, but its closing tag is still dropped. A sprite tag leaves nothing behind and br
    // becomes a newline.
    const Case cases[] = {
        {"<b>Bold</b> text", "Bold text"},
        {"<color=#FF0000>red</color> and <color=green>green</color>", "red and green"},
        {"<size=40>big</size><size=50%>small</size>", "bigsmall"},
        {"<i><u>under</u></i><sprite name=\"coin\"><br>next", "under\nnext"},
        {"a < b and <unknown>tag</unknown>", "a < b and <unknown>tag</unknown>"},
        {"<color=notacolour>x</color>", "<color=notacolour>x"},
        {"unclosed <b", "unclosed <b"},
    };
    // The source text is added to the message because the loop would not otherwise tell which case
    // failed.
    for (const Case& c : cases) EXPECT_EQ(TextGenerator::StripTags(c.text), c.shown) << c.text;

    label->SetText("<color=#FF0000>R</color>G");
    const auto& glyphs = label->CachedTextGenerator().Glyphs();
    // Tags produce no glyphs, so only R and G are left; the count must hold before they are
    // indexed.
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].color, Color32(255, 0, 0, 255));
    // After the closing tag the colour falls back to the label's own.
    EXPECT_EQ(glyphs[1].color, Color32(label->GetColor()));

    // Sizes change the measure; bold widens it.
    label->SetText("<size=40>Hello World</size>");
    // The tag replaces the label's size of 20, giving the same 230 as a font size of 40.
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 230.f);
    label->SetSupportRichText(false);
    EXPECT_EQ(label->DisplayedText(), "<size=40>Hello World</size>");
}

TEST_F(TextTest, WrapsAtSpacesAndAligns)
{
    // Wide enough for "Hello World" at 116 but not for a third word, so the text takes two lines.
    label->GetRectTransform()->SetSizeDelta({130.f, 200.f});
    label->SetText("Hello World Hello");
    const TextGenerator& gen = label->CachedTextGenerator();
    ASSERT_EQ(gen.Lines().size(), 2u);
    EXPECT_FLOAT_EQ(gen.Lines()[0].width, 116.f);
    // Two lines of 24; the preferred height depends on the current width.
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 48.f);
    // Upper-left: first glyph at the rect's left edge, first line at the top.
    EXPECT_FLOAT_EQ(gen.Glyphs()[0].x, -65.f);
    EXPECT_FLOAT_EQ(gen.Lines()[0].top, 100.f);

    label->SetAlignment(TextAnchor::MiddleRight);
    const TextGenerator& right = label->CachedTextGenerator();
    // The 48 high block is centred on 0, so its top is at 24.
    EXPECT_FLOAT_EQ(right.Lines()[0].top, 24.f);
    // The line ends at the right edge, 65, and starts its own width of 116 before that.
    EXPECT_FLOAT_EQ(right.Glyphs()[0].x, 65.f - 116.f);

    // A word wider than the line breaks inside the word.
    label->SetText("Supercalifragilistic");
    EXPECT_GE(label->CachedTextGenerator().Lines().size(), 2u);
    // With overflow allowed the label's width no longer breaks lines, so the same word stays
    // whole.
    label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(label->CachedTextGenerator().Lines().size(), 1u);
}

TEST_F(TextTest, TruncatesLinesAndFitsBest)
{
    // 50 holds two lines of 24; a third would need 72.
    label->GetRectTransform()->SetSizeDelta({300.f, 50.f});
    label->SetText("one\ntwo\nthree");
    EXPECT_EQ(label->CachedTextGenerator().Lines().size(), 2u);
    // Three letters in each of the two lines that fit; the newlines are not counted.
    EXPECT_EQ(label->CachedTextGenerator().CharacterCountVisible(), 6);
    label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(label->CachedTextGenerator().Lines().size(), 3u);

    // Spilling over is forbidden again, so the text can only fit by shrinking.
    label->SetVerticalOverflow(VerticalWrapMode::Truncate);
    label->SetResizeTextForBestFit(true);
    label->SetResizeTextMinSize(8);
    label->SetResizeTextMaxSize(40);
    const TextGenerator& fit = label->CachedTextGenerator();
    EXPECT_EQ(fit.Lines().size(), 3u);
    // Three lines in 50 leave under 17 for each, so the chosen size must fall below the label's 20
    // although up to 40 is allowed.
    EXPECT_LT(fit.FontSizeUsedForBestFit(), 20);
    EXPECT_LE(fit.Size().y, 50.f);
}

TEST_F(TextTest, MeshHasAQuadPerVisibleGlyphFromTheAtlas)
{
    label->SetText("A B");
    label->UpdateGeometry(1.f);
    // The space has no quad: two visible glyphs with four vertices each.
    EXPECT_EQ(label->Mesh().CurrentVertCount(), 8);
    EXPECT_EQ(label->MainTexture(), Font::AtlasTexture());
    // Drawn at twice the scale: glyphs come from a face twice the size, same units.
    const float width = label->Mesh().Vertices()[2].position.x - label->Mesh().Vertices()[0].position.x;
    label->UpdateGeometry(2.f);
    const float width2 = label->Mesh().Vertices()[2].position.x - label->Mesh().Vertices()[0].position.x;
    // One unit of tolerance allows for the larger face not being exactly twice as wide.
    EXPECT_NEAR(width, width2, 1.f);
}

TEST_F(TextTest, ShadowAndOutlineCopyTheMeshBehindIt)
{
    label->SetText("AB");
    label->UpdateGeometry(1.f);
    // Two quads, each drawn as two triangles: 2 * 6 = 12.
    ASSERT_EQ(label->Mesh().CurrentIndexCount(), 12);
    auto* shadow = label->GetGameObject()->AddComponent<Shadow>();
    shadow->SetEffectColor(Color(0.f, 0.f, 0.f, 0.5f));
    label->UpdateGeometry(1.f);
    // Triangle stream: the shadow's 12 vertices first, then the label's own.
    ASSERT_EQ(label->Mesh().CurrentVertCount(), 24);
    const auto& v = label->Mesh().Vertices();
    // The copy is shifted by 1 to the right and 1 down, and it comes first in the stream so that
    // the label is drawn over it.
    EXPECT_EQ(v[0].position.x, v[12].position.x + 1.f);
    EXPECT_EQ(v[0].position.y, v[12].position.y - 1.f);
    // Half opacity as a byte: 0.5 * 255 = 127.5, rounded up to 128.
    EXPECT_EQ(v[0].color.a, 128);
    // Removed at once, so the outline below works on the label's own mesh and does not copy the
    // shadow too.
    Object::DestroyImmediate(shadow);
    label->GetGameObject()->AddComponent<Outline>();
    label->UpdateGeometry(1.f);
    // Four shifted copies and the label itself, 12 vertices each: 60.
    EXPECT_EQ(label->Mesh().CurrentVertCount(), 12 * 5);
}

} // namespace
} // namespace engine::test
