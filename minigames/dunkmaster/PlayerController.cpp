#include "minigames/dunkmaster/PlayerController.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/TouchGestures.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/dunkmaster/DunkMasterExtras.h"

#include <cmath>

namespace DunkMaster {

namespace {
constexpr float Sqrt2 = 1.41421356f;

glm::quat FacingRotation(const glm::vec3& direction)
{
    const glm::vec3 flat{direction.x, 0.f, direction.z};
    if (glm::length(flat) < 1e-5f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    return glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0.f, 1.f, 0.f));
}
} // namespace

const int PlayerController::BlendId = engine::Animator::StringToHash("Blend");
const int PlayerController::JumpingId = engine::Animator::StringToHash("jumping");
const int PlayerController::VelYId = engine::Animator::StringToHash("vel_y");
const int ThrowTriggerController::BounceId = engine::Animator::StringToHash("bounce");

CourtLayers CourtLayers::Lookup()
{
    const std::string_view scene = DunkMasterMinigameInstance::Name;
    CourtLayers layers;
    layers.player = ScenePhysicsSettings::NameToLayer(scene, "player");
    layers.ball = ScenePhysicsSettings::NameToLayer(scene, "ball");
    layers.hoop = ScenePhysicsSettings::NameToLayer(scene, "hoop");
    layers.hoopShield = ScenePhysicsSettings::NameToLayer(scene, "hoop_shield");
    layers.hoopScore = ScenePhysicsSettings::NameToLayer(scene, "hoop_score");
    layers.floor = engine::Layers::NameToLayer("Default");
    layers.wall = engine::Layers::NameToLayer("wall");
    return layers;
}

int BasketValue(int streak, int pointsPerBasket, int swooshAdditivePoints, int maximumPointsNoRim)
{
    if (streak <= 0) return pointsPerBasket;
    return std::min(pointsPerBasket + streak * swooshAdditivePoints, maximumPointsNoRim);
}

// ---- the character

void PlayerController::Awake()
{
    _playerRigidbody = GetComponent<engine::Rigidbody>();
    _layers = CourtLayers::Lookup();
}

void PlayerController::DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) {}

void PlayerController::Start()
{
    if (isPlayer) instance = this;
    _gameManager = GameController::instance;
    state = State::S_Pickup;
    maxTailThreshold = static_cast<int>(engine::Random::Range(maxTailRanges.x, maxTailRanges.y));
    if (playerRenderer) _rendererRestScale = playerRenderer->GetTransform()->LocalScale();
    if (!isPlayer) return;
    engine::TouchGestures::OnTouchStart()
        .Subscribe([self = engine::Ref<PlayerController>(this)](const engine::GestureTouch& touch) {
            if (self) self->OnTouchStart(touch.position);
        })
        .AddTo(_touches);
    engine::TouchGestures::OnTouchDown()
        .Subscribe([self = engine::Ref<PlayerController>(this)](const engine::GestureTouch& touch) {
            if (self) self->OnTouchHeld(touch.position);
        })
        .AddTo(_touches);
    engine::TouchGestures::OnTouchUp()
        .Subscribe([self = engine::Ref<PlayerController>(this)](const engine::GestureTouch&) {
            if (self) self->OnTouchUp();
        })
        .AddTo(_touches);
}

void PlayerController::OnDestroy()
{
    _touches.Clear();
    if (instance.Get() == this) instance = nullptr;
}

bool PlayerController::Playing() const
{
    const GameController* game = _gameManager.Get();
    return game && game->isGameStarted && !game->isGameEnded;
}

void PlayerController::OnTouchStart(glm::vec2 position)
{
    justTouched = true;
    startTouch = position;
}

void PlayerController::OnTouchHeld(glm::vec2 position)
{
    const glm::vec2 d = position - startTouch;
    if (continueMoving && justTouched) {
        if (glm::length(d) < 0.0001f) return;
        justTouched = false;
    }
    // A finger that has not moved off its anchor gives no direction (not a NaN one).
    const glm::vec3 screenDirection = SafeNormalize(glm::vec3(d.x, 0.f, d.y));
    targetMoveDirection = engine::QuatFromEuler({0.f, directionAngle, 0.f}) * screenDirection;
    const float width = float(std::max(1, engine::Screen::Width()));
    if (glm::length(d) / Sqrt2 / width > 0.1f) startTouch = position - SafeNormalize(d) * width * 0.1f * Sqrt2;
}

