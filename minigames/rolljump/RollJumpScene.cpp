#include "minigames/rolljump/RollJumpScene.h"
#include "minigames/framework/MinigameHudLayout.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/popups/RunPopups.h"
#include "minigames/rolljump/CameraController.h"
#include "minigames/rolljump/PlatformController.h"
#include "minigames/rolljump/RollJumpDecorations.h"
#include "minigames/rolljump/RollJumpLooks.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/RollJumpSettings.h"
#include "minigames/rolljump/ShopController.h"
#include "minigames/rolljump/SnakeMovement.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <string_view>

namespace RollJumpGame {

namespace {

using engine::GameObject;
using engine::Transform;

// The position is local to the parent, so nested children add up their offsets.
GameObject* Child(Transform* parent, const std::string& name, const glm::vec3& at = glm::vec3(0.f))
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    return go;
}

// A looping state and the named parameters the code drives.
std::shared_ptr<engine::AnimatorController> Animation(std::string state, std::initializer_list<const char*> floats,
                                                      std::initializer_list<const char*> ints,
                                                      std::initializer_list<const char*> triggers)
{
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->SetDefaultState(controller->AddState(std::move(state), 1.f, true));
    for (const char* name : floats) controller->AddFloat(name);
    for (const char* name : ints) controller->AddInt(name);
    for (const char* name : triggers) controller->AddTrigger(name);
    return controller;
}

using engine::Color;
using engine::PrimitiveType;

GameObject* Look(Transform* parent, const std::string& name, const glm::vec3& at, const glm::vec3& size, const Color& color,
                 PrimitiveType type = PrimitiveType::Sphere, const glm::vec3& degrees = glm::vec3(0.f))
{
    return engine::CreateLook(type, name, parent, at, size, color, engine::QuatFromEuler(degrees));
}

// A balloon platform template: a trigger the ball falls into, its graphics punched on a bounce.
// The graphics are a cushion of balloons in the kind's colour: red for a plain one, violet for a
// drifting one, orange with a spring for the rocket's launch pad.
GameObject* PlatformTemplate(Transform* templates, const std::string& name, bool moving, bool longJump,
                             const std::shared_ptr<engine::AnimatorController>& animation, const Color& color)
{
    GameObject* go = Child(templates, name);
    auto* trigger = go->AddComponent<engine::BoxCollider>();
    trigger->SetSize({2.f, 0.2f, 2.f});
    trigger->SetIsTrigger(true);
    GameObject* graphics = Child(go->GetTransform(), "Graphics");
    graphics->AddComponent<engine::Animator>(animation);
    Transform* g = graphics->GetTransform();
    const Color light(std::min(1.f, color.r + 0.25f), std::min(1.f, color.g + 0.25f), std::min(1.f, color.b + 0.25f), 1.f);
    Look(g, "Cushion", {0.f, -0.05f, 0.f}, {2.2f, 0.45f, 1.2f}, color);
    for (int i = 0; i < 3; ++i) {
        const float x = -0.75f + 0.75f * float(i);
        Look(g, "Balloon" + std::to_string(i), {x, 0.2f + 0.1f * float(i % 2), 0.f}, {0.8f, 0.9f, 0.8f}, i % 2 ? light : color);
        Look(g, "Shine" + std::to_string(i), {x - 0.15f, 0.42f + 0.1f * float(i % 2), -0.36f}, {0.18f, 0.22f, 0.05f},
             Color(1.f, 1.f, 1.f, 1.f));
    }
    Look(g, "Knot", {0.f, -0.35f, 0.f}, {0.25f, 0.2f, 0.25f}, Color(0.95f, 0.9f, 0.8f, 1.f));
    Look(g, "String", {0.f, -0.85f, 0.f}, {0.04f, 0.5f, 0.04f}, Color(0.95f, 0.9f, 0.8f, 1.f), PrimitiveType::Cylinder);
    if (longJump) {
        Look(g, "Spring", {0.f, 0.55f, 0.f}, {0.7f, 0.15f, 0.7f}, Color(0.75f, 0.78f, 0.82f, 1.f), PrimitiveType::Cylinder);
        Look(g, "Arrow", {0.f, 0.8f, -0.2f}, {0.35f, 0.35f, 0.1f}, Color(1.f, 0.95f, 0.3f, 1.f), PrimitiveType::Cube, {0.f, 0.f, 45.f});
    }
    auto* platform = go->AddComponent<PlatformController>();
    platform->data.graphics = g;
    platform->data.isLongJump = longJump;
    if (moving) platform->data.moveTween = go->AddComponent<MoveTween>();
    go->AddComponent<CameraDestroyer>();
    return go;
}

// A round bird: body in its colour, a pale belly, eyes and a beak looking at the camera, wings and
// a crest. Its root stays at scale 1: the ball punches and stretches it about that scale.
GameObject* BirdLook(Transform* templates, const std::string& name, const std::shared_ptr<engine::AnimatorController>& animation,
                     const Color& body, const Color& wing)
{
    GameObject* look = Child(templates, name);
    look->AddComponent<engine::Animator>(animation);
    Transform* t = look->GetTransform();
    // Drawn larger than its collider (radius 0.25) so the player reads it at a glance.
    t = Child(t, "Scaled")->GetTransform();
    t->SetLocalScale(glm::vec3(1.5f));
    Look(t, "Body", glm::vec3(0.f), glm::vec3(0.62f), body);
    Look(t, "Belly", {0.f, -0.1f, -0.18f}, {0.42f, 0.38f, 0.3f}, Color(1.f, 0.95f, 0.82f, 1.f));
    for (float x : {-0.13f, 0.13f}) {
        GameObject* eye = Look(t, x < 0.f ? "EyeLeft" : "EyeRight", {x, 0.1f, -0.25f}, glm::vec3(0.16f), Color::White());
        Look(eye->GetTransform(), "Pupil", {0.f, 0.f, -0.35f}, glm::vec3(0.55f), Color(0.05f, 0.05f, 0.08f, 1.f));
        Look(t, x < 0.f ? "WingLeft" : "WingRight", {x * 2.9f, -0.02f, 0.05f}, {0.14f, 0.32f, 0.26f}, wing, PrimitiveType::Sphere,
             {0.f, 0.f, x < 0.f ? 25.f : -25.f});
    }
    Look(t, "Beak", {0.f, -0.02f, -0.32f}, {0.13f, 0.1f, 0.13f}, Color(1.f, 0.6f, 0.1f, 1.f), PrimitiveType::Cube, {45.f, 0.f, 0.f});
    Look(t, "Crest", {0.f, 0.33f, 0.f}, {0.12f, 0.16f, 0.2f}, wing);
    return look;
}

// What one unit one unit in front of the camera covers on a 540 x 960 screen: 480 / tan(25 deg).
constexpr float kPixelsPerUnitAtOne = 1029.f;

GameObject* Named(const std::map<std::string, GameObject*>& objects, const std::string& name)
{
    const auto found = objects.find(name);
    return found != objects.end() ? found->second : nullptr;
}

void ApplyItems(const std::vector<RollJumpSettings::Item>& items, std::vector<ItemInfo>& out,
                const std::map<std::string, GameObject*>& looks)
{
    for (const auto& item : items) {
        ItemInfo info;
        info.unlockID = UnlockID(item.unlockID);
        if (GameObject* look = Named(looks, item.ballPrefab)) info.ballPrefab = look;
        info.ballCost = item.ballCost;
        info.isUnlocked = item.isUnlocked;
        info.isBall = item.isBall;
        out.push_back(std::move(info));
    }
}

void ApplyUnlocks(const std::vector<RollJumpSettings::Unlock>& unlocks, std::vector<UnlockInfo>& out)
{
    for (const auto& unlock : unlocks) {
        UnlockInfo info;
        info.conditionPrefix = unlock.conditionPrefix;
        info.unlockValue = unlock.unlockValue;
        out.push_back(std::move(info));
    }
}

// The settings asset; a missing or unreadable file keeps the defaults and says why.
std::string ApplySettings(const RollJumpScene& scene, const std::map<std::string, GameObject*>& platformTemplates,
                          const std::map<std::string, GameObject*>& looks)
{
    const auto text = engine::Resources::LoadText(RollJumpScene::SettingsPath);
    if (!text) {
        return Minigames::Framework::ReportSettingsFailure(
            "RollJump", "assets/" + std::string(RollJumpScene::SettingsPath) + ".json not found");
    }
    const auto settings = Minigames::Framework::ReadSettings<RollJumpSettings>(*text);
    if (!settings) return Minigames::Framework::ReportSettingsFailure("RollJump", settings.Error().Message());
    for (const auto& platform : settings->platforms) {
        PlatformInfo info;
        info.generationThreshold = platform.generationThreshold;
        info.weight = platform.weight;
        if (GameObject* found = Named(platformTemplates, platform.templateName)) info.platform = found;
        scene.generator->data.platforms.push_back(info);
    }
    scene.generator->data.timeScales = settings->timeScales;
    CameraController& camera = *scene.camera;
    camera.data.settings = settings->camera;
    ApplyItems(settings->items, scene.shop->data.items, looks);
    ApplyItems(settings->envItems, scene.shop->data.envItems, looks);
    ApplyUnlocks(settings->ballsUnlocks, scene.unlocks->data.ballsUnlocks);
    ApplyUnlocks(settings->backgroundsUnlocks, scene.unlocks->data.backgroundsUnlocks);
    return {};
}

} // namespace

