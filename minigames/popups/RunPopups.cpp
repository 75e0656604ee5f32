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
#include "lobby/screens/SocialScreens.h"
#include "lobby/screens/SpecialOfferViews.h"
#include "lobby/screens/StoreProceedingsView.h"
#include "lobby/screens/StoreView.h"
#include "lobby/shell/BalanceCounters.h"
#include "lobby/shell/ResourceSpendViewController.h"
#include "ui/BoostersCollectBar.h"
#include "minigames/framework/MinigameBoostersPopup.h"
#include "minigames/framework/MinigameViews.h"
#include "engine/ui/LayoutGroup.h"
#include "minigames/popups/ContinuePopups.h"
#include "minigames/popups/ResultPopups.h"
#include "minigames/popups/PopupWindows.h"
#include "minigames/popups/VellcourtTournamentsTimersPopup.h"
#include "services/CustomText.h"
#include "services/TextProvider.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Minigames::Popups {
namespace {

using engine::UiFactory;
using Lobby::Screens::PassLabel;
using Lobby::Screens::RealTimeFade;
namespace W = Windows;

// A popup of the frame's window look: the component on the root, its show-and-hide fade given.
template <class T>
T* MakePopup(engine::Transform* parent, const std::string& name, glm::vec2 windowSize, float dimAlpha = 0.6f)
{
    const W::Frame frame = W::BuildFrame(parent, name, windowSize, dimAlpha);
    auto* popup = frame.root->GetGameObject()->AddComponent<T>();
    popup->popupData.showHideAnimation = frame.animation;
    return popup;
}

engine::Transform* Window(engine::Component* popup) { return popup->GetTransform()->Find("Content/Window"); }

// One animation bringing in several objects of a window together (each keeps its presses).
MBTweenAnimation* BringInAll(engine::Transform* host, std::string name, std::initializer_list<engine::Component*> parts,
                             float from = 0.9f, float fadeFrom = 0.5f)
{
    engine::GameObject* animationHost = UiFactory::CreateRect(host, std::move(name), {0.f, 0.f})->GetGameObject();
    std::vector<engine::GameObject*> objects;
    for (engine::Component* part : parts) objects.push_back(part->GetGameObject());
    return W::BringIn(animationHost, objects, from, fadeFrom);
}

void Place(engine::Transform* transform, glm::vec2 at, glm::vec2 size)
{
    auto* rect = static_cast<engine::RectTransform*>(transform);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
}

// A counter of the top edge: its icon, then its count.
void PlaceCounter(engine::Component* counter, float x, const engine::Color& icon)
{
    engine::Transform* t = counter->GetTransform();
    Place(t, {x, 870.f}, {300.f, 100.f});
    W::BuildPanel(t, "Back", {300.f, 100.f}, {0.f, 0.f})->SetAsFirstSibling();
    engine::Image* image = UiFactory::CreateImage(t, "Icon", {64.f, 64.f}, icon);
    image->GetRectTransform()->SetAnchoredPosition({-100.f, 0.f});
    image->SetRaycastTarget(false);
    if (engine::Transform* count = t->Find("Count")) {
        Place(count, {40.f, 0.f}, {190.f, 80.f});
        if (auto* label = count->GetGameObject()->GetComponent<engine::Text>()) {
            label->SetFontSize(44);
            label->SetColor(engine::Color::White());
            label->SetAlignment(engine::TextAnchor::MiddleCenter);
        }
    }
    // Shown by the popup that spends or grants its token, hidden again when that popup goes.
    counter->GetGameObject()->SetActive(false);
}

void PlaceCounters(const Lobby::Screens::StoreCounters& counters)
{
    if (counters.tickets) PlaceCounter(counters.tickets, -340.f, engine::Color(0.98f, 0.78f, 0.22f, 1.f));
    if (counters.training) PlaceCounter(counters.training, 0.f, engine::Color(0.35f, 0.85f, 0.45f, 1.f));
    if (counters.spins) PlaceCounter(counters.spins, 340.f, engine::Color(0.70f, 0.45f, 0.95f, 1.f));
    if (counters.boosters) Place(counters.boosters->GetTransform(), {0.f, -880.f}, {600.f, 100.f});
}

// The universal boosters' panel: one button per booster the configuration lists, stacked along
// the left or the right edge (the player's setting), shown only in play.
Framework::MinigameBoostersPopup* BuildBoostersPanel(engine::Transform* parent)
{
    engine::RectTransform* rect = UiFactory::CreateRect(parent, "BoostersPanel");
    rect->StretchToParent();
    engine::RectTransform* content = UiFactory::CreateRect(rect, "Content");
    content->StretchToParent();
    auto* panel = rect->GetGameObject()->AddComponent<Framework::MinigameBoostersPopup>();
    panel->popupData.showHideAnimation = RealTimeFade(rect->GetGameObject(), 0.15f, content->GetGameObject());
    auto edge = [&](const char* name, float x) {
        engine::RectTransform* root = UiFactory::CreateRect(content, name, {170.f, 720.f});
        root->SetAnchoredPosition({x, -240.f});
        auto* stack = root->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
        stack->SetSpacing(20.f);
        stack->SetChildAlignment(engine::TextAnchor::UpperCenter);
        stack->SetChildControlWidth(false);
        stack->SetChildControlHeight(false);
        stack->SetChildForceExpandWidth(false);
        stack->SetChildForceExpandHeight(false);
        return root;
    };
    engine::RectTransform* left = edge("Left", -445.f);
    engine::RectTransform* right = edge("Right", 445.f);

    // The button template, waiting inactive outside the scene's container (the copies join it):
    // the icon (its fill drains while active) over its grey back, the balance in its corner, the
    // cooldown seconds across it.
    engine::GameObject* templates = engine::GameObject::Create("BoostersPanelTemplates");
    templates->SetActive(false);
    engine::Image* back = UiFactory::CreateImage(templates->GetTransform(), "BoosterItem", {160.f, 190.f},
                                                 engine::Color(0.25f, 0.27f, 0.33f, 1.f));
    engine::GameObject* item = back->GetGameObject();
    auto* button = item->AddComponent<engine::Button>();
    button->SetTargetGraphic(back);
    auto* view = item->AddComponent<Framework::MinigameBoostersPopupItem>();
    engine::Image* icon = UiFactory::CreateImage(item->GetTransform(), "Icon", {130.f, 130.f}, engine::Color::White());
    icon->GetRectTransform()->SetAnchoredPosition({0.f, 18.f});
    icon->SetType(engine::Image::Type::Filled);
    icon->SetRaycastTarget(false);
    auto* count = W::Label(item->GetTransform(), "Count", "", "Counter", 36, {60.f, 46.f}, {45.f, 58.f});
    auto* timer = W::Label(item->GetTransform(), "Timer", "", "Title", 56, {140.f, 80.f}, {0.f, 18.f});
    // One line, shrunk to fit: a word broken across two lines reads worse than a smaller one.
    auto* name = W::Label(item->GetTransform(), "Name", "", "Counter", 24, {154.f, 32.f}, {0.f, -74.f});
    name->SetResizeTextForBestFit(true);
    name->SetResizeTextMinSize(12);
    name->SetResizeTextMaxSize(24);
    // The particles stay unset: this panel plays none.
    view->data = {.activationButton = button,
                  .timerText = timer,
                  .countText = count,
                  .bonusIconImage = icon,
                  .bonusBackImage = back,
                  .readyParticlesRoot = {},
                  .activationParticlesRoot = {},
                  .activeParticlesRoot = {},
                  .nameText = name};
    panel->data = {.boosterItemTemplate = item, .boosterItemsLeftRoot = left, .boosterItemsRightRoot = right};
    return panel;
}

// The special-offer popup of a minigame scene, opened once the run has its results.
Lobby::Screens::SpecialOfferPopupViewController* BuildEndOfRunOffers(engine::Transform* parent)
{
    Lobby::Screens::SocialScreens::RegisterPrefabs();
    engine::RectTransform* rect = UiFactory::CreateRect(parent, "SpecialOfferPopup");
    rect->StretchToParent();
    auto* controller = rect->GetGameObject()->AddComponent<Lobby::Screens::SpecialOfferPopupViewController>();
    controller->popupData.miniGame = true;
    controller->data = {.displayName = "PopupVisual", .displayRoot = rect, .triggerPlace = "MiniGameEnd", .banner = {}};
    auto* opener = rect->GetGameObject()->AddComponent<MinigameEndOffers>();
    opener->data.offers = controller;
    return controller;
}

} // namespace

