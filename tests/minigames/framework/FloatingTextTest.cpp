// The floating score text: it fades by its curve and destroys its object at the end of its
// lifetime; only a drift component on the text (or a child) moves it, and only then does it face
// along the line from the main camera to the label. The developer's spawner fills the texts of
// its copies.

#include "minigames/framework/FloatingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "ui/DevelopmentComponents.h"
#include "tests/support/EngineTest.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Minigames::Framework::test {
namespace {

class FloatingTextTest : public wnx::test::EngineTest {
protected:
    // A main camera at (0, 0, -10) looking down +z, turned so that a text facing it would differ.
    static engine::Camera* MainCamera()
    {
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->GetTransform()->SetPosition({0.f, 0.f, -10.f});
        return go->AddComponent<engine::Camera>();
    }
};

enum class Drift { None, OnTheText, OnAChild };

struct DriftCase {
    const char* name;
    Drift drift;
};

class FloatingTextDriftTest : public FloatingTextTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(FloatingTextDriftTest, OnlyADriftComponentMovesItAndTurnsItAlongTheCameraLine)
{
    const DriftCase& c = GetParam();
    MainCamera();
    auto* go = engine::GameObject::Create("Pop");
    const glm::vec3 start{3.f, 0.f, 0.f};
    go->GetTransform()->SetPosition(start);
    Floating* drift = nullptr;
    if (c.drift == Drift::OnTheText) drift = go->AddComponent<Floating>();
    if (c.drift == Drift::OnAChild)
        drift = engine::GameObject::Create("Drift", go->GetTransform())->AddComponent<Floating>();
    auto* text = go->AddComponent<FloatingText>();
    text->SetSpeed({0.f, 2.f, 0.f});
    text->lifetime = 1.f;
    Frames(15);

    const glm::quat rotation = go->GetTransform()->Rotation();
    if (c.drift == Drift::None) {
        EXPECT_FALSE(text->HasDrift());
        EXPECT_EQ(go->GetTransform()->Position(), start) << "no drift without a drift component";
        EXPECT_EQ(rotation, glm::quat(1.f, 0.f, 0.f, 0.f)) << "no turning without a drift component";
        return;
    }
    ASSERT_NE(drift, nullptr);
    EXPECT_TRUE(text->HasDrift());
    EXPECT_EQ(drift->PositionDirection, glm::vec3(0.f, 2.f, 0.f)) << "the speed goes to the drift component";
    const glm::vec3 moved = drift->GetTransform()->Position();
    EXPECT_GT(moved.y, 0.1f) << "the drift component moves its object";
    // The label's forward axis runs from the camera to the label (as it stood when the text
    // turned: a drift on the same object may move it after, within the frame).
    const glm::vec3 forward = rotation * glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 expected = glm::normalize(go->GetTransform()->Position() - glm::vec3(0.f, 0.f, -10.f));
    EXPECT_GT(glm::dot(forward, expected), 0.9999f) << "forward " << forward.x << "," << forward.y << "," << forward.z;
    if (c.drift == Drift::OnTheText) {
        EXPECT_GT(forward.y, 0.01f) << "turned up along the line as the text rose";
    }
}

INSTANTIATE_TEST_SUITE_P(Drifts, FloatingTextDriftTest,
                         ::testing::Values(DriftCase{"None", Drift::None}, DriftCase{"OnTheText", Drift::OnTheText},
                                           DriftCase{"OnAChild", Drift::OnAChild}),
                         [](const ::testing::TestParamInfo<DriftCase>& info) { return std::string(info.param.name); });

// A pop made beside a falling ball that the camera follows: drifting in the camera's frame it
// rises only by its own speed on screen; in the world's it would shoot up past the top.
TEST_F(FloatingTextTest, InADriftFrameItDriftsRelativeToThatFrame)
{
    auto* rig = engine::GameObject::Create("Rig")->GetTransform();
    auto* go = engine::GameObject::Create("Pop");
    go->GetTransform()->SetPosition({1.f, -3.f, 0.f});
    go->AddComponent<Floating>();
    auto* text = go->AddComponent<FloatingText>();
    text->lifetime = 10.f;
    text->SetSpeed({0.f, 1.f, 0.f});
    text->SetDriftFrame(rig);
    Frames(1); // it takes its drift point as it starts
    const int frames = wnx::test::FramesIn(0.5);
    for (int i = 0; i < frames; ++i) {
        rig->SetPosition(rig->Position() + glm::vec3(0.f, -10.f * wnx::test::kFrameTime, 0.f));
        Frames(1);
    }
    const glm::vec3 fromRig = go->GetTransform()->Position() - rig->Position();
    EXPECT_NEAR(fromRig.x, 1.f, 1e-4f);
    // Half a second at one unit a second, and the frame or so the object lags behind its point
    // while the frame falls; drifting in the world it would stand five units higher.
    EXPECT_GT(fromRig.y, -3.f + 0.4f);
    EXPECT_LT(fromRig.y, -3.f + 0.8f);
}

TEST_F(FloatingTextTest, ItFadesByItsCurveAndIsGoneAfterItsLifetime)
{
    // Its text mesh shows what it shows, in its colour at its alpha.
    auto* go = engine::GameObject::Create("Pop");
    auto* mesh = go->AddComponent<engine::TextMesh>();
    auto* text = go->AddComponent<FloatingText>();
    text->SetText("+20");
    text->TextColor = engine::Color::Red();
    text->lifetime = 0.5f;
    text->fadeCurve = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f);
    engine::Ref<engine::GameObject> ref(go);
    Frames(wnx::test::FramesIn(0.25));
    ASSERT_TRUE(ref);
    EXPECT_NEAR(text->Alpha(), 0.5f, 0.05f);
    EXPECT_EQ(text->Text(), "+20");
    EXPECT_EQ(mesh->Text(), "+20");
    EXPECT_EQ(mesh->color.r, 1.f);
    EXPECT_EQ(mesh->color.g, 0.f);
    EXPECT_EQ(mesh->color.a, text->Alpha());
    EXPECT_TRUE(wnx::test::RunUntil([&] { return !ref; }, wnx::test::FramesIn(0.3), "the end of its lifetime"));
}

TEST_F(FloatingTextTest, WithoutFadeEndTheAlphaStays)
{
    auto* text = engine::GameObject::Create("Pop")->AddComponent<FloatingText>();
    text->FadeEnd = false;
    text->fadeCurve = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f);
    Frames(wnx::test::FramesIn(0.5));
    EXPECT_EQ(text->Alpha(), 1.f);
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
