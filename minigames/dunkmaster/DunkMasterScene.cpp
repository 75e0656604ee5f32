#include "minigames/dunkmaster/DunkMasterScene.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/dunkmaster/DunkMasterCamera.h"
#include "minigames/dunkmaster/DunkMasterExtras.h"
#include "minigames/dunkmaster/DunkMasterRun.h"
#include "minigames/dunkmaster/DunkMasterSettings.h"
#include "minigames/dunkmaster/PlayerController.h"
#include "minigames/framework/FloatingText.h"
#include "minigames/framework/Looks.h"
#include "minigames/framework/MinigameHudLayout.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/popups/RunPopups.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace DunkMaster {

namespace {

using engine::GameObject;
using engine::Transform;

// The court's size and the hoop's parts; the springboards stand on the four axes.
constexpr float CourtHalf = 15.f;
constexpr float SpringboardDistance = 9.f;
constexpr float RimHeight = 4.5f;
constexpr float RimAhead = 1.3f;
// A springboard throws the character about 8 high and a loose ball about 14.
constexpr float WallHeight = 18.f;
constexpr float BoardHeight = 1.2f;

// The position is local to the parent, so a part placed under HoopRotation turns with it while its
// coordinates stay those of the unturned hoop. Callers attach whatever colliders and components
// they need.
GameObject* Child(Transform* parent, const std::string& name, const glm::vec3& at = glm::vec3(0.f))
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    return go;
}

using engine::Color;
using engine::PrimitiveType;

using Minigames::Framework::Look;

const Color Orange(0.95f, 0.48f, 0.12f, 1.f);
const Color White(1.f, 1.f, 1.f, 1.f);
const Color Dark(0.08f, 0.08f, 0.1f, 1.f);

// A basketball: orange with its dark seams, two rings about the vertical and one about the side.
void BallSeams(Transform* ball)
{
    const Color seam(0.2f, 0.1f, 0.05f, 1.f);
    Look(ball, PrimitiveType::Cylinder, "SeamA", glm::vec3(0.f), {1.02f, 0.015f, 1.02f}, seam, {90.f, 0.f, 0.f});
    Look(ball, PrimitiveType::Cylinder, "SeamB", glm::vec3(0.f), {1.02f, 0.015f, 1.02f}, seam, {0.f, 0.f, 90.f});
    Look(ball, PrimitiveType::Cylinder, "SeamC", glm::vec3(0.f), {1.02f, 0.015f, 1.02f}, seam);
}

// The size is in the object's own space and is multiplied by its scale: 1 on a cube primitive
// covers exactly that cube, while an unscaled object from Child takes the real measurements.
engine::BoxCollider* Box(GameObject* go, const glm::vec3& size, bool trigger)
{
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
}

// Makes a controller with one default state and no transitions. The parameters are declared by
// name and type so that scripts can set them, though none of them changes the state here.
std::shared_ptr<engine::AnimatorController> Animation(std::string state, std::initializer_list<const char*> floats,
                                                      std::initializer_list<const char*> ints,
                                                      std::initializer_list<const char*> bools,
                                                      std::initializer_list<const char*> triggers)
{
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->SetDefaultState(controller->AddState(std::move(state), 1.f, true));
    for (const char* name : floats) controller->AddFloat(name);
    for (const char* name : ints) controller->AddInt(name);
    for (const char* name : bools) controller->AddBool(name);
    for (const char* name : triggers) controller->AddTrigger(name);
    return controller;
}

SoundRegistryBind Sound(const char* name) { return SoundRegistryBind{{"DunkMaster", name}}; }

