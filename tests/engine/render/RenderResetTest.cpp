#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class RenderResetTest : public wnx::test::EngineTest {};

TEST_F(RenderResetTest, AResetBringsBackTheScreenAndDropsGlobalValuesAndListeners)
{
    const int fog = Shader::PropertyToID("_FogDensity");
    Shader::SetGlobalFloat(fog, 0.25f);
    Screen::SetResolution(640, 480);
    Screen::SetSafeArea(Rect(0.f, 20.f, 640.f, 440.f));
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    int changes = 0;
    Screen::Changed().Add([&changes] { ++changes; });
    // Left unreleased across the reset on purpose; the pointer is not used afterwards, and the
    // same size must be obtainable again.
    RenderTexture* temporary = RenderTexture::GetTemporary(64, 64);
    ASSERT_NE(temporary, nullptr);

    Engine::Reset();

    EXPECT_EQ(Shader::GetGlobalFloat(fog), 0.f);
    EXPECT_EQ(Shader::PropertyToID("_FogDensity"), fog) << "property ids stay the same for the whole process";
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::SafeArea(), Rect(0.f, 0.f, 1080.f, 1920.f));
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
    // A surviving listener needs a change to count. Zero also proves that the reset itself did not
    // notify it.
    Screen::SetResolution(720, 1280);
    EXPECT_EQ(changes, 0) << "a listener of the last run is not told of this one's screen";
    RenderTexture* again = RenderTexture::GetTemporary(64, 64);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Width(), 64);
    RenderTexture::ReleaseTemporary(again);
}

// The game sets its screen once from its command line; every run after a reset keeps it.
TEST_F(RenderResetTest, ADefaultResolutionOutlivesResets)
{
    Screen::SetDefaultResolution(540, 960);
    EXPECT_EQ(Screen::Width(), 540);
    Screen::SetResolution(640, 480);
    Engine::Reset();
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(Screen::SafeArea(), Rect(0.f, 0.f, 540.f, 960.f));
    Screen::SetDefaultResolution(1080, 1920);
}

} // namespace
} // namespace engine
