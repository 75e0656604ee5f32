#pragma once
// DunkMaster's scene-only components: named players with scores, team zones that pay a point per
// entry, tail parts that follow a character, and motivation texts. The run's code neither makes
// nor calls them; they act when a scene holds them.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "engine/render/Color.h"
#include "engine/ui/Text.h"
#include "minigames/dunkmaster/DunkMasterRun.h"
#include "minigames/framework/SettingsFile.h"

#include <chrono>
#include <optional>
#include <string>
#include <tuple>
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

    struct Data {
        // A kicked player's slot is emptied.
        std::vector<engine::Ref<PlayerController>> playerControllers;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Awake() override;
    void OnDestroy() override;

    const std::vector<PlayerData>& PlayersData() const { return run_.playersData; }
    const std::vector<PlayerData>& KickedPlayersData() const { return run_.kickedPlayersData; }
    PlayerController* MainPlayer() const { return run_.mainPlayer.Get(); }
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
    struct Run {
        std::vector<PlayerData> playersData;
        std::vector<PlayerData> kickedPlayersData;
        engine::Ref<PlayerController> mainPlayer;
        std::optional<int> mainPlayerId;
    };
    engine::Fresh<Run> run_;
};

class TeamZoneController : public engine::Component, public engine::ICollisionHandler {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        int teamID = 0;
        std::vector<engine::Ref<engine::Transform>> playersPoints;
        // The zone's own renderer, found at Start.
        engine::Ref<engine::Renderer> rend;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("teamID", &Data::teamID));
        }
    };
    Data data;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    // A free point drawn uniformly and taken; the zone's own position when none is left.
    glm::vec3 GetFreePoint();

private:
    struct Run {
        std::vector<engine::Ref<engine::Transform>> freePoints;
        int playerLayer = -1;
    };
    engine::Fresh<Run> run_;
};

class TailPartController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        float offset = 1.f;
        float moveSpeed = 7.f;
        float removeScaleDelay = 0.01f;
        engine::Ref<PlayerController> head;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("offset", &Data::offset), JsonMember("moveSpeed", &Data::moveSpeed),
                                   JsonMember("removeScaleDelay", &Data::removeScaleDelay));
        }
    };
    Data data;

    void Update() override;
    void OnRemoved(int id, bool isPlayHaptic);
    // The speed toward the head this frame: none within the offset, the full speed at twice it.
    float CurMoveSpeed() const { return run_.curMoveSpeed; }

private:
    engine::Routine RemoveAfter(float delay, bool isPlayHaptic);
    struct Run {
        bool isValid = true;
        glm::vec3 moveDirection{0.f};
        float curMoveSpeed = 0.f;
        Punch removePunch;
        glm::vec3 restScale{1.f};
    };
    engine::Fresh<Run> run_;
};

struct MotivationText {
    int percentage = 0;
    std::string text;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("percentage", &MotivationText::percentage),
                               JsonMember("text", &MotivationText::text));
    }
};

class MotivationMessage : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        std::vector<MotivationText> texts;
        float cooldown = 3.f;
        float showTime = 1.5f;
        engine::Ref<engine::Text> text;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("texts", &Data::texts), JsonMember("cooldown", &Data::cooldown),
                                   JsonMember("showTime", &Data::showTime));
        }
    };
    Data data;

    void OnEnable() override;
    void OnDisable() override;
    // True when a text was shown.
    bool TryShowMessage();
    engine::Routine CoStopAnimation();

private:
    struct Run {
        std::chrono::system_clock::time_point startTime{};
        std::vector<bool> isShown;
    };
    engine::Fresh<Run> run_;
};

} // namespace DunkMaster
