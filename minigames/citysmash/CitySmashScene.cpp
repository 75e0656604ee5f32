#include "minigames/citysmash/CitySmashScene.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "minigames/framework/MinigameHudLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/ObjectPools.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/popups/RunPopups.h"
#include "minigames/citysmash/Buildings.h"
#include "minigames/citysmash/ForestController.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/LevelManager.h"
#include "minigames/citysmash/PlayerController.h"
#include "minigames/crowd/AudienceController.h"

#include <initializer_list>
#include <map>
#include <memory>

namespace CitySmash {

namespace {

using engine::GameObject;
using engine::Transform;

// The stage's size: side walls at x = +-StageHalfWidth, the far wall at z = FarZ, the death zone
// across the near end at z = NearZ; fireworks fly at FlightY.
constexpr float StageHalfWidth = 6.5f;
constexpr float FarZ = 8.5f;
constexpr float NearZ = -9.5f;
constexpr float WallHeight = 2.f;
constexpr float DeathZoneHalfWidth = 1.5f;

const engine::Color BuildingColors[] = {
    engine::Color(0.95f, 0.55f, 0.35f, 1.f), engine::Color(0.4f, 0.65f, 0.95f, 1.f), engine::Color(0.95f, 0.85f, 0.4f, 1.f),
    engine::Color(0.55f, 0.85f, 0.55f, 1.f), engine::Color(0.9f, 0.5f, 0.75f, 1.f), engine::Color(0.6f, 0.55f, 0.9f, 1.f)};

// Layer numbers looked up by name once per build and passed down to the template functions.
// FindLayers fills the members by position, so a change of their order here must be repeated in
// its return list.
struct Layers {
    int ball, walls, buildings, deathZone, mascot, burst;
};

// Resolves the names against this scene's own layer table, which is why Build loads the physics
// settings before calling it.
Layers FindLayers()
{
    auto layer = [](std::string_view name) { return ScenePhysicsSettings::NameToLayer(CitySmashScene::Name, name); };
    return {layer("Ball"), layer("Walls"), layer("Buildings"), layer("DeathZone"), layer("Mascot"), layer("BallBurst")};
}

// The position is local, so it is measured from the parent and not from the stage's origin.
GameObject* Child(Transform* parent, const std::string& name, const glm::vec3& at = glm::vec3(0.f))
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    return go;
}

using engine::Color;

// A primitive's object under `parent`, scaled, in a colour of its own.
GameObject* Shape(engine::PrimitiveType type, Transform* parent, const std::string& name, const glm::vec3& at,
                  const glm::vec3& scale, const Color& color, int layer = 0)
{
    GameObject* go = engine::CreateLook(type, name, parent, at, scale, color);
    go->SetLayer(layer);
    return go;
}

// A solid box of `size` (a unit box collider scaled with its object).
GameObject* Box(Transform* parent, const std::string& name, const glm::vec3& at, const glm::vec3& size, const Color& color, int layer)
{
    GameObject* go = Shape(engine::PrimitiveType::Cube, parent, name, at, size, color, layer);
    go->AddComponent<engine::BoxCollider>();
    return go;
}

// Makes a controller with a single default state and the named parameters. No transitions are
// added, so the parameters give the gameplay code something to set without leading to another
// state.
std::shared_ptr<engine::AnimatorController> Controller(std::initializer_list<const char*> bools,
                                                       std::initializer_list<const char*> triggers,
                                                       std::initializer_list<const char*> floats = {},
                                                       std::initializer_list<const char*> ints = {})
{
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->SetDefaultState(controller->AddState("Idle", 1.f, true));
    for (const char* name : bools) controller->AddBool(name);
    for (const char* name : triggers) controller->AddTrigger(name);
    for (const char* name : floats) controller->AddFloat(name);
    for (const char* name : ints) controller->AddInt(name);
    return controller;
}

// A one-shot particle effect that goes back to the effects pool once played.
PoolableEffect* Effect(Transform* templates, const std::string& name, int particles, const glm::vec4& colour)
{
    GameObject* go = Child(templates, name);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    auto& main = ps->Main();
    main.duration = 0.3f;
    main.loop = false;
    main.startLifetime = 0.4f;
    main.startSpeed = 3.f;
    main.startSize = 0.2f;
    main.startColor = colour;
    main.maxParticles = particles;
    main.playOnAwake = false;
    ps->Emission().rateOverTime = 0.f;
    ps->Emission().bursts = {{0.f, particles}};
    ps->Shape().shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->Shape().radius = 0.2f;
    auto* effect = go->AddComponent<PoolableEffect>();
    effect->data._forceDestroyTime = 0.5f;
    return effect;
}

// Covers two kinds of system. A looping one emits 30 particles a second without start speed; with
// a 0.4 s life about 12 are alive at once, so a cap of 16 is not reached while a cap of 8 holds it
// back. A one-shot one throws maxParticles in a single burst at speed 4. Neither plays on awake,
// so its user has to start it.
engine::ParticleSystem* Particles(Transform* parent, const std::string& name, int maxParticles, bool loop)
{
    auto* ps = Child(parent, name)->AddComponent<engine::ParticleSystem>();
    auto& main = ps->Main();
    main.loop = loop;
    main.duration = loop ? 1.f : 0.5f;
    main.startLifetime = 0.4f;
    main.startSpeed = loop ? 0.f : 4.f;
    main.startSize = 0.15f;
    main.maxParticles = maxParticles;
    main.playOnAwake = false;
    ps->Emission().rateOverTime = loop ? 30.f : 0.f;
    if (!loop) ps->Emission().bursts = {{0.f, maxParticles}};
    return ps;
}

// Any name other than the first three becomes a capsule. The settings reader accepts just these
// three and "Capsule", so a new shape has to be added in both places.
engine::PrimitiveType MeshNamed(const std::string& name)
{
    if (name == "Sphere") return engine::PrimitiveType::Sphere;
    if (name == "Cylinder") return engine::PrimitiveType::Cylinder;
    if (name == "Cube") return engine::PrimitiveType::Cube;
    return engine::PrimitiveType::Capsule;
}

// Templates shared by fireworks, buildings and the death zone. Build fills this by position, so
// the order of the members matters.
struct Effects {
    PoolableEffect *bounce, *burst, *explosion, *launch, *mascotBurst;
};

GameObject* FireworkTemplate(Transform* templates, const CitySmashSettings& s, const Layers& layers, const Effects& fx)
{
    GameObject* go = Child(templates, "Firework");
    go->SetLayer(layers.ball);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.f);
    // Fireworks fly level over the stage: the vertical is frozen, and so is the spin.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
    GameObject* mesh = Shape(engine::PrimitiveType::Capsule, go->GetTransform(), "Mesh", glm::vec3(0.f), glm::vec3(0.3f),
                             Color(1.f, 0.3f, 0.25f, 1.f));
    mesh->GetTransform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    engine::ParticleSystem* trail = Particles(go->GetTransform(), "Trail", 16, true);

