// The screen checks on small screens built to show each fault: piled labels and buttons, a label
// running out of its panel or off the screen, a missing-term marker, a button something lies on,
// a dim that leaves a gap, and frames of play that are mostly sky or of a few colours.

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenChecks.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

using ::testing::HasSubstr;

Text* Label(Transform* parent, const char* name, const char* text, glm::vec2 at = {0.f, 0.f}, glm::vec2 size = {400.f, 60.f})
{
    Text* label = UiFactory::CreateText(parent, name, text, 28, size);
    label->GetRectTransform()->SetAnchoredPosition(at);
    return label;
}

// A button without a label.
Button* Plain(Transform* parent, const char* name, glm::vec2 at = {0.f, 0.f})
{
    Button* button = UiFactory::CreateButton(parent, name, "");
    button->GetRectTransform()->SetAnchoredPosition(at);
    return button;
}

// The screen a case builds on: "Screen" stretched over a 1080 x 1920 canvas.
class ScreenChecksTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        canvas = UiFactory::CreateCanvas("Canvas");
        UiFactory::CreateEventSystem();
        screen = UiFactory::CreateRect(canvas->GetTransform(), "Screen");
        screen->StretchToParent();
    }

    Canvas* canvas = nullptr;
    RectTransform* screen = nullptr;
};

struct LayoutCase {
    const char* name;
    std::function<void(Transform* screen)> build;
    // One part of each violation Layout reports, in its order.
    std::vector<std::string> expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutCheckTest : public ScreenChecksTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutCheckTest, ReportsWhatIsWrongWithTheScreenByName)
{
    const LayoutCase& c = GetParam();
    c.build(screen->GetTransform());
    const ScreenChecks::Violations found = ScreenChecks::Layout(screen->GetGameObject());
    ASSERT_EQ(found.size(), c.expected.size()) << ScreenChecks::Describe(found);
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_THAT(found[i], HasSubstr(c.expected[i]));
}

