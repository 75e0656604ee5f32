#pragma once
// A start-up reply as a realistic lobby has it, shared by the reply reader's benchmark and tests.

#include <nlohmann/json.hpp>

#include <string>

namespace wnx::test {

namespace StartUpReplyParts {

using Json = nlohmann::ordered_json;

inline Json Balance(int seed)
{
    static const char* counters[] = {"citySmashNukeBlast0",
                                     "citySmashNukeBlast1",
                                     "citySmashPierce0",
                                     "citySmashPierce1",
                                     "citySmashSplit0",
                                     "citySmashSplit1",
                                     "citySmashStoneSkin0",
                                     "citySmashStoneSkin1",
                                     "cutTimer",
                                     "friendGift",
                                     "spin",
                                     "ticket",
                                     "trainingTicket",
                                     "trayGameGoldenGift0",
                                     "trayGameGoldenGift1",
                                     "trayGameInvulnerability0",
                                     "trayGameInvulnerability1",
                                     "trayGameLongTale0",
                                     "trayGameLongTale1",
                                     "trayGamePowerWave0",
                                     "trayGamePowerWave1",
                                     "trommelGameDoubleScore0",
                                     "trommelGameDoubleScore1",
                                     "trommelGameDoubleStream0",
                                     "trommelGameDoubleStream1",
                                     "trommelGameForceWave0",
                                     "trommelGameForceWave1",
                                     "trommelGameTimeSlow0",
                                     "trommelGameTimeSlow1",
                                     "universalDoubleScore",
                                     "universalInvulnerability",
                                     "universalTimeSlow"};
    Json balance = Json::object();
    int i = 0;
    for (const char* name : counters) balance[name] = (seed + i++) % 4 == 0 ? seed % 7 : 0;
    return balance;
}

inline Json Lot(int id, const char* wheel)
{
    return {{"category", id % 3 ? "resource" : "booster"},
            {"count", 1 + id % 3},
            {"id", id},
            {"material", id % 3 ? "training_ticket" : "trayGamePowerWave"},
            {"rarityCategory", "common"},
            {"type", wheel},
            {"uniqueKey", 1000 + id},
            {"weight", 10 + id % 20}};
}

} // namespace StartUpReplyParts

// The start-up query's reply of a realistic lobby, about 90 KB: 50 shop items, 30 rewards, 20 inbox
// messages, 7 scheduled games, 100 nicknames, both wheels.
inline std::string StartUpReply()
{
    using namespace StartUpReplyParts;
    Json data;
    data["user"] = {{"accessKey", "0123456789abcdef0123456789abcdef0123456789abcdef"},
                    {"avatar", "avatar_03"},
                    {"balanceId", 1001},
                    {"configurationId", 1},
                    {"email", nullptr},
                    {"id", 1001},
                    {"insertedAt", "2026-01-02T03:04:05Z"},
                    {"lastVisitAt", "2026-02-03T04:05:06Z"},
                    {"locale", "en"},
                    {"nextTimerAt", "2026-02-03T05:05:06Z"},
                    {"nickname", "Player One"},
                    {"online", true},
                    {"purchasesCount", 2},
                    {"timezoneOffset", 1.5},
                    {"updatedAt", "2026-02-03T04:05:06Z"},
                    {"balance", Balance(3)}};
    Json rewards = Json::array();
    for (int i = 0; i < 30; ++i)
        rewards.push_back({{"balance", Balance(i)},
                           {"id", 500 + i},
                           {"source", i % 2 ? "manual" : "free_timer"},
                           {"sourceData",
                            {{"id", i},
                             {"message", "A reward for you, with thanks for playing"},
                             {"adminId", 1},
                             {"periodKey", "2026-02-03 00:00/2026-02-04 00:00"}}},
                           {"status", "new"},
                           {"type", "balance"}});
    data["rewards"] = rewards;
    Json boosters = Json::array();
    for (int i = 0; i < 48; ++i)
        boosters.push_back({{"boosterName", "trayGamePowerWave"},
                            {"enabled", true},
                            {"id", i},
                            {"minigameKey", "TrayGame"},
                            {"name", "Power wave " + std::to_string(i)},
                            {"tier", i % 2}});
    Json configLots = Json::array();
    for (int i = 1; i <= 40; ++i) configLots.push_back(Lot(i, i <= 20 ? "ads" : "premium"));
    data["configuration"] = {
        {"boosters", boosters},
        {"configVersions", Json::array({{{"attachment", "v1.json"}, {"id", 1}, {"name", "v1"}, {"status", "active"}}})},
        {"id", 1},
        {"initialData", {{"tickets", 5}, {"welcome", {{"text", "Hello"}, {"ticket", 2}}}}},
        {"name", "default"},
        {"rarityCategories", Json::array({{{"count", 3}, {"name", "common"}, {"type", "ads"}},
                                          {{"count", 1}, {"name", "rare"}, {"type", "premium"}}})},
        {"rouletteBoosts", Json::array({{{"id", 1}, {"multiplier", 2}, {"type", "ads"}}})},
        {"usersCount", 1234},
        {"wheelsCategories", Json::array({{{"id", 1}, {"name", "resource"}, {"weight", 60}}})},
        {"wheelsLots", configLots}};
    Json timers = Json::array();
    timers.push_back({{"finishAt", "2026-02-03T05:05:06Z"}, {"id", 1}, {"type", "ticket"}});
    timers.push_back({{"finishAt", "2026-02-03T06:05:06Z"}, {"id", 2}, {"type", "friendGift"}});
    data["timers"] = timers;
    Json challenges = Json::array();
    for (int i = 0; i < 3; ++i) {
        Json milestones = Json::array();
        for (int m = 0; m < 4; ++m)
            milestones.push_back({{"boundType", "position"},
                                  {"boundValue", m},
                                  {"bounds", Json::array({1, 10, 100})},
                                  {"name", "milestone" + std::to_string(m)},
                                  {"rewards", Json::array({Balance(m)})}});
        challenges.push_back({{"id", i + 1},
                              {"duration", 1440 * (i + 1)},
                              {"inboxMilestones", milestones},
                              {"type", i == 0   ? "daily"
                                       : i == 1 ? "weekly"
                                                : "monthly"},
                              {"utcOffset", 0},
                              {"startPoint", "2026-01-01T00:00:00Z"},
                              {"winRateLimit", 10},
                              {"enabled", true}});
    }
    data["challenges"] = challenges;
    data["currentTime"] = "2026-02-03T04:05:06Z";
    Json games = Json::array();
    for (int i = 0; i < 7; ++i)
        games.push_back({{"id", 20000 + i},
                         {"minigame",
                          {{"description", "Catch what falls"},
                           {"enabled", true},
                           {"id", i % 7},
                           {"key", "TrayGame"},
                           {"name", "Tray game"}}},
                         {"scheduledDate", "2026-02-0" + std::to_string(3 + i % 6) + "T00:00:00Z"}});
    data["scheduledGames"] = games;
    Json shop = Json::array();
    for (int i = 0; i < 50; ++i)
        shop.push_back({{"androidId", "item_" + std::to_string(i)},
                        {"category", "tickets"},
                        {"cost", 0.99 + i},
                        {"enabled", true},
                        {"id", i + 1},
                        {"imagePath", "shop/item_" + std::to_string(i)},
                        {"iosId", "item_ios_" + std::to_string(i)},
                        {"name", "Tickets " + std::to_string(i)},
                        {"priority", i},
                        {"rewards", {{"ticket", 5 + i}, {"spin", i % 3}}},
                        {"sorting", i},
                        {"type", "consumable"},
                        {"visualStyling",
                         {{"color", "blue"},
                          {"badge", i % 5 ? "none" : "best"},
                          {"scale", 1.25},
                          {"background", "shop/backgrounds/gradient_" + std::to_string(i % 4)},
                          {"subtitle", "The best value for the ticket collector"}}}});
    data["shopItems"] = shop;
    Json ads = Json::array(), premium = Json::array();
    for (int i = 1; i <= 8; ++i) {
        ads.push_back(Lot(i, "ads"));
        premium.push_back(Lot(i + 8, "premium"));
    }
    data["adsLots"] = ads;
    data["premiumLots"] = premium;
    Json nicknames = Json::array();
    for (int i = 0; i < 100; ++i)
        nicknames.push_back({{"availableSince", "2026-01-01T00:00:00Z"},
                             {"id", 38 + i},
                             {"value", "Nickname of player number " + std::to_string(i)}});
    data["nicknames"] = nicknames;
    Json inbox = Json::array();
    for (int i = 0; i < 20; ++i)
        inbox.push_back(
            {{"data",
              {{"type", "reward"},
               {"title", "Message " + std::to_string(i)},
               {"body", "A longer text of an inbox message that a player reads once, with a second sentence "
                        "that tells what the reward is for and until when it can be collected."},
               {"rewards", {{"ticket", 1}}}}},
             {"id", 300 + i},
             {"name", "news"},
             {"status", i % 2 ? "new" : "read"},
             {"uniqKey", "news-" + std::to_string(i)},
             {"userId", 1001}});
    data["inboxMessages"] = inbox;
    data["actionTransactions"] =
        Json::array({{{"extra", {{"roulette_type", "ads"}, {"periodKey", "2026-02-03 00:00/2026-02-04 00:00"}}},
                      {"hash", "0123456789abcdef0123456789abcdef"},
                      {"resource", "training_ticket"},
                      {"status", "new"}}});
    return Json{{"data", data}}.dump();
}

} // namespace wnx::test
