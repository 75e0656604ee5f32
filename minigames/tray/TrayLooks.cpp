#include "minigames/tray/TrayLooks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/CanvasRoot.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "ui/MovingPointKinds.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"

#include <cmath>
#include <cstdio>

namespace TrayGame {

using Minigames::Framework::MinigameModificators;
using Minigames::Framework::MinigameStates;

// ---- item models

void PlayerItemVisualSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                    rx::CompositeDisposable* lifetime)
{
    run_._gameManager = container->GetService<GameManager>();
    run_._playerItem = GetComponentInParent<PlayerItem>(true);
    if (PlayerItem* item = run_._playerItem.Get()) {
        run_._isDead = item->IsDead();
        run_._positionIndex = item->PositionIndex();
    }
    if (run_._gameManager) {
        run_._gameManager->Modificators()
            .ObserveAdd()
            .Subscribe([this](const auto&) { UpdateVisual(); })
            .AddTo(*lifetime);
        run_._gameManager->Modificators()
            .ObserveRemove()
            .Subscribe([this](const auto&) { UpdateVisual(); })
            .AddTo(*lifetime);
    }
    UpdateVisual();
}

void PlayerItemVisualSwitcher::OnPlayerItemDeath(bool isDead)
{
    run_._isDead = isDead;
    if (!isDead && !data.tailNormal.empty())
        run_._tailRandomIndex = engine::Random::Range(0, static_cast<int>(data.tailNormal.size()));
    UpdateVisual();
}

void PlayerItemVisualSwitcher::OnPositionIndexChanged(int index)
{
    run_._positionIndex = index;
    UpdateVisual();
}

void PlayerItemVisualSwitcher::UpdateVisual()
{
    const bool has = run_._gameManager != nullptr;
    const bool noShield = !has || !run_._gameManager->IsPlayerHasShield();
    const bool head = run_._positionIndex == 0;
    bool shown = false;
    for (const ModificatorsConfigs& config : data._modificatorsConfigs) {
        const bool show = has && run_._gameManager->HasModificator(config.Modificator) && config.IsHead == head;
        if (engine::GameObject* root = config.ModelRoot.Get()) root->SetActive(show);
        if (show) {
            shown = true;
            break;
        }
    }
    if (engine::GameObject* headModel = data._headDefault.Get()) headModel->SetActive(!shown && head && !run_._isDead);
    for (std::size_t j = 0; j < data.tailNormal.size(); ++j)
        if (engine::GameObject* tail = data.tailNormal[j].Get())
            tail->SetActive(!head && static_cast<int>(j) == run_._tailRandomIndex && noShield && !run_._isDead);
}

// ---- score label

void TrayMultiplierCounter::UpdateCounter(int value)
{
    if (value > run_.prevValue)
        if (auto* a = data.greenAnimation.Get()) a->SetEndState(0.f);
    if (value < run_.prevValue)
        if (auto* a = data.redAnimation.Get()) a->SetEndState(0.f);
    if (auto* a = data.scaleAnimation.Get()) a->SetEndState(0.f);
    if (engine::Text* text = data.counter.Get()) text->SetText("x" + std::to_string(value));
    run_.prevValue = value;
}

std::vector<MinigameCommons::ServiceRef> ScoreLabel::GetTypes() { return {MinigameCommons::ServiceRef::Of<ScoreLabel>(this)}; }

void ScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    IntMovingPointsReceptacle::DependencyInitialize(container, lifetime);
    run_._gameManager = container->GetService<GameManager>();
    if (!run_._gameManager) return;
    run_._gameManager->OnScoreEmitted()
        .Subscribe([this](const Minigames::Framework::MinigameScoreData& d) { OnScoreEmitted(d); })
        .AddTo(*lifetime);
    run_._gameManager->Score()
        .AsObservable()
        .Subscribe([this](int score) { run_._score.SetValue(score); })
        .AddTo(*lifetime);
    run_._gameManager->PlayerControllerProperty()
        .AsObservable()
        .Subscribe([this](PlayerController* train) { OnPlayerControllerChanged(train); })
        .AddTo(*lifetime);
}

void ScoreLabel::Dispose()
{
    IntMovingPointsReceptacle::Dispose();
    run_._playerDisposable.Clear();
}

void ScoreLabel::OnPlayerControllerChanged(PlayerController* playerController)
{
    run_._playerDisposable.Clear();
    if (!playerController) return;
    playerController->PlayerItemsCount()
        .AsObservable()
        .Subscribe([this](int count) {
            if (TrayMultiplierCounter* m = labelData._multipler.Get()) m->UpdateCounter(std::max(1, count));
        })
        .AddTo(run_._playerDisposable);
}

