/*
 * Drives the rewarded-video network by hand and checks which notifications reach its listener, and
 * in what order. The fixture registers a Journal that adds one word per callback, and Take empties
 * it, so each expectation covers only the calls since the last Take. Notifications are expected at
 * once, with no frame run in between. A video needs Init, availability and an uncapped placement
 * to open, and then WatchVideo or SkipVideo ends it.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/core/Engine.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace engine::platform {
namespace {

// Writes each notification as one word.
class Journal final : public IAdNetworkListener {
public:
    void OnRewardedVideoAdOpenedEvent() override { seen.push_back("opened"); }
    void OnRewardedVideoAdClosedEvent() override { seen.push_back("closed"); }
    void OnRewardedVideoAdStartedEvent() override { seen.push_back("started"); }
    void OnRewardedVideoAdEndedEvent() override { seen.push_back("ended"); }
    void OnRewardedVideoAdRewardedEvent(const AdPlacement& p) override { seen.push_back("rewarded " + p.PlacementName); }
    void OnRewardedVideoAvailabilityChangedEvent(bool available) override
    {
        seen.push_back(available ? "available" : "unavailable");
    }
    void OnRewardedVideoAdShowFailedEvent(const AdError& e) override { seen.push_back("failed " + std::to_string(e.Code)); }
    std::vector<std::string> seen;
};

class AdNetworkTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AdNetwork::SetListener(&journal);
    }
    void TearDown() override
    {
        // The network holds a plain pointer to a member of this fixture, so it is withdrawn before
        // the fixture is destroyed.
        AdNetwork::SetListener(nullptr);
        EngineTest::TearDown();
    }
    // Also called for its side effect alone, to drop the words that set-up calls caused.
    std::vector<std::string> Take() { return std::exchange(journal.seen, {}); }
    Journal journal;
};

using Words = std::vector<std::string>;

TEST_F(AdNetworkTest, AVideoShowsOnlyWhenInitialisedAvailableAndNotCapped)
{
    AdNetwork::ShowRewardedVideo("DefaultRewardedVideo");
    // Three different refusals in this test give 520, so the state set up before each show, not
    // the code, tells them apart.
    EXPECT_EQ(Take(), Words{"failed 520"}) << "not initialised";
    AdNetwork::Init("key", {AdUnit::RewardedVideo});
    AdNetwork::ShowRewardedVideo("DefaultRewardedVideo");
    EXPECT_EQ(Take(), Words{"failed 520"}) << "nothing available";

    AdNetwork::SetRewardedVideoAvailable(true);
    AdNetwork::SetRewardedVideoAvailable(true);
    EXPECT_EQ(Take(), Words{"available"}) << "only changes are notified";
    AdNetwork::SetPlacementCapped("DefaultRewardedVideo", true);
    EXPECT_TRUE(AdNetwork::IsRewardedVideoPlacementCapped("DefaultRewardedVideo"));
    AdNetwork::ShowRewardedVideo("DefaultRewardedVideo");
    EXPECT_EQ(Take(), Words{"failed 520"}) << "capped";
    // Lifted again so that the next failure can only come from the script.
    AdNetwork::SetPlacementCapped("DefaultRewardedVideo", false);

    AdNetwork::FailNextShow({7, "scripted"});
    AdNetwork::ShowRewardedVideo("DefaultRewardedVideo");
    EXPECT_EQ(Take(), Words{"failed 7"});
    AdNetwork::ShowRewardedVideo("DefaultRewardedVideo");
    // The extra parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Take(), (Words{"opened", "started"})) << "a scripted failure is used once";
    AdNetwork::ShowRewardedVideo("DefaultRewardedVideo");
    EXPECT_EQ(Take(), Words{"failed 509"}) << "one video at a time";
}

TEST_F(AdNetworkTest, AWatchedVideoRewardsAndASkippedOneOnlyCloses)
{
    AdNetwork::Init("key", {AdUnit::RewardedVideo});
    AdNetwork::SetRewardedVideoAvailable(true);
    Take();
    EXPECT_FALSE(AdNetwork::WatchVideo()) << "nothing on screen";
    AdNetwork::SetRewardedVideoServerParameters({{"lot_ids", "1"}});
    AdNetwork::ShowRewardedVideo();
    EXPECT_EQ(AdNetwork::ShownServerParameters(), (AdNetwork::ServerParameters{{"lot_ids", "1"}}));
    ASSERT_TRUE(AdNetwork::WatchVideo());
    // The reward comes after the end and before the close. No placement was named in the call, so
    // the name here is the default one.
    EXPECT_EQ(Take(), (Words{"opened", "started", "ended", "rewarded DefaultRewardedVideo", "closed"}));

    // Availability is not set again: it outlasts the video that was just watched.
    AdNetwork::ShowRewardedVideo();
    EXPECT_TRUE(AdNetwork::ShownServerParameters().empty()) << "parameters go with one video";
    ASSERT_TRUE(AdNetwork::SkipVideo());
    EXPECT_EQ(Take(), (Words{"opened", "started", "closed"}));
    EXPECT_FALSE(AdNetwork::IsVideoShowing());
}

TEST_F(AdNetworkTest, TheEnginesResetForgetsEverything)
{
    AdNetwork::Init("key", {AdUnit::RewardedVideo});
    AdNetwork::SetRewardedVideoAvailable(true);
    AdNetwork::SetUserId("42");
    engine::Engine::Reset();
    EXPECT_FALSE(AdNetwork::IsInitialized());
    EXPECT_EQ(AdNetwork::UserId(), "");
    // Drops the words from before the reset. A listener that was still registered would now hear a
    // failure, since the network is no longer initialised, so an empty journal shows that the
    // reset removed it.
    Take();
    AdNetwork::ShowRewardedVideo();
    EXPECT_TRUE(Take().empty()) << "no listener after a reset";
}

} // namespace
} // namespace engine::platform
