#include "minigames/trommel/TrommelScene.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "frame/ScenePhysicsSettings.h"
#include "frame/SmallWidgets.h"
#include "minigames/popups/RunPopups.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Nozzle.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/TrommelBoosters.h"
#include "minigames/trommel/TrommelControls.h"
#include "minigames/trommel/TrommelHud.h"
#include "minigames/framework/MinigameHudLayout.h"
#include "minigames/trommel/Waves.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>

namespace TrommelGame {

namespace {

using engine::GameObject;
using engine::Transform;
namespace FW = Minigames::Framework;

// The position is local, so the child is placed relative to its parent; by default it sits at the
// parent's origin.
GameObject* Child(Transform* parent, const std::string& name, const glm::vec3& at = glm::vec3(0.f))
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    return go;
}

using engine::Color;
using engine::PrimitiveType;

GameObject* Look(Transform* parent, const std::string& name, const glm::vec3& at, const glm::vec3& size, const Color& color,
                 PrimitiveType type = PrimitiveType::Sphere, const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f))
{
    return engine::CreateLook(type, name, parent, at, size, color, rotation);
}

// The colours of a stone: its rock, the rock's darker chips and the core the hull hides.
struct StonePaint {
    Color rock;
    Color chip;
    Color core;
};

StonePaint PaintOf(const StoneData& data)
{
    switch (data.kind) {
    case StoneKind::Bomb: return {Color(0.15f, 0.15f, 0.18f, 1.f), Color(0.3f, 0.3f, 0.34f, 1.f), Color(1.f, 0.3f, 0.1f, 1.f)};
    case StoneKind::Bonus: return {Color(0.95f, 0.78f, 0.2f, 1.f), Color(0.85f, 0.6f, 0.1f, 1.f), Color(0.3f, 1.f, 0.6f, 1.f)};
    case StoneKind::BossCommon: return {Color(0.45f, 0.3f, 0.55f, 1.f), Color(0.32f, 0.2f, 0.4f, 1.f), Color(1.f, 0.4f, 0.9f, 1.f)};
    case StoneKind::Common: break;
    }
    if (data.canFailGame) return {Color(0.75f, 0.22f, 0.18f, 1.f), Color(0.55f, 0.14f, 0.12f, 1.f), Color(1.f, 0.85f, 0.3f, 1.f)};
    return {Color(0.58f, 0.5f, 0.42f, 1.f), Color(0.45f, 0.38f, 0.32f, 1.f), Color(0.4f, 0.8f, 1.f, 1.f)};
}

// A direction on the unit sphere, spread evenly over `count` (a golden-angle spiral).
glm::vec3 SpreadDirection(int i, int count)
{
    const float y = 1.f - 2.f * (float(i) + 0.5f) / float(std::max(count, 1));
    const float r = std::sqrt(std::max(0.f, 1.f - y * y));
    const float a = 2.39996323f * float(i);
    return {std::cos(a) * r, y, std::sin(a) * r};
}

GameObject* MakePath(Transform* templates, const PathData& data)
{
    GameObject* go = Child(templates, data.name);
    go->AddComponent<StonePath>()->data.points = data.points;
    return go;
}

// A view's hull: rock chips around the stone, shed one by one as it takes damage; under them the
// core, whose pieces fly apart when the stone breaks.
template <class View>
View* AddView(GameObject* stone, const std::string& name, int hullPieces, float radius, const StonePaint& paint)
{
    GameObject* viewObject = Child(stone->GetTransform(), name);
    GameObject* hull = Child(viewObject->GetTransform(), "Hull");
    for (int i = 0; i < hullPieces; ++i) {
        const glm::vec3 dir = SpreadDirection(i, hullPieces);
        GameObject* piece = Child(hull->GetTransform(), "Piece" + std::to_string(i), dir * radius * 0.45f);
        const float chip = radius * (hullPieces > 1 ? 1.25f : 1.9f);
        Look(piece->GetTransform(), "Rock", glm::vec3(0.f), glm::vec3(chip, chip * 0.85f, chip), i % 3 ? paint.rock : paint.chip,
             hullPieces > 1 ? PrimitiveType::Cube : PrimitiveType::Sphere, glm::quatLookAt(dir, glm::vec3(0.f, 1.f, 0.f)));
    }
    GameObject* core = Child(viewObject->GetTransform(), "Core");
    for (int i = 0; i < 3; ++i) {
        GameObject* piece = Child(core->GetTransform(), "CorePiece" + std::to_string(i), SpreadDirection(i, 3) * radius * 0.2f);
        Look(piece->GetTransform(), "Gem", glm::vec3(0.f), glm::vec3(radius * 0.55f), paint.core, PrimitiveType::Cube,
             engine::QuatFromEuler({45.f, 30.f * float(i), 45.f}));
        piece->SetActive(false);
    }
    auto* view = viewObject->AddComponent<View>();
    view->data.hullRoot = hull;
    view->data.deathDebrisRoot = core;
    return view;
}

