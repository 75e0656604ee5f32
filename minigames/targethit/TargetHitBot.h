#pragma once
// A scripted player of TargetHit for tests, benchmarks and the tour: an input source that holds one finger
// down and drags it so that the goose stands under the point where the next knife comes down.

#include "engine/core/GameObject.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "minigames/targethit/Knife.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetHitRun.h"
#include "minigames/targethit/TargetModel.h"

#include <cmath>
#include <limits>

namespace TargetHit::bots {

// The screen the tests give the bot; it plays on whatever screen there is.
constexpr int ScreenWidth = 1080, ScreenHeight = 1920;

// Idle, it keeps its finger up.
class TargetHitBot final : public engine::IInputSource {
public:
    bool idle = false;
    int movesSent = 0;

    void Poll(engine::InputEventQueue& out) override
    {
        GameController* run = GameController::instance.Get();
        GameModel* model = GameModel::Instance();
        Target::Movement* movement = run ? run->data.targetMovementObject.Get() : nullptr;
        if (idle || !run || !model || !movement || !run->data.archerTargetRoot) {
            Lift(out);
            return;
        }
        // A press the drag control did not see (play was disabled) is made again.
        if (_down && !movement->IsDragging() && _heldFrames > 1) {
            Lift(out);
            return;
        }
        if (!_down) {
            _position = {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.3f};
            out.Push(engine::InputEvent::TouchDown(1, _position));
            _down = true;
            _heldFrames = 0;
            return;
        }
        ++_heldFrames;
        const float gooseX = run->data.archerTargetRoot->Position().x;
        const float targetX = NextLandingX(*model, gooseX);
        const float pixels = (targetX - gooseX) / (model->RailLength() * model->BaseVelocity()) * float(engine::Screen::Width());
        if (std::abs(pixels) < 1.f) return;
        const float next = _position.x + pixels;
        if (next < 40.f || next > float(engine::Screen::Width()) - 40.f) {
            Lift(out);
            return;
        }
        _position.x = next;
        out.Push(engine::InputEvent::TouchMove(1, _position));
        ++movesSent;
    }

    // Where the knife that reaches the umbrella's depth first will cross it; `fallback` when no
    // knife is coming.
    static float NextLandingX(const GameModel& model, float fallback)
    {
        ThrowController* throws = ThrowController::instance.Get();
        if (!throws || !model.Target()) return fallback;
        const float z = model.Target()->GetTransform()->Position().z;
        float best = std::numeric_limits<float>::max(), x = fallback;
        for (const auto& ref : throws->ThrowedList()) {
            const ThrowObjectController* knife = ref.Get();
            if (!knife || knife->IsInTarget() || knife->IsKilled() || !knife->Rb()) continue;
            const glm::vec3 p = knife->GetTransform()->Position();
            const glm::vec3 v = knife->Rb()->Velocity();
            if (!(v.z < -1e-3f) || p.z < z) continue;
            const float t = (p.z - z) / -v.z;
            if (t < best) {
                best = t;
                x = p.x + v.x * t;
            }
        }
        return x;
    }

private:
    void Lift(engine::InputEventQueue& out)
    {
        if (_down) out.Push(engine::InputEvent::TouchUp(1, _position));
        _down = false;
    }
    bool _down = false;
    int _heldFrames = 0;
    glm::vec2 _position{0.f};
};

} // namespace TargetHit::bots
