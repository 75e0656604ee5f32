// Reading a start-up reply of about 100 KB into records, as the transport does after the
// start-up query: parse, then read the whole data object.

#include "server/model/JsonReader.h"
#include "server/model/Records.h"
#include "server/model/RecordsRoot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Lobby::Model::Generated;

// The test fixture with its lists repeated until the text is about 100 KB.
std::string MakeReply()
{
    // The source tree as the tests find it: $WNX_SOURCE_DIR, else the working folder. __FILE__
    // is relative to the build folder once the compiler cache rewrites paths.
    const char* source = std::getenv("WNX_SOURCE_DIR");
    const auto path = std::filesystem::path(source && *source ? source : ".") / "tests/server/model/fixtures/startup_reply.json";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    auto reply = JsonTree::parse(text.str(), nullptr, false);
    if (reply.is_discarded()) return {};
    auto& data = reply["data"];
    const auto grow = [](JsonTree& list, int copies) {
        const JsonTree first = list.at(0);
        for (int i = 1; i < copies; ++i) {
            JsonTree copy = first;
            if (copy.is_object() && copy.contains("id")) copy["id"] = i + 1000;
            list.push_back(copy);
        }
    };
    grow(data["rewards"], 40);
    grow(data["shopItems"], 40);
    grow(data["inboxMessages"], 40);
    grow(data["scheduledGames"], 14);
    grow(data["configuration"]["boosters"], 30);
    grow(data["configuration"]["wheelsLots"], 40);
    grow(data["adsLots"], 20);
    grow(data["premiumLots"], 20);
    grow(data["challenges"][0]["leaderboard"], 100);
    grow(data["challenges"], 3);
    return reply.dump();
}

void ReadStartupReply(benchmark::State& state)
{
    const std::string reply = MakeReply();
    if (reply.empty()) {
        state.SkipWithError("fixture not found (run from the project root or set WNX_SOURCE_DIR)");
        return;
    }
    for (auto _ : state) {
        auto document = JsonDocument::Parse(reply);
        auto root = ReadJson<RootQueryType>(*document->Root().Member("data"));
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(ReadStartupReply)->Unit(benchmark::kMicrosecond);

// The parse alone, to tell its share from the reading into records.
void ParseStartupReply(benchmark::State& state)
{
    const std::string reply = MakeReply();
    if (reply.empty()) {
        state.SkipWithError("fixture not found (run from the project root or set WNX_SOURCE_DIR)");
        return;
    }
    for (auto _ : state) {
        auto document = JsonDocument::Parse(reply);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(ParseStartupReply)->Unit(benchmark::kMicrosecond);

} // namespace
