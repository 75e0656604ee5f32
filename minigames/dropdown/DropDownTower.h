#pragma once
// The tower: pools of pillars and platforms, the pillar that fills itself with platforms drawn
// from those pools, the platform that watches the ball's height and reports when the ball has
// fallen past it, its segments (safe, danger, gap) and hazards, and the player's rotation control.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "minigames/dropdown/DropDownSettings.h"
#include "minigames/framework/SettingsFile.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {
class Animator;
class Collider;
class Transform;
} // namespace engine

namespace DropDownGame {

class DropDownBall;
class DropDownPlatformController;

// A pool of copies of one template, made under `parent`; a copy is free while it is not active in
// the scene (also when only its parent is inactive).
class DropDownGameObjectPool {
public:
    DropDownGameObjectPool(engine::GameObject* objectTemplate, int amount, bool grow, engine::Transform* parent);
    virtual ~DropDownGameObjectPool() = default;

    void CreatePool();
    // The object from GetPooledObject, activated; null when none is free and the pool cannot grow.
    engine::GameObject* SpawnObjectAt(const glm::vec3& pos, const glm::quat& rot);
    // A free copy placed at pos and rot but not activated, or null.
    engine::GameObject* GetPooledObject(const glm::vec3& pos, const glm::quat& rot);
    const std::vector<engine::Ref<engine::GameObject>>& List() const { return list; }
    engine::GameObject* Template() const { return _template.Get(); }

protected:
    virtual void OnCreated(engine::GameObject* obj);
    virtual void OnPooled(engine::GameObject*) {}

private:
    engine::GameObject* MakeCopy(const glm::vec3& pos, const glm::quat& rot);

    engine::Ref<engine::GameObject> _template;
    int pooledAmount = 0;
    bool willGrow = true;
    engine::Ref<engine::Transform> parent;
    std::vector<engine::Ref<engine::GameObject>> list;
};

using PlatformPoolDictionary = std::unordered_map<std::string, std::unique_ptr<DropDownGameObjectPool>>;

class DropDownPooler : public engine::Component {
public:
    static constexpr int BONUS_PLATFORM_POOLED_AMOUNT = 2;
    static constexpr int DIFFICULT_PLATFORM_POOLED_AMOUNT = 2;
    static constexpr int BONUS_PLATFORM_TYPES_POOLED_AMOUNT = 6;
    static constexpr int DIFFICULT_PLATFORM_TYPES_POOLED_AMOUNT = 3;
    void CreatePool(engine::Transform* parent, const std::vector<engine::Ref<engine::GameObject>>& bonusPlatforms,
                    const std::vector<engine::Ref<engine::GameObject>>& difficultPlatforms);
    void CreatePlatformPools(const std::vector<engine::Ref<engine::GameObject>>& platforms, int amount);

    const std::vector<std::unique_ptr<DropDownGameObjectPool>>& BonusPlatformPool() const
    {
        return run_.m_bonusPlatformPools;
    }
    const std::vector<std::unique_ptr<DropDownGameObjectPool>>& DifficultPlatformPool() const
    {
        return run_.m_difficultPlatformPools;
    }
    PlatformPoolDictionary& PlatformTypeDictionary() { return run_.m_platformTypePoolDictionary; }

private:
    // The pools are made per scene: a copy starts without any.
    struct Run {
        std::vector<std::unique_ptr<DropDownGameObjectPool>> m_bonusPlatformPools;
        std::vector<std::unique_ptr<DropDownGameObjectPool>> m_difficultPlatformPools;
        PlatformPoolDictionary m_platformTypePoolDictionary;
    };
    engine::Fresh<Run> run_;
};

class DropDownPillarConstructor : public engine::Component {
public:
    struct Data {
        // The pillar's shape as the game's settings give it; its platform names are resolved
        // into m_platformTypes by the builder.
        DropDownSettings::Pillar settings;
        std::vector<engine::Ref<engine::GameObject>> m_platformTypes;
        engine::Ref<engine::GameObject> m_pillarObject;
        engine::Ref<engine::GameObject> m_spawnPos;
        engine::Ref<engine::GameObject> m_loadTrigger;
        std::vector<float> m_rotAngles{40.f, 90.f, 130.f, 180.f, -40.f, -90.f, -130.f, -180.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("settings", &Data::settings),
                                   JsonMember("rotAngles", &Data::m_rotAngles));
        }
    };
    Data data;

    engine::GameObject* PreviousContructor() const { return run_.previous.Get(); }
    void SetPreviousContructor(engine::GameObject* pillar) { run_.previous = pillar; }
    // True the first time only: the ball reaching the load trigger asks for the next pillar once.
    bool ClaimNextPillar()
    {
        if (run_.m_createdNextPillar) return false;
        run_.m_createdNextPillar = true;
        return true;
    }
    // Which template the next ring is drawn from when the choice runs in order, and the last drawn.
    int PlatCurrentCount() const { return run_.m_platCurrentCount; }
    int PlatNum() const { return run_.m_platNum; }

    void OnEnable() override { run_.releaseArmed = true; }
    void Update() override;

