/*
 * Checks that the snapshot manager takes its cameras in turn and keeps only the three newest
 * textures.
 */
#include "engine/core/GameObject.h"
#include "frame/UISnapshot.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

class UISnapshotTest : public wnx::test::EngineTest {};

TEST_F(UISnapshotTest, KeepsTheNewestTexturesAndCamerasTakeTurns)
{
    auto* first = engine::GameObject::Create("cameraA")->AddComponent<engine::Camera>();
    auto* second = engine::GameObject::Create("cameraB")->AddComponent<engine::Camera>();
    auto* manager = engine::GameObject::Create("snapshots")->AddComponent<UISnapshotManager>();
    manager->mainCameras = {first, second};
    Frames(1);
    ASSERT_EQ(UISnapshotManager::Instance(), manager);

    std::vector<engine::RenderTexture*> taken;
    // Pointers are noted as each texture is made. Once a fourth snapshot drops the oldest,
    // taken[0] may only be compared, not read.
    for (int i = 0; i < 3; ++i) {
        manager->Snapshot();
        taken.push_back(manager->tempTextures.back());
    }
    // Each snapshot moves the front camera to the back of the queue.
    EXPECT_EQ(manager->camerasQueue.front().Get(), second) << "A, B, A rendered: B is next";
    EXPECT_FALSE(first->GetGameObject()->ActiveSelf()) << "a camera is shown only while it renders";
    manager->Snapshot();
    ASSERT_EQ(manager->tempTextures.size(), 3u);
    EXPECT_EQ(manager->tempTextures.front(), taken[1]) << "the fourth snapshot released the first";
    EXPECT_EQ(manager->tempTextures.front()->Width(), 640);

    manager->RemoveSnapshotAtIndex(0);
    EXPECT_EQ(manager->tempTextures.size(), 2u);
    // An index past the end yields null, not an error.
    EXPECT_EQ(manager->GetTexture(5), nullptr);
}

} // namespace
