/*
 * Exercises small helpers that share little but the engine: build manifest, stored vectors, rate
 * prompt, weighted draws, list shuffling, collection sync, week start, component look-ups and log
 * filtering. Several keep state outside the test, such as the manifest name, the preferences and
 * the random generator. Tests therefore seed the generator before drawing and put the manifest
 * name back at the end. Random results are compared as shares of many draws, the rest as exact
 * values.
 */
#include "frame/BuildInfo.h"
#include "frame/DateTimeExtensions.h"
#include "frame/ExtendedComponent.h"
#include "frame/LogDisabler.h"
#include "frame/PreferenceStoreExtensions.h"
#include "frame/RandomWeight.h"
#include "frame/RateUsBehaviour.h"
#include "engine/rx/ReactiveHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/RateAppPrompt.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class FrameUtilitiesTest : public wnx::test::EngineTest {
protected:
    // Built before SetUp and destroyed after TearDown, since gtest makes a new fixture for each
    // test.
    engine::ScopedPrefsFolder prefs;
};

TEST_F(FrameUtilitiesTest, BuildInfoReadsTheManifestOnceAndAnswersDashForWhatItLacks)
{
    // The name is shared by the whole process, so it is kept here and restored at the end.
    const auto configured = BuildInfo::ManifestFileName();
    // The manifest written when the build was configured.
    EXPECT_NE(BuildInfo::ProjectId(), "-");
    EXPECT_NE(BuildInfo::BuildStartTime(), "-");
    EXPECT_EQ(BuildInfo::CloudBuildTargetName(), "-");

    const auto file = DataDir() / "manifest.json";
    std::ofstream(file) << R"({"scmCommitId": "abc1234", "scmBranch": "main", "buildNumber": 17})";
    BuildInfo::SetManifestFileName(file);
    EXPECT_EQ(BuildInfo::ScmCommitShortId(), "abc1234");
    EXPECT_EQ(BuildInfo::ScmBranchName(), "main");
    // The number 17 in the JSON comes back as text, so callers need not care how the manifest
    // wrote it.
    EXPECT_EQ(BuildInfo::BuildNumber(), "17");
    EXPECT_EQ(BuildInfo::BundleId(), "-");
    EXPECT_EQ(BuildInfo::GetBuildManifestInfo("nothing"), "-");

    BuildInfo::SetManifestFileName(DataDir() / "missing.json");
    // The miss is remembered until SetManifestFileName is called again, which is why the file
    // written next goes unnoticed.
    EXPECT_EQ(BuildInfo::ScmCommitShortId(), "-");
    // Not looked for again in the same run.
    std::ofstream(DataDir() / "missing.json") << R"({"scmCommitId": "late"})";
    EXPECT_EQ(BuildInfo::ScmCommitShortId(), "-");

    // Text that does not parse is answered like a missing file, with a dash and no exception.
    std::ofstream(DataDir() / "broken.json") << "[not an object]";
    BuildInfo::SetManifestFileName(DataDir() / "broken.json");
    EXPECT_EQ(BuildInfo::ScmBranchName(), "-");

    BuildInfo::SetManifestFileName(configured);
    EXPECT_EQ(BuildInfo::BuildVersion(), engine::Application::Version());
    EXPECT_EQ(BuildInfo::Platform(), engine::Application::PlatformName());
}

