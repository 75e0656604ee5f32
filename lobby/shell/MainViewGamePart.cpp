#include "lobby/shell/MainViewGamePart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/DependancyContainer.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/shell/MainViewPipScroll.h"

namespace Lobby::Shell {

void MainViewGamePart::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                            rx::CompositeDisposable* lifetime)
{
    MainUIViewPart::DependencyInitialize(container, lifetime);
    run_.dependancyContainer = MinigameCommons::ContainerHandle(container, lifetime);
    for (const MinigamePrototype& prototype : data.prototypes)
        if (engine::GameObject* go = prototype.Prototype.Get()) go->SetActive(false);
    auto* schedule = container->GetService<Logic::ScheduledGamesController>();
    if (!schedule) return;
    const engine::Ref<MainViewGamePart> self(this);
    schedule->OnListUpdated()
        .Subscribe([self](const Logic::ScheduledGamesController::ScheduledGameCollection* games) {
            if (MainViewGamePart* part = self.Get(); part && games) part->OnListUpdated(*games);
        })
        .AddTo(*lifetime);
    OnListUpdated(schedule->ScheduledGames());
}

void MainViewGamePart::OnListUpdated(const rx::ReactiveCollection<StartMinigameButton::ScheduledGame>& schedule)
{
    EnableLayoutGroups(GetTransform());
    for (const engine::Ref<StartMinigameButton>& button : run_.minigameButtons)
        if (StartMinigameButton* b = button.Get(); b && run_.dependancyContainer)
            run_.dependancyContainer->Destroy(b->GetGameObject());
    run_.minigameButtons.clear();

    for (int i = 0; i < schedule.Count(); ++i) {
        const StartMinigameButton::ScheduledGame& game = schedule[i];
        if (!game) continue;
        const std::optional<std::string>& key = game->Minigame.Key().Value();
        const std::optional<std::string>& name = game->Minigame.Name().Value();
        const bool training = i > 0;
        const engine::GameObject* templ = nullptr;
        for (const std::optional<std::string>* wanted : {&key, &name}) {
            if (!wanted->has_value()) continue;
            for (const MinigamePrototype& prototype : data.prototypes)
                if (prototype.IsTraining == training && prototype.MinigameName == **wanted && prototype.Prototype) {
                    templ = prototype.Prototype.Get();
                    break;
                }
            if (templ) break;
        }
        if (!templ || !run_.dependancyContainer) continue;
        // Made in the list: a copy made at the root would keep the canvas's scale in its own and
        // show at half size once moved into the list.
        engine::GameObject* copy = run_.dependancyContainer->Instantiate(templ, data.minigamesListContent.Get(), false);
        auto* button = copy ? copy->GetComponent<StartMinigameButton>() : nullptr;
        if (!button) continue;
        copy->SetActive(true);
        button->Init(game, i);
        run_.minigameButtons.emplace_back(button);
    }

    if (MainViewPipScroll* pips = data.pipScroll.Get()) {
        std::vector<StartMinigameButton*> buttons;
        buttons.reserve(run_.minigameButtons.size());
        for (const engine::Ref<StartMinigameButton>& button : run_.minigameButtons) buttons.push_back(button.Get());
        pips->OnListUpdated(buttons);
    }
    // Not the part's pending wait: a rebuild's freeze runs even when the part is left meanwhile.
    if (!run_.rebuildFreeze.IsEmpty()) run_.rebuildFreeze.Dispose();
    run_.rebuildFreeze = FreezeAfterLayout(nullptr);
}

void MainViewGamePart::HighlightGameButton(StartMinigameButton* button, std::function<void()> onComplete)
{
    MainViewPipScroll* pips = data.pipScroll.Get();
    if (!button || !onComplete || !pips) return;
    pips->ScrollToButton(button, std::move(onComplete));
}

// The caller owns the returned handle; disposing it cancels both the freeze and `then`. `then`
// runs even when the freeze skipped an inactive part.
rx::Disposable MainViewGamePart::FreezeAfterLayout(std::function<void()> then)
{
    const engine::Ref<MainViewGamePart> self(this);
    // A frame timer counts from the frame it is subscribed in (the next one, between frames):
    // the first tick is that frame, the freeze the one after.
    return rx::TimerFrame(LayoutFrames - 1).Subscribe([self, then = std::move(then)](std::int64_t) {
        MainViewGamePart* part = self.Get();
        if (!part) return;
        part->DisableLayoutGroups(part->GetTransform());
        if (then) then();
    });
}

void MainViewGamePart::SetMainView(MainUIView* mainView)
{
    MainUIViewPart::SetMainView(mainView);
    EnableLayoutGroups(GetTransform());
    const engine::Ref<MainViewGamePart> self(this);
    if (!run_.setMainViewFreeze.IsEmpty()) run_.setMainViewFreeze.Dispose();
    run_.setMainViewFreeze = FreezeAfterLayout([self] {
        if (MainViewGamePart* part = self.Get()) part->run_.layoutsResolved = true;
    });
}

void MainViewGamePart::StopPendingWait()
{
    if (!run_.enabledDisposable.IsEmpty()) run_.enabledDisposable.Dispose();
}

void MainViewGamePart::OnAppeared()
{
    MainUIViewPart::OnAppeared();
    StopPendingWait();
    if (run_.layoutsResolved) return;
    EnableLayoutGroups(GetTransform());
    // The layout is computed within two frame ticks, and the freeze itself resolves it; waiting
    // for a resolution that nothing else brings would keep the layout live for good.
    run_.enabledDisposable = FreezeAfterLayout(nullptr);
}

void MainViewGamePart::OnDisabled()
{
    StopPendingWait();
    if (run_.layoutsResolved) {
        MainUIViewPart::OnDisabled();
        return;
    }
    const engine::Ref<MainViewGamePart> self(this);
    run_.enabledDisposable = FreezeAfterLayout([self] {
        if (MainViewGamePart* part = self.Get()) part->MainUIViewPart::OnDisabled();
    });
}

void MainViewGamePart::EnableLayoutGroups(engine::Transform* t)
{
    if (!t || !t->GetGameObject()->ActiveInHierarchy()) {
        run_.layoutsResolved = false;
        return;
    }
    for (int i = 0; i < t->ChildCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        engine::GameObject* go = child->GetGameObject();
        if (auto* group = go->GetComponent<engine::LayoutGroup>()) group->SetEnabled(true);
        if (auto* fitter = go->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(true);
        EnableLayoutGroups(child);
    }
}

void MainViewGamePart::DisableLayoutGroups(engine::Transform* t)
{
    if (!t || !t->GetGameObject()->ActiveInHierarchy()) return;
    for (int i = 0; i < t->ChildCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        engine::GameObject* go = child->GetGameObject();
        if (auto* fitter = go->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
        if (auto* group = go->GetComponent<engine::LayoutGroup>()) group->SetEnabled(false);
        DisableLayoutGroups(child);
    }
    if (t == GetTransform()) run_.layoutsResolved = true;
}

void MainViewGamePart::Dispose()
{
    StopPendingWait();
    for (rx::Disposable* wait : {&run_.rebuildFreeze, &run_.setMainViewFreeze})
        if (!wait->IsEmpty()) wait->Dispose();
    for (const engine::Ref<StartMinigameButton>& button : run_.minigameButtons)
        if (StartMinigameButton* b = button.Get(); b && run_.dependancyContainer)
            run_.dependancyContainer->Destroy(b->GetGameObject());
    MainUIViewPart::Dispose();
}

} // namespace Lobby::Shell