const LayoutCase kLayoutCases[] = {
    {"LabelsApartInAPanel",
     [](Transform* s) {
         Transform* panel = UiFactory::CreateImage(s, "Panel", {800.f, 600.f})->GetTransform();
         Label(panel, "Title", "Settings", {0.f, 150.f});
         Label(panel, "Body", "Sound and music", {0.f, -150.f});
     },
     {}},
    {"LabelsPiledOnOneSpot",
     [](Transform* s) {
         Transform* panel = UiFactory::CreateImage(s, "Panel", {800.f, 600.f})->GetTransform();
         Label(panel, "Title", "Settings");
         Label(panel, "Body", "Sound and music");
     },
     {"label 'Screen/Panel/Title' ["}},
    {"AButtonAndItsOwnLabel", [](Transform* s) { UiFactory::CreateButton(s, "Ok", "Press"); }, {}},
    {"ButtonsEdgeToEdge",
     [](Transform* s) {
         Plain(s, "Left", {-160.f, 0.f});
         Plain(s, "Right", {160.f, 0.f});
     },
     {}},
    {"AButtonUnderAnother",
     [](Transform* s) {
         Plain(s, "Settings", {0.f, 0.f});
         Plain(s, "Chest", {100.f, 20.f});
     },
     {"button 'Screen/Settings' [380,915 320x90] overlaps button 'Screen/Chest' [480,935 320x90] by [480,935 220x70]",
      "button 'Screen/Settings' [380,915 320x90]: a press at (540,960) reaches 'Canvas/Screen/Chest'"}},
    {"ALabelWiderThanItsPanel",
     [](Transform* s) {
         Transform* panel = UiFactory::CreateImage(s, "Panel", {300.f, 100.f})->GetTransform();
         Label(panel, "Line", "A line of text far wider than its panel", {0.f, 0.f}, {700.f, 60.f});
     },
     {"lies outside its parent 'Panel' [390,910 300x100]"}},
    {"ALabelPlacedByAPointSizedHolder",
     [](Transform* s) {
         Transform* panel = UiFactory::CreateImage(s, "Panel", {800.f, 600.f})->GetTransform();
         Transform* holder = UiFactory::CreateRect(panel, "Holder", {0.f, 0.f})->GetTransform();
         Label(holder, "Line", "Inside the panel");
     },
     {}},
    {"ALabelOffTheScreensEdge",
     [](Transform* s) { Label(s, "Line", "Half of this line is off the screen", {700.f, 0.f}, {600.f, 60.f}); },
     {"lies outside its parent 'Screen' [0,0 1080x1920]", "runs off the screen [0,0 1080x1920]"}},
    {"AMissingTerm", [](Transform* s) { Label(s, "Tab", ">LeaderboardTab_Daily<"); },
     {"] shows a missing term: \">LeaderboardTab_Daily<\""}},
    {"AFadedOutLabelOverAnother",
     [](Transform* s) {
         Label(s, "Shown", "Shown");
         Label(s, "Gone", "Faded out")->SetColor(Color(1.f, 1.f, 1.f, 0.f));
     },
     {}},
    {"AButtonUnderAFullScreenPanel",
     [](Transform* s) {
         Plain(s, "Play");
         UiFactory::CreatePanel(s, "Blocker");
     },
     {"button 'Screen/Play' [380,915 320x90]: a press at (540,960) hits 'Canvas/Screen/Blocker', which takes no clicks"}},
    {"AButtonWhoseGraphicTakesNoPresses",
     [](Transform* s) {
         Button* play = Plain(s, "Play");
         play->TargetGraphic()->SetRaycastTarget(false);
         play->GetComponentInChildren<Text>()->SetRaycastTarget(false);
     },
     {"button 'Screen/Play' [380,915 320x90]: a press at (540,960) hits nothing"}},
    {"ARowScrolledOutOfItsList",
     [](Transform* s) {
         ScrollRect* list = UiFactory::CreateScrollView(s, "List", {600.f, 400.f});
         for (int i = 0; i < 12; ++i)
             UiFactory::CreateText(list->Content(), "Row" + std::to_string(i), i == 11 ? ">Hidden_Key<" : "Row", 28, {600.f, 100.f});
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheckTest, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenChecksTest, TheDumpListsWhatIsShownInDrawingOrderWithRectanglesAndColours)
{
    UiFactory::CreatePanel(screen->GetTransform(), "Background", Color(0.f, 0.f, 0.f, 0.5f));
    UiFactory::CreateButton(screen->GetTransform(), "Ok", "Press");
    Label(screen->GetTransform(), "Hidden", "Not shown")->GetGameObject()->SetActive(false);

    const std::vector<ScreenItem> items = ScreenChecks::Visible();
    ASSERT_EQ(items.size(), 4u) << ScreenChecks::Dump(items);
    const std::string dump = ScreenChecks::Dump(items);
    EXPECT_THAT(dump, HasSubstr("image Canvas/Screen/Background [0,0 1080x1920] #000000 a=0.50\n"
                                "button Canvas/Screen/Ok [380,915 320x90] #ffffff a=1.00\n"
                                "image Canvas/Screen/Ok [380,915 320x90] #ffffff a=1.00\n"
                                "label Canvas/Screen/Ok/Text ["));
    EXPECT_THAT(dump, HasSubstr("\"Press\"\n"));
    EXPECT_EQ(items[3].text, "Press");
    EXPECT_EQ(ScreenChecks::Visible(items[1].object).size(), 3u) << "a subtree: the button, its graphic and its label";
}

struct DimCase {
    const char* name;
    std::function<GameObject*(Transform* screen)> build;
    const char* expected; // empty: covers the canvas
};

class DimCheckTest : public ScreenChecksTest, public ::testing::WithParamInterface<DimCase> {};

TEST_P(DimCheckTest, APopupsDimCoversTheWholeCanvas)
{
    const DimCase& c = GetParam();
    const ScreenChecks::Violations found = ScreenChecks::DimGaps(c.build(screen->GetTransform()));
    if (*c.expected == '\0') {
        EXPECT_TRUE(found.empty()) << ScreenChecks::Describe(found);
    } else {
        ASSERT_EQ(found.size(), 1u) << ScreenChecks::Describe(found);
        EXPECT_THAT(found[0], HasSubstr(c.expected));
    }
}

const DimCase kDimCases[] = {
    {"StretchedOverTheCanvas", [](Transform* s) { return UiFactory::CreatePanel(s, "Dim", Color(0.f, 0.f, 0.f, 0.6f))->GetGameObject(); }, ""},
    {"AWindowSizedDim",
     [](Transform* s) { return UiFactory::CreateImage(s, "Dim", {1000.f, 1800.f}, Color(0.f, 0.f, 0.f, 0.6f))->GetGameObject(); },
     "dim 'Canvas/Screen/Dim' [40,60 1000x1800] leaves part of the canvas [0,0 1080x1920] uncovered"},
    {"FullyTransparent", [](Transform* s) { return UiFactory::CreatePanel(s, "Dim", Color(0.f, 0.f, 0.f, 0.f))->GetGameObject(); },
     "dim 'Canvas/Screen/Dim' is not shown"},
    {"Inactive",
     [](Transform* s) {
         GameObject* dim = UiFactory::CreatePanel(s, "Dim", Color(0.f, 0.f, 0.f, 0.6f))->GetGameObject();
         dim->SetActive(false);
         return dim;
     },
     "is not shown"},
    {"None", [](Transform*) -> GameObject* { return nullptr; }, "no dim"},
};

TEST_F(ScreenChecksTest, APopupsDimIsTheFirstImageItDraws)
{
    RectTransform* popup = UiFactory::CreateRect(screen->GetTransform(), "Popup");
    popup->StretchToParent();
    UiFactory::CreateImage(popup->GetTransform(), "Window", {900.f, 1200.f}, Color(0.1f, 0.1f, 0.2f, 1.f));
    UiFactory::CreateText(popup->GetTransform(), "Title", "Settings");
    const ScreenChecks::Violations windowOnly = ScreenChecks::PopupDimGaps(popup->GetGameObject());
    ASSERT_EQ(windowOnly.size(), 1u) << ScreenChecks::Describe(windowOnly);
    EXPECT_EQ(windowOnly[0], "popup 'Canvas/Screen/Popup' has no dim: the first image it draws, 'Popup/Window' [90,360 900x1200], "
                             "leaves part of the canvas [0,0 1080x1920] uncovered");

    UiFactory::CreatePanel(popup->GetTransform(), "Shade", Color(0.f, 0.f, 0.f, 0.6f))->GetTransform()->SetSiblingIndex(0);
    EXPECT_TRUE(ScreenChecks::PopupDimGaps(popup->GetGameObject()).empty()) << "a shade drawn first, under the window";

    UiFactory::CreateRect(screen->GetTransform(), "Empty");
    EXPECT_THAT(ScreenChecks::PopupDimGaps(engine::UiTestDriver::Find("Canvas/Screen/Empty")), ::testing::ElementsAre(HasSubstr("draws no image")));
}

INSTANTIATE_TEST_SUITE_P(Dims, DimCheckTest, ::testing::ValuesIn(kDimCases),
                         [](const ::testing::TestParamInfo<DimCase>& info) { return std::string(info.param.name); });

TEST(MissingTermTest, TheMarkerIsAKeyBetweenAngleBrackets)
{
    const struct {
        const char* text;
        bool missing;
    } cases[] = {
        {">LeaderboardTab_Daily<", true},
        {"Reward: >MilestoneReward_Chest<", true},
        {">Key<>Other<", true},
        {"Daily", false},
        {"5 > 3 < 4", false},
        {"><", false},
        {"> spaced <", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenChecks::HoldsMissingTerm(c.text), c.missing) << c.text;
}

// 100 x 100 pixels: `clear` pixels of the clear colour, the rest shared out among `colours` others.
std::vector<Color32> Frame(int clear, int colours, Color32 clearColour = {40, 60, 90})
{
    std::vector<Color32> pixels(10000, clearColour);
    for (int i = clear; i < 10000; ++i) {
        const int k = colours ? (i - clear) % colours : 0;
        pixels[static_cast<std::size_t>(i)] = Color32(static_cast<std::uint8_t>(100 + 5 * k), 20, 200);
    }
    return pixels;
}

TEST(SparseFrameTest, AFrameOfPlayIsMostlyNotSkyAndHoldsMoreThanAHandfulOfColours)
{
    const Color32 sky{40, 60, 90};
    const struct {
        const char* name;
        std::vector<Color32> pixels;
        std::vector<std::string> expected;
    } cases[] = {
        {"only sky", Frame(10000, 0), {"the clear colour #283c5a covers 100% of the frame", "only 1 colours cover"}},
        {"mostly sky", Frame(7000, 20), {"covers 70% of the frame (less than 60% wanted)"}},
        {"a played frame", Frame(4000, 20), {}},
        {"a few white shapes", Frame(4000, 3), {"only 4 colours cover 0.1% of the frame or more (more than 8 wanted): #283c5a 40.0%"}},
        {"sky a step off", Frame(7000, 20, Color32(41, 60, 89)), {"covers 70%"}},
        {"nothing drawn", {}, {"no frame"}},
    };
    for (const auto& c : cases) {
        const ScreenChecks::Violations found = ScreenChecks::SparseFrame(c.pixels, sky);
        ASSERT_EQ(found.size(), c.expected.size()) << c.name << ": " << ScreenChecks::Describe(found);
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_THAT(found[i], HasSubstr(c.expected[i])) << c.name;
    }
}

} // namespace
} // namespace engine::test
