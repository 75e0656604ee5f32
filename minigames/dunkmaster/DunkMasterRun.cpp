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
    const int rounded = static_cast<int>(std::nearbyint(secondsLeft + 0.45f));
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return rounded;
}

// ---- the instance

void DunkMasterMinigameInstance::OnFinishGame()
{
    if (GameController* controller = GameController::instance.Get()) controller->isGameEnded = true;
}

void DunkMasterMinigameInstance::OnInvulnerabilityToggle(bool isOn, float /*duration*/)
{
    if (_gameController) _gameController->ToggleInvulnerabilityFromBooster(isOn);
}

void DunkMasterMinigameInstance::OnContinueGame()
{
    if (GameController* controller = GameController::instance.Get()) controller->isGameEnded = false;
    engine::Time::SetTimeScale(1.f);
}

// ---- the controller

void GameController::OnDestroy()
{
    if (instance.Get() == this) instance = nullptr;
}

void GameController::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _minigameInstance = container->GetService<DunkMasterMinigameInstance>();
    if (DunkMasterMinigameInstance* run = _minigameInstance.Get()) {
        run->MinigameState()
            .Subscribe([self = engine::Ref<GameController>(this)](MinigameStates state) {
                if (!self || self->_seenActive || state != MinigameStates::Active) return;
                self->_seenActive = true;
                self->isGameStarted = true;
            })
            .AddTo(*lifetime);
    }
}

Audio::SoundManager* GameController::SoundService() const
{
    if (_soundsFromManager) return _soundManagerSource ? _soundManagerSource->soundManager() : nullptr;
    return _container.Get<Audio::SoundManager>();
}

void GameController::Start()
{
    isGameStarted = _seenActive;
    isGameEnded = false;
    curSessionTime = sessionTime;
    curSec = static_cast<int>(sessionTime);
    _shownSec = -1;
    UpdateCurTimeText();
    if (_audienceMaster) _audienceMaster->Clap();
    if (auto* manager = engine::Object::FindObjectOfType<Minigames::Framework::MinigameManager>()) {
        _soundManagerSource = manager;
        _soundsFromManager = true;
    }
    cannonPatterns = {&cannonPattern1, &cannonPattern2, &cannonPattern3, &cannonPattern4,
                      &cannonPattern5, &cannonPattern6, &cannonPattern7, &cannonPattern8};
    if (backboardTarget) _targetRestScale = backboardTarget->LocalScale();
    if (hoopRootAnimation) _hoopRestScale = hoopRootAnimation->LocalScale();
    SetScreenColor(greyScreen);
}

void GameController::Update()
{
    AdvanceTweens(engine::Time::DeltaTime());
    if (!isGameStarted || isGameEnded) return;
    if (_isGameTimerForlifeLoseActive && !_isInvulnerabilityFromBoosterActive) {
        curSessionTime -= engine::Time::DeltaTime();
        UpdateCurTimeText();
    }
    const PlayerController* player = PlayerController::instance.Get();
    if (curSessionTime < 0.f && !(player && player->IsJumping())) AttempFailed();
}

int GameController::Multiplier() const
{
    const auto* run = _minigameInstance.Get();
    return run && run->MinigameManagerRef() ? run->MinigameManagerRef()->ScoreMultiplier().Value() : 1;
}

void GameController::UpdateCurTimeText()
{
    if (_isInvulnerabilityFromBoosterActive) return;
    const int sec = ShotClockSecond(curSessionTime);
    if (sec != curSec) OnCountdownChange(sec);
    // Only a change is written, so a frame of the running clock builds no text.
    if (curTimeText && curSessionTime > 0.f && sec != _shownSec) {
        _shownSec = sec;
        curTimeText->SetText(std::to_string(sec));
    }
}

