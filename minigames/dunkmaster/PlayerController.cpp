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

// Drops the vertical part so the character turns about the up axis without tilting. A direction
// with almost no horizontal length would give no usable heading, so it yields the identity
// rotation.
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

// Five layers are looked up under this minigame's scene name, while floor and wall come from the
// engine's global table. "Default" serves as the floor, so an object left on that layer counts as
// ground for landings and for the springboard's toss.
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
    // A basket without a streak pays the base value and skips the cap, which limits streak baskets
    // only.
    if (streak <= 0) return pointsPerBasket;
    // With 10 base points, 5 per streak step and a cap of 30, streaks of 1, 2 and 4 pay 15, 20 and
    // 30; a streak of 5 would reach 35 and is held at 30.
    return std::min(pointsPerBasket + streak * swooshAdditivePoints, maximumPointsNoRim);
}

// ---- the character

void PlayerController::Awake()
{
    run_.playerRigidbody = GetComponent<engine::Rigidbody>();
    run_.layers = CourtLayers::Lookup();
}

void PlayerController::DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) {}

void PlayerController::Start()
{
    if (data.isPlayer) instance = this;
    run_.gameManager = GameController::instance;
    run_.state = State::S_Pickup;
    run_.maxTailThreshold = static_cast<int>(engine::Random::Range(data.maxTailRanges.x, data.maxTailRanges.y));
    if (data.playerRenderer) run_.rendererRestScale = data.playerRenderer->GetTransform()->LocalScale();
    if (!data.isPlayer) return;
    engine::TouchGestures::OnTouchStart()
        .Subscribe([self = engine::Ref<PlayerController>(this)](const engine::GestureTouch& touch) {
            if (self) self->OnTouchStart(touch.position);
        })
        .AddTo(run_.touches);
    engine::TouchGestures::OnTouchDown()
        .Subscribe([self = engine::Ref<PlayerController>(this)](const engine::GestureTouch& touch) {
            if (self) self->OnTouchHeld(touch.position);
        })
        .AddTo(run_.touches);
    engine::TouchGestures::OnTouchUp()
        .Subscribe([self = engine::Ref<PlayerController>(this)](const engine::GestureTouch&) {
            if (self) self->OnTouchUp();
        })
        .AddTo(run_.touches);
}

void PlayerController::OnDestroy()
{
    run_.touches.Clear();
    if (instance.Get() == this) instance = nullptr;
}

bool PlayerController::Playing() const
{
    const GameController* game = run_.gameManager.Get();
    return game && game->IsGameStarted() && !game->IsGameEnded();
}

void PlayerController::OnTouchStart(glm::vec2 position)
{
    run_.justTouched = true;
    run_.startTouch = position;
}

void PlayerController::OnTouchHeld(glm::vec2 position)
{
    const glm::vec2 d = position - run_.startTouch;
    if (data.settings.continueMoving && run_.justTouched) {
        if (glm::length(d) < 0.0001f) return;
        run_.justTouched = false;
    }
    // A finger that has not moved off its anchor gives no direction (not a NaN one).
    const glm::vec3 screenDirection = SafeNormalize(glm::vec3(d.x, 0.f, d.y));
    run_.targetMoveDirection = engine::QuatFromEuler({0.f, run_.directionAngle, 0.f}) * screenDirection;
    const float width = float(std::max(1, engine::Screen::Width()));
    if (glm::length(d) / Sqrt2 / width > 0.1f) run_.startTouch = position - SafeNormalize(d) * width * 0.1f * Sqrt2;
}

void PlayerController::OnTouchUp()
{
    if (data.settings.continueMoving) return;
    run_.targetMoveDirection = glm::vec3(0.f);
    if (!run_.isJumping)
        if (engine::Rigidbody* body = run_.playerRigidbody.Get()) body->SetVelocity(glm::vec3(0.f));
    run_.isRunning = false;
    if (run_.gameManager) run_.gameManager->StopSoundEffect(data.soundBallRun, Audio::PlayModes::Loop);
}

void PlayerController::Update()
{
    if (run_.addPartTween && data.playerRenderer) {
        data.playerRenderer->GetTransform()->SetLocalScale(run_.rendererRestScale +
                                                           run_.addPartPunch.Advance(engine::Time::DeltaTime()));
        run_.addPartTween = run_.addPartPunch.running;
    }
    if (!Playing() || !data.isPlayer) return;
    UpdateInput();
    UpdateMovement();
    UpdateAnimation();
}

void PlayerController::FixedUpdate()
{
    if (!Playing()) {
        if (engine::Rigidbody* body = run_.playerRigidbody.Get()) body->SetVelocity(glm::vec3(0.f));
        return;
    }
    UpdateMovement();
}

void PlayerController::UpdateInput()
{
    const float dt = engine::Time::DeltaTime();
    run_.moveDirection = {engine::SmoothDamp(run_.moveDirection.x, run_.targetMoveDirection.x, run_.velocityDirection.x,
                                             data.settings.moveDirectionDamping, dt),
                          engine::SmoothDamp(run_.moveDirection.y, run_.targetMoveDirection.y, run_.velocityDirection.y,
                                             data.settings.moveDirectionDamping, dt),
                          engine::SmoothDamp(run_.moveDirection.z, run_.targetMoveDirection.z, run_.velocityDirection.z,
                                             data.settings.moveDirectionDamping, dt)};
}

