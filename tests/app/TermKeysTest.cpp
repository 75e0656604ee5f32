// Every term the game builds from ids at run time has an English text in the built-in copy
// (assets/localization.csv): the keys are made by the game's own builders from the ids the game
// meets (each minigame's own name, the server's challenge types, milestone rewards and the invite
// channels), so a key spelled differently where it is built than where it is written shows up
// here, not as ">key<" on a player's screen. Families known to lack terms are listed until mended.

#include "app/GameScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/ScreenChecks.h"
#include "lobby/logic/SocialSdkManager.h"
#include "minigames/framework/MinigameManager.h"
#include "services/LocalizationLoader.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ScreenExpectations.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using wnx::test::KnownBrokenScreen;
namespace fs = std::filesystem;

// family, "terms", where a player meets the missing text.
constexpr KnownBrokenScreen kKnownBroken[] = {
    {"milestone names", "terms", "the leaderboard's milestone rows show >challenge_milestone_daily_top_3<"},
};

fs::path SourceDir() { return std::getenv("WNX_SOURCE_DIR") ? fs::path(std::getenv("WNX_SOURCE_DIR")) : fs::path("."); }

class TermKeysTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Resources::SetAssetRoot(SourceDir() / "assets");
        LocalizationLoader::InitFromResources();
        std::ifstream in(SourceDir() / "tests/server/data/seed.json");
        seed = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(seed.is_discarded()) << "the local test server's seed";
    }

    // Each text a builder gave that is a missing-term marker, with the id it was built from.
    static engine::ScreenChecks::Violations Missing(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        engine::ScreenChecks::Violations out;
        for (const auto& [id, text] : texts)
            if (engine::ScreenChecks::HoldsMissingTerm(text)) out.push_back(id + ": " + text);
        return out;
    }

    nlohmann::json seed;
};

// Each minigame's rules popup titles the game and shows three rules texts, all keyed by the name
// its run manager carries.
TEST_F(TermKeysTest, EachMinigamesRulesTextsHaveTerms)
{
    RegisterGameScenes();
    std::vector<std::pair<std::string, std::string>> texts;
    for (const char* scene : {"TrayGame", "TrommelGame", "RollJump", "TargetHit", "DropDown", "CitySmash", "DunkMaster"}) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        Minigames::Framework::MinigameManager* manager = nullptr;
        ASSERT_TRUE(wnx::test::RunUntil(
            [&] { return (manager = engine::Object::FindObjectOfType<Minigames::Framework::MinigameManager>()) != nullptr; },
            wnx::test::FramesIn(5.0), std::string(scene) + "'s run"));
        const std::string name = manager->MinigameName();
        texts.emplace_back(name, TextProvider::GetMinigameName(name));
        for (int i = 0; i < 3; ++i) texts.emplace_back(name, TextProvider::GetMinigameNameTutorialText(name, i));
    }
    wnx::test::ExpectScreen(kKnownBroken, "rules texts", "terms", Missing(texts));
}

// The Leaders part's tabs name each challenge the server runs, capitalised as the tabs pass it.
TEST_F(TermKeysTest, LeaderboardTabNamesHaveTerms)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& challenge : seed["challenges"]) {
        const std::string type = challenge["type"].get<std::string>();
        texts.emplace_back(type, TextProvider::GetLeadboardNameFromChallenge(StringExtentions::Capitalize(type)));
    }
    ASSERT_FALSE(texts.empty());
    wnx::test::ExpectScreen(kKnownBroken, "leaderboard tab names", "terms", Missing(texts));
}

// The milestone chest names the goods of each milestone reward; the leaderboard's milestone rows
// name the milestones.
TEST_F(TermKeysTest, MilestoneRewardNamesHaveTerms)
{
    std::set<std::string> materials, names;
    for (const auto& challenge : seed["challenges"])
        for (const auto& milestone : challenge.value("inboxMilestones", nlohmann::json::array())) {
            names.insert(milestone["name"].get<std::string>());
            for (const auto& reward : milestone["rewards"])
                for (const auto& [material, amount] : reward.items()) materials.insert(material);
        }
    std::vector<std::pair<std::string, std::string>> rewards, milestones;
    for (const std::string& material : materials) rewards.emplace_back(material, TextProvider::GetMilestoneRewardLabel(material));
    for (const std::string& name : names) milestones.emplace_back(name, TextProvider::GetChallengeMilestoneName(name));
    ASSERT_FALSE(rewards.empty());
    wnx::test::ExpectScreen(kKnownBroken, "milestone reward names", "terms", Missing(rewards));
    wnx::test::ExpectScreen(kKnownBroken, "milestone names", "terms", Missing(milestones));
}

// The invite popup has a line for every channel the social SDK may offer.
TEST_F(TermKeysTest, InviteProviderNamesHaveTerms)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::string_view provider : Lobby::Logic::SocialSdkManager::IncludedSmartInviteProviders)
        texts.emplace_back(std::string(provider), TextProvider::GetInviteFriendsProviderName(provider));
    wnx::test::ExpectScreen(kKnownBroken, "invite providers", "terms", Missing(texts));
}

// Timers show spans in each unit and the tournaments' time left, beside the Leaders part timer's
// description ("challenge_time_description", the timer's own default).
TEST_F(TermKeysTest, TimerDescriptionsHaveTerms)
{
    using namespace std::chrono;
    std::vector<std::pair<std::string, std::string>> texts;
    const struct {
        const char* name;
        TimeSpan span;
    } spans[] = {{"days", duration_cast<TimeSpan>(hours(26))}, {"hours", duration_cast<TimeSpan>(minutes(185))},
                 {"minutes", duration_cast<TimeSpan>(seconds(301))}, {"seconds", duration_cast<TimeSpan>(seconds(7))}};
    for (const auto& s : spans) {
        texts.emplace_back(std::string("ConvertTime ") + s.name, TextProvider::ConvertTime(s.span));
        texts.emplace_back(std::string("FormatTimeSpan ") + s.name, TextProvider::FormatTimeSpan(s.span));
        texts.emplace_back(std::string("GetTournamentTimeLeft ") + s.name, TextProvider::GetTournamentTimeLeft(s.span));
    }
    texts.emplace_back("the Leaders part's timer", TextProvider::Translate("challenge_time_description"));
    wnx::test::ExpectScreen(kKnownBroken, "timer descriptions", "terms", Missing(texts));
}

} // namespace
