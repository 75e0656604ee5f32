/*
 * Drives a developer GUI without a real pointer: a small menu is drawn in GUI passes, each widget
 * leaves a record, and the tests find those records by kind and label. Presses, text and toggles
 * are queued by label and taken by the next pass, so an action is followed by a stepped frame
 * before its effect is checked. Other tests register passes directly to check their order, the
 * repair of unbalanced calls, scrolling, and what an engine reset clears.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/imgui/DevGui.h"
#include "engine/imgui/DevGuiBehaviour.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A small developer menu in the shape the game's one takes: a "D" button while closed; open, a
// panel with a scrolling page of entries over a block of build information.
class MiniMenu : public DevGuiBehaviour {
public:
    bool available = true;
    bool opened = false;
    glm::vec2 scroll{0.f};
    std::string friendId;
    bool muted = false;
    // -1 means that nothing was submitted yet.
    int submitted = -1;
    std::vector<std::string> pressed;

    void OnGUI() override
    {
        if (!available) return;
        // The size is read anew in every pass and the layout is made of fractions of it, so the
        // menu follows a change of display size.
        const glm::vec2 screen = DevGui::DisplaySize();
        const float w = screen.x, h = screen.y;
        if (!opened) {
            // Opening takes effect in the next pass: this one returns right after the button, so
            // the pass that takes the press still records only "D".
            if (DevGui::Button(DevGuiRect{0.f, 0.f, 0.1f * w, 0.04f * h}, "D")) opened = true;
            return;
        }
        DevGui::Box({0.f, 0.f, w, 0.8f * h});
        DevGui::BeginArea({0.01f * w, 0.03f * h, 0.95f * w, 0.7f * h});
        // The offset that comes back must be stored and handed in again next time, or the view
        // would lose its place.
        scroll = DevGui::BeginScrollView(scroll, 0.1f * w);
        const float height = 0.05f * h;
        // The font is half the entry height: 5% of 1920 is 96, so the size is 48.
        const DevGuiStyle style{static_cast<int>(height * 0.5f)};
        if (DevGui::Button("Close", height, style)) {
            pressed.push_back("Close");
            opened = false;
        }
        if (DevGui::Button("\u2022 \u2022", height, style)) pressed.push_back("back");
        for (int points : {1, 3, 9}) {
            const std::string label = "Submit " + std::to_string(points) + " points";
            if (DevGui::Button(label, height, style)) submitted = points;
        }
        DevGui::TextField("FriendID", friendId, height, style);
        DevGui::Toggle("Muted", muted);
        DevGui::EndScrollView();
        DevGui::EndArea();
        DevGui::Label({0.f, 0.7f * h, w, 0.3f * h}, "Build Version: 1.0.0\nOS: Linux\n",
                      {static_cast<int>(0.02f * h), DevGuiAnchor::MiddleLeft});
    }
};

// Gives each test a fresh menu on a portrait display of 1080 by 1920, the size behind the pixel
// numbers expected below.
class DevGuiTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the display size is set and the menu object is
        // created.
        EngineTest::SetUp();
        DevGui::SetDisplaySize({1080.f, 1920.f});
        menu = GameObject::Create("menu")->AddComponent<MiniMenu>();
    }

    MiniMenu* menu = nullptr;
};

TEST_F(DevGuiTest, TheRecordedMenuCanBeDrivenByLabel)
{
    Frames(1);
    ASSERT_EQ(DevGui::LastPass().size(), 1u) << DevGui::Describe();
    const DevGuiRecord* d = DevGui::Find(DevGuiWidget::Button, "D");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->rect.x, 0.f);
    EXPECT_FLOAT_EQ(d->rect.y, 0.f);
    // A tenth of the width 1080 is 108, and 4% of the height 1920 is 76.8.
    EXPECT_FLOAT_EQ(d->rect.width, 108.f);
    EXPECT_NEAR(d->rect.height, 76.8f, 1e-3f);
    EXPECT_FALSE(d->value);

    // The press only waits here; the pass of the next frame matches it to the button.
    DevGui::Press("D");
    Frames(1);
    EXPECT_TRUE(menu->opened);
    EXPECT_TRUE(DevGui::Find(DevGuiWidget::Button, "D")->value) << "the record shows the press";
    EXPECT_EQ(DevGui::UnmatchedActions(), 0);

    Frames(1);
    // Widgets inside an area or scroll view are indented by two spaces per level. The label's text
    // ends in a line break of its own, hence the double one at the end.
    EXPECT_EQ(DevGui::Describe(),
              "Box\n"
              "Area\n"
              "  ScrollView\n"
              "    Button Close\n"
              "    Button \u2022 \u2022\n"
              "    Button Submit 1 points\n"
              "    Button Submit 3 points\n"
              "    Button Submit 9 points\n"
              "    TextField FriendID []\n"
              "    Toggle Muted\n"
              "  ScrollViewEnd\n"
              "AreaEnd\n"
              "Label Build Version: 1.0.0\nOS: Linux\n\n");
    const DevGuiRecord* close = DevGui::Find(DevGuiWidget::Button, "Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->fontSize, 48);
    EXPECT_NEAR(close->rect.height, 96.f, 0.5f) << "the entry height is 5% of the screen";
    EXPECT_GT(close->rect.width, 700.f) << "layout entries fill the width";
    // The label is looked up by its whole text, line breaks included.
    const DevGuiRecord* info = DevGui::Find(DevGuiWidget::Label, "Build Version: 1.0.0\nOS: Linux\n");
    ASSERT_NE(info, nullptr);
    // The block starts at 70% of 1920, which is 1344, and takes the remaining 30%, which is 576.
    EXPECT_NEAR(info->rect.y, 1344.f, 1e-2f);
    EXPECT_NEAR(info->rect.height, 576.f, 1e-2f);
    EXPECT_FLOAT_EQ(info->rect.width, 1080.f);
    EXPECT_EQ(info->alignment, DevGuiAnchor::MiddleLeft);

    // Actions for three different widgets wait together and are all taken by the same pass.
    DevGui::Press("Submit 9 points");
    DevGui::SetText("FriendID", "12345");
    DevGui::SetToggle("Muted", true);
    Frames(1);
    EXPECT_EQ(menu->submitted, 9);
    EXPECT_EQ(menu->friendId, "12345");
    EXPECT_TRUE(menu->muted);
    EXPECT_EQ(DevGui::Find(DevGuiWidget::TextField, "FriendID")->text, "12345");

    DevGui::Press("Close");
    // The first frame takes the press while the panel is still drawn; the second draws the closed
    // menu with its "D" button again.
    Frames(2);
    // Two passes ran, yet the press counted once.
    EXPECT_EQ(menu->pressed, (std::vector<std::string>{"Close"}));
    EXPECT_FALSE(menu->opened);
    EXPECT_NE(DevGui::Find(DevGuiWidget::Button, "D"), nullptr);
}

TEST_F(DevGuiTest, PressesLastOnePassAndUnmatchedOnesAreCounted)
{
    DevGui::Press("Close"); // not on screen while the menu is closed
    Frames(1);
    EXPECT_EQ(DevGui::UnmatchedActions(), 1);
    menu->opened = true;
    // The open menu now has a "Close" button that the old press would hit. The count of unmatched
    // actions covers the latest pass, so it falls back to 0.
    Frames(1);
    EXPECT_TRUE(menu->opened) << "the old press was dropped, not kept for later";
    EXPECT_EQ(DevGui::UnmatchedActions(), 0);
}

TEST_F(DevGuiTest, NothingIsDrawnWhileUnavailableOrDisabled)
{
    menu->available = false;
    Frames(1);
    EXPECT_TRUE(DevGui::LastPass().empty());
    menu->available = true;
    menu->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(DevGui::LastPass().empty());
    menu->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(DevGui::LastPass().size(), 1u);
}

TEST_F(DevGuiTest, MisuseIsReportedAndRepaired)
{
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error) errors.emplace_back(m);
    });
    // Outside a pass the button reports no press and logs an error instead of drawing.
    EXPECT_FALSE(DevGui::Button("outside"));
    // With the menu switched off, the errors collected below come from this test's own pass.
    menu->SetEnabled(false);
    DevGui::AddPass([] {
        DevGui::EndArea();                 // nothing open
        DevGui::Begin("Left open");        // never ended
        DevGui::BeginScrollView({0, 0});   // never ended
        DevGui::Button("Inside");
    });
    Frames(2); // the second pass shows the first left nothing behind
    // One error comes from the call outside a pass, then two from each of the two passes. The
    // window and the scroll view left open share a single message.
    EXPECT_EQ(errors, (std::vector<std::string>{"DevGui::Button: only inside a GUI pass.", "DevGui::EndArea without its Begin.",
                                                "DevGui: a pass left a window, area or scroll view open; closed it.",
                                                "DevGui::EndArea without its Begin.",
                                                "DevGui: a pass left a window, area or scroll view open; closed it."}));
    // Widgets drawn in an unbalanced pass are still recorded.
    EXPECT_NE(DevGui::Find(DevGuiWidget::Button, "Inside"), nullptr);
}

TEST_F(DevGuiTest, PassesRunByOrderAndResetClearsThem)
{
    menu->SetEnabled(false);
    std::vector<int> order;
    // Registered first but with the higher order, so it has to run second.
    DevGui::AddPass([&] { order.push_back(2); }, 5);
    const auto first = DevGui::AddPass([&] { order.push_back(1); }, -5);
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(DevGui::RemovePass(first));
    Frames(1);
    // Only the pass of order 5 is left, which adds one more 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
    Engine::Reset();
    Frames(1);
    // Still three entries: the reset dropped the remaining pass, so this frame added nothing.
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(DevGui::PassCount(), 0) << "no pass runs without passes";
}

// The next run's GUI starts as the first did: recording, at the default display size, with no
// action of the last run waiting, and a pass added then runs (its frame hook is there again).
TEST_F(DevGuiTest, AResetStartsTheGuiAfreshAndItsPassesRunAgain)
{
    Frames(1);
    DevGui::SetRecording(false);
    // Differs from the default size, which equals the one set by the fixture; without this change
    // the check after the reset would prove nothing.
    DevGui::SetDisplaySize({640.f, 480.f});
    DevGui::Press("nothing of the next run");
    Engine::Reset();

    EXPECT_EQ(DevGui::DisplaySize(), glm::vec2(1080.f, 1920.f));
    EXPECT_EQ(DevGui::PassCount(), 0);
    int runs = 0;
    DevGui::AddPass([&runs] {
        ++runs;
        DevGui::Label("again");
    });
    Frames(2);
    EXPECT_EQ(runs, 2);
    // A record can be found only if recording, switched off above, is on again.
    EXPECT_NE(DevGui::Find(DevGuiWidget::Label, "again"), nullptr) << DevGui::Describe();
    EXPECT_EQ(DevGui::UnmatchedActions(), 0);
}

TEST_F(DevGuiTest, ScrollOffsetsSetByTheCallerStick)
{
    menu->SetEnabled(false);
    glm::vec2 scroll{0.f, 0.f};
    float asked = 0.f;
    DevGui::AddPass([&] {
        DevGui::BeginArea({0, 0, 400, 200});
        scroll = DevGui::BeginScrollView({0.f, asked});
        // Forty rows of 40 are at least 1600 high in an area of 200, so an offset of 300 is within
        // reach.
        for (int i = 0; i < 40; ++i) DevGui::Button("Row " + std::to_string(i), 40.f);
        DevGui::EndScrollView();
        DevGui::EndArea();
        // The resulting offset is asked for again in the next pass, as a caller that stores it
        // would do.
        asked = scroll.y;
    });
    Frames(1);
    EXPECT_EQ(scroll.y, 0.f);
    asked = 300.f;
    // Several frames show that the offset neither drifts nor springs back while it is fed through
    // the pass.
    Frames(3);
    EXPECT_NEAR(scroll.y, 300.f, 0.5f);
    const DevGuiRecord* row = DevGui::Find(DevGuiWidget::Button, "Row 10");
    ASSERT_NE(row, nullptr);
    // Ten rows of 40 put this one at 400 or lower without scrolling; moved up by 300 it ends well
    // above 300.
    EXPECT_LT(row->rect.y, 300.f) << "the view moved up by the scroll";
}

} // namespace
} // namespace engine
