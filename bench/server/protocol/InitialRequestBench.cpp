// The start-up query as the game runs it once per start: the query text rendered, then a reply of
// about 100 KB (a realistic lobby) read into ServerProtocol::InitialRequest through the
// transport's reply reader. simdjson's bare DOM parse of the same bytes is the floor beside it,
// and the ratios to it are printed after the table. Beside them, a walk of the same bytes with
// simdjson's On-Demand API reading every value once: the floor of a reader built on that API
// rather than on the parsed tree.

#include "server/connection/HttpTransport.h"
#include "server/protocol/ServerProtocol.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using Lobby::Server::HttpTransport;
using Lobby::Server::ReplyReader;
using Lobby::Server::ServerProtocol;
using Json = nlohmann::ordered_json;

Json Balance(int seed)
{
    static const char* counters[] = {
        "citySmashNukeBlast0", "citySmashNukeBlast1", "citySmashPierce0", "citySmashPierce1", "citySmashSplit0",
        "citySmashSplit1", "citySmashStoneSkin0", "citySmashStoneSkin1", "cutTimer", "friendGift", "spin", "ticket",
        "trainingTicket", "trayGameGoldenGift0", "trayGameGoldenGift1", "trayGameInvulnerability0",
        "trayGameInvulnerability1", "trayGameLongTale0", "trayGameLongTale1", "trayGamePowerWave0",
        "trayGamePowerWave1", "trommelGameDoubleScore0", "trommelGameDoubleScore1", "trommelGameDoubleStream0",
        "trommelGameDoubleStream1", "trommelGameForceWave0", "trommelGameForceWave1", "trommelGameTimeSlow0",
        "trommelGameTimeSlow1", "universalDoubleScore", "universalInvulnerability", "universalTimeSlow"};
    Json balance = Json::object();
    int i = 0;
    for (const char* name : counters)
        balance[name] = (seed + i++) % 4 == 0 ? seed % 7 : 0;
    return balance;
}

Json Lot(int id, const char* wheel)
{
    return {{"category", id % 3 ? "resource" : "booster"}, {"count", 1 + id % 3}, {"id", id},
            {"material", id % 3 ? "training_ticket" : "trayGamePowerWave"}, {"rarityCategory", "common"},
            {"type", wheel}, {"uniqueKey", 1000 + id}, {"weight", 10 + id % 20}};
}

