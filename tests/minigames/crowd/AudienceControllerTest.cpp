// The crowd's interest: how many spectators cheer per cheer for big and small stands, the resets
// of a clap and of a failure, and the ambience that a full stand starts.

#include "minigames/crowd/AudienceController.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "services/SoundRegistry.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace Minigames::Crowd::test {
namespace {

// Triggers are read back by hash, so these three names must match the ones SetUp adds to the
// controller.
const int kCheer = engine::Animator::StringToHash("Cheer");
const int kReset = engine::Animator::StringToHash("Reset");
const int kClap = engine::Animator::StringToHash("Clap");

class AudienceTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fixed seed keeps the shuffle of the spectators the same from run to run.
        engine::Random::InitState(7);
        controller = std::make_shared<engine::AnimatorController>();
        // Idle is the only state and no transitions are added to it, so a trigger that is set
        // stays readable until ClearTriggers resets it.
        controller->SetDefaultState(controller->AddState("Idle"));
        controller->AddInt("AnimType");
        controller->AddFloat("Speed");
        controller->AddTrigger("Clap");
        controller->AddTrigger("Cheer");
        controller->AddTrigger("Reset");
    }

    AudienceController* Stand(int spectators, int emptySlots = 0)
    {
        auto* go = engine::GameObject::Create("Stand");
        auto* stand = go->AddComponent<AudienceController>();
        for (int i = 0; i < spectators; ++i) {
            auto* member = engine::GameObject::Create("Spectator", go->GetTransform())->AddComponent<engine::Animator>(controller);
            stand->data.audienceMembers.push_back(member);
            members.push_back(member);
        }
        for (int i = 0; i < emptySlots; ++i) stand->data.audienceMembers.push_back(nullptr);
        return stand;
    }

    // Counts spectators whose trigger is still set, whichever cheer set it. To measure a single
    // cheer, call ClearTriggers before it.
    int Cheering() const
    {
        int n = 0;
        for (auto* m : members)
            if (m->IsTriggerSet(kCheer)) ++n;
        return n;
    }
    void ClearTriggers()
    {
        for (auto* m : members) {
            m->ResetTrigger(kCheer);
            m->ResetTrigger(kReset);
            m->ResetTrigger(kClap);
        }
    }

    std::shared_ptr<engine::AnimatorController> controller;
    // Plain pointers in order of creation, which the shuffle of a stand's own list does not
    // change. They must not be used once their stand is destroyed.
    std::vector<engine::Animator*> members;
};