TEST_F(FrameUtilitiesTest, VectorsAndRotationsLiveUnderComponentKeys)
{
    using P = PreferenceStoreExtensions;
    EXPECT_EQ(P::GetVector3("pos"), glm::vec3(0.f));
    EXPECT_EQ(P::GetVector3("pos", {1, 2, 3}), glm::vec3(1, 2, 3));
    // Reading with a default stores nothing, so the vector still counts as absent.
    EXPECT_FALSE(P::HasVector3("pos"));
    P::SetVector3("pos", {4.5f, -1.f, 8.f});
    EXPECT_TRUE(P::HasVector3("pos"));
    // Each component is a float of its own under the key plus ".x", ".y" or ".z".
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("pos.y"), -1.f);
    EXPECT_EQ(P::GetVector3("pos", {9, 9, 9}), glm::vec3(4.5f, -1.f, 8.f));
    // One component missing: it alone falls back.
    engine::PlayerPrefs::DeleteKey("pos.z");
    // Has needs the full set of components, while Get works with whatever is there.
    EXPECT_FALSE(P::HasVector3("pos"));
    EXPECT_EQ(P::GetVector3("pos", {9, 9, 9}), glm::vec3(4.5f, -1.f, 9.f));
    // The z key is already gone, so deleting has to cope with a partly stored vector.
    P::DeleteVector3("pos");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("pos.x"));

    // glm's constructor takes w first, so the default is the identity rotation.
    EXPECT_EQ(P::GetQuaternion("rot"), glm::quat(1, 0, 0, 0));
    // Halves are exact in binary, so the stored rotation can be compared with plain equality.
    const glm::quat q(0.5f, 0.5f, -0.5f, 0.5f);
    P::SetQuaternion("rot", q);
    EXPECT_TRUE(P::HasQuaternion("rot"));
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("rot.w"), 0.5f);
    EXPECT_EQ(P::GetQuaternion("rot"), q);
    P::DeleteQuaternion("rot");
    EXPECT_FALSE(P::HasQuaternion("rot"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("rot.w"));
}

TEST_F(FrameUtilitiesTest, TheRatePromptShowsOncePerRunAndNeverAfterRating)
{
    using engine::platform::RateAppPrompt;
    // The first call shows the prompt and sets RateUsLater; the second finds the flag and stays
    // silent.
    RateUsBehaviour::ShowDialog();
    RateUsBehaviour::ShowDialog();
    EXPECT_EQ(RateAppPrompt::ShownCount(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RateUsLater"), 1);

    // The next start.
    RateUsBehaviour::ResetRateUsLater();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("RateUsLater"));
    RateUsBehaviour::ShowDialog();
    EXPECT_EQ(RateAppPrompt::ShownCount(), 2);

    RateUsBehaviour::ResetRateUsLater();
    // A stored 0 still means not rated: the value counts, not the presence of the key. With 1 the
    // prompt stays away even after the flag is reset, so the count stays at 3.
    engine::PlayerPrefs::SetInt("Rated_on_store", 0);
    RateUsBehaviour::ShowDialog();
    EXPECT_EQ(RateAppPrompt::ShownCount(), 3);
    RateUsBehaviour::ResetRateUsLater();
    engine::PlayerPrefs::SetInt("Rated_on_store", 1);
    RateUsBehaviour::ShowDialog();
    EXPECT_EQ(RateAppPrompt::ShownCount(), 3);
}

TEST_F(FrameUtilitiesTest, WeightedChoicesFollowTheirWeights)
{
    // A fixed seed makes the draws repeatable, so the tolerances below cannot fail by chance from
    // run to run.
    engine::Random::InitState(1);
    const std::vector<std::pair<std::string, int>> zeroAndFive{{"A", 0}, {"B", 5}};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomWeight::Randomize(zeroAndFive), "B");
    // With no entries, or with weights that add up to 0, there is nothing to draw and the result
    // is a default-made value.
    EXPECT_EQ(RandomWeight::Randomize(std::vector<std::pair<std::string, int>>{}), "");
    EXPECT_EQ(RandomWeight::Randomize(std::vector<std::pair<std::string, int>>{{"A", 0}, {"B", 0}}), "");
    // Any ordered map of weights works; std::map walks in key order.
    const std::map<int, int> byKey{{1, 1}, {2, 3}};
    int twos = 0;
    for (int i = 0; i < 4000; ++i) twos += RandomWeight::Randomize<int>(byKey) == 2;
    EXPECT_NEAR(twos / 4000.0, 0.75, 0.03);

    const int weights[] = {0, 0, 2};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomWeight::Randomize(weights), 2);
    EXPECT_EQ(RandomWeight::Randomize(std::span<const int>{}), 0);

    const float floats[] = {0.f, 1.f, 3.f};
    int counts[3] = {};
    // The result indexes counts directly, so it must stay within 0 to 2.
    for (int i = 0; i < 4000; ++i) ++counts[MathExtentions::GetRandomIndexForWeights(floats)];
    EXPECT_EQ(counts[0], 0);
    EXPECT_NEAR(counts[2] / 4000.0, 0.75, 0.03);
    // 0 is also a valid index, so a caller must check for an empty list before using the result.
    EXPECT_EQ(MathExtentions::GetRandomIndexForWeights(std::span<const float>{}), 0);
}

