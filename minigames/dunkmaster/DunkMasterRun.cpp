#include "minigames/dunkmaster/DunkMasterRun.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "frame/MainEventHandler.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/dunkmaster/DunkMasterExtras.h"
#include "minigames/dunkmaster/PlayerController.h"
#include "minigames/framework/FloatingText.h"
#include "services/SoundManager.h"

#include <cfenv>
#include <cmath>

namespace DunkMaster {

using Minigames::Framework::MinigameStates;

// ---- small motions

float OutBounce(float t)
{
    constexpr float n = 7.5625f, d = 2.75f;
    t = std::clamp(t, 0.f, 1.f);
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Vectors too short to have a reliable direction become zero instead of NaN, and callers may
// compare the result with zero.
glm::vec3 SafeNormalize(const glm::vec3& v)
{
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.f);
}

glm::vec2 SafeNormalize(const glm::vec2& v)
{
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec2(0.f);
}

// Scans from the back, so the list must ascend by threshold: with 0, 5 and 10, a score of 7 gives
// the entry for 5. A score below each threshold gives null. The pointer is valid only as long as
// the caller's list is unchanged.
const HoopPositions* HoopPositionsFor(const std::vector<HoopPositions>& positions, int score)
{
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        if (it->scoreThreshold <= score) return &*it;
    return nullptr;
}

int ShotClockSecond(float secondsLeft)
{
    // nearbyint follows the rounding mode, which is to-nearest-even unless a caller changed it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    // Adding 0.45 makes this nearly a rounding up: 2.1 seconds show as 3, 2.04 as 2, and 0 appears
    // only in the last few hundredths. A full clock of 10 still gives 10, which OnCountdownChange
    // relies on to recognise a refill.
    const int rounded = static_cast<int>(std::nearbyint(secondsLeft + 0.45f));
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return rounded;
}

// ---- the instance

void DunkMasterMinigameInstance::OnFinishGame()
{
    if (GameController* controller = GameController::instance.Get()) controller->OnGameover();
}

void DunkMasterMinigameInstance::OnInvulnerabilityToggle(bool isOn, float /*duration*/)
{
    if (instanceData.gameController) instanceData.gameController->ToggleInvulnerabilityFromBooster(isOn);
}

void DunkMasterMinigameInstance::OnContinueGame()
{
    if (GameController* controller = GameController::instance.Get()) controller->OnResume();
    engine::Time::SetTimeScale(1.f);
}

// ---- the controller

void GameController::OnDestroy()
{
    if (instance.Get() == this) instance = nullptr;
}

void GameController::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.minigameInstance = container->GetService<DunkMasterMinigameInstance>();
    if (DunkMasterMinigameInstance* run = run_.minigameInstance.Get()) {
        run->MinigameState()
            .Subscribe([self = engine::Ref<GameController>(this)](MinigameStates state) {
                if (!self || self->run_.seenActive || state != MinigameStates::Active) return;
                self->run_.seenActive = true;
                self->run_.isGameStarted = true;
            })
            .AddTo(*lifetime);
    }
}

Audio::SoundManager* GameController::SoundService() const
{
    if (run_.soundsFromManager) return run_.soundManagerSource ? run_.soundManagerSource->soundManager() : nullptr;
    return run_.container.Get<Audio::SoundManager>();
}

void GameController::Start()
{
    run_.isGameStarted = run_.seenActive;
    run_.isGameEnded = false;
    run_.curSessionTime = data.settings.sessionTime;
    run_.curSec = static_cast<int>(data.settings.sessionTime);
    run_.shownSec = -1;
    UpdateCurTimeText();
    if (data.audienceMaster) data.audienceMaster->Clap();
    if (auto* manager = engine::Object::FindObjectOfType<Minigames::Framework::MinigameManager>()) {
        run_.soundManagerSource = manager;
        run_.soundsFromManager = true;
    }
    run_.cannonPatterns = {&data.cannonPattern1, &data.cannonPattern2, &data.cannonPattern3, &data.cannonPattern4,
                           &data.cannonPattern5, &data.cannonPattern6, &data.cannonPattern7, &data.cannonPattern8};
    if (data.backboardTarget) run_.targetRestScale = data.backboardTarget->LocalScale();
    if (data.hoopRootAnimation) run_.hoopRestScale = data.hoopRootAnimation->LocalScale();
    SetScreenColor(data.greyScreen);
}

