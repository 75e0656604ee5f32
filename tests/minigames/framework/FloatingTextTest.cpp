// The floating score text: it drifts by its speed, fades by its curve and destroys its object at
// the end of its lifetime.

#include "minigames/framework/FloatingText.h"

#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Minigames::Framework::test
