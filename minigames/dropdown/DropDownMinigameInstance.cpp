#include "minigames/dropdown/DropDownMinigameInstance.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "frame/MainEventHandler.h"
#include "minigames/dropdown/DropDownBall.h"
#include "minigames/dropdown/DropDownCamera.h"
#include "minigames/dropdown/DropDownTower.h"
#include "minigames/framework/FloatingText.h"

#include <cfenv>
#include <cmath>

namespace DropDownGame {

// 2.5 gives 2 and 3.5 gives 4, so sums that land on a half do not always drift upwards.
int RoundHalfToEven(float value)
{
    // nearbyint follows the rounding mode, which is to-nearest-even unless a caller changed it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const int rounded = static_cast<int>(std::nearbyint(value));
    // Puts the caller's mode back, since the rounding mode outlives this call and would affect
    // later floating-point work.
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return rounded;
}

int RaisedBonusLevel(float mod, int base, int level)
{
    return RoundHalfToEven(mod * float(base) + float(level));
}

namespace {
// A canvas that was never assigned is skipped, so a scene may leave some of them out.
void SetShown(const engine::Ref<engine::GameObject>& canvas, bool shown)
{
    if (canvas) canvas->SetActive(shown);
}
} // namespace

void DropDownMinigameInstance::OnDestroy()
{
    // Clears the pointer only while it still names this object; a newer instance that has already
    // taken it over in Awake keeps it.
    if (instance.Get() == this) instance = nullptr;
}

void DropDownMinigameInstance::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                    rx::CompositeDisposable* lifetime)
{
    MinigameInstance::DependencyInitialize(container, lifetime);
    FirstFrame();
}

void DropDownMinigameInstance::FirstFrame()
{
    if (instanceRun_.firstFrameDone) return;
    instanceRun_.firstFrameDone = true;
    instance = this;
    instanceRun_.m_currentDifficulty = 0;
    if (instanceData.m_scoreTable) {
        instanceRun_.m_nextBonusLevel = instanceData.m_scoreTable->bonusStartThreshold;
        instanceRun_.m_nextBonusMod = instanceData.m_scoreTable->bonusThresholdMultiplier;
        instanceRun_.m_nextBonusBase = instanceData.m_scoreTable->bonusBaseIncrement;
        if (instanceData.m_pooler)
            instanceData.m_pooler->CreatePool(GetTransform(), instanceData.m_scoreTable->bonusPillars,
                                              instanceData.m_scoreTable->difficultyPillars);
    }
    CreateNextPillar(GetTransform()->Position());
    SetShown(instanceData.m_startGameCanvas, true);
    SetShown(instanceData.m_scoreCanvas, false);
    SetShown(instanceData.m_powerupCanvas, false);
    SetShown(instanceData.m_endGameCanvas, false);
}

void DropDownMinigameInstance::OnStartGame()
{
    SetShown(instanceData.m_startGameCanvas, false);
    SetShown(instanceData.m_scoreCanvas, true);
    SetShown(instanceData.m_powerupCanvas, true);
}

void DropDownMinigameInstance::OnFinishGame()
{
    if (instanceData.m_ballObject) instanceData.m_ballObject->DestroyBall();
    if (instanceData.m_controlObject) instanceData.m_controlObject->DisableControl();
}

void DropDownMinigameInstance::OnInvulnerabilityToggle(bool isOn, float /*duration*/)
{
    if (!instanceData.m_ballObject) return;
    if (isOn)
        instanceData.m_ballObject->MeteorPickup(true);
    else
        instanceData.m_ballObject->MeteorReset();
}

void DropDownMinigameInstance::OnPauseGame()
{
    if (instanceData.m_controlObject) instanceData.m_controlObject->DisableControl();
    if (instanceData.m_ballObject) {
        instanceData.m_ballObject->GetGameObject()->SetActive(false);
        instanceData.m_ballObject->SetPaused(true);
    }
    engine::Time::SetTimeScale(0.f);
}

void DropDownMinigameInstance::OnResumeGame()
{
    if (instanceData.m_controlObject) instanceData.m_controlObject->EnableControl();
    if (instanceData.m_ballObject) instanceData.m_ballObject->GetGameObject()->SetActive(true);
    engine::Time::SetTimeScale(1.f);
}

