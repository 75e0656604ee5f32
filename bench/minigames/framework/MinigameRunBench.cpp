// One frame of a minigame run in play: the manager's play time and input watch, the instance's
// score reported each frame, the HUD, the attempt indicators, the end clock and the boosters
// panel with a double-score booster draining. "allocs/op" counts heap allocations per frame.

#include "bench/support/AllocationCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "frame/MainEventHandler.h"
#include "ui/BoostersCollectBar.h"
#include "minigames/framework/MinigameBoosterActors.h"
#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/framework/MinigameViews.h"
#include "server/model/JsonReader.h"
#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveConfiguration.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Minigames::Framework;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

// The smallest game that keeps a run busy: it adds one point on every Update, so the score changes
// steadily while the other hooks do nothing, apart from restoring the time scale on continue.
class BenchGame : public MinigameInstance {
public:
    std::string MinigameName() const override { return "BenchGame"; }
    void OnStartGame() override {}
    void OnFinishGame() override {}
    void OnInvulnerabilityToggle(bool, float) override {}
    void OnContinueGame() override { engine::Time::SetTimeScale(1.f); }
    void Update() override { OnAddScore(1, nullptr); }
};

// Hands out the address of its own member, so the object has to outlive everything that holds the
// balance.
class Balance : public IUserBalanceSource {
public:
    Lobby::Model::Generated::BalanceReactive balance;
    Lobby::Model::Generated::BalanceReactive* UserBalance() override { return &balance; }
};

// Answers with a fixed end time, no user record and a local score of 0, and drops submitted
// scores, so the run needs no backend.
class Challenges : public IMinigameChallenges {
public:
    Lobby::Model::Generated::DateTime end;
    std::optional<Lobby::Model::Generated::DateTime> EndTime(std::string_view) const override { return end; }
    std::optional<ChallengeUserRecord> CurrentUserRecord(std::string_view) const override { return std::nullopt; }
    int GetLocalScore(const std::string&) const override { return 0; }
    void SubmitLocalScore(const std::string&, int) override {}
    void SubmitScore(const IMinigameLaunchArgs&, const std::string&, int) override {}
};

// Gives an object a fade with a single tween and returns the animation. The tween ignores the time
// scale, so it still plays when game time is slowed or stopped. The begin state is applied only
// after the tween list is filled, since that list is what it works from.
MBTweenAnimation* Fade(engine::GameObject* go)
{
    auto* animation = go->AddComponent<MBTweenAnimation>();
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, 0.2f);
    tween->ignoreTimeScale = true;
    animation->tweens = {{tween, 0.f, false}};
    animation->SetBeginStateImmediately();
    return animation;
}

