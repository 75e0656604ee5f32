// Input fields, toggle groups, image fills, scroll views and widget events.

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Gives each test a fresh canvas and event system. The canvas keeps its default name, which begins
// the paths handed to the driver: "Canvas/Name" is the child called Name.
class WidgetTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        canvas = UiFactory::CreateCanvas();
        events = UiFactory::CreateEventSystem();
    }
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    UiTestDriver driver;
};

// Runs one field through typing, replacing, cancelling, filtering and losing focus. The steps
// build on each other: the text left by one is the starting point of the next.
TEST_F(WidgetTest, InputFieldTypesWithinLimitAndTypeAndEndsEdits)
{
    InputField* field = UiFactory::CreateInputField(canvas->GetTransform(), "Name");
    std::vector<std::string> changes, ends;
    field->OnValueChanged().AddListener([&](const std::string& t) { changes.push_back(t); });
    field->OnEndEdit().AddListener([&](const std::string& t) { ends.push_back(t); });
    field->SetCharacterLimit(5);
    EXPECT_TRUE(UiTestDriver::IsShown("Canvas/Name/Placeholder"));

    // The limit counts characters, not bytes: "héllo" is five characters but six bytes in UTF-8.
    // Each accepted character raises one change, and the refused rest, " world", raises none. The
    // edit ends once, with the final text.
    ASSERT_TRUE(driver.Type("Canvas/Name", "héllo world")) << driver.LastFailure();
    EXPECT_EQ(field->GetText(), "héllo");
    EXPECT_THAT(changes, ElementsAre("h", "hé", "hél", "héll", "héllo"));
    EXPECT_THAT(ends, ElementsAre("héllo"));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(UiTestDriver::LabelText("Canvas/Name/Text"), "héllo");
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/Name/Placeholder"));

    // Focusing selects everything, so typing replaces it; Escape restores the old text.
    ASSERT_TRUE(driver.Click("Canvas/Name"));
    // The whole "héllo" is selected at this point, so the result is "ab" and not "hélloab".
    events->ProcessText("ab");
    EXPECT_EQ(field->GetText(), "ab");
    events->ProcessKey(UiKey::Backspace);
    EXPECT_EQ(field->GetText(), "a");
    events->ProcessKey(UiKey::Escape);
    EXPECT_EQ(field->GetText(), "héllo");
    EXPECT_EQ(ends.back(), "héllo");

    // Content types refuse characters; passwords show stars.
    field->SetCharacterLimit(0);
    field->SetContentType(InputField::ContentType::IntegerNumber);
    // Only a leading minus is accepted. From "-12a-3.5" the letter, the second minus and the dot
    // are dropped one by one while the digits after them still go in, which leaves "-1235".
    ASSERT_TRUE(driver.Type("Canvas/Name", "-12a-3.5"));
    EXPECT_EQ(field->GetText(), "-1235");
    field->SetContentType(InputField::ContentType::Password);
    // The label shows one star for each of the five characters of "-1235"; changing the content
    // type keeps the text.
    EXPECT_EQ(UiTestDriver::LabelText("Canvas/Name/Text"), "*****");

    // A click elsewhere ends the edit too.
    field->SetContentType(InputField::ContentType::Standard);
    Button* other = UiFactory::CreateButton(canvas->GetTransform(), "Other", "Other");
    // Moves the button away from the field, so that a click on one does not land on the other.
    other->GetRectTransform()->SetAnchoredPosition({0.f, 400.f});
    ASSERT_TRUE(driver.Click("Canvas/Name"));
    EXPECT_TRUE(field->IsFocused());
    ASSERT_TRUE(driver.Click("Canvas/Other"));
    EXPECT_FALSE(field->IsFocused());

    field->SetInteractable(false);
    // The driver reports failure for a field that cannot be interacted with, so false is the
    // expected result here.
    EXPECT_FALSE(driver.Type("Canvas/Name", "x"));
}