// A burst of chips in the stone's colours; a stone's death burst also throws a broken core of
// rock lumps that fall out of the drum.
GameObject* MakeBurst(Transform* templates, const std::string& name, const StonePaint& paint, int count, float radius, bool brokenCore)
{
    GameObject* go = Child(templates, name);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->Main().loop = false;
    ps->Main().duration = 0.5f;
    ps->Main().startLifetime = {0.4f, 0.9f};
    ps->Main().startSpeed = {3.f, 8.f};
    ps->Main().startSize = {0.15f * radius, 0.4f * radius};
    ps->Main().startColor = paint.chip.ToVec4();
    ps->Main().gravityModifier = 1.f;
    ps->Main().simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->Emission().rateOverTime = 0.f;
    ps->Emission().bursts = {{0.f, count}};
    ps->Shape().shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->Shape().radius = 0.5f * radius;
    if (brokenCore) {
        for (int i = 0; i < 4; ++i) {
            GameObject* lump = Child(go->GetTransform(), "Lump" + std::to_string(i), SpreadDirection(i, 4) * radius * 0.3f);
            lump->AddComponent<engine::Rigidbody>()->SetMass(0.2f);
            Look(lump->GetTransform(), "Rock", glm::vec3(0.f), glm::vec3(radius * 0.45f), i % 2 ? paint.rock : paint.chip,
                 PrimitiveType::Cube, engine::QuatFromEuler({20.f * float(i), 45.f, 10.f}));
        }
        go->AddComponent<StoneBreakedCore>();
    }
    return go;
}

GameObject* MakeStone(Transform* templates, const StoneData& data, int layer)
{
    GameObject* go = Child(templates, data.name);
    go->SetLayer(layer);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetMass(data.mass);
    body->SetDrag(data.drag);
    body->SetUseGravity(false);
    go->AddComponent<engine::SphereCollider>()->SetRadius(data.radius);
    StoneBase* stone = nullptr;
    switch (data.kind) {
    case StoneKind::Common:
        stone = go->AddComponent<StoneCommon>();
        static_cast<StoneCommon*>(stone)->commonData.scoreAmount = data.scoreAmount;
        break;
    case StoneKind::BossCommon:
        stone = go->AddComponent<StoneBossCommon>();
        static_cast<StoneBossCommon*>(stone)->bossData.scoresAmount = data.scoreAmount;
        break;
    case StoneKind::Bomb: {
        auto* bomb = go->AddComponent<StoneBomb>();
        bomb->bombData = {.healthDamage = data.healthDamage,
                          .explosionForce = data.explosionForce,
                          .explosionRadius = data.explosionRadius};
        stone = bomb;
        break;
    }
    case StoneKind::Bonus:
        stone = go->AddComponent<StoneBonus>();
        break;
    }
    stone->data.healthMax = data.healthMax;
    stone->data.canFailGame = data.canFailGame;
    stone->data.randomBreakSound = data.randomBreakSound;
    const StonePaint paint = PaintOf(data);
    GameObject* debrisBurst = MakeBurst(templates, data.name + "DebrisParticles", paint, 6, data.radius, false);
    GameObject* deathBurst = MakeBurst(templates, data.name + "DeathParticles", paint, 24, data.radius, true);
    for (int i = 0; i < data.debrisViews; ++i) {
        auto* view = AddView<StoneDebrisView>(go, "DebrisView" + std::to_string(i), data.hullPieces, data.radius, paint);
        view->debrisData.debrisParticlePrefab = debrisBurst;
        view->debrisData.deathParticlePrefab = deathBurst;
        view->debrisData.shakeOnDeath = data.kind == StoneKind::BossCommon || data.kind == StoneKind::Bomb;
        if (data.kind == StoneKind::Bonus) {
            // A bonus stone glitters while it flies; the glitter outlives it.
            GameObject* glitter = Child(view->GetTransform(), "Glitter");
            auto* ps = glitter->AddComponent<engine::ParticleSystem>();
            ps->Main().startLifetime = 0.5f;
            ps->Main().startSpeed = 1.f;
            ps->Main().startSize = 0.2f;
            ps->Main().startColor = paint.core.ToVec4();
            ps->Emission().rateOverTime = 20.f;
            ps->Shape().shapeType = engine::ParticleSystemShapeType::Sphere;
            view->debrisData.lifeTimeParticles = glitter;
        }
    }
    if (data.scalableView) AddView<StoneScalableView>(go, "ScalableView", 1, data.radius * 0.6f, paint);
    if (data.kind == StoneKind::Bomb) {
        Look(go->GetTransform(), "Fuse", {0.f, data.radius * 1.05f, 0.f}, {0.2f, 0.5f, 0.2f}, Color(0.8f, 0.7f, 0.5f, 1.f),
             PrimitiveType::Cylinder);
        Look(go->GetTransform(), "Spark", {0.f, data.radius * 1.6f, 0.f}, glm::vec3(0.35f), Color(1.f, 0.8f, 0.2f, 1.f));
    }
    return go;
}