void GameController::Update()
{
    AdvanceTweens(engine::Time::DeltaTime());
    if (!run_.isGameStarted || run_.isGameEnded) return;
    if (run_.isGameTimerForlifeLoseActive && !run_.isInvulnerabilityFromBoosterActive) {
        run_.curSessionTime -= engine::Time::DeltaTime();
        UpdateCurTimeText();
    }
    const PlayerController* player = PlayerController::instance.Get();
    if (run_.curSessionTime < 0.f && !(player && player->IsJumping())) AttempFailed();
}

int GameController::Multiplier() const
{
    const auto* run = run_.minigameInstance.Get();
    return run && run->MinigameManagerRef() ? run->MinigameManagerRef()->ScoreMultiplier().Value() : 1;
}

void GameController::UpdateCurTimeText()
{
    if (run_.isInvulnerabilityFromBoosterActive) return;
    const int sec = ShotClockSecond(run_.curSessionTime);
    if (sec != run_.curSec) OnCountdownChange(sec);
    // Only a change is written, so a frame of the running clock builds no text.
    if (data.curTimeText && run_.curSessionTime > 0.f && sec != run_.shownSec) {
        run_.shownSec = sec;
        data.curTimeText->SetText(std::to_string(sec));
    }
}

void GameController::OnCountdownChange(int sec)
{
    run_.curSec = sec;
    if (sec == static_cast<int>(data.settings.sessionTime)) {
        StopSound(data.soundShotClockTickDanger);
        FadeScreen(data.lightGreyScreen);
        return;
    }
    if (sec > 3) {
        if (run_.inDangerTime) {
            run_.inDangerTime = false;
            StopSound(data.soundShotClockTickDanger);
            PlaySound(data.soundShotClockTick, Audio::PlayModes::Loop);
        }
        run_.screenFade.running = false;
        SetScreenColor(data.greyScreen);
        return;
    }
    if (!run_.inDangerTime) {
        run_.inDangerTime = true;
        StopSound(data.soundShotClockTick);
        PlaySound(data.soundShotClockTickDanger, Audio::PlayModes::Loop);
    }
    FadeScreen(data.redScreen);
    if (sec == 0) PlaySound(data.soundShotClockBuzzer, Audio::PlayModes::Single);
}

void GameController::AttempFailed()
{
    if (DunkMasterMinigameInstance* run = run_.minigameInstance.Get()) run->OnAttemptFailed();
    run_.curSessionTime = data.settings.sessionTime;
    UpdateCurTimeText();
    run_.isGameTimerForlifeLoseActive = false;
    if (data.audienceMaster) data.audienceMaster->Sad();
}

void GameController::OnAddScore(int score, bool isPerfect, bool isTarget)
{
    run_.isGameTimerForlifeLoseActive = true;
    if (DunkMasterMinigameInstance* run = run_.minigameInstance.Get()) run->OnAddScore(score, nullptr);
    if (!isTarget) {
        run_.curSessionTime = data.settings.sessionTime;
        UpdateCurTimeText();
        UpdateHoopPositions();
        if (data.scoreTextVFX) data.scoreTextVFX->Play();
        if (data.hoopVFX) data.hoopVFX->Play();
    }
    const int multiplier = Multiplier();
    run_.curScore += score * multiplier;
    if (isPerfect) {
        if (data.hoopRootAnimation) {
            data.hoopRootAnimation->SetLocalScale(run_.hoopRestScale);
            run_.hoopPunch.Start({0.3f, 0.3f, 0.3f}, 0.5f, 7);
        }
        PlayCannonPattern(*run_.cannonPatterns[std::size_t(engine::Random::Range(0, 8))]);
        if (data.audienceMaster) data.audienceMaster->CheerBoost(true);
        if (data.scoreboardLights) {
            data.scoreboardLights->SetActive(true);
            StopCoroutine(run_.lightsOff);
            run_.lightsOff = StartCoroutine([](GameController* self) -> engine::Routine {
                co_await engine::WaitForSeconds(2.f);
                self->DisableScoreboardLights();
            }(this));
        }
    } else if (data.audienceMaster) {
        data.audienceMaster->CheerBoost(false);
    }
    ShowScore(score * multiplier);
}