void PlayerController::UpdateMovement()
{
    engine::Rigidbody* body = run_.playerRigidbody.Get();
    if (!body) return;
    const glm::vec3 v = body->Velocity();
    if (!run_.isJumping) {
        if (glm::length(v) > 0.1f) PlayFootstepSound();
        body->SetVelocity(
            {run_.moveDirection.x * data.settings.moveSpeed, v.y, run_.moveDirection.z * data.settings.moveSpeed});
        return;
    }
    body->SetVelocity({0.025f * run_.moveDirection.x * data.settings.jumpMoveSpeed + 0.975f * v.x, v.y,
                       0.025f * run_.moveDirection.z * data.settings.jumpMoveSpeed + 0.975f * v.z});
}

void PlayerController::UpdateAnimation()
{
    const engine::Rigidbody* body = run_.playerRigidbody.Get();
    const glm::vec3 v = body ? body->Velocity() : glm::vec3(0.f);
    if (v.y > -0.1f) {
        if (run_.moveDirection != glm::vec3(0.f)) {
            PlayFootstepSound();
            if (data.lookRoot) data.lookRoot->SetRotation(FacingRotation(run_.moveDirection));
            run_.lastLookingVector = run_.moveDirection;
        } else {
            run_.isRunning = false;
            if (data.lookRoot) data.lookRoot->SetRotation(FacingRotation(run_.lastLookingVector));
        }
    }
    if (engine::Animator* animator = data.playerAnimatorController.Get()) {
        animator->SetFloat(BlendId, std::clamp(glm::length(v), 0.f, 1.f));
        animator->SetBool(JumpingId, run_.isJumping);
        animator->SetFloat(VelYId, v.y);
    }
}

void PlayerController::PlayFootstepSound()
{
    if (run_.isRunning || run_.isJumping) return;
    run_.isRunning = true;
    if (run_.gameManager)
        run_.gameManager->PlaySoundEffect(data.soundBallRun, Audio::PlayModes::Loop, data.sfxRunningVolume,
                                          data.sfxRunningPitch);
}

void PlayerController::OnJump()
{
    if (data.sphereCollider) data.sphereCollider->SetCenter({0.f, 0.15f, 0.3f});
    engine::Rigidbody* body = run_.playerRigidbody.Get();
    // Standing still has no direction: the throw goes straight up.
    run_.jumpVel = SafeNormalize(body ? body->Velocity() : glm::vec3(0.f)) * data.settings.moveSpeed;
    if (body) body->SetVelocity({2.2f * run_.jumpVel.x, data.settings.jumpForce, 2.2f * run_.jumpVel.z});
    run_.isOverHoop = run_.isRunning = run_.isHasBeenScored = run_.isBackboardTargetHit = false;
    run_.isJumping = true;
    if (GameController* game = run_.gameManager.Get()) {
        game->StopSoundEffect(data.soundBallRun, Audio::PlayModes::Loop);
        game->PlaySoundEffect(data.soundSpringBoardBounce, Audio::PlayModes::Single, 1.f, 1.f);
        game->StartGameTimer();
    }
}

int PlayerController::CurrentBasketValue() const
{
    const GameController* game = run_.gameManager.Get();
    if (!game) return BasketValue(run_.hoopPerfectsCount, 10, 5, 30);
    return BasketValue(run_.hoopPerfectsCount, game->PointsPerBasket(), game->SwooshAdditivePoints(),
                       game->MaximumPointsNoRim());
}

void PlayerController::SetStreakEffects(int streak)
{
    const int on = streak >= 3 ? 2 : streak - 1;
    for (int i = 0; i < 3; ++i) {
        engine::ParticleSystem* effect = data.perfectsVFXs[std::size_t(i)].Get();
        if (!effect) continue;
        if (i == on) effect->Play();
        else effect->Stop();
    }
}

void PlayerController::OnCollisionEnter(const engine::Collision& collision)
{
    if (!run_.isJumping || !collision.gameObject) return;
    const int layer = collision.gameObject->Layer();
    GameController* game = run_.gameManager.Get();
    if (layer == run_.layers.floor) {
        if (data.sphereCollider) data.sphereCollider->SetCenter(glm::vec3(0.f));
        run_.isJumping = false;
        run_.isHoopTouched = false;
        run_.targetMoveDirection = glm::vec3(0.f);
        if (game) game->PlaySoundEffect(data.soundBallBounce, Audio::PlayModes::Single, 1.f, 1.f);
        if (!run_.isHasBeenScored) {
            run_.hoopPerfectsCount = 0;
            SetStreakEffects(0);
        }
        return;
    }
    if (layer == run_.layers.hoop) {
        run_.isHoopTouched = true;
        if (game) game->PlaySoundEffect(data.soundHoopRim, Audio::PlayModes::Single, 1.3f, 1.f);
    } else if (layer == run_.layers.hoopShield) {
        if (engine::Rigidbody* body = run_.playerRigidbody.Get())
            body->SetVelocity(collision.GetContact(0).normal * 16.f);
        if (game) game->PlaySoundEffect(data.soundHoopBackboard, Audio::PlayModes::Single, 1.6f, 1.f);
    }
}

