/*
 * Shows the roulette whose tab is selected and, when DIParams carries a scheduled game id, a
 * button that starts that game. DependencyInitialize looks up the services, picks the starting tab
 * and then attaches the listeners; from there on the toggles drive which root is visible. A
 * service may be absent, so its users check for null first. The toggle listeners are removed
 * through the lifetime, the return button's through Dispose.
 */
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
    _scheduledGamesController = container->GetService<Logic::ScheduledGamesController>();
    _resourceSpendViewController = container->GetService<ResourceSpendViewController>();
    _analyticsAggregator = container->GetService<Analytics::AnalyticsAggregator>();
    if (auto* roulettes = container->GetService<Logic::RoulettesController>()) {
        std::shared_ptr<Logic::RouletteController> ads;
        if (roulettes->RouletteControllers().TryGetValue(std::string(AdsWheel), ads))
            _adsRouletteController = dynamic_cast<Logic::AdsRouletteController*>(ads.get());
    }
    _diParams = container->GetService<DIParams>();
    // A roulette named in DIParams takes precedence; without one the ads wheel opens.
    const std::string_view tab =
        _diParams && !_diParams->RouletteType.empty() ? std::string_view(_diParams->RouletteType) : AdsWheel;
    if (engine::Button* button = _returnToMinigameButton.Get())
        button->GetGameObject()->SetActive(_diParams && _diParams->ScheduledGameId > 0);
    // Runs before this part's toggle listeners are attached, so the starting choice does not reach
    // them as a change.
    SetRouletteTab(tab);

    // The flag holds back the analytics event while each toggle's starting state is delivered by
    // hand below; the tab sound is not held back.
    _initialising = true;
    for (std::size_t i = 0; i < _toggles.size(); ++i) {
        engine::Toggle* toggle = _toggles[i].Toggle.Get();
        if (!toggle) continue;
        const engine::Ref<MainViewSpinPart> self(this);
        // Captures the index rather than a pointer to the entry, so it survives a reallocation of
        // _toggles; the size check covers a list that has become shorter.
        auto deliver = [self, i](bool on) {
            MainViewSpinPart* part = self.Get();
            if (!part || i >= part->_toggles.size()) return;
            const ToggleSettings& settings = part->_toggles[i];
            if (engine::GameObject* root = settings.RouletteRoot.Get()) root->SetActive(on);
            if (!on) return;
            if (part->SoundManager) part->SoundManager->PlaySound(Audio::AudioConfig::SoundTypes::TabSwitch);
            if (!part->_initialising && part->_analyticsAggregator)
                part->_analyticsAggregator->GetEvent(std::string(OpenEventPrefix) + settings.RouletteType).Send();
        };
        deliver(toggle->IsOn());
        const auto id = toggle->OnValueChanged().AddListener(deliver);
        const engine::Ref<engine::Toggle> watched(toggle);
        // Holds the toggle by Ref, so nothing is removed if the toggle is gone before the lifetime
        // ends.
        lifetime->Add(rx::Disposable::Create([watched, id] {
            if (engine::Toggle* t = watched.Get()) t->OnValueChanged().RemoveListener(id);
        }));
    }
    _initialising = false;

    if (engine::Button* button = _returnToMinigameButton.Get())
        _returnListener = button->OnClick().AddListener([self = engine::Ref<MainViewSpinPart>(this)] {
            if (MainViewSpinPart* part = self.Get()) part->OnReturnToMinigameClick();
        });
}

// Sets the roots directly as well as the toggles, so it works before the listeners exist and for
// an entry without a toggle. A name that matches no entry turns every tab off.
void MainViewSpinPart::SetRouletteTab(std::string_view rouletteName)
{
    for (const ToggleSettings& settings : _toggles) {
        const bool selected = settings.RouletteType == rouletteName;
        if (engine::Toggle* toggle = settings.Toggle.Get()) toggle->SetIsOn(selected);
        if (engine::GameObject* root = settings.RouletteRoot.Get()) root->SetActive(selected);
    }
}

// The toggles keep their state, so ShowWheel(true) brings back the same roulette that
// ShowWheel(false) hid.
void MainViewSpinPart::ShowWheel(bool pShow)
{
    for (const ToggleSettings& settings : _toggles) {
        const engine::Toggle* toggle = settings.Toggle.Get();
        if (!toggle || !toggle->IsOn()) continue;
        if (engine::GameObject* root = settings.RouletteRoot.Get()) root->SetActive(pShow);
    }
}

void MainViewSpinPart::OnAppeared()
{
    MainUIViewPart::OnAppeared();
    if (_adsRouletteController) _adsRouletteController->UpdateSpinAvailability();
}

void MainViewSpinPart::OnDisabled()
{
    // DependencyInitialize decides whether this button shows; OnAppeared does not turn it on
    // again, so leaving the part withdraws the offer.
    if (engine::Button* button = _returnToMinigameButton.Get(); button && button->GetGameObject()->ActiveSelf())
        button->GetGameObject()->SetActive(false);
    MainUIViewPart::OnDisabled();
}

void MainViewSpinPart::OnReturnToMinigameClick()
{
    if (!_diParams || !_resourceSpendViewController) return;
    // By id through the road's checked overload: a game gone from the schedule is reported, not
    // dereferenced.
    _resourceSpendViewController->SpentTrainingTicketAndPlayMinigame(_diParams->ScheduledGameId,
                                                                     "RouletteReturnToMinigameButton", nullptr, nullptr,
                                                                     "back_to_the_game");
}

void MainViewSpinPart::Dispose()
{
    if (engine::Button* button = _returnToMinigameButton.Get(); button && _returnListener)
        button->OnClick().RemoveListener(_returnListener);
    // Zero stands for no listener, so a second Dispose does not try to remove it again.
    _returnListener = 0;
    MainUIViewPart::Dispose();
}

} // namespace Lobby::Shell
