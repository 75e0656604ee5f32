#pragma once
// Scripted players of CitySmash for tests, benchmarks and the tour, as input sources: a finger on the
// screen is all the game reads.

#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/PlayerController.h"

#include <cmath>

namespace CitySmash::bots {

// The screen the tests give the bot; it plays on whatever screen there is.
constexpr int ScreenWidth = 1080, ScreenHeight = 1920;

// Careful: holds the screen while the swaying launcher points off the middle (a firework sent
// straight up the middle comes straight back off a building) and fewer than `maxInFlight`
// fireworks fly. Careless (`careless`): keeps a finger down, pressing again whenever the run let
// go of its press.
class CitySmashBot final : public engine::IInputSource {
public:
    int maxInFlight = 3;
    float minAimDegrees = 12.f;
    bool careless = false;
    bool idle = false;
    int presses = 0;

    void Poll(engine::InputEventQueue& out) override
    {
        const glm::vec2 at{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.3f};
        PlayerController* player = PlayerController::Instance.Get();
        GameManager* run = GameManager::Instance.Get();
        if (idle || !player || !run) {
            Lift(out, at);
            return;
        }
        const bool wanted = careless || (LiveFireworks(*run) < maxInFlight && AimOffMiddle(*player));
        if (_down && (!wanted || !player->IsPressing())) {
            // Released by the run (a strike, a pause, a cleared platform) or by choice: lift, so
            // that the next frame can press again.
            Lift(out, at);
            return;
        }
        if (!_down && wanted && player->CanSpawnBalls()) {
            out.Push(engine::InputEvent::TouchDown(1, at));
            _down = true;
            ++presses;
        }
    }

    bool AimOffMiddle(const PlayerController& player) const
    {
        const engine::Animator* launcher = player.data.bazookaAnimator.Get();
        if (!launcher) return true;
        const float yaw = std::remainder(launcher->GetTransform()->LocalEulerAngles().y, 360.f);
        return std::abs(yaw) >= minAimDegrees;
    }

    static int LiveFireworks(const GameManager& run)
    {
        int live = 0;
        for (const auto& ball : run.Balls())
            if (ball && ball->Exists() && !ball->HasBurst()) ++live;
        return live;
    }

private:
    void Lift(engine::InputEventQueue& out, const glm::vec2& at)
    {
        if (_down) out.Push(engine::InputEvent::TouchUp(1, at));
        _down = false;
    }

    bool _down = false;
};

} // namespace CitySmash::bots