void PlayerController::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    engine::GameObject* go = other->GetGameObject();
    const int layer = go->Layer();
    if (layer == run_.layers.ball) {
        BallController* ball = go->GetComponentInParent<BallController>();
        if (ball && ball->IsValidForAffecting()) {
            if (engine::Rigidbody* body = ball->Body()) body->SetVelocity(run_.moveDirection * data.settings.moveSpeed);
            ball->PlayBounceAnimation(0.1f, 0.5f);
        }
        return;
    }
    if (layer != run_.layers.hoopScore) return;
    GameController* game = run_.gameManager.Get();
    const std::string& name = go->Name();
    if (name == BackboardTargetName) {
        if (run_.isBackboardTargetHit) return;
        run_.isBackboardTargetHit = true;
        if (game) {
            game->OnBackboardTargetHit(CurrentBasketValue());
            game->PlaySoundEffect(data.soundScoreNormal, Audio::PlayModes::Single, 1.f, 1.f);
        }
    } else if (name == PreScoreTriggerName) {
        run_.isOverHoop = true;
    } else if (name == ScoreTriggerName) {
        const engine::Rigidbody* body = run_.playerRigidbody.Get();
        if (!run_.isHasBeenScored && run_.isOverHoop && body && body->Velocity().y < 0.f) OnBasket();
    }
}

void PlayerController::OnBasket()
{
    GameController* game = run_.gameManager.Get();
    if (run_.isHoopTouched) {
        run_.hoopPerfectsCount = 0;
        if (game) game->PlaySoundEffect(data.soundScoreNormal, Audio::PlayModes::Single, 1.f, 1.f);
    } else {
        ++run_.hoopPerfectsCount;
        if (game) game->PlaySoundEffect(data.soundScoreSwoosh, Audio::PlayModes::Single, 1.f, 1.f);
    }
    SetStreakEffects(run_.hoopPerfectsCount);
    if (game) {
        if (run_.hoopPerfectsCount >= 3)
            game->PlaySoundEffect(data.soundBallFire03, Audio::PlayModes::Single, 1.f, 1.f);
        else if (run_.hoopPerfectsCount == 2)
            game->PlaySoundEffect(data.soundBallFire02, Audio::PlayModes::Single, 0.5f, 1.f);
        else if (run_.hoopPerfectsCount == 1)
            game->PlaySoundEffect(data.soundBallFire01, Audio::PlayModes::Single, 1.f, 1.f);
    }
    run_.isHasBeenScored = true;
    if (game) game->OnAddScore(CurrentBasketValue(), !run_.isHoopTouched, false);
}

void PlayerController::OnTriggerStay(engine::Collider* other)
{
    if (!other) return;
    engine::GameObject* go = other->GetGameObject();
    if (go->Layer() != run_.layers.ball) return;
    BallController* ball = go->GetComponentInParent<BallController>();
    if (!ball || !ball->IsValidForAffecting()) return;
    glm::vec3 toBall = go->GetTransform()->Position() - CachedTransform()->Position();
    toBall.y = 0.f;
    if (glm::dot(SafeNormalize(toBall), run_.moveDirection) <= 0.f) return;
    if (engine::Rigidbody* body = ball->Body()) body->SetVelocity(run_.moveDirection * data.settings.moveSpeed);
}

void PlayerController::SwitchToState(State newState)
{
    run_.state = newState;
    if (newState == State::S_Pickup)
        run_.maxTailThreshold = static_cast<int>(engine::Random::Range(data.maxTailRanges.x, data.maxTailRanges.y));
}

void PlayerController::CreateScoreText(int score)
{
    if (!data.scoreTextPrefab) return;
    engine::Camera* camera = engine::Camera::Main();
    const glm::vec3 at = CachedTransform()->Position() + glm::vec3(engine::Random::Range(-2.f, 2.f), 0.f, 0.f);
    engine::GameObject* copy = engine::Object::Instantiate(data.scoreTextPrefab.Get(), CachedTransform(), false);
    copy->SetActive(true);
    if (camera) copy->GetTransform()->SetPosition(camera->WorldToScreenPoint(at));
    if (auto* text = copy->GetComponentInChildren<engine::Text>(true)) {
        text->SetText((score > 0 ? "+" : "-") + std::to_string(std::abs(score)));
        text->SetColor(score > 0 ? data.scoreGotColor : data.scoreLostColor);
    }
}

void PlayerController::PlayAddPartAnimation()
{
    if (run_.addPartTween || !data.playerRenderer) return;
    run_.addPartTween = true;
    run_.addPartPunch.Start({0.55f, 0.55f, 0.55f}, 0.5f, 7);
}

engine::Routine PlayerController::HideEmote()
{
    run_.isEmoteActive = true;
    co_await engine::WaitForSeconds(1.5f);
    run_.isEmoteActive = false;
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
