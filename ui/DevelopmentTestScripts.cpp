#include "ui/DevelopmentTestScripts.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace MinigameCommons {

namespace {

using engine::Input;
using engine::KeyCode;

// State and property ids, hashed once.
struct Ids {
    int firingTest = engine::Animator::StringToHash("firingTest");
    int fireworkPath = engine::Animator::StringToHash("fireworkPath");
    int newState = engine::Animator::StringToHash("New State");
    int mockupTest = engine::Animator::StringToHash("powerupMockupTest");
    int mockupActive = engine::Animator::StringToHash("powerupMockupActive");
    int buttonPress = engine::Animator::StringToHash("powerupButtonPress");
    int buttonRefresh = engine::Animator::StringToHash("powerupButtonRefresh");
    int stroke = engine::Animator::StringToHash("powerupStroke");
    int popAmount = engine::Shader::PropertyToID("_PopAmount");
    int distortionAmount = engine::Shader::PropertyToID("_DistortionAmount");
};

const Ids& I()
{
    static const Ids ids;
    return ids;
}

} // namespace

engine::Animator* AnimatorTestScript::Animator()
{
    if (!_looked) {
        _animator = GetComponent<engine::Animator>();
        _looked = true;
    }
    return _animator.Get();
}

void balloonTest::Update()
{
    if (!_looked) {
        _renderer = GetComponent<engine::Renderer>();
        _looked = true;
    }
    engine::Renderer* renderer = _renderer.Get();
    engine::Material* material = renderer ? renderer->GetMaterial() : nullptr;
    if (!material) return;
    const float pop = Input::GetAxis(engine::InputAxis::Horizontal);
    material->SetFloat(I().popAmount, pop);
    material->SetFloat(I().distortionAmount, pop / 5.f);
}

void bazookaTest::Update()
{
    engine::Animator* animator = Animator();
    if (!animator) return;
    if (Input::GetKeyDown(KeyCode::A)) {
        animator->Play(I().firingTest);
        animator->Play(I().fireworkPath);
    }
    if (Input::GetKeyDown(KeyCode::Q)) animator->Play(I().newState);
}

void mockupClick::Update()
{
    engine::Animator* animator = Animator();
    if (!_particles) _particles = GetGameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    if (!animator) return;
    if (Input::GetMouseButtonDown(0)) {
        animator->Play(I().mockupTest);
        if (engine::ParticleSystem* particles = _particles.Get()) particles->Play();
    }
    if (Input::GetMouseButtonDown(1)) animator->Play(I().mockupActive);
    if (Input::GetMouseButtonDown(2)) animator->Play(I().newState);
}

void playAnimationTest::Update()
{
    engine::Animator* animator = Animator();
    if (!animator) return;
    if (Input::GetKeyDown(KeyCode::P)) animator->Play(I().buttonPress);
    if (Input::GetKeyDown(KeyCode::O)) animator->Play(I().buttonRefresh);
}

void powerupStrokeAnimation::Update()
{
    engine::Animator* animator = Animator();
    if (animator && Input::GetKeyDown(KeyCode::P)) animator->Play(I().stroke);
}

void projectileTest::Update()
{
    engine::GameObject* projectile = myProjectile.Get();
    if (!projectile) return;
    // Particles that play on awake start with the frame's effects, after this update: a projectile
    // shown now is judged from the next frame on.
    const engine::ParticleSystem* particles = myParticleSystem.Get();
    if (particles && !particles->IsAlive()) projectile->SetActive(false);
    if (Input::GetKeyDown(KeyCode::Space)) projectile->SetActive(true);
}

} // namespace MinigameCommons
