#include "ui/DevelopmentComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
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
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"
#include "ui/DevelopmentTestScripts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <utility>

namespace MinigameCommons {
namespace {

using engine::GameObject;

class DevelopmentComponentsTest : public wnx::test::EngineTest {};

TEST_F(DevelopmentComponentsTest, TheFrameCounterAveragesItsRingWithUnwrittenSlotsAsZero)
{
    auto* counter = GameObject::Create("fps")->AddComponent<FPSCounter>();
    counter->data.frameRange = 4;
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
    counter->data.frameRange = 2;
    Frames(1, 0.1f);
    EXPECT_EQ(counter->HighestFPS(), 10);
    EXPECT_EQ(counter->LowestFPS(), 0);
    EXPECT_EQ(counter->AverageFPS(), 5);
}

TEST_F(DevelopmentComponentsTest, TheCurrentRateChangesOncePerSecondAndAZeroFrameTimeAddsNothing)
{
    auto* counter = GameObject::Create("fps")->AddComponent<FPSCounter>();
    counter->data.frameRange = 2;
    Frames(3, 0.25f);
    EXPECT_EQ(counter->CurrentFPS(), 0);
    Frames(1, 0.25f);
    EXPECT_EQ(counter->CurrentFPS(), 4);
    Frames(1, 0.5f);
    EXPECT_EQ(counter->CurrentFPS(), 4) << "half a second later, no new value";

    const int average = counter->AverageFPS();
    engine::Engine::Step(0.f, 0.0);
    EXPECT_EQ(counter->AverageFPS(), average);
    EXPECT_EQ(counter->HighestFPS(), 4);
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
    engine::Object::DontDestroyOnLoad(holder);
    auto* camera = GameObject::Create("MessageBoxCamera")->AddComponent<engine::Camera>();
    engine::Object::DontDestroyOnLoad(camera->GetGameObject());
    auto* counter = holder->AddComponent<FPSCounter>();
    counter->data.messageBoxCamera = camera;
    Frames(1);

    engine::SceneManager::LoadScene("B");
    Frames(1, 0.5f);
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
    Frames(1);
    const engine::DevGuiRecord* label = engine::DevGui::Find(engine::DevGuiWidget::Label, "Floating Text : PlainText");
    ASSERT_NE(label, nullptr) << engine::DevGui::Describe();
    engine::DevGui::Press("Floating text with object");
    Frames(2);
    EXPECT_EQ(spawner->index, 1);

    const glm::vec3 target = camera->WorldToScreenPoint({1.f, 2.f, -0.5f});
    engine::Input::Inject(engine::InputEvent::MouseMove({target.x, target.y}));
    engine::Input::Inject(engine::InputEvent::MouseDown(0, {target.x, target.y}));
    Frames(1);
    engine::Ref<GameObject> copy(spawner->LastSpawned());
    ASSERT_TRUE(copy);
    EXPECT_NEAR(copy->GetTransform()->Position().x, 1.f, 1e-3f);
    EXPECT_NEAR(copy->GetTransform()->Position().y, 2.f, 1e-3f);
    EXPECT_NEAR(copy->GetTransform()->Position().z, -0.5f, 1e-3f);
    EXPECT_TRUE(
        wnx::test::RunUntil([&] { return !copy; }, wnx::test::FramesIn(spawner->LifeTime) + 2, "the copy's end"))
        << "the copy goes after its life time";
}


TEST_F(DevelopmentComponentsTest, TheInformationPanelShowsBothTextsExactlyWhileItIsOn)
{
    auto* root = GameObject::Create("panel");
    auto* panel = root->AddComponent<DebugMenuController>();
    auto* platform = engine::UiFactory::CreateText(root->GetTransform(), "Platform", "", 20, {200.f, 40.f});
    auto* arrow = engine::UiFactory::CreateText(root->GetTransform(), "Arrow", "", 20, {200.f, 40.f});
    panel->data.platformInfoText = platform;
    panel->data.arrowInfoText = arrow;
    EXPECT_EQ(DebugMenuController::Instance(), panel);
    panel->UpdateDebugInfo("Android", "left");
    EXPECT_EQ(platform->GetText(), "Android");
    EXPECT_EQ(arrow->GetText(), "left");
    for (const bool showing : {true, false, true}) {
        panel->OnDebugButtonClicked();
        EXPECT_EQ(panel->IsShowingDebugInfo(), showing);
        EXPECT_EQ(platform->GetGameObject()->ActiveSelf(), showing);
        EXPECT_EQ(arrow->GetGameObject()->ActiveSelf(), showing);
    }
}

TEST_F(DevelopmentComponentsTest, TheTestScriptsPlayTheirStatesOnTheirKeysAndButtonsOnly)
{
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Idle");
    for (const char* state : {"firingTest", "fireworkPath", "New State", "powerupMockupTest", "powerupMockupActive",
                              "powerupButtonPress", "powerupButtonRefresh", "powerupStroke"})
        controller->AddState(state);
    using engine::InputEvent;
    using engine::KeyCode;
    struct Case {
        const char* what;
        engine::Component* (*add)(GameObject&);
        InputEvent press;
        InputEvent release;
        const char* state;
    };
    const auto key = [](KeyCode k) { return std::pair{InputEvent::KeyDown(k), InputEvent::KeyUp(k)}; };
    const auto button = [](int b) {
        return std::pair{InputEvent::MouseDown(b, {10.f, 10.f}), InputEvent::MouseUp(b, {10.f, 10.f})};
    };
    auto bazooka = [](GameObject& o) -> engine::Component* { return o.AddComponent<bazookaTest>(); };
    auto mockup = [](GameObject& o) -> engine::Component* { return o.AddComponent<mockupClick>(); };
    auto press = [](GameObject& o) -> engine::Component* { return o.AddComponent<playAnimationTest>(); };
    auto stroke = [](GameObject& o) -> engine::Component* { return o.AddComponent<powerupStrokeAnimation>(); };
    const Case cases[] = {
        // Both states are asked for in one frame; the later one is where it stands.
        {"bazooka fires", bazooka, key(KeyCode::A).first, key(KeyCode::A).second, "fireworkPath"},
        {"bazooka rests", bazooka, key(KeyCode::Q).first, key(KeyCode::Q).second, "New State"},
        {"bazooka ignores p", bazooka, key(KeyCode::P).first, key(KeyCode::P).second, "Idle"},
        {"mockup, button 0", mockup, button(0).first, button(0).second, "powerupMockupTest"},
        {"mockup, button 1", mockup, button(1).first, button(1).second, "powerupMockupActive"},
        {"mockup, button 2", mockup, button(2).first, button(2).second, "New State"},
        {"button press", press, key(KeyCode::P).first, key(KeyCode::P).second, "powerupButtonPress"},
        {"button refresh", press, key(KeyCode::O).first, key(KeyCode::O).second, "powerupButtonRefresh"},
        {"button ignores a", press, key(KeyCode::A).first, key(KeyCode::A).second, "Idle"},
        {"stroke", stroke, key(KeyCode::P).first, key(KeyCode::P).second, "powerupStroke"},
        {"stroke ignores o", stroke, key(KeyCode::O).first, key(KeyCode::O).second, "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* object = GameObject::Create(c.what);
        auto* animator = object->AddComponent<engine::Animator>(controller);
        auto* particles = GameObject::Create("Particles", object->GetTransform())->AddComponent<engine::ParticleSystem>();
        particles->Main().playOnAwake = false;
        c.add(*object);
        Frames(1);
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
        engine::Input::Inject(c.press);
        Frames(1);
        engine::Input::Inject(c.release);
        Frames(1);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName(c.state));
        EXPECT_EQ(particles->IsPlaying(), std::string_view(c.state) == "powerupMockupTest")
            << "only the mockup's test state plays its particles";
        engine::Object::Destroy(object);
        Frames(1);
    }
}

TEST_F(DevelopmentComponentsTest, TheBalloonPopsItsOwnMaterialWithTheHorizontalAxis)
{
    GameObject* balloon = engine::CreatePrimitive(engine::PrimitiveType::Sphere, "Balloon");
    auto* renderer = balloon->GetComponent<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    engine::Material* shared = renderer->SharedMaterial();
    balloon->AddComponent<balloonTest>();
    engine::Input::Inject(engine::InputEvent::KeyDown(engine::KeyCode::RightArrow));
    ASSERT_TRUE(wnx::test::RunUntil([] { return engine::Input::GetAxis(engine::InputAxis::Horizontal) >= 0.5f; },
                                    wnx::test::FramesIn(1.0), "the axis to rise"));
    Frames(1);
    const float axis = engine::Input::GetAxis(engine::InputAxis::Horizontal);
    engine::Material* own = renderer->GetMaterial();
    ASSERT_NE(own, shared) << "the renderer's own copy";
    EXPECT_FLOAT_EQ(own->GetFloat("_PopAmount"), axis);
    EXPECT_FLOAT_EQ(own->GetFloat("_DistortionAmount"), axis / 5.f);
    if (shared) {
        EXPECT_EQ(shared->GetFloat("_PopAmount"), 0.f) << "the shared material stays as it was";
    }
}

TEST_F(DevelopmentComponentsTest, TheProjectileShowsOnSpaceAndHidesOnceItsParticlesHaveDiedOut)
{
    auto* test = GameObject::Create("launcher")->AddComponent<projectileTest>();
    GameObject* projectile = GameObject::Create("projectile");
    auto* particles = projectile->AddComponent<engine::ParticleSystem>();
    particles->Main().loop = false;
    particles->Main().duration = 0.2f;
    particles->Main().startLifetime = 0.2f;
    projectile->SetActive(false);
    test->myProjectile = projectile;
    test->myParticleSystem = particles;
    Frames(2);
    EXPECT_FALSE(projectile->ActiveSelf());
    engine::Input::Inject(engine::InputEvent::KeyDown(engine::KeyCode::Space));
    Frames(2);
    EXPECT_TRUE(projectile->ActiveSelf());
    EXPECT_TRUE(particles->IsAlive());
    EXPECT_TRUE(wnx::test::RunUntil([&] { return !projectile->ActiveSelf(); }, wnx::test::FramesIn(1.0),
                                    "the projectile to hide"));
    EXPECT_FALSE(particles->IsAlive());
}

} // namespace
} // namespace MinigameCommons