// ---- the offers at a run's end

void MinigameEndOffers::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                             rx::CompositeDisposable* lifetime)
{
    auto* manager = container ? container->GetService<Framework::IMinigameManager>() : nullptr;
    if (!manager || !lifetime) return;
    engine::Ref<MinigameEndOffers> self(this);
    manager->MinigameState()
        .Subscribe([self, manager](Framework::MinigameStates state) {
            MinigameEndOffers* opener = self.Get();
            if (!opener || opener->run_.told || state != Framework::MinigameStates::Results) return;
            const std::shared_ptr<const Framework::IMinigameResult>& result = manager->MinigameResults().Value();
            // Only the announcement that comes with the final result: the finish's first one holds
            // at most the result of a death.
            if (!opener->run_.sawFinish) {
                opener->run_.sawFinish = true;
                opener->run_.resultAtFinish = result;
                return;
            }
            if (!result || result == opener->run_.resultAtFinish) return;
            opener->run_.told = true;
            if (auto* offers = opener->data.offers.Get()) offers->OnMiniGameEnd();
        })
        .AddTo(*lifetime);
}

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
    popups.rules = MakePopup<Framework::GameRulesPopup>(parent, "Rules", {940.f, 1300.f});
    engine::Transform* rules = Window(popups.rules);
    popups.rules->data.title = W::Label(rules, "Title", "", "Title", 64, {860.f, 110.f}, {0.f, 540.f});
    const float rows[] = {300.f, 40.f, -220.f};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        popups.rules->data.tutorialImage.emplace_back(UiFactory::CreateImage(rules, "Image" + n, {160.f, 120.f}));
        static_cast<engine::RectTransform*>(popups.rules->data.tutorialImage.back()->GetTransform())
            ->SetAnchoredPosition({-340.f, rows[i]});
        popups.rules->data.tutorialImage.back()->SetRaycastTarget(false);
        popups.rules->data.tutorialText.emplace_back(W::Label(rules, "Text" + n, "", "Body", 40, {600.f, 230.f},
                                                              {90.f, rows[i]}, engine::TextAnchor::MiddleLeft));
    }
    popups.rules->data.playButton =
        W::Button(rules, "Play", "RunPopup_Play", W::kGo, {460.f, 140.f}, {0.f, -520.f}, 52);

    popups.countdown = MakePopup<Framework::GameStartCountdownPopup>(parent, "Countdown", {480.f, 480.f}, 0.35f);
    engine::Transform* countdown = Window(popups.countdown);
    W::Label(countdown, "Title", TextProvider::Translate("RunPopup_GetReady"), "Title", 48, {420.f, 90.f}, {0.f, 160.f});
    popups.countdown->data.countdownText = W::Label(countdown, "Count", "", "Title", 220, {420.f, 280.f}, {0.f, -50.f});

    popups.paused = MakePopup<Framework::GamePausedPopup>(parent, "Paused", {820.f, 800.f});
    engine::Transform* paused = Window(popups.paused);
    W::Label(paused, "Title", TextProvider::Translate("RunPopup_Paused"), "Title", 72, {720.f, 130.f}, {0.f, 270.f});
    W::Button(paused, "Continue", "RunPopup_Continue", W::kGo, {540.f, 150.f}, {0.f, 40.f}, 52)
        ->OnClick()
        .AddListener(popups.paused, &Framework::GamePausedPopup::OnContinuePressed);
    W::Button(paused, "Quit", "RunPopup_Quit", W::kQuiet, {540.f, 150.f}, {0.f, -200.f}, 52)
        ->OnClick()
        .AddListener(popups.paused, &Framework::GamePausedPopup::OnQuitPressed);

    // Shown over play, under the score: a small window that takes no presses.
    engine::RectTransform* clock = W::BuildPanel(parent, "EndTimer", {380.f, 150.f}, {0.f, 455.f});
    popups.endTimer = clock->GetGameObject()->AddComponent<Framework::MinigameChallengeEndTimer>();
    W::Label(clock, "Caption", TextProvider::Translate("RunPopup_TimeLeft"), "Body", 32, {340.f, 44.f}, {0.f, 38.f});
    popups.endTimer->data.secondsLeftLabel = W::Label(clock, "Label", "", "Counter", 52, {340.f, 64.f}, {0.f, -26.f});
    popups.endTimer->data.showAnimation = RealTimeFade(clock->GetGameObject(), 0.1f, clock->GetGameObject());
    engine::Image* alert = UiFactory::CreatePanel(clock, "Alert", engine::Color(0.9f, 0.15f, 0.1f, 0.35f));
    alert->SetRaycastTarget(false);
    popups.endTimer->data.timeRunningOutAnimation = RealTimeFade(alert->GetGameObject(), 0.1f, alert->GetGameObject());
    return popups;
}