void PlayerController::OnTouchUp()
{
    if (continueMoving) return;
    targetMoveDirection = glm::vec3(0.f);
    if (!isJumping)
        if (engine::Rigidbody* body = _playerRigidbody.Get()) body->SetVelocity(glm::vec3(0.f));
    isRunning = false;
    if (_gameManager) _gameManager->StopSoundEffect(_soundBallRun, Audio::PlayModes::Loop);
}

void PlayerController::Update()
{
    if (addPartTween && playerRenderer) {
        playerRenderer->GetTransform()->SetLocalScale(_rendererRestScale + _addPartPunch.Advance(engine::Time::DeltaTime()));
        addPartTween = _addPartPunch.running;
    }
    if (!Playing() || !isPlayer) return;
    UpdateInput();
    UpdateMovement();
    UpdateAnimation();
}

void PlayerController::FixedUpdate()
{
    if (!Playing()) {
        if (engine::Rigidbody* body = _playerRigidbody.Get()) body->SetVelocity(glm::vec3(0.f));
        return;
    }
    UpdateMovement();
}

void PlayerController::UpdateInput()
{
    const float dt = engine::Time::DeltaTime();
    moveDirection = {engine::SmoothDamp(moveDirection.x, targetMoveDirection.x, _velocityDirection.x, moveDirectionDamping, dt),
                     engine::SmoothDamp(moveDirection.y, targetMoveDirection.y, _velocityDirection.y, moveDirectionDamping, dt),
                     engine::SmoothDamp(moveDirection.z, targetMoveDirection.z, _velocityDirection.z, moveDirectionDamping, dt)};
}

void PlayerController::UpdateMovement()
{
    engine::Rigidbody* body = _playerRigidbody.Get();
    if (!body) return;
    const glm::vec3 v = body->Velocity();
    if (!isJumping) {
        if (glm::length(v) > 0.1f) PlayFootstepSound();
        body->SetVelocity({moveDirection.x * moveSpeed, v.y, moveDirection.z * moveSpeed});
        return;
    }
    body->SetVelocity({0.025f * moveDirection.x * jumpMoveSpeed + 0.975f * v.x, v.y,
                       0.025f * moveDirection.z * jumpMoveSpeed + 0.975f * v.z});
}

void PlayerController::UpdateAnimation()
{
    const engine::Rigidbody* body = _playerRigidbody.Get();
    const glm::vec3 v = body ? body->Velocity() : glm::vec3(0.f);
    if (v.y > -0.1f) {
        if (moveDirection != glm::vec3(0.f)) {
            PlayFootstepSound();
            if (lookRoot) lookRoot->SetRotation(FacingRotation(moveDirection));
            lastLookingVector = moveDirection;
        } else {
            isRunning = false;
            if (lookRoot) lookRoot->SetRotation(FacingRotation(lastLookingVector));
        }
    }
    if (engine::Animator* animator = playerAnimatorController.Get()) {
        animator->SetFloat(BlendId, std::clamp(glm::length(v), 0.f, 1.f));
        animator->SetBool(JumpingId, isJumping);
        animator->SetFloat(VelYId, v.y);
    }
}

void PlayerController::PlayFootstepSound()
{
    if (isRunning || isJumping) return;
    isRunning = true;
    if (_gameManager) _gameManager->PlaySoundEffect(_soundBallRun, Audio::PlayModes::Loop, _sfxRunningVolume, _sfxRunningPitch);
}

void PlayerController::OnJump()
{
    if (sphereCollider) sphereCollider->SetCenter({0.f, 0.15f, 0.3f});
    engine::Rigidbody* body = _playerRigidbody.Get();
    // Standing still has no direction: the throw goes straight up.
    jumpVel = SafeNormalize(body ? body->Velocity() : glm::vec3(0.f)) * moveSpeed;
    if (body) body->SetVelocity({2.2f * jumpVel.x, jumpForce, 2.2f * jumpVel.z});
    isOverHoop = isRunning = isHasBeenScored = isBackboardTargetHit = false;
    isJumping = true;
    if (GameController* game = _gameManager.Get()) {
        game->StopSoundEffect(_soundBallRun, Audio::PlayModes::Loop);
        game->PlaySoundEffect(_soundSpringBoardBounce, Audio::PlayModes::Single, 1.f, 1.f);
        game->StartGameTimer();
    }
}

int PlayerController::CurrentBasketValue() const
{
    const GameController* game = _gameManager.Get();
    if (!game) return BasketValue(hoopPerfectsCount, 10, 5, 30);
    return BasketValue(hoopPerfectsCount, game->PointsPerBasket(), game->SwooshAdditivePoints(), game->MaximumPointsNoRim());
}