void BuildCourt(Transform* root, int wallLayer)
{
    GameObject* court = Child(root, "Court");
    Transform* c = court->GetTransform();
    GameObject* floor = Look(c, PrimitiveType::Cube, "Floor", {0.f, -0.5f, 0.f}, {2.f * CourtHalf, 1.f, 2.f * CourtHalf},
                                  Color(0.86f, 0.62f, 0.36f, 1.f));
    Box(floor, glm::vec3(1.f), false);
    // The painted key under the hoop, the centre circle and the lines, just above the boards.
    Look(c, PrimitiveType::Cube, "Key", {0.f, 0.01f, 3.f}, {5.f, 0.02f, 8.f}, Color(0.75f, 0.25f, 0.2f, 1.f));
    Look(c, PrimitiveType::Cylinder, "CentreCircle", {0.f, 0.015f, 3.f + 4.f}, {4.f, 0.01f, 4.f}, Color(0.95f, 0.9f, 0.8f, 1.f));
    Look(c, PrimitiveType::Cube, "BaseLine", {0.f, 0.02f, -1.f}, {2.f * CourtHalf, 0.02f, 0.15f}, White);
    for (float side : {-1.f, 1.f})
        Look(c, PrimitiveType::Cube, side < 0.f ? "SideLineLeft" : "SideLineRight", {side * (CourtHalf - 1.f), 0.02f, 0.f},
                  {0.15f, 0.02f, 2.f * CourtHalf - 2.f}, White);
    // The walls stop the play higher than a springboard's throw reaches, so that nothing thrown
    // leaves the court; they are drawn as low boards, so that the camera behind one still sees
    // the court over it.
    for (int side = 0; side < 4; ++side) {
        const float s = side % 2 == 0 ? 1.f : -1.f;
        const bool alongX = side < 2;
        const float half = 0.5f * WallHeight;
        const glm::vec3 at = alongX ? glm::vec3(0.f, half, s * (CourtHalf + 0.5f)) : glm::vec3(s * (CourtHalf + 0.5f), half, 0.f);
        const glm::vec3 size = alongX ? glm::vec3(2.f * CourtHalf + 2.f, WallHeight, 1.f) : glm::vec3(1.f, WallHeight, 2.f * CourtHalf + 2.f);
        GameObject* wall = Child(c, "Wall" + std::to_string(side), at);
        wall->GetTransform()->SetLocalScale(size);
        wall->SetLayer(wallLayer);
        Box(wall, glm::vec3(1.f), false);
        // In the wall's own units: its lowest BoardHeight.
        Look(wall->GetTransform(), PrimitiveType::Cube, "Board", {0.f, (0.5f * BoardHeight - half) / WallHeight, 0.f},
                  {1.f, BoardHeight / WallHeight, 1.f}, Color(0.2f, 0.3f, 0.6f, 1.f));
    }
    // The arena's dark hall beyond the stands, on every side but the near one the cameras look
    // in from.
    const Color hall(0.16f, 0.14f, 0.26f, 1.f);
    const float far = CourtHalf + 9.f;
    Look(c, PrimitiveType::Cube, "HallFar", {0.f, 8.f, -far}, {2.f * far, 20.f, 1.f}, hall);
    for (float side : {-1.f, 1.f})
        Look(c, PrimitiveType::Cube, side < 0.f ? "HallLeft" : "HallRight", {side * far, 8.f, 0.f}, {1.f, 20.f, 2.f * far}, hall);
}

} // namespace

// A one-shot burst: `count` particles of `colour` thrown out and gone within half a second.
static void BurstLook(engine::ParticleSystem* ps, const glm::vec4& colour, int count, float size)
{
    if (!ps) return;
    auto& main = ps->Main();
    main.duration = 0.3f;
    main.loop = false;
    main.startLifetime = 0.5f;
    main.startSpeed = 4.f;
    main.startSize = size;
    main.startColor = colour;
    main.maxParticles = count;
    main.playOnAwake = false;
    ps->Emission().rateOverTime = 0.f;
    ps->Emission().bursts = {{0.f, count}};
}

DunkMasterScene DunkMasterScene::Build(Transform* root)
{
    const auto text = engine::Resources::LoadText(SettingsPath);
    if (!text) {
        const std::string error = Minigames::Framework::ReportSettingsFailure(
            "DunkMaster", "assets/" + std::string(SettingsPath) + ".json not found");
        DunkMasterScene scene = Build(root, DunkMasterSettings{});
        scene.settingsError = error;
        return scene;
    }
    return Build(root, *text);
}

