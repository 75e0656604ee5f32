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
        container->referenceWidth = 16.f;
        container->referenceHeight = 9.f;
        container->SetEnabled(false);
        container->SetEnabled(true); // picks up the limits and entries set above
    }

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
    ASSERT_EQ(container->content.size(), 2u);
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
    containerRect->SetSizeDelta({250.f, 100.f});
    UILibraryLayoutManager::instance()->ReInitialize();
    Frames(1);
    EXPECT_FLOAT_EQ(containerRect->GetRect().width, 250.f) << "a disabled container is not resized";
    EXPECT_EQ(entry->AnchoredPosition(), placed);

    container->SetEnabled(true);
    engine::Object::DestroyImmediate(container);
    UILibraryLayoutManager::instance()->ReInitialize();
    Frames(1); // would call into the destroyed container if it were still subscribed
    EXPECT_FLOAT_EQ(containerRect->GetRect().width, 250.f);
}

} // namespace
