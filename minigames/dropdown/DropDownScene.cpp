#include "minigames/dropdown/DropDownScene.h"
#include "minigames/dropdown/DropDownSettings.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "frame/ObjectPools.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/popups/RunPopups.h"
#include "minigames/dropdown/DropDownAudio.h"
#include "minigames/dropdown/DropDownBall.h"
#include "minigames/dropdown/DropDownCamera.h"
#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/dropdown/DropDownTower.h"
#include "engine/render/TextMesh.h"
#include "minigames/framework/FloatingText.h"
#include "minigames/framework/Looks.h"
#include "minigames/framework/MinigameHudLayout.h"
#include "minigames/framework/MinigameManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <type_traits>

namespace DropDownGame {

namespace {

using engine::GameObject;
using engine::Transform;

// The tower the scene falls back on when its settings cannot be read: one pillar of safe rings
// with a gap, so that a run still plays.
constexpr std::string_view FallbackSettings = R"({
  "scoreTable": {"difficultyThresholds": [0], "difficultyPillars": ["Pillar"], "bonusPillars": ["Pillar"]},
  "platforms": [{"name": "Ring", "segments": "EESSSSSS"}],
  "pillars": [{"name": "Pillar", "platformCount": 10, "platformOffset": [0, 4, 0], "platforms": ["Ring"]}]
})";

// The position is local to the parent, so callers give offsets and not world coordinates.
GameObject* Child(Transform* parent, const std::string& name, const glm::vec3& at = glm::vec3(0.f))
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    return go;
}

std::vector<engine::Ref<GameObject>> Templates(const std::vector<std::string>& names,
                                               const std::map<std::string, GameObject*>& byName)
{
    std::vector<engine::Ref<GameObject>> out;
    for (const std::string& name : names)
        if (auto found = byName.find(name); found != byName.end()) out.emplace_back(found->second);
    return out;
}

using engine::Color;
using engine::PrimitiveType;

// The tower's colours: the column, safe segments in the colour of their ring's pillar, danger
// segments in warning red, so that the two read apart at a glance.
const Color ColumnColor(0.93f, 0.9f, 0.82f, 1.f);
const Color SafeColors[] = {Color(0.2f, 0.75f, 0.7f, 1.f), Color(0.35f, 0.6f, 0.95f, 1.f), Color(0.6f, 0.45f, 0.9f, 1.f),
                            Color(0.95f, 0.7f, 0.2f, 1.f), Color(0.45f, 0.8f, 0.35f, 1.f)};
const Color DangerColor(0.9f, 0.12f, 0.12f, 1.f);

using Minigames::Framework::Look;

// One controller serves all the platform templates. Its path is one way: no transition leads out
// of the hidden state, so a platform stays there until something outside this graph resets it.
std::shared_ptr<engine::AnimatorController> PlatformAnimation()
{
    // Idle until cleared, the break, then the end state whose entry hides the platform.
    auto controller = std::make_shared<engine::AnimatorController>();
    const int idle = controller->AddState("Idle", 1.f, true);
    const int broken = controller->AddState("Break", 0.35f, false);
    // The state name comes from DropDownPlatform, which keeps the graph and the code that refers
    // to this state in step.
    const int hidden = controller->AddState(std::string(DropDownPlatform::HiddenState), 0.1f, true);
    controller->SetDefaultState(idle);
    controller->AddBool("Cleared");
    controller->AddBool("BonusCleared");
    controller->AddTransition(idle, broken).If("Cleared");
    // Waits for the whole break clip, so the platform is not hidden before the break has been
    // seen.
    controller->AddTransition(broken, hidden).ExitTime(1.f);
    return controller;
}

// The way back from a hit is Damage, Recovered, Idle, and damageLength sets how long the ball
// stays in the first of these. Build listens for entry into Recovered, so the ball learns that the
// clip is over just after its last moment.
std::shared_ptr<engine::AnimatorController> BallAnimation(float damageLength)
{
    // The damage clip ends in "Recovered", whose entry is the clip's end event.
    auto controller = std::make_shared<engine::AnimatorController>();
    const int idle = controller->AddState("Idle", 1.f, true);
    const int bounce = controller->AddState("Bounce", 0.2f, false);
    const int damage = controller->AddState("Damage", damageLength, false);
    const int recovered = controller->AddState("Recovered", 0.05f, false);
    controller->SetDefaultState(idle);
    controller->AddTrigger("Bounce");
    controller->AddTrigger("Damage");
    controller->AddTransition(idle, bounce).If("Bounce");
    controller->AddTransition(bounce, idle).ExitTime(1.f);
    controller->AddTransition(idle, damage).If("Damage");
    // Lets a hit cut a bounce short; with the idle transition alone, the damage could start only
    // once the bounce had ended.
    controller->AddTransition(bounce, damage).If("Damage");
    controller->AddTransition(damage, recovered).ExitTime(1.f);
    controller->AddTransition(recovered, idle).ExitTime(1.f);
    return controller;
}