namespace {

// What both continue popups show: the title, the score and best with their captions, the seconds
// left and the buttons; the animations bring the continue button and the countdown in.
void BuildContinueWindow(ContinuePopup* popup, std::string_view continueKey)
{
    engine::Transform* window = Window(popup);
    W::Label(window, "Title", TextProvider::Translate("Continue_Title"), "Title", 64, {820.f, 110.f}, {0.f, 590.f});
    W::Label(window, "ScoreCaption", TextProvider::Translate("Continue_Score"), "Body", 34, {380.f, 56.f}, {-210.f, 450.f});
    popup->data.currentScoreText = W::Label(window, "Score", "0", "Counter", 76, {380.f, 110.f}, {-210.f, 360.f});
    W::Label(window, "BestCaption", TextProvider::Translate("Continue_Best"), "Body", 34, {380.f, 56.f}, {210.f, 450.f});
    popup->data.bestScoreText = W::Label(window, "Best", "0", "Counter", 76, {380.f, 110.f}, {210.f, 360.f});
    popup->data.continueCountdownText = W::Label(window, "Countdown", "", "Title", 150, {320.f, 190.f}, {0.f, 120.f});
    popup->data.continueButton = W::Button(window, "Continue", continueKey, W::kGo, {640.f, 150.f}, {0.f, -110.f}, 44);
    popup->data.closeButton =
        W::Button(window, "Close", "Continue_NoThanks", W::kQuiet, {380.f, 110.f}, {-220.f, -570.f});
    popup->data.quickShowButton =
        W::Button(window, "Quick", "RunPopup_Skip", W::kAction, {380.f, 110.f}, {220.f, -570.f});
    popup->data.confirmButtonShowAnimation = BringInAll(window, "ConfirmAnim", {popup->data.continueButton.Get()});
    popup->data.moveScoreAnimation = BringInAll(window, "MoveScoreAnim", {popup->data.bestScoreText.Get()}, 1.08f, 1.f);
    popup->data.moveContinueAnimation =
        BringInAll(window, "MoveContinueAnim", {popup->data.continueCountdownText.Get()}, 0.6f);
}

// The store card laid out as a tile of the continue window.
void LayOutTile(Lobby::Screens::StoreItemView* tile)
{
    engine::Transform* t = tile->GetTransform();
    Place(t, {0.f, -340.f}, {780.f, 220.f});
    UiFactory::CreatePanel(t, "Back", W::kPanelEdge)->SetRaycastTarget(false);
    t->Find("Back")->SetSiblingIndex(0);
    Place(t->Find("Title"), {-170.f, 60.f}, {400.f, 60.f});
    Place(t->Find("Comment"), {-170.f, 0.f}, {400.f, 50.f});
    Place(t->Find("Display"), {-170.f, -62.f}, {80.f, 80.f});
    Place(t->Find("Price"), {220.f, 72.f}, {280.f, 56.f});
    Place(t->Find("OldPrice"), {220.f, 26.f}, {280.f, 40.f});
    Place(t->Find("Buy"), {220.f, -52.f}, {280.f, 90.f});
    for (engine::Text* label : t->GetGameObject()->GetComponentsInChildren<engine::Text>(true)) {
        label->SetFontSize(34);
        label->SetColor(engine::Color::White());
        label->SetAlignment(engine::TextAnchor::MiddleCenter);
    }
}

} // namespace