void DropDownMinigameInstance::OnContinueGame()
{
    if (instanceData.m_ballObject) instanceData.m_ballObject->RespawnBall();
    if (instanceData.m_controlObject) instanceData.m_controlObject->EnableControl();
    engine::Time::SetTimeScale(1.f);
}

// The base class gets the amount without the multiplier, while the pop-up shows the product: 10
// points at multiplier 2 appear as +20. Without a manager the multiplier is 1.
void DropDownMinigameInstance::OnAddScore(int amount, Minigames::Framework::IMinigameScoresEmitter* emitter)
{
    MinigameInstance::OnAddScore(amount, emitter);
    const int multiplier = MinigameManagerRef() ? MinigameManagerRef()->ScoreMultiplier().Value() : 1;
    ShowScore(amount * multiplier);
}

void DropDownMinigameInstance::OnAttemptFailed()
{
    if (MinigameManagerRef() && MinigameManagerRef()->IsInvulnerabilityActive().Value()) return;
    MinigameInstance::OnAttemptFailed();
    if (instanceData.m_cameraController) instanceData.m_cameraController->CamShake();
}

void DropDownMinigameInstance::ShowScore(int score)
{
    if (!instanceData.scoreTextPrefab) return;
    const glm::vec3 at =
        instanceData.m_ballObject ? instanceData.m_ballObject->GetTransform()->Position() : GetTransform()->Position();
    engine::GameObject* copy =
        engine::Object::Instantiate(instanceData.scoreTextPrefab.Get(), at, glm::quat(1.f, 0.f, 0.f, 0.f));
    copy->SetActive(true);
    if (auto* text = copy->GetComponent<Minigames::Framework::FloatingText>()) {
        std::string label = std::to_string(score);
        label.insert(label.begin(), '+');
        text->SetText(std::move(label));
        text->SetSpeed({engine::Random::Range(0, 2) == 0 ? -0.2f : 0.2f, 1.f, 0.1f});
        // The camera falls with the ball: drifting in the world, a pop shot up the screen to the score.
        if (instanceData.m_cameraController) text->SetDriftFrame(instanceData.m_cameraController->GetTransform());
    }
}

DropDownPillarConstructor* DropDownMinigameInstance::CreateNextPillar(const glm::vec3& spawnPos)
{
    if (!instanceData.m_scoreTable || !instanceData.m_pooler) return nullptr;
    instanceRun_.m_currentScore = instanceData.m_scoreManager ? instanceData.m_scoreManager->CurrentScore() : 0;
    const int n = static_cast<int>(instanceData.m_scoreTable->difficultyThresholds.size());
    if (instanceRun_.m_currentDifficulty >= n - 1) {
        instanceRun_.m_currentDifficulty = n > 0 ? n - 1 : 0;
    } else if (instanceData.m_scoreTable->difficultyThresholds[std::size_t(instanceRun_.m_currentDifficulty + 1)] <
               instanceRun_.m_currentScore) {
        ++instanceRun_.m_currentDifficulty;
    }
    DropDownGameObjectPool* pool = nullptr;
    const auto& bonus = instanceData.m_pooler->BonusPlatformPool();
    const auto& difficult = instanceData.m_pooler->DifficultPlatformPool();
    if (instanceRun_.m_nextBonusLevel < instanceRun_.m_currentScore && !bonus.empty()) {
        IncreaseBonusThreshold();
        pool = bonus[std::size_t(engine::Random::Range(0, static_cast<int>(bonus.size())))].get();
    } else if (std::size_t(instanceRun_.m_currentDifficulty) < difficult.size()) {
        pool = difficult[std::size_t(instanceRun_.m_currentDifficulty)].get();
    }
    if (!pool) return nullptr;
    engine::GameObject* pillar = pool->SpawnObjectAt(spawnPos, GetTransform()->Rotation());
    auto* constructor = pillar ? pillar->GetComponent<DropDownPillarConstructor>() : nullptr;
    if (constructor) constructor->Create(instanceData.m_pooler->PlatformTypeDictionary());
    return constructor;
}

void DropDownMinigameInstance::IncreaseBonusThreshold()
{
    instanceRun_.m_nextBonusLevel =
        RaisedBonusLevel(instanceRun_.m_nextBonusMod, instanceRun_.m_nextBonusBase, instanceRun_.m_nextBonusLevel);
}