using TowerShape = DropDownSettings::Tower;

// A ring of segments: "S" safe, "D" danger, "E" a gap; segment i faces i / n of a turn from +z.
GameObject* PlatformTemplate(Transform* templates, const DropDownSettings::Platform& spec, const TowerShape& shape,
                             const std::shared_ptr<engine::AnimatorController>& animation,
                             const std::shared_ptr<const DropDownScoreTable>& scoreTable, const Color& safeColor)
{
    const std::string& name = spec.name;
    const std::string& segments = spec.segments;
    if (name.empty() || segments.empty()) return nullptr;
    GameObject* go = Child(templates, name);
    auto* animator = go->AddComponent<engine::Animator>(animation);
    auto* platform = go->AddComponent<DropDownPlatform>();
    platform->data.m_platformAnimator = animator;
    platform->data.m_isBonus = spec.bonus;
    const float step = 360.f / float(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        GameObject* segment = Child(go->GetTransform(), "Segment" + std::to_string(i));
        segment->GetTransform()->SetLocalRotation(glm::angleAxis(glm::radians(step * float(i)), glm::vec3(0.f, 1.f, 0.f)));
        auto* box = segment->AddComponent<engine::BoxCollider>();
        box->SetCenter({0.f, 0.f, shape.radius});
        box->SetSize(shape.segmentSize);
        auto* controller = segment->AddComponent<DropDownPlatformController>();
        controller->data.m_collider = box;
        // Each segment a slab on the ring; the danger one carries a raised spiked strip.
        const glm::vec3 slab{0.f, 0.f, shape.radius};
        controller->data.m_platformSafe =
            Look(segment->GetTransform(), PrimitiveType::Cube, "Safe", slab, shape.segmentSize, safeColor);
        controller->data.m_platformDanger =
            Look(segment->GetTransform(), PrimitiveType::Cube, "Danger", slab, shape.segmentSize, DangerColor);
        Look(controller->data.m_platformDanger->GetTransform(), PrimitiveType::Cube, "Spikes", {0.f, 0.6f, 0.f},
             {0.8f, 0.4f, 0.5f}, Color(0.3f, 0.05f, 0.05f, 1.f), {0.f, 0.f, 45.f});
        switch (segments[i]) {
        case 'D':
            controller->data.m_type = DropDownPlatformController::m_platformType::Danger;
            segment->SetLayer(DangerLayer);
            segment->AddComponent<DropDownPlatformDamage>();
            break;
        case 'E':
            controller->data.m_type = DropDownPlatformController::m_platformType::Empty;
            break;
        default:
            controller->data.m_type = DropDownPlatformController::m_platformType::Safe;
            break;
        }
    }
    {
        for (const DropDownSettings::Pickup& p : spec.pickups) {
            const float angle = glm::radians(step * p.segment);
            GameObject* pickupObject = Child(go->GetTransform(), "Pickup",
                                             {shape.radius * std::sin(angle), 0.8f, shape.radius * std::cos(angle)});
            auto* trigger = pickupObject->AddComponent<engine::SphereCollider>();
            trigger->SetRadius(0.45f);
            trigger->SetIsTrigger(true);
            auto* pickup = pickupObject->AddComponent<DropDownPickupObject>();
            pickup->data.m_scoreTable = scoreTable;
            using Minigames::Framework::SettingsEnumFromName;
            using PickupType = DropDownPickupObject::m_pickupType;
            using ScoreType = DropDownPickupObject::m_scoreType;
            pickup->data.pickupType = SettingsEnumFromName<PickupType>(p.type).value_or(PickupType::Points);
            pickup->data.scoreType = SettingsEnumFromName<ScoreType>(p.score).value_or(ScoreType::Small);
            pickupObject->SetLayer(pickup->data.pickupType == DropDownPickupObject::m_pickupType::Powerup
                                       ? MeteorPickupLayer
                                       : PointsPickupLayer);
            // A coin for points (a large one bigger), a glowing meteor for the power-up.
            const bool powerup = pickup->data.pickupType == DropDownPickupObject::m_pickupType::Powerup;
            const float size = pickup->data.scoreType == DropDownPickupObject::m_scoreType::Large ? 0.7f : 0.5f;
            pickup->data.m_meshObject =
                powerup ? Look(pickupObject->GetTransform(), PrimitiveType::Sphere, "Mesh", glm::vec3(0.f),
                               glm::vec3(0.55f), Color(1.f, 0.45f, 0.1f, 1.f))
                        : Look(pickupObject->GetTransform(), PrimitiveType::Cylinder, "Mesh", glm::vec3(0.f),
                               {size, 0.06f, size}, Color(1.f, 0.85f, 0.15f, 1.f), {90.f, 0.f, 0.f});
            if (powerup)
                Look(pickup->data.m_meshObject->GetTransform(), PrimitiveType::Sphere, "Core", {0.f, 0.f, 0.3f},
                     glm::vec3(0.5f), Color(1.f, 0.9f, 0.4f, 1.f));
        }
    }
    return go;
}

