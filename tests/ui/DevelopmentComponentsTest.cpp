/*
 * Drives the development tools through stepped frames of chosen length and checks what each one
 * reports or changes. The frame counter gets exact frame times, so every rate can be worked out by
 * hand. The other tests cover a camera mask after a scene change, a helper that allows one
 * instance, a page switcher, and a spawner run from its debug buttons and the pointer. Most
 * results appear only after a frame has run, so each test sets its state, steps, then checks.
 */
#include "ui/DevelopmentComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/imgui/DevGui.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace MinigameCommons {
namespace {

using engine::GameObject;

class DevelopmentComponentsTest : public wnx::test::EngineTest {};

TEST_F(DevelopmentComponentsTest, TheFrameCounterAveragesItsRingWithUnwrittenSlotsAsZero)
{
    auto* counter = GameObject::Create("fps")->AddComponent<FPSCounter>();
    counter->frameRange = 4;
    // The average divides by the full range of 4 from the first sample and drops the fraction:
    // 10/4 gives 2, 30/4 gives 7, 50/4 gives 12, 90/4 gives 22. The fifth sample replaces the 10,
    // so 120/4 gives 30. The lowest stays 0 until no slot is empty, then is 10, and 20 once the 10
    // is gone.
    struct Step {
        float dt;
        int highest, lowest, average;
    };
    // 10, 20, 20, 40 frames a second, then 40 again over the oldest sample.
    const Step steps[] = {{0.1f, 10, 0, 2}, {0.05f, 20, 0, 7}, {0.05f, 20, 0, 12}, {0.025f, 40, 10, 22}, {0.025f, 40, 20, 30}};
    for (const Step& s : steps) {
        Frames(1, s.dt);
        EXPECT_EQ(counter->HighestFPS(), s.highest) << s.dt;
        EXPECT_EQ(counter->LowestFPS(), s.lowest) << s.dt;
        EXPECT_EQ(counter->AverageFPS(), s.average) << s.dt;
    }

    // A new range discards the samples on the next frame.
    counter->frameRange = 2;
    // One sample of 10 in an empty ring of two: the lowest is the unwritten 0 and the average is
    // 10/2.
    Frames(1, 0.1f);
    EXPECT_EQ(counter->HighestFPS(), 10);
    EXPECT_EQ(counter->LowestFPS(), 0);
    EXPECT_EQ(counter->AverageFPS(), 5);
}

TEST_F(DevelopmentComponentsTest, TheCurrentRateChangesOncePerSecondAndAZeroFrameTimeAddsNothing)
{
    auto* counter = GameObject::Create("fps")->AddComponent<FPSCounter>();
    counter->frameRange = 2;
    // Three quarter-second frames add up to 0.75 s, short of a full second, so the current rate is
    // still 0. The fourth completes the second and publishes 4.
    Frames(3, 0.25f);
    EXPECT_EQ(counter->CurrentFPS(), 0);
    Frames(1, 0.25f);
    EXPECT_EQ(counter->CurrentFPS(), 4);
    Frames(1, 0.5f);
    EXPECT_EQ(counter->CurrentFPS(), 4) << "half a second later, no new value";

    // The ring now holds 4 and 2. A frame time of 0 has no finite rate, so it must leave both the
    // average and the highest alone.
    const int average = counter->AverageFPS();
    engine::Engine::Step(0.f, 0.0);
    EXPECT_EQ(counter->AverageFPS(), average);
    EXPECT_EQ(counter->HighestFPS(), 4);
    // The rate would be about 1e12, far beyond what an int holds, and converting it unchecked
    // would be undefined behaviour in C++.
    Frames(1, 1e-12f);
    EXPECT_EQ(counter->HighestFPS(), INT_MAX) << "a rate too large for the counter is held at its limit";
}

TEST_F(DevelopmentComponentsTest, AfterASceneChangeTheMessageBoxCameraSeesOnlyItsLayer)
{
    engine::Layers::SetLayerName(9, "MessageBox");
    engine::SceneManager::RegisterScene("A", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("B", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("A");
    Frames(1);
    auto* holder = GameObject::Create("fps");
    // The counter and the camera both have to outlive the load of scene B, or there would be
    // nothing left to check.
    engine::Object::DontDestroyOnLoad(holder);
    auto* camera = GameObject::Create("MessageBoxCamera")->AddComponent<engine::Camera>();
    engine::Object::DontDestroyOnLoad(camera->GetGameObject());
    auto* counter = holder->AddComponent<FPSCounter>();
    counter->_messageBoxCamera = camera;
    Frames(1);

    engine::SceneManager::LoadScene("B");
    Frames(1, 0.5f);
    // A mask of -1 has every bit set, so the camera still sees all layers half a second after the
    // change. The narrowing has happened by the time two seconds have passed.
    EXPECT_EQ(camera->CullingMask(), -1);
    Frames(3, 0.5f);
    EXPECT_EQ(camera->CullingMask(), 1 << 9);
}

TEST_F(DevelopmentComponentsTest, ASecondDebugHelperRemovesItselfAndTheFirstStays)
{
    auto* first = GameObject::Create("helper1")->AddComponent<DebugHelper>();
    Frames(1);
    auto* secondObject = GameObject::Create("helper2");
    // The reference tests false once its object is gone, which a plain pointer to a destroyed
    // object could not tell.
    engine::Ref<GameObject> second(secondObject);
    secondObject->AddComponent<DebugHelper>();
    Frames(1);
    EXPECT_EQ(DebugHelper::Instance(), first);
    EXPECT_FALSE(second);
}

TEST_F(DevelopmentComponentsTest, DevPagesShowOnePageAtATime)
{
    auto* root = GameObject::Create("pages");
    auto* pages = root->AddComponent<DevPages>();
    std::vector<GameObject*> page;
    for (int i = 0; i < 3; ++i) page.push_back(GameObject::Create("page" + std::to_string(i), root->GetTransform()));
    pages->pages = {page[0], page[1], page[2]};
    Frames(1);
    EXPECT_TRUE(page[0]->ActiveSelf());
    EXPECT_FALSE(page[1]->ActiveSelf());
    // The two close handlers act as steps forward: closing the server page shows index 1, closing
    // the user page index 2. An index past the end, such as 7, hides every page.
    pages->OnCloseServerPage();
    EXPECT_TRUE(page[1]->ActiveSelf());
    EXPECT_FALSE(page[0]->ActiveSelf());
    pages->OnCloseUserPage();
    EXPECT_TRUE(page[2]->ActiveSelf());
    pages->ShowPage(7);
    for (GameObject* p : page) EXPECT_FALSE(p->ActiveSelf());
}

TEST_F(DevelopmentComponentsTest, TheSpawnerPicksATemplateAndPlacesACopyWhereThePointerHits)
{
    static_assert(IsDevelopmentBuild, "the test build is a development build");
    engine::DevGui::SetDisplaySize({800.f, 600.f});
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->GetGameObject()->SetTag("MainCamera");
    // The wall is centred on the origin and 1 thick, so the face towards this camera lies at z =
    // -0.5. That is the depth expected of the copy.
    camera->GetTransform()->SetPosition({0.f, 0.f, -10.f});
    auto* wall = GameObject::Create("wall")->AddComponent<engine::BoxCollider>();
    wall->SetSize({20.f, 20.f, 1.f});

    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    auto* textTemplate = GameObject::Create("PlainText");
    auto* objectTemplate = GameObject::Create("TextWithObject");
    textTemplate->SetActive(false);
    objectTemplate->SetActive(false);
    spawner->TextFloat = {textTemplate, objectTemplate};
    spawner->LifeTime = 1.f;
    // The debug labels and buttons exist only after a frame has drawn them, so the lookup and the
    // press have to come later.
    Frames(1);
    const engine::DevGuiRecord* label = engine::DevGui::Find(engine::DevGuiWidget::Label, "Floating Text : PlainText");
    ASSERT_NE(label, nullptr) << engine::DevGui::Describe();
    engine::DevGui::Press("Floating text with object");
    Frames(2);
    EXPECT_EQ(spawner->index, 1);

    // Projecting a known point on the wall to the screen gives the pointer position; the spawner
    // must find its way back from there to the same point.
    const glm::vec3 target = camera->WorldToScreenPoint({1.f, 2.f, -0.5f});
    engine::Input::Inject(engine::InputEvent::MouseMove({target.x, target.y}));
    engine::Input::Inject(engine::InputEvent::MouseDown(0, {target.x, target.y}));
    Frames(1);
    engine::Ref<GameObject> copy(spawner->LastSpawned());
    ASSERT_TRUE(copy);
    EXPECT_NEAR(copy->GetTransform()->Position().x, 1.f, 1e-3f);
    EXPECT_NEAR(copy->GetTransform()->Position().y, 2.f, 1e-3f);
    EXPECT_NEAR(copy->GetTransform()->Position().z, -0.5f, 1e-3f);
    // 70 frames at 1/60 s are about 1.17 s, just past the life time of 1 s.
    Frames(70, 1.f / 60.f);
    EXPECT_FALSE(copy) << "the copy goes after its life time";
}

} // namespace
} // namespace MinigameCommons