DunkMasterScene DunkMasterScene::Build(Transform* root, std::string_view settingsJson)
{
    auto settings = Minigames::Framework::ReadSettings<DunkMasterSettings>(settingsJson);
    if (settings) return Build(root, *settings);
    // As with no file: the scene runs on the editor defaults.
    const std::string error = Minigames::Framework::ReportSettingsFailure("DunkMaster", settings.Error().Message());
    DunkMasterScene scene = Build(root, DunkMasterSettings{});
    scene.settingsError = error;
    return scene;
}

DunkMasterScene DunkMasterScene::Build(Transform* root, const DunkMasterSettings& settings)
{
    DunkMasterScene scene;
    const std::string_view name = DunkMasterMinigameInstance::Name;
    ScenePhysicsSettings::LoadSettings(name);
    const int playerLayer = ScenePhysicsSettings::NameToLayer(name, "player");
    const int ballLayer = ScenePhysicsSettings::NameToLayer(name, "ball");
    const int hoopLayer = ScenePhysicsSettings::NameToLayer(name, "hoop");
    const int shieldLayer = ScenePhysicsSettings::NameToLayer(name, "hoop_shield");
    const int scoreLayer = ScenePhysicsSettings::NameToLayer(name, "hoop_score");
    const int wallLayer = engine::Layers::NameToLayer("wall");
    if ((playerLayer < 8 || ballLayer < 8 || hoopLayer < 8 || shieldLayer < 8 || scoreLayer < 8) && scene.settingsError.empty())
        scene.settingsError = "DunkMaster layers: assets/TagManager_DunkMaster.json must name player, ball, hoop, hoop_shield "
                              "and hoop_score";

    GameObject* templates = Child(root, "Templates");
    templates->SetActive(false);
    GameObject* scoreText = Child(templates->GetTransform(), "FloatScore");
    // The pop drifts (and faces along the camera's view) by its drift component.
    scoreText->AddComponent<engine::TextMesh>();
    scoreText->AddComponent<Minigames::Framework::Floating>();
    scoreText->AddComponent<Minigames::Framework::FloatingText>();

    BuildCourt(root, wallLayer);

    // The run first: the manager adopts the instance it finds when it is created.
    GameObject* runObject = Child(root, std::string(name));
    scene.run = runObject->AddComponent<DunkMasterMinigameInstance>();
    GameObject* controllerObject = Child(root, "GameController");
    scene.game = controllerObject->AddComponent<GameController>();
    scene.run->instanceData.gameController = scene.game;
    GameController& game = *scene.game;
    game.data.settings = settings.controller;
    game.data.floatScorePrefab = scoreText;
    game.data.soundShotClockBuzzer = Sound("dunkmaster_shotclock_buzzer");
    game.data.soundShotClockTick = Sound("dunkmaster_shotclock_tick");
    game.data.soundShotClockTickDanger = Sound("dunkmaster_shotclock_tick_danger");

    game.data.hoopPositions = settings.hoopPositions;
    if (game.data.hoopPositions.empty()) game.data.hoopPositions.push_back({1, {glm::vec3(0.f)}});

    // The hoop: it turns about its pole, the ring ahead of the backboard.
    GameObject* hoop = Child(root, "Hoop");
    GameObject* turning = Child(hoop->GetTransform(), "HoopRotation");
    game.data.hoopRotationRoot = turning->GetTransform();
    Transform* t = turning->GetTransform();
    Look(t, PrimitiveType::Cylinder, "Pole", {0.f, 2.5f, -0.4f}, {0.3f, 2.5f, 0.3f}, Color(0.25f, 0.27f, 0.3f, 1.f));
    GameObject* backboard = Look(t, PrimitiveType::Cube, "Backboard", {0.f, RimHeight + 1.f, 0.f}, {4.f, 3.f, 0.2f}, White);
    backboard->SetLayer(shieldLayer);
    Box(backboard, glm::vec3(1.f), false);
    // The backboard's red frame and the square over the ring (children take its scale).
    Look(backboard->GetTransform(), PrimitiveType::Cube, "FrameTop", {0.f, 0.47f, 0.55f}, {1.f, 0.06f, 0.1f}, Color(0.85f, 0.15f, 0.15f, 1.f));
    Look(backboard->GetTransform(), PrimitiveType::Cube, "FrameBottom", {0.f, -0.47f, 0.55f}, {1.f, 0.06f, 0.1f}, Color(0.85f, 0.15f, 0.15f, 1.f));
    GameObject* targetRoot = Child(t, "BackboardTargetRoot", {0.f, RimHeight, 0.2f});
    GameObject* target = Look(targetRoot->GetTransform(), PrimitiveType::Cube, std::string(PlayerController::BackboardTargetName),
                                   {0.f, 0.85f, 0.f}, {0.6f, 0.6f, 0.1f}, Color(0.95f, 0.2f, 0.2f, 1.f));
    Look(target->GetTransform(), PrimitiveType::Cube, "Bullseye", {0.f, 0.f, 0.6f}, {0.5f, 0.5f, 0.5f}, Color(1.f, 0.9f, 0.2f, 1.f));
    target->SetLayer(scoreLayer);
    Box(target, {1.f, 1.f, 2.f}, true);
    game.data.backboardTarget = target->GetTransform();
    GameObject* rim = Child(t, "Rim", {0.f, RimHeight, RimAhead});
    scene.rim = rim->GetTransform();
    game.data.hoopRootAnimation = rim->GetTransform();
    constexpr int RimPieces = 12;
    for (int i = 0; i < RimPieces; ++i) {
        const float angle = 6.2831853f * float(i) / float(RimPieces);
        GameObject* piece = Child(rim->GetTransform(), "RimPiece" + std::to_string(i),
                                  {scene.rimRadius * std::cos(angle), 0.f, scene.rimRadius * std::sin(angle)});
        piece->SetLayer(hoopLayer);
        piece->AddComponent<engine::SphereCollider>()->SetRadius(0.08f);
        // The ring drawn as a bar from this piece to the next, and the net's strand below it.
        const float chord = 2.f * scene.rimRadius * std::sin(3.14159265f / float(RimPieces));
        Look(piece->GetTransform(), PrimitiveType::Cylinder, "Bar", glm::vec3(0.f), {0.1f, chord * 0.55f, 0.1f}, Orange,
                  {90.f, -glm::degrees(angle), 0.f});
        Look(piece->GetTransform(), PrimitiveType::Cylinder, "Net", {-0.15f * std::cos(angle), -0.45f, -0.15f * std::sin(angle)},
                  {0.04f, 0.45f, 0.04f}, Color(0.95f, 0.95f, 0.95f, 1.f));
    }
    GameObject* above = Child(rim->GetTransform(), std::string(PlayerController::PreScoreTriggerName), {0.f, 2.4f, 0.f});
    above->SetLayer(scoreLayer);
    Box(above, {1.4f, 4.f, 1.4f}, true);
    GameObject* through = Child(rim->GetTransform(), std::string(PlayerController::ScoreTriggerName), {0.f, -0.2f, 0.f});
    through->SetLayer(scoreLayer);
    Box(through, {1.2f, 0.3f, 1.2f}, true);
    for (int i = 0; i < 2; ++i)
        game.data.scoreTextSpawnPoints.emplace_back(
            Child(t, "ScoreTextSpawn" + std::to_string(i), {i == 0 ? -1.5f : 1.5f, RimHeight + 2.f, 0.5f})
                ->GetTransform());

    // The clock screen over the backboard, its broken look, the lights and the effects.
    Look(hoop->GetTransform(), PrimitiveType::Cube, "JumbotronFrame", {0.f, 9.f, -0.65f}, {3.4f, 1.9f, 0.2f}, Color(0.2f, 0.2f, 0.24f, 1.f));
    GameObject* jumbotron = Look(hoop->GetTransform(), PrimitiveType::Cube, "Jumbotron", {0.f, 9.f, -0.5f}, {3.f, 1.5f, 0.2f},
                                      Color(0.13f, 0.13f, 0.13f, 1.f));
    Look(hoop->GetTransform(), PrimitiveType::Cylinder, "JumbotronPost", {0.f, 7.f, -0.7f}, {0.2f, 1.2f, 0.2f}, Color(0.25f, 0.27f, 0.3f, 1.f));
    game.data.jumbotronScreen = jumbotron->GetComponent<engine::MeshRenderer>();
    GameObject* broken = Child(hoop->GetTransform(), "BrokenScreen", {0.f, 9.f, -0.35f});
    Look(broken->GetTransform(), PrimitiveType::Cube, "Glass", glm::vec3(0.f), {3.f, 1.5f, 0.05f}, Color(0.3f, 0.32f, 0.36f, 1.f));
    Look(broken->GetTransform(), PrimitiveType::Cube, "CrackA", {0.f, 0.f, 0.05f}, {2.6f, 0.06f, 0.02f}, White, {0.f, 0.f, 25.f});
    Look(broken->GetTransform(), PrimitiveType::Cube, "CrackB", {0.3f, 0.1f, 0.05f}, {1.2f, 0.05f, 0.02f}, White, {0.f, 0.f, -40.f});
    broken->SetActive(false);
    game.data.brokenScreen = broken;
    GameObject* lights = Child(hoop->GetTransform(), "ScoreboardLights", {0.f, 10.f, -0.5f});
    for (int i = 0; i < 5; ++i)
        Look(lights->GetTransform(), PrimitiveType::Sphere, "Light" + std::to_string(i), {-1.2f + 0.6f * float(i), 0.f, 0.f},
                  glm::vec3(0.3f), Color(1.f, 0.85f, 0.2f, 1.f));
    lights->SetActive(false);
    game.data.scoreboardLights = lights;
    game.data.scoreTextVFX = Child(rim->GetTransform(), "ScoreTextVFX")->AddComponent<engine::ParticleSystem>();
    game.data.hoopVFX = Child(rim->GetTransform(), "HoopVFX")->AddComponent<engine::ParticleSystem>();
    std::vector<engine::ParticleSystem*> cannons;
    for (int i = 0; i < 4; ++i) {
        const float s = i % 2 == 0 ? 1.f : -1.f;
        GameObject* cannon = Child(root, "Cannon" + std::to_string(i), {s * (CourtHalf - 1.f), 0.f, (i < 2 ? 1.f : -1.f) * (CourtHalf - 1.f)});
        Look(cannon->GetTransform(), PrimitiveType::Cylinder, "Barrel", {0.f, 0.6f, 0.f}, {0.6f, 0.6f, 0.6f}, Color(0.3f, 0.3f, 0.35f, 1.f));
        Look(cannon->GetTransform(), PrimitiveType::Cylinder, "Mouth", {0.f, 1.22f, 0.f}, {0.45f, 0.02f, 0.45f}, Color(1.f, 0.8f, 0.2f, 1.f));
        cannons.push_back(cannon->AddComponent<engine::ParticleSystem>());
    }
    GameController::CannonPattern* patterns[] = {
        &game.data.cannonPattern1, &game.data.cannonPattern2, &game.data.cannonPattern3, &game.data.cannonPattern4,
        &game.data.cannonPattern5, &game.data.cannonPattern6, &game.data.cannonPattern7, &game.data.cannonPattern8};
    for (int p = 0; p < 8; ++p) {
        patterns[p]->emplace_back(cannons[std::size_t(p % 4)]);
        if (p >= 4) patterns[p]->emplace_back(cannons[std::size_t((p + 1) % 4)]);
    }

    // The springboards on the four axes, each throwing towards the hoop's centre.
    const auto boardAnimation = Animation("Idle", {}, {}, {}, {"bounce"});
    for (int i = 0; i < 4; ++i) {
        const float yaw = 90.f * float(i);
        const glm::vec3 at = engine::QuatFromEuler({0.f, yaw, 0.f}) * glm::vec3(0.f, 0.15f, SpringboardDistance);
        GameObject* board = Child(root, "Springboard" + std::to_string(i), at);
        Box(board, {1.6f, 0.3f, 1.6f}, true);
        // A blue frame with a yellow spring pad, its arrow pointing at the hoop.
        GameObject* look = Look(board->GetTransform(), PrimitiveType::Cube, "Look", glm::vec3(0.f), {1.6f, 0.2f, 1.6f},
                                     Color(0.15f, 0.35f, 0.85f, 1.f), {0.f, yaw, 0.f});
        Look(look->GetTransform(), PrimitiveType::Cube, "Pad", {0.f, 0.6f, 0.f}, {0.8f, 0.4f, 0.8f}, Color(1.f, 0.85f, 0.15f, 1.f));
        Look(look->GetTransform(), PrimitiveType::Cube, "Arrow", {0.f, 0.9f, -0.25f}, {0.25f, 0.3f, 0.25f}, Color(0.9f, 0.2f, 0.15f, 1.f),
                  {0.f, 45.f, 0.f});
        look->AddComponent<engine::Animator>(boardAnimation);
        auto* springboard = board->AddComponent<ThrowTriggerController>();
        springboard->data.tweenAnimation = look->GetTransform();
        springboard->data.springboardAnimator = look->GetComponent<engine::Animator>();
        scene.springboards.push_back(springboard);
    }

    // The character, standing behind the springboard of the hoop's first orientation.
    GameObject* character = Child(root, "Player", {0.f, scene.characterRadius, SpringboardDistance + 3.f});
    character->SetLayer(playerLayer);
    auto* body = character->AddComponent<engine::Rigidbody>();
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* sphere = character->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(scene.characterRadius);
    // The ball character: a basketball with eyes, facing where it runs.
    // Drawn a quarter larger than its body, so that it reads from the far camera.
    GameObject* look = Look(character->GetTransform(), PrimitiveType::Sphere, "Look", glm::vec3(0.f),
                                 glm::vec3(2.5f * scene.characterRadius), Orange);
    BallSeams(look->GetTransform());
    for (float side : {-1.f, 1.f}) {
        GameObject* eye = Look(look->GetTransform(), PrimitiveType::Sphere, "Eye", {side * 0.18f, 0.15f, 0.42f}, glm::vec3(0.25f), White);
        Look(eye->GetTransform(), PrimitiveType::Sphere, "Pupil", {0.f, 0.f, 0.35f}, glm::vec3(0.5f), Dark);
    }
    look->AddComponent<engine::Animator>(Animation("Idle", {"Blend", "vel_y"}, {}, {"jumping"}, {}));
    scene.player = character->AddComponent<PlayerController>();
    PlayerController& player = *scene.player;
    player.data.isPlayer = true;
    player.data.settings = settings.player;
    player.data.sphereCollider = sphere;
    player.data.lookRoot = look->GetTransform();
    player.data.playerAnimatorController = look->GetComponent<engine::Animator>();
    player.data.playerRenderer = look->GetComponent<engine::MeshRenderer>();
    for (int i = 0; i < 3; ++i)
        player.data.perfectsVFXs[std::size_t(i)] =
            Child(character->GetTransform(), "Perfect" + std::to_string(i + 1))->AddComponent<engine::ParticleSystem>();
    // The effects play on a score, a perfect shot or a cannon's volley, each a short burst of its
    // own colour, not a stream from the start.
    BurstLook(game.data.scoreTextVFX.Get(), {1.f, 0.85f, 0.2f, 1.f}, 16, 0.25f);
    BurstLook(game.data.hoopVFX.Get(), {1.f, 0.5f, 0.1f, 1.f}, 12, 0.2f);
    const glm::vec4 perfectColours[] = {{0.3f, 0.8f, 1.f, 1.f}, {0.4f, 1.f, 0.4f, 1.f}, {1.f, 0.35f, 0.8f, 1.f}};
    for (int i = 0; i < 3; ++i) BurstLook(player.data.perfectsVFXs[std::size_t(i)].Get(), perfectColours[i], 20, 0.2f);
    for (engine::ParticleSystem* cannon : cannons) BurstLook(cannon, {1.f, 0.8f, 0.2f, 1.f}, 24, 0.3f);
    player.data.soundBallBounce = Sound("dunkmaster_ball_bounce");
    player.data.soundBallRun = Sound("dunkmaster_ball_run");
    player.data.soundBallFire01 = Sound("dunkmaster_ball_fire_01");
    player.data.soundBallFire02 = Sound("dunkmaster_ball_fire_02");
    player.data.soundBallFire03 = Sound("dunkmaster_ball_fire_03");
    player.data.soundScoreSwoosh = Sound("dunkmaster_score_swoosh");
    player.data.soundScoreNormal = Sound("dunkmaster_score_normal");
    player.data.soundHoopRim = Sound("dunkmaster_hoop_rim");
    player.data.soundHoopBackboard = Sound("dunkmaster_hoop_backboard");
    player.data.soundSpringBoardBounce = Sound("dunkmaster_springboard_bounce");
    // The marker lies on the boards where the character heads, an arrow along its direction.
    GameObject* markerObject = Child(character->GetTransform(), "MoveMarker");
    Look(markerObject->GetTransform(), PrimitiveType::Cylinder, "Disc", {0.f, 0.03f - scene.characterRadius, 0.f}, {0.6f, 0.01f, 0.6f},
              Color(1.f, 1.f, 1.f, 1.f));
    Look(markerObject->GetTransform(), PrimitiveType::Cube, "Tip", {0.f, 0.04f - scene.characterRadius, 0.3f}, {0.3f, 0.01f, 0.3f},
              Color(1.f, 0.85f, 0.15f, 1.f), {0.f, 45.f, 0.f});
    scene.marker = markerObject->AddComponent<MoveMarkerController>();
    scene.marker->data.distance = settings.player.markerDistance;

    // Loose balls in the corners, clear of the runs to the springboards.
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 at{(i % 2 == 0 ? 1.f : -1.f) * 11.f, 0.5f, (i < 2 ? 1.f : -1.f) * 11.f};
        GameObject* ballObject = Child(root, "LooseBall" + std::to_string(i), at);
        ballObject->SetLayer(ballLayer);
        ballObject->AddComponent<engine::Rigidbody>()->SetDrag(1.f);
        ballObject->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        GameObject* reach = Child(ballObject->GetTransform(), "Reach");
        reach->SetLayer(ballLayer);
        auto* reachSphere = reach->AddComponent<engine::SphereCollider>();
        reachSphere->SetRadius(0.8f);
        reachSphere->SetIsTrigger(true);
        GameObject* ballLook = Look(ballObject->GetTransform(), PrimitiveType::Sphere, "Look", glm::vec3(0.f), glm::vec3(1.f),
                                         Color(0.9f, 0.42f + 0.06f * float(i), 0.12f, 1.f));
        BallSeams(ballLook->GetTransform());
        auto* ball = ballObject->AddComponent<BallController>();
        ball->data.settings = settings.balls;
        ball->data.renderer = ballLook->GetComponent<engine::MeshRenderer>();
        scene.balls.push_back(ball);
    }

    // The camera rig: placements around the court, the lead and the zoom on its children.
    GameObject* rig = Child(root, "CameraRig");
    scene.camera = rig->AddComponent<CameraController>();
    scene.camera->data.followTarget = character->GetTransform();
    scene.camera->data.horOffsetCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 0.2f);
    scene.camera->data.vertOffsetCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 0.2f);
    GameObject* offset = Child(rig->GetTransform(), "OffsetRoot");
    scene.camera->data.offsetRoot = offset->GetTransform();
    GameObject* zoom = Child(offset->GetTransform(), "ZoomRoot");
    scene.camera->data.zoomRoot = zoom->GetTransform();
    GameObject* cameraObject = Child(zoom->GetTransform(), "Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(Color(0.1f, 0.09f, 0.18f, 1.f));
    // Wide and drawn back along the view, so that the hoop stays in sight while the character
    // runs to a springboard at the side.
    camera->SetFieldOfView(settings.camera.fieldOfView);
    scene.camera->data.zoomRange = settings.camera.zoomRange;
    scene.camera->data.zoomThresholdRange = settings.camera.zoomThresholdRange;

    // The screen: score, clock, HUD and the off-screen pointer.
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("DunkMasterCanvas");
    canvas->GetTransform()->SetParent(root, false);
    Transform* c = canvas->GetTransform();
    namespace Hud = Minigames::Framework::Hud;
    engine::RectTransform* scoreRect = engine::UiFactory::CreateRect(c, "ScoreCanvas", {1080.f, 1920.f});
    engine::Text* scoreTextLabel = Hud::BuildScoreText(scoreRect);
    scene.scoreLabel = scoreRect->GetGameObject()->AddComponent<DunkMasterScoreLabel>();
    scene.scoreLabel->data.scoresLabel = scoreTextLabel;
    // The shot clock in the second row, under the score.
    engine::Text* clock = Hud::BuildScoreText(scoreRect, "ShotClock");
    Hud::Place(clock->GetTransform(), Hud::SecondRow.at, {200.f, 80.f});
    clock->SetFontSize(60);
    clock->SetText("5");
    game.data.curTimeText = clock;
    scene.hud = Hud::BuildHud<DunkMasterHUD>(c, "DunkMasterHUD");
    engine::RectTransform* hintRect = engine::UiFactory::CreateRect(c, "Hint", {100.f, 100.f});
    scene.hint = hintRect->GetGameObject()->AddComponent<HintController>();
    scene.hint->data.container = hintRect;
    engine::RectTransform* pointerRect = engine::UiFactory::CreateRect(hintRect, "HintPointer", {80.f, 80.f});
    auto* pointer = pointerRect->GetGameObject()->AddComponent<HintPointer>();
    pointer->data.icon = engine::UiFactory::CreateRect(pointerRect, "Icon", {60.f, 60.f});
    pointerRect->GetGameObject()->SetActive(false);
    scene.hint->data.pointer = pointer;

    // The crowd: two stands of ten spectators along the court's sides.
    scene.crowd = Minigames::Crowd::BuildAudience(root, glm::vec3(0.f), CourtHalf + 3.f);
    game.data.audienceMaster = scene.crowd;

    // The camera placements; one is drawn now and turns the drag control and the hint.
    GameObject* placements = Child(root, "CameraPositions");
    scene.placement = placements->AddComponent<CameraPositionController>();
    scene.placement->data.cameraRoot = rig->GetTransform();
    scene.placement->data.player = scene.player;
    scene.placement->data.hint = scene.hint;
    std::vector<std::pair<glm::vec3, glm::vec3>> views;
    for (const auto& view : settings.cameraPositions) views.emplace_back(view.position, view.euler);
    if (views.empty())
        views.emplace_back(DunkMasterSettings::CameraPlacement{}.position, DunkMasterSettings::CameraPlacement{}.euler);
    for (std::size_t i = 0; i < views.size(); ++i) {
        GameObject* marker = Child(placements->GetTransform(), "CameraPosition" + std::to_string(i), views[i].first);
        marker->GetTransform()->SetLocalRotation(engine::QuatFromEuler(views[i].second));
        scene.placement->data.cameraPositions.emplace_back(marker->GetTransform());
    }
    scene.placement->Place();

    GameObject* managerObject = Child(root, "MinigameManager");
    scene.manager = managerObject->AddComponent<Minigames::Framework::MinigameManager>();
    scene.manager->managerData.sceneMainCamera = camera;
    scene.crowd->data.minigameManager = scene.manager;
    return scene;
}

// Registers a builder under the game's name; nothing is built until it is called with a root. It
// uses the overload that loads the settings asset, and drops the returned handles, since the
// objects live on under the root.
void DunkMasterScene::Register()
{
    Minigames::Popups::RunPopupsScene::Register(DunkMasterMinigameInstance::Name, [](Transform* root) { Build(root); });
}

} // namespace DunkMaster
