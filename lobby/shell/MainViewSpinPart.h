#pragma once
// The Spin part: one tab per roulette wheel (a toggle and the root its wheel lives under). It
// opens the tab its scene parameter names ("ads" without one), refreshes the ads wheel's
// availability each time it has appeared, and after a training game whose result popup sent the
// player here offers a button that plays the same game again with a training ticket, until the
// part is first left.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/SpinPartParams.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class AdsRouletteController;
class ScheduledGamesController;
} // namespace Lobby::Logic

namespace Lobby::Shell {

class ResourceSpendViewController;

class MainViewSpinPart : public MainUIViewPart {
public:
    static constexpr std::string_view AdsWheel = "ads";
    static constexpr std::string_view PremiumWheel = "premium";
    static constexpr std::string_view OpenEventPrefix = "roulette_open_";

    struct ToggleSettings {
        std::string RouletteType;
        engine::Ref<engine::Toggle> Toggle;
        engine::Ref<engine::GameObject> RouletteRoot;
    };

    // The lobby scene parameter of whoever returns here from a minigame: the very type the
    // training results send, since the container finds a parameter by its type alone. An empty
    // RouletteType means "ads"; a ScheduledGameId above 0 offers that game again.
    using DIParams = MainViewSpinPartDIParams;

    struct Data {
        std::vector<ToggleSettings> toggles;
        engine::Ref<engine::Button> returnToMinigameButton;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    MainViewSpinPart() { partData.partType = PartTypes::Spin; }
    MainViewSpinPart(const MainViewSpinPart& other) = default;

    // The tab of exactly that name on, every other off (all off for an unknown name).
    void SetRouletteTab(std::string_view rouletteName);
    // The wheels of the tabs that are on.
    void ShowWheel(bool pShow);
    void OnReturnToMinigameClick();

    void OnDisabled() override;
    void OnAppeared() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;

private:
    struct Run {
        Logic::AdsRouletteController* adsRouletteController = nullptr;
        const DIParams* diParams = nullptr;
        Logic::ScheduledGamesController* scheduledGamesController = nullptr;
        ResourceSpendViewController* resourceSpendViewController = nullptr;
        Analytics::AnalyticsAggregator* analyticsAggregator = nullptr;
        bool initialising = false;
        engine::UIEvent<>::Id returnListener{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Shell
