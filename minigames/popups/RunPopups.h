#pragma once
// The framework's popups over a minigame scene, added by one call from each game's scene
// builder: the rules, the 3-2-1 countdown, the pause popup, the challenge clock and the
// tournament countdown (shown only when something feeds it); the continue and result popups of
// both modes; the counters the money flies to and the purchase overlay the no-ticket continue
// sells through. The call also gives the scene the lobby's spend-and-launch road (the result
// popups play again through it) and refills the scene container's lists.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "frame/Dependency.h"
#include "lobby/screens/StoreScreens.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/popups/LobbyRoads.h"

#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine
namespace Lobby::Shell {
class ResourceSpendViewController;
}
namespace Lobby::Screens {
class SpecialOfferPopupViewController;
class StoreProceedingsView;
} // namespace Lobby::Screens
namespace Minigames::Framework {
class GameRulesPopup;
class GameStartCountdownPopup;
class GamePausedPopup;
class MinigameChallengeEndTimer;
class MinigameBoostersPopup;
} // namespace Minigames::Framework

namespace Minigames::Popups {

class ChallengeContinuePopup;
class TrainingContinuePopup;
class ChallengeResultPopup;
class TrainingChallengeResultPopup;
class VellcourtTournamentsTimersPopup;

// Another run of the same scheduled game, paid through the scene's spend-and-launch road. A
// scene without that road reports the fail at once (no offer shown), so the popup goes back.
class SpendAndLaunchPlayAgainRoad final : public engine::Component,
                                          public MinigameCommons::IDependency,
                                          public MinigameCommons::ITypeProvider,
                                          public IMinigamePlayAgainRoad {
public:
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override {}
    void Dispose() override { _road = nullptr; }
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    void SpentTicketAndPlayMinigame(int scheduledGameId, std::string_view specialOfferPlace, FailAction onFail,
                                    std::string_view buttonType) override;
    void SpentTrainingTicketAndPlayMinigame(int scheduledGameId, std::string_view specialOfferPlace, FailAction onFail,
                                            std::string_view buttonType) override;

private:
    Lobby::Shell::ResourceSpendViewController* _road = nullptr;
};

// Tells the scene's special-offer popup that the run has its results, so that an offer raised
// during the run, or by a play-again without a token, is shown over them.
class MinigameEndOffers final : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<Lobby::Screens::SpecialOfferPopupViewController> offers;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override {}
    void Dispose() override {}
    bool Told() const { return run_.told; }

private:
    // A copy listens for a run of its own.
    struct Run {
        bool sawFinish = false;
        bool told = false;
        std::shared_ptr<const Framework::IMinigameResult> resultAtFinish;
    };
    engine::Fresh<Run> run_;
};

// The framework's in-run popups under `parent`, each in the window look of PopupWindows.h:
// "Rules" (Content/Window/Title, Text1..3, Image1..3, Play), "Countdown" (Content/Window/Count),
// "Paused" (Content/Window/Continue, Quit) and the small "EndTimer" window (Label).
struct InRunPopups {
    Framework::GameRulesPopup* rules = nullptr;
    Framework::GameStartCountdownPopup* countdown = nullptr;
    Framework::GamePausedPopup* paused = nullptr;
    Framework::MinigameChallengeEndTimer* endTimer = nullptr;
};
InRunPopups BuildInRunPopups(engine::Transform* parent);

// "ChallengeContinue" and "TrainingContinue" under `parent`: Content/Window/Score, Best,
// Countdown, Continue, Close, Quick; the challenge one's store tile "Tile" (with its Buy), shown on
// the no-ticket road; the training one's "NotEnough".
struct ContinuePopups {
    ChallengeContinuePopup* challenge = nullptr;
    TrainingContinuePopup* training = nullptr;
};
ContinuePopups BuildContinuePopups(engine::Transform* parent);

// "ChallengeResult" and "TrainingResult" under `parent`: Content/Window/Score, Best, Close,
// Quick, SeeResults, PlayAgain; the challenge one's Weekly and Praise, the training one's two
// roulette views' hints (AdsHint, PremiumHint) with the x2 button GoToRoulette they bring in.
struct ResultPopups {
    ChallengeResultPopup* challenge = nullptr;
    TrainingChallengeResultPopup* training = nullptr;
};
ResultPopups BuildResultPopups(engine::Transform* parent);

struct RunPopups {
    engine::Transform* canvas = nullptr;
    InRunPopups inRun;
    // Fed by a challenge run with the seconds left of its challenge.
    VellcourtTournamentsTimersPopup* tournamentsTimers = nullptr;
    Framework::MinigameBoostersPopup* boosters = nullptr;
    ContinuePopups continues;
    ResultPopups results;
    Lobby::Screens::StoreCounters counters;
    Lobby::Screens::SpecialOfferPopupViewController* offers = nullptr;
    Lobby::Screens::StoreProceedingsView* proceedings = nullptr;
};

class RunPopupsScene {
public:
    // The canvas the popups are drawn on, above the game's own.
    static constexpr std::string_view CanvasName = "RunPopupsCanvas";
    static constexpr int CanvasSortingOrder = 50;

    // Adds the popups on a canvas of their own under `sceneRoot`, the spend-and-launch road and
    // the play-again road over it (unless the root has them), and, when the root carries the
    // scene's container, refills that container's lists from the root.
    static RunPopups Add(engine::GameObject& sceneRoot);

    // Registers the scene `name`: a "SceneRoot" carrying the scene's container, the game built
    // under it by `build`, then the popups added.
    static void Register(std::string_view name, void (*build)(engine::Transform* root));
};

} // namespace Minigames::Popups