RollJumpScene RollJumpScene::Build(Transform* root)
{
    RollJumpScene scene;
    ScenePhysicsSettings::LoadSettings(RollJumpMinigameInstance::Name);
    const int playerLayer = ScenePhysicsSettings::NameToLayer(RollJumpMinigameInstance::Name, "Player");
    PlatformController::ResetPlayerLayer();

    // Templates stay inactive; copies are switched on where they are placed.
    GameObject* templates = Child(root, "Templates");
    templates->SetActive(false);
    const auto platformAnimation = Animation("Idle", {}, {}, {"bounce", "start_moving_left", "start_moving_right"});
    std::map<std::string, GameObject*> platformTemplates{
        {"Balloon", PlatformTemplate(templates->GetTransform(), "Balloon", false, false, platformAnimation, Color(0.92f, 0.22f, 0.25f, 1.f))},
        {"MovingBalloon",
         PlatformTemplate(templates->GetTransform(), "MovingBalloon", true, false, platformAnimation, Color(0.6f, 0.3f, 0.85f, 1.f))},
        {"Trampoline",
         PlatformTemplate(templates->GetTransform(), "Trampoline", false, true, platformAnimation, Color(1.f, 0.55f, 0.1f, 1.f))},
    };
    GameObject* cloud = Child(templates->GetTransform(), "Clouds", {0.f, 1.5f, 2.f});
    cloud->AddComponent<CameraDestroyer>();
    // The clouds' detail from how far they stand from the camera (at z = -20, 50 degrees high):
    // the copies of this one 22 units, the drifting ones 26, the far ones 63.
    CloudLook(cloud->GetTransform(), 0.8f, kPixelsPerUnitAtOne / 22.f);
    const auto birdAnimation = Animation("Fly", {"yVelocity"}, {}, {"jump", "boostedJump"});
    std::map<std::string, GameObject*> looks;
    looks["BirdBlue"] = BirdLook(templates->GetTransform(), "BirdBlue", birdAnimation, Color(0.25f, 0.55f, 0.95f, 1.f),
                                 Color(0.15f, 0.38f, 0.8f, 1.f));
    looks["BirdRed"] = BirdLook(templates->GetTransform(), "BirdRed", birdAnimation, Color(0.92f, 0.25f, 0.2f, 1.f),
                                Color(0.7f, 0.15f, 0.12f, 1.f));
    looks["BirdGold"] = BirdLook(templates->GetTransform(), "BirdGold", birdAnimation, Color(1.f, 0.8f, 0.2f, 1.f),
                                 Color(0.9f, 0.6f, 0.1f, 1.f));
    for (const char* name : {"EnvMeadow", "EnvSpace"}) {
        const bool space = std::string_view(name) == "EnvSpace";
        GameObject* env = Child(templates->GetTransform(), name);
        // The layer that rises with the camera: far hills (or planets) behind the play.
        GameObject* far = Child(env->GetTransform(), "MoveWithCamera", {0.f, 20.f, 10.f});
        if (space) {
            Look(far->GetTransform(), "Planet", {4.f, 4.f, 30.f}, glm::vec3(7.f), Color(0.55f, 0.4f, 0.85f, 1.f));
            Look(far->GetTransform(), "Ring", {4.f, 4.f, 29.f}, {12.f, 0.3f, 12.f}, Color(0.85f, 0.75f, 0.95f, 1.f),
                 PrimitiveType::Cylinder, {70.f, 0.f, 20.f});
            for (int i = 0; i < 12; ++i)
                Look(far->GetTransform(), "Star" + std::to_string(i),
                     {-10.f + float((i * 7) % 21), -12.f + float((i * 11) % 25), 28.f}, glm::vec3(0.25f), Color(1.f, 1.f, 0.85f, 1.f));
        } else {
            std::array<Puff, 4> hills;
            for (int i = 0; i < 4; ++i)
                hills[std::size_t(i)] = {{-12.f + 8.f * float(i), -33.f, 30.f},
                                         {8.f, 6.f + 1.5f * float(i % 2), 2.f},
                                         Color(0.35f + 0.05f * float(i % 2), 0.7f, 0.4f, 1.f)};
            PuffLook(far->GetTransform(), "Hills", hills, kPixelsPerUnitAtOne / 60.f);
            // Big far clouds that rise with the camera, so the sky is never bare; they stand behind
            // the hills (whose fronts reach z = 28), not through them.
            for (int i = 0; i < 16; ++i) {
                Transform* puff =
                    Child(far->GetTransform(), "FarCloud" + std::to_string(i),
                          {-11.f + 11.f * float(i % 3) + 2.f * float(i % 2), -44.f + 5.f * float(i), 33.f})
                        ->GetTransform();
                CloudLook(puff, 4.f + float(i % 3), kPixelsPerUnitAtOne / 63.f);
            }
        }
        for (int i = 0; i < 3; ++i) {
            GameObject* drift = Child(env->GetTransform(), "Cloud" + std::to_string(i), {-6.f + 5.f * float(i), 4.f + 6.f * float(i), 6.f});
            drift->AddComponent<LoopRandomHorizontalMovement>();
            GameObject* puff = Child(drift->GetTransform(), "Puff");
            puff->AddComponent<RollJumpBobUpDown>()->data.range = 0.3f;
            if (space) Look(puff->GetTransform(), "Comet", glm::vec3(0.f), {0.8f, 0.8f, 0.8f}, Color(0.75f, 0.85f, 1.f, 1.f));
            else
                CloudLook(puff->GetTransform(), 1.2f, kPixelsPerUnitAtOne / 26.f);
        }
        looks[name] = env;
    }
    GameObject* entryTemplate = Child(templates->GetTransform(), "ShopEntry");
    auto* entry = entryTemplate->AddComponent<ShopItemController>();
    entry->data.activeRoot = Child(entryTemplate->GetTransform(), "Unlocked");
    entry->data.inactiveRoot = Child(entryTemplate->GetTransform(), "Locked");
    entry->data.newRoot = Child(entryTemplate->GetTransform(), "New");
    entry->data.checkRoot = Child(entryTemplate->GetTransform(), "Selected");

    // The run first: the manager adopts the instance it finds when it is created.
    GameObject* runObject = Child(root, "RollJump");
    scene.run = runObject->AddComponent<RollJumpMinigameInstance>();
    // The HUD objects live on a canvas; the play HUD shows the run's score at the top.
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("RollJumpCanvas");
    canvas->GetTransform()->SetParent(root, false);
    GameObject* hud = engine::UiFactory::CreateRect(canvas->GetTransform(), "HUD", {1080.f, 1920.f})->GetGameObject();
    using HudField = std::pair<engine::Ref<GameObject>*, const char*>;
    for (auto [field, name] : std::initializer_list<HudField>{{&scene.run->instanceData.titleHUD, "TitleHUD"},
                                                              {&scene.run->instanceData.gameHUD, "GameHUD"},
                                                              {&scene.run->instanceData.reviveHUD, "ReviveHUD"},
                                                              {&scene.run->instanceData.gameoverHUD, "GameOverHUD"},
                                                              {&scene.run->instanceData.tutorialHUD, "TutorialHUD"},
                                                              {&scene.run->instanceData.shopHUD, "ShopHUD"},
                                                              {&scene.run->instanceData.shopEnvHUD, "ShopEnvHUD"}})
        *field = engine::UiFactory::CreateRect(hud->GetTransform(), name, {1080.f, 1920.f})->GetGameObject();
    engine::RectTransform* scoreRect =
        engine::UiFactory::CreateRect(scene.run->instanceData.gameHUD->GetTransform(), "ScoreLabel", {500.f, 140.f});
    scoreRect->SetAnchoredPosition({0.f, 760.f});
    auto* scoreLabel = scoreRect->GetGameObject()->AddComponent<RollJumpScoreLabel>();
    scoreLabel->data.scoresLabel = engine::UiFactory::CreateText(scoreRect, "Count", "0", 96);
    scoreLabel->data.scoresLabel->SetRaycastTarget(false);
    scoreLabel->data.scoresLabel->SetColor(Color(0.1f, 0.15f, 0.35f, 1.f));
    using SoundField = std::pair<SoundRegistryBind*, const char*>;
    for (auto [bind, name] :
         std::initializer_list<SoundField>{{&scene.run->instanceData.normalBounce, "rolljump_bounce"},
                                           {&scene.run->instanceData.boosterBounce, "rolljump_booster_bounce"},
                                           {&scene.run->instanceData.soundBirdBoost, "rolljump_bird_boost"},
                                           {&scene.run->instanceData.blaster, "rolljump_blaster"},
                                           {&scene.run->instanceData.miss, "minigame_life_lost"},
                                           {&scene.run->instanceData.gameover, "rolljump_gameover"}})
        bind->crumbs = {"RollJump", name};
    scene.run->instanceData.soundBirdJump = {SoundRegistryBind{{"RollJump", "rolljump_chirp_1"}},
                                             SoundRegistryBind{{"RollJump", "rolljump_chirp_2"}}};

    // The ball: moved by its own integration; a kinematic body so that platform triggers see it.
    GameObject* ballObject = Child(root, "Ball");
    ballObject->SetTag("Player");
    ballObject->SetLayer(playerLayer);
    ballObject->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    ballObject->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    scene.ball = ballObject->AddComponent<SnakeMovement>();
    // A bounce clears the next platform 5 above with room to fall back into its trigger: the
    // ball must leave the trigger it rose through (its radius twice, the trigger's thickness and
    // a frame's travel) before it can enter it again from above.
    scene.ball->data.bounceForce = 11.5f;
    scene.ball->data.playerPrefab = looks["BirdBlue"];
    for (const char* name : {"BirdBlue", "BirdRed", "BirdGold"}) scene.ball->data.skinPrefabs.push_back(looks[name]);
    // The look comes from the shop's stored choice (SetSkin) at the end of the first frame.

    // The respawn pad, also the platform under the ball's start: it drifts from side to side, and
    // holds still under a respawning ball until the ball lands on it.
    GameObject* pad = engine::Object::Instantiate(platformTemplates["MovingBalloon"], root, false);
    pad->SetName("FlyingPlatform");
    pad->GetTransform()->SetPosition({0.f, -2.f, 0.f});
    if (auto* destroyer = pad->GetComponent<CameraDestroyer>()) engine::Object::DestroyImmediate(destroyer);
    auto* padPlatform = pad->GetComponent<PlatformController>();
    padPlatform->data.score = 0;
    scene.ball->data.flyingPlatform = pad->GetTransform();

    // The camera rig: the controller sits on the follow root, so its height is the camera's.
    GameObject* rig = Child(root, "CameraRig", {0.f, 3.f, 0.f});
    scene.camera = rig->AddComponent<CameraController>();
    scene.camera->data.followRoot = rig->GetTransform();
    GameObject* zoom = Child(rig->GetTransform(), "ZoomRoot");
    scene.camera->data.zoomRoot = zoom->GetTransform();
    GameObject* cameraObject = Child(zoom->GetTransform(), "Main Camera", {0.f, 0.f, -20.f});
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(50.f);
    camera->SetBackgroundColor(Color(0.55f, 0.8f, 1.f, 1.f));
    scene.camera->data.rollJumpCamera = camera;
    GameObject* sun = Child(root, "Sun");
    sun->GetTransform()->SetLocalRotation(engine::QuatFromEuler({40.f, -25.f, 0.f}));
    sun->AddComponent<engine::Light>();

    GameObject* generatorObject = Child(root, "PlatformGenerator");
    scene.generator = generatorObject->AddComponent<PlatformGenerator>();
    scene.generator->data.spawnOrigin = generatorObject->GetTransform();
    scene.generator->data.platformPrefab = platformTemplates["Balloon"];
    scene.generator->data.cloudsVFX = cloud;
    scene.generator->data.basePlatform = padPlatform;
    GameObject* marker = Child(root, "BestRecord", {0.f, -100.f, 0.f});
    scene.generator->data.bestRecordGO = marker;

    Child(root, "Presets")->AddComponent<PresetsController>();
    GameObject* backdrop = Child(root, "Backdrop");
    auto* sky = backdrop->AddComponent<GradientBackgroundController>();
    // Light blue over the meadow, deepening to the night of space at the height limit.
    sky->data.colorGradient.SetKeys({{{0.64f, 0.87f, 1.f}, 0.f},
                                     {{0.45f, 0.72f, 0.98f}, 0.25f},
                                     {{0.24f, 0.4f, 0.84f}, 0.6f},
                                     {{0.07f, 0.09f, 0.28f}, 1.f}},
                                    {});
    // The sprite rides with the camera just inside its far plane and overfills its view.
    GameObject* skySprite = Child(cameraObject->GetTransform(), "Sky", {0.f, 0.f, 900.f});
    constexpr int kSkyBands = 12;
    const float skyHeight = 2.f * 900.f * std::tan(glm::radians(camera->FieldOfView() * 0.5f)) * 1.3f;
    const float bandHeight = skyHeight / kSkyBands;
    for (int i = 0; i < kSkyBands; ++i) {
        GameObject* band = Look(skySprite->GetTransform(), "Band" + std::to_string(i),
                                {0.f, -skyHeight * 0.5f + bandHeight * (float(i) + 0.5f), 0.f}, {skyHeight, bandHeight * 1.02f, 1.f},
                                Color::White(), PrimitiveType::Quad);
        engine::Material* material = band->GetComponent<engine::MeshRenderer>()->GetMaterial();
        material->SetShaderName("Unlit/Color");
        sky->data.skyBands.push_back(material);
    }
    Child(backdrop->GetTransform(), "Parallax")->AddComponent<VerticalParallaxController>();
    auto* environment = Child(root, "Environment")->AddComponent<EnvironmentController>();
    environment->data.envPrefabs = {looks["EnvMeadow"], looks["EnvSpace"]};

    GameObject* shopObject = Child(root, "Shop");
    scene.shop = shopObject->AddComponent<ShopController>();
    scene.shop->data.itemsContent = Child(shopObject->GetTransform(), "Items")->GetTransform();
    scene.shop->data.envItemsContent = Child(shopObject->GetTransform(), "EnvItems")->GetTransform();
    scene.shop->data.itemTemplate = scene.shop->data.envItemTemplate = entryTemplate;
    scene.shop->data.alertRoot = Child(shopObject->GetTransform(), "Alert");
    scene.shop->data.envAlertRoot = Child(shopObject->GetTransform(), "EnvAlert");
    scene.unlocks = Child(root, "Unlocks")->AddComponent<UnlockManager>();

    // The crowd: two stands of ten spectators below the start, seen while the bird is low.
    scene.crowd = Minigames::Crowd::BuildAudience(root, {0.f, -6.5f, 3.f}, 0.f, 0.9f);
    Look(root, "Meadow", {0.f, -7.2f, 4.f}, {40.f, 1.f, 10.f}, Color(0.35f, 0.7f, 0.3f, 1.f), PrimitiveType::Cube);
    scene.run->instanceData.audienceMaster = scene.crowd;

    GameObject* managerObject = Child(root, "MinigameManager");
    scene.manager = managerObject->AddComponent<Minigames::Framework::MinigameManager>();
    scene.manager->managerData.sceneMainCamera = camera;
    scene.crowd->data.minigameManager = scene.manager;

    scene.settingsError = ApplySettings(scene, platformTemplates, looks);

    // The screen: the score at the top and the HUD with its pause button and attempts.
    scene.hud = Minigames::Framework::Hud::BuildScreen<RollJumpHUD, RollJumpScoreLabel>(root, "RollJumpCanvas", "RollJumpHUD");
    return scene;
}

void RollJumpScene::Register()
{
    // The callback drops the struct that Build returns; the objects themselves hang in the
    // hierarchy under the root it is given.
    Minigames::Popups::RunPopupsScene::Register(RollJumpMinigameInstance::Name, [](Transform* root) { Build(root); });
}

} // namespace RollJumpGame
