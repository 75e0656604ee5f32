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

int RoundHalfToEven(float value)
{
    // nearbyint follows the rounding mode, which is to-nearest-even unless a caller changed it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const int rounded = static_cast<int>(std::nearbyint(value));
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return rounded;
}

namespace {
void SetShown(const engine::Ref<engine::GameObject>& canvas, bool shown)
{
    if (canvas) canvas->SetActive(shown);
}
} // namespace

void DropDownMinigameInstance::OnDestroy()
{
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
    if (_firstFrameDone) return;
    _firstFrameDone = true;
    instance = this;
    m_currentDifficulty = 0;
    if (m_scoreTable) {
        m_nextBonusLevel = m_scoreTable->bonusStartThreshold;
        m_nextBonusMod = m_scoreTable->bonusThresholdMultiplier;
        m_nextBonusBase = m_scoreTable->bonusBaseIncrement;
        if (m_pooler) m_pooler->CreatePool(GetTransform(), m_scoreTable->bonusPillars, m_scoreTable->difficultyPillars);
    }
    CreateNextPillar(GetTransform()->Position());
    SetShown(m_startGameCanvas, true);
    SetShown(m_scoreCanvas, false);
    SetShown(m_powerupCanvas, false);
    SetShown(m_endGameCanvas, false);
}

void DropDownMinigameInstance::OnStartGame()
{
    SetShown(m_startGameCanvas, false);
    SetShown(m_scoreCanvas, true);
    SetShown(m_powerupCanvas, true);
}

void DropDownMinigameInstance::OnFinishGame()
{
    if (m_ballObject) m_ballObject->DestroyBall();
    if (m_controlObject) m_controlObject->DisableControl();
}

void DropDownMinigameInstance::OnInvulnerabilityToggle(bool isOn, float /*duration*/)
{
    if (!m_ballObject) return;
    if (isOn) m_ballObject->MeteorPickup(true);
    else m_ballObject->MeteorReset();
}

void DropDownMinigameInstance::OnPauseGame()
{
    if (m_controlObject) m_controlObject->DisableControl();
    if (m_ballObject) {
        m_ballObject->GetGameObject()->SetActive(false);
        m_ballObject->SetPaused(true);
    }
    engine::Time::SetTimeScale(0.f);
}

void DropDownMinigameInstance::OnResumeGame()
{
    if (m_controlObject) m_controlObject->EnableControl();
    if (m_ballObject) m_ballObject->GetGameObject()->SetActive(true);
    engine::Time::SetTimeScale(1.f);
}

void DropDownMinigameInstance::OnContinueGame()
{
    if (m_ballObject) m_ballObject->RespawnBall();
    if (m_controlObject) m_controlObject->EnableControl();
    engine::Time::SetTimeScale(1.f);
}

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
    if (m_cameraController) m_cameraController->CamShake();
}

void DropDownMinigameInstance::ShowScore(int score)
{
    if (!scoreTextPrefab) return;
    const glm::vec3 at = m_ballObject ? m_ballObject->GetTransform()->Position() : GetTransform()->Position();
    engine::GameObject* copy = engine::Object::Instantiate(scoreTextPrefab.Get(), at, glm::quat(1.f, 0.f, 0.f, 0.f));
    copy->SetActive(true);
    if (auto* text = copy->GetComponent<Minigames::Framework::FloatingText>()) {
        std::string label = std::to_string(score);
        label.insert(label.begin(), '+');
        text->SetText(std::move(label));
        text->SetSpeed({engine::Random::Range(0, 2) == 0 ? -0.2f : 0.2f, 1.f, 0.1f});
        // The camera falls with the ball: drifting in the world, a pop shot up the screen to the score.
        if (m_cameraController) text->SetDriftFrame(m_cameraController->GetTransform());
    }
}

