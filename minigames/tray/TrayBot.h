#pragma once
// A scripted player of the Tray run for tests, benchmarks and the tour: an input source that taps (a touch
// down, then up a frame later) when the head of a line on the ground nears a low obstacle in its
// lane; idle, it never taps.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"

#include <cmath>

namespace TrayGame::bots {

// Taps when the head of a line on the ground nears an obstacle it can jump in its lane.
class TrayBot final : public engine::IInputSource {
public:
    explicit TrayBot(GameManager* manager, bool idle = false) : _manager(manager), _idle(idle) {}
    int Taps() const { return _taps; }

    void Poll(engine::InputEventQueue& out) override
    {
        if (_down) {
            out.Push(engine::InputEvent::TouchUp(1, {100.f, 100.f}));
            _down = false;
            return;
        }
        if (_idle || !_manager || !ShouldTap()) return;
        out.Push(engine::InputEvent::TouchDown(1, {100.f, 100.f}));
        _down = true;
        ++_taps;
    }

private:
    bool ShouldTap() const
    {
        PlayerController* train = _manager->Player();
        ChunkGenerator* generator = _manager->Generator();
        if (!train || !generator || _manager->MinigameState().Value() != Minigames::Framework::MinigameStates::Active) return false;
        for (const auto& lineRef : train->PlayerLines()) {
            const PlayerLine* line = lineRef.Get();
            const PlayerItem* head = line ? line->Head() : nullptr;
            if (!head || !line->IsOnTheGround()) continue;
            const glm::vec3 at = head->GetTransform()->Position();
            for (const auto& chunkRef : generator->SpawnedChunks())
                for (const auto& objectRef : chunkRef->SpawnedLevelObjects()) {
                    const LevelObjectBase* object = objectRef.Get();
                    if (!object || object->IsBrokenByPlayer()) continue;
                    for (const auto& obstacleRef : object->Obstacles()) {
                        const Obstacle* obstacle = obstacleRef.Get();
                        if (!obstacle || !obstacle->GetGameObject()->ActiveInHierarchy()) continue;
                        const auto* box = obstacle->GetGameObject()->GetComponent<engine::BoxCollider>();
                        const glm::vec3 p = obstacle->GetTransform()->Position() + (box ? box->Center() : glm::vec3(0.f));
                        const float dx = p.x - at.x;
                        if (p.y < 10.f && std::abs(p.z - at.z) < 8.f && dx > 6.f && dx < 14.f) return true;
                    }
                }
        }
        return false;
    }

    GameManager* _manager;
    bool _idle;
    bool _down = false;
    int _taps = 0;
};

} // namespace TrayGame::bots
