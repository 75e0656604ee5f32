#include "minigames/targethit/TargetHitScene.h"
#include "minigames/framework/Looks.h"
#include "minigames/framework/MinigameHudLayout.h"

#include "engine/anim/AnimatorController.h"
#include "engine/anim/LineRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "frame/DependancyContainer.h"
#include "frame/ScenePhysicsSettings.h"
#include "frame/VisualEffects.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/popups/RunPopups.h"
#include "minigames/targethit/Knife.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetGenerator.h"
#include "minigames/targethit/TargetHitExtras.h"
#include "minigames/targethit/TargetHitRun.h"
#include "minigames/targethit/TargetHitSettings.h"
#include "minigames/targethit/TargetModel.h"

#include <initializer_list>
#include <map>
#include <memory>

namespace TargetHit {

namespace {

using engine::GameObject;
using engine::Transform;

// The position is local, so nested objects add up: a child at y 0.5 under a parent at y 4 stands
// at 4.5 when the parent is neither scaled nor turned.
GameObject* Child(Transform* parent, const std::string& name, const glm::vec3& at = glm::vec3(0.f))
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    return go;
}

// A member the file leaves out keeps what the component starts with.
template <class T>
void Assign(T& target, const std::optional<T>& value)
{
    if (value) target = *value;
}

SoundRegistryBind Sound(std::string_view name) { return SoundRegistryBind{{"TargetHit", std::string(name)}}; }

std::vector<SoundRegistryBind> Sounds(std::initializer_list<std::string_view> names)
{
    std::vector<SoundRegistryBind> out;
    for (std::string_view name : names) out.push_back(Sound(name));
    return out;
}

// Makes a controller with a single Idle state and the named parameters, enough for the game code
// to set them by name.
std::shared_ptr<engine::AnimatorController> Animation(std::initializer_list<const char*> floats,
                                                      std::initializer_list<const char*> bools,
                                                      std::initializer_list<const char*> triggers)
{
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->SetDefaultState(controller->AddState("Idle", 1.f, true));
    // Speed starts at 1, the value the goose sends while at rest; the other floats start at 0.
    // Wrapping the name in a string_view makes == compare the text and not the pointers.
    for (const char* name : floats) controller->AddFloat(name, std::string_view(name) == "Speed" ? 1.f : 0.f);
    for (const char* name : bools) controller->AddBool(name);
    for (const char* name : triggers) controller->AddTrigger(name);
    return controller;
}

using engine::Color;
using engine::PrimitiveType;

using Minigames::Framework::Look;

const Color White(1.f, 1.f, 1.f, 1.f);
const Color Black(0.05f, 0.05f, 0.06f, 1.f);
const Color Beak(1.f, 0.6f, 0.1f, 1.f);
const Color Wood(0.55f, 0.35f, 0.18f, 1.f);
const Color Steel(0.78f, 0.8f, 0.85f, 1.f);

// An effect template that removes its copies after `life` seconds; it shows as a small burst of
// `color` (a star of two crossed squares with a puff at its heart).
GameObject* Effect(Transform* templates, const std::string& name, float life, const Color& color, float size = 0.3f)
{
    GameObject* go = Child(templates, name);
    go->AddComponent<ParticeSystemTimedLife>()->data.timedLife = life;
    Look(go->GetTransform(), PrimitiveType::Cube, "RayA", glm::vec3(0.f), {size, size, 0.05f}, color);
    Look(go->GetTransform(), PrimitiveType::Cube, "RayB", glm::vec3(0.f), {size, size, 0.05f}, color, {0.f, 0.f, 45.f});
    Look(go->GetTransform(), PrimitiveType::Sphere, "Puff", glm::vec3(0.f), glm::vec3(size * 0.6f), White);
    return go;
}

// The goose under its umbrella: a white body, neck and head, orange beak and feet, facing the
// camera (-z), its head under the canopy where it holds the handle.
void GooseLook(Transform* goose)
{
    Look(goose, PrimitiveType::Sphere, "Body", glm::vec3(0.f), {0.9f, 0.75f, 1.05f}, White);
    Look(goose, PrimitiveType::Sphere, "Tail", {0.f, 0.1f, 0.45f}, {0.35f, 0.3f, 0.3f}, Color(0.9f, 0.9f, 0.92f, 1.f));
    Look(goose, PrimitiveType::Capsule, "Neck", {0.f, 0.45f, -0.25f}, {0.22f, 0.3f, 0.22f}, White);
    GameObject* head = Look(goose, PrimitiveType::Sphere, "Head", {0.f, 0.8f, -0.35f}, glm::vec3(0.38f), White);
    Look(head->GetTransform(), PrimitiveType::Cube, "Beak", {0.f, -0.1f, -0.6f}, {0.45f, 0.25f, 0.6f}, Beak);
    for (float side : {-1.f, 1.f}) {
        Look(head->GetTransform(), PrimitiveType::Sphere, "Eye", {side * 0.32f, 0.15f, -0.38f}, glm::vec3(0.22f), Black);
        Look(goose, PrimitiveType::Cube, "Foot", {side * 0.2f, -0.45f, -0.1f}, {0.2f, 0.05f, 0.3f}, Beak);
        Look(goose, PrimitiveType::Sphere, "Wing", {side * 0.4f, 0.05f, 0.05f}, {0.15f, 0.45f, 0.6f}, Color(0.88f, 0.88f, 0.9f, 1.f));
    }
}

// The chef on his stand behind the crowd: white coat and tall hat, arms up to throw, facing the
// goose (-z). Drawn twice life size, since he stands far off.
void ChefLook(Transform* chef)
{
    const Color skin(0.96f, 0.76f, 0.62f, 1.f);
    GameObject* figure = Child(chef, "Figure", {0.f, -1.6f, 0.f});
    figure->GetTransform()->SetLocalScale(glm::vec3(2.f));
    Transform* f = figure->GetTransform();
    Look(f, PrimitiveType::Capsule, "Coat", {0.f, 0.55f, 0.f}, {0.7f, 0.5f, 0.5f}, White);
    Look(f, PrimitiveType::Cube, "Apron", {0.f, 0.4f, -0.24f}, {0.5f, 0.55f, 0.05f}, Color(0.3f, 0.45f, 0.75f, 1.f));
    GameObject* head = Look(f, PrimitiveType::Sphere, "Head", {0.f, 1.25f, 0.f}, glm::vec3(0.45f), skin);
    Look(head->GetTransform(), PrimitiveType::Cube, "Moustache", {0.f, -0.2f, -0.45f}, {0.6f, 0.12f, 0.1f}, Color(0.25f, 0.15f, 0.08f, 1.f));
    for (float side : {-1.f, 1.f}) {
        Look(head->GetTransform(), PrimitiveType::Sphere, "Eye", {side * 0.2f, 0.1f, -0.42f}, glm::vec3(0.12f), Black);
        Look(f, PrimitiveType::Capsule, "Arm", {side * 0.45f, 0.9f, -0.05f}, {0.16f, 0.3f, 0.16f}, White, {0.f, 0.f, side * -30.f});
        Look(f, PrimitiveType::Sphere, "Hand", {side * 0.6f, 1.2f, -0.05f}, glm::vec3(0.15f), skin);
    }
    Look(f, PrimitiveType::Cylinder, "Hat", {0.f, 1.65f, 0.f}, {0.38f, 0.2f, 0.38f}, White);
    Look(f, PrimitiveType::Sphere, "HatTop", {0.f, 1.9f, 0.f}, {0.55f, 0.3f, 0.55f}, White);
}

// The kitchen yard behind the play: grass under the goose, the chef's counter and the tiled
// wall that closes the view.
void Yard(Transform* world, const glm::vec3& chefAt)
{
    GameObject* yard = Child(world, "Yard");
    Transform* y = yard->GetTransform();
    for (int i = 0; i < 3; ++i)
        Look(y, PrimitiveType::Cube, "Grass" + std::to_string(i), {0.f, -1.75f, -5.f + 9.f * float(i)}, {40.f, 0.5f, 9.f},
             i % 2 == 0 ? Color(0.4f, 0.72f, 0.35f, 1.f) : Color(0.36f, 0.68f, 0.32f, 1.f));
    Look(y, PrimitiveType::Cube, "Counter", {chefAt.x, 0.4f, chefAt.z + 0.6f}, {7.f, 3.8f, 2.2f}, Wood);
    Look(y, PrimitiveType::Cube, "CounterTop", {chefAt.x, 2.35f, chefAt.z + 0.6f}, {7.4f, 0.2f, 2.5f}, Color(0.92f, 0.92f, 0.9f, 1.f));
    Look(y, PrimitiveType::Cube, "Wall", {0.f, 6.f, chefAt.z + 6.f}, {40.f, 16.f, 0.5f}, Color(0.93f, 0.86f, 0.72f, 1.f));
    for (int i = 0; i < 6; ++i)
        Look(y, PrimitiveType::Cube, "Tile" + std::to_string(i), {-12.5f + 5.f * float(i), 2.f, chefAt.z + 5.7f}, {2.2f, 2.2f, 0.1f},
             Color(0.35f, 0.6f, 0.8f, 1.f), {0.f, 0.f, 45.f});
    Look(y, PrimitiveType::Cube, "Window", {0.f, 9.5f, chefAt.z + 5.7f}, {8.f, 4.f, 0.1f}, Color(0.6f, 0.82f, 1.f, 1.f));
}

GameObject* KnifeTemplate(Transform* templates, const std::string& name, int layer, int caughtLayer, GameObject* failVFX,
                          float length)
{
    GameObject* go = Child(templates, name);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(8.f);
    auto* knife = go->AddComponent<ThrowObjectController>();
    // The look is drawn larger than the body, so that a knife reads across the yard: the blade
    // toward the point (-y, where it sticks), the handle behind.
    const float drawn = length * 1.8f;
    const bool cleaver = name == "Cleaver";
    Look(go->GetTransform(), PrimitiveType::Cube, "Blade", {0.f, -0.15f * drawn, 0.f},
         {cleaver ? 0.4f : 0.16f, 0.7f * drawn, 0.03f}, Steel);
    Look(go->GetTransform(), PrimitiveType::Cube, "Handle", {0.f, 0.35f * drawn, 0.f}, {0.12f, 0.3f * drawn, 0.08f}, Wood);
    GameObject* hit = Child(go->GetTransform(), "HitCollider");
    auto* hitCollider = hit->AddComponent<engine::BoxCollider>();
    hitCollider->SetSize({0.15f, length, 0.15f});
    GameObject* fall = Child(go->GetTransform(), "FallCollider", {0.f, -length * 0.4f, 0.f});
    auto* fallCollider = fall->AddComponent<engine::BoxCollider>();
    fallCollider->SetSize({0.1f, length * 0.3f, 0.1f});
    fallCollider->SetIsTrigger(true);
    knife->data.hitCollider = hitCollider;
    knife->data.fallCollider = fallCollider;
    knife->data.fallPoint = Child(go->GetTransform(), "FallPoint", {0.f, -length * 0.5f, 0.f})->GetTransform();
    // A streak behind the handle while it flies: pale for an ordinary knife, gold for a rare one.
    knife->data.baseTrailVFX = Look(go->GetTransform(), PrimitiveType::Capsule, "BaseTrail", {0.f, 0.9f * drawn, 0.f},
                                    {0.06f, 0.4f * drawn, 0.06f}, Color(0.85f, 0.92f, 1.f, 1.f));
    knife->data.specialTrailVFX =
        Look(go->GetTransform(), PrimitiveType::Capsule, "SpecialTrail", {0.f, 0.9f * drawn, 0.f},
             {0.12f, 0.5f * drawn, 0.12f}, Color(1.f, 0.8f, 0.15f, 1.f));
    knife->data.baseTrailVFX->SetActive(false);
    knife->data.specialTrailVFX->SetActive(false);
    knife->data.failVFX = failVFX;
    knife->data.caughtLayer = caughtLayer;
    knife->data.soundKnifePierces = Sounds({"throwhit_knife_knifePierce01", "throwhit_knife_knifePierce02"});
    knife->data.soundKnifeWooshes = Sounds({"throwhit_knife_knifeWoosh01", "throwhit_knife_knifeWoosh02"});
    knife->data.soundKnifePierce = knife->data.soundKnifePierces[0];
    knife->data.soundKnifeWoosh = knife->data.soundKnifeWooshes[0];
    knife->data.soundKnifePierceSpecial = Sound("throwhit_knife_KnifePierceSpecial");
    knife->data.soundKnifeWooshSpecial = Sound("throwhit_knife_knifeWooshSpecial");
    knife->data.soundKnifeMagnetAttract = Sound("throwhit_knife_KnifeMagnetPull");
    ScenePhysicsSettings::ApplyToChildren(layer, go->GetTransform());
    return go;
}

std::vector<Wave> MakeWaves(const std::vector<TargetHitSettings::WaveEntry>& entries)
{
    std::vector<Wave> waves;
    for (const auto& entry : entries) {
        Wave wave = entry;
        wave.type = entry.typeName == "Manual"      ? WaveType::Manual
                    : entry.typeName == "Generated" ? WaveType::Generated
                                                    : WaveType::None;
        // A Manual wave throws one knife per preset, as the editor keeps it.
        if (wave.type == WaveType::Manual) wave.SetPresets(entry.knivesPresets);
        waves.push_back(std::move(wave));
    }
    return waves;
}

} // namespace