// A starts on and B off when they join the group. Switching B on must switch A off, without the
// test touching A.
TEST_F(WidgetTest, ToggleGroupKeepsOneOn)
{
    auto* group = canvas->GetGameObject()->AddComponent<ToggleGroup>();
    Toggle* a = UiFactory::CreateToggle(canvas->GetTransform(), "A", "A", true);
    Toggle* b = UiFactory::CreateToggle(canvas->GetTransform(), "B", "B");
    // Keeps B clear of A, since the driver operates the toggles by clicking where they are.
    b->GetRectTransform()->SetAnchoredPosition({0.f, -100.f});
    a->SetGroup(group);
    b->SetGroup(group);
    ASSERT_TRUE(driver.SetToggle("Canvas/B", true));
    EXPECT_FALSE(a->IsOn());
    // The last one on cannot be switched off...
    EXPECT_FALSE(driver.SetToggle("Canvas/B", false));
    EXPECT_TRUE(b->IsOn());
    // ...unless the group allows it.
    group->SetAllowSwitchOff(true);
    // The same call that failed above now succeeds and leaves the group with nothing on.
    EXPECT_TRUE(driver.SetToggle("Canvas/B", false));
    EXPECT_FALSE(group->AnyTogglesOn());
}

// Checks the generated vertices directly. Rebuild() is called after each group of changes so that
// the mesh reflects the new settings before it is read.
TEST_F(WidgetTest, ImageFillShapesTheMesh)
{
    Image* image = UiFactory::CreateImage(canvas->GetTransform(), "Bar", {200.f, 20.f});
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillAmount(0.25f);
    image->Rebuild();
    float maxX = -1e9f;
    for (const UIVertex& v : image->Mesh().Vertices()) maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, -50.f); // a quarter of the way from the left edge at -100
    // Origin 1 fills from the right edge. The bar spans -100 to 100, so a quarter of its 200 units
    // covers 50 to 100.
    image->SetFillOrigin(1);
    image->Rebuild();
    float minX = 1e9f;
    for (const UIVertex& v : image->Mesh().Vertices()) minX = std::min(minX, v.position.x);
    EXPECT_FLOAT_EQ(minX, 50.f);
    // The texture is cut, not squeezed: the left edge of the fill at x = 50 lies (50 + 100) / 200
    // = 0.75 of the way across the image.
    EXPECT_FLOAT_EQ(image->Mesh().Vertices()[0].uv0.x, 0.75f);

    // A radial fill of a half is a fan covering half the area.
    image->GetRectTransform()->SetSizeDelta({100.f, 100.f});
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillAmount(0.5f);
    image->Rebuild();
    const auto& vs = image->Mesh().Vertices();
    const auto& is = image->Mesh().Indices();
    float area = 0.f;
    // Adds up triangle areas as half the absolute cross product of two edges, so winding does not
    // matter. Half of the 100 by 100 square is 5000. The i + 2 bound keeps all three index reads
    // inside the list.
    for (std::size_t i = 0; i + 2 < is.size(); i += 3) {
        const glm::vec3 a = vs[std::size_t(is[i])].position, b = vs[std::size_t(is[i + 1])].position, c = vs[std::size_t(is[i + 2])].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 5000.f, 1.f);
    // An empty fill has to give no vertices at all, not a quad of zero width.
    image->SetFillAmount(0.f);
    image->Rebuild();
    EXPECT_EQ(image->Mesh().CurrentVertCount(), 0);

    // Preferred size is the sprite's, scaled by pixels per unit.
    Texture2D texture(64, 32);
    // The sprite has 200 pixels per unit, and the expected sizes are half its pixel sizes, which
    // corresponds to a reference of 100: 64 * 100 / 200 = 32 and 32 * 100 / 200 = 16.
    Sprite sprite(&texture, Rect(0.f, 0.f, 64.f, 32.f), glm::vec2(0.5f), 200.f);
    image->SetSprite(&sprite);
    EXPECT_FLOAT_EQ(image->PreferredWidth(), 32.f);
    EXPECT_FLOAT_EQ(image->PreferredHeight(), 16.f);
    // The sprite and texture are locals that die at the end of this test, while the image stays
    // under the canvas. Clearing the pointer keeps the image from holding a dangling one.
    image->SetSprite(nullptr);
}