ContinuePopups BuildContinuePopups(engine::Transform* parent)
{
    ContinuePopups popups;
    popups.challenge = MakePopup<ChallengeContinuePopup>(parent, "ChallengeContinue", {920.f, 1360.f});
    BuildContinueWindow(popups.challenge, "Continue_Ticket");
    Lobby::Screens::StoreItemView* tile = Lobby::Screens::BuildStoreCard(Window(popups.challenge), "Tile");
    LayOutTile(tile);
    popups.challenge->challengeData.purchaseButton = tile;
    popups.challenge->challengeData.purchaseButtonAnimation = W::ShowFade(tile->GetGameObject());

    popups.training = MakePopup<TrainingContinuePopup>(parent, "TrainingContinue", {920.f, 1360.f});
    BuildContinueWindow(popups.training, "Continue_TrainingTicket");
    engine::Transform* window = Window(popups.training);
    popups.training->trainingData.continueButtonTextLabel = popups.training->data.continueButton->GetTransform()
                                                                ->Find("Text")
                                                                ->GetGameObject()
                                                                ->GetComponent<engine::Text>();
    popups.training->trainingData.showNotEnoughTicketsText =
        W::Label(window, "NotEnough", TextProvider::Translate("Continue_NotEnoughTraining"), "Body", 36, {820.f, 70.f},
                 {0.f, -260.f});
    popups.training->trainingData.showNotEnoughTicketsAnimation =
        BringInAll(window, "NotEnoughAnim", {popups.training->trainingData.showNotEnoughTicketsText.Get()});
    return popups;
}