    void Create(PlatformPoolDictionary& platformTypesDictionary);
    void PillarLengthConstructor();
    void PlatformConstructor(PlatformPoolDictionary& platformTypesDictionary);
    void LoadTriggerAdjust();
    void PillarCleared();

private:
    struct Run {
        int m_currentPlatform = 0;
        glm::vec3 m_currentPlatPos{0.f};
        float m_pillarLength = 0.f;
        bool m_createdNextPillar = false;
        glm::quat m_rotation{1.f, 0.f, 0.f, 0.f};
        int m_platCurrentCount = 0;
        int m_platNum = 0;
        engine::Ref<engine::GameObject> previous;
        bool releaseArmed = false;
        // The pool of each platform template, found by name once per copy: the dictionary never
        // changes after the pools are made.
        std::vector<DropDownGameObjectPool*> pools;
        bool poolsResolved = false;
    };
    engine::Fresh<Run> run_;
};

class DropDownHazard;

class DropDownPlatform : public engine::Component {
public:
    static const int ClearedId;
    static const int BonusClearedId;
    // The state of the clear animation's end; entering it hides the platform.
    static constexpr std::string_view HiddenState = "Hidden";

    struct Data {
        engine::Ref<engine::Animator> m_platformAnimator;
        float sfxPlatBreakVolume = 0.4f;
        bool m_isBonus = false;
        // How far below the platform the ball must be for it to count as passed.
        float yOffset = 0.1f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("sfxPlatBreakVolume", &Data::sfxPlatBreakVolume),
                                   JsonMember("isBonus", &Data::m_isBonus), JsonMember("yOffset", &Data::yOffset));
        }
    };
    Data data;

    DropDownPlatform() = default;
    DropDownPlatform(const DropDownPlatform& other);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ClearPlatform(bool isSmashed);
    void HidePlatform();
    // The segments of the ring, in child order (found once).
    const std::vector<DropDownPlatformController*>& Segments();
    bool Cleared() const { return run_.m_cleared; }

private:
    struct Run {
        bool m_cleared = false;
        // The hazards among the children, found at Start.
        std::vector<engine::Ref<DropDownHazard>> hazards;
        bool watchArmed = false;
        std::uint32_t animationListener = 0;
        std::vector<DropDownPlatformController*> segments;
        bool segmentsFound = false;
    };
    engine::Fresh<Run> run_;
};

class DropDownPlatformController : public engine::Component {
public:
    enum class m_platformType { Safe = 0, Danger = 1, Empty = 2 };

    struct Data {
        m_platformType m_type = m_platformType::Safe;
        engine::Ref<engine::GameObject> m_platformSafe, m_platformDanger;
        engine::Ref<engine::Collider> m_collider;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void OnEnable() override { InitTypes(); }
    void InitTypes();
};

class DropDownHazard : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Animator> m_Animator;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Start() override { FirstFrame(); }
    void Clear();
    void UnClear();
    bool Cleared() const { return run_.m_cleared; }

protected:
    virtual void FirstFrame();

private:
    struct Run {
        bool m_cleared = false;
    };
    engine::Fresh<Run> run_;
};

// A damaging part of a platform: no animator of its own to reset.
class DropDownPlatformDamage : public DropDownHazard {
protected:
    void FirstFrame() override {}
};

class DropDownHazardController : public engine::Component {
public:
    struct Data {
        // With m_randomSpeed, drawn from the pool at Start.
        float m_animSpeed = 1.f;
        bool m_randomSpeed = true;
        bool m_spinReverse = false;
        engine::Ref<engine::Animator> m_animator;
        std::vector<float> m_animSpeedPool{1.f, 0.5f, 1.25f, -1.f, -0.5f, -1.25f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("animSpeed", &Data::m_animSpeed), JsonMember("randomSpeed", &Data::m_randomSpeed),
                JsonMember("spinReverse", &Data::m_spinReverse), JsonMember("animSpeedPool", &Data::m_animSpeedPool));
        }
    };
    Data data;

    void Start() override;
};

// Keeps a collider off while the ball is in meteor mode.
class DropDownColliderHider : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Collider> m_collider;
        // The scene's ball when the builder leaves it empty.
        engine::Ref<DropDownBall> m_componentBall;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Start() override;
    void Update() override { ColliderCheck(); }
    void ColliderCheck();
};

// Turns the tower by the player's horizontal drags.
class DropDownPlayerController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    DropDownPlayerController() = default;
    DropDownPlayerController(const DropDownPlayerController&) = delete;

    struct Data {
        engine::Ref<engine::Transform> m_controlObj;
        float m_dampenRotation = 1.f;
        float m_clampRotation = 90.f;
        // Drag units per screen width: a drag across the whole screen is a delta of 360.
        float m_dragPerScreenWidth = 360.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("dampenRotation", &Data::m_dampenRotation),
                                   JsonMember("clampRotation", &Data::m_clampRotation),
                                   JsonMember("dragPerScreenWidth", &Data::m_dragPerScreenWidth));
        }
    };
    Data data;

    void Start() override;
    void OnDestroy() override { run_.touches.Clear(); }

    // delta: the drag's movement (x: the horizontal part, m_dragPerScreenWidth per screen width).
    void RotateObj(const glm::vec2& delta);
    void DisableControl() { run_.m_disabled = true; }
    void EnableControl() { run_.m_disabled = false; }
    bool IsDisabled() const { return run_.m_disabled; }

private:
    struct Run {
        bool m_disabled = true;
        rx::CompositeDisposable touches;
    };
    engine::Fresh<Run> run_;
};

} // namespace DropDownGame