GameObject* MakeChunk(Transform* templates, const ChunkData& data, const std::map<std::string, GameObject*>& paths,
                      const std::map<std::string, GameObject*>& stones)
{
    GameObject* go = Child(templates, data.name);
    auto* chunk = go->AddComponent<StoneChunk>();
    chunk->data.difficultyLevel = data.difficultyLevel;
    chunk->data.inverseChance = data.inverseChance;
    chunk->data.isBoss = data.isBoss;
    for (std::size_t i = 0; i < data.items.size(); ++i) {
        const ItemData& d = data.items[i];
        auto* item = Child(go->GetTransform(), "Item" + std::to_string(i), d.position)->AddComponent<StoneChunkItem>();
        StoneChunkItem::Data& wired = item->data;
        wired.triggerTime = d.triggerTime;
        wired.moveTime = d.moveTime;
        if (auto it = paths.find(d.pathPrefab); it != paths.end()) wired.pathPrefab = it->second;
        for (const std::string& name : d.pathPrefabs)
            if (auto it = paths.find(name); it != paths.end()) wired.pathPrefabs.emplace_back(it->second);
        if (auto it = stones.find(d.stone); it != stones.end()) wired.modelPrefab = it->second;
        wired.randomSplineRotation = {d.left, d.right};
    }
    return go;
}

GameObject* MakeJet(Transform* templates, const JetData& data)
{
    GameObject* go = Child(templates, "JetParticle");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->Main().startSpeed = data.speed;
    ps->Main().startLifetime = data.particleLifetime;
    ps->Main().maxParticles = data.maxParticles;
    ps->Main().simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->Emission().rateOverTime = data.emissionRate;
    ps->Shape().angle = 2.f;
    ps->Shape().radius = 0.1f;
    // The stream's body beside its droplets: a thin beam along the jet.
    Look(go->GetTransform(), "Stream", {0.f, 0.f, data.lenght * 0.25f}, {data.width * 0.5f, data.lenght * 0.25f, data.width * 0.5f},
         Color(0.55f, 0.85f, 1.f, 1.f), PrimitiveType::Cylinder, engine::QuatFromEuler({90.f, 0.f, 0.f}));
    auto* jet = go->AddComponent<JetParticleBased>();
    jet->data = data;
    return go;
}

