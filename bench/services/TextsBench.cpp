// Costs of the text services: importing the built-in localisation, translating a term, the
// number and time texts, placeholder filling, and an icon look-up in a loaded atlas.

#include "services/LocalizationLoader.h"
#include "services/LocalizationManager.h"
#include "services/SpritesProvider.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The text helpers are timed one call per pass, with their results kept alive by DoNotOptimize.
// Cases that need terms call LoadTerms first, which resets the engine and imports the built-in
// copy; the number and game-time cases run without it. The import case repeats that import inside
// its loop.
const std::string& BuiltInCopy()
{
    // Loaded on the first call and kept for the life of the process, so later imports do not pay
    // for the load. If the resource yields no text, this stays an empty string.
    static const std::string text = engine::Resources::LoadText(LocalizationLoader::ResourceName).value_or("");
    return text;
}

void LoadTerms()
{
    // The reset must come first, so that the import fills the state the benchmark then uses.
    engine::Engine::Reset();
    LocalizationLoader::InitSource(BuiltInCopy());
}

void BM_Localization_ImportBuiltInCopy(benchmark::State& state)
{
    engine::Engine::Reset();
    for (auto _ : state) {
        // Each pass starts from a reset manager instead of importing over the terms of the last
        // one. The reset is timed too.
        Localization::LocalizationManager::Reset();
        benchmark::DoNotOptimize(LocalizationLoader::InitSource(BuiltInCopy()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BuiltInCopy().size()));
}
BENCHMARK(BM_Localization_ImportBuiltInCopy);

void BM_TextProvider_Translate(benchmark::State& state)
{
    LoadTerms();
    for (auto _ : state) benchmark::DoNotOptimize(TextProvider::Translate("Reward_Popup_Message_Friend_Gift_Received"));
}
BENCHMARK(BM_TextProvider_Translate);

void BM_TextProvider_TranslateMissing(benchmark::State& state)
{
    LoadTerms();
    // Follows the path of an absent term, to set beside the successful look-up above.
    for (auto _ : state) benchmark::DoNotOptimize(TextProvider::Translate("No_Such_Term_Anywhere"));
}
BENCHMARK(BM_TextProvider_TranslateMissing);

void BM_TextProvider_RoundNumber(benchmark::State& state)
{
    std::uint32_t n = 1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextProvider::RoundNumber(static_cast<std::int32_t>(n % 2000000000u)));
        // Varies the number on each pass: 1234567 is followed by 8641982. Unsigned overflow wraps
        // by definition, and the modulo above keeps the value within the range of int32.
        n = n * 7u + 13u;
    }
}
BENCHMARK(BM_TextProvider_RoundNumber);

void BM_TextProvider_TournamentTimeLeft(benchmark::State& state)
{
    LoadTerms();
    using namespace std::chrono_literals;
    // 49 h 30 min is two days, one hour and 30 minutes, so the span has a part in each of the
    // three units.
    for (auto _ : state) benchmark::DoNotOptimize(TextProvider::GetTournamentTimeLeft(49h + 30min));
}
BENCHMARK(BM_TextProvider_TournamentTimeLeft);

void BM_StringHelper_TranslateSafeFormat(benchmark::State& state)
{
    LoadTerms();
    for (auto _ : state) benchmark::DoNotOptimize(StringHelper::TranslateSafeFormat("Error_QuitGame", {"no connection"}));
}
BENCHMARK(BM_StringHelper_TranslateSafeFormat);

void BM_TimeFormatter_GameTime(benchmark::State& state)
{
    float t = 0.f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimeFormatterHelper::GetFormattedGameTime(t));
        // Moves the time on, so the formatter does not get the same value on each pass.
        t += 0.37f;
    }
}
BENCHMARK(BM_TimeFormatter_GameTime);

void BM_SpritesProvider_CachedIcon(benchmark::State& state)
{
    engine::Engine::Reset();
    // A different icon is requested first, so the set-up it triggers is done before timing starts.
    SpritesProvider::GetMinigameIcon("TrayGame");
    for (auto _ : state) benchmark::DoNotOptimize(SpritesProvider::GetMaterialIcon("universalTimeSlow"));
}
BENCHMARK(BM_SpritesProvider_CachedIcon);

} // namespace
