#pragma once
// Scene components of TargetHit that the run itself never creates or calls, each acting only
// where a scene places it: a score-target timer, a random target spawner, a swipe line, an arc
// drawer, a weapons gallery, a developer panel, and three difficulty records nothing reads.

#include "engine/anim/LineRenderer.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/input/TouchGestures.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/SmallWidgets.h"
#include "minigames/framework/SettingsFile.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace TargetHit {

struct DifficultyInfo {
    std::vector<float> delays;
    float timeThreshold = 0.f;
    float forceNextPosProbability = 0.3f;
    float forceNextPosMaxProbability = 0.5f;
};
struct ThrowDifficulty : DifficultyInfo {};
struct DifficultyPattern {
    std::vector<DifficultyInfo> difficulties;
};

// A score to reach before the time runs out; reaching it refills the time and shakes every
// caught knife off. Run out with score left, it returns to the application's first scene.
class RechargableTimerController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;

    struct Data {
        float levelTime = 45.f;
        int targetScore = 10;
        engine::Ref<ProgressBar> scoreBar;
        engine::Ref<engine::Text> targetText;
        // Its scale is pulsed while the time is short; none: no pulse.
        engine::Ref<engine::Transform> scaleAnimation;
        engine::Color normalColor = engine::Color::White(), alertColor = engine::Color::Red();
        engine::Ref<engine::Image> barImage;
        float alertThreshold = 3.f;
        // The scene loaded when the time runs out; emptied once it is asked for.
        std::string firstSceneName = "InitialScene";

        // The colours are the scene's.
        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("levelTime", &Data::levelTime),
                                   JsonMember("targetScore", &Data::targetScore),
                                   JsonMember("alertThreshold", &Data::alertThreshold),
                                   JsonMember("firstSceneName", &Data::firstSceneName));
        }
    };
    Data data;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnScored(int score);

    float CurTime() const { return run_.curTime; }
    // The score still to make before the time runs out.
    int CurTarget() const { return run_.curTarget; }
    void SetCurTarget(int score) { run_.curTarget = score; }

private:
    void ShowTarget();
    struct Run {
        float curTime = 0.f;
        int curTarget = 0;
        bool alertTriggered = false;
        std::uint32_t listener = 0;
        float pulse = 0.f;
    };
    engine::Fresh<Run> run_;
};

// Places one target at a random point and scale, removing the one before.
class TargetsGenerator : public engine::Component {
public:
    static inline engine::Ref<TargetsGenerator> instance;
    struct Data {
        engine::Ref<engine::GameObject> targetPrefab;
        glm::vec2 targetScales{1.f, 1.f};
        glm::vec3 targetMinPos{1.f}, targetMaxPos{1.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("targetScales", &Data::targetScales),
                                   JsonMember("targetMinPos", &Data::targetMinPos),
                                   JsonMember("targetMaxPos", &Data::targetMaxPos));
        }
    };
    Data data;

    void Start() override;
    void OnDestroy() override;
    void SpawnTarget();
    void SpawnTargetDelayed();
    engine::GameObject* LastTarget() const { return run_.lastTarget.Get(); }

private:
    engine::Routine SpawnAfter(float seconds);
    struct Run {
        engine::Ref<engine::GameObject> lastTarget;
        std::uint32_t listener = 0;
    };
    engine::Fresh<Run> run_;
};

// A line from where the finger went down to where it is, coloured by how far it went.
class ThrowLineRenderer : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        // The two-point line drawn while a finger is down.
        engine::Ref<engine::LineRenderer> lineRenderer;
        engine::Ref<engine::Camera> lineRenderCamera;
        engine::Color minColor = engine::Color::White(), maxColor = engine::Color::Red();

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Start() override;
    void OnDestroy() override { run_.subscriptions.Clear(); }
    void TouchStart(glm::vec2 screen);
    void TouchHeld(glm::vec2 screen);
    void TouchUp();

private:
    glm::vec3 Project(glm::vec2 screen) const;
    // Hands the line as it stands to its renderer.
    void Draw();
    struct Run {
        glm::vec2 startPos{0.f};
        // The line as drawn: two points and their colour.
        std::array<glm::vec3, 2> points{};
        engine::Color color = engine::Color::White();
        bool visible = false;
        rx::CompositeDisposable subscriptions;
    };
    engine::Fresh<Run> run_;
};

// The arc a projectile would fly, sampled into its points.
class ProjectileArcRenderer : public engine::Component {
public:
    struct Data {
        // Taken from the physics at Awake.
        float gravity = 9.81f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("gravity", &Data::gravity));
        }
    };
    Data data;

    void Awake() override;
    void UpdateParams(const glm::vec3& pos, float newVelocity, float newAngle, glm::vec2 newDir, int newResolution);
    const std::vector<glm::vec3>& Points() const { return run_.points; }

private:
    struct Run {
        float velocity = 0.f;
        float angle = 0.f;
        int resolution = 10;
        glm::vec3 startPos{0.f};
        glm::vec3 dir{0.f, 0.f, 1.f};
        std::vector<glm::vec3> points;
    };
    engine::Fresh<Run> run_;
};

// Sections slid in and out by swipes, each with its info object.
class UnlockableWeaponsGalleryController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    static constexpr float SlideTime = 0.35f, NextDelay = 0.45f, SelectedScale = 1.2f;

    struct Data {
        std::vector<engine::Ref<engine::Transform>> sections, uiSections;
        std::vector<engine::Ref<engine::GameObject>> infoSections;
        float swipeOffset = 30.f;
        glm::vec3 selectedSectionPos{0.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("swipeOffset", &Data::swipeOffset),
                                   JsonMember("selectedSectionPos", &Data::selectedSectionPos));
        }
    };
    Data data;

    void Start() override;
    void Update() override;
    void OnDestroy() override { run_.subscriptions.Clear(); }
    void OnShowGallery();
    void OnCloseGallery() { run_.canMove = false; }
    void OnSwipe(engine::SwipeDirection direction);

    int CurSection() const { return run_.curSection; }
    // Shows `section` as the current one, for a scripted set-up.
    void SetCurSection(int section) { run_.curSection = section; }
    // A swipe is taken: the gallery is shown and no slide is under way.
    bool CanMove() const { return run_.canMove; }

private:
    // A move or scale of one node over SlideTime after a delay, with a back-in or back-out ease.
    struct Motion {
        engine::Ref<engine::Transform> node;
        glm::vec3 from{0.f}, to{0.f};
        float delay = 0.f, time = 0.f;
        bool scale = false, backOut = false, allowMoveAtEnd = false;
    };
    void Add(engine::Transform* node, glm::vec3 to, bool scale, float delay, bool backOut, bool allowMoveAtEnd = false);
    struct Run {
        int curSection = 0;
        bool canMove = false;
        std::vector<Motion> motions;
        rx::CompositeDisposable subscriptions;
    };
    engine::Fresh<Run> run_;
};

// A developer panel that takes itself out of the scene on its first frame.
class DebugMenu : public engine::Component {
public:
    static inline engine::Ref<DebugMenu> instance;
    struct Data {
        bool isImmortal = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("isImmortal", &Data::isImmortal));
        }
    };
    Data data;
    void Start() override { engine::Object::Destroy(GetGameObject()); }
    void Show(bool) {}
    bool IsImmortal() const { return data.isImmortal; }
};

} // namespace TargetHit
