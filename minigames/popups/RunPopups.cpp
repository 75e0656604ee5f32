/*
 * Builds the popup layer of a minigame scene in code and ties it to the scene root. Control starts
 * in the scene builder that Register stores: it creates the root and its container, lets the game
 * build itself, then calls Add. Add puts the two spend roads on the root, creates the canvas, runs
 * the popup builders in drawing order and refills the container last, once everything it has to
 * find exists. The builders create widgets and hand them to the popups through their fields, so
 * what a popup does with them stays in its own class.
 */
#include "minigames/popups/RunPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "lobby/screens/StoreProceedingsView.h"
#include "lobby/screens/StoreView.h"
#include "lobby/shell/ResourceSpendViewController.h"
#include "minigames/framework/MinigameViews.h"
#include "minigames/popups/ContinuePopups.h"
#include "minigames/popups/ResultPopups.h"
#include "minigames/popups/VellcourtTournamentsTimersPopup.h"

#include <string>

namespace Minigames::Popups {
namespace {

using engine::UiFactory;
using Lobby::Screens::PassLabel;
using Lobby::Screens::RealTimeFade;

// A full-screen popup whose content (everything pressable) is off while it is hidden.
template <class T>
T* MakePopup(engine::Transform* parent, const std::string& name)
{
    auto* rect = UiFactory::CreateRect(parent, name, {1080.f, 1920.f});
    auto* content = UiFactory::CreateRect(rect, "Content", {1080.f, 1920.f});
    // The fade drives the outer rect and switches Content. The popup component below sits on that
    // outer rect, so switching Content off does not take the popup itself down with it.
    MBTweenAnimation* animation = RealTimeFade(rect->GetGameObject(), 0.1f, content->GetGameObject());
    auto* popup = rect->GetGameObject()->AddComponent<T>();
    popup->showHideAnimation = animation;
    return popup;
}

// Works only on popups made by MakePopup: the lookup is by name, so the string here and the one
// given to CreateRect there must stay the same.
engine::Transform* Content(engine::Component* popup) { return popup->GetTransform()->Find("Content"); }

engine::Button* PopupButton(engine::Component* popup, const std::string& name, glm::vec2 at)
{
    engine::Button* button = UiFactory::CreateButton(Content(popup), name, name, {200.f, 80.f});
    // The cast is unchecked and relies on UiFactory giving every button a RectTransform.
    static_cast<engine::RectTransform*>(button->GetTransform())->SetAnchoredPosition(at);
    return button;
}

engine::Text* PopupLabel(engine::Component* popup, const std::string& name) { return PassLabel(Content(popup), name); }

// The animation gets a new rect of its own under Content. Labels and buttons are siblings of that
// rect, not children, so this fade does not carry them along.
MBTweenAnimation* InnerFade(engine::Component* popup, const std::string& name)
{
    return RealTimeFade(UiFactory::CreateRect(Content(popup), name)->GetGameObject());
}

} // namespace

// ---- the play-again road

void SpendAndLaunchPlayAgainRoad::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                       rx::CompositeDisposable*)
{
    _road = container->GetService<Lobby::Shell::ResourceSpendViewController>();
}

std::vector<MinigameCommons::ServiceRef> SpendAndLaunchPlayAgainRoad::GetTypes()
{
    // Published under the interface, which is the type the result popups hold, so they never
    // depend on this class or on the lobby controller behind it.
    return {MinigameCommons::ServiceRef::Of<IMinigamePlayAgainRoad>(this)};
}

void SpendAndLaunchPlayAgainRoad::SpentTicketAndPlayMinigame(int scheduledGameId, std::string_view specialOfferPlace,
                                                             FailAction onFail, std::string_view buttonType)
{
    // The fail action runs before this call returns, so a caller must have its own state settled
    // before it asks for another run. An empty action is allowed and skipped.
    if (!_road) {
        if (onFail) onFail(false);
        return;
    }
    // The views are copied into strings, so the road does not depend on the caller's buffers. The
    // fail action is moved away and must not be used after this line.
    _road->SpentTicketAndPlayMinigame(scheduledGameId, std::string(specialOfferPlace), nullptr, std::move(onFail),
                                      std::string(buttonType));
}

void SpendAndLaunchPlayAgainRoad::SpentTrainingTicketAndPlayMinigame(int scheduledGameId,
                                                                     std::string_view specialOfferPlace,
                                                                     FailAction onFail, std::string_view buttonType)
{
    // The same contract as the ticket version above, with the training method of the road. A
    // change to the no-road handling belongs in both.
    if (!_road) {
        if (onFail) onFail(false);
        return;
    }
    _road->SpentTrainingTicketAndPlayMinigame(scheduledGameId, std::string(specialOfferPlace), nullptr,
                                              std::move(onFail), std::string(buttonType));
}

