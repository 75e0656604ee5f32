#pragma once
// Scenery and menu pieces of RollJump that animate on their own, sharing only the time scale:
// a drifting mover, a vertical bob, a pulsing scale, a ping-pong move between two marks and a
// fade of a UI group.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <glm/glm.hpp>

namespace RollJumpGame {

class LoopRandomHorizontalMovement : public engine::Component {
public:
    glm::vec2 speedRange{0.05f, 0.15f};
    float travelDistance = 1.f;
    glm::vec3 startPositionRange{0.f, 0.8f, 0.4f};
    bool bothDirections = true;
    float speed = 0.f;
    glm::vec3 targetPosition{0.f};
    glm::vec3 startPositionCenter{0.f};

    void Start() override;
    void Update() override;
    void ResetMovement();
    // Seconds until the next reset.
    float CrossingLeft() const { return _resetIn; }

private:
    float _resetIn = 0.f;
};

class RollJumpBobUpDown : public engine::Component {
public:
    float range = 1.f;
    float frequency = 1.f;
    bool addRandomDelay = true;
    glm::vec3 startPosition{0.f};
    float delay = 0.f;
    void Start() override;
    void Update() override;
};

class ScaleTween : public engine::Component {
public:
    glm::vec3 fromValue{1.f}, toValue{1.f};
    float backDelay = 0.5f;
    float scaleTime = 1.f;
    void Start() override;
    void Update() override;

private:
    // Forward legs wait for nothing, the way back waits backDelay first.
    bool _forward = true;
    float _elapsed = 0.f;
};

class UIMoveTween : public engine::Component {
public:
    engine::Ref<engine::Transform> fromValue, toValue;
    float moveSpeed = 3.f;
    glm::vec2 horBounds{-100000.f, 100000.f};
    glm::vec3 fromPos{0.f}, toPos{0.f};
    void Start() override;
    void Update() override;

private:
    bool _towardTo = true;
};

class CanvasGroupTween : public engine::Component {
public:
    float fromValue = 0.f, toValue = 1.f;
    float fadeTime = 0.5f;
    bool loop = false;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::CanvasGroup> _group;
    float _elapsed = 0.f;
    bool _running = false;
};

} // namespace RollJumpGame
