#include "lobby/shell/MainViewSpinPart.h"

#include "engine/core/GameObject.h"
#include "lobby/logic/RouletteController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/shell/ResourceSpendViewController.h"
#include "services/AnalyticsAggregator.h"
#include "services/AudioConfig.h"
#include "services/SoundManager.h"

#include <string>

namespace Lobby::Shell {

void MainViewSpinPart::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                            rx::CompositeDisposable* lifetime)
{
    MainUIViewPart::DependencyInitialize(container, lifetime);
    run_.scheduledGamesController = container->GetService<Logic::ScheduledGamesController>();
    run_.resourceSpendViewController = container->GetService<ResourceSpendViewController>();
    run_.analyticsAggregator = container->GetService<Analytics::AnalyticsAggregator>();
    if (auto* roulettes = container->GetService<Logic::RoulettesController>()) {
        std::shared_ptr<Logic::RouletteController> ads;
        if (roulettes->RouletteControllers().TryGetValue(std::string(AdsWheel), ads))
            run_.adsRouletteController = dynamic_cast<Logic::AdsRouletteController*>(ads.get());
    }
    run_.diParams = container->GetService<DIParams>();
    const std::string_view tab = run_.diParams && !run_.diParams->RouletteType.empty()
                                     ? std::string_view(run_.diParams->RouletteType)
                                     : AdsWheel;
    if (engine::Button* button = data.returnToMinigameButton.Get())
        button->GetGameObject()->SetActive(run_.diParams && run_.diParams->ScheduledGameId > 0);
    SetRouletteTab(tab);

    run_.initialising = true;
    for (std::size_t i = 0; i < data.toggles.size(); ++i) {
        engine::Toggle* toggle = data.toggles[i].Toggle.Get();
        if (!toggle) continue;
        const engine::Ref<MainViewSpinPart> self(this);
        auto deliver = [self, i](bool on) {
            MainViewSpinPart* part = self.Get();
            if (!part || i >= part->data.toggles.size()) return;
            const ToggleSettings& settings = part->data.toggles[i];
            if (engine::GameObject* root = settings.RouletteRoot.Get()) root->SetActive(on);
            if (!on) return;
            if (auto* sound = part->Sound()) sound->PlaySound(Audio::AudioConfig::SoundTypes::TabSwitch);
            if (!part->run_.initialising && part->run_.analyticsAggregator)
                part->run_.analyticsAggregator->GetEvent(std::string(OpenEventPrefix) + settings.RouletteType).Send();
        };
        deliver(toggle->IsOn());
        const auto id = toggle->OnValueChanged().AddListener(deliver);
        const engine::Ref<engine::Toggle> watched(toggle);
        lifetime->Add(rx::Disposable::Create([watched, id] {
            if (engine::Toggle* t = watched.Get()) t->OnValueChanged().RemoveListener(id);
        }));
    }
    run_.initialising = false;

    if (engine::Button* button = data.returnToMinigameButton.Get())
        run_.returnListener = button->OnClick().AddListener([self = engine::Ref<MainViewSpinPart>(this)] {
            if (MainViewSpinPart* part = self.Get()) part->OnReturnToMinigameClick();
        });
}

void MainViewSpinPart::SetRouletteTab(std::string_view rouletteName)
{
    for (const ToggleSettings& settings : data.toggles) {
        const bool selected = settings.RouletteType == rouletteName;
        if (engine::Toggle* toggle = settings.Toggle.Get()) toggle->SetIsOn(selected);
        if (engine::GameObject* root = settings.RouletteRoot.Get()) root->SetActive(selected);
    }
}

void MainViewSpinPart::ShowWheel(bool pShow)
{
    for (const ToggleSettings& settings : data.toggles) {
        const engine::Toggle* toggle = settings.Toggle.Get();
        if (!toggle || !toggle->IsOn()) continue;
        if (engine::GameObject* root = settings.RouletteRoot.Get()) root->SetActive(pShow);
    }
}

void MainViewSpinPart::OnAppeared()
{
    MainUIViewPart::OnAppeared();
    if (run_.adsRouletteController) run_.adsRouletteController->UpdateSpinAvailability();
}

void MainViewSpinPart::OnDisabled()
{
    if (engine::Button* button = data.returnToMinigameButton.Get(); button && button->GetGameObject()->ActiveSelf())
        button->GetGameObject()->SetActive(false);
    MainUIViewPart::OnDisabled();
}

void MainViewSpinPart::OnReturnToMinigameClick()
{
    if (!run_.diParams || !run_.resourceSpendViewController) return;
    // By id through the road's checked overload: a game gone from the schedule is reported, not
    // dereferenced.
    run_.resourceSpendViewController->SpentTrainingTicketAndPlayMinigame(
        run_.diParams->ScheduledGameId, "RouletteReturnToMinigameButton", nullptr, nullptr, "back_to_the_game");
}

void MainViewSpinPart::Dispose()
{
    if (engine::Button* button = data.returnToMinigameButton.Get(); button && run_.returnListener)
        button->OnClick().RemoveListener(run_.returnListener);
    run_.returnListener = 0;
    MainUIViewPart::Dispose();
}

} // namespace Lobby::Shell