// Twenty rows of 100 units in a view of 400 leave plenty of content to scroll, so the flick has
// room to run.
TEST_F(WidgetTest, ElasticScrollSpringsBackAndInertiaCarriesOn)
{
    ScrollRect* list = UiFactory::CreateScrollView(canvas->GetTransform(), "List", {400.f, 400.f});
    list->SetMovementType(ScrollRect::MovementType::Elastic);
    for (int i = 0; i < 20; ++i) UiFactory::CreateImage(list->Content(), "Row", {400.f, 100.f});
    // Lets a frame pass after the rows are added, so that the view is laid out before it is
    // dragged.
    Frames(1);
    const glm::vec2 c = UiTestDriver::ScreenCenter("Canvas/List");
    // Pulled down past the top: rubber-banded, then back to the top once released.
    ASSERT_TRUE(driver.Drag(c, c - glm::vec2(0.f, 300.f), 5));
    // A negative y is past the top. Together with the next check it bounds the content strictly
    // between rest and the full 300 of the drag.
    EXPECT_LT(list->Content()->AnchoredPosition().y, 0.f);
    EXPECT_GT(list->Content()->AnchoredPosition().y, -300.f);
    Frames(120);
    EXPECT_NEAR(list->Content()->AnchoredPosition().y, 0.f, 0.5f);

    // A quick flick keeps moving after the release and slows down.
    ASSERT_TRUE(driver.Drag(c, c + glm::vec2(0.f, 200.f), 4));
    // Taken right after the release. No pointer input follows, so a larger y one frame later can
    // come only from the remaining velocity.
    const float released = list->Content()->AnchoredPosition().y;
    Frames(1);
    const float after = list->Content()->AnchoredPosition().y;
    EXPECT_GT(after, released);
    EXPECT_GT(list->Velocity().y, 0.f);
    Frames(600);
    // The comparison is exact: a speed that merely creeps towards zero fails, so the view must
    // come to a full stop.
    EXPECT_EQ(list->Velocity().y, 0.f);
}

// Ten rows of 100 units make 1000 units of content in a view of 400, which leaves 600 hidden. The
// expected numbers follow from these.
TEST_F(WidgetTest, ScrollbarFollowsAndDrivesTheView)
{
    ScrollRect* list = UiFactory::CreateScrollView(canvas->GetTransform(), "List", {400.f, 400.f});
    for (int i = 0; i < 10; ++i) UiFactory::CreateImage(list->Content(), "Row", {400.f, 100.f});
    RectTransform* track = UiFactory::CreateRect(canvas->GetTransform(), "Track", {20.f, 400.f});
    auto* bar = track->GetGameObject()->AddComponent<Scrollbar>();
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    RectTransform* handle = UiFactory::CreateRect(track, "Handle", {0.f, 0.f});
    bar->SetHandleRect(handle);
    list->SetVerticalScrollbar(bar);
    Frames(1);
    // The handle's share is the visible part, 400 / 1000 = 0.4. With the bar running bottom to
    // top, value 1 is the top of the list, where the view starts.
    EXPECT_NEAR(bar->Size(), 0.4f, 1e-4f);
    EXPECT_NEAR(bar->Value(), 1.f, 1e-4f);
    // Now the bar drives the view: value 0 is the bottom, so the content moves up by the hidden
    // 600 units.
    bar->SetValue(0.f);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 0.f, 1e-4f);
    EXPECT_NEAR(list->Content()->AnchoredPosition().y, 600.f, 0.5f);
}

// Separates settings, which a copy takes over, from the state of a running scroll, which it must
// not.
TEST_F(WidgetTest, CopiedScrollViewKeepsItsSettingsButNotItsMotion)
{
    ScrollRect* list = UiFactory::CreateScrollView(canvas->GetTransform(), "List", {400.f, 400.f});
    for (int i = 0; i < 10; ++i) UiFactory::CreateImage(list->Content(), "Row", {400.f, 100.f});
    list->SetElasticity(0.4f);
    list->SetInertia(false);
    Frames(1);
    // Set after the last Frames call, so no update can change the 250 before the copy is made and
    // both velocities are compared.
    list->SetVelocity({0.f, 250.f});

    auto* copy = Object::Instantiate(list->GetGameObject(), canvas->GetTransform(), false)->GetComponent<ScrollRect>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Elasticity(), 0.4f);
    EXPECT_FALSE(copy->Inertia());
    EXPECT_EQ(copy->Content()->GetGameObject()->Name(), "Content");
    // Same name but a different object: the copy's content reference must point into its own
    // hierarchy, otherwise scrolling the copy would move the original's rows.
    EXPECT_NE(copy->Content(), list->Content());
    // Its own run: the original's speed did not come along.
    EXPECT_EQ(copy->Velocity(), glm::vec2(0.f));
    EXPECT_EQ(list->Velocity(), glm::vec2(0.f, 250.f));
}

