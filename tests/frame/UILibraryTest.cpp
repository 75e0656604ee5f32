#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "frame/UILibrary.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

class UILibraryTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        canvas = engine::UiFactory::CreateCanvas();
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "container", {400.f, 225.f});
        containerRect = rect;
        entry = MakeEntry(rect, {600.f, 20.f}, {200.f, 50.f}); // reaches 800 to the right
        MakeEntry(rect, {100.f, 0.f}, {100.f, 50.f});
        container = rect->GetGameObject()->AddComponent<UILibraryContentContainer>();
        container->data.referenceWidth = 16.f;
        container->data.referenceHeight = 9.f;
        container->SetEnabled(false);
        container->SetEnabled(true); // picks up the limits and entries set above
    }

    // Anchors and pivot sit in the lower left corner, so the position is measured from the
    // parent's corner and the right edge is simply position.x + size.x. The first entry of SetUp
    // thus reaches 600 + 200 = 800.
    engine::RectTransform* MakeEntry(engine::RectTransform* parent, glm::vec2 position, glm::vec2 size)
    {
        auto* rect = engine::UiFactory::CreateRect(parent, "entry", size);
        rect->SetAnchorMin({0.f, 0.f});
        rect->SetAnchorMax({0.f, 0.f});
        rect->SetPivot({0.f, 0.f});
        rect->SetAnchoredPosition(position);
        rect->GetGameObject()->AddComponent<UILibraryContentEntry>();
        return rect;
    }

    engine::Canvas* canvas = nullptr;
    engine::RectTransform* containerRect = nullptr;
    engine::RectTransform* entry = nullptr;
    UILibraryContentContainer* container = nullptr;
};

TEST_F(UILibraryTest, ContainerClampsToMaxWidthKeepsRatioAndMovesEntries)
{
    ASSERT_EQ(container->Content().size(), 2u);
    const float oldWidth = containerRect->GetRect().width;
    const float oldHeight = containerRect->GetRect().height;
    Frames(1); // the manager's first pass runs at the end of the frame it starts in
    Frames(1);
    EXPECT_FLOAT_EQ(containerRect->GetRect().width, 500.f);
    EXPECT_FLOAT_EQ(containerRect->GetRect().height, 500.f * 9.f / 16.f);
    EXPECT_FLOAT_EQ(entry->AnchoredPosition().x, 600.f * 500.f / oldWidth);
    EXPECT_FLOAT_EQ(entry->AnchoredPosition().y, 20.f * (500.f * 9.f / 16.f) / oldHeight);
}

TEST_F(UILibraryTest, DisabledOrDestroyedContainerLeavesTheLayoutPasses)
{
    Frames(2);
    const glm::vec2 placed = entry->AnchoredPosition();
    container->SetEnabled(false);
    // The new size breaks the 16 to 9 ratio on purpose, so a pass that still touched the container
    // would change it and be noticed.
    containerRect->SetSizeDelta({250.f, 100.f});
    UILibraryLayoutManager::instance()->ReInitialize();
    Frames(1);
    EXPECT_FLOAT_EQ(containerRect->GetRect().width, 250.f) << "a disabled container is not resized";
    EXPECT_EQ(entry->AnchoredPosition(), placed);

    // Enabling it again puts the container back into the passes, so that destroying it is what has
    // to take it out. The pointer must not be used after this.
    container->SetEnabled(true);
    engine::Object::DestroyImmediate(container);
    UILibraryLayoutManager::instance()->ReInitialize();
    Frames(1); // would call into the destroyed container if it were still subscribed
    EXPECT_FLOAT_EQ(containerRect->GetRect().width, 250.f);
}

} // namespace

#include "engine/ui/Text.h"

