#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::PlayerPrefs;

// A read is a hash look-up in the cache, whatever the number of keys.
void BM_GetInt(benchmark::State& state)
{
    engine::ScopedPrefsFolder folder;
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("key117"));
}
BENCHMARK(BM_GetInt);

// An unchanged value is not written again.
void BM_SetIntUnchanged(benchmark::State& state)
{
    engine::ScopedPrefsFolder folder;
    PlayerPrefs::SetInt("score", 1);
    for (auto _ : state) PlayerPrefs::SetInt("score", 1);
}
BENCHMARK(BM_SetIntUnchanged);

// A changed value is one committed SQLite transaction (WAL, no fsync per commit).
void BM_SetIntWriteThrough(benchmark::State& state)
{
    engine::ScopedPrefsFolder folder;
    int value = 0;
    for (auto _ : state) PlayerPrefs::SetInt("score", ++value);
}
BENCHMARK(BM_SetIntWriteThrough);

void BM_SetStringWriteThrough(benchmark::State& state)
{
    engine::ScopedPrefsFolder folder;
    std::string text(200, 'x');
    int value = 0;
    for (auto _ : state) {
        text[++value % text.size()] ^= 1;
        PlayerPrefs::SetString("active_offer", text);
    }
}
BENCHMARK(BM_SetStringWriteThrough);

// Opening reads every row into the cache.
void BM_OpenWith200Keys(benchmark::State& state)
{
    engine::ScopedPrefsFolder folder;
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
    for (auto _ : state) folder.Reopen();
}
BENCHMARK(BM_OpenWith200Keys);

} // namespace