TEST_F(AudienceTest, EachCheerLetsMoreSpectatorsCheerUpToAllButOne)
{
    struct Case {
        int spectators;
        int interestMax;
        std::vector<int> cheeringAfterEachCheer;
    };
    // q = spectators / interestMax in whole numbers; at most n - 1 cheer.
    const Case cases[] = {
        {10, 5, {2, 4, 6, 8, 9, 9}},
        {4, 5, {0, 0, 0, 0, 0}},
        {5, 5, {1, 2, 3, 4, 4}},
        {3, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        members.clear();
        AudienceController* stand = Stand(c.spectators);
        stand->data.interestMax = c.interestMax;
        Frames(1);
        for (std::size_t i = 0; i < c.cheeringAfterEachCheer.size(); ++i) {
            ClearTriggers();
            stand->AudienceInterestIncrease();
            EXPECT_EQ(stand->Interested(), c.cheeringAfterEachCheer[i])
                << c.spectators << " spectators, max " << c.interestMax << ", cheer " << i + 1;
            EXPECT_EQ(Cheering(), c.cheeringAfterEachCheer[i]);
        }
        engine::Object::Destroy(stand->GetGameObject());
        Frames(1);
    }
}

TEST_F(AudienceTest, EmptySlotsAreSkippedAndSurviveTheShuffle)
{
    AudienceController* stand = Stand(6, 4);
    Frames(1);
    for (int i = 0; i < 3; ++i) stand->AudienceInterestIncrease();
    // 10 slots / 5 = 2 per interest: 6 slots of the order cheer, the empty ones among them skipped.
    EXPECT_EQ(stand->Interested(), 6);
    EXPECT_LE(Cheering(), 6);
    int present = 0;
    for (auto& m : stand->data.audienceMembers) present += m ? 1 : 0;
    EXPECT_EQ(present, 6);
    EXPECT_EQ(stand->data.audienceMembers.size(), 10u);
}

TEST_F(AudienceTest, AClapResetsTheInterestAfterItsDelayAndASadReactionAtOnce)
{
    auto* master = engine::GameObject::Create("Crowd")->AddComponent<AudienceMasterController>();
    AudienceController* stand = Stand(10);
    master->data.audienceControllers = {stand};
    Frames(2);

    master->Clap();
    master->CheerBoost(true);
    EXPECT_EQ(stand->InterestLevel(), 1);
    EXPECT_TRUE(members.front()->IsTriggerSet(kClap));
    // A frame either side of the stand's clap delay.
    const int clapFrames = wnx::test::FramesIn(stand->data.clapDelay);
    Frames(clapFrames - 1, wnx::test::kFrameTime);
    EXPECT_EQ(stand->InterestLevel(), 1);
    Frames(2, wnx::test::kFrameTime);
    EXPECT_EQ(stand->InterestLevel(), 0);

    for (int i = 0; i < 3; ++i) master->CheerBoost(false);
    EXPECT_EQ(stand->InterestLevel(), 3);
    master->Sad();
    EXPECT_EQ(stand->InterestLevel(), 0);
}

TEST_F(AudienceTest, MissingStandsMembersAndSoundsAreSkipped)
{
    auto* master = engine::GameObject::Create("Crowd")->AddComponent<AudienceMasterController>();
    Frames(2);
    master->Clap();
    master->CheerBoost(true);
    master->Sad();
    AudienceController* empty = Stand(0);
    master->data.audienceControllers = {empty, nullptr};
    master->Clap();
    master->CheerBoost(true);
    master->Sad();
    EXPECT_EQ(empty->InterestLevel(), 1);
    EXPECT_EQ(master->SoundService(), nullptr);
}

// Every scene's crowd comes from one builder: its sounds must be ones the registry can play, or
// the crowd stays silent with no more than a log line.
TEST_F(AudienceTest, TheBuiltCrowdHasTwoFullStandsAndSoundsTheRegistryKnows)
{
    auto* parent = engine::GameObject::Create("Scene");
    AudienceMasterController* master = BuildAudience(parent->GetTransform(), {0.f, 0.f, 6.f}, 4.f);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->GetGameObject()->Name(), "Audience");
    EXPECT_FLOAT_EQ(master->GetGameObject()->GetTransform()->LocalPosition().z, 6.f);
    ASSERT_EQ(master->data.audienceControllers.size(), 2u);
    EXPECT_FLOAT_EQ(master->data.audienceControllers[0]->GetGameObject()->GetTransform()->LocalPosition().z, -4.f);
    EXPECT_FLOAT_EQ(master->data.audienceControllers[1]->GetGameObject()->GetTransform()->LocalPosition().z, 4.f);
    for (const auto& stand : master->data.audienceControllers) {
        ASSERT_EQ(stand->data.audienceMembers.size(), 10u);
        for (const auto& member : stand->data.audienceMembers) EXPECT_TRUE(member);
    }

    std::vector<const SoundRegistryBind*> binds = {&master->data.soundAudienceClap,
                                                   &master->data.soundAudienceCheerAmbient};
    for (const auto& bind : master->data.soundAudienceCheers) binds.push_back(&bind);
    for (const auto& bind : master->data.soundAudienceSad) binds.push_back(&bind);
    EXPECT_EQ(binds.size(), 5u);
    for (const SoundRegistryBind* bind : binds) EXPECT_NE(SoundRegistry::i()->FindClip(bind->GetValue()), nullptr) << bind->GetValue();
}

} // namespace
} // namespace Minigames::Crowd::test