TEST_F(FrameUtilitiesTest, ShuffleAndRandomObjectDrawUniformly)
{
    engine::Random::InitState(3);
    std::vector<int> one{7};
    IListExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> empty;
    IListExtensions::Shuffle(empty);

    // Three elements have 3! = 6 orders. Each should come up about 1000 times in 6000, and the
    // tolerance accepts roughly 820 to 1180.
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{1, 2, 3};
        IListExtensions::Shuffle(v);
        ++orders[v];
    }
    EXPECT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) EXPECT_NEAR(count / 6000.0, 1.0 / 6, 0.03);

    // An empty list gives a default-made element instead of failing.
    EXPECT_EQ(ListExtension::RandomObject(std::vector<std::string>{}), "");
    std::map<std::string, int> picks;
    for (int i = 0; i < 300; ++i) ++picks[ListExtension::RandomObject(std::vector<std::string>{"a", "b", "c"})];
    EXPECT_EQ(picks.size(), 3u);
}

TEST_F(FrameUtilitiesTest, SyncCollectionResetsThenAddsEveryElement)
{
    // Starts with other values to show that a sync replaces the content and does not append.
    rx::ReactiveCollection<int> dest{9, 9};
    std::vector<std::string> seen;
    rx::CompositeDisposable subs;
    dest.ObserveReset().Subscribe([&](rx::Unit) { seen.push_back("reset"); }).AddTo(subs);
    dest.ObserveAdd().Subscribe([&](const auto& e) { seen.push_back("add " + std::to_string(e.Value)); }).AddTo(subs);

    const std::vector<int> source{1, 2};
    Algorithms::ReactiveHelper::SyncCollection(dest, source);
    EXPECT_EQ(dest.Items(), source);
    // The content is already equal, yet the reset and the adds are sent again: nothing is compared
    // first, so observers rebuild on each sync.
    Algorithms::ReactiveHelper::SyncCollection(dest, source);
    EXPECT_EQ(seen, (std::vector<std::string>{"reset", "add 1", "add 2", "reset", "add 1", "add 2"}));

    Algorithms::ReactiveHelper::SyncCollection(dest, static_cast<const std::vector<int>*>(nullptr));
    EXPECT_TRUE(dest.IsEmpty());
    // Filled again so that the bare nullptr has something to clear; the typed null pointer above
    // takes the same path to an empty collection.
    Algorithms::ReactiveHelper::SyncCollection(dest, source);
    Algorithms::ReactiveHelper::SyncCollection(dest, nullptr);
    EXPECT_TRUE(dest.IsEmpty());

    // A source that fails half-way: what was added stays, the failure reaches the caller.
    struct Failing {
        // Has just what a range-for loop needs: dereference, increment and inequality. Elements 0
        // and 1 are read, then reading the third throws, long before the end at 5.
        struct It {
            int i;
            int operator*() const
            {
                if (i == 2) throw std::runtime_error("source failed");
                return i;
            }
            It& operator++()
            {
                ++i;
                return *this;
            }
            bool operator!=(const It& o) const { return i != o.i; }
        };
        It begin() const { return {0}; }
        It end() const { return {5}; }
    } failing;
    EXPECT_THROW(Algorithms::ReactiveHelper::SyncCollection(dest, failing), std::runtime_error);
    EXPECT_EQ(dest.Items(), (std::vector<int>{0, 1}));
    subs.Dispose();
}

