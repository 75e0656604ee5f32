#pragma once
// A scripted player of RollJump for tests, benchmarks and the tour: an input source that holds one finger
// down and drags it each frame so that the ball goes over the platform it should land on next.

#include "engine/core/GameObject.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "engine/render/Camera.h"
// PlatformController.h needs the run instance complete.
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/PlatformController.h"
#include "minigames/rolljump/SnakeMovement.h"

#include <algorithm>
#include <cmath>

namespace RollJumpGame::bots {

// The screen the tests give the bot; it plays on whatever screen there is.
constexpr int ScreenWidth = 1080, ScreenHeight = 1920;

// Steers toward the platform the ball will land on next, through one finger held from the
// first frame: each frame it moves the finger to where the drag puts the ball over that
// platform. Idle, it keeps its finger up.
class RollJumpBot final : public engine::IInputSource {
public:
    bool idle = false;
    int movesSent = 0;

    void Poll(engine::InputEventQueue& out) override
    {
        if (!_ball) {
            if (engine::GameObject* go = engine::GameObject::Find("Ball")) _ball = go->GetComponent<SnakeMovement>();
        }
        SnakeMovement* ball = _ball.Get();
        if (idle || !ball) {
            if (_down) out.Push(engine::InputEvent::TouchUp(1, _position));
            _down = false;
            return;
        }
        if (!_down) {
            _position = {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.3f};
            out.Push(engine::InputEvent::TouchDown(1, _position));
            _down = true;
            _start = _position;
            return;
        }
        const float targetX = TargetX(*ball);
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) return;
        const glm::vec3 ballAt = ball->GetTransform()->Position();
        float n = camera->WorldToViewportPoint({targetX, ballAt.y, 0.f}).x;
        n = std::clamp(n, 0.04f, 0.96f);
        // n = anchor + 1.2 (finger - start), both in screen fractions.
        const float finger = _start.x / engine::Screen::Width() + (n - ball->TouchEndPosition().x) / 1.2f;
        const glm::vec2 next{std::clamp(finger, 0.f, 1.f) * engine::Screen::Width(), _position.y};
        if (std::abs(next.x - _position.x) >= 2.f) {
            _position = next;
            out.Push(engine::InputEvent::TouchMove(1, _position));
            ++movesSent;
        }
    }

    // The highest platform the ball can still reach (its apex included), else the nearest below.
    static float TargetX(const SnakeMovement& ball)
    {
        const glm::vec3 at = ball.GetTransform()->Position();
        const float v = ball.Velocity().y;
        const float apex = at.y + (v > 0.f ? v * v / (2.f * 9.87f) : 0.f) - 0.4f;
        const PlatformController* best = nullptr;
        for (const PlatformController* p : PlatformController::All()) {
            const float y = p->GetTransform()->Position().y;
            if (y > apex) continue;
            if (v <= 0.f && y > at.y) continue;
            if (!best || y > best->GetTransform()->Position().y) best = p;
        }
        return best ? best->GetTransform()->Position().x : 0.f;
    }

private:
    engine::Ref<SnakeMovement> _ball;
    bool _down = false;
    glm::vec2 _position{0.f}, _start{0.f};
};

} // namespace RollJumpGame::bots