void ScoreLabel::OnScoreEmitted(const Minigames::Framework::MinigameScoreData& data)
{
    if (!data.Emitter || data.Emitter->GetEmitterType() != ScoreItem::EmitterType) return;
    engine::GameObject* prefab = labelData._scoreMovingPointPrefab.Get();
    if (!prefab || !Container()) return;
    const glm::vec3 target = MovingRectTransform() ? MovingRectTransform()->Position() : GetTransform()->Position();
    glm::vec3 start = data.Emitter->GetEmitWorldPosition();
    auto* canvasRoot = Container()->GetService<CanvasRoot>();
    engine::Camera* gameCamera = canvasRoot ? canvasRoot->GameCamera() : engine::Camera::Main();
    engine::Camera* canvasCamera = canvasRoot ? canvasRoot->CanvasCamera() : nullptr;
    if (gameCamera && canvasCamera) {
        glm::vec3 screen = gameCamera->WorldToScreenPoint(start);
        screen.z = 10.f;
        start = canvasCamera->ScreenToWorldPoint(screen);
    }
    engine::GameObject* copy = Container()->Instantiate(prefab, GetTransform(), start, glm::quat(1.f, 0.f, 0.f, 0.f));
    auto* point = copy ? copy->GetComponent<ScoreItemMovingPoint>() : nullptr;
    if (!point) return;
    point->GetTransform()->SetPosition(start);
    const auto handle = [this, &start](std::size_t i) {
        const engine::RectTransform* h =
            i < labelData._bezierHandlePoints.size() ? labelData._bezierHandlePoints[i].Get() : nullptr;
        return h ? glm::vec2(h->Position()) : glm::vec2(start);
    };
    point->Init(data.ScoreAmount, BezierLine2D(glm::vec2(start), handle(0), handle(1), glm::vec2(target)));
    engine::Ref<ScoreLabel> self(this);
    engine::Ref<ScoreItemMovingPoint> ref(point);
    point->OnMovingCompleteObservable()
        .Subscribe([self, ref](rx::Unit) {
            ScoreLabel* label = self.Get();
            ScoreItemMovingPoint* p = ref.Get();
            if (!label || !p || !label->GetGameObject()->ActiveInHierarchy() || !label->Container()) return;
            label->Container()->DisposeObject(p->GetGameObject());
            engine::Object::Destroy(p->GetGameObject(), label->labelData._movingPointsDisposeDelay);
        })
        .AddTo(*SubscriptionsOf(point));
    Submit(point);
}

// ---- damage frame and HUD

void TrayDamageFrame::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    auto* manager = container->GetService<Minigames::Framework::IMinigameManager>();
    if (!manager) return;
    manager->AttemptsLeft()
        .AsObservable()
        .Pairwise()
        .Subscribe([this](const rx::Pair<int>& p) {
            if (p.Current < p.Previous) OnAttemptFailed();
        })
        .AddTo(*lifetime);
}

void TrayDamageFrame::OnAttemptFailed()
{
    ++run_._flashes;
    MBTweenAnimation* animation = data.showHideAnimation.Get();
    if (!animation) return;
    animation->SetEndStateImmediately();
    animation->SetBeginState(0.f);
    // Asked of the scene each time: the frame may flash on after its container is gone.
    if (auto* manager = run_.container.Get<Minigames::Framework::IMinigameManager>())
        manager->AnimationPlaying(animation->TotalDuration());
}

void TrayHUD::Dispose()
{
    MinigameHUD::Dispose();
    if (engine::Button* button = hudData.restartButton.Get()) button->OnClick().RemoveAllListeners();
}

// ---- camera

std::vector<MinigameCommons::ServiceRef> CameraController::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<CameraController>(this)};
}

void CameraController::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.gameManager = container->GetService<GameManager>();
    run_.chunkGenerator = container->GetService<ChunkGenerator>();
}

void CameraController::LateUpdate()
{
    if (!run_.chunkGenerator || !run_.gameManager ||
        run_.gameManager->MinigameState().Value() != MinigameStates::Active)
        return;
    PlayerController* train = run_.gameManager->Player();
    if (!train) return;
    run_.groundPos = train->GroundPosition();
    engine::Transform* transform = GetTransform();
    const glm::vec3 current = transform->Position();
    const float dt = engine::Time::DeltaTime();
    run_.targetPosX = SmoothDamp(current.x, run_.groundPos.x, run_.velocityX, data.smoothTimeX, dt);
    run_.targetPosY = SmoothDamp(current.y, run_.groundPos.y, run_.velocityY, data.smoothTimeY, dt);
    transform->SetPosition({run_.targetPosX, run_.targetPosY, 0.f});
}