namespace {

// What both result popups show: the title, the run's score, the best and the buttons.
void BuildResultWindow(ResultPopupBase* popup, bool withWeekly)
{
    engine::Transform* window = Window(popup);
    W::Label(window, "Title", TextProvider::Translate("Results_Title"), "Title", 64, {820.f, 110.f}, {0.f, 560.f});
    W::Label(window, "ScoreCaption", TextProvider::Translate("Results_Score"), "Body", 36, {600.f, 56.f}, {0.f, 430.f});
    popup->data.currentScoreText = W::Label(window, "Score", "0", "Title", 120, {600.f, 150.f}, {0.f, 320.f});
    const float bestX = withWeekly ? -220.f : 0.f;
    W::Label(window, "BestCaption", TextProvider::Translate("Results_Best"), "Body", 34, {380.f, 56.f}, {bestX, 192.f});
    popup->data.bestScoreText = W::Label(window, "Best", "0", "Counter", 64, {380.f, 96.f}, {bestX, 104.f});
    popup->data.seeResultsButton =
        W::Button(window, "SeeResults", "Results_SeeResults", W::kGo, {580.f, 140.f}, {0.f, -340.f}, 48);
    popup->data.playAgainButton =
        W::Button(window, "PlayAgain", "Results_PlayAgain", W::kGo, {580.f, 140.f}, {0.f, -340.f}, 48);
    popup->data.quickShowButton =
        W::Button(window, "Quick", "RunPopup_Skip", W::kAction, {380.f, 110.f}, {-220.f, -540.f});
    popup->data.closeButton = W::Button(window, "Close", "RunPopup_Close", W::kQuiet, {380.f, 110.f}, {220.f, -540.f});
    popup->data.scoreAnimTime = 1.f;
}

} // namespace