    auto* ball = go->AddComponent<BallBehaviour>();
    ball->data = {.maxNumberOfBounces = s.maxNumberOfBounces,
                  .additionalAngleOnBounce = s.additionalAngleOnBounce,
                  .bounceVfxPrefab = fx.bounce,
                  .autoAimAtBuildings = s.autoAimAtBuildings,
                  .numberOfBouncesForAutoAim = s.numberOfBouncesForAutoAim,
                  .meshRenderer = mesh->GetComponent<engine::MeshRenderer>(),
                  .trailParticle = trail,
                  .ballDestroyVfxPrefab = fx.burst,
                  .rb = rb,
                  .sfxTrailVolume = s.sfxTrailVolume};

    auto* look = go->AddComponent<FireWorkConstructor>();
    look->data.targetMesh = mesh->GetComponent<engine::MeshFilter>();
    look->data.targetPS = trail;
    look->data.ball = ball;
    for (const FireworkLook& type : s.fireworkTypes) {
        FireWorkType t;
        t.fireworkMesh = engine::Mesh::GetPrimitive(MeshNamed(type.mesh));
        t.fireworkGradient = engine::Gradient({{type.from, 0.f}, {type.to, 1.f}}, {{1.f, 0.f}, {0.f, 1.f}});
        t.fireworkExplosionVFXPrefab = fx.explosion;
        t.fireworkLaunchVFXPrefab = fx.launch;
        look->data.fireworkTypes.push_back(std::move(t));
    }
    return go;
}

