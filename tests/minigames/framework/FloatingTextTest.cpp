// The floating score text: it drifts by its speed, fades by its curve and destroys its object at
// the end of its lifetime; the developer's spawner fills the texts of its copies.

#include "minigames/framework/FloatingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "ui/DevelopmentComponents.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Minigames::Framework::test {
namespace {

class FloatingTextTest : public wnx::test::EngineTest {};

TEST_F(FloatingTextTest, ItDriftsFadesAndIsGoneAfterItsLifetime)
{
    auto* go = engine::GameObject::Create("Pop");
    auto* text = go->AddComponent<FloatingText>();
    text->SetText("+20");
    text->SetSpeed({0.f, 1.f, 0.f});
    text->lifetime = 0.5f;
    text->fadeCurve = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f);
    engine::Ref<engine::GameObject> ref(go);
    Frames(15, 1.f / 60.f);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(go->GetTransform()->Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(text->Alpha(), 0.5f, 0.05f);
    EXPECT_EQ(text->Text(), "+20");
    Frames(20, 1.f / 60.f);
    EXPECT_FALSE(ref) << "destroyed at the end of its lifetime";
}

// The developer's spawner writes a number of points into the floating text of each copy it makes.
TEST_F(FloatingTextTest, EachSpawnedCopyShowsPlusANumberFromFiveToNinetyNine)
{
    engine::Random::InitState(3);
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->GetGameObject()->SetTag("MainCamera");
    camera->GetTransform()->SetPosition({0.f, 0.f, -10.f});
    engine::GameObject::Create("wall")->AddComponent<engine::BoxCollider>()->SetSize({20.f, 20.f, 1.f});
    engine::GameObject* templ = engine::GameObject::Create("FloatingText");
    engine::GameObject::Create("Label", templ->GetTransform())->AddComponent<FloatingText>()->lifetime = 0.05f;
    templ->SetActive(false);
    auto* spawner = engine::GameObject::Create("spawner")->AddComponent<MinigameCommons::Spawner>();
    spawner->TextFloat = {templ};
    const glm::vec3 at = camera->WorldToScreenPoint({0.f, 0.f, -0.5f});
    std::set<int> seen;
    for (int press = 0; press < 40; ++press) {
        engine::Input::Inject(engine::InputEvent::MouseDown(0, {at.x, at.y}));
        Frames(1);
        engine::Input::Inject(engine::InputEvent::MouseUp(0, {at.x, at.y}));
        Frames(1);
        engine::GameObject* copy = spawner->LastSpawned();
        ASSERT_NE(copy, nullptr);
        const std::string& text = copy->GetComponentInChildren<FloatingText>(true)->Text();
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text[0], '+');
        const int points = std::stoi(text.substr(1));
        EXPECT_GE(points, MinigameCommons::Spawner::MinPoints);
        EXPECT_LE(points, MinigameCommons::Spawner::MaxPoints);
        EXPECT_EQ(text, "+" + std::to_string(points));
        seen.insert(points);
    }
    EXPECT_GT(seen.size(), 10u) << "a new number for each copy";
}

} // namespace
} // namespace Minigames::Framework::test