GameObject* PillarTemplate(Transform* templates, const DropDownSettings::Pillar& spec, const TowerShape& shape,
                           int triggerLayer, const std::map<std::string, GameObject*>& platforms)
{
    if (spec.name.empty()) return nullptr;
    GameObject* go = Child(templates, spec.name);
    auto* pillar = go->AddComponent<DropDownPillarConstructor>();
    pillar->data.settings = spec;
    pillar->data.m_platformTypes = Templates(spec.platforms, platforms);
    // The column runs down through the pillar's rings; the pillar sets its height, which is its
    // length from the centre, to half the rings' span.
    const float half = spec.platformOffset.y * float(spec.platformCount) * 0.5f;
    const float columnWidth = 2.f * (shape.radius - 0.5f * shape.segmentSize.z);
    // Drawn in one piece per ring, so that the piece beside the ball is sorted as near as it is.
    GameObject* column = Child(go->GetTransform(), "Column", {0.f, -half, 0.f});
    column->GetTransform()->SetLocalScale({columnWidth, half, columnWidth});
    const int pieces = std::max(1, spec.platformCount);
    for (int i = 0; i < pieces; ++i)
        Look(column->GetTransform(), PrimitiveType::Cylinder, "Piece" + std::to_string(i), {0.f, -1.f + (2.f * float(i) + 1.f) / float(pieces), 0.f},
             {1.f, 1.f / float(pieces), 1.f}, i % 2 == 0 ? ColumnColor : Color(0.86f, 0.82f, 0.74f, 1.f));
    pillar->data.m_pillarObject = column;
    GameObject* trigger = Child(go->GetTransform(), "LoadTrigger");
    trigger->SetLayer(triggerLayer);
    auto* box = trigger->AddComponent<engine::BoxCollider>();
    box->SetSize(shape.loadTriggerSize);
    box->SetIsTrigger(true);
    pillar->data.m_loadTrigger = trigger;
    pillar->data.m_spawnPos = Child(go->GetTransform(), "SpawnPos");
    return go;
}

// Builds a three-part path: the game, a group and the sound's name. A sound outside the groups
// needs its bind written out by hand, as _soundCollect does in Build.
SoundRegistryBind Sound(const char* group, const char* name) { return SoundRegistryBind{{"dropdown", group, name}}; }