GameObject* WallsTemplate(Transform* templates, const Layers& layers)
{
    GameObject* walls = Child(templates, "Walls");
    walls->AddComponent<CityWalls>();
    Transform* t = walls->GetTransform();
    const float length = FarZ - NearZ;
    const float centreZ = (FarZ + NearZ) * 0.5f;
    const Color brick(0.72f, 0.35f, 0.25f, 1.f);
    Box(t, "Left", {-StageHalfWidth, 0.5f, centreZ}, {1.f, WallHeight, length}, brick, layers.walls);
    Box(t, "Right", {StageHalfWidth, 0.5f, centreZ}, {1.f, WallHeight, length}, brick, layers.walls);
    Box(t, "Far", {0.f, 0.5f, FarZ}, {2.f * StageHalfWidth + 1.f, WallHeight, 1.f}, brick, layers.walls);
    // Fireworks that reach the far corners burst there.
    for (float side : {-1.f, 1.f}) {
        GameObject* post = Shape(engine::PrimitiveType::Cylinder, t, side < 0.f ? "PostLeft" : "PostRight",
                                 {side * (StageHalfWidth - 0.9f), 0.5f, FarZ - 0.9f}, {0.8f, 1.f, 0.8f}, Color(0.85f, 0.8f, 0.7f, 1.f),
                                 layers.burst);
        post->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    }
    return walls;
}

GameObject* PlatformTemplate(Transform* templates, const std::string& name, const PlatformPreset& preset,
                             const Layers& layers, PoolableEffect* explosion, PoolableEffect* mascotBurst,
                             const std::shared_ptr<engine::AnimatorController>& pinata)
{
    GameObject* platform = Child(templates, name);
    Shape(engine::PrimitiveType::Cube, platform->GetTransform(), "Floor", {0.f, -0.75f, (FarZ + NearZ) * 0.5f},
          {2.f * StageHalfWidth, 0.5f, FarZ - NearZ}, Color(0.55f, 0.57f, 0.62f, 1.f));
    // Streets between the blocks: two pale stripes along the stage.
    for (float x : {-StageHalfWidth * 0.5f, StageHalfWidth * 0.5f})
        Shape(engine::PrimitiveType::Cube, platform->GetTransform(), "Street", {x, -0.49f, (FarZ + NearZ) * 0.5f},
              {0.25f, 0.02f, FarZ - NearZ}, Color(0.92f, 0.9f, 0.75f, 1.f));
    for (std::size_t i = 0; i < preset.buildings.size(); ++i) {
        const BuildingPreset& b = preset.buildings[i];
        GameObject* building = Child(platform->GetTransform(), "Building" + std::to_string(i), {b.at.x, 0.f, b.at.y});
        building->SetLayer(layers.buildings);
        building->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* behaviour = building->AddComponent<DestroyableObjectBehaviour>();
        behaviour->data.exlosionVfxPrefab = explosion;
        behaviour->data.isJustMascot = b.justMascot;
        // Block j's centre stands j above the ground, so each break sinks the building by one.
        const int blocks = b.justMascot ? 0 : b.blocks;
        // Each building in a colour of its own, its blocks alternating light and dark storeys. A
        // block is one drawn box: the building counts its blocks by their renderers.
        const Color base = BuildingColors[i % std::size(BuildingColors)];
        for (int j = 0; j < blocks; ++j) {
            const float shade = j % 2 == 0 ? 1.f : 0.8f;
            Box(building->GetTransform(), "Block" + std::to_string(j), {0.f, float(j), 0.f}, {1.2f, 1.f, 1.2f},
                Color(base.r * shade, base.g * shade, base.b * shade, 1.f), layers.buildings);
        }
        if (b.justMascot) {
            auto* hitBox = building->AddComponent<engine::BoxCollider>();
            hitBox->SetSize({1.f, 1.5f, 1.f});
            hitBox->SetCenter({0.f, 0.25f, 0.f});
        }
        if (!b.mascot) continue;
        GameObject* mascot = Child(building->GetTransform(), "Mascot", {0.f, blocks > 0 ? float(blocks) - 0.5f : -0.5f, 0.f});
        auto* controller = mascot->AddComponent<PinataMascotController>();
        controller->data.pinataAnimator = mascot->AddComponent<engine::Animator>(pinata);
        controller->data.detonateVFXPrefab = mascotBurst;
        GameObject* body = Shape(engine::PrimitiveType::Sphere, mascot->GetTransform(), "Body", {0.f, 0.45f, 0.f}, glm::vec3(0.8f),
                                 Color(0.75f, 0.35f, 0.95f, 1.f), layers.mascot);
        for (float side : {-1.f, 1.f}) {
            GameObject* eye = Shape(engine::PrimitiveType::Sphere, body->GetTransform(), "Eye", {side * 0.2f, 0.15f, -0.42f},
                                    glm::vec3(0.25f), Color(1.f, 1.f, 1.f, 1.f));
            Shape(engine::PrimitiveType::Sphere, eye->GetTransform(), "Pupil", {0.f, 0.f, -0.35f}, glm::vec3(0.5f), Color(0.05f, 0.05f, 0.05f, 1.f));
            Shape(engine::PrimitiveType::Capsule, body->GetTransform(), "Ear", {side * 0.3f, 0.55f, 0.f}, {0.15f, 0.3f, 0.15f},
                  Color(1.f, 0.55f, 0.75f, 1.f));
        }
        controller->data.sweatVFX = Particles(mascot->GetTransform(), "Sweat", 8, true);
        behaviour->data.pinataObject = controller;
    }
    platform->AddComponent<PlatformController>();
    return platform;
}