void DropDownMinigameInstance::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    instanceRun_.sounds.Play(bind, mode, volume, pitch);
}

void DropDownMinigameInstance::StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode)
{
    instanceRun_.sounds.Stop(bind, mode);
}

void DropDownMinigameInstance::PlayRandomSound(const std::vector<SoundRegistryBind>& binds, float volume)
{
    // An empty list has no valid index to draw.
    if (binds.empty()) return;
    PlaySoundEffect(binds[std::size_t(engine::Random::Range(0, static_cast<int>(binds.size())))],
                    Audio::PlayModes::Single, volume, 1.f);
}

engine::Routine DropDownMinigameInstance::EndWait(float waitTime)
{
    co_await engine::WaitForSeconds(waitTime);
    EndDelayActions();
}

void DropDownMinigameInstance::EndDelayActions()
{
    OnPauseGame();
    SetShown(instanceData.m_endGameCanvas, true);
    SetShown(instanceData.m_scoreCanvas, false);
    SetShown(instanceData.m_powerupCanvas, false);
}

// ---- the counter

void ProtoSimpleScoring::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.gameManager = container->GetService<DropDownMinigameInstance>();
}

void ProtoSimpleScoring::Start()
{
    if (data.m_scoreTextObject) {
        run_.m_isScoreValid = true;
        ScoreUpdate();
    }
    if (data.m_strikeTextObject) {
        run_.m_isStrikeValid = true;
        StrikeUpdate();
    }
}

void ProtoSimpleScoring::ScoreInc(int pScoreIncrement, Minigames::Framework::IMinigameScoresEmitter* pEmitter)
{
    if (run_.gameManager) run_.gameManager->OnAddScore(pScoreIncrement, pEmitter);
    if (run_.m_powerupBoostOn)
        run_.m_currentScore =
            RoundHalfToEven(data.m_powerupBoostModifier * float(pScoreIncrement) + float(run_.m_currentScore));
    else
        run_.m_currentScore += pScoreIncrement;
}

void ProtoSimpleScoring::StrikeInc()
{
    if (run_.gameManager) run_.gameManager->OnAttemptFailed();
}

void ProtoSimpleScoring::PowerupScoreBoost() { StartCoroutine(BoostTimer()); }

engine::Routine ProtoSimpleScoring::BoostTimer()
{
    auto ball = [this]() -> DropDownBall* {
        if (!data.m_gameManager) return nullptr;
        auto* run = data.m_gameManager->GetComponent<DropDownMinigameInstance>();
        return run ? run->instanceData.m_ballObject.Get() : nullptr;
    };
    run_.m_powerupBoostOn = true;
    if (DropDownBall* b = ball()) b->ScoreBoost(true);
    co_await engine::WaitForSeconds(data.m_powerupBoostLength);
    run_.m_powerupBoostOn = false;
    if (DropDownBall* b = ball()) b->ScoreBoost(false);
}

void ProtoSimpleScoring::ScoreUpdate()
{
    if (!run_.m_isScoreValid || !data.m_scoreTextObject) return;
    run_.m_scoreText = data.m_scoreHeader + std::to_string(run_.m_currentScore);
    data.m_scoreTextObject->SetText(run_.m_scoreText);
}

void ProtoSimpleScoring::StrikeUpdate()
{
    if (!run_.m_isStrikeValid || !data.m_strikeTextObject) return;
    run_.m_strikeText =
        data.m_strikeHeader + std::to_string(run_.m_currentStrike) + "/" + std::to_string(data.m_maxStrike);
    data.m_strikeTextObject->SetText(run_.m_strikeText);
    if (run_.m_currentStrike >= data.m_maxStrike) {
        if (data.m_resultsScoreText)
            data.m_resultsScoreText->SetText(data.m_scoreHeader + std::to_string(run_.m_currentScore));
        if (run_.gameManager) run_.gameManager->OnFinishGame();
    }
}

void DropDownScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                              rx::CompositeDisposable* lifetime)
{
    auto* run = container->GetService<DropDownMinigameInstance>();
    if (!run) return;
    run->Score()
        .Subscribe([label = data.scoresLabel](int score) {
            if (label) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

} // namespace DropDownGame