std::string TargetHitScene::ApplySettings(std::string_view text, TargetHitScene& scene)
{
    const auto read = Minigames::Framework::ReadSettings<TargetHitSettings>(text);
    if (!read) return Minigames::Framework::ReportSettingsFailure("TargetHit", read.Error().Message());
    const TargetHitSettings& settings = *read;
    auto data = std::make_shared<Data>();
    DifficultyData& d = data->difficultyData;
    Assign(d.isAutomaticFirst, settings.difficultyData.isAutomaticFirst);
    d.autoGeneratedWaves = MakeWaves(settings.difficultyData.autoGeneratedWaves);
    d.manualWaves = MakeWaves(settings.difficultyData.manualWaves);
    if (scene.throws) {
        ThrowController& t = *scene.throws;
        t.data.waves = data;
        Assign(t.data.torqueMultiplier, settings.throwController.torqueMultiplier);
        Assign(t.data.rareGenerationRange, settings.throwController.rareGenerationRange);
        Assign(t.data.throwForceColorThresholds, settings.throwController.throwForceColorThresholds);
        Assign(t.data.chefSpeedMod, settings.throwController.chefSpeedMod);
        // Kinds name their templates; an unknown name keeps the first kind's template.
        const std::vector<ThrowInfo> templates = t.data.throwInfos;
        std::vector<ThrowInfo> kinds;
        for (const auto& kind : settings.throwInfos) {
            ThrowInfo info = templates.empty() ? ThrowInfo{} : templates.front();
            for (const ThrowInfo& known : templates)
                if (known.throwPrefab && known.throwPrefab->Name() == kind.templateName) info = known;
            info.throwTorque = kind.throwTorque;
            info.throwTimeThreshold = kind.throwTimeThreshold;
            kinds.push_back(info);
        }
        if (!kinds.empty()) t.data.throwInfos = std::move(kinds);
    }
    if (scene.model) {
        GameModel& m = *scene.model;
        Assign(m.data.verticalFov, settings.model.verticalFov);
        Assign(m.data.lookPoint, settings.model.lookPoint);
        Assign(m.data.rotatingVelocity, settings.model.rotatingVelocity);
        Assign(m.data.railMargin, settings.model.railMargin);
        Assign(m.data.velocityBuffer, settings.model.velocityBuffer);
        Assign(m.data.baseVelocity, settings.model.baseVelocity);
        Assign(m.data.knivesOrigin, settings.model.knivesOrigin);
        Assign(m.data.knivesRailMargin, settings.model.knivesRailMargin);
    }
    if (scene.controller) {
        GameController& c = *scene.controller;
        Assign(c.data.maxMultiplyMode, settings.controller.maxMultiplyMode);
        Assign(c.data.multiplyModeRadius, settings.controller.multiplyModeRadius);
        Assign(c.data.multiplyModeDelay, settings.controller.multiplyModeDelay);
        Assign(c.data.maxFallenCount, settings.controller.maxFallenCount);
        Assign(c.data.chefChuckleDelay, settings.controller.chefChuckleDelay);
        Assign(c.data.sfxGoosePitch, settings.controller.sfxGoosePitch);
    }
    if (settings.rings && scene.generator) {
        TargetGenerator& g = *scene.generator;
        const std::vector<TubeCollider> zones = g.data.hitZones;
        const Tube shape = g.data.tubes.empty() ? Tube{} : g.data.tubes.front();
        g.data.tubes.clear();
        g.data.hitZones.clear();
        for (const auto& ring : *settings.rings) {
            Tube tube = shape;
            Assign(tube.radius, ring.radius);
            Assign(tube.height, ring.height);
            Assign(tube.sidesAmount, ring.sidesAmount);
            const glm::vec4 color = ring.color.value_or(tube.color.ToVec4());
            tube.color = engine::Color(color.r, color.g, color.b, color.a);
            g.data.tubes.push_back(tube);
            TubeCollider zone = zones.empty() ? TubeCollider{} : zones.front();
            zone.tubeColliderSettings.baseScore = ring.baseScore;
            if (!ring.star) zone.tubeColliderSettings.starsVFX = nullptr;
            if (!ring.star) zone.tubeColliderSettings.perfectsVFX.clear();
            g.data.hitZones.push_back(zone);
        }
    }
    if (scene.controller) {
        // The score effects, one per ring score.
        GameController& c = *scene.controller;
        const ScoreVFXInfo single = c.data.scoreVFXinfos.empty() ? ScoreVFXInfo{} : c.data.scoreVFXinfos.front();
        const ScoreVFXInfo twice =
            c.data.doubleScoreVFXinfos.empty() ? ScoreVFXInfo{} : c.data.doubleScoreVFXinfos.front();
        c.data.scoreVFXinfos.clear();
        c.data.doubleScoreVFXinfos.clear();
        if (scene.generator)
            for (const TubeCollider& zone : scene.generator->data.hitZones) {
                c.data.scoreVFXinfos.push_back({zone.tubeColliderSettings.baseScore, single.vfx});
                c.data.doubleScoreVFXinfos.push_back({zone.tubeColliderSettings.baseScore, twice.vfx});
            }
    }
    return {};
}

