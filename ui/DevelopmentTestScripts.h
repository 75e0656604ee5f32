#pragma once
// One-key test scripts a developer drops into a scene to try an animation or an effect: each
// takes its animator (or renderer, particles) the first time it runs and then plays named states
// on keys and pointer buttons. Nothing of the game reaches them.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class ParticleSystem;
class Renderer;
} // namespace engine

namespace MinigameCommons {

// The horizontal axis pops the renderer's own material: "_PopAmount" follows the axis and
// "_DistortionAmount" a fifth of it.
class balloonTest : public engine::Component {
public:
    void Update() override;

private:
    engine::Ref<engine::Renderer> _renderer;
    bool _looked = false;
};

// "a" fires ("firingTest", then "fireworkPath"); "q" goes back to "New State".
class bazookaTest : public engine::Component {
public:
    void Update() override;

private:
    engine::Ref<engine::Animator> _animator;
    bool _looked = false;
};

// Pointer button 0 plays "powerupMockupTest" with the particles beneath, 1 "powerupMockupActive",
// 2 "New State".
class mockupClick : public engine::Component {
public:
    void Update() override;

private:
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::ParticleSystem> _particles;
    bool _looked = false;
};

// "p" presses the power-up button ("powerupButtonPress"), "o" refreshes it ("powerupButtonRefresh").
class playAnimationTest : public engine::Component {
public:
    void Update() override;

private:
    engine::Ref<engine::Animator> _animator;
    bool _looked = false;
};

// "p" plays "powerupStroke".
class powerupStrokeAnimation : public engine::Component {
public:
    void Update() override;

private:
    engine::Ref<engine::Animator> _animator;
    bool _looked = false;
};

// Space shows the projectile; it hides again once its particles have died out.
class projectileTest : public engine::Component {
public:
    engine::Ref<engine::GameObject> myProjectile;
    engine::Ref<engine::ParticleSystem> myParticleSystem;

    void Update() override;
};

} // namespace MinigameCommons