void GameController::OnCountdownChange(int sec)
{
    curSec = sec;
    if (sec == static_cast<int>(sessionTime)) {
        StopSound(_soundShotClockTickDanger);
        FadeScreen(lightGreyScreen);
        return;
    }
    if (sec > 3) {
        if (inDangerTime) {
            inDangerTime = false;
            StopSound(_soundShotClockTickDanger);
            PlaySound(_soundShotClockTick, Audio::PlayModes::Loop);
        }
        _screenFade.running = false;
        SetScreenColor(greyScreen);
        return;
    }
    if (!inDangerTime) {
        inDangerTime = true;
        StopSound(_soundShotClockTick);
        PlaySound(_soundShotClockTickDanger, Audio::PlayModes::Loop);
    }
    FadeScreen(redScreen);
    if (sec == 0) PlaySound(_soundShotClockBuzzer, Audio::PlayModes::Single);
}

void GameController::AttempFailed()
{
    if (DunkMasterMinigameInstance* run = _minigameInstance.Get()) run->OnAttemptFailed();
    curSessionTime = sessionTime;
    UpdateCurTimeText();
    _isGameTimerForlifeLoseActive = false;
    if (_audienceMaster) _audienceMaster->Sad();
}

void GameController::OnAddScore(int score, bool isPerfect, bool isTarget)
{
    _isGameTimerForlifeLoseActive = true;
    if (DunkMasterMinigameInstance* run = _minigameInstance.Get()) run->OnAddScore(score, nullptr);
    if (!isTarget) {
        curSessionTime = sessionTime;
        UpdateCurTimeText();
        UpdateHoopPositions();
        if (scoreTextVFX) scoreTextVFX->Play();
        if (hoopVFX) hoopVFX->Play();
    }
    const int multiplier = Multiplier();
    curScore += score * multiplier;
    if (isPerfect) {
        if (hoopRootAnimation) {
            hoopRootAnimation->SetLocalScale(_hoopRestScale);
            _hoopPunch.Start({0.3f, 0.3f, 0.3f}, 0.5f, 7);
        }
        PlayCannonPattern(*cannonPatterns[std::size_t(engine::Random::Range(0, 8))]);
        if (_audienceMaster) _audienceMaster->CheerBoost(true);
        if (scoreboardLights) {
            scoreboardLights->SetActive(true);
            StopCoroutine(_lightsOff);
            _lightsOff = StartCoroutine([](GameController* self) -> engine::Routine {
                co_await engine::WaitForSeconds(2.f);
                self->DisableScoreboardLights();
            }(this));
        }
    } else if (_audienceMaster) {
        _audienceMaster->CheerBoost(false);
    }
    ShowScore(score * multiplier);
}

void GameController::OnAddScore(int score)
{
    if (DunkMasterMinigameInstance* run = _minigameInstance.Get()) run->OnAddScore(score, nullptr);
}

void GameController::OnBackboardTargetHit(int score)
{
    if (backboardTarget) {
        backboardTarget->SetLocalScale(_targetRestScale);
        _targetMove.running = false;
        _targetPunch.Start({0.5f, 0.5f, 0.f}, 0.5f, 7);
    }
    OnAddScore(score, false, true);
}

void GameController::ToggleInvulnerabilityFromBooster(bool isOn)
{
    _isInvulnerabilityFromBoosterActive = isOn;
    if (jumbotronScreen) jumbotronScreen->GetGameObject()->SetActive(!isOn);
    if (brokenScreen) brokenScreen->SetActive(isOn);
    if (!isOn) {
        UpdateCurTimeText();
        return;
    }
    curSessionTime = sessionTime;
    if (curTimeText) curTimeText->SetText(std::string());
    _shownSec = -1;
}

void GameController::DisableScoreboardLights()
{
    if (scoreboardLights) scoreboardLights->SetActive(false);
}

void GameController::PlayCannonPattern(const CannonPattern& cannonPattern)
{
    for (const auto& system : cannonPattern)
        if (system) system->Play();
}

void GameController::UpdateHoopPositions()
{
    StopCoroutine(_hoopTurn);
    _hoopTurn = StartCoroutine(UpdateHoopPositionsImpl());
}

void GameController::OnContinueGame()
{
    isGameEnded = false;
    engine::Time::SetTimeScale(1.f);
}