template <class Kind>
GameObject* MakeNozzle(Transform* templates, const NozzleData& data, GameObject* jet)
{
    GameObject* go = Child(templates, data.name);
    GameObject* root = Child(go->GetTransform(), "JetsRoot", data.jetsRoot);
    const glm::quat alongZ = engine::QuatFromEuler({90.f, 0.f, 0.f});
    // The looks hang under each mark and under the nozzle itself, never straight under the jets
    // root, whose children are the jets' spawn points.
    for (std::size_t i = 0; i < data.marks.size(); ++i) {
        Transform* mark = Child(root->GetTransform(), "Mark" + std::to_string(i), data.marks[i])->GetTransform();
        // A brass barrel for each jet, pointing into the drum.
        Look(mark, "Barrel", {0.f, 0.f, -0.6f}, {0.45f, 0.7f, 0.45f}, Color(0.85f, 0.65f, 0.25f, 1.f), PrimitiveType::Cylinder, alongZ);
        Look(mark, "Tip", {0.f, 0.f, 0.1f}, {0.55f, 0.12f, 0.55f}, Color(0.5f, 0.52f, 0.58f, 1.f), PrimitiveType::Cylinder, alongZ);
    }
    Look(go->GetTransform(), "Body", data.jetsRoot + glm::vec3(0.f, -0.45f, -1.4f),
         {1.4f + 0.9f * float(data.marks.size() - 1), 0.9f, 1.2f}, Color(0.25f, 0.4f, 0.7f, 1.f), PrimitiveType::Cube);
    Look(go->GetTransform(), "Hose", data.jetsRoot + glm::vec3(0.f, -1.3f, -1.8f), {0.5f, 1.f, 0.5f}, Color(0.2f, 0.25f, 0.3f, 1.f),
         PrimitiveType::Cylinder);
    go->AddComponent<Kind>()->data.jetPrefab = jet;
    return go;
}

// The drum's wall: a ring of boxes on one kinematic body, so the drum hears its contacts.
TrommelController* MakeDrum(Transform* root, const DrumData& data)
{
    GameObject* go = Child(root, "Trommel");
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    const int segments = std::max(data.segments, 6);
    const float thickness = 1.f;
    const float r = data.radius + thickness * 0.5f;
    const float width = 2.f * r * std::tan(3.14159265f / float(segments)) + 0.2f;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.f * 3.14159265f * float(i) / float(segments);
        GameObject* wall = Child(go->GetTransform(), "Wall" + std::to_string(i), {std::sin(a) * r, -std::cos(a) * r, data.length * 0.5f - 2.f});
        wall->GetTransform()->SetLocalRotation(glm::angleAxis(a, glm::vec3(0.f, 0.f, 1.f)));
        wall->AddComponent<engine::BoxCollider>()->SetSize({width, thickness, data.length});
        Look(wall->GetTransform(), "Plate", glm::vec3(0.f), {width, thickness, data.length},
             i % 2 ? Color(0.42f, 0.45f, 0.5f, 1.f) : Color(0.5f, 0.53f, 0.58f, 1.f), PrimitiveType::Cube);
    }
    auto* drum = go->AddComponent<TrommelController>();
    drum->data = {.rotationSpeed = data.rotationSpeed,
                  .rotationSpeedFactor = data.rotationSpeedFactor,
                  .rotationPart = Child(go->GetTransform(), "RotationPart")->GetTransform()};
    // What turns with the drum: lifter ribs along the wall and hoops around it.
    Transform* turning = drum->data.rotationPart.Get();
    for (int i = 0; i < 6; ++i) {
        const float a = 2.f * 3.14159265f * float(i) / 6.f;
        Look(turning, "Rib" + std::to_string(i), {std::sin(a) * (data.radius - 0.35f), -std::cos(a) * (data.radius - 0.35f), data.length * 0.5f - 2.f},
             {0.7f, 0.7f, data.length}, Color(0.75f, 0.45f, 0.2f, 1.f), PrimitiveType::Cube, glm::angleAxis(a, glm::vec3(0.f, 0.f, 1.f)));
    }
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < segments; i += 2) {
            const float a = 2.f * 3.14159265f * float(i) / float(segments);
            Look(turning, "Hoop" + std::to_string(k) + "_" + std::to_string(i),
                 {std::sin(a) * (data.radius - 0.1f), -std::cos(a) * (data.radius - 0.1f), 4.f + 10.f * float(k)}, {width, 0.3f, 0.8f},
                 Color(0.8f, 0.65f, 0.2f, 1.f), PrimitiveType::Cube, glm::angleAxis(a, glm::vec3(0.f, 0.f, 1.f)));
        }
    // The back wall closing the drum, with a dark mouth where the stones come from.
    Look(go->GetTransform(), "BackWall", {0.f, 0.f, data.length - 1.5f}, {2.f * r + 2.f, 0.5f, 2.f * r + 2.f},
         Color(0.22f, 0.24f, 0.3f, 1.f), PrimitiveType::Cylinder, engine::QuatFromEuler({90.f, 0.f, 0.f}));
    Look(go->GetTransform(), "Mouth", {0.f, 0.f, data.length - 1.8f}, {data.radius, 0.3f, data.radius}, Color(0.08f, 0.08f, 0.1f, 1.f),
         PrimitiveType::Cylinder, engine::QuatFromEuler({90.f, 0.f, 0.f}));
    return drum;
}

