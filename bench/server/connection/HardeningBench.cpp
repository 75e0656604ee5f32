// What a hostile server can cost the client: a frame of nothing but brackets, and a large reply
// with the most bad members the reader skips.

#include "bench/support/AllocationCounter.h"
#include "server/connection/HttpTransport.h"
#include "server/connection/PhoenixSocket.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace Lobby::Server;
namespace Model = Lobby::Model::Generated;

// Two cases feed extreme or partly malformed text to the client's decoders and report time, bytes
// per second and allocations. Each builds its input once, before it takes the allocation snapshot,
// so only the decoding is counted. The first hands a run of opening brackets to Phoenix::Decode;
// the second sends a well-formed reply through ReplyReader, with Item and Bag as the records to
// fill.
void DecodeBracketFrame(benchmark::State& state)
{
    // The argument is in MiB: 16 << 20 gives 16,777,216 brackets, none of them ever closed.
    const std::string text(static_cast<std::size_t>(state.range(0)) << 20, '[');
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(Phoenix::Decode(text));
    wnx::bench::CountAllocations(state, before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(DecodeBracketFrame)->Arg(16)->Unit(benchmark::kMillisecond);

struct Item {
    int Id = -1;
    std::string Name;
    std::vector<int> Values;
    static constexpr auto JsonFields()
    {
        return std::tuple{Model::JsonMember("id", &Item::Id), Model::JsonMember("name", &Item::Name),
                          Model::JsonMember("values", &Item::Values)};
    }
};

struct Bag {
    std::vector<Item> Items;
    static constexpr auto JsonFields() { return std::tuple{Model::JsonMember("items", &Bag::Items)}; }
};

// About 1 MB per 8,000 items, with 32 bad members spread over them.
std::string BagReply(int items)
{
    std::string text = R"({"data":{"bag":{"items":[)";
    for (int i = 0; i < items; ++i) {
        if (i)
            text += ',';
        // Bad items sit in the middle of 32 equal stretches: 8,000 items give a step of 250 and an
        // offset of 125, so 125, 375 and so on up to 7,875. Fewer than 32 items would make the
        // step zero and the modulo undefined.
        const bool bad = i % (items / 32) == items / 64;
        // The bad id is a string where Item::Id is an int, so the text stays valid JSON and only
        // the member is wrong.
        text += bad ? std::string(R"({"id":"x")") : R"({"id":)" + std::to_string(i);
        text += R"(,"name":"item name number )" + std::to_string(i)
                + R"(","values":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30]})";
    }
    return text + "]}}}";
}

void ReadReplyWith32BadMembers(benchmark::State& state)
{
    // An empty sink keeps log output out of the timing. It outlives this function unless it is
    // replaced, hence the SetSink at the end.
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    const HttpTransport::Response response{BagReply(static_cast<int>(state.range(0))), 200};
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state) {
        ReplyReader<Bag> reader;
        reader.Read(&response, false, "bag");
        benchmark::DoNotOptimize(reader.Summary().Error);
    }
    wnx::bench::CountAllocations(state, before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(response.Data->size()));
    engine::Log::SetSink({});
}
BENCHMARK(ReadReplyWith32BadMembers)->Arg(8000)->Arg(120000)->Unit(benchmark::kMillisecond);

} // namespace
