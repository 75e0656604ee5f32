// A leaderboard of 1,000 rows scrolling: each frame the content moves on and the list's layout
// pass walks every entry, handing rows that leave the view back to the pool and binding the ones
// that come in. "allocs/op" counts heap allocations per frame.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "lobby/screens/LeaderboardScrollController.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lobby::Screens::LeaderboardScrollController;
using Lobby::Screens::LeaderboardUser;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

LeaderboardScrollController* OpenBoard(int rows)
{
    engine::Engine::Reset();
    auto* root = engine::GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    canvas->GetTransform()->SetParent(root->GetTransform(), false);
    LeaderboardScrollController* list = LeaderboardScrollController::Build(canvas->GetTransform(), "Leaderboard", {1000.f, 700.f});
    container->Load();
    container->Appropriate(root);
    container->DependancyStart();
    std::vector<LeaderboardUser> board(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        LeaderboardUser& row = board[static_cast<std::size_t>(i)];
        row.Id = 1000 + i;
        row.Position = i + 1;
        row.Nickname = "Pl" + std::to_string(i);
        row.TotalPoints = 100000 - i;
        row.Shift = i % 3 - 1;
    }
    list->SetData(board, nullptr);
    engine::Engine::RunFrames(2);
    return list;
}

// The view scrolls down and back up by a row and a half per frame; each frame is a whole
// engine frame (the scroll view's notice, the layout pass, the UI update).
void BM_Leaderboard_ScrollFrame(benchmark::State& state)
{
    LeaderboardScrollController* list = OpenBoard(static_cast<int>(state.range(0)));
    engine::RectTransform* content = list->data.scrollRect->Content();
    const float bottom = static_cast<float>(state.range(0) - 10) * 100.f;
    float y = 0.f;
    float step = 150.f;
    // One sweep first, so that the pool holds every row the view needs.
    for (; y < bottom; y += step) {
        content->SetAnchoredPosition({0.f, y});
        engine::Engine::Step(1.f / 60.f);
    }
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        y += step;
        if (y < 0.f || y > bottom) step = -step;
        content->SetAnchoredPosition({0.f, y});
        engine::Engine::Step(1.f / 60.f);
    }
    CountAllocations(state, before);
    engine::Engine::Reset();
}
BENCHMARK(BM_Leaderboard_ScrollFrame)->Arg(1000);

} // namespace
