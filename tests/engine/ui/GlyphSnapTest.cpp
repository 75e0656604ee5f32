// Small labels drawn at fractional places keep their glyphs whole: each glyph lands on whole
// pixels, so its bottom (baseline) row of ink is drawn at full strength instead of being shared
// out between two pixel rows.

#include "engine/core/GameObject.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/EngineTest.h"
#include "tests/support/OpenGl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::test {
namespace {

class GlyphSnapTest : public wnx::test::EngineTest, public ::testing::WithParamInterface<float> {};

TEST_P(GlyphSnapTest, ATwelvePixelLabelKeepsInkOnItsBaselineRow)
{
    constexpr int kW = 64, kH = 32;
    auto backend = RenderBackend::CreateOffscreen(kW, kH);
    WNX_REQUIRE_OPENGL(backend);
    // A canvas of the screen's own size: one canvas unit is one pixel.
    Canvas* canvas = UiFactory::CreateCanvas("Canvas", {float(kW), float(kH)});
    UiFactory::CreatePanel(canvas->GetTransform(), "Background", Color::Black());
    Text* label = UiFactory::CreateText(canvas->GetTransform(), "Label", "HH", 12, {40.f, 20.f});
    label->SetColor(Color::White());
    label->SetAlignment(TextAnchor::MiddleCenter);
    const float offset = GetParam();
    label->GetRectTransform()->SetAnchoredPosition({offset, offset});
    Frames(1);
    backend->RenderFrame();
    const auto pixels = backend->ReadPixels();

    // "H" stands on the baseline: its lowest row of ink is as strong as its strongest.
    int lowest = -1, strongest = 0;
    for (int y = 0; y < kH && lowest < 0; ++y)
        for (int x = 0; x < kW; ++x)
            if (pixels[std::size_t(y * kW + x)].r > 40) lowest = y;
    ASSERT_GE(lowest, 0) << "no ink at all";
    for (const Color32& p : pixels) strongest = std::max(strongest, int(p.r));
    int baseline = 0;
    for (int x = 0; x < kW; ++x) baseline = std::max(baseline, int(pixels[std::size_t(lowest * kW + x)].r));
    EXPECT_GE(baseline, strongest * 8 / 10) << "lowest ink row " << lowest << " peaks at " << baseline << " of " << strongest;
}

INSTANTIATE_TEST_SUITE_P(FractionalOffsets, GlyphSnapTest, ::testing::Values(0.f, 0.25f, 0.5f, 0.7f));

} // namespace
} // namespace engine::test
