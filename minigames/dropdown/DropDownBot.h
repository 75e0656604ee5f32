#pragma once
// A scripted player of DropDown for tests, benchmarks and the tour: an input source that holds one finger
// down and drags it sideways so that the tower turns a gap (or, when told to lose, a danger
// segment) of the next platform under the ball.

#include "engine/core/GameObject.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "minigames/dropdown/DropDownBall.h"
#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/dropdown/DropDownTower.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace DropDownGame::bots {

// The screen the tests give the bot; it plays on whatever screen there is.
constexpr int ScreenWidth = 1080, ScreenHeight = 1920;

class DropDownBot final : public engine::IInputSource {
public:
    enum class Aim { Gap, Danger };

    bool idle = false;
    Aim aim = Aim::Gap;
    // The largest turn of one frame, degrees.
    float maxTurn = 30.f;
    int movesSent = 0;

    void Poll(engine::InputEventQueue& out) override
    {
        DropDownMinigameInstance* run = DropDownMinigameInstance::instance.Get();
        DropDownBall* ball = run ? run->instanceData.m_ballObject.Get() : nullptr;
        if (idle || !ball || !ball->GetGameObject()->ActiveSelf()) {
            Lift(out);
            return;
        }
        if (!_down) {
            _position = {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f};
            out.Push(engine::InputEvent::TouchDown(1, _position));
            _down = true;
            return;
        }
        const float turn = TurnWanted(*run, *ball);
        if (std::abs(turn) < 2.f) return;
        // The control turns the tower by -x for a drag of x, at 360 per screen width.
        const float x = -std::clamp(turn, -maxTurn, maxTurn);
        const float pixels = x * float(engine::Screen::Width()) / 360.f;
        const float next = _position.x + pixels;
        if (next < 40.f || next > engine::Screen::Width() - 40.f) {
            Lift(out);
            return;
        }
        _position.x = next;
        out.Push(engine::InputEvent::TouchMove(1, _position));
        ++movesSent;
    }

    // Degrees to turn the tower so that the nearest wanted segment of the next platform below
    // comes under the ball; 0 while the ball is within a platform's height or nothing is below.
    float TurnWanted(DropDownMinigameInstance& run, DropDownBall& ball) const
    {
        const glm::vec3 at = ball.GetTransform()->Position();
        DropDownPlatform* next = nullptr;
        float nextY = -1e9f;
        if (!run.instanceData.m_pooler) return 0.f;
        for (auto& [name, pool] : run.instanceData.m_pooler->PlatformTypeDictionary())
            for (const auto& copy : pool->List()) {
                if (!copy || !copy->ActiveInHierarchy()) continue;
                auto* platform = copy->GetComponent<DropDownPlatform>();
                const float y = copy->GetTransform()->Position().y;
                // Turning while the ball is inside a ring's height would sweep a segment into it.
                if (std::abs(y - at.y) < 0.6f) return 0.f;
                if (!platform || platform->Cleared() || y > at.y) continue;
                if (y > nextY) {
                    nextY = y;
                    next = platform;
                }
            }
        if (!next || at.y - nextY < 0.75f) return 0.f;
        using Type = DropDownPlatformController::m_platformType;
        const float ballAngle = std::atan2(at.x, at.z);
        // Aiming at danger, a ring without any lets the ball through to the next one.
        float best = aim == Aim::Danger ? Nearest(*next, Type::Danger, ballAngle) : 1e9f;
        if (best > 1e8f) best = Nearest(*next, Type::Empty, ballAngle);
        return best < 1e8f ? best : 0.f;
    }

    // Degrees from the nearest segment of `type` to the ball's angle; 1e9 when there is none.
    static float Nearest(DropDownPlatform& platform, DropDownPlatformController::m_platformType type, float ballAngle)
    {
        float best = 1e9f;
        for (DropDownPlatformController* segment : platform.Segments()) {
            if (segment->data.m_type != type) continue;
            const glm::vec3 facing = segment->GetTransform()->Rotation() * glm::vec3(0.f, 0.f, 1.f);
            float d = glm::degrees(ballAngle - std::atan2(facing.x, facing.z));
            while (d > 180.f) d -= 360.f;
            while (d < -180.f) d += 360.f;
            if (std::abs(d) < std::abs(best)) best = d;
        }
        return best;
    }

private:
    void Lift(engine::InputEventQueue& out)
    {
        if (_down) out.Push(engine::InputEvent::TouchUp(1, _position));
        _down = false;
    }

    bool _down = false;
    glm::vec2 _position{0.f};
};

} // namespace DropDownGame::bots