void GameController::OnAddScore(int score)
{
    if (DunkMasterMinigameInstance* run = run_.minigameInstance.Get()) run->OnAddScore(score, nullptr);
}

void GameController::OnBackboardTargetHit(int score)
{
    if (data.backboardTarget) {
        data.backboardTarget->SetLocalScale(run_.targetRestScale);
        run_.targetMove.running = false;
        run_.targetPunch.Start({0.5f, 0.5f, 0.f}, 0.5f, 7);
    }
    OnAddScore(score, false, true);
}

void GameController::ToggleInvulnerabilityFromBooster(bool isOn)
{
    run_.isInvulnerabilityFromBoosterActive = isOn;
    if (data.jumbotronScreen) data.jumbotronScreen->GetGameObject()->SetActive(!isOn);
    if (data.brokenScreen) data.brokenScreen->SetActive(isOn);
    if (!isOn) {
        UpdateCurTimeText();
        return;
    }
    run_.curSessionTime = data.settings.sessionTime;
    if (data.curTimeText) data.curTimeText->SetText(std::string());
    run_.shownSec = -1;
}

void GameController::DisableScoreboardLights()
{
    if (data.scoreboardLights) data.scoreboardLights->SetActive(false);
}

void GameController::PlayCannonPattern(const CannonPattern& cannonPattern)
{
    for (const auto& system : cannonPattern)
        if (system) system->Play();
}

void GameController::UpdateHoopPositions()
{
    StopCoroutine(run_.hoopTurn);
    run_.hoopTurn = StartCoroutine(UpdateHoopPositionsImpl());
}

void GameController::OnContinueGame()
{
    run_.isGameEnded = false;
    engine::Time::SetTimeScale(1.f);
}

engine::Routine GameController::UpdateHoopPositionsImpl()
{
    co_await engine::WaitForSeconds(0.75f);
    const HoopPositions* entry = HoopPositionsFor(data.hoopPositions, run_.curScore);
    // No entry for the score, or one without angles: the hoop stays as it is.
    if (!entry || entry->angles.empty() || !data.hoopRotationRoot) co_return;
    const glm::vec3& angles = entry->angles[std::size_t(engine::Random::Range(0, int(entry->angles.size())))];
    run_.hoopTween.from = data.hoopRotationRoot->Rotation();
    run_.hoopTween.to = engine::QuatFromEuler(angles);
    // The shortest turn.
    if (glm::dot(run_.hoopTween.from, run_.hoopTween.to) < 0.f) run_.hoopTween.to = -run_.hoopTween.to;
    run_.hoopTween.elapsed = 0.f;
    run_.hoopTween.duration = 0.5f;
    run_.hoopTween.running = true;
}

void GameController::ShowScore(int score)
{
    if (!data.floatScorePrefab || data.scoreTextSpawnPoints.empty()) return;
    const auto& spawn =
        data.scoreTextSpawnPoints[std::size_t(engine::Random::Range(0, int(data.scoreTextSpawnPoints.size())))];
    const glm::vec3 at = spawn ? spawn->Position() : GetTransform()->Position();
    engine::GameObject* copy =
        engine::Object::Instantiate(data.floatScorePrefab.Get(), at, glm::quat(1.f, 0.f, 0.f, 0.f));
    copy->SetActive(true);
    if (auto* text = copy->GetComponent<Minigames::Framework::FloatingText>()) text->SetText("+" + std::to_string(score));
}

