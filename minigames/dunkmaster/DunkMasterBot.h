#pragma once
// A scripted player of DunkMaster for tests, benchmarks and the tour: an input source that holds one finger
// down and, each frame, puts it where the drag control gives the direction it wants. On the
// ground it goes round behind the springboard that faces the ring and runs through it towards
// the hoop; in the air it steers so that the character is over the ring while it is still above
// it, then drops through. Aimless, it only runs onto the springboard and lets go in the air.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "minigames/dunkmaster/DunkMasterScene.h"
#include "minigames/dunkmaster/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DunkMaster::bots {

// The screen the tests give the bot; it plays on whatever screen there is.
constexpr int ScreenWidth = 1080, ScreenHeight = 1920;

// The parts of a scene the bot reads, found in one the game flow has loaded.
inline DunkMasterScene FindLoadedScene()
{
    DunkMasterScene scene;
    scene.player = PlayerController::instance.Get();
    scene.game = GameController::instance.Get();
    if (scene.game && scene.game->data.hoopRotationRoot) scene.rim = scene.game->data.hoopRotationRoot->Find("Rim");
    scene.springboards = engine::Object::FindObjectsOfType<ThrowTriggerController>();
    return scene;
}

class DunkMasterBot final : public engine::IInputSource {
public:
    bool idle = false;
    // Runs to the springboard, then lets the throw fly as it will.
    bool aimless = false;
    int movesSent = 0;
    int jumpsSeen = 0;

    explicit DunkMasterBot(const DunkMasterScene& scene) : _player(scene.player), _rim(scene.rim)
    {
        for (ThrowTriggerController* board : scene.springboards) _boards.emplace_back(board);
    }

    void Poll(engine::InputEventQueue& out) override
    {
        PlayerController* player = _player.Get();
        if (idle || !player || !_rim) {
            if (_down) out.Push(engine::InputEvent::TouchUp(1, _position));
            _down = false;
            return;
        }
        if (!_down) {
            _position = {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f};
            out.Push(engine::InputEvent::TouchDown(1, _position));
            _down = true;
            return;
        }
        if (player->IsJumping() && !_wasJumping) {
            ++jumpsSeen;
            _committed = false;
        }
        _wasJumping = player->IsJumping();
        const glm::vec3 want =
            player->IsJumping() ? (aimless ? glm::vec3(0.f) : AirDirection(*player)) : GroundDirection(*player);
        // The drag turns the finger's direction by the camera's yaw: turn it back.
        const glm::vec3 screen = engine::QuatFromEuler({0.f, -player->DirectionAngle(), 0.f}) * want;
        const glm::vec2 finger = player->StartTouch() + glm::vec2(screen.x, screen.z) * 100.f;
        if (glm::length(finger - _position) >= 0.5f) {
            _position = finger;
            out.Push(engine::InputEvent::TouchMove(1, _position));
            ++movesSent;
        }
    }

private:
    static glm::vec3 Flat(glm::vec3 v)
    {
        v.y = 0.f;
        return v;
    }
    static glm::vec3 Unit(const glm::vec3& v)
    {
        const float l = glm::length(v);
        return l > 1e-4f ? v / l : glm::vec3(0.f);
    }

    glm::vec3 GroundDirection(const PlayerController& player)
    {
        const glm::vec3 ring = _rim->Position();
        const glm::vec3 centre = _rim->Parent() ? _rim->Parent()->Position() : glm::vec3(0.f);
        const ThrowTriggerController* board = nullptr;
        float best = 1e9f;
        for (const auto& b : _boards) {
            if (!b) continue;
            const float d = glm::length(Flat(b->GetTransform()->Position() - ring));
            if (d < best) {
                best = d;
                board = b.Get();
            }
        }
        if (!board) return glm::vec3(0.f);
        const glm::vec3 at = Flat(player.GetTransform()->Position());
        const glm::vec3 s = Flat(board->GetTransform()->Position());
        const glm::vec3 u = Unit(s - Flat(centre));
        const glm::vec3 p{-u.z, 0.f, u.x};
        const float behind = glm::dot(at - s, u);
        const float side = glm::dot(at - s, p);
        // Behind the springboard and in line: run through it towards the hoop, until thrown.
        if (behind > 1.5f && std::abs(side) < 0.4f) _committed = true;
        if (_committed && (behind < -1.5f || std::abs(side) > 1.5f)) _committed = false;
        if (_committed) return Unit(-u - p * side);
        const glm::vec3 back = s + u * 3.f;
        if (behind > 0.5f) return Unit(back - at);
        // In front of it: round its side first.
        const glm::vec3 round = s + p * (side >= 0.f ? 3.f : -3.f);
        if (glm::length(round - at) < 0.8f) return Unit(back - at);
        return Unit(round - at);
    }

    glm::vec3 AirDirection(const PlayerController& player) const
    {
        const engine::Rigidbody* body = _player->Body();
        if (!body) return glm::vec3(0.f);
        const glm::vec3 at = player.GetTransform()->Position();
        const glm::vec3 v = body->Velocity();
        const glm::vec3 ring = _rim->Position();
        if (at.y < ring.y - 0.5f) return glm::vec3(0.f);
        const float g = std::max(1.f, -engine::PhysicsSettings::Gravity().y);
        // Over the ring while still well above it, then straight down.
        const float high = ring.y + 1.5f;
        float level = at.y > high || v.y > 0.f ? high : ring.y - 0.2f;
        float disc = v.y * v.y + 2.f * g * (at.y - level);
        if (disc < 0.f) {
            level = ring.y - 0.2f;
            disc = std::max(0.f, v.y * v.y + 2.f * g * (at.y - level));
        }
        const float t = std::max(0.05f, (v.y + std::sqrt(disc)) / g);
        const glm::vec3 need = Flat(ring - at) / t;
        const glm::vec3 error = need - Flat(v);
        return glm::length(error) > 0.2f ? Unit(error) : glm::vec3(0.f);
    }

    engine::Ref<PlayerController> _player;
    engine::Ref<engine::Transform> _rim;
    std::vector<engine::Ref<ThrowTriggerController>> _boards;
    bool _down = false;
    bool _wasJumping = false;
    bool _committed = false;
    glm::vec2 _position{0.f};
};

} // namespace DunkMaster::bots
