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
#include "tests/support/StartUpReply.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using Lobby::Server::HttpTransport;
using Lobby::Server::ReplyReader;
using Lobby::Server::ServerProtocol;

using wnx::test::StartUpReply;

// The reply read as the transport reads it, with or without rendering the query text first.
void InitialRequest(benchmark::State& state, bool render)
{
    HttpTransport::Response response;
    response.Data = StartUpReply();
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
        // Overwritten on each pass, so the counter shows the size of one text, not a sum.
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
    const std::string reply = StartUpReply();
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
    const std::string reply = StartUpReply();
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
