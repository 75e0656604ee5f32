// Members that a copy starts afresh: what a copy, an assignment and a move leave in them, and a
// component whose compiler-written copy keeps its settings and drops its running state.

#include "engine/core/Engine.h"
#include "engine/core/Fresh.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine::test {
namespace {

enum class Phase { Idle, Running };

inline std::vector<int> ThreeOnes() { return {1, 1, 1}; }

// Copy constructible (the owner's copy can be defaulted) but not by copy-initialisation, so that
// `auto copy = member;` fails to compile instead of quietly giving the fresh value.
static_assert(std::is_copy_constructible_v<Fresh<int>>);
static_assert(!std::is_convertible_v<const Fresh<int>&, Fresh<int>>);
static_assert(std::is_copy_constructible_v<Fresh<std::vector<int>>>);
static_assert(!std::is_convertible_v<const Fresh<std::vector<int>>&, Fresh<std::vector<int>>>);
// Assigning one such member to another would have to choose between copying the value and
// resetting; either surprises someone, so it does not compile.
static_assert(!std::is_copy_assignable_v<Fresh<int>>);
static_assert(!std::is_copy_assignable_v<Fresh<std::vector<int>>>);
static_assert(std::is_assignable_v<Fresh<int>&, const int&>);
static_assert(std::is_assignable_v<Fresh<std::vector<int>>&, const std::vector<int>&>);
// Movable-only members still leave their owner copyable.
static_assert(std::is_copy_constructible_v<Fresh<std::unique_ptr<int>>>);
// A default member initializer would be lost by a copy, so it cannot be written.
static_assert(!std::is_convertible_v<float, Fresh<float>>);
static_assert(!std::is_convertible_v<std::vector<int>, Fresh<std::vector<int>>>);
// Nothing is added to the value it holds.
static_assert(sizeof(Fresh<int>) == sizeof(int));
static_assert(sizeof(Fresh<std::vector<int>>) == sizeof(std::vector<int>));
static_assert(sizeof(Fresh<int*>) == sizeof(int*));

struct Owner {
    std::string name = "owner";
    Fresh<int> count;
    Fresh<float, engine::Real(1.5f)> factor;
    Fresh<Phase, Phase::Idle> phase;
    Fresh<std::vector<int>> items;
    Fresh<std::vector<int>, ThreeOnes> seeded;
    Fresh<std::unique_ptr<int>> handle;
    Fresh<int*> cursor;
};
static_assert(std::is_copy_constructible_v<Owner>);

Owner Running()
{
    Owner o;
    o.name = "configured";
    o.count = 4;
    ++o.count;
    o.count += 2;
    o.factor *= 4.f;
    o.phase = Phase::Running;
    o.items.push_back(9);
    o.seeded.clear();
    o.seeded.push_back(2);
    o.handle = std::make_unique<int>(3);
    o.cursor = &o.count.Held();
    return o;
}

void ExpectFresh(const Owner& o)
{
    EXPECT_EQ(o.count, 0);
    EXPECT_EQ(o.factor, 1.5f);
    EXPECT_EQ(o.phase, Phase::Idle);
    EXPECT_TRUE(o.items.empty());
    EXPECT_EQ(o.seeded.Held(), ThreeOnes());
    EXPECT_EQ(o.handle, nullptr);
    EXPECT_EQ(o.cursor, nullptr);
}

TEST(FreshTest, StartsAtItsFreshValue)
{
    Owner o;
    ExpectFresh(o);
}

TEST(FreshTest, CopyKeepsPlainMembersAndStartsFreshOnes)
{
    const Owner original = Running();
    const Owner copy(original);
    EXPECT_EQ(copy.name, "configured");
    ExpectFresh(copy);
    // The original keeps its running state.
    EXPECT_EQ(original.count, 7);
    EXPECT_EQ(original.factor, 6.f);
    EXPECT_EQ(original.phase, Phase::Running);
    EXPECT_EQ(original.items.size(), 1u);
}

TEST(FreshTest, AssignmentTakesValuesAndResetsOnlyWhenAskedTo)
{
    Owner target = Running();
    const Owner source = Running();
    target.count = source.count.Held();
    target.items = source.items.Held();
    EXPECT_EQ(target.count, 7);
    EXPECT_EQ(target.items.Held(), std::vector<int>{9});
    target.count = {};
    EXPECT_EQ(target.count, 0);
    target.factor = Fresh<float, engine::Real(1.5f)>();
    target.seeded = Fresh<std::vector<int>, ThreeOnes>();
    EXPECT_EQ(target.factor, 1.5f);
    EXPECT_EQ(target.seeded.Held(), ThreeOnes());
}

TEST(FreshTest, MovesCarryTheRunningState)
{
    Owner original = Running();
    int* counter = &original.count.Held();
    EXPECT_EQ(original.cursor, counter);
    Owner moved(std::move(original));
    EXPECT_EQ(moved.count, 7);
    EXPECT_EQ(moved.phase, Phase::Running);
    EXPECT_EQ(moved.items.Held(), std::vector<int>{9});
    ASSERT_NE(moved.handle, nullptr);
    EXPECT_EQ(*moved.handle, 3);
    EXPECT_EQ(moved.cursor, counter);
}

TEST(FreshTest, AccessReadsAsTheHeldType)
{
    struct Point {
        int x = 2;
    };
    Point p;
    Fresh<Point*> pointer;
    pointer = &p;
    EXPECT_EQ(pointer->x, 2);
    EXPECT_EQ((*pointer).x, 2);
    EXPECT_TRUE(pointer);

    Fresh<std::vector<int>> list;
    list = {1, 2, 3};
    int sum = 0;
    for (int v : list) sum += v;
    EXPECT_EQ(sum, 6);
    const std::vector<int>& asBase = list;
    EXPECT_EQ(asBase.size(), 3u);

    Fresh<std::vector<int>> built(std::in_place, 2, 5);
    EXPECT_EQ(built.Held(), (std::vector<int>{5, 5}));

    // A final class cannot be the base: it is reached through -> and *, and still starts afresh.
    struct Sealed final {
        int bumps = 0;
        void Bump() { ++bumps; }
    };
    Fresh<Sealed> sealed;
    sealed->Bump();
    (*sealed).Bump();
    EXPECT_EQ(sealed->bumps, 2);
    const Fresh<Sealed> sealedCopy(sealed);
    EXPECT_EQ(sealedCopy->bumps, 0);
}

// A component whose copy the compiler writes: its settings are copied, its running state is not.
struct Spinner : Component {
    float speed = 1.f;
    std::string label = "spinner";
    Fresh<int> turns;
    Fresh<bool, true> waiting;
    Fresh<std::vector<Ref<GameObject>>> seen;

    void Start() override { waiting = false; }
    void Update() override { ++turns; }
};
static_assert(std::is_copy_constructible_v<Spinner>);

class FreshComponentTest : public wnx::test::EngineTest {};

TEST_F(FreshComponentTest, InstantiatedCopyKeepsSettingsAndStartsItsOwnRun)
{
    auto* original = GameObject::Create("Spin");
    auto* spinner = original->AddComponent<Spinner>();
    spinner->speed = 4.f;
    spinner->label = "fast";
    spinner->seen.push_back(original);
    Engine::RunFrames(3);
    ASSERT_EQ(spinner->turns, 3);
    ASSERT_FALSE(spinner->waiting);

    auto* copy = Object::Instantiate(original)->GetComponent<Spinner>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->speed, 4.f);
    EXPECT_EQ(copy->label, "fast");
    EXPECT_EQ(copy->turns, 0);
    EXPECT_TRUE(copy->waiting);
    EXPECT_TRUE(copy->seen.empty());

    Engine::Step(wnx::test::kFrameTime);
    EXPECT_EQ(copy->turns, 1);
    EXPECT_FALSE(copy->waiting);
    EXPECT_EQ(spinner->turns, 4);
}

} // namespace
} // namespace engine::test