// Puts a one-tween fade on the object and leaves it in its begin state, ready to be played. With
// realTime the fade ignores the time scale, so it still runs while game time is slowed or stopped.
MBTweenAnimation* Fade(GameObject* go, float duration, bool realTime)
{
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, duration);
    tween->ignoreTimeScale = realTime;
    auto* animation = go->AddComponent<MBTweenAnimation>();
    animation->tweens = {{tween, 0.f, false}};
    animation->SetBeginStateImmediately();
    return animation;
}

engine::Text* Label(Transform* parent, const std::string& name, const std::string& text, const glm::vec2& at, int size = 48)
{
    engine::Text* label = engine::UiFactory::CreateText(parent, name, text, size);
    label->SetRaycastTarget(false);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(engine::Color::White());
    static_cast<engine::RectTransform*>(label->GetTransform())->SetAnchoredPosition(at);
    return label;
}

void BuildScreen(TrommelScene& scene, Transform* root)
{
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("TrommelCanvas");
    canvas->GetTransform()->SetParent(root, false);
    Transform* c = canvas->GetTransform();

    namespace Hud = Minigames::Framework::Hud;
    auto* hud = Hud::BuildHud<TrommelHUD>(c, "TrommelHUD");
    Transform* hudRect = hud->GetTransform();

    engine::RectTransform* scoreRect = engine::UiFactory::CreateRect(hudRect, "ScoreLabel", Hud::Score.size);
    Hud::Place(scoreRect, Hud::Score);
    scene.scoreLabel = scoreRect->GetGameObject()->AddComponent<MinigameScoresLabel>();
    scene.scoreLabel->data.scoresLabel = Hud::BuildScoreText(scoreRect, "Count");
    Hud::Place(scene.scoreLabel->data.scoresLabel->GetTransform(), {0.f, 0.f}, Hud::Score.size);

    // The level bar along the second row: the level reached at its left, the next at its right.
    engine::RectTransform* levelRect = engine::UiFactory::CreateRect(hudRect, "LevelIndicator", Hud::SecondRow.size);
    Hud::Place(levelRect, Hud::SecondRow);
    scene.levelIndicator = levelRect->GetGameObject()->AddComponent<TrommelVellcourtLevelingIndicator>();
    scene.levelIndicator->data.curLevelText = Label(levelRect, "CurLevel", "1", {-240.f, 0.f}, 44);
    scene.levelIndicator->data.nextLevelText = Label(levelRect, "NextLevel", "2", {240.f, 0.f}, 44);
    for (engine::Text* level :
         {scene.levelIndicator->data.curLevelText.Get(), scene.levelIndicator->data.nextLevelText.Get()}) {
        Hud::Place(level->GetTransform(), level->GetRectTransform()->AnchoredPosition(), {80.f, 70.f});
        level->SetAlignment(engine::TextAnchor::MiddleCenter);
        level->SetColor(engine::Color::White());
    }
    engine::RectTransform* barRect = engine::UiFactory::CreateRect(levelRect, "Bar", {380.f, 36.f});
    auto* bar = barRect->GetGameObject()->AddComponent<ProgressBarLayout>();
    bar->parent = barRect;
    engine::Image* value = engine::UiFactory::CreateImage(barRect, "Value", {380.f, 36.f}, engine::Color(0.3f, 0.6f, 1.f, 1.f));
    bar->value = static_cast<engine::RectTransform*>(value->GetTransform());
    scene.levelIndicator->data.progressBar = bar;
    scene.levelIndicator->data.scaleAnimation = Fade(Child(levelRect, "Pulse"), 0.2f, false);

    engine::RectTransform* messageRect = engine::UiFactory::CreateRect(c, "OSDMessages", {900.f, 200.f});
    messageRect->SetAnchoredPosition({0.f, 300.f});
    scene.messages = messageRect->GetGameObject()->AddComponent<TrommelUIOSDMessages>();
    scene.messages->data.mainText = Label(messageRect, "Text", "", {0.f, 0.f}, 56);
    scene.messages->data.showAnimation = Fade(messageRect->GetGameObject(), 0.25f, false);

    engine::RectTransform* controls = engine::UiFactory::CreateRect(c, "Controls", {1080.f, 1920.f});
    scene.joystick = controls->GetGameObject()->AddComponent<TrommelUIFreeJoystickControl>();

    Child(c, "TrommelUIDebugInfo")->AddComponent<TrommelUIDebugInfo>();
}