TEST_F(FrameUtilitiesTest, StartOfWeekIsLocalMidnightOfTheLastSunday)
{
    std::tm wednesday{};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December.
    wednesday.tm_year = 2026 - 1900;
    wednesday.tm_mon = 11;
    wednesday.tm_mday = 16; // Wednesday, 16 December 2026
    wednesday.tm_hour = 15;
    wednesday.tm_min = 30;
    // -1 lets mktime work out daylight saving for that date itself.
    wednesday.tm_isdst = -1;
    const auto now = std::chrono::system_clock::from_time_t(std::mktime(&wednesday));
    // Wednesday is weekday 3, so the start is 16 - 3 = 13 December. Both conversions use the
    // machine's local zone, so no zone has to be set.
    const std::time_t start = std::chrono::system_clock::to_time_t(DateTimeExtensions::StartOfWeekAt(now));
    std::tm local{};
    localtime_r(&start, &local);
    EXPECT_EQ(local.tm_wday, 0);
    EXPECT_EQ(local.tm_mday, 13);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 0);
}

// The look-ups are templates on the type they seek, so empty types are enough here.
struct Body : engine::Component {};
struct Rect : engine::Transform {};
struct Cached : ExtendedComponent {};

TEST_F(FrameUtilitiesTest, ExtendedComponentCachesItsLookUps)
{
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child", parent->GetTransform());
    auto* grandChild = engine::GameObject::Create("grandChild", child->GetTransform());
    auto* cached = child->AddComponent<Cached>();
    EXPECT_EQ(cached->CachedTransform(), child->GetTransform());
    // This null is not remembered, or the body added to the parent next would not be found.
    EXPECT_EQ(cached->CachedRigidbody<Body>(), nullptr);
    // Looked for again until found: the parent's, then its own once it has one.
    auto* parentBody = parent->AddComponent<Body>();
    EXPECT_EQ(cached->CachedRigidbody<Body>(), parentBody);
    // Once found, the body is kept; one added later to another object in the tree does not replace
    // it.
    grandChild->AddComponent<Body>();
    EXPECT_EQ(cached->CachedRigidbody<Body>(), parentBody);
    // An object with an ordinary transform answers null, not a wrongly cast pointer.
    EXPECT_EQ(cached->RectTransform<Rect>(), nullptr);

    auto* ui = engine::GameObject::Create("ui");
    ui->AddComponent<Rect>();
    auto* onUi = ui->AddComponent<Cached>();
    EXPECT_NE(onUi->RectTransform<Rect>(), nullptr);
    EXPECT_EQ(ComponentExtensions::rectTransform<Rect>(onUi), onUi->RectTransform<Rect>());
    EXPECT_EQ(ComponentExtensions::rectTransform<Rect>(cached), nullptr);

    // Linear mapping: 5 is half-way from 0 to 10, so the result is 100 + 0.5 * 100 = 150.
    EXPECT_FLOAT_EQ(ComponentExtensions::Remap(5.f, 0.f, 10.f, 100.f, 200.f), 150.f);
    EXPECT_FLOAT_EQ(ComponentExtensions::Remap(0.f, -1.f, 1.f, 0.f, 1.f), 0.5f);
}

TEST_F(FrameUtilitiesTest, LogDisablerLetsOnlyErrorsThrough)
{
    testing::internal::CaptureStderr();
    // No frame is run before the messages, so the filter has to work as soon as the component is
    // added.
    engine::GameObject::Create("quiet")->AddComponent<LogDisabler>();
    engine::Log::Warning("a warning nobody sees");
    engine::Log::Error("an error everybody sees");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("warning"), std::string::npos);
    EXPECT_NE(out.find("an error everybody sees"), std::string::npos);
}

} // namespace
