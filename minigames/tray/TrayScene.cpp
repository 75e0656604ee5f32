#include "minigames/tray/TrayScene.h"

#include "minigames/framework/MinigameHudLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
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
#include "ui/MovingPointKinds.h"
#include "frame/ObjectPools.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/framework/MinigameBoosterActors.h"
#include "minigames/popups/RunPopups.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"
#include "minigames/tray/TrayBoosters.h"
#include "minigames/tray/TrayLooks.h"

#include <string>
#include <utility>

namespace TrayGame {

using Minigames::Framework::MinigameModificators;

namespace {

constexpr std::string_view SceneName = "TrayGame";
// Extent of the ground across the track: its boxes are centred on z 0, so they reach from -40 to
// 40.
constexpr float GroundDepth = 80.f;
// Shared by the item's collider, its floor check, its models and the start height, so these stay
// in proportion when it changes.
constexpr float ItemRadius = 2.f;

engine::GameObject* Child(engine::Transform* parent, const std::string& name, const glm::vec3& local = glm::vec3(0.f))
{
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    go->GetTransform()->SetLocalPosition(local);
    return go;
}

using engine::Color;
using engine::PrimitiveType;

// The palette of the run's looks.
namespace Paint {
const Color Nugget(1.f, 0.78f, 0.18f, 1.f);
const Color NuggetDark(0.86f, 0.58f, 0.12f, 1.f);
const Color NuggetPale(1.f, 0.88f, 0.45f, 1.f);
const Color Eye(0.08f, 0.06f, 0.05f, 1.f);
const Color Shield(0.3f, 0.65f, 1.f, 1.f);
const Color Wood(0.55f, 0.33f, 0.16f, 1.f);
const Color WoodDark(0.4f, 0.23f, 0.1f, 1.f);
const Color Steel(0.6f, 0.63f, 0.68f, 1.f);
const Color SteelDark(0.32f, 0.34f, 0.38f, 1.f);
const Color Danger(0.9f, 0.2f, 0.15f, 1.f);
const Color Hazard(0.98f, 0.78f, 0.1f, 1.f);
const Color PitDark(0.16f, 0.1f, 0.08f, 1.f);
const Color Rope(0.85f, 0.8f, 0.65f, 1.f);
const Color Gift(0.85f, 0.2f, 0.6f, 1.f);
const Color Ribbon(1.f, 0.9f, 0.3f, 1.f);
const Color Sign(0.95f, 0.95f, 0.85f, 1.f);
const Color SignSplit(0.25f, 0.7f, 0.95f, 1.f);
const Color SignJoin(0.55f, 0.85f, 0.3f, 1.f);
const Color TrackBed(0.45f, 0.32f, 0.22f, 1.f);
const Color Rail(0.7f, 0.72f, 0.75f, 1.f);
const Color Sleeper(0.36f, 0.22f, 0.12f, 1.f);
} // namespace Paint

// A look without collider; see engine::CreateLook.
engine::GameObject* Look(engine::Transform* parent, const std::string& name, const glm::vec3& local, const glm::vec3& size,
                         const Color& color, PrimitiveType type = PrimitiveType::Cube,
                         const glm::vec3& degrees = glm::vec3(0.f))
{
    return engine::CreateLook(type, name, parent, local, size, color, engine::QuatFromEuler(degrees));
}

// A nugget: a lumpy gold ball; the head wears eyes looking at the camera.
engine::GameObject* NuggetLook(engine::Transform* parent, const std::string& name, float radius, const Color& color, bool eyes)
{
    engine::GameObject* root = Child(parent, name);
    engine::Transform* t = root->GetTransform();
    const float d = 2.f * radius;
    Look(t, "Body", glm::vec3(0.f), glm::vec3(d), color, PrimitiveType::Sphere);
    Look(t, "LumpTop", {0.25f * radius, 0.55f * radius, 0.1f * radius}, glm::vec3(0.9f * radius), Paint::NuggetPale, PrimitiveType::Sphere);
    Look(t, "LumpSide", {-0.6f * radius, -0.2f * radius, -0.2f * radius}, glm::vec3(0.8f * radius), Paint::NuggetDark, PrimitiveType::Sphere);
    if (eyes) {
        for (float x : {-0.35f, 0.35f}) {
            engine::GameObject* eye = Look(t, x < 0.f ? "EyeLeft" : "EyeRight", {x * radius + 0.3f * radius, 0.25f * radius, -0.85f * radius},
                                           glm::vec3(0.45f * radius), Color::White(), PrimitiveType::Sphere);
            Look(eye->GetTransform(), "Pupil", {0.1f, 0.f, -0.35f}, glm::vec3(0.5f), Paint::Eye, PrimitiveType::Sphere);
        }
    }
    return root;
}

// The look of each kind of obstacle part: its block's colour and what dresses it.
void DressObstacle(engine::Transform* part, LevelObjectTypes type, const glm::vec3& size)
{
    using T = LevelObjectTypes;
    switch (type) {
    case T::DrillHill:
    case T::DoubleBottomDrill:
        // Drill bits standing on the block.
        for (int i = -1; i <= 1; ++i)
            Look(part, "Bit" + std::to_string(i + 1), {0.f, 0.75f, 0.3f * float(i)}, {0.35f, 0.6f, 0.12f}, Paint::Steel,
                 PrimitiveType::Cylinder);
        break;
    case T::TopFan:
    case T::MiddleFan:
        for (int i = 0; i < 3; ++i)
            Look(part, "Blade" + std::to_string(i), {0.f, 0.f, -0.55f}, {0.15f, 1.6f, 0.05f}, Paint::Steel, PrimitiveType::Cube,
                 {0.f, 0.f, 60.f * float(i)});
        Look(part, "Hub", {0.f, 0.f, -0.6f}, {0.3f, 0.3f, 0.1f}, Paint::Danger, PrimitiveType::Sphere);
        break;
    case T::Net:
        for (int i = 0; i < 4; ++i)
            Look(part, "Strand" + std::to_string(i), {0.f, -0.4f + 0.27f * float(i), -0.51f}, {1.05f, 0.04f, 0.02f}, Paint::Rope);
        break;
    case T::SimpleCutter:
        Look(part, "Edge", {0.f, 0.f, -0.55f}, {1.02f, 0.3f, 0.1f}, Paint::Danger);
        break;
    case T::Roller:
        Look(part, "Drum", glm::vec3(0.f), {0.9f, 0.5f, 1.05f}, Paint::SteelDark, PrimitiveType::Cylinder, {90.f, 0.f, 0.f});
        break;
    case T::BottomBalk:
    case T::TripleBalk:
    case T::MovingThing:
    case T::TripleMovingThing:
        // Hazard stripes across the face the train runs at.
        for (int i = 0; i < 3; ++i)
            Look(part, "Stripe" + std::to_string(i), {-0.51f, -0.3f + 0.3f * float(i), 0.f}, {0.02f, 0.12f, 1.f}, Paint::Hazard);
        break;
    default:
        break;
    }
    (void)size;
}

Color ObstacleColor(LevelObjectTypes type)
{
    using T = LevelObjectTypes;
    switch (type) {
    case T::DrillHill:
    case T::DoubleBottomDrill: return Paint::SteelDark;
    case T::Pit:
    case T::Hole: return Paint::PitDark;
    case T::TopFan:
    case T::MiddleFan: return Paint::SteelDark;
    case T::Net: return Paint::WoodDark;
    case T::SimpleCutter: return Paint::Steel;
    case T::Roller: return Paint::Steel;
    case T::MovingThing:
    case T::TripleMovingThing: return Color(0.75f, 0.38f, 0.2f, 1.f);
    default: return Paint::Wood;
    }
}

// The offset goes into the collider's centre and not into the transform, so the object's own
// origin stays at the place its data is measured from.
engine::BoxCollider* Box(engine::GameObject* go, const BoxData& box, bool trigger)
{
    auto* collider = go->AddComponent<engine::BoxCollider>();
    collider->SetCenter(box.center);
    collider->SetSize(box.size);
    collider->SetIsTrigger(trigger);
    return collider;
}

void AddObstacle(engine::Transform* parent, const BoxData& box, int index, LevelObjectTypes type)
{
    engine::GameObject* go = Child(parent, "Obstacle" + std::to_string(index));
    go->SetLayer(LevelObjectLayer);
    Box(go, box, true);
    go->AddComponent<Obstacle>();
    go->AddComponent<ObstacleDestruction>();
    engine::GameObject* part = Look(go->GetTransform(), "Part", box.center, box.size, ObstacleColor(type));
    DressObstacle(part->GetTransform(), type, box.size);
    part->AddComponent<ObstacleDestructionPart>()->data.centerOfMass = {0.f, 0.f, box.size.z * 0.25f};
}

// A signpost beside the lane: what a gate does to the train (split, join).
void Signpost(engine::Transform* parent, const Color& color, bool split)
{
    engine::Transform* post = Child(parent, "Signpost", {0.f, 0.f, -9.f})->GetTransform();
    Look(post, "Pole", {0.f, 5.f, 0.f}, {0.6f, 10.f, 0.6f}, Paint::WoodDark, PrimitiveType::Cylinder);
    Look(post, "Board", {0.f, 10.f, 0.f}, {6.f, 3.5f, 0.4f}, Paint::Sign);
    Look(post, "Arrow", {0.f, 10.f, -0.25f}, {4.f, 0.8f, 0.1f}, color);
    for (float z : {-1.f, 1.f})
        Look(post, "Tip", {1.8f, 10.f + (split ? 0.9f * z : 0.f), -0.25f}, {1.6f, 0.8f, 0.1f}, color, PrimitiveType::Cube,
             {0.f, 0.f, split ? 35.f * z : 45.f * z});
}

LevelObjectBase* MakeLevelObject(engine::GameObject* go, const LevelObjectTemplateData& d)
{
    using T = LevelObjectTypes;
    engine::Transform* t = go->GetTransform();
    const auto obstacles = [&](engine::Transform* under) {
        for (std::size_t i = 0; i < d.obstacles.size(); ++i) AddObstacle(under, d.obstacles[i], static_cast<int>(i), d.type);
    };
    const auto trigger = [&] {
        go->SetLayer(LevelObjectLayer);
        Box(go, d.trigger.value_or(BoxData{{0.f, 4.f, 0.f}, {4.f, 8.f, 8.f}}), true);
    };
    switch (d.type) {
    case T::Bonus: {
        auto* bonus = go->AddComponent<Bonus>();
        trigger();
        // A gift box with a ribbon: a bonus adds nuggets to the train.
        engine::GameObject* visual = Look(t, "Visual", {0.f, 3.f, 0.f}, glm::vec3(3.f), Paint::Gift);
        Look(visual->GetTransform(), "RibbonX", glm::vec3(0.f), {1.05f, 0.25f, 1.05f}, Paint::Ribbon);
        Look(visual->GetTransform(), "RibbonY", glm::vec3(0.f), {0.25f, 1.05f, 1.05f}, Paint::Ribbon);
        Look(visual->GetTransform(), "Bow", {0.f, 0.6f, 0.f}, {0.5f, 0.3f, 0.5f}, Paint::Ribbon, PrimitiveType::Sphere);
        bonus->bonusData.visualPart = visual;
        bonus->bonusData.collectSound.crumbs = {"traygame", "traygame_pick_element"};
        return bonus;
    }
    case T::Separator:
        trigger();
        Signpost(t, Paint::SignSplit, true);
        return go->AddComponent<Separator>();
    case T::Combiner:
        trigger();
        Signpost(t, Paint::SignJoin, false);
        return go->AddComponent<Combiner>();
    case T::ScoreItem: {
        auto* item = go->AddComponent<ScoreItem>();
        item->scoreItemData.collectClipName.crumbs = {"traygame", "traygame_pick_element"};
        trigger();
        engine::GameObject* visual = Child(t, "Visual");
        auto* switcher = visual->AddComponent<ModificatorsBasedVisualSwitcher>();
        for (const auto& [modificator, points] : d.scoreConfigs) {
            item->scoreItemData._modificatorsConfigs.push_back(
                {static_cast<MinigameModificators>(modificator), points});
            VisualPartsModificators parts;
            parts.Modificators = {static_cast<MinigameModificators>(modificator)};
            // A coin facing the camera; the richer effect's coin is larger and redder.
            const bool rich = modificator == static_cast<int>(MinigameModificators::GoldVision2);
            engine::GameObject* coin = Look(visual->GetTransform(), "Coin" + std::to_string(modificator), {0.f, 4.f, 0.f},
                                            rich ? glm::vec3(3.4f, 0.5f, 3.4f) : glm::vec3(2.6f, 0.4f, 2.6f),
                                            rich ? Color(1.f, 0.55f, 0.15f, 1.f) : Color(1.f, 0.86f, 0.15f, 1.f),
                                            PrimitiveType::Cylinder, {90.f, 0.f, 0.f});
            Look(coin->GetTransform(), "Face", {0.f, 0.55f, 0.f}, {0.6f, 0.1f, 0.6f}, Paint::NuggetPale, PrimitiveType::Cylinder);
            parts.Parts.emplace_back(coin);
            switcher->modificatorsData._visualPartsModificators.push_back(std::move(parts));
        }
        return item;
    }
    case T::TripleBalk: {
        auto* balk = go->AddComponent<TripleBalk>();
        for (std::size_t i = 0; i < d.obstacles.size() && i < 3; ++i) {
            engine::GameObject* holder = Child(t, "Balk" + std::to_string(i));
            AddObstacle(holder->GetTransform(), d.obstacles[i], static_cast<int>(i), d.type);
            balk->balkData.balks.emplace_back(holder);
        }
        return balk;
    }
    case T::MovingThing:
    case T::TripleMovingThing:
    case T::SimpleCutter: {
        MovingThingBase* mover = nullptr;
        if (d.type == T::MovingThing) mover = go->AddComponent<MovingThing>();
        else if (d.type == T::TripleMovingThing) mover = go->AddComponent<TripleMovingThing>();
        else mover = go->AddComponent<SimpleCutter>();
        engine::GameObject* moving = Child(t, "Moving");
        obstacles(moving->GetTransform());
        MovingThingBase::Data& moves = mover->movingData;
        moves.movingTarget = moving->GetTransform();
        moves.positions = d.positions;
        moves.defaultPositionIndex = d.defaultPositionIndex;
        moves.moveTimeRange = d.moveTimeRange;
        moves.delayTimeRange = d.delayTimeRange;
        return mover;
    }
    case T::Roller: {
        auto* roller = go->AddComponent<Roller>();
        engine::GameObject* moving = Child(t, "Moving");
        obstacles(moving->GetTransform());
        roller->rollerData.movingObject = moving->GetTransform();
        return roller;
    }
    case T::BottomBalk: obstacles(t); return go->AddComponent<BottomBalk>();
    case T::DrillHill: obstacles(t); return go->AddComponent<DrillHill>();
    case T::DoubleBottomDrill: obstacles(t); return go->AddComponent<DoubleBottomDrill>();
    case T::Pit: obstacles(t); return go->AddComponent<Pit>();
    case T::Hole: obstacles(t); return go->AddComponent<Hole>();
    case T::TopFan: obstacles(t); return go->AddComponent<TopFan>();
    case T::MiddleFan: obstacles(t); return go->AddComponent<MiddleFan>();
    case T::Net: obstacles(t); return go->AddComponent<Net>();
    }
    return nullptr;
}

void AddSpawnPoint(engine::Transform* chunk, const SpawnPointData& s, int index)
{
    engine::GameObject* go = Child(chunk, "SpawnPoint" + std::to_string(index), s.position);
    SpawnPointBase* point = nullptr;
    if (s.kind == "MovingThing" || s.kind == "TripleMovingThing") {
        MovingThingSpawnPoint* mover = s.kind == "MovingThing" ? go->AddComponent<MovingThingSpawnPoint>()
                                                               : go->AddComponent<TripleMovingThingSpawnPoint>();
        mover->movingPointData = {.startPosIndex = s.startPosIndex, .moveTime = s.moveTime, .holdTime = s.holdTime};
        point = mover;
    } else if (s.kind == "TripleBalk") {
        auto* balk = go->AddComponent<TripleBalkSpawnPoint>();
        if (!s.statesWeights.empty()) {
            balk->balkPointData.statesWeights.clear();
            static constexpr std::string_view Names[] = {"Down", "DownCenter", "CenterUp", "DownUp", "Center"};
            for (const auto& [name, weight] : s.statesWeights)
                for (int k = 0; k < TripleBalk::StatesCount; ++k)
                    if (Names[k] == name)
                        balk->balkPointData.statesWeights.push_back({static_cast<TripleBalk::States>(k), weight});
        }
        point = balk;
    } else {
        auto* universal = go->AddComponent<UniversalSpawnPoint>();
        universal->universalData.spawnLevelObjectType = s.type;
        point = universal;
    }
    point->data = {.spawnChance = s.spawnChance, .triggerDelayTime = s.triggerDelayTime, .levelObjectType = s.type};
}

Chunk* MakeChunk(engine::Transform* templates, const ChunkTemplateData& d)
{
    engine::GameObject* go = Child(templates, d.name);
    auto* chunk = go->AddComponent<Chunk>();
    std::vector<std::string> environments;
    for (const ChunkEnvironmentData& environment : d.environments) environments.push_back(environment.name);
    std::vector<BezierSpline> splines(d.splines.begin(), d.splines.end());
    chunk->data = {.chunkType = d.chunkType,
                   .difficulty = d.difficulty,
                   .endLocalPosition = d.endLocalPosition,
                   .playerTriggerDistance = d.playerTriggerDistance,
                   .environmentsNames = std::move(environments),
                   ._splines = std::move(splines),
                   ._linesCount = d.linesCount};
    for (std::size_t i = 0; i < d.ground.size(); ++i) {
        const GroundSegment& g = d.ground[i];
        const float length = g.toX - g.fromX;
        engine::GameObject* ground = Child(go->GetTransform(), "Ground" + std::to_string(i));
        ground->SetLayer(GroundLayer);
        Box(ground, {{g.fromX + length * 0.5f, g.y - 1.f, 0.f}, {length, 2.f, GroundDepth}}, false);
        engine::Transform* gt = ground->GetTransform();
        // The bed is drawn only under the lanes; the environment's land lies around it.
        const float bedDepth = d.linesCount > 1 ? 52.f : 20.f;
        Look(gt, "Look", {g.fromX + length * 0.5f, g.y - 1.f, 0.f}, {length, 2.f, bedDepth}, Paint::TrackBed);
        // The rails of each lane the chunk carries, on sleepers every 6 units.
        const float lanes[2] = {d.linesCount > 1 ? -16.f : 0.f, 16.f};
        for (int lane = 0; lane < (d.linesCount > 1 ? 2 : 1); ++lane) {
            const float laneZ = lanes[lane];
            for (float side : {-2.5f, 2.5f})
                Look(gt, "Rail", {g.fromX + length * 0.5f, g.y + 0.15f, laneZ + side}, {length, 0.3f, 0.4f}, Paint::Rail);
            for (float x = g.fromX + 3.f; x < g.toX; x += 6.f)
                Look(gt, "Sleeper", {x, g.y + 0.02f, laneZ}, {1.2f, 0.1f, 7.f}, Paint::Sleeper);
        }
    }
    for (std::size_t i = 0; i < d.spawnPoints.size(); ++i) AddSpawnPoint(go->GetTransform(), d.spawnPoints[i], static_cast<int>(i));
    return chunk;
}

PlayerItem* MakeItem(engine::Transform* templates)
{
    engine::GameObject* go = Child(templates, "PlayerItem");
    go->SetTag(std::string(PlayerTag));
    go->SetLayer(PlayerLayer);
    go->AddComponent<engine::SphereCollider>()->SetRadius(ItemRadius);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    body->SetIsKinematic(true);
    auto* item = go->AddComponent<PlayerItem>();
    item->data.floorDetectionDist = ItemRadius + 0.5f;
    engine::GameObject* model = Child(go->GetTransform(), "Model");
    auto* looks = model->AddComponent<PlayerItemVisualSwitcher>();
    looks->data._headDefault = NuggetLook(model->GetTransform(), "Head", ItemRadius, Paint::Nugget, true);
    looks->data.tailNormal.emplace_back(
        NuggetLook(model->GetTransform(), "Tail0", 0.9f * ItemRadius, Paint::NuggetDark, false));
    looks->data.tailNormal.emplace_back(
        NuggetLook(model->GetTransform(), "Tail1", 0.85f * ItemRadius, Color(0.95f, 0.68f, 0.22f, 1.f), false));
    // Under the shield every nugget turns blue and the head wears a halo.
    engine::GameObject* shieldHead = NuggetLook(model->GetTransform(), "ShieldHead", ItemRadius, Paint::Shield, true);
    Look(shieldHead->GetTransform(), "Halo", {0.f, 1.3f * ItemRadius, 0.f}, {1.6f * ItemRadius, 0.15f, 1.6f * ItemRadius},
         Color(0.7f, 0.9f, 1.f, 1.f), PrimitiveType::Cylinder);
    looks->data._modificatorsConfigs.push_back({MinigameModificators::Shield, true, shieldHead});
    looks->data._modificatorsConfigs.push_back(
        {MinigameModificators::Shield, false,
         NuggetLook(model->GetTransform(), "ShieldTail", 0.9f * ItemRadius, Paint::Shield, false)});
    return item;
}

// ---- scenery of the environments

struct Landscape {
    Color ground;
    Color far;
};

Landscape LandscapeOf(EnvironmentTypes type)
{
    switch (type) {
    case EnvironmentTypes::Sand: return {Color(0.93f, 0.8f, 0.5f, 1.f), Color(0.85f, 0.65f, 0.4f, 1.f)};
    case EnvironmentTypes::Factory: return {Color(0.5f, 0.5f, 0.52f, 1.f), Color(0.4f, 0.38f, 0.42f, 1.f)};
    default: return {Color(0.42f, 0.72f, 0.32f, 1.f), Color(0.3f, 0.58f, 0.35f, 1.f)};
    }
}

// What stands beside the track in one environment, from x0 to x1 of the chunk.
void Scenery(engine::Transform* env, EnvironmentTypes type, float x0, float x1, int seed)
{
    const Landscape land = LandscapeOf(type);
    const float length = x1 - x0;
    const float mid = x0 + length * 0.5f;
    // The land in front of and behind the track bed, and the far fields up to the backdrop.
    Look(env, "Front", {mid, -1.2f, -55.f}, {length + 2.f, 2.f, 90.f}, land.ground);
    Look(env, "Back", {mid, -1.2f, 125.f}, {length + 2.f, 2.f, 230.f}, land.ground);
    Look(env, "Far", {mid, -0.5f, 420.f}, {length + 2.f, 2.f, 360.f}, land.far);
    for (int i = 0; i < 6; ++i) {
        const float x = x0 + length * (0.08f + 0.16f * float(i)) + float((seed * 7 + i * 13) % 9) - 4.f;
        const float z = 60.f + float((seed * 11 + i * 29) % 90);
        const std::string n = std::to_string(i);
        switch (type) {
        case EnvironmentTypes::Sand: {
            // Cacti and dunes.
            const float h = 8.f + float((i * 5 + seed) % 6);
            engine::Transform* cactus = Child(env, "Cactus" + n, {x, 0.f, z})->GetTransform();
            Look(cactus, "Stem", {0.f, h * 0.5f, 0.f}, {2.4f, h * 0.5f, 2.4f}, Color(0.3f, 0.62f, 0.3f, 1.f), PrimitiveType::Capsule);
            Look(cactus, "Arm", {2.2f, h * 0.55f, 0.f}, {1.4f, 2.4f, 1.4f}, Color(0.33f, 0.66f, 0.32f, 1.f), PrimitiveType::Capsule);
            Look(env, "Dune" + n, {x + 20.f, 0.f, z + 60.f}, {40.f, 10.f, 24.f}, Color(0.9f, 0.74f, 0.45f, 1.f), PrimitiveType::Sphere);
            break;
        }
        case EnvironmentTypes::Factory: {
            // Sheds and chimneys.
            const float h = 14.f + float((i * 7 + seed) % 10);
            engine::Transform* shed = Child(env, "Shed" + n, {x, 0.f, z})->GetTransform();
            Look(shed, "Walls", {0.f, h * 0.5f, 0.f}, {16.f, h, 12.f}, i % 2 ? Color(0.62f, 0.32f, 0.25f, 1.f) : Color(0.55f, 0.55f, 0.6f, 1.f));
            Look(shed, "Roof", {0.f, h + 0.5f, 0.f}, {17.f, 1.f, 13.f}, Paint::SteelDark);
            Look(shed, "Chimney", {5.f, h + 6.f, 2.f}, {2.4f, 6.f, 2.4f}, Color(0.5f, 0.28f, 0.22f, 1.f), PrimitiveType::Cylinder);
            Look(shed, "Window", {0.f, h * 0.6f, -6.05f}, {10.f, 2.f, 0.1f}, Color(0.95f, 0.85f, 0.4f, 1.f));
            break;
        }
        default: {
            // Trees and bushes.
            const float h = 8.f + float((i * 3 + seed) % 5);
            engine::Transform* tree = Child(env, "Tree" + n, {x, 0.f, z})->GetTransform();
            Look(tree, "Trunk", {0.f, h * 0.5f, 0.f}, {1.6f, h * 0.5f, 1.6f}, Paint::Wood, PrimitiveType::Cylinder);
            Look(tree, "Crown", {0.f, h + 3.f, 0.f}, {9.f, 8.f, 9.f}, Color(0.22f, 0.55f, 0.22f, 1.f), PrimitiveType::Sphere);
            Look(env, "Bush" + n, {x + 15.f, 1.f, z - 30.f}, {7.f, 4.f, 5.f}, Color(0.3f, 0.62f, 0.25f, 1.f), PrimitiveType::Sphere);
            break;
        }
        }
    }
}

// An environment's pieces; a transition shows the first kind, then the second.
void BuildEnvironment(engine::Transform* env, EnvironmentTypes type, int seed)
{
    constexpr float Span = 240.f;
    using E = EnvironmentTypes;
    const auto pair = [](E t) -> std::pair<E, E> {
        switch (t) {
        case E::GreenToSand: return {E::Green, E::Sand};
        case E::GreenToFactory: return {E::Green, E::Factory};
        case E::SandToGreen: return {E::Sand, E::Green};
        case E::SandToFactory: return {E::Sand, E::Factory};
        case E::FactoryToGreen: return {E::Factory, E::Green};
        case E::FactoryToSand: return {E::Factory, E::Sand};
        default: return {t, t};
        }
    };
    const auto [from, to] = pair(type);
    if (from == to) {
        Scenery(env, from, 0.f, Span, seed);
        return;
    }
    Scenery(env, from, 0.f, 50.f, seed);
    Scenery(env, to, 50.f, Span, seed + 1);
}

// Far hills that ride with the camera, so the sky never fills the frame.
void Backdrop(engine::Transform* cameraRig)
{
    engine::Transform* back = Child(cameraRig, "Backdrop")->GetTransform();
    for (int i = 0; i < 7; ++i) {
        const float x = -240.f + 80.f * float(i);
        Look(back, "Hill" + std::to_string(i), {x, -20.f, 700.f}, {170.f, 110.f + 25.f * float(i % 3), 60.f},
             Color(0.45f + 0.03f * float(i % 2), 0.6f, 0.75f, 1.f), PrimitiveType::Sphere);
    }
    Look(back, "Sun", {120.f, 170.f, 720.f}, {40.f, 40.f, 4.f}, Color(1.f, 0.93f, 0.6f, 1.f), PrimitiveType::Sphere);
    for (int i = 0; i < 4; ++i)
        Look(back, "Cloud" + std::to_string(i), {-150.f + 100.f * float(i), 120.f + 25.f * float(i % 2), 690.f}, {50.f, 14.f, 6.f},
             Color::White(), PrimitiveType::Sphere);
}

Minigames::Framework::MinigameBoosterActor* MakeBooster(engine::Transform* templates, const BoosterTemplateData& d)
{
    engine::GameObject* go = Child(templates, d.kind + "Booster");
    Minigames::Framework::MinigameBoosterActor* actor = nullptr;
    if (d.kind == "LongTale") actor = go->AddComponent<LongTaleBoosterActor>();
    else if (d.kind == "Invulnerability") actor = go->AddComponent<InvulnerabilityBoosterActor>();
    else if (d.kind == "PowerWave") actor = go->AddComponent<PowerWaveBoosterActor>();
    else if (d.kind == "SuperJump") actor = go->AddComponent<SuperJumpBooster>();
    else if (d.kind == "TimeSlow") actor = go->AddComponent<Minigames::Framework::MinigameTimeSlowBooster>();
    else actor = go->AddComponent<GoldenGiftBoosterActor>();
    actor->data.boosterName = d.boosterName;
    actor->data.canActWithOthers = d.canActWithOthers;
    for (int m : d.modificators) actor->data.modificators.push_back(static_cast<MinigameModificators>(m));
    return actor;
}

// A show-and-hide fade of a UI object, standing at its begin state (hidden).
MBTweenAnimation* Fade(engine::GameObject* go, float duration, bool realTime)
{
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, duration);
    // An animation that ignores time scale still runs while game time is stopped, which the HUD
    // needs if it is to fade during a pause.
    tween->ignoreTimeScale = realTime;
    auto* animation = go->AddComponent<MBTweenAnimation>();
    animation->tweens = {{tween, 0.f, false}};
    animation->SetBeginStateImmediately();
    return animation;
}

// The run's screen: the score with its multiplier, the damage frame, the HUD with its pause
// and restart buttons, and the developer overlay (hidden).
void BuildScreen(engine::Transform* root, engine::Transform* templates)
{
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("TrayCanvas");
    canvas->GetTransform()->SetParent(root, false);
    engine::Transform* c = canvas->GetTransform();

    namespace Hud = Minigames::Framework::Hud;
    auto* hud = Hud::BuildHud<TrayHUD>(c, "TrayHUD");
    engine::Transform* hudRect = hud->GetTransform();
    hud->hudData.restartButton = Hud::BuildButton(hudRect, "RestartButton", "RunPopup_Restart", Hud::UnderPause);

    engine::RectTransform* scoreRect = engine::UiFactory::CreateRect(hudRect, "ScoreLabel", Hud::Score.size);
    Hud::Place(scoreRect, Hud::Score);
    engine::Text* scoreText = Hud::BuildScoreText(scoreRect, "Count");
    Hud::Place(scoreText->GetTransform(), {0.f, 0.f}, Hud::Score.size);
    engine::RectTransform* multiplierRect = engine::UiFactory::CreateRect(scoreRect, "Multiplier", Hud::BesideScore.size);
    Hud::Place(multiplierRect, Hud::BesideScore.at - Hud::Score.at, Hud::BesideScore.size);
    auto* multiplier = multiplierRect->GetGameObject()->AddComponent<TrayMultiplierCounter>();
    multiplier->data.counter = engine::UiFactory::CreateText(multiplierRect, "Text", "x1", 44, Hud::BesideScore.size);
    multiplier->data.counter->SetAlignment(engine::TextAnchor::MiddleCenter);
    multiplier->data.counter->SetColor(engine::Color(1.f, 0.85f, 0.3f, 1.f));
    multiplier->data.counter->SetRaycastTarget(false);
    engine::RectTransform* point = engine::UiFactory::CreateRect(templates, "ScorePoint", {60.f, 60.f});
    point->GetGameObject()->AddComponent<ScoreItemMovingPoint>();
    engine::UiFactory::CreateText(point, "Amount", "+", 36)->SetRaycastTarget(false);
    auto* label = scoreRect->GetGameObject()->AddComponent<ScoreLabel>();
    label->data._countLabel = scoreText;
    label->labelData._multipler = multiplier;
    label->labelData._scoreMovingPointPrefab = point->GetGameObject();
    for (int i = 0; i < 2; ++i) {
        engine::RectTransform* handle = engine::UiFactory::CreateRect(c, "BezierHandle" + std::to_string(i), {10.f, 10.f});
        handle->SetAnchoredPosition({i == 0 ? -300.f : 300.f, i == 0 ? 0.f : 500.f});
        label->labelData._bezierHandlePoints.emplace_back(handle);
    }

    engine::Image* frameImage = engine::UiFactory::CreateImage(c, "DamageFrame", {1080.f, 1920.f}, engine::Color(1.f, 0.f, 0.f, 0.35f));
    frameImage->SetRaycastTarget(false);
    auto* frame = frameImage->GetGameObject()->AddComponent<TrayDamageFrame>();
    frame->data.showHideAnimation = Fade(frameImage->GetGameObject(), 0.4f, false);

    engine::RectTransform* debugRect = engine::UiFactory::CreateRect(c, "TrayGameDebugInfo", {600.f, 400.f});
    auto* overlay = debugRect->GetGameObject()->AddComponent<TrayGameDebugInfo>();
    overlay->data.debugInfoRoot = debugRect->GetGameObject();
    engine::Ref<engine::Text>* labels[] = {&overlay->data.playTimeLabel, &overlay->data.milestoneInfoLabel,
                                           &overlay->data.playerSpeedLabel, &overlay->data.scoreMultipler,
                                           &overlay->data.modificatorsLabel};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        engine::Text* text = engine::UiFactory::CreateText(debugRect, "Line" + std::to_string(i), "", 24);
        static_cast<engine::RectTransform*>(text->GetTransform())->SetAnchoredPosition({0.f, 150.f - 40.f * static_cast<float>(i)});
        text->SetRaycastTarget(false);
        *labels[i] = text;
    }
}