GameObject* ObstacleTemplate(Transform* templates, const std::string& name, const ObstaclePreset& preset,
                             const Layers& layers)
{
    GameObject* root = Child(templates, name);
    for (std::size_t i = 0; i < preset.arrows.size(); ++i) {
        const ArrowPreset& a = preset.arrows[i];
        GameObject* arrow = Box(root->GetTransform(), "Arrow" + std::to_string(i), {a.at.x, 0.f, a.at.y},
                                {a.length, 1.2f, 0.4f}, Color(0.98f, 0.8f, 0.1f, 1.f), layers.walls);
        Shape(engine::PrimitiveType::Cube, arrow->GetTransform(), "Stripe", {0.f, 0.f, 0.f}, {0.25f, 1.02f, 1.02f},
              Color(0.12f, 0.12f, 0.12f, 1.f));
        arrow->GetTransform()->SetLocalEulerAngles({0.f, a.yaw, 0.f});
        arrow->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* rotation = arrow->AddComponent<ArrowsRotationController>();
        rotation->data = {.randomizeStartingRotation = a.randomizeStart,
                          .continuousMovement = a.continuous,
                          .pingPongMaximumRotationSpeed = a.pingPongMax,
                          .pingPongMinimumRotationSpeed = a.pingPongMin,
                          .pingPongRotationTime = a.pingPongTime,
                          .continuousRotationSpeed = a.speed,
                          .continuousRotationTime = a.time};
    }
    return root;
}

// The built-in level when the asset cannot be read: one platform of three buildings, no arrows.
CitySmashSettings Fallback()
{
    // Keeps the same rules the settings reader enforces: each row has one entry per spawn point,
    // here one, there are five platform rows, and each difficulty has at least one preset to
    // offer. Anything not set here stays at the struct's defaults.
    CitySmashSettings s;
    s.spawnPoints = {glm::vec3(0.f)};
    s.platformDifficultyLevels = {{0}, {1}, {2}, {3}, {4}};
    s.arrowDifficultyLevels = {{0}};
    s.diffIncreaseArrowVictoryCount.resize(4);
    s.diffDecreaseArrowLoseCount.resize(4);
    // All five difficulties get the same platform, so whichever one a row names there is something
    // to place. Each entry is a ground position followed by a height of 3 blocks.
    for (auto& list : s.platforms) list = {PlatformPreset{"Fallback", {{{-3.f, 3.f}, 3}, {{0.f, 5.f}, 3}, {{3.f, 3.f}, 3}}}};
    for (auto& list : s.arrows) list = {ObstaclePreset{"None", {}}};
    s.fireworkTypes = {FireworkLook{}};
    return s;
}