FW::MinigameBoosterActor* MakeBooster(Transform* templates, const BoosterData& data, GameObject* effect)
{
    GameObject* go = Child(templates, data.boosterName);
    FW::MinigameBoosterActor* actor = nullptr;
    switch (data.kind) {
    case BoosterKind::DoubleScore: {
        auto* a = go->AddComponent<DoubleScoreBoosterActor>();
        a->scoreData.multipler = data.multipler;
        a->scoreData._stoneCleanupParticlePrefab = effect;
        actor = a;
        break;
    }
    case BoosterKind::DoubleStream: {
        auto* a = go->AddComponent<DoubleSteramBoosterActor>();
        a->streamData.nozzleChngingParticlePrefab = effect;
        actor = a;
        break;
    }
    case BoosterKind::ForceWave: {
        auto* a = go->AddComponent<ForceWaveBoosterActor>();
        a->waveData.crackVFX = effect;
        a->waveData.waveParticles = effect;
        actor = a;
        break;
    }
    case BoosterKind::TimeSlow:
        actor = go->AddComponent<TimeSlowBoosterActor>();
        break;
    }
    actor->data.boosterName = data.boosterName;
    actor->data.modificators = data.modificators;
    actor->SetGameName(std::string(GameManager::SceneName));
    return actor;
}

} // namespace

// Loads the settings and builds from them. On a failed load nothing is created, and the caller
// must look at settingsError before using any other field.
TrommelScene TrommelScene::Build(Transform* root)
{
    std::string error;
    auto settings = LoadTrommelSettings(&error);
    if (!settings) {
        TrommelScene scene;
        scene.settingsError = error;
        return scene;
    }
    return Build(root, *settings);
}