// Writes to error only on failure, and only if the caller passed one, so a successful read leaves
// an earlier message intact.
std::optional<std::string> Text(const char* path, std::string* error)
{
    auto text = engine::Resources::LoadText(path);
    if (!text && error) *error = std::string(path) + ": not found";
    return text;
}

} // namespace

// Returns nothing unless all files are present and parse, so no half-filled assets get out. All
// five are requested before the first test, so when several are missing error names the last of
// them.
std::optional<TrayAssets> LoadTrayAssets(std::string* error)
{
    const auto config = Text("TrayGame/TrayGameConfig.json", error);
    const auto chunks = Text("TrayGame/Chunks.json", error);
    const auto objects = Text("TrayGame/LevelObjects.json", error);
    const auto envs = Text("TrayGame/Environments.json", error);
    const auto boosters = Text("TrayGame/Boosters.json", error);
    if (!config || !chunks || !objects || !envs || !boosters) return std::nullopt;
    TrayAssets assets;
    assets.config = std::make_shared<ConfigScriptable>();
    std::string why;
    if (!assets.config->UpdateData(*config, &why)) {
        if (error) *error = "TrayGame/TrayGameConfig.json: " + why;
        return std::nullopt;
    }
    auto templates = ReadTrayTemplates(*chunks, *objects, *envs, *boosters, &why);
    if (!templates) {
        if (error) *error = "TrayGame templates: " + why;
        return std::nullopt;
    }
    assets.templates = std::move(*templates);
    return assets;
}

