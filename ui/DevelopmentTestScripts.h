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

// A script that plays states of the animator on its own object.
class AnimatorTestScript : public engine::Component {
protected:
    // Looked up the first time it is asked for; null without an animator.
    engine::Animator* Animator();

private:
    engine::Ref<engine::Animator> _animator;
    bool _looked = false;
};

// "a" fires ("firingTest", then "fireworkPath"); "q" goes back to "New State".
class bazookaTest : public AnimatorTestScript {
public:
    void Update() override;
};

// Pointer button 0 plays "powerupMockupTest" with the particles beneath, 1 "powerupMockupActive",
// 2 "New State".
class mockupClick : public AnimatorTestScript {
public:
    void Update() override;

private:
    engine::Ref<engine::ParticleSystem> _particles;
};

// "p" presses the power-up button ("powerupButtonPress"), "o" refreshes it ("powerupButtonRefresh").
class playAnimationTest : public AnimatorTestScript {
public:
    void Update() override;
};

// "p" plays "powerupStroke".
class powerupStrokeAnimation : public AnimatorTestScript {
public:
    void Update() override;
};

// Space shows the projectile; it hides again once its particles have died out.
class projectileTest : public engine::Component {
public:
    engine::Ref<engine::GameObject> myProjectile;
    engine::Ref<engine::ParticleSystem> myParticleSystem;

    void Update() override;
};

} // namespace MinigameCommons