void BM_MinigameRun_ActiveFrame(benchmark::State& state)
{
    engine::Engine::Reset();
    MainEventHandler::Initialize();
    Balance balance;
    balance.balance.GetBoosterCount("Universal", "DoubleScore")->SetValue(5);
    Lobby::Model::Generated::ConfigurationReactive configuration;
    const auto config = Lobby::Model::Generated::ParseJson<Lobby::Model::Generated::Configuration>(
        R"({"boosters":[{"boosterName":"DoubleScore","minigameKey":"Universal","tier":0,"id":1,"enabled":true},
                        {"boosterName":"TimeSlow","minigameKey":"Universal","tier":0,"id":2,"enabled":true}]})");
    configuration.CopyFrom(&config.Value());
    Challenges challenges;
    challenges.end = Lobby::Model::Generated::DateTime::FromUnixSeconds(1'800'003'600);
    Lobby::Server::ServerTimeController clock(Lobby::Model::Generated::DateTime::FromUnixSeconds(1'800'000'000),
                                              [] { return std::int64_t{0}; });
    MinigameLaunchArgs args;
    args.SetMode(MinigameMode::Challenge);

    auto* root = engine::GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
    container->Bind<IUserBalanceSource>(&balance);
    container->Bind<Lobby::Model::Generated::ConfigurationReactive>(&configuration);
    container->Bind<IMinigameChallenges>(&challenges);
    container->Bind<Lobby::Server::ServerTimeController>(&clock);
    container->Bind<MinigameLaunchArgs>(&args);

    auto* game = engine::GameObject::Create("BenchGame")->AddComponent<BenchGame>();
    game->GetTransform()->SetParent(root->GetTransform(), false);

    auto* canvas = engine::UiFactory::CreateCanvas("RunCanvas");
    auto* hudRect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Hud");
    auto* hud = hudRect->GetGameObject()->AddComponent<MinigameHUD>();
    hud->popupData.showHideAnimation = Fade(hudRect->GetGameObject());
    auto* attemptsRect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Attempts");
    auto* attempts = attemptsRect->GetGameObject()->AddComponent<GUIAttemptsCounterControl>();
    for (int i = 0; i < 3; ++i)
        attempts->data.failAttemptsAnimations.emplace_back(
            Fade(engine::UiFactory::CreateRect(attemptsRect, "Attempt" + std::to_string(i))->GetGameObject()));
    auto* clockRect = engine::UiFactory::CreateRect(canvas->GetTransform(), "EndClock");
    auto* endClock = clockRect->GetGameObject()->AddComponent<MinigameChallengeEndTimer>();
    endClock->data.secondsLeftLabel = engine::UiFactory::CreateText(clockRect, "Seconds", "");

    auto* panelRect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Boosters");
    auto* panel = panelRect->GetGameObject()->AddComponent<MinigameBoostersPopup>();
    panel->popupData.showHideAnimation = Fade(panelRect->GetGameObject());
    panel->data.boosterItemsLeftRoot = engine::UiFactory::CreateRect(panelRect, "Left");
    panel->data.boosterItemsRightRoot = engine::UiFactory::CreateRect(panelRect, "Right");
    auto* itemTemplate = engine::UiFactory::CreateRect(nullptr, "BoosterItem");
    itemTemplate->GetGameObject()->SetActive(false);
    auto* item = itemTemplate->GetGameObject()->AddComponent<MinigameBoostersPopupItem>();
    item->data.activationButton = engine::UiFactory::CreateButton(itemTemplate, "Activate", "");
    item->data.countText = engine::UiFactory::CreateText(itemTemplate, "Count", "");
    item->data.timerText = engine::UiFactory::CreateText(itemTemplate, "Timer", "");
    panel->data.boosterItemTemplate = itemTemplate->GetGameObject();

    auto* templates = engine::GameObject::Create("Templates");
    templates->SetActive(false);
    auto* doubleScore = engine::GameObject::Create("DoubleScore")->AddComponent<MinigameDoubleScoreBooster>();
    doubleScore->GetTransform()->SetParent(templates->GetTransform(), false);
    doubleScore->data.boosterName = "DoubleScore";
    doubleScore->data.modificators = {MinigameModificators::GoldVision};
    auto timings = std::make_shared<MinigameBoosterTimmings>();
    // Longer than the benchmark runs, so every measured frame has the booster draining.
    timings->BoosterTimings = {{"DoubleScore", 0, 1.0e6f, 5.f}};

    auto* manager = engine::GameObject::Create("MinigameManager")->AddComponent<MinigameManager>();
    manager->GetTransform()->SetParent(root->GetTransform(), false);
    manager->managerData.boosterActorsTemplates.emplace_back(doubleScore);
    manager->managerData.minigameBoosterTimmings = timings;
    manager->managerData.secondsOfNoInputForPause = 1'000'000;

    container->Load();
    container->Appropriate(root);
    container->Appropriate(canvas->GetGameObject());
    container->DependancyStart();
    manager->GameCountDownClosed();
    engine::Engine::RunFrames(30);
    if (auto* button = panel->GetBoosterItem(0)) button->ButtonPressHandler(false);
    engine::Engine::RunFrames(30);
    if (manager->MinigameState().Value() != MinigameStates::Active || manager->ScoreMultiplier().Value() != 2)
        state.SkipWithError("the run is not in play with a booster active");

    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before);
    benchmark::DoNotOptimize(manager->Score().Value());
    container->Dispose();
    engine::Engine::Reset();
}
BENCHMARK(BM_MinigameRun_ActiveFrame)->Unit(benchmark::kMicrosecond);

} // namespace