// ---- builders

InRunPopups BuildInRunPopups(engine::Transform* parent)
{
    InRunPopups popups;
    popups.rules = MakePopup<Framework::GameRulesPopup>(parent, "Rules");
    popups.rules->_title = PopupLabel(popups.rules, "Title");
    // The texts are stored in creation order: i = 1 creates "Text1" and puts it at index 0, i = 3
    // creates "Text3" at index 2.
    for (int i = 1; i <= 3; ++i) popups.rules->_tutorialText.emplace_back(PopupLabel(popups.rules, "Text" + std::to_string(i)));
    popups.rules->_playButton = PopupButton(popups.rules, "Play", {0.f, -600.f});

    popups.countdown = MakePopup<Framework::GameStartCountdownPopup>(parent, "Countdown");
    popups.countdown->_countdownText = PopupLabel(popups.countdown, "Count");

    popups.paused = MakePopup<Framework::GamePausedPopup>(parent, "Paused");
    // The pause popup's buttons are connected here and not stored in fields, unlike the Play
    // button above, which is only handed over to its popup.
    PopupButton(popups.paused, "Continue", {0.f, 0.f})
        ->OnClick()
        .AddListener(popups.paused, &Framework::GamePausedPopup::OnContinuePressed);
    PopupButton(popups.paused, "Quit", {0.f, -300.f})->OnClick().AddListener(popups.paused, &Framework::GamePausedPopup::OnQuitPressed);

    // The clock is not made by MakePopup and has no Content child, so PopupLabel and InnerFade
    // cannot be used on it. Its label and alert hang directly on its own rect.
    auto* clock = UiFactory::CreateRect(parent, "EndTimer", {300.f, 100.f});
    clock->SetAnchoredPosition({0.f, 700.f});
    popups.endTimer = clock->GetGameObject()->AddComponent<Framework::MinigameChallengeEndTimer>();
    popups.endTimer->_secondsLeftLabel = PassLabel(clock, "Label");
    popups.endTimer->_showAnimation = RealTimeFade(clock->GetGameObject());
    // The alert fades on a separate child rect, so it and the show animation do not drive the same
    // object.
    popups.endTimer->_timeRunningOutAnimation = RealTimeFade(UiFactory::CreateRect(clock, "Alert")->GetGameObject());
    return popups;
}

ContinuePopups BuildContinuePopups(engine::Transform* parent)
{
    // Takes the base type, so both continue popups get the same names and positions. It needs
    // Content to exist, so it runs right after MakePopup.
    auto common = [](ContinuePopup* popup) {
        popup->_currentScoreText = PopupLabel(popup, "Score");
        popup->_bestScoreText = PopupLabel(popup, "Best");
        popup->_continueCountdownText = PopupLabel(popup, "Countdown");
        popup->_continueButton = PopupButton(popup, "Continue", {0.f, -300.f});
        popup->_closeButton = PopupButton(popup, "Close", {300.f, 800.f});
        popup->_quickShowButton = PopupButton(popup, "Quick", {-300.f, 800.f});
        popup->_confirmButtonShowAnimation = InnerFade(popup, "ConfirmAnim");
        popup->_moveScoreAnimation = InnerFade(popup, "MoveScoreAnim");
        popup->_moveContinueAnimation = InnerFade(popup, "MoveContinueAnim");
    };
    ContinuePopups popups;
    popups.challenge = MakePopup<ChallengeContinuePopup>(parent, "ChallengeContinue");
    common(popups.challenge);
    Lobby::Screens::StoreItemView* tile = Lobby::Screens::BuildStoreCard(Content(popups.challenge), "Tile");
    static_cast<engine::RectTransform*>(tile->GetTransform())->SetAnchoredPosition({0.f, 300.f});
    popups.challenge->_purchaseButton = tile;
    popups.challenge->_purchaseButtonAnimation = InnerFade(popups.challenge, "TileAnim");

    popups.training = MakePopup<TrainingContinuePopup>(parent, "TrainingContinue");
    common(popups.training);
    popups.training->_continueButtonTextLabel = PopupLabel(popups.training, "ContinueLabel");
    popups.training->_showNotEnoughTicketsText = PopupLabel(popups.training, "NotEnough");
    popups.training->_showNotEnoughTicketsAnimation = InnerFade(popups.training, "NotEnoughAnim");
    return popups;
}