TrommelScene TrommelScene::Build(Transform* root, const TrommelSettings& settings)
{
    TrommelScene scene;
    scene.settingsError = ValidateTrommelSettings(settings);
    if (!scene.settingsError.empty()) return scene;
    ScenePhysicsSettings::LoadSettings(GameManager::SceneName);
    const int stoneLayer = ScenePhysicsSettings::NameToLayer(GameManager::SceneName, "Stone");

    // Templates wait inactive outside the scene's container; its copies are switched on where
    // they are placed, and only the copies are initialised.
    GameObject* templates = GameObject::Create("TrommelTemplates");
    templates->SetActive(false);
    Transform* tt = templates->GetTransform();
    scene.templates = tt;
    std::map<std::string, GameObject*> paths, stones, chunks;
    for (const PathData& p : settings.paths) paths[p.name] = MakePath(tt, p);
    for (const StoneData& s : settings.stones) stones[s.name] = MakeStone(tt, s, stoneLayer);
    for (const ChunkData& c : settings.chunks) chunks[c.name] = MakeChunk(tt, c, paths, stones);
    GameObject* jet = MakeJet(tt, settings.jet);
    GameObject* nozzleDefault = MakeNozzle<NozzleDefault>(tt, settings.nozzleDefault, jet);
    GameObject* nozzleDouble = MakeNozzle<NozzleDouble>(tt, settings.nozzleDouble, jet);
    GameObject* effect = Child(tt, "Effect");

    GameObject* cameraObject = Child(root, "Main Camera", {0.f, 0.f, -10.f});
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.f);
    camera->SetBackgroundColor(Color(0.12f, 0.14f, 0.2f, 1.f));
    GameObject* lamp = Child(root, "Lamp");
    lamp->GetTransform()->SetLocalRotation(engine::QuatFromEuler({35.f, 20.f, 0.f}));
    lamp->AddComponent<engine::Light>();
    scene.camera = cameraObject->AddComponent<CameraController>();

    scene.drum = MakeDrum(root, settings.drum);

    GameObject* missed = Child(root, "MissedStoneDestroyer", {0.f, 0.f, (settings.drum.missedZ - 2.f) * 0.5f});
    auto* trigger = missed->AddComponent<engine::BoxCollider>();
    trigger->SetSize({settings.drum.radius * 2.5f, settings.drum.radius * 2.5f, settings.drum.missedZ + 2.f});
    trigger->SetIsTrigger(true);
    scene.missed = missed->AddComponent<MissedStoneDestroyer>();

    GameObject* generatorObject = Child(root, "ChunkGenerator");
    scene.generator = generatorObject->AddComponent<ChunkGenerator>();
    ChunkGenerator::Data& generator = scene.generator->data;
    generator.settings = settings.generator;
    for (const std::string& name : settings.generator.chunkPool)
        generator.chunkPool.emplace_back(chunks[name]->GetComponent<StoneChunk>());
    for (const std::string& name : settings.generator.bossesChunkPool)
        generator.bossesChunkPool.emplace_back(chunks[name]->GetComponent<StoneChunk>());

    BuildScreen(scene, root);

    GameObject* managerObject = Child(root, "GameManager");
    scene.manager = managerObject->AddComponent<GameManager>();
    scene.manager->managerData.sceneMainCamera = camera;
    scene.manager->gameData.pointsPerProgressLevel = settings.pointsPerProgressLevel;
    scene.manager->gameData.nozzleSpawnPoint = Child(managerObject->GetTransform(), "NozzleSpawnPoint")->GetTransform();
    scene.manager->gameData.nozzlePrefabs = {nozzleDefault, nozzleDouble};
    scene.manager->gameData.waterStreamSoundObject = Child(managerObject->GetTransform(), "WaterStreamSound");
    scene.manager->gameData.waterIdleSoundObject = Child(managerObject->GetTransform(), "WaterIdleSound");
    scene.manager->gameData.trommelRotationSoundObject = Child(managerObject->GetTransform(), "TrommelRotationSound");
    auto timings = std::make_shared<FW::MinigameBoosterTimmings>();
    for (const BoosterTimingData& row : settings.timings) timings->BoosterTimings.push_back({row.name, 0, row.duration, row.cooldown});
    scene.manager->managerData.minigameBoosterTimmings = timings;
    for (const BoosterData& b : settings.boosters)
        scene.manager->managerData.boosterActorsTemplates.emplace_back(MakeBooster(tt, b, effect));
    return scene;
}

void TrommelScene::Register()
{
    engine::SceneManager::RegisterScene(std::string(GameManager::SceneName), [](engine::Scene&) {
        GameObject* root = GameObject::Create("SceneRoot");
        // The container goes on the root before the build, so it is in place when the parts appear
        // beneath it.
        root->AddComponent<MinigameCommons::DependancyContainer>();
        const TrommelScene scene = Build(root->GetTransform());
        // A settings error is logged and doesn't stop the load; the popups are added either way.
        if (!scene.settingsError.empty()) engine::Log::Error("TrommelGame: " + scene.settingsError);
        Minigames::Popups::RunPopupsScene::Add(*root);
    });
}

} // namespace TrommelGame
