#pragma once
// DunkMaster's scene-only components: named players with scores, team zones that pay a point per
// entry, tail parts that follow a character, and motivation texts. The run's code neither makes
// nor calls them; they act when a scene holds them.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "engine/render/Color.h"
#include "engine/ui/Text.h"
#include "minigames/dunkmaster/DunkMasterRun.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Renderer;
class Rigidbody;
} // namespace engine

namespace DunkMaster {

class PlayerController;

struct PlayerData {
    std::string playerName;
    int playerId = 0;
    engine::Color color = engine::Color::White();
    int score = 0;
    int team = 0;
};

class PlayersAggregator : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    static inline engine::Ref<PlayersAggregator> instance;

    std::vector<engine::Ref<PlayerController>> playerControllers;

    void Awake() override;
    void OnDestroy() override;

    const std::vector<PlayerData>& PlayersData() const { return playersData; }
    const std::vector<PlayerData>& KickedPlayersData() const { return kickedPlayersData; }
    PlayerController* MainPlayer() const { return _mainPlayer.Get(); }
    const PlayerData* MainPlayerData() const;

    void ActivateUsers();
    PlayerData* GetPlayerData(const PlayerController* player);
    PlayerData* GetPlayerData(int playerID);
    PlayerController* Winner();
    PlayerController* Looser();
    void KickPlayer(PlayerController* player);
    // Rebuilds the players' records from the controllers.
    void Rebuild();

private:
    void SortByScore();
    std::vector<PlayerData> playersData;
    std::vector<PlayerData> kickedPlayersData;
    engine::Ref<PlayerController> _mainPlayer;
    std::optional<int> _mainPlayerId;
};

class TeamZoneController : public engine::Component, public engine::ICollisionHandler {
public:
    static constexpr bool CopyStartsFresh = true;
    int teamID = 0;
    std::vector<engine::Ref<engine::Transform>> playersPoints;
    engine::Ref<engine::Renderer> rend;
    std::vector<engine::Ref<engine::Transform>> freePoints;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    // A free point drawn uniformly and taken; the zone's own position when none is left.
    glm::vec3 GetFreePoint();

private:
    int _playerLayer = -1;
};

class TailPartController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    float offset = 1.f;
    float moveSpeed = 7.f;
    float removeScaleDelay = 0.01f;
    engine::Ref<PlayerController> head;
    bool isValid = true;
    glm::vec3 moveDirection{0.f};
    float curMoveSpeed = 0.f;

    void Update() override;
    void OnRemoved(int id, bool isPlayHaptic);

private:
    engine::Routine RemoveAfter(float delay, bool isPlayHaptic);
    Punch _removePunch;
    glm::vec3 _restScale{1.f};
};

struct MotivationText {
    int percentage = 0;
    std::string text;
};

class MotivationMessage : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    std::vector<MotivationText> texts;
    float cooldown = 3.f;
    float showTime = 1.5f;
    engine::Ref<engine::Text> text;
    std::chrono::system_clock::time_point startTime{};
    std::vector<bool> isShown;

    void OnEnable() override;
    void OnDisable() override;
    // True when a text was shown.
    bool TryShowMessage();
    engine::Routine CoStopAnimation();
};

} // namespace DunkMaster