engine::Routine GameController::UpdateHoopPositionsImpl()
{
    co_await engine::WaitForSeconds(0.75f);
    const HoopPositions* entry = HoopPositionsFor(hoopPositions, curScore);
    // No entry for the score, or one without angles: the hoop stays as it is.
    if (!entry || entry->angles.empty() || !hoopRotationRoot) co_return;
    const glm::vec3& angles = entry->angles[std::size_t(engine::Random::Range(0, int(entry->angles.size())))];
    _hoopTween.from = hoopRotationRoot->Rotation();
    _hoopTween.to = engine::QuatFromEuler(angles);
    // The shortest turn.
    if (glm::dot(_hoopTween.from, _hoopTween.to) < 0.f) _hoopTween.to = -_hoopTween.to;
    _hoopTween.elapsed = 0.f;
    _hoopTween.duration = 0.5f;
    _hoopTween.running = true;
}

void GameController::ShowScore(int score)
{
    if (!floatScorePrefab || scoreTextSpawnPoints.empty()) return;
    const auto& spawn = scoreTextSpawnPoints[std::size_t(engine::Random::Range(0, int(scoreTextSpawnPoints.size())))];
    const glm::vec3 at = spawn ? spawn->Position() : GetTransform()->Position();
    engine::GameObject* copy = engine::Object::Instantiate(floatScorePrefab.Get(), at, glm::quat(1.f, 0.f, 0.f, 0.f));
    copy->SetActive(true);
    if (auto* text = copy->GetComponent<Minigames::Framework::FloatingText>()) text->SetText("+" + std::to_string(score));
}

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
    for (_finalScoreCounted = 0; _finalScoreCounted < target;) {
        ++_finalScoreCounted;
        co_await engine::WaitForNextFrame{};
    }
}

void GameController::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    _sounds.Play(bind, mode, volume, pitch);
}

void GameController::StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode) { _sounds.Stop(bind, mode); }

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
    _screenColor = color;
    if (jumbotronScreen)
        if (engine::Material* material = jumbotronScreen->GetMaterial()) material->SetColorValue(color);
}

void GameController::FadeScreen(const engine::Color& from)
{
    _screenFade = {from, greyScreen, 0.f, 0.8f, true};
    SetScreenColor(from);
}

void GameController::AdvanceTweens(float dt)
{
    if (_screenFade.running) {
        _screenFade.elapsed += dt;
        const float t = std::min(1.f, _screenFade.elapsed / _screenFade.duration);
        SetScreenColor(engine::Color::Lerp(_screenFade.from, _screenFade.to, t));
        if (t >= 1.f) _screenFade.running = false;
    }
    if (_hoopTween.running && hoopRotationRoot) {
        _hoopTween.elapsed += dt;
        const float t = std::min(1.f, _hoopTween.elapsed / _hoopTween.duration);
        hoopRotationRoot->SetRotation(glm::normalize(glm::slerp(_hoopTween.from, _hoopTween.to, OutBounce(t))));
        if (t >= 1.f) _hoopTween.running = false;
    }
    if (_hoopPunch.running && hoopRootAnimation)
        hoopRootAnimation->SetLocalScale(_hoopRestScale + _hoopPunch.Advance(dt));
    if (_targetPunch.running && backboardTarget) {
        backboardTarget->SetLocalScale(_targetRestScale + _targetPunch.Advance(dt));
        if (!_targetPunch.running) {
            const glm::vec3 to{engine::Random::Range(-1.2f, 1.2f), engine::Random::Range(0.7f, 1.f), 0.f};
            _targetMove = {backboardTarget->LocalPosition(), to, 0.f, 1.f, true};
        }
    } else if (_targetMove.running && backboardTarget) {
        _targetMove.elapsed += dt;
        const float t = std::min(1.f, _targetMove.elapsed / _targetMove.duration);
        backboardTarget->SetLocalPosition(glm::mix(_targetMove.from, _targetMove.to, t));
        if (t >= 1.f) _targetMove.running = false;
    }
}

// ---- the label

void DunkMasterScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    auto* run = container->GetService<DunkMasterMinigameInstance>();
    if (!run) return;
    run->Score()
        .Subscribe([label = scoresLabel](int score) {
            if (label) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

} // namespace DunkMaster