ResultPopups BuildResultPopups(engine::Transform* parent)
{
    // Shared by both result popups through their base class. Widgets that only one mode has are
    // added after this call.
    auto common = [](ResultPopupBase* popup) {
        popup->_currentScoreText = PopupLabel(popup, "Score");
        popup->_bestScoreText = PopupLabel(popup, "Best");
        popup->_closeButton = PopupButton(popup, "Close", {300.f, 800.f});
        popup->_quickShowButton = PopupButton(popup, "Quick", {-300.f, 800.f});
        popup->_seeResultsButton = PopupButton(popup, "SeeResults", {-250.f, -600.f});
        popup->_playAgainButton = PopupButton(popup, "PlayAgain", {250.f, -600.f});
        // Equal to the default in the class, but written again here, so changing only the default
        // would not alter the popups built by this function.
        popup->_scoreAnimTime = 1.f;
    };
    ResultPopups popups;
    popups.challenge = MakePopup<ChallengeResultPopup>(parent, "ChallengeResult");
    common(popups.challenge);
    popups.challenge->_weeklyScoreText = PopupLabel(popups.challenge, "Weekly");
    popups.challenge->_buttonsShowAnimation = InnerFade(popups.challenge, "ButtonsAnim");

    TrainingChallengeResultPopup* training = MakePopup<TrainingChallengeResultPopup>(parent, "TrainingResult");
    popups.training = training;
    common(training);
    training->_goToRouletteButton = PopupButton(training, "GoToRoulette", {0.f, -300.f});
    training->_confirmButtonShowAnimation = InnerFade(training, "ConfirmAnim");
    training->_moveScoreAnimation = InnerFade(training, "MoveScoreAnim");
    // The braces fill the struct by position, animation first and hint second, and must follow its
    // member order. They are also evaluated left to right, so the fade rect is created before the
    // label.
    training->_adsRouletteViewSettings = {InnerFade(training, "AdsRoulette"), PopupLabel(training, "AdsHint")};
    training->_premiumRouletteViewSettings = {InnerFade(training, "PremiumRoulette"), PopupLabel(training, "PremiumHint")};
    return popups;
}

RunPopups RunPopupsScene::Add(engine::GameObject& sceneRoot)
{
    // Both roads go on the root before the container is refilled below, since the play-again road
    // looks this controller up through the container. The checks keep a root that already has them
    // from getting a second copy.
    if (!sceneRoot.GetComponent<Lobby::Shell::ResourceSpendViewController>())
        sceneRoot.AddComponent<Lobby::Shell::ResourceSpendViewController>();
    if (!sceneRoot.GetComponent<SpendAndLaunchPlayAgainRoad>()) sceneRoot.AddComponent<SpendAndLaunchPlayAgainRoad>();

    RunPopups popups;
    engine::Canvas* canvas = UiFactory::CreateCanvas(std::string(CanvasName));
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(CanvasSortingOrder);
    canvas->GetTransform()->SetParent(sceneRoot.GetTransform(), false);
    popups.canvas = canvas->GetTransform();
    // Later siblings draw (and take presses) above earlier ones: the overlay of a purchase made
    // from the continue offer lies over it.
    popups.inRun = BuildInRunPopups(popups.canvas);
    // The tournament countdown and the counters are created before the continue and result popups,
    // so an open popup of either kind lies over them.
    popups.tournamentsTimers = BuildTournamentsTimersPopup(popups.canvas);
    popups.counters = Lobby::Screens::BuildStoreCounters(popups.canvas);
    popups.continues = BuildContinuePopups(popups.canvas);
    popups.results = BuildResultPopups(popups.canvas);
    popups.proceedings = Lobby::Screens::BuildStoreProceedings(popups.canvas);

    // Has to come after all the builders: components added later would be absent from the refilled
    // lists. A root without a container still gets its popups, but nothing is refilled here.
    if (auto* container = sceneRoot.GetComponent<MinigameCommons::DependancyContainer>()) {
        engine::GameObject* roots[] = {&sceneRoot};
        container->RebuildDependancies(roots);
    }
    return popups;
}

void RunPopupsScene::Register(std::string_view name, void (*build)(engine::Transform* root))
{
    // The builder can run long after Register returns, so the name is copied and the function
    // pointer is captured by value. The pointer is called without a test and must not be null.
    engine::SceneManager::RegisterScene(std::string(name), [build](engine::Scene&) {
        engine::GameObject* root = engine::GameObject::Create("SceneRoot");
        root->AddComponent<MinigameCommons::DependancyContainer>();
        // The game is built before Add so that the refill at the end of Add covers the game's
        // components too. The container is already on the root by then, which is what makes Add do
        // that refill.
        build(root->GetTransform());
        Add(*root);
    });
}

} // namespace Minigames::Popups