namespace {

class UILibraryButtonTest : public wnx::test::EngineTest {
protected:
    UILibraryButton* MakeButton(const std::string& caption, int fontSize)
    {
        canvas = engine::UiFactory::CreateCanvas();
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "button", {200.f, 80.f});
        label = engine::UiFactory::CreateText(rect, "label", "", fontSize, {200.f, 80.f});
        rect->GetGameObject()->SetActive(false);
        auto* button = rect->GetGameObject()->AddComponent<UILibraryButton>();
        button->data.text = caption;
        rect->GetGameObject()->SetActive(true);
        return button;
    }
    engine::Canvas* canvas = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(UILibraryButtonTest, ShortCaptionEndsAtMaxFontUncut)
{
    auto* button = MakeButton("Hi", 30);
    EXPECT_EQ(label->GetText(), "Hi");
    label->SetFontSize(button->data.maxFontSize);
    const float room = float(button->data.minWidth - 2 * button->data.textLeftRightReservedWidth);
    ASSERT_LE(label->PreferredWidth(), room) << "the caption must fit at the largest font for this case";
    label->SetFontSize(30);
    Frames(2);
    EXPECT_EQ(label->FontSize(), button->data.maxFontSize);
    EXPECT_EQ(label->GetText(), "Hi");
}

TEST_F(UILibraryButtonTest, CaptionGrowsToTheLargestFontThatFits)
{
    auto* button = MakeButton("OK", 30);
    Frames(2);
    const float room = float(button->data.minWidth - 2 * button->data.textLeftRightReservedWidth);
    EXPECT_LE(label->PreferredWidth(), room);
    EXPECT_EQ(label->GetText(), "OK");
    if (label->FontSize() < button->data.maxFontSize) {
        label->SetFontSize(label->FontSize() + 1);
        EXPECT_GT(label->PreferredWidth(), room) << "one size larger would not fit";
    }
}

TEST_F(UILibraryButtonTest, LongCaptionShrinksToMinFontThenIsCutToItsRoom)
{
    auto* button = MakeButton(std::string(200, 'W'), 30);
    Frames(2);
    EXPECT_EQ(label->FontSize(), button->data.minFontSize);
    const std::string shown = label->GetText();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_LT(shown.size(), 203u);
    EXPECT_LE(label->PreferredWidth(), float(button->data.maxWidth - 2 * button->data.textLeftRightReservedWidth));
    EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(button->GetTransform())->GetRect().width,
                    float(button->data.maxWidth));
}

} // namespace

#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace {

class UILibraryScrollTest : public wnx::test::EngineTest {};

TEST_F(UILibraryScrollTest, SwitchingScrollingOffRewindsAndHidesItsParts)
{
    auto* canvas = engine::UiFactory::CreateCanvas();
    auto* scroll = engine::UiFactory::CreateScrollView(canvas->GetTransform(), "scroll");
    auto* container = scroll->GetGameObject()->AddComponent<UILibraryContentContainer>();
    auto* viewport = scroll->Viewport();
    ASSERT_NE(viewport, nullptr);
    auto* mask = viewport->GetGameObject()->GetComponent<engine::Mask>();
    auto* rectMask = viewport->GetGameObject()->GetComponent<engine::RectMask2D>();
    // The viewport may clip with either kind of mask and the scrollbar is optional, so the checks
    // below apply only to the parts that exist.
    ASSERT_TRUE(mask || rectMask);
    auto* bar = scroll->VerticalScrollbar();

    container->SetScrollEnable(false);
    EXPECT_FALSE(scroll->IsEnabled());
    if (mask) { EXPECT_FALSE(mask->IsEnabled()); }
    if (rectMask) { EXPECT_FALSE(rectMask->IsEnabled()); }
    if (bar) { EXPECT_FALSE(bar->GetGameObject()->ActiveSelf()); }

    container->SetScrollEnable(true);
    EXPECT_TRUE(scroll->IsEnabled());
    if (mask) { EXPECT_TRUE(mask->IsEnabled()); }
    if (bar) { EXPECT_TRUE(bar->GetGameObject()->ActiveSelf()); }
}

} // namespace