void BindSounds(GameManager& m)
{
    auto bind = [](std::string_view name) { return SoundRegistryBind{{"CitySmash", std::string(name)}}; };
    m.gameData.soundBreak = bind("citysmash_destructable_destructablebreak");
    m.gameData.soundBounces = {bind("citysmash_fireworks_fireworkBounce01"),
                               bind("citysmash_fireworks_fireworkbounce02")};
    m.gameData.soundMascotExplosions = {
        bind("citysmash_fireworks_fireworkMascotExplosion01"), bind("citysmash_fireworks_fireworkMascotExplosion02"),
        bind("citysmash_fireworks_fireworkMascotExplosion03"), bind("citysmash_fireworks_fireworkMascotExplosion04")};
    m.gameData.soundMascotLaughs = {bind("shared_pinatas_pinatasLaugh01"), bind("shared_pinatas_pinatasLaugh02"),
                                    bind("shared_pinatas_pinatasLaugh03")};
    m.gameData.soundFireworkShot = bind("citysmash_fireworks_fireworkshot");
    m.gameData.soundFireworkTrails = {bind("citysmash_fireworks_fireworktrail01"),
                                      bind("citysmash_fireworks_fireworktrail02")};
    m.gameData.soundFireworkExplosions = {bind("citysmash_fireworks_fireworkExplosion01"),
                                          bind("citysmash_fireworks_fireworkExplosion02")};
    m.gameData.soundGooseHit = bind("shared_goose_gooseHit");
    m.gameData.soundGooseHurts = {bind("shared_goose_gooseScream01"), bind("shared_goose_gooseScream02")};
    m.gameData.soundGooseHonks = {bind("shared_goose_gooseHonk01"), bind("shared_goose_gooseHonk02"),
                                  bind("shared_goose_gooseHonk03"), bind("shared_goose_gooseHonk04")};
    m.gameData.soundPlatAppear = bind("citysmash_citysmashPlatAppear");
    m.gameData.soundPlatDisappear = bind("citysmash_citysmashPlatDisappear");
    m.managerData.backgroundMusicClipName1 = bind("citysmash_citysmashMusic");
}

} // namespace

CitySmashScene CitySmashScene::Build(Transform* root)
{
    std::string error;
    auto settings = LoadCitySmashSettings(&error);
    // As with no file: the one built-in platform.
    if (!settings) Minigames::Framework::ReportSettingsFailure("CitySmash", error);
    CitySmashScene scene = Build(root, settings ? *settings : Fallback());
    scene.settingsError = error;
    return scene;
}