DropDownPillarConstructor* DropDownMinigameInstance::CreateNextPillar(const glm::vec3& spawnPos)
{
    if (!m_scoreTable || !m_pooler) return nullptr;
    m_currentScore = m_scoreManager ? m_scoreManager->m_currentScore : 0;
    const int n = static_cast<int>(m_scoreTable->difficultyThresholds.size());
    if (m_currentDifficulty >= n - 1) {
        m_currentDifficulty = n > 0 ? n - 1 : 0;
    } else if (m_scoreTable->difficultyThresholds[std::size_t(m_currentDifficulty + 1)] < m_currentScore) {
        ++m_currentDifficulty;
    }
    DropDownGameObjectPool* pool = nullptr;
    const auto& bonus = m_pooler->BonusPlatformPool();
    const auto& difficult = m_pooler->DifficultPlatformPool();
    if (m_nextBonusLevel < m_currentScore && !bonus.empty()) {
        IncreaseBonusThreshold();
        pool = bonus[std::size_t(engine::Random::Range(0, static_cast<int>(bonus.size())))].get();
    } else if (std::size_t(m_currentDifficulty) < difficult.size()) {
        pool = difficult[std::size_t(m_currentDifficulty)].get();
    }
    if (!pool) return nullptr;
    engine::GameObject* pillar = pool->SpawnObjectAt(spawnPos, GetTransform()->Rotation());
    auto* constructor = pillar ? pillar->GetComponent<DropDownPillarConstructor>() : nullptr;
    if (constructor) constructor->Create(m_pooler->PlatformTypeDictionary());
    return constructor;
}

void DropDownMinigameInstance::IncreaseBonusThreshold()
{
    m_nextBonusLevel = RoundHalfToEven(m_nextBonusMod * float(m_nextBonusBase) + float(m_nextBonusLevel));
}

void DropDownMinigameInstance::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    _sounds.Play(bind, mode, volume, pitch);
}

void DropDownMinigameInstance::StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode) { _sounds.Stop(bind, mode); }

void DropDownMinigameInstance::PlayRandomSound(const std::vector<SoundRegistryBind>& binds, float volume)
{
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
    SetShown(m_endGameCanvas, true);
    SetShown(m_scoreCanvas, false);
    SetShown(m_powerupCanvas, false);
}

// ---- the counter

void ProtoSimpleScoring::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _gameManager = container->GetService<DropDownMinigameInstance>();
}

void ProtoSimpleScoring::Start()
{
    if (m_scoreTextObject) {
        m_isScoreValid = true;
        ScoreUpdate();
    }
    if (m_strikeTextObject) {
        m_isStrikeValid = true;
        StrikeUpdate();
    }
}

void ProtoSimpleScoring::ScoreInc(int pScoreIncrement, Minigames::Framework::IMinigameScoresEmitter* pEmitter)
{
    if (_gameManager) _gameManager->OnAddScore(pScoreIncrement, pEmitter);
    if (m_powerupBoostOn)
        m_currentScore = RoundHalfToEven(m_powerupBoostModifier * float(pScoreIncrement) + float(m_currentScore));
    else
        m_currentScore += pScoreIncrement;
}

void ProtoSimpleScoring::StrikeInc()
{
    if (_gameManager) _gameManager->OnAttemptFailed();
}

void ProtoSimpleScoring::PowerupScoreBoost() { StartCoroutine(BoostTimer()); }

engine::Routine ProtoSimpleScoring::BoostTimer()
{
    auto ball = [this]() -> DropDownBall* {
        if (!m_gameManager) return nullptr;
        auto* run = m_gameManager->GetComponent<DropDownMinigameInstance>();
        return run ? run->m_ballObject.Get() : nullptr;
    };
    m_powerupBoostOn = true;
    if (DropDownBall* b = ball()) b->ScoreBoost(true);
    co_await engine::WaitForSeconds(m_powerupBoostLength);
    m_powerupBoostOn = false;
    if (DropDownBall* b = ball()) b->ScoreBoost(false);
}

void ProtoSimpleScoring::ScoreUpdate()
{
    if (!m_isScoreValid || !m_scoreTextObject) return;
    m_scoreText = m_scoreHeader + std::to_string(m_currentScore);
    m_scoreTextObject->SetText(m_scoreText);
}

void ProtoSimpleScoring::StrikeUpdate()
{
    if (!m_isStrikeValid || !m_strikeTextObject) return;
    m_strikeText = m_strikeHeader + std::to_string(m_currentStrike) + "/" + std::to_string(m_maxStrike);
    m_strikeTextObject->SetText(m_strikeText);
    if (m_currentStrike >= m_maxStrike) {
        if (m_resultsScoreText) m_resultsScoreText->SetText(m_scoreHeader + std::to_string(m_currentScore));
        if (_gameManager) _gameManager->OnFinishGame();
    }
}

void DropDownScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                              rx::CompositeDisposable* lifetime)
{
    auto* run = container->GetService<DropDownMinigameInstance>();
    if (!run) return;
    run->Score()
        .Subscribe([label = scoresLabel](int score) {
            if (label) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

} // namespace DropDownGame
