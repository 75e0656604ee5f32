/*
 * Checks the global table of layer pairs, the gravity setting and the layer names through their
 * static calls. The state is shared by the whole process, so the tests derive from the engine
 * fixture and start from the defaults: all pairs collide, and each mask has all 32 bits set. Pair
 * changes are read back both as a flag and as a mask, and an engine reset has to undo them.
 */
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Layers;
using engine::PhysicsSettings;

class PhysicsSettingsTest : public wnx::test::EngineTest {};

TEST_F(PhysicsSettingsTest, PairsAreSymmetricAndShowInTheCollisionMasks)
{
    EXPECT_EQ(PhysicsSettings::CollisionMask(3), 0xFFFFFFFFu);
    const auto before = PhysicsSettings::Revision();
    PhysicsSettings::IgnoreLayerCollision(3, 17);
    EXPECT_GT(PhysicsSettings::Revision(), before);
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(3, 17));
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(17, 3));
    // Bit n of a mask stands for layer n, so ignoring 3 with 17 clears bit 17 in one mask and bit
    // 3 in the other.
    EXPECT_EQ(PhysicsSettings::CollisionMask(3), ~(1u << 17));
    EXPECT_EQ(PhysicsSettings::CollisionMask(17), ~(1u << 3));
    PhysicsSettings::IgnoreLayerCollision(17, 3, false);
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(3, 17));
    PhysicsSettings::IgnoreLayerCollision(31, 31);
    // A layer can ignore itself: clearing bit 31 of 0xFFFFFFFF leaves 0x7FFFFFFF.
    EXPECT_EQ(PhysicsSettings::CollisionMask(31), 0x7FFFFFFFu);
}

TEST_F(PhysicsSettingsTest, LayersOutsideTheTableAreRefused)
{
    int errors = 0;
    // Counts error lines only; the three refused calls below must log one each.
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view) { errors += level == engine::LogLevel::Error; });
    PhysicsSettings::IgnoreLayerCollision(-1, 3);
    PhysicsSettings::IgnoreLayerCollision(3, 32);
    Layers::SetLayerName(40, "x");
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(PhysicsSettings::CollisionMask(3), 0xFFFFFFFFu);
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(3, 32));
    // A layer beyond 31 collides with nothing, and asking for it is answered with a plain value.
    EXPECT_EQ(PhysicsSettings::CollisionMask(32), 0u);
    EXPECT_EQ(Layers::LayerToName(40), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
}

TEST_F(PhysicsSettingsTest, AnEngineResetRestoresTheDefaults)
{
    PhysicsSettings::IgnoreLayerCollision(1, 2);
    PhysicsSettings::SetGravity({0, -35, 0});
    Layers::SetLayerName(12, "Ball");
    EXPECT_EQ(Layers::NameToLayer("Ball"), 12);
    engine::Engine::Reset();
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(1, 2));
    EXPECT_EQ(PhysicsSettings::Gravity(), glm::vec3(0.f, -9.81f, 0.f));
    EXPECT_EQ(Layers::NameToLayer("Ball"), -1);
}

TEST_F(PhysicsSettingsTest, TheGlobalLayerTableAnswersNamesBothWays)
{
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(Layers::LayerToName(5), "UI");
    EXPECT_EQ(Layers::NameToLayer("wall"), 6);
    EXPECT_EQ(Layers::LayerToName(3), "");
}

} // namespace