void BuildScreen(DropDownScene& scene, Transform* root)
{
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("DropDownCanvas");
    canvas->GetTransform()->SetParent(root, false);
    Transform* c = canvas->GetTransform();
    DropDownMinigameInstance& run = *scene.run;
    run.instanceData.m_startGameCanvas =
        engine::UiFactory::CreateRect(c, "StartCanvas", {1080.f, 1920.f})->GetGameObject();
    run.instanceData.m_endGameCanvas = engine::UiFactory::CreateRect(c, "EndCanvas", {1080.f, 1920.f})->GetGameObject();

    namespace Hud = Minigames::Framework::Hud;
    engine::RectTransform* scoreRect = engine::UiFactory::CreateRect(c, "ScoreCanvas", {1080.f, 1920.f});
    run.instanceData.m_scoreCanvas = scoreRect->GetGameObject();
    engine::Text* scoreText = Hud::BuildScoreText(scoreRect);
    scene.scoreLabel = scoreRect->GetGameObject()->AddComponent<DropDownScoreLabel>();
    scene.scoreLabel->data.scoresLabel = scoreText;

    // The power-up buttons rest after each use; the score button also starts the score boost.
    // Along the bottom edge, side by side, each named in words.
    engine::RectTransform* powerupRect = engine::UiFactory::CreateRect(c, "PowerupCanvas", {1080.f, 1920.f});
    run.instanceData.m_powerupCanvas = powerupRect->GetGameObject();
    auto* powerups = powerupRect->GetGameObject()->AddComponent<DropDownPowerUpManager>();
    powerups->data.m_powerupUnique =
        Hud::BuildButton(powerupRect, "PowerupUnique", "DropDown_PowerupMeteor", Hud::BottomRow[0]);
    powerups->data.m_powerupTime =
        Hud::BuildButton(powerupRect, "PowerupTime", "DropDown_PowerupTime", Hud::BottomRow[1]);
    powerups->data.m_powerupScore =
        Hud::BuildButton(powerupRect, "PowerupScore", "DropDown_PowerupScore", Hud::BottomRow[2]);
    powerups->data.m_powerupUnique->OnClick().AddListener(powerups, &DropDownPowerUpManager::CooldownUnique);
    powerups->data.m_powerupTime->OnClick().AddListener(powerups, &DropDownPowerUpManager::CooldownTime);
    powerups->data.m_powerupScore->OnClick().AddListener(powerups, &DropDownPowerUpManager::CooldownScore);
    powerups->data.m_powerupScore->OnClick().AddListener(scene.scoring, &ProtoSimpleScoring::PowerupScoreBoost);

    scene.hud = Hud::BuildHud<DropDownHUD>(c, "DropDownHUD");
}

} // namespace

DropDownScene DropDownScene::Build(Transform* root)
{
    const auto text = engine::Resources::LoadText(SettingsPath);
    if (!text) {
        const std::string error = Minigames::Framework::ReportSettingsFailure(
            "DropDown", "assets/" + std::string(SettingsPath) + ".json not found");
        DropDownScene scene = Build(root, FallbackSettings);
        scene.settingsError = error;
        return scene;
    }
    return Build(root, *text);
}

DropDownScene DropDownScene::Build(Transform* root, std::string_view settingsJson)
{
    auto settings = Minigames::Framework::ReadSettings<DropDownSettings>(settingsJson);
    if (settings) return Build(root, *settings);
    const std::string error = Minigames::Framework::ReportSettingsFailure("DropDown", settings.Error().Message());
    DropDownScene scene = Build(root, *Minigames::Framework::ReadSettings<DropDownSettings>(FallbackSettings));
    scene.settingsError = error;
    return scene;
}