void PlayerController::SetStreakEffects(int streak)
{
    const int on = streak >= 3 ? 2 : streak - 1;
    for (int i = 0; i < 3; ++i) {
        engine::ParticleSystem* effect = perfectsVFXs[std::size_t(i)].Get();
        if (!effect) continue;
        if (i == on) effect->Play();
        else effect->Stop();
    }
}

void PlayerController::OnCollisionEnter(const engine::Collision& collision)
{
    if (!isJumping || !collision.gameObject) return;
    const int layer = collision.gameObject->Layer();
    GameController* game = _gameManager.Get();
    if (layer == _layers.floor) {
        if (sphereCollider) sphereCollider->SetCenter(glm::vec3(0.f));
        isJumping = false;
        isHoopTouched = false;
        targetMoveDirection = glm::vec3(0.f);
        if (game) game->PlaySoundEffect(_soundBallBounce, Audio::PlayModes::Single, 1.f, 1.f);
        if (!isHasBeenScored) {
            hoopPerfectsCount = 0;
            SetStreakEffects(0);
        }
        return;
    }
    if (layer == _layers.hoop) {
        isHoopTouched = true;
        if (game) game->PlaySoundEffect(_soundHoopRim, Audio::PlayModes::Single, 1.3f, 1.f);
    } else if (layer == _layers.hoopShield) {
        if (engine::Rigidbody* body = _playerRigidbody.Get()) body->SetVelocity(collision.GetContact(0).normal * 16.f);
        if (game) game->PlaySoundEffect(_soundHoopBackboard, Audio::PlayModes::Single, 1.6f, 1.f);
    }
}

void PlayerController::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    engine::GameObject* go = other->GetGameObject();
    const int layer = go->Layer();
    if (layer == _layers.ball) {
        BallController* ball = go->GetComponentInParent<BallController>();
        if (ball && ball->IsValidForAffecting()) {
            if (engine::Rigidbody* body = ball->Body()) body->SetVelocity(moveDirection * moveSpeed);
            ball->PlayBounceAnimation(0.1f, 0.5f);
        }
        return;
    }
    if (layer != _layers.hoopScore) return;
    GameController* game = _gameManager.Get();
    const std::string& name = go->Name();
    if (name == BackboardTargetName) {
        if (isBackboardTargetHit) return;
        isBackboardTargetHit = true;
        if (game) {
            game->OnBackboardTargetHit(CurrentBasketValue());
            game->PlaySoundEffect(_soundScoreNormal, Audio::PlayModes::Single, 1.f, 1.f);
        }
    } else if (name == PreScoreTriggerName) {
        isOverHoop = true;
    } else if (name == ScoreTriggerName) {
        const engine::Rigidbody* body = _playerRigidbody.Get();
        if (!isHasBeenScored && isOverHoop && body && body->Velocity().y < 0.f) OnBasket();
    }
}

void PlayerController::OnBasket()
{
    GameController* game = _gameManager.Get();
    if (isHoopTouched) {
        hoopPerfectsCount = 0;
        if (game) game->PlaySoundEffect(_soundScoreNormal, Audio::PlayModes::Single, 1.f, 1.f);
    } else {
        ++hoopPerfectsCount;
        if (game) game->PlaySoundEffect(_soundScoreSwoosh, Audio::PlayModes::Single, 1.f, 1.f);
    }
    SetStreakEffects(hoopPerfectsCount);
    if (game) {
        if (hoopPerfectsCount >= 3) game->PlaySoundEffect(_soundBallFire03, Audio::PlayModes::Single, 1.f, 1.f);
        else if (hoopPerfectsCount == 2) game->PlaySoundEffect(_soundBallFire02, Audio::PlayModes::Single, 0.5f, 1.f);
        else if (hoopPerfectsCount == 1) game->PlaySoundEffect(_soundBallFire01, Audio::PlayModes::Single, 1.f, 1.f);
    }
    isHasBeenScored = true;
    if (game) game->OnAddScore(CurrentBasketValue(), !isHoopTouched, false);
}

void PlayerController::OnTriggerStay(engine::Collider* other)
{
    if (!other) return;
    engine::GameObject* go = other->GetGameObject();
    if (go->Layer() != _layers.ball) return;
    BallController* ball = go->GetComponentInParent<BallController>();
    if (!ball || !ball->IsValidForAffecting()) return;
    glm::vec3 toBall = go->GetTransform()->Position() - CachedTransform()->Position();
    toBall.y = 0.f;
    if (glm::dot(SafeNormalize(toBall), moveDirection) <= 0.f) return;
    if (engine::Rigidbody* body = ball->Body()) body->SetVelocity(moveDirection * moveSpeed);
}