// 50 shop items, 30 rewards, 20 inbox messages, 7 scheduled games, 100 nicknames, both wheels.
std::string MakeReply()
{
    Json data;
    data["user"] = {{"accessKey", "0123456789abcdef0123456789abcdef0123456789abcdef"}, {"avatar", "avatar_03"},
                    {"balanceId", 1001}, {"configurationId", 1}, {"email", nullptr}, {"id", 1001},
                    {"insertedAt", "2026-01-02T03:04:05Z"}, {"lastVisitAt", "2026-02-03T04:05:06Z"},
                    {"locale", "en"}, {"nextTimerAt", "2026-02-03T05:05:06Z"}, {"nickname", "Player One"},
                    {"online", true}, {"purchasesCount", 2}, {"timezoneOffset", 1.5},
                    {"updatedAt", "2026-02-03T04:05:06Z"}, {"balance", Balance(3)}};
    Json rewards = Json::array();
    for (int i = 0; i < 30; ++i)
        rewards.push_back({{"balance", Balance(i)}, {"id", 500 + i}, {"source", i % 2 ? "manual" : "free_timer"},
                           {"sourceData", {{"id", i}, {"message", "A reward for you, with thanks for playing"}, {"adminId", 1},
                                           {"periodKey", "2026-02-03 00:00/2026-02-04 00:00"}}},
                           {"status", "new"}, {"type", "balance"}});
    data["rewards"] = rewards;
    Json boosters = Json::array();
    for (int i = 0; i < 48; ++i)
        boosters.push_back({{"boosterName", "trayGamePowerWave"}, {"enabled", true}, {"id", i},
                            {"minigameKey", "TrayGame"}, {"name", "Power wave " + std::to_string(i)}, {"tier", i % 2}});
    Json configLots = Json::array();
    for (int i = 1; i <= 40; ++i)
        configLots.push_back(Lot(i, i <= 20 ? "ads" : "premium"));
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
            milestones.push_back({{"boundType", "position"}, {"boundValue", m}, {"bounds", Json::array({1, 10, 100})},
                                  {"name", "milestone" + std::to_string(m)},
                                  {"rewards", Json::array({Balance(m)})}});
        challenges.push_back({{"id", i + 1}, {"duration", 1440 * (i + 1)}, {"inboxMilestones", milestones},
                              {"type", i == 0 ? "daily" : i == 1 ? "weekly" : "monthly"}, {"utcOffset", 0},
                              {"startPoint", "2026-01-01T00:00:00Z"}, {"winRateLimit", 10}, {"enabled", true}});
    }
    data["challenges"] = challenges;
    data["currentTime"] = "2026-02-03T04:05:06Z";
    Json games = Json::array();
    for (int i = 0; i < 7; ++i)
        games.push_back({{"id", 20000 + i},
                         {"minigame", {{"description", "Catch what falls"}, {"enabled", true}, {"id", i % 7},
                                       {"key", "TrayGame"}, {"name", "Tray game"}}},
                         {"scheduledDate", "2026-02-0" + std::to_string(3 + i % 6) + "T00:00:00Z"}});
    data["scheduledGames"] = games;
    Json shop = Json::array();
    for (int i = 0; i < 50; ++i)
        shop.push_back({{"androidId", "item_" + std::to_string(i)}, {"category", "tickets"}, {"cost", 0.99 + i},
                        {"enabled", true}, {"id", i + 1}, {"imagePath", "shop/item_" + std::to_string(i)},
                        {"iosId", "item_ios_" + std::to_string(i)}, {"name", "Tickets " + std::to_string(i)},
                        {"priority", i}, {"rewards", {{"ticket", 5 + i}, {"spin", i % 3}}}, {"sorting", i},
                        {"type", "consumable"},
                        {"visualStyling", {{"color", "blue"}, {"badge", i % 5 ? "none" : "best"}, {"scale", 1.25},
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
        nicknames.push_back({{"availableSince", "2026-01-01T00:00:00Z"}, {"id", 38 + i},
                             {"value", "Nickname of player number " + std::to_string(i)}});
    data["nicknames"] = nicknames;
    Json inbox = Json::array();
    for (int i = 0; i < 20; ++i)
        inbox.push_back({{"data", {{"type", "reward"}, {"title", "Message " + std::to_string(i)},
                                   {"body", "A longer text of an inbox message that a player reads once, with a second sentence "
                                            "that tells what the reward is for and until when it can be collected."},
                                   {"rewards", {{"ticket", 1}}}}},
                         {"id", 300 + i}, {"name", "news"}, {"status", i % 2 ? "new" : "read"},
                         {"uniqKey", "news-" + std::to_string(i)}, {"userId", 1001}});
    data["inboxMessages"] = inbox;
    data["actionTransactions"] = Json::array(
        {{{"extra", {{"roulette_type", "ads"}, {"periodKey", "2026-02-03 00:00/2026-02-04 00:00"}}},
          {"hash", "0123456789abcdef0123456789abcdef"}, {"resource", "training_ticket"}, {"status", "new"}}});
    return Json{{"data", data}}.dump();
}

// The reply read as the transport reads it, with or without rendering the query text first.
void InitialRequest(benchmark::State& state, bool render)
{
    HttpTransport::Response response;
    response.Data = MakeReply();
    // With the room past its end that the HTTP client leaves a reply.
    response.Data->reserve(response.Data->size() + simdjson::SIMDJSON_PADDING);
    response.Code = 200;
    ReplyReader<ServerProtocol::InitialRequest> reader;
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state) {
        if (render) {
            std::string text =
                ServerProtocol::InitialRequestBuilder(37).Build(Lobby::Model::Generated::Formatting::Indented, 2);
            benchmark::DoNotOptimize(text);
        }
        reader.Read(&response, false, "");
        if (reader.Summary().Error) {
            state.SkipWithError("the reply could not be read");
            break;
        }
        auto result = reader.Take();
        benchmark::DoNotOptimize(result);
    }
    wnx::bench::CountAllocations(state, before);
    state.counters["reply_bytes"] = static_cast<double>(response.Data->size());
}
BENCHMARK_CAPTURE(InitialRequest, RenderAndRead, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(InitialRequest, ReadOnly, false)->Unit(benchmark::kMicrosecond);

// The query text alone, as the start-up query sends it.
void InitialRequestText(benchmark::State& state)
{
    std::size_t size = 0;
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state) {
        std::string text =
            ServerProtocol::InitialRequestBuilder(37).Build(Lobby::Model::Generated::Formatting::Indented, 2);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    wnx::bench::CountAllocations(state, before);
    state.counters["text_bytes"] = static_cast<double>(size);
}
BENCHMARK(InitialRequestText)->Unit(benchmark::kMicrosecond);

// The floor: simdjson's DOM parse of the same bytes with a parser kept across iterations.
void BareDomParse(benchmark::State& state)
{
    const std::string reply = MakeReply();
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(reply);
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    wnx::bench::CountAllocations(state, before);
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BareDomParse)->Unit(benchmark::kMicrosecond);

// Every value read once; keys unescaped, strings copied, numbers parsed.
bool WalkAll(simdjson::ondemand::value value)
{
    simdjson::ondemand::json_type type{};
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
    case simdjson::ondemand::json_type::array:
        for (auto next : value.get_array()) {
            simdjson::ondemand::value element;
            if (std::move(next).get(element) != simdjson::SUCCESS || !WalkAll(element)) return false;
        }
        return true;
    case simdjson::ondemand::json_type::object:
        for (auto next : value.get_object()) {
            simdjson::ondemand::field field;
            std::string_view key;
            if (std::move(next).get(field) != simdjson::SUCCESS ||
                field.unescaped_key().get(key) != simdjson::SUCCESS || !WalkAll(field.value()))
                return false;
        }
        return true;
    case simdjson::ondemand::json_type::number: {
        simdjson::ondemand::number number;
        return value.get_number().get(number) == simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::string: {
        std::string_view text;
        return value.get_string().get(text) == simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::boolean: {
        bool flag = false;
        return value.get_bool().get(flag) == simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::null: {
        bool null = false;
        return value.is_null().get(null) == simdjson::SUCCESS;
    }
    }
    return false;
}

// The floor of a reader on simdjson's On-Demand API: every value of the same bytes read once.
void BareOnDemandWalk(benchmark::State& state)
{
    const std::string reply = MakeReply();
    simdjson::ondemand::parser parser;
    const simdjson::padded_string padded(reply);
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state) {
        simdjson::ondemand::document document;
        simdjson::ondemand::object root;
        bool ok = parser.iterate(padded).get(document) == simdjson::SUCCESS &&
                  document.get_object().get(root) == simdjson::SUCCESS;
        for (auto next : root) {
            if (!ok) break;
            simdjson::ondemand::field field;
            ok = std::move(next).get(field) == simdjson::SUCCESS && WalkAll(field.value());
        }
        if (!ok) {
            state.SkipWithError("walk failed");
            break;
        }
    }
    wnx::bench::CountAllocations(state, before);
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BareOnDemandWalk)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    wnx::bench::RatioReporter reporter(wnx::bench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe start-up query against simdjson's bare parse of the same reply, processor time per reply:\n");
    reporter.PrintRatio("render + read / bare parse", "InitialRequest/RenderAndRead", "BareDomParse");
    reporter.PrintRatio("read / bare parse", "InitialRequest/ReadOnly", "BareDomParse");
    reporter.PrintRatio("On-Demand walk / bare parse", "BareOnDemandWalk", "BareDomParse");
    benchmark::Shutdown();
    return 0;
}
