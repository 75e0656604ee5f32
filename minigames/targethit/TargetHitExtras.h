#pragma once
// Scene components of TargetHit that the run itself never creates or calls, each acting only
// where a scene places it: a score-target timer, a random target spawner, a swipe line, an arc
// drawer, a weapons gallery, a developer panel, and three difficulty records nothing reads.

#include "engine/anim/LineRenderer.h"
#include "engine/core/Object.h"
#include "engine/input/TouchGestures.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/SmallWidgets.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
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

    float levelTime = 45.f;
    int targetScore = 10;
    engine::Ref<ProgressBar> scoreBar;
    engine::Ref<engine::Text> targetText;
    // Its scale is pulsed while the time is short; none: no pulse.
    engine::Ref<engine::Transform> scaleAnimation;
    engine::Color normalColor = engine::Color::White(), alertColor = engine::Color::Red();
    engine::Ref<engine::Image> barImage;
    float alertThreshold = 3.f;
    // The scene loaded when the time runs out.
    std::string firstSceneName = "InitialScene";

    float curTime = 0.f;
    int curTarget = 0;
    bool alertTriggered = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnScored(int score);

private:
    void ShowTarget();
    std::uint32_t _listener = 0;
    float _pulse = 0.f;
};

// Places one target at a random point and scale, removing the one before.
class TargetsGenerator : public engine::Component {
public:
    static inline engine::Ref<TargetsGenerator> instance;
    engine::Ref<engine::GameObject> targetPrefab;
    glm::vec2 targetScales{1.f, 1.f};
    glm::vec3 targetMinPos{1.f}, targetMaxPos{1.f};
    engine::Ref<engine::GameObject> lastTarget;

    void Start() override;
    void OnDestroy() override;
    void SpawnTarget();
    void SpawnTargetDelayed();

private:
    engine::Routine SpawnAfter(float seconds);
    std::uint32_t _listener = 0;
};

// A line from where the finger went down to where it is, coloured by how far it went.
class ThrowLineRenderer : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    // The two-point line drawn while a finger is down.
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Camera> lineRenderCamera;
    engine::Color minColor = engine::Color::White(), maxColor = engine::Color::Red();
    glm::vec2 startPos{0.f};
    // The line as drawn: two points and their colour.
    std::array<glm::vec3, 2> points{};
    engine::Color color = engine::Color::White();
    bool visible = false;

    void Start() override;
    void OnDestroy() override { _subscriptions.Clear(); }
    void TouchStart(glm::vec2 screen);
    void TouchHeld(glm::vec2 screen);
    void TouchUp();

private:
    glm::vec3 Project(glm::vec2 screen) const;
    // Hands the line as it stands to its renderer.
    void Draw();
    rx::CompositeDisposable _subscriptions;
};

// The arc a projectile would fly, sampled into `points`.
class ProjectileArcRenderer : public engine::Component {
public:
    float velocity = 0.f;
    float angle = 0.f;
    int resolution = 10;
    float gravity = 9.81f;
    glm::vec3 startPos{0.f};
    glm::vec3 dir{0.f, 0.f, 1.f};
    std::vector<glm::vec3> points;

    void Awake() override;
    void UpdateParams(const glm::vec3& pos, float newVelocity, float newAngle, glm::vec2 newDir, int newResolution);
};

// Sections slid in and out by swipes, each with its info object.
class UnlockableWeaponsGalleryController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    static constexpr float SlideTime = 0.35f, NextDelay = 0.45f, SelectedScale = 1.2f;

    std::vector<engine::Ref<engine::Transform>> sections, uiSections;
    std::vector<engine::Ref<engine::GameObject>> infoSections;
    float swipeOffset = 30.f;
    glm::vec3 selectedSectionPos{0.f};
    int curSection = 0;
    bool canMove = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override { _subscriptions.Clear(); }
    void OnShowGallery();
    void OnCloseGallery() { canMove = false; }
    void OnSwipe(engine::SwipeDirection direction);

private:
    // A move or scale of one node over SlideTime after a delay, with a back-in or back-out ease.
    struct Motion {
        engine::Ref<engine::Transform> node;
        glm::vec3 from{0.f}, to{0.f};
        float delay = 0.f, time = 0.f;
        bool scale = false, backOut = false, allowMoveAtEnd = false;
    };
    void Add(engine::Transform* node, glm::vec3 to, bool scale, float delay, bool backOut, bool allowMoveAtEnd = false);
    std::vector<Motion> _motions;
    rx::CompositeDisposable _subscriptions;
};

// A developer panel that takes itself out of the scene on its first frame.
class DebugMenu : public engine::Component {
public:
    static inline engine::Ref<DebugMenu> instance;
    bool isImmortal = false;
    void Start() override { engine::Object::Destroy(GetGameObject()); }
    void Show(bool) {}
    bool IsImmortal() const { return isImmortal; }
};

} // namespace TargetHit