DropDownScene DropDownScene::Build(Transform* root, const DropDownSettings& settings)
{
    DropDownScene scene;
    ScenePhysicsSettings::LoadSettings(DropDownMinigameInstance::Name);
    const int ballLayer = ScenePhysicsSettings::NameToLayer(DropDownMinigameInstance::Name, "PlayerObject");
    const int triggerLayer = ScenePhysicsSettings::NameToLayer(DropDownMinigameInstance::Name, PillarTriggerLayer);

    // The score table and the templates it names; templates stay inactive, pools copy them.
    auto table = std::make_shared<DropDownScoreTable>();
    scene.scoreTable = table;
    const DropDownSettings::ScoreTable& tableSettings = settings.scoreTable;
    *table = tableSettings;

    const TowerShape& shape = settings.tower;

    GameObject* templates = Child(root, "Templates");
    templates->SetActive(false);
    const auto platformAnimation = PlatformAnimation();
    std::map<std::string, GameObject*> platforms, pillars;
    for (const auto& spec : settings.platforms)
        if (GameObject* t = PlatformTemplate(templates->GetTransform(), spec, shape, platformAnimation, table,
                                             SafeColors[platforms.size() % std::size(SafeColors)]))
            platforms[t->Name()] = t;
    for (const auto& spec : settings.pillars)
        if (GameObject* t = PillarTemplate(templates->GetTransform(), spec, shape, triggerLayer, platforms))
            pillars[t->Name()] = t;
    table->difficultyPillars = Templates(tableSettings.difficultyPillarNames, pillars);
    table->bonusPillars = Templates(tableSettings.bonusPillarNames, pillars);
    // Every rank needs its pillar and a bonus pillar must exist; a table that breaks this keeps
    // what it can and says so.
    if (table->difficultyThresholds.size() != table->difficultyPillars.size() || table->difficultyPillars.empty() ||
        table->bonusPillars.empty()) {
        if (scene.settingsError.empty())
            scene.settingsError = "DropDown settings: scoreTable needs one difficulty pillar per threshold and a bonus pillar";
        table->difficultyThresholds.resize(table->difficultyPillars.size(), 0);
    }
    GameObject* scoreText = Child(templates->GetTransform(), "ScoreText");
    // The pop drifts (and faces along the camera's view) by its drift component. About the
    // ball's own height: at the default size a pop near the camera hid a third of the screen.
    scoreText->AddComponent<engine::TextMesh>()->characterSize = 0.4f;
    scoreText->AddComponent<Minigames::Framework::Floating>();
    // Short, and fading instead of vanishing at once: on a fast fall a pop comes at every ring.
    auto* pop = scoreText->AddComponent<Minigames::Framework::FloatingText>();
    pop->lifetime = 0.6f;
    pop->fadeCurve = engine::AnimationCurve::Linear(0.5f, 1.f, 1.f, 0.f);

    Child(root, "EffectsPool")->AddComponent<EffectsPool>();

    // The run first: the manager adopts the instance it finds when it is created. The instance's
    // object carries the pillars and lies under the tower the player turns.
    GameObject* towerObject = Child(root, "Tower");
    scene.tower = towerObject->GetTransform();
    GameObject* runObject = Child(scene.tower, std::string(DropDownMinigameInstance::Name));
    scene.run = runObject->AddComponent<DropDownMinigameInstance>();
    DropDownMinigameInstance& run = *scene.run;
    run.instanceData.m_scoreTable = table;
    run.instanceData.scoreTextPrefab = scoreText;
    scene.pooler = Child(runObject->GetTransform(), "Pooler")->AddComponent<DropDownPooler>();
    run.instanceData.m_pooler = scene.pooler;
    run.instanceData.soundBounces = {Sound("Walrus", "dropdownBounce01"), Sound("Walrus", "dropdownBounce02"),
                                     Sound("Walrus", "dropdownBounce03"), Sound("Walrus", "dropdownBounce04"),
                                     Sound("Walrus", "dropdownBounce05")};
    run.instanceData.soundElectricStrikes = {Sound("Walrus", "dropdownElectrocute01"),
                                             Sound("Walrus", "dropdownElectrocute02")};
    run.instanceData.soundPlatBreaks = {Sound("PlatsAndHazards", "dropdownPlatBreak01"),
                                        Sound("PlatsAndHazards", "dropdownPlatBreak02")};
    run.instanceData.soundExplode = Sound("Walrus", "dropdownExplode");
    run.instanceData.soundCollect = SoundRegistryBind{{"dropdown", "dropdownPowerupScore"}};
    run.instanceData.soundPlatSmash = Sound("PlatsAndHazards", "dropdownPlatCrash");
    run.instanceData.soundPowerupUnique = Sound("Walrus", "dropdownMeteor");

    GameObject* scoringObject = Child(root, "Scoring");
    scene.scoring = scoringObject->AddComponent<ProtoSimpleScoring>();
    scene.scoring->data.m_gameManager = runObject;
    run.instanceData.m_scoreManager = scene.scoring;

    // The ball: a dynamic body held on its column (x and z frozen), its model spinning on a body
    // of its own.
    const DropDownSettings::Ball& ballSettings = settings.ball;
    GameObject* ballObject = Child(root, "Ball", ballSettings.start.value_or(glm::vec3(0.f, -2.f, shape.radius)));
    ballObject->SetLayer(ballLayer);
    auto* body = ballObject->AddComponent<engine::Rigidbody>();
    body->SetDrag(ballSettings.drag);
    body->SetConstraints(engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ |
                         engine::RigidbodyConstraints::FreezeRotation);
    auto* sphere = ballObject->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(ballSettings.radius);
    auto* ballAnimator = ballObject->AddComponent<engine::Animator>(BallAnimation(ballSettings.damageClipLength));
    scene.ball = ballObject->AddComponent<DropDownBall>();
    DropDownBall& ball = *scene.ball;
    ball.data.m_rigidBody = body;
    ball.data.m_gameManager = scene.run;
    ball.data.m_scoreManager = scene.scoring;
    ball.data.m_scoreTable = table;
    ball.data.settings = ballSettings;
    ball.data.m_animator = ballAnimator;
    ball.data.ballCollider = sphere;
    GameObject* spin = Child(ballObject->GetTransform(), "Spin");
    auto* spinBody = spin->AddComponent<engine::Rigidbody>();
    spinBody->SetUseGravity(false);
    spinBody->SetConstraints(engine::RigidbodyConstraints::FreezePosition);
    spinBody->SetAngularDrag(ballSettings.baseAngularDrag);
    ball.data.m_rotationRigidbody = spinBody;
    ball.data.transformRoot = spin->GetTransform();
    // The ball: a round walrus face, white tusks below its eyes, spinning as it falls.
    GameObject* model = Look(ballObject->GetTransform(), PrimitiveType::Sphere, "Model", glm::vec3(0.f), glm::vec3(2.f * sphere->Radius()),
                             Color(0.55f, 0.38f, 0.3f, 1.f));
    model->AddComponent<DropDownSpinLook>()->data.spin = spin->GetTransform();
    for (float side : {-1.f, 1.f}) {
        GameObject* eye = Look(model->GetTransform(), PrimitiveType::Sphere, "Eye", {side * 0.2f, 0.15f, 0.4f}, glm::vec3(0.22f),
                               Color(1.f, 1.f, 1.f, 1.f));
        Look(eye->GetTransform(), PrimitiveType::Sphere, "Pupil", {0.f, 0.f, 0.35f}, glm::vec3(0.5f), Color(0.05f, 0.05f, 0.05f, 1.f));
        Look(model->GetTransform(), PrimitiveType::Capsule, "Tusk", {side * 0.12f, -0.3f, 0.4f}, {0.07f, 0.14f, 0.07f},
             Color(1.f, 0.98f, 0.9f, 1.f));
    }
    ball.data.m_renderer = model->GetComponent<engine::Renderer>();
    // Shown while a strike holds the ball: its bones lit up, the sparks, and the score boost's halo.
    GameObject* skeleton = Child(ballObject->GetTransform(), "Skeleton");
    Look(skeleton->GetTransform(), PrimitiveType::Sphere, "Skull", glm::vec3(0.f), glm::vec3(0.5f), Color(0.95f, 0.95f, 1.f, 1.f));
    GameObject* sparks = Child(ballObject->GetTransform(), "DamageParticle");
    for (int i = 0; i < 4; ++i)
        Look(sparks->GetTransform(), PrimitiveType::Cube, "Spark" + std::to_string(i),
             {0.4f * std::cos(1.57f * float(i)), 0.4f * std::sin(1.57f * float(i)), 0.f}, glm::vec3(0.1f),
             Color(1.f, 0.95f, 0.3f, 1.f), {0.f, 0.f, 45.f});
    GameObject* boost = Child(ballObject->GetTransform(), "ScoreBoost");
    Look(boost->GetTransform(), PrimitiveType::Cylinder, "Halo", {0.f, 0.45f, 0.f}, {0.7f, 0.03f, 0.7f}, Color(1.f, 0.85f, 0.2f, 1.f));
    for (auto [field, part] : {std::pair{&ball.data.skeleton, skeleton}, std::pair{&ball.data.m_damageParticle, sparks},
                               std::pair{&ball.data.m_scoreBoostParticle, boost}}) {
        part->SetActive(false);
        *field = part;
    }
    // The damage clip's end event.
    ballAnimator->StateEntered().Add([ballRef = engine::Ref<DropDownBall>(scene.ball)](const engine::AnimatorStateEvent& e) {
        if (ballRef && e.name == "Recovered") ballRef->DamageAnimComplete();
    });
    run.instanceData.m_ballObject = scene.ball;

    GameObject* controlObject = Child(root, "Control");
    scene.control = controlObject->AddComponent<DropDownPlayerController>();
    scene.control->data.m_controlObj = scene.tower;
    run.instanceData.m_controlObject = scene.control;

    // The camera rig above the ball; the camera on it is what a lost attempt shakes.
    const DropDownSettings::Camera& cameraSettings = settings.camera;
    const glm::vec3 offset = cameraSettings.offset;
    GameObject* rig = Child(root, "CameraRig", {0.f, ballObject->GetTransform()->Position().y + offset.y, 0.f});
    scene.camera = rig->AddComponent<DropDownCameraController>();
    scene.camera->data.m_playerObject = ballObject;
    scene.camera->data.m_camOffset = offset;
    scene.camera->data.m_camShakeDuration = cameraSettings.shakeDuration;
    scene.camera->data.m_camShakePower = cameraSettings.shakePower;
    GameObject* cameraObject = Child(rig->GetTransform(), "MainCamera", cameraSettings.cameraLocal);
    cameraObject->SetTag("MainCamera");
    // Looking down past the ball at the rings it falls toward.
    cameraObject->GetTransform()->SetLocalEulerAngles(cameraSettings.cameraEuler);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    scene.camera->data.m_camObjectMain = cameraObject;
    run.instanceData.m_cameraController = scene.camera;

    // Backdrop layers following a share of the camera's descent, clouds drifting in the sky: the
    // sky's deep band keeps its place on screen, the far peaks and the near hills slide up past.
    GameObject* backdrop = Child(root, "Backdrop");
    std::vector<FollowDampData> layers;
    for (auto [name, damp, depth] : {std::tuple{"Sky", 1.f, -30.f}, std::tuple{"Mountains", 0.8f, -20.f}, std::tuple{"Hills", 0.5f, -12.f}}) {
        GameObject* layer = Child(root, name, {0.f, rig->GetTransform()->Position().y, depth});
        layers.push_back({layer->GetTransform(), damp, glm::vec3(0.f)});
        Transform* l = layer->GetTransform();
        const std::string_view which = name;
        if (which == "Sky") {
            Look(l, PrimitiveType::Cube, "Band", {0.f, -14.f, 0.f}, {90.f, 30.f, 1.f}, Color(0.45f, 0.62f, 0.92f, 1.f));
            for (int i = 0; i < 3; ++i) {
                GameObject* cloud = Child(l, "Cloud" + std::to_string(i), {-3.f + 3.f * float(i), 4.f - 2.f * float(i), 2.f});
                cloud->AddComponent<CloudMovement>();
                for (int k = 0; k < 3; ++k)
                    Look(cloud->GetTransform(), PrimitiveType::Sphere, "Puff" + std::to_string(k), {0.9f * float(k - 1), k == 1 ? 0.35f : 0.f, 0.f},
                         glm::vec3(k == 1 ? 1.6f : 1.2f), Color(1.f, 1.f, 1.f, 1.f));
            }
        } else if (which == "Mountains") {
            // Peaks every few units down a long range, so that the descent keeps passing some.
            for (int i = 0; i < 24; ++i)
                Look(l, PrimitiveType::Cube, "Peak" + std::to_string(i),
                     {-14.f + 9.f * float(i % 4) + 3.f * float((i / 4) % 2), -6.f - 10.f * float(i / 4), 0.f}, glm::vec3(7.f),
                     Color(0.45f + 0.04f * float(i % 3), 0.42f, 0.6f, 1.f), {0.f, 0.f, 45.f});
        } else {
            for (int i = 0; i < 30; ++i)
                Look(l, PrimitiveType::Sphere, "Hill" + std::to_string(i),
                     {(i % 2 == 0 ? -1.f : 1.f) * (6.f + 2.f * float(i % 3)), -4.f - 7.f * float(i / 2), 0.f}, {7.f, 5.f, 3.f},
                     Color(0.3f + 0.05f * float(i % 3), 0.65f, 0.35f, 1.f));
        }
    }
    scene.parallax = backdrop->AddComponent<DropDownCameraFollowDamp>();
    scene.parallax->data.mainCamTransform = cameraObject->GetTransform();
    scene.parallax->data.dampFollowData = std::move(layers);
    scene.parallax->InitCamera();

    BuildScreen(scene, root);

    GameObject* managerObject = Child(root, "MinigameManager");
    scene.manager = managerObject->AddComponent<Minigames::Framework::MinigameManager>();
    scene.manager->managerData.sceneMainCamera = camera;
    return scene;
}

// Builds nothing yet; it stores a function under the game's name that builds the scene below
// whatever root it is given. The returned handles are dropped there, and the objects stay under
// the root.
void DropDownScene::Register()
{
    Minigames::Popups::RunPopupsScene::Register(DropDownMinigameInstance::Name, [](Transform* root) { Build(root); });
}

} // namespace DropDownGame