ResultPopups BuildResultPopups(engine::Transform* parent)
{
    ResultPopups popups;
    popups.challenge = MakePopup<ChallengeResultPopup>(parent, "ChallengeResult", {920.f, 1300.f});
    ChallengeResultPopup* challenge = popups.challenge;
    BuildResultWindow(challenge, true);
    engine::Transform* window = Window(challenge);
    W::Label(window, "WeeklyCaption", TextProvider::Translate("Results_Weekly"), "Body", 34, {380.f, 56.f}, {220.f, 192.f});
    challenge->challengeData.weeklyScoreText =
        W::Label(window, "Weekly", "0", "Counter", 64, {380.f, 96.f}, {220.f, 104.f});
    challenge->challengeData.positiveReinforsmentLabel =
        W::Label(window, "Praise", "", "Body", 40, {820.f, 100.f}, {0.f, -60.f});
    challenge->challengeData.buttonsShowAnimation = BringInAll(
        window, "ButtonsAnim", {challenge->data.seeResultsButton.Get(), challenge->data.playAgainButton.Get()});

    TrainingChallengeResultPopup* training = MakePopup<TrainingChallengeResultPopup>(parent, "TrainingResult", {920.f, 1300.f});
    popups.training = training;
    BuildResultWindow(training, false);
    window = Window(training);
    training->trainingData.goToRouletteButton =
        W::Button(window, "GoToRoulette", "Results_GoToRoulette", W::kAction, {640.f, 130.f}, {0.f, -170.f}, 44);
    training->trainingData.confirmButtonShowAnimation = BringInAll(
        window, "ConfirmAnim", {training->data.seeResultsButton.Get(), training->data.playAgainButton.Get()});
    training->trainingData.moveScoreAnimation =
        BringInAll(window, "MoveScoreAnim", {training->data.bestScoreText.Get()}, 1.08f, 1.f);
    // A wheel's view: its hint with the x2 button, shown only for the wheel of the run's ticket.
    auto rouletteView = [&](const char* hintName) {
        CustomText* hint = W::Label(window, hintName, "", "Body", 36, {820.f, 80.f}, {0.f, -20.f});
        MBTweenAnimation* anim = W::ShowFade(hint->GetGameObject());
        anim->additionalsToDeactivate.emplace_back(training->trainingData.goToRouletteButton->GetGameObject());
        return TrainingChallengeResultPopup::RouletteViewSettings{anim, hint};
    };
    training->trainingData.adsRouletteViewSettings = rouletteView("AdsHint");
    training->trainingData.premiumRouletteViewSettings = rouletteView("PremiumHint");
    training->trainingData.goToRouletteButton->GetGameObject()->SetActive(false);
    return popups;
}

RunPopups RunPopupsScene::Add(engine::GameObject& sceneRoot)
{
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
    popups.tournamentsTimers = BuildTournamentsTimersPopup(popups.canvas);
    popups.boosters = BuildBoostersPanel(popups.canvas);
    popups.continues = BuildContinuePopups(popups.canvas);
    popups.results = BuildResultPopups(popups.canvas);
    // Over the popups' dim, along the top edge above their windows, as the lobby shows its balance.
    popups.counters = Lobby::Screens::BuildStoreCounters(popups.canvas);
    PlaceCounters(popups.counters);
    popups.offers = BuildEndOfRunOffers(popups.canvas);
    popups.proceedings = Lobby::Screens::BuildStoreProceedings(popups.canvas);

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