CitySmashScene CitySmashScene::Build(Transform* root, const CitySmashSettings& s)
{
    CitySmashScene scene;
    ScenePhysicsSettings::LoadSettings(Name);
    const Layers layers = FindLayers();

    // Templates stay inactive; copies are switched on where they are placed.
    GameObject* templates = Child(root, "Templates");
    templates->SetActive(false);
    Transform* t = templates->GetTransform();
    const Effects fx{Effect(t, "BounceVfx", 6, {1.f, 1.f, 0.6f, 1.f}), Effect(t, "BurstVfx", 12, {1.f, 0.5f, 0.2f, 1.f}),
                     Effect(t, "ExplosionVfx", 16, {1.f, 0.3f, 0.3f, 1.f}), Effect(t, "LaunchVfx", 6, {1.f, 1.f, 1.f, 1.f}),
                     Effect(t, "MascotBurstVfx", 20, {0.9f, 0.4f, 1.f, 1.f})};
    GameObject* firework = FireworkTemplate(t, s, layers, fx);
    GameObject* walls = WallsTemplate(t, layers);
    const auto pinata = Controller({"Worried"}, {"Celebrate", "Hit"}, {"Speed"}, {"HitType"});

    GameObject* effectsObject = Child(root, "EffectsPool");
    scene.effects = effectsObject->AddComponent<EffectsPool>();
    GameObject* poolObject = Child(root, "Fireworks");
    scene.fireworks = poolObject->AddComponent<SimpleTemplatesPool>();
    scene.fireworks->data.Template = firework->GetComponent<BallBehaviour>();
    scene.fireworks->data.ForceObjectsStayActive = true;
    scene.fireworks->data.DoNotChangeParent = true;

    // The run first: every other part finds it through its instance.
    GameObject* managerObject = Child(root, "MinigameManager");
    GameManager& m = *(scene.manager = managerObject->AddComponent<GameManager>());
    m.gameData.settings = s;
    BindSounds(m);

    GameObject* cameraObject = Child(root, "Main Camera", {0.f, 14.f, -16.f});
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetEulerAngles({45.f, 0.f, 0.f});
    scene.camera = cameraObject->AddComponent<engine::Camera>();
    scene.camera->SetFieldOfView(55.f);
    m.managerData.sceneMainCamera = scene.camera;

    // The goose with its launcher, in its shooting pose from the start.
    GameObject* playerObject = Child(root, "Player", s.shootingPosition);
    playerObject->GetTransform()->SetEulerAngles(s.shootingAngle);
    PlayerController& p = *(scene.player = playerObject->AddComponent<PlayerController>());
    p.data.settings = s;
    p.data.ballPrefab = scene.fireworks;
    const auto gooseAnimation = Controller({"isShooting", "GameOver", "IdleLowered"}, {"Hit", "roundComplete"}, {"shootSpeed"});
    GameObject* gooseObject = Shape(engine::PrimitiveType::Capsule, playerObject->GetTransform(), "Goose", glm::vec3(0.f),
                                    {0.8f, 1.f, 0.8f}, Color(1.f, 1.f, 1.f, 1.f));
    // The goose's head and beak over its body, toward the stage (+z).
    GameObject* head = Shape(engine::PrimitiveType::Sphere, gooseObject->GetTransform(), "Head", {0.f, 0.95f, 0.15f},
                             {0.6f, 0.45f, 0.6f}, Color(1.f, 1.f, 1.f, 1.f));
    Shape(engine::PrimitiveType::Cube, head->GetTransform(), "Beak", {0.f, -0.1f, 0.6f}, {0.4f, 0.25f, 0.5f}, Color(1.f, 0.6f, 0.1f, 1.f));
    scene.goose = gooseObject->AddComponent<GooseController>();
    scene.goose->data.gooseAnimator = gooseObject->AddComponent<engine::Animator>(gooseAnimation);
    GameObject* launcher = Child(playerObject->GetTransform(), "Launcher", {0.4f, 0.5f, 0.3f});
    launcher->AddComponent<LauncherSway>();
    GameObject* barrel = Shape(engine::PrimitiveType::Cylinder, launcher->GetTransform(), "Barrel", glm::vec3(0.f),
                               {0.3f, 0.6f, 0.3f}, Color(0.25f, 0.45f, 0.25f, 1.f));
    Shape(engine::PrimitiveType::Cylinder, barrel->GetTransform(), "Muzzle", {0.f, 1.f, 0.f}, {1.3f, 0.15f, 1.3f}, Color(0.9f, 0.75f, 0.2f, 1.f));
    barrel->GetTransform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    scene.goose->data.rocketAnimator = launcher->AddComponent<engine::Animator>(gooseAnimation);
    p.data.gooseAnimator = scene.goose->data.gooseAnimator;
    p.data.bazookaAnimator = scene.goose->data.rocketAnimator;
    m.gameData.featherBurst = Particles(gooseObject->GetTransform(), "Feathers", 24, false);

    // Fireworks appear inside this trigger and count as fired once they leave it.
    const glm::vec3 spawnAt = s.shootingPosition + engine::QuatFromEuler(s.shootingAngle) * glm::vec3(0.f, 0.3f, 1.2f);
    GameObject* spawn = Child(root, "SpawnPoint", spawnAt);
    auto* spawnTrigger = spawn->AddComponent<engine::SphereCollider>();
    spawnTrigger->SetRadius(0.8f);
    spawnTrigger->SetIsTrigger(true);
    p.data.spawnPosObject = spawn;

    // The death zone is the stretch of the near end before the goose; walls close the rest.
    GameObject* deathZone = Box(root, "DeathZone", {0.f, 0.5f, NearZ}, {2.f * DeathZoneHalfWidth, WallHeight, 1.f},
                                Color(0.9f, 0.15f, 0.15f, 1.f), layers.deathZone);
    const float nearWall = StageHalfWidth - DeathZoneHalfWidth;
    for (float side : {-1.f, 1.f})
        Box(root, side < 0.f ? "NearWallLeft" : "NearWallRight", {side * (DeathZoneHalfWidth + nearWall * 0.5f), 0.5f, NearZ},
            {nearWall, WallHeight, 1.f}, Color(0.72f, 0.35f, 0.25f, 1.f), layers.walls);
    scene.deathZone = deathZone->AddComponent<DeathZone>();
    scene.deathZone->data.ballDestroyVfx = fx.burst;
    // Fireworks that leave the stage (between platforms, or too fast for a wall) burst on its bounds.
    GameObject* bounds = Child(root, "Bounds");
    const float reach = 2.f * StageHalfWidth + 4.f;
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float sign = side % 2 == 0 ? -1.f : 1.f;
        const glm::vec3 at = alongX ? glm::vec3(0.f, 0.5f, sign * reach) : glm::vec3(sign * reach, 0.5f, 0.f);
        const glm::vec3 size = alongX ? glm::vec3(2.f * reach + 2.f, WallHeight, 2.f) : glm::vec3(2.f, WallHeight, 2.f * reach + 2.f);
        Box(bounds->GetTransform(), "Bound" + std::to_string(side), at, size, Color(0.f, 0.f, 0.f, 1.f), layers.burst)
            ->GetComponent<engine::MeshRenderer>()
            ->SetEnabled(false);
    }
    GameObject* touchObject = Child(root, "TouchZone");
    scene.touchZone = touchObject->AddComponent<TouchZone>();
    m.gameData.touchZone = touchObject;

    // The level: presets per difficulty, the tables and the stage.
    GameObject* levelObject = Child(root, "LevelManager");
    LevelManager& level = *(scene.level = levelObject->AddComponent<LevelManager>());
    level.data.platformObject = Child(root, "Platforms");
    GameObject* stage = Child(root, "Stage", {0.f, -1.f, 0.f});
    // The town's ground reaches past the view, so that the stage stands on it between platforms:
    // four strips around the stage, none under it or behind the camera, so that each draws whole
    // beside the stage's floor.
    GameObject* ground = Child(root, "Ground");
    const Color grass(0.42f, 0.62f, 0.38f, 1.f);
    const float nearEdge = NearZ - 4.5f, farEdge = 61.f, side = 45.f;
    for (float x : {-1.f, 1.f})
        Shape(engine::PrimitiveType::Cube, ground->GetTransform(), x < 0.f ? "Left" : "Right",
              {x * 0.5f * (side + StageHalfWidth), -1.35f, 0.5f * (nearEdge + farEdge)}, {side - StageHalfWidth, 0.2f, farEdge - nearEdge}, grass);
    Shape(engine::PrimitiveType::Cube, ground->GetTransform(), "Far", {0.f, -1.35f, 0.5f * (FarZ + farEdge)},
          {2.f * StageHalfWidth, 0.2f, farEdge - FarZ}, grass);
    Shape(engine::PrimitiveType::Cube, ground->GetTransform(), "Near", {0.f, -1.35f, 0.5f * (nearEdge + NearZ)},
          {2.f * StageHalfWidth, 0.2f, NearZ - nearEdge}, grass);
    // Under the stage, below the platforms' floors: the pit a platform rises from.
    Shape(engine::PrimitiveType::Cube, ground->GetTransform(), "Pit", {0.f, -2.f, 0.5f * (NearZ + FarZ)},
          {2.f * StageHalfWidth, 0.2f, FarZ - NearZ}, Color(0.3f, 0.3f, 0.34f, 1.f));
    level.data.stagePlatform = stage->AddComponent<engine::Animator>(Controller({"Enable"}, {}));
    level.data.wallsPrefab = walls;
    level.data.platformSpawnPoints = s.spawnPoints;
    for (const auto& row : s.platformDifficultyLevels) {
        LevelManager::PlatformDifficultyLevel r;
        for (int d : row) r.PlatformDifficulties.push_back(LevelManager::DifficultyLevel(d));
        level.data.platformDifficultyLevels.push_back(std::move(r));
    }
    level.data.arrowDifficultyLevels.clear();
    for (const auto& row : s.arrowDifficultyLevels) {
        LevelManager::ArrowDifficultyLevel r;
        for (int d : row) r.ArrowDifficultieses.push_back(LevelManager::DifficultyLevel(d));
        level.data.arrowDifficultyLevels.push_back(std::move(r));
    }
    auto counts = [](const std::vector<DifficultyCount>& in) {
        std::vector<LevelManager::DifficultyChangeParameter> out;
        for (const auto& c : in) out.push_back({c.name, c.value});
        return out;
    };
    level.data.diffIncreaseArrowVictoryCount = counts(s.diffIncreaseArrowVictoryCount);
    level.data.diffDecreaseArrowLoseCount = counts(s.diffDecreaseArrowLoseCount);
    level.data.diff2PlatformVictoryCount = s.platformVictoryCounts[0];
    level.data.diff3PlatformVictoryCount = s.platformVictoryCounts[1];
    level.data.diff4PlatformVictoryCount = s.platformVictoryCounts[2];
    level.data.diff5PlatformVictoryCount = s.platformVictoryCounts[3];
    for (int d = 0; d < CitySmashSettings::Difficulties; ++d) {
        const auto& platforms = s.platforms[std::size_t(d)];
        for (std::size_t i = 0; i < platforms.size(); ++i)
            level.PlatformPresets(d).emplace_back(PlatformTemplate(t, "Platform" + std::to_string(d + 1) + "_" + platforms[i].name,
                                                                   platforms[i], layers, fx.explosion, fx.mascotBurst, pinata));
        const auto& arrows = s.arrows[std::size_t(d)];
        for (std::size_t i = 0; i < arrows.size(); ++i)
            level.ArrowPresets(d).emplace_back(
                ObstacleTemplate(t, "Arrows" + std::to_string(d + 1) + "_" + arrows[i].name, arrows[i], layers));
    }

    // The park: floor tiles on both sides of the stage with plants that can grow.
    GameObject* park = Child(root, "Park");
    scene.forest = park->AddComponent<ForestController>();
    scene.forest->data.settings = s;
    const auto plantAnimation = Controller({"IsGrow"}, {});
    for (int i = 0; i < s.parkTiles; ++i) {
        const float side = i % 2 == 0 ? -1.f : 1.f;
        GameObject* tile = Shape(engine::PrimitiveType::Cube, park->GetTransform(), "Tile" + std::to_string(i),
                                 {side * (StageHalfWidth + 3.f), -1.f, -6.f + 6.f * float(i / 2)}, {4.f, 0.5f, 4.f},
                                 Color(0.35f, 0.65f, 0.3f, 1.f));
        for (int k = 0; k < s.plantsPerTile; ++k) {
            GameObject* plant = Shape(engine::PrimitiveType::Cylinder, tile->GetTransform(), "Plant" + std::to_string(k),
                                      {-0.3f + 0.2f * float(k), 1.f, 0.f}, glm::vec3(0.2f), Color(0.15f, 0.5f, 0.2f, 1.f));
            plant->AddComponent<engine::Animator>(plantAnimation);
        }
        scene.forest->data.parkFloorTiles.emplace_back(tile);
    }

    // The crowd: two stands of ten spectators.
    scene.crowd = Minigames::Crowd::BuildAudience(root, {0.f, 0.f, FarZ + 4.f});
    scene.crowd->data.minigameManager = scene.manager;
    m.gameData.audienceController = scene.crowd;

    // The score label and the HUD with its pause button and attempts.
    namespace Hud = Minigames::Framework::Hud;
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("HUDCanvas");
    canvas->GetTransform()->SetParent(root, false);
    scene.scoreText = Hud::BuildScoreText(canvas->GetTransform());
    scene.hud = Hud::BuildHud<CitySmashHUD>(canvas->GetTransform(), "CitySmashHUD");
    scene.scoreLabel = canvas->GetGameObject()->AddComponent<CitySmashScoreLabel>();
    scene.scoreLabel->data.scoresLabel = scene.scoreText;
    return scene;
}

void CitySmashScene::Register()
{
    // The returned pointers are dropped here; the objects live on under the root they were built
    // in.
    Minigames::Popups::RunPopupsScene::Register(Name, [](Transform* root) { Build(root); });
}

} // namespace CitySmash