// A component whose method a button calls, to check bound listeners follow copies.
class Counter : public Component {
public:
    void Hit() { ++hits; }
    int hits = 0;
};

// Compares two kinds of listener: a component paired with a member function, and a free callable.
// Only the pair can be redirected to the matching component of a copy.
TEST_F(WidgetTest, BoundListenersFollowCopiesAndCanBeRemoved)
{
    Button* button = UiFactory::CreateButton(canvas->GetTransform(), "Button", "Go");
    auto* counter = button->GetGameObject()->AddComponent<Counter>();
    int freeCalls = 0;
    button->OnClick().AddListener(counter, &Counter::Hit);
    button->OnClick().AddListener([&] { ++freeCalls; });

    GameObject* copy = Object::Instantiate(button->GetGameObject(), canvas->GetTransform(), false);
    // The driver finds objects by path, so the copy needs a name of its own; the move below also
    // keeps the two buttons from overlapping.
    copy->SetName("Copy");
    copy->GetComponent<RectTransform>()->SetAnchoredPosition({0.f, 300.f});
    ASSERT_TRUE(driver.Click("Canvas/Copy"));
    // The copy calls its own counter; free callables stay with the original.
    EXPECT_EQ(copy->GetComponent<Counter>()->hits, 1);
    EXPECT_EQ(counter->hits, 0);
    EXPECT_EQ(freeCalls, 0);
    ASSERT_TRUE(driver.Click("Canvas/Button"));
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(freeCalls, 1);

    // The same component and method pair that was added identifies the listener to remove. The
    // click that follows must leave hits at 1.
    EXPECT_TRUE(button->OnClick().RemoveListener(counter, &Counter::Hit));
    ASSERT_TRUE(driver.Click("Canvas/Button"));
    EXPECT_EQ(counter->hits, 1);
    button->OnClick().RemoveAllListeners();
    EXPECT_EQ(button->OnClick().ListenerCount(), 0);

    // A listener may destroy the button it is called from.
    button->OnClick().AddListener([&] { Object::DestroyImmediate(button->GetGameObject()); });
    // The click must still be reported as done although its target disappears halfway through; the
    // lookup below confirms that the button is gone at once.
    ASSERT_TRUE(driver.Click("Canvas/Button"));
    EXPECT_EQ(UiTestDriver::Find("Canvas/Button"), nullptr);
}

TEST_F(WidgetTest, PrefabScreensWorkOnceCopiedUnderACanvas)
{
    // A popup template built by a factory (outside every scene), copied under the canvas.
    Resources::RegisterPrefab("UI/Popups/Confirm", [](GameObject& root) {
        auto* rect = root.AddComponent<RectTransform>();
        rect->SetSizeDelta({600.f, 400.f});
        // Anchors the popup to the bottom centre of its parent, so the y of 300 counts upwards
        // from the bottom edge.
        rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
        rect->SetAnchoredPosition({0.f, 300.f});
        root.AddComponent<Image>();
        auto* counter = root.AddComponent<Counter>();
        Button* ok = UiFactory::CreateButton(rect, "Ok", "OK");
        // This binds to the template's counter. After copying, a click must reach the copy's
        // counter, which the last two checks tell apart.
        ok->OnClick().AddListener(counter, &Counter::Hit);
    });
    GameObject* popup = Object::Instantiate(Resources::Load<GameObject>("UI/Popups/Confirm"), canvas->GetTransform(), false);
    // Confirms that the copy kept its RectTransform; a plain Transform would give null here.
    auto* rect = dynamic_cast<RectTransform*>(popup->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(0.f, 300.f));
    const Rect onScreen = RectTransformUtility::ScreenRect(*rect);
    // Screen y grows upwards from the bottom, so 300 canvas units become 300 times the canvas
    // scale in pixels.
    EXPECT_NEAR(onScreen.Center().y, 300.f * canvas->ScaleFactor(), 0.01f);
    // The copy is found as "Confirm", the last part of the prefab path, with no suffix added.
    ASSERT_TRUE(driver.Click("Canvas/Confirm/Ok")) << driver.LastFailure();
    EXPECT_EQ(popup->GetComponent<Counter>()->hits, 1);
    // Loading again reaches the template itself, whose counter must be untouched by the click on
    // the copy.
    EXPECT_EQ(Resources::Load<Counter>("UI/Popups/Confirm")->hits, 0);
}

} // namespace
} // namespace engine::test
