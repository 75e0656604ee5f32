// The framework components' stored data read from a settings text through the model's reader:
// every listed member lands in its field, an absent one keeps the component's default, and a
// wrong-typed one fails the whole read naming that member.

#include <gtest/gtest.h>

#include "minigames/framework/MinigameBoosterActors.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/framework/MinigameViews.h"
#include "minigames/framework/SettingsFile.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Minigames::Framework {
namespace {

// What a read of `text` into T gave: empty and `check` holding, or the failure's message.
template <class T>
std::string ReadChecked(std::string_view text, const std::function<bool(const T&)>& check)
{
    const auto read = ReadSettings<T>(text);
    if (!read) return read.Error().Message();
    return check(*read) ? std::string() : "read, but a field holds another value";
}

struct DataCase {
    const char* name;
    std::function<std::string()> read;
};

TEST(ComponentDataTest, EveryListedMemberIsReadIntoItsField)
{
    const std::vector<DataCase> cases = {
        {"manager",
         [] {
             return ReadChecked<MinigameManager::Data>(
                 R"({"delayBeforeResults": 1.5, "debugFinishGame": true, "secondsOfNoInputForPause": 12,
                     "useFreeBoostersOnContinue": [1, 5], "animationDuration": 0.25, "minigameName": "DropDown"})",
                 [](const MinigameManager::Data& d) {
                     return d.delayBeforeResults == 1.5f && d.debugFinishGame && d.secondsOfNoInputForPause == 12 &&
                            d.useFreeBoostersOnContinue == std::vector<int>{1, 5} && d.animationDuration == 0.25f &&
                            d.minigameName == "DropDown";
                 });
         }},
        {"booster actor",
         [] {
             return ReadChecked<MinigameBoosterActor::Data>(
                 R"({"modificators": [2, 8], "gameName": "Universal", "boosterName": "Shield", "canActWithOthers": true})",
                 [](const MinigameBoosterActor::Data& d) {
                     return d.modificators == std::vector<MinigameModificators>{static_cast<MinigameModificators>(2),
                                                                                static_cast<MinigameModificators>(8)} &&
                            d.gameName == "Universal" && d.boosterName == "Shield" && d.canActWithOthers;
                 });
         }},
        {"time slow curve",
         [] {
             return ReadChecked<MinigameTimeSlowBooster::Data>(
                 R"({"slowAffection": [[0, 0.5], [1, 1]]})", [](const MinigameTimeSlowBooster::Data& d) {
                     return std::abs(d.slowAffection.Evaluate(0.f) - 0.5f) < 1e-4f &&
                            std::abs(d.slowAffection.Evaluate(1.f) - 1.f) < 1e-4f;
                 });
         }},
        {"rules popup",
         [] {
             return ReadChecked<GameRulesPopup::Data>(
                 R"({"waitBeforeShow": 2})", [](const GameRulesPopup::Data& d) { return d.waitBeforeShow == 2.f; });
         }},
        {"countdown popup",
         [] {
             return ReadChecked<GameStartCountdownPopup::Data>(
                 R"({"waitBeforeShow": 0.1, "countdownSeconds": 5})", [](const GameStartCountdownPopup::Data& d) {
                     return d.waitBeforeShow == 0.1f && d.countdownSeconds == 5;
                 });
         }},
        {"challenge clock",
         [] {
             return ReadChecked<MinigameChallengeEndTimer::Data>(
                 R"({"secondsToShowTimer": 60})", [](const MinigameChallengeEndTimer::Data& d) {
                     // The alert threshold was not in the text: it keeps the component's default.
                     return d.secondsToShowTimer == 60 && d.secondsToShowAlert == 10;
                 });
         }},
    };
    for (const DataCase& c : cases) EXPECT_EQ(c.read(), "") << c.name;
}

TEST(ComponentDataTest, AWrongTypedMemberFailsTheReadWithItsName)
{
    struct WrongCase {
        const char* name;
        std::function<std::string()> read;
        const char* path;
    };
    const auto fails = [](auto result) { return result ? std::string() : result.Error().Path; };
    const std::vector<WrongCase> cases = {
        {"manager", [&] { return fails(ReadSettings<MinigameManager::Data>(R"({"delayBeforeResults": "soon"})")); },
         "delayBeforeResults"},
        {"manager list",
         [&] { return fails(ReadSettings<MinigameManager::Data>(R"({"useFreeBoostersOnContinue": [1, "x"]})")); },
         "useFreeBoostersOnContinue[1]"},
        {"booster modificator out of range",
         [&] { return fails(ReadSettings<MinigameBoosterActor::Data>(R"({"modificators": [9]})")); },
         "modificators[0]"},
        {"countdown",
         [&] { return fails(ReadSettings<GameStartCountdownPopup::Data>(R"({"countdownSeconds": true})")); },
         "countdownSeconds"},
        {"time slow curve",
         [&] { return fails(ReadSettings<MinigameTimeSlowBooster::Data>(R"({"slowAffection": []})")); },
         "slowAffection"},
    };
    for (const WrongCase& c : cases) EXPECT_EQ(c.read(), c.path) << c.name;
}

} // namespace
} // namespace Minigames::Framework