TargetHitScene TargetHitScene::Build(Transform* root)
{
    TargetHitScene scene;
    const std::string sceneName(TargetHitMinigameInstance::Name);
    ScenePhysicsSettings::LoadSettings(sceneName);
    const int knifeLayer = ScenePhysicsSettings::NameToLayer(sceneName, "Knife");
    const int zoneLayer = ScenePhysicsSettings::NameToLayer(sceneName, "Zone");
    const int caughtLayer = ScenePhysicsSettings::NameToLayer(sceneName, "CaughtKnife");

    // Everything wakes at once at the end, with its fields set: the model measures the rails
    // from the finished camera and umbrella, the zones their radii from the built meshes.
    GameObject* world = Child(root, "TargetHit");
    world->SetActive(false);
    Transform* w = world->GetTransform();

    GameObject* templates = Child(w, "Templates");
    templates->SetActive(false);
    Transform* tt = templates->GetTransform();
    GameObject* failVFX = Effect(tt, "FailVFX", 1.f, Color(0.9f, 0.2f, 0.15f, 1.f), 0.5f);
    failVFX->AddComponent<FailVFXController>();
    GameObject* puffVFX = Effect(tt, "DestroyThrowedVFX", 0.5f, Color(0.7f, 0.7f, 0.72f, 1.f));
    GameObject* scoreVFX = Effect(tt, "ScoreVFX", 1.f, Color(1.f, 0.85f, 0.2f, 1.f));
    GameObject* doubleScoreVFX = Effect(tt, "DoubleScoreVFX", 1.f, Color(1.f, 0.5f, 0.1f, 1.f), 0.45f);
    GameObject* bonusVFX = Effect(tt, "MultiplyModeVFX", 1.f, Color(0.95f, 0.4f, 0.9f, 1.f), 0.2f);
    GameObject* perfectVFX = Effect(tt, "PerfectVFX", 2.f, Color(1.f, 0.95f, 0.4f, 1.f), 0.6f);
    GameObject* knifeTemplate = KnifeTemplate(tt, "Knife", knifeLayer, caughtLayer, failVFX, 0.5f);
    GameObject* cleaverTemplate = KnifeTemplate(tt, "Cleaver", knifeLayer, caughtLayer, failVFX, 0.4f);
    GameObject* zoneTemplate = Child(tt, "HitZone");
    GameObject* zoneObject = Child(zoneTemplate->GetTransform(), "Zone");
    zoneObject->AddComponent<TargetZoneController>();
    zoneObject->AddComponent<engine::MeshCollider>()->SetIsTrigger(true);
    ScenePhysicsSettings::ApplyToChildren(zoneLayer, zoneTemplate->GetTransform());

    // The run first: the manager adopts the instance it finds when it wakes.
    scene.run = Child(w, "TargetHitRun")->AddComponent<TargetHitMinigameInstance>();

    // Above and in front of the goose, looking down at the umbrella's top with the chef beyond:
    // the rings read as discs, the rails keep the depth the settings measure them at.
    GameObject* cameraObject = Child(w, "Main Camera", {0.f, 9.f, -12.f});
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(Color(0.6f, 0.82f, 1.f, 1.f));
    // The swipe's line, one unit in front of the camera: a hair's width there reads as a stroke.
    GameObject* swipe = Child(w, "ThrowLine");
    auto* throwLine = swipe->AddComponent<ThrowLineRenderer>();
    auto* swipeLine = swipe->AddComponent<engine::LineRenderer>();
    swipeLine->startWidth = 0.012f;
    swipeLine->endWidth = 0.006f;
    swipeLine->SetEnabled(false);
    throwLine->data = {.lineRenderer = swipeLine, .lineRenderCamera = camera};
    cameraObject->AddComponent<CameraShake>();

    // The goose with its umbrella, dragged along the rail.
    GameObject* archer = Child(w, "ArcherTarget");
    scene.archerTarget = archer->GetTransform();
    scene.movement = archer->AddComponent<Target::Movement>();
    GameObject* gooseObject = Child(archer->GetTransform(), "Goose", {0.f, -1.f, 0.f});
    auto* gooseAnimator = gooseObject->AddComponent<engine::Animator>(Animation({"Blend", "Speed"}, {}, {"Flip"}));
    scene.goose = gooseObject->AddComponent<TargetHitContestantController>();
    scene.goose->data.contestantAnimator = gooseAnimator;
    scene.goose->data.movementScript = scene.movement;
    GooseLook(gooseObject->GetTransform());
    GameObject* umbrella = Child(archer->GetTransform(), "Umbrella", {0.f, 0.5f, 0.f});
    umbrella->AddComponent<CollisionCoordinator>();
    scene.flipping = umbrella->AddComponent<Flipping>();
    scene.flipping->data.umbrellaAnimator = umbrella->AddComponent<engine::Animator>(Animation({}, {}, {"Flip"}));
    scene.flipping->data.gooseAnimator = gooseAnimator;
    scene.flipping->data.flipClip = std::make_shared<engine::AnimationClip>("Flip", 1.f);
    // The handle from the canopy down to the goose's beak, and the knob on top.
    Look(umbrella->GetTransform(), PrimitiveType::Cylinder, "Handle", {0.f, -0.6f, 0.f}, {0.07f, 0.6f, 0.07f}, Wood);
    Look(umbrella->GetTransform(), PrimitiveType::Sphere, "Knob", {0.f, 0.3f, 0.f}, glm::vec3(0.16f), Wood);
    GameObject* rotateRoot = Child(umbrella->GetTransform(), "RotateRoot");
    scene.flipping->data.rotateRoot = rotateRoot->GetTransform();
    scene.generator = umbrella->AddComponent<TargetGenerator>();
    scene.generator->data.visualsRoot = Child(rotateRoot->GetTransform(), "Visuals")->GetTransform();
    scene.generator->data.collidersRoot = Child(rotateRoot->GetTransform(), "Colliders")->GetTransform();
    TubeCollider zone;
    zone.targetZoneController = zoneTemplate;
    GameObject* stars = Child(umbrella->GetTransform(), "StarsVFX");
    zone.tubeColliderSettings.starsVFX = stars->AddComponent<engine::ParticleSystem>();
    zone.tubeColliderSettings.perfectsVFX = {perfectVFX};
    scene.generator->data.hitZones = {zone};
    scene.generator->data.tubes = {Tube{}};
    // The magnet stands inside the middle ring, where a knife placed on it is caught.
    GameObject* magnetObject = Child(archer->GetTransform(), "Magnet", {0.f, 0.6f, 0.f});
    scene.magnet = magnetObject->AddComponent<MagnetController>();
    scene.run->instanceData.magnetController = scene.magnet;

    GameObject* modelObject = Child(w, "GameModel");
    scene.model = modelObject->AddComponent<GameModel>();
    scene.model->data.camera = camera;
    scene.model->data.target = umbrella;

    GameObject* chefObject = Child(w, "Chef", {0.f, 5.f, 10.f});
    scene.chef = chefObject->AddComponent<ChefController>();
    scene.chef->data = {
        .chefAnimator = chefObject->AddComponent<engine::Animator>(Animation({"Speed"}, {"Throwing", "Reverse"}, {})),
        .swearCloud = Child(chefObject->GetTransform(), "SwearCloud")->AddComponent<engine::ParticleSystem>(),
        .earSteamLeft = Child(chefObject->GetTransform(), "EarSteamLeft")->AddComponent<engine::ParticleSystem>(),
        .earSteamRight = Child(chefObject->GetTransform(), "EarSteamRight")->AddComponent<engine::ParticleSystem>(),
    };
    ChefLook(chefObject->GetTransform());
    Yard(w, chefObject->GetTransform()->LocalPosition());
    // The effects play when a rare target is hit and when the chef gets angry, not from the start.
    for (engine::ParticleSystem* effect : {zone.tubeColliderSettings.starsVFX.Get(), scene.chef->data.swearCloud.Get(),
                                           scene.chef->data.earSteamLeft.Get(), scene.chef->data.earSteamRight.Get()})
        effect->Main().playOnAwake = false;

    // Stuck knives stand in the ground, below the height where a flying knife is a miss.
    GameObject* ground = Child(w, "Ground", {0.f, -13.f, 0.f});
    ground->AddComponent<engine::BoxCollider>()->SetSize({80.f, 4.f, 80.f});

    // Before the run controller, so that its first frame finds the throws to disable.
    GameObject* throwObject = Child(w, "ThrowController");
    scene.throws = throwObject->AddComponent<ThrowController>();
    scene.throws->data.throwInfos = {ThrowInfo{knifeTemplate, 0.f, -1.f}, ThrowInfo{cleaverTemplate, 0.f, -1.f}};
    scene.throws->data.destroyThrowedVFX = puffVFX;

    GameObject* controllerObject = Child(w, "GameController");
    GameController& c = *(scene.controller = controllerObject->AddComponent<GameController>());
    // The crowd: two stands of ten spectators.
    scene.crowd = Minigames::Crowd::BuildAudience(w, {0.f, 0.f, 6.f});
    c.data = {
        .archerTargetRoot = archer->GetTransform(),
        .scoreVFXinfos = {{1, scoreVFX}},
        .doubleScoreVFXinfos = {{1, doubleScoreVFX}},
        .multiplyModePrefab = bonusVFX,
        .chefController = scene.chef,
        .contestantController = scene.goose,
        .targetMovementObject = scene.movement,
        .audienceMaster = scene.crowd,
        .soundUmbrellaBreak = Sound("throwhit_umbrella_umbrellaBreak"),
        .soundUmbrellaShake = Sound("throwhit_umbrella_umbrellaShake"),
        .soundGooseHit = Sound("shared_goose_gooseHit"),
        .soundGooseShuffle = Sound("shared_goose_gooseShuffle"),
        .soundChefChuckle = Sound("throwhit_chef_chefChuckle"),
        .soundKnifeHitSpecial = Sound("throwhit_knife_knifeHitSpecial"),
        .soundKnifeHitSpecialBullseye = Sound("throwhit_knife_knifeHitSpecialBullseye"),
        .soundGooseHurts = Sounds({"shared_goose_gooseScream01", "shared_goose_gooseScream02"}),
        .soundGooseHonks = Sounds({"shared_goose_gooseHonk01", "shared_goose_gooseHonk02", "shared_goose_gooseHonk03",
                                   "shared_goose_gooseHonk04"}),
        .soundChefGrumbles =
            Sounds({"throwhit_chef_chefGrumble01", "throwhit_chef_chefGrumble02", "throwhit_chef_chefGrumble03"}),
    };

    GameObject* managerObject = Child(w, "MinigameManager");
    scene.manager = managerObject->AddComponent<TargetHitMinigameManager>();
    scene.manager->managerData.sceneMainCamera = camera;
    scene.crowd->data.minigameManager = scene.manager;

    if (const auto text = engine::Resources::LoadText(SettingsPath)) {
        scene.settingsError = ApplySettings(*text, scene);
    } else {
        scene.settingsError = Minigames::Framework::ReportSettingsFailure(
            "TargetHit", "assets/" + std::string(SettingsPath) + ".json not found");
    }
    if (!scene.throws->data.waves) scene.throws->data.waves = std::make_shared<Data>();
    scene.generator->GenerateMeshes();
    scene.generator->GenerateHitZones();
    world->SetActive(true);

    // The screen: the score at the top and the HUD with its pause button and attempts.
    scene.hud = Minigames::Framework::Hud::BuildScreen<TargetHitHUD, TargetHitScoreLabel>(root, "TargetHitCanvas", "TargetHitHUD");
    return scene;
}

void TargetHitScene::Register()
{
    // The returned handles are dropped here; the objects stay alive through root.
    Minigames::Popups::RunPopupsScene::Register(TargetHitMinigameInstance::Name, [](Transform* root) { Build(root); });
}

} // namespace TargetHit