// The bind is taken by value because the coroutine outlives the call; a reference could dangle
// after the wait.
engine::Routine GameController::SoundEffectDelayCorr(float delay, SoundRegistryBind bind)
{
    co_await engine::WaitForSeconds(delay);
    PlaySoundEffect(bind, Audio::PlayModes::Single, 1.f, 1.f);
}

engine::Routine GameController::CoCountFinalScore()
{
    co_await engine::WaitForSeconds(1.5f);
    const PlayersAggregator* players = PlayersAggregator::instance.Get();
    const int target = players && players->MainPlayerData() ? players->MainPlayerData()->score : 0;
    for (run_.finalScoreCounted = 0; run_.finalScoreCounted < target;) {
        ++run_.finalScoreCounted;
        co_await engine::WaitForNextFrame{};
    }
}

void GameController::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    run_.sounds.Play(bind, mode, volume, pitch);
}

void GameController::StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode)
{
    run_.sounds.Stop(bind, mode);
}

void GameController::PlaySound(const SoundRegistryBind& bind, Audio::PlayModes playMode)
{
    Audio::SoundManager* sounds = SoundService();
    if (sounds && !bind.IsEmpty())
        sounds->PlaySound(bind.crumbs.back(), playMode, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

void GameController::StopSound(const SoundRegistryBind& bind)
{
    Audio::SoundManager* sounds = SoundService();
    if (sounds && !bind.IsEmpty()) sounds->StopSound(bind.crumbs.back());
}

void GameController::SetScreenColor(const engine::Color& color)
{
    run_.screenColor = color;
    if (data.jumbotronScreen)
        if (engine::Material* material = data.jumbotronScreen->GetMaterial()) material->SetColorValue(color);
}

void GameController::FadeScreen(const engine::Color& from)
{
    run_.screenFade = {from, data.greyScreen, 0.f, 0.8f, true};
    SetScreenColor(from);
}

void GameController::AdvanceTweens(float dt)
{
    if (run_.screenFade.running) {
        run_.screenFade.elapsed += dt;
        const float t = std::min(1.f, run_.screenFade.elapsed / run_.screenFade.duration);
        SetScreenColor(engine::Color::Lerp(run_.screenFade.from, run_.screenFade.to, t));
        if (t >= 1.f) run_.screenFade.running = false;
    }
    if (run_.hoopTween.running && data.hoopRotationRoot) {
        run_.hoopTween.elapsed += dt;
        const float t = std::min(1.f, run_.hoopTween.elapsed / run_.hoopTween.duration);
        data.hoopRotationRoot->SetRotation(
            glm::normalize(glm::slerp(run_.hoopTween.from, run_.hoopTween.to, OutBounce(t))));
        if (t >= 1.f) run_.hoopTween.running = false;
    }
    if (run_.hoopPunch.running && data.hoopRootAnimation)
        data.hoopRootAnimation->SetLocalScale(run_.hoopRestScale + run_.hoopPunch.Advance(dt));
    if (run_.targetPunch.running && data.backboardTarget) {
        data.backboardTarget->SetLocalScale(run_.targetRestScale + run_.targetPunch.Advance(dt));
        if (!run_.targetPunch.running) {
            const glm::vec3 to{engine::Random::Range(-1.2f, 1.2f), engine::Random::Range(0.7f, 1.f), 0.f};
            run_.targetMove = {data.backboardTarget->LocalPosition(), to, 0.f, 1.f, true};
        }
    } else if (run_.targetMove.running && data.backboardTarget) {
        run_.targetMove.elapsed += dt;
        const float t = std::min(1.f, run_.targetMove.elapsed / run_.targetMove.duration);
        data.backboardTarget->SetLocalPosition(glm::mix(run_.targetMove.from, run_.targetMove.to, t));
        if (t >= 1.f) run_.targetMove.running = false;
    }
}

// ---- the label

void DunkMasterScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    auto* run = container->GetService<DunkMasterMinigameInstance>();
    if (!run) return;
    run->Score()
        .Subscribe([label = data.scoresLabel](int score) {
            if (label) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

} // namespace DunkMaster
