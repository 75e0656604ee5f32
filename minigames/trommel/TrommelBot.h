#pragma once
// A scripted player of Trommel for tests, benchmarks and the tour: an input source with one finger on the
// free joystick, moved each frame so that the nozzle aims at the stone closest to the drum's
// bottom, red stones first. Idle, it holds its finger still.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/TrommelControls.h"

#include <algorithm>
#include <cmath>

namespace TrommelGame::bots {

// The screen the tests give the bot; it plays on whatever screen there is.
constexpr int ScreenWidth = 1080, ScreenHeight = 1920;
constexpr float ScreenDpi = 400.f;

class TrommelBot final : public engine::IInputSource {
public:
    bool idle = false;
    int movesSent = 0;

    TrommelBot(GameManager* manager, TrommelUIFreeJoystickControl* joystick) : _manager(manager), _joystick(joystick) {}

    // The aim position (0 to 1 across the nozzle's 270° arc) that points down at the stone
    // nearest the bottom, a red one counted as much nearer; -1 without a stone.
    static float TargetPercent()
    {
        const StoneBase* best = nullptr;
        float bestKey = 0.f;
        for (const StoneBase* stone : StoneBase::All()) {
            if (!stone->IsSolid()) continue;
            const float z = stone->GetTransform()->Position().z;
            if (z < 1.f) continue;
            const float key = z - (stone->CanFailGame() ? 12.f : 0.f);
            if (!best || key < bestKey) {
                best = stone;
                bestKey = key;
            }
        }
        if (!best) return -1.f;
        const glm::vec3 at = best->GetTransform()->Position();
        const float angle = glm::degrees(std::atan2(at.x, -at.y));
        return std::clamp(0.5f + angle / 270.f, 0.f, 1.f);
    }

    void Poll(engine::InputEventQueue& out) override
    {
        GameManager* manager = _manager.Get();
        TrommelUIFreeJoystickControl* joystick = _joystick.Get();
        const bool playing = manager && joystick && manager->CurrentNozzle() &&
                             manager->MinigameState().Value() == Minigames::Framework::MinigameStates::Active;
        if (!playing) {
            Lift(out);
            return;
        }
        // Idle is a player who stops steering with a finger still on the screen: the aim stays
        // where it was, and the game's pause after 30 s without a touch cannot come before the
        // red stones have taken the attempts.
        if (idle) {
            if (!_down) PutDown(out);
            return;
        }
        // The joystick lets go of a finger at every pause: lift it and put it down again.
        if (_down) {
            if (joystick->ActiveFinger() != -1) _unheard = 0;
            else if (++_unheard > 1) {
                Lift(out);
                return;
            }
        }
        if (!_down) {
            PutDown(out);
            return;
        }
        const float target = TargetPercent();
        if (target < 0.f || joystick->ActiveFinger() == -1) return;
        const float r =
            TrommelUIFreeJoystickControl::ScreenPointsFromMillimeters(joystick->data.controlRadiusMillimeters);
        const float x = std::clamp(joystick->TouchOrigin().x + (2.f * target - 1.f) * r, 0.f, float(engine::Screen::Width()));
        if (std::abs(x - _position.x) >= 1.f) {
            _position.x = x;
            out.Push(engine::InputEvent::TouchMove(Finger, _position));
            ++movesSent;
        }
    }

private:
    static constexpr int Finger = 1;

    // Below the drum, clear of the HUD: where the finger lands does not move the aim.
    void PutDown(engine::InputEventQueue& out)
    {
        _position = {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.35f};
        out.Push(engine::InputEvent::TouchDown(Finger, _position));
        _down = true;
        _unheard = 0;
    }
    void Lift(engine::InputEventQueue& out)
    {
        if (_down) out.Push(engine::InputEvent::TouchUp(Finger, _position));
        _down = false;
    }

    engine::Ref<GameManager> _manager;
    engine::Ref<TrommelUIFreeJoystickControl> _joystick;
    bool _down = false;
    int _unheard = 0;
    glm::vec2 _position{0.f};
};

} // namespace TrommelGame::bots