TrayScene BuildTrayScene(const TrayAssets& assets)
{
    ScenePhysicsSettings::LoadSettings(SceneName);
    TrayScene scene;
    // Templates wait inactive outside the scene's container; the pools copy them.
    engine::GameObject* templates = engine::GameObject::Create("TrayTemplates");
    templates->SetActive(false);
    engine::Transform* tt = templates->GetTransform();

    scene.root = engine::GameObject::Create("TrayGame");
    scene.container = scene.root->AddComponent<MinigameCommons::DependancyContainer>();
    engine::Transform* root = scene.root->GetTransform();

    engine::GameObject* cameraRig = Child(root, "CameraRig");
    scene.camera = cameraRig->AddComponent<CameraController>();
    // Beside the track and a little above, looking down along it: the train in the lower third,
    // the obstacles ahead in the middle, the far land and hills above.
    engine::GameObject* cameraObject = Child(cameraRig->GetTransform(), "Main Camera", {14.f, 24.f, -78.f});
    cameraObject->GetTransform()->SetLocalRotation(engine::QuatFromEuler({12.f, 0.f, 0.f}));
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(50.f);
    camera->SetBackgroundColor(Color(0.55f, 0.78f, 0.95f, 1.f));
    camera->SetFarClipPlane(1200.f);
    Backdrop(cameraRig->GetTransform());
    engine::GameObject* sun = Child(root, "Sun");
    sun->GetTransform()->SetLocalRotation(engine::QuatFromEuler({50.f, -30.f, 0.f}));
    sun->AddComponent<engine::Light>();

    Child(root, "EffectsPool")->AddComponent<EffectsPool>();

    auto* itemsPool = Child(root, "PlayerItemsPool")->AddComponent<PlayerItemsPool>();
    itemsPool->data.Template = MakeItem(tt);

    auto* chunkPool = Child(root, "ChunkPool")->AddComponent<ChunkPool>();
    auto* envPool = Child(root, "EnvironmentPool")->AddComponent<EnvironmentPool>();
    for (const EnvironmentTemplateData& e : assets.templates.environments) {
        auto* env = Child(tt, e.name)->AddComponent<Environment>();
        env->data.environmentType = e.environmentType;
        BuildEnvironment(env->GetTransform(), e.environmentType, static_cast<int>(envPool->data.templates.size()));
        envPool->data.templates.emplace_back(env);
    }
    auto* objectsPool = Child(root, "LevelObjectsPool")->AddComponent<LevelObjectsPool>();
    for (const LevelObjectTemplateData& d : assets.templates.levelObjects)
        if (LevelObjectBase* object = MakeLevelObject(Child(tt, std::string(ToName(d.type))), d))
            objectsPool->data.templates.emplace_back(object);

    scene.generator = Child(root, "ChunkGenerator")->AddComponent<ChunkGenerator>();
    ChunkGenerator::Data& generator = scene.generator->data;
    generator.chunkPool = chunkPool;
    generator.environmentPool = envPool;
    generator.levelObjectsPool = objectsPool;
    for (const ChunkTemplateData& d : assets.templates.chunks) generator.chunkTemplates.emplace_back(MakeChunk(tt, d));

    auto* player = Child(tt, "Player")->AddComponent<PlayerController>();
    player->data.jumpSet.crumbs = {"traygame", "traygame_jump"};
    player->data.landSet.crumbs = {"traygame", "traygame_landing"};

    Child(root, "PlayerInput")->AddComponent<PlayerInput>();
    BuildScreen(root, tt);

    engine::GameObject* managerObject = Child(root, "GameManager");
    scene.manager = managerObject->AddComponent<GameManager>();
    scene.manager->gameData = {
        .playerPrefab = player,
        .startPoint = Child(root, "StartPoint", {0.f, ItemRadius, 0.f})->GetTransform(),
        .collisionInvulnerabilityTimer = 1.5f,
        .localGameConfig = assets.config,
    };
    auto timings = std::make_shared<Minigames::Framework::MinigameBoosterTimmings>();
    for (const BoosterTimingData& row : assets.templates.timings)
        timings->BoosterTimings.push_back({row.name, 0, row.duration, row.cooldown});
    scene.manager->managerData.minigameBoosterTimmings = timings;
    for (const BoosterTemplateData& d : assets.templates.boosters)
        scene.manager->managerData.boosterActorsTemplates.emplace_back(MakeBooster(tt, d));
    engine::GameObject* roots[] = {scene.root};
    scene.container->RebuildDependancies(roots);
    return scene;
}

// Loads the container, then starts it. This is kept apart from building, so a caller can adjust
// the scene in between.
void StartTrayScene(TrayScene& scene)
{
    scene.container->Load();
    scene.container->DependancyStart();
}

void RegisterTrayGameScene()
{
    // Runs when the scene is loaded, not at registration, so the data is read anew each time. If
    // reading fails, the reason is logged and nothing is built.
    engine::SceneManager::RegisterScene(std::string(SceneName), [](engine::Scene&) {
        std::string error;
        auto assets = LoadTrayAssets(&error);
        if (!assets) {
            engine::Log::Error("TrayGame: " + error);
            return;
        }
        Minigames::Popups::RunPopupsScene::Add(*BuildTrayScene(*assets).root);
    });
}

} // namespace TrayGame