// ---- developer overlay and leftovers

void TrayGameDebugInfo::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.gameManager = container->GetService<GameManager>();
    if (engine::GameObject* root = data.debugInfoRoot.Get()) root->SetActive(GameManager::DrawChunkDebugInfo);
    if (!run_.gameManager) return;
    run_.gameManager->GameTimeSecondsElapsed()
        .AsObservable()
        .Subscribe([this](int seconds) {
            if (engine::Text* label = data.playTimeLabel.Get()) label->SetText("PlayTime: " + std::to_string(seconds));
        })
        .AddTo(*lifetime);
    run_.gameManager->Modificators()
        .ObserveAdd()
        .Subscribe([this](const auto&) { ShowModificators(); })
        .AddTo(*lifetime);
    run_.gameManager->Modificators()
        .ObserveRemove()
        .Subscribe([this](const auto&) { ShowModificators(); })
        .AddTo(*lifetime);
    if (ChunkGenerator* generator = run_.gameManager->Generator()) {
        const auto showMilestone = [this] {
            if (engine::Text* label = data.milestoneInfoLabel.Get())
                label->SetText("Milestone: " + std::to_string(run_._milestone) + ": " +
                               std::to_string(static_cast<int>(std::ceil(run_._progress * 100.f))) + "%");
        };
        generator->MilestoneIndex()
            .AsObservable()
            .Subscribe([this, showMilestone](int index) {
                run_._milestone = index;
                showMilestone();
            })
            .AddTo(*lifetime);
        generator->CurrentMilestoneProgress()
            .AsObservable()
            .Subscribe([this, showMilestone](float progress) {
                run_._progress = progress;
                showMilestone();
            })
            .AddTo(*lifetime);
        generator->ScoreMultipler().AsObservable()
            .Subscribe([this](float m) {
                char text[32];
                std::snprintf(text, sizeof text, "ScoreMult: %.1f", static_cast<double>(m));
                if (engine::Text* label = data.scoreMultipler.Get()) label->SetText(text);
            })
            .AddTo(*lifetime);
    }
    run_.gameManager->PlayerControllerProperty()
        .AsObservable()
        .Subscribe([this](PlayerController* train) {
            run_.playerDisposable.Clear();
            if (!train) return;
            train->MovementSpeedCurrentInt()
                .AsObservable()
                .Subscribe([this](int speed) {
                    if (engine::Text* label = data.playerSpeedLabel.Get())
                        label->SetText("Speed: " + std::to_string(speed));
                })
                .AddTo(run_.playerDisposable);
        })
        .AddTo(*lifetime);
}

void TrayGameDebugInfo::ShowModificators()
{
    static constexpr const char* Names[] = {"Immortality", "Shield", "TimeSlow", "GoldVision", "ForceWave",
                                            "ItemsAdd", "ForceUp", "Shield2", "GoldVision2"};
    std::string text;
    for (const auto& entry : run_.gameManager->Modificators()) {
        const int k = static_cast<int>(entry.Key);
        text += "[" + std::string(k >= 0 && k < 9 ? Names[k] : "?") + "]";
    }
    if (engine::Text* label = data.modificatorsLabel.Get()) label->SetText(std::move(text));
}

void MainMenu::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.gameManager = container->GetService<GameManager>();
    if (run_.gameManager)
        run_.gameManager->Score().AsObservable().Subscribe([this](int s) { run_.cachedScore = s; }).AddTo(*lifetime);
    if (engine::Button* button = data.startButton.Get()) button->OnClick().AddListener([] {});
}

void MainMenu::OnEnable()
{
    if (engine::Text* text = data.scoresText.Get()) text->SetText(std::to_string(run_.cachedScore));
}

void MainMenu::Dispose()
{
    if (engine::Button* button = data.startButton.Get()) button->OnClick().RemoveAllListeners();
}

std::vector<MinigameCommons::ServiceRef> UIManager::GetTypes() { return {MinigameCommons::ServiceRef::Of<UIManager>(this)}; }

void GameSceneLoader::Start() { engine::SceneManager::LoadScene(Minigames::Framework::MinigameManager::MinigameName_TrayGame); }

} // namespace TrayGame