void PlayerController::SwitchToState(State newState)
{
    state = newState;
    if (newState == State::S_Pickup)
        maxTailThreshold = static_cast<int>(engine::Random::Range(maxTailRanges.x, maxTailRanges.y));
}

void PlayerController::CreateScoreText(int score)
{
    if (!scoreTextPrefab) return;
    engine::Camera* camera = engine::Camera::Main();
    const glm::vec3 at = CachedTransform()->Position() + glm::vec3(engine::Random::Range(-2.f, 2.f), 0.f, 0.f);
    engine::GameObject* copy = engine::Object::Instantiate(scoreTextPrefab.Get(), CachedTransform(), false);
    copy->SetActive(true);
    if (camera) copy->GetTransform()->SetPosition(camera->WorldToScreenPoint(at));
    if (auto* text = copy->GetComponentInChildren<engine::Text>(true)) {
        text->SetText((score > 0 ? "+" : "-") + std::to_string(std::abs(score)));
        text->SetColor(score > 0 ? scoreGotColor : scoreLostColor);
    }
}

void PlayerController::PlayAddPartAnimation()
{
    if (addPartTween || !playerRenderer) return;
    addPartTween = true;
    _addPartPunch.Start({0.55f, 0.55f, 0.55f}, 0.5f, 7);
}

engine::Routine PlayerController::HideEmote()
{
    isEmoteActive = true;
    co_await engine::WaitForSeconds(1.5f);
    isEmoteActive = false;
}

// ---- the springboard

void ThrowTriggerController::Start()
{
    run_.layers = CourtLayers::Lookup();
    if (data.tweenAnimation) run_.restScale = data.tweenAnimation->LocalScale();
}

void ThrowTriggerController::Update()
{
    if (run_.bounce.running && data.tweenAnimation)
        data.tweenAnimation->SetLocalScale(run_.restScale + run_.bounce.Advance(engine::Time::DeltaTime()));
}

void ThrowTriggerController::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    engine::GameObject* go = other->GetGameObject();
    if (go->Layer() == run_.layers.player) {
        PlayerController* player = go->GetComponentInParent<PlayerController>();
        if (!player) return;
        player->OnJump();
        ++run_.throws;
        if (data.tweenAnimation) {
            data.tweenAnimation->SetLocalScale(run_.restScale);
            run_.bounce.Start({0.2f, -0.3f, 0.2f}, 0.4f, 6);
        }
        if (data.springboardAnimator) data.springboardAnimator->SetTrigger(BounceId);
    } else if (go->Layer() == run_.layers.floor) {
        if (engine::Rigidbody* body = go->GetComponentInParent<engine::Rigidbody>()) {
            const glm::vec3 v = body->Velocity();
            body->SetVelocity({v.x, 40.f, v.z});
        }
    }
}

// ---- a loose ball

void BallController::Start()
{
    run_.layers = CourtLayers::Lookup();
    if (data.renderer) run_.restScale = data.renderer->GetTransform()->LocalScale();
}

engine::Rigidbody* BallController::Body() const { return GetComponent<engine::Rigidbody>(); }

void BallController::Update()
{
    if (!run_.bounceTween.running) return;
    const glm::vec3 offset = run_.bounceTween.Advance(engine::Time::DeltaTime());
    if (data.renderer) data.renderer->GetTransform()->SetLocalScale(run_.restScale + offset);
    if (!run_.bounceTween.running) run_.isValidForAffecting = true;
}

void BallController::OnCollisionEnter(const engine::Collision& collision)
{
    if (!run_.isValidForAffecting || !collision.gameObject || collision.gameObject->Layer() != run_.layers.wall) return;
    if (engine::Rigidbody* body = Body())
        body->SetVelocity(SafeNormalize(collision.GetContact(0).normal + glm::vec3(0.f, 5.f, 0.f)) *
                          data.settings.wallBounceForce);
    PlayBounceAnimation(0.3f, 0.3f);
}

void BallController::PlayBounceAnimation(float force, float duration)
{
    if (run_.bounceTween.running) return;
    run_.isValidForAffecting = false;
    if (data.renderer) data.renderer->GetTransform()->SetLocalScale(run_.restScale);
    run_.bounceTween.Start({force, force, force}, duration, 7);
    // A zero duration ends at once.
    if (!run_.bounceTween.running) run_.isValidForAffecting = true;
}

} // namespace DunkMaster
