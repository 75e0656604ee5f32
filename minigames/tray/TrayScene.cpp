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
#include "minigames/popups/RunPopups.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"
#include "minigames/tray/TrayBoosters.h"
#include "minigames/tray/TrayLooks.h"

namespace TrayGame {

using Minigames::Framework::MinigameModificators;

namespace {

constexpr std::string_view SceneName = "TrayGame";
constexpr float GroundDepth = 80.f;
constexpr float ItemRadius = 2.f;

engine::GameObject* Child(engine::Transform* parent, const std::string& name, const glm::vec3& local = glm::vec3(0.f))
{
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    go->GetTransform()->SetLocalPosition(local);
    return go;
}

// A drawn block; only its look, no collider.
engine::GameObject* Look(engine::Transform* parent, const std::string& name, const glm::vec3& local, const glm::vec3& size,
                         const engine::Color& color)
{
    engine::GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube, name);
    go->GetTransform()->SetParent(parent, false);
    go->GetTransform()->SetLocalPosition(local);
    go->GetTransform()->SetLocalScale(size);
    if (auto* renderer = go->GetComponent<engine::MeshRenderer>()) renderer->GetMaterial()->SetColorValue(color);
    return go;
}

engine::BoxCollider* Box(engine::GameObject* go, const BoxData& box, bool trigger)
{
    auto* collider = go->AddComponent<engine::BoxCollider>();
    collider->SetCenter(box.center);
    collider->SetSize(box.size);
    collider->SetIsTrigger(trigger);
    return collider;
}

void AddObstacle(engine::Transform* parent, const BoxData& box, int index)
{
    engine::GameObject* go = Child(parent, "Obstacle" + std::to_string(index));
    go->SetLayer(LevelObjectLayer);
    Box(go, box, true);
    go->AddComponent<Obstacle>();
    go->AddComponent<ObstacleDestruction>();
    engine::GameObject* part = Look(go->GetTransform(), "Part", box.center, box.size, engine::Color(0.55f, 0.5f, 0.45f, 1.f));
    part->AddComponent<ObstacleDestructionPart>()->centerOfMass = {0.f, 0.f, box.size.z * 0.25f};
}

LevelObjectBase* MakeLevelObject(engine::GameObject* go, const LevelObjectTemplateData& d)
{
    using T = LevelObjectTypes;
    engine::Transform* t = go->GetTransform();
    const auto obstacles = [&](engine::Transform* under) {
        for (std::size_t i = 0; i < d.obstacles.size(); ++i) AddObstacle(under, d.obstacles[i], static_cast<int>(i));
    };
    const auto trigger = [&] {
        go->SetLayer(LevelObjectLayer);
        Box(go, d.trigger.value_or(BoxData{{0.f, 4.f, 0.f}, {4.f, 8.f, 8.f}}), true);
    };
    switch (d.type) {
    case T::Bonus: {
        auto* bonus = go->AddComponent<Bonus>();
        trigger();
        bonus->visualPart = Look(t, "Visual", {0.f, 3.f, 0.f}, glm::vec3(3.f), engine::Color(1.f, 0.8f, 0.1f, 1.f));
        bonus->collectSound.crumbs = {"traygame", "traygame_pick_element"};
        return bonus;
    }
    case T::Separator: trigger(); return go->AddComponent<Separator>();
    case T::Combiner: trigger(); return go->AddComponent<Combiner>();
    case T::ScoreItem: {
        auto* item = go->AddComponent<ScoreItem>();
        item->collectClipName.crumbs = {"traygame", "traygame_pick_element"};
        trigger();
        engine::GameObject* visual = Child(t, "Visual");
        auto* switcher = visual->AddComponent<ModificatorsBasedVisualSwitcher>();
        for (const auto& [modificator, points] : d.scoreConfigs) {
            item->_modificatorsConfigs.push_back({static_cast<MinigameModificators>(modificator), points});
            VisualPartsModificators parts;
            parts.Modificators = {static_cast<MinigameModificators>(modificator)};
            parts.Parts.emplace_back(Look(visual->GetTransform(), "Coin" + std::to_string(modificator), {0.f, 4.f, 0.f},
                                          glm::vec3(2.f), engine::Color(1.f, 0.9f, 0.2f, 1.f)));
            switcher->_visualPartsModificators.push_back(std::move(parts));
        }
        return item;
    }
    case T::TripleBalk: {
        auto* balk = go->AddComponent<TripleBalk>();
        for (std::size_t i = 0; i < d.obstacles.size() && i < 3; ++i) {
            engine::GameObject* holder = Child(t, "Balk" + std::to_string(i));
            AddObstacle(holder->GetTransform(), d.obstacles[i], static_cast<int>(i));
            balk->balks.emplace_back(holder);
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
        mover->movingTarget = moving->GetTransform();
        mover->positions = d.positions;
        mover->defaultPositionIndex = d.defaultPositionIndex;
        mover->moveTimeRange = d.moveTimeRange;
        mover->delayTimeRange = d.delayTimeRange;
        return mover;
    }
    case T::Roller: {
        auto* roller = go->AddComponent<Roller>();
        engine::GameObject* moving = Child(t, "Moving");
        obstacles(moving->GetTransform());
        roller->movingObject = moving->GetTransform();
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
        mover->startPosIndex = s.startPosIndex;
        mover->moveTime = s.moveTime;
        mover->holdTime = s.holdTime;
        point = mover;
    } else if (s.kind == "TripleBalk") {
        auto* balk = go->AddComponent<TripleBalkSpawnPoint>();
        if (!s.statesWeights.empty()) {
            balk->statesWeights.clear();
            static constexpr std::string_view Names[] = {"Down", "DownCenter", "CenterUp", "DownUp", "Center"};
            for (const auto& [name, weight] : s.statesWeights)
                for (int k = 0; k < TripleBalk::StatesCount; ++k)
                    if (Names[k] == name) balk->statesWeights.push_back({static_cast<TripleBalk::States>(k), weight});
        }
        point = balk;
    } else {
        auto* universal = go->AddComponent<UniversalSpawnPoint>();
        universal->spawnLevelObjectType = s.type;
        point = universal;
    }
    point->levelObjectType = s.type;
    point->spawnChance = s.spawnChance;
    point->triggerDelayTime = s.triggerDelayTime;
}

Chunk* MakeChunk(engine::Transform* templates, const ChunkTemplateData& d)
{
    engine::GameObject* go = Child(templates, d.name);
    auto* chunk = go->AddComponent<Chunk>();
    chunk->chunkType = d.chunkType;
    chunk->difficulty = d.difficulty;
    chunk->endLocalPosition = d.endLocalPosition;
    chunk->playerTriggerDistance = d.playerTriggerDistance;
    chunk->environmentsNames = d.environmentsNames;
    chunk->_linesCount = d.linesCount;
    for (const auto& points : d.splines) chunk->_splines.emplace_back(points);
    for (std::size_t i = 0; i < d.ground.size(); ++i) {
        const GroundSegment& g = d.ground[i];
        const float length = g.toX - g.fromX;
        engine::GameObject* ground = Child(go->GetTransform(), "Ground" + std::to_string(i));
        ground->SetLayer(GroundLayer);
        Box(ground, {{g.fromX + length * 0.5f, g.y - 1.f, 0.f}, {length, 2.f, GroundDepth}}, false);
        Look(ground->GetTransform(), "Look", {g.fromX + length * 0.5f, g.y - 1.f, 0.f}, {length, 2.f, GroundDepth},
             engine::Color(0.35f, 0.6f, 0.3f, 1.f));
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
    item->floorDetectionDist = ItemRadius + 0.5f;
    engine::GameObject* model = Child(go->GetTransform(), "Model");
    auto* looks = model->AddComponent<PlayerItemVisualSwitcher>();
    looks->_headDefault = Look(model->GetTransform(), "Head", glm::vec3(0.f), glm::vec3(2.f * ItemRadius), engine::Color(1.f, 0.75f, 0.2f, 1.f));
    looks->tailNormal.emplace_back(Look(model->GetTransform(), "Tail0", glm::vec3(0.f), glm::vec3(1.8f * ItemRadius), engine::Color(0.9f, 0.65f, 0.2f, 1.f)));
    looks->tailNormal.emplace_back(Look(model->GetTransform(), "Tail1", glm::vec3(0.f), glm::vec3(1.6f * ItemRadius), engine::Color(0.85f, 0.6f, 0.25f, 1.f)));
    looks->_modificatorsConfigs.push_back({MinigameModificators::Shield, true,
                                           Look(model->GetTransform(), "ShieldHead", glm::vec3(0.f), glm::vec3(2.4f * ItemRadius),
                                                engine::Color(0.3f, 0.6f, 1.f, 1.f))});
    return item;
}

Minigames::Framework::MinigameBoosterActor* MakeBooster(engine::Transform* templates, const BoosterTemplateData& d)
{
    engine::GameObject* go = Child(templates, d.kind + "Booster");
    Minigames::Framework::MinigameBoosterActor* actor = nullptr;
    if (d.kind == "LongTale") actor = go->AddComponent<LongTaleBoosterActor>();
    else if (d.kind == "Invulnerability") actor = go->AddComponent<InvulnerabilityBoosterActor>();
    else if (d.kind == "PowerWave") actor = go->AddComponent<PowerWaveBoosterActor>();
    else if (d.kind == "SuperJump") actor = go->AddComponent<SuperJumpBooster>();
    else actor = go->AddComponent<GoldenGiftBoosterActor>();
    actor->_boosterName = d.boosterName;
    actor->_canActWithOthers = d.canActWithOthers;
    for (int m : d.modificators) actor->_modificators.push_back(static_cast<MinigameModificators>(m));
    return actor;
}

// A show-and-hide fade of a UI object, standing at its begin state (hidden).
MBTweenAnimation* Fade(engine::GameObject* go, float duration, bool realTime)
{
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, duration);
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
    hud->restartButton = Hud::BuildButton(hudRect, "RestartButton", "RunPopup_Restart", Hud::UnderPause);

    engine::RectTransform* scoreRect = engine::UiFactory::CreateRect(hudRect, "ScoreLabel", Hud::Score.size);
    Hud::Place(scoreRect, Hud::Score);
    engine::Text* scoreText = Hud::BuildScoreText(scoreRect, "Count");
    Hud::Place(scoreText->GetTransform(), {0.f, 0.f}, Hud::Score.size);
    engine::RectTransform* multiplierRect = engine::UiFactory::CreateRect(scoreRect, "Multiplier", Hud::BesideScore.size);
    Hud::Place(multiplierRect, Hud::BesideScore.at - Hud::Score.at, Hud::BesideScore.size);
    auto* multiplier = multiplierRect->GetGameObject()->AddComponent<TrayMultiplierCounter>();
    multiplier->counter = engine::UiFactory::CreateText(multiplierRect, "Text", "x1", 44, Hud::BesideScore.size);
    multiplier->counter->SetAlignment(engine::TextAnchor::MiddleCenter);
    multiplier->counter->SetColor(engine::Color(1.f, 0.85f, 0.3f, 1.f));
    multiplier->counter->SetRaycastTarget(false);
    engine::RectTransform* point = engine::UiFactory::CreateRect(templates, "ScorePoint", {60.f, 60.f});
    point->GetGameObject()->AddComponent<ScoreItemMovingPoint>();
    engine::UiFactory::CreateText(point, "Amount", "+", 36)->SetRaycastTarget(false);
    auto* label = scoreRect->GetGameObject()->AddComponent<ScoreLabel>();
    label->_countLabel = scoreText;
    label->_multipler = multiplier;
    label->_scoreMovingPointPrefab = point->GetGameObject();
    for (int i = 0; i < 2; ++i) {
        engine::RectTransform* handle = engine::UiFactory::CreateRect(c, "BezierHandle" + std::to_string(i), {10.f, 10.f});
        handle->SetAnchoredPosition({i == 0 ? -300.f : 300.f, i == 0 ? 0.f : 500.f});
        label->_bezierHandlePoints.emplace_back(handle);
    }

    engine::Image* frameImage = engine::UiFactory::CreateImage(c, "DamageFrame", {1080.f, 1920.f}, engine::Color(1.f, 0.f, 0.f, 0.35f));
    frameImage->SetRaycastTarget(false);
    auto* frame = frameImage->GetGameObject()->AddComponent<TrayDamageFrame>();
    frame->showHideAnimation = Fade(frameImage->GetGameObject(), 0.4f, false);

    engine::RectTransform* debugRect = engine::UiFactory::CreateRect(c, "TrayGameDebugInfo", {600.f, 400.f});
    auto* overlay = debugRect->GetGameObject()->AddComponent<TrayGameDebugInfo>();
    overlay->debugInfoRoot = debugRect->GetGameObject();
    engine::Ref<engine::Text>* labels[] = {&overlay->playTimeLabel, &overlay->milestoneInfoLabel, &overlay->playerSpeedLabel,
                                           &overlay->scoreMultipler, &overlay->modificatorsLabel};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        engine::Text* text = engine::UiFactory::CreateText(debugRect, "Line" + std::to_string(i), "", 24);
        static_cast<engine::RectTransform*>(text->GetTransform())->SetAnchoredPosition({0.f, 150.f - 40.f * static_cast<float>(i)});
        text->SetRaycastTarget(false);
        *labels[i] = text;
    }
}

std::optional<std::string> Text(const char* path, std::string* error)
{
    auto text = engine::Resources::LoadText(path);
    if (!text && error) *error = std::string(path) + ": not found";
    return text;
}

} // namespace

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
    engine::GameObject* cameraObject = Child(cameraRig->GetTransform(), "Main Camera", {20.f, 25.f, -120.f});
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>()->SetFieldOfView(50.f);

    Child(root, "EffectsPool")->AddComponent<EffectsPool>();

    auto* itemsPool = Child(root, "PlayerItemsPool")->AddComponent<PlayerItemsPool>();
    itemsPool->Template = MakeItem(tt);

    auto* chunkPool = Child(root, "ChunkPool")->AddComponent<ChunkPool>();
    auto* envPool = Child(root, "EnvironmentPool")->AddComponent<EnvironmentPool>();
    for (const EnvironmentTemplateData& e : assets.templates.environments) {
        auto* env = Child(tt, e.name)->AddComponent<Environment>();
        env->environmentType = e.environmentType;
        envPool->templates.emplace_back(env);
    }
    auto* objectsPool = Child(root, "LevelObjectsPool")->AddComponent<LevelObjectsPool>();
    for (const LevelObjectTemplateData& d : assets.templates.levelObjects)
        if (LevelObjectBase* object = MakeLevelObject(Child(tt, std::string(ToName(d.type))), d))
            objectsPool->templates.emplace_back(object);

    scene.generator = Child(root, "ChunkGenerator")->AddComponent<ChunkGenerator>();
    scene.generator->chunkPool = chunkPool;
    scene.generator->environmentPool = envPool;
    scene.generator->levelObjectsPool = objectsPool;
    for (const ChunkTemplateData& d : assets.templates.chunks) scene.generator->chunkTemplates.emplace_back(MakeChunk(tt, d));

    auto* player = Child(tt, "Player")->AddComponent<PlayerController>();
    player->jumpSet.crumbs = {"traygame", "traygame_jump"};
    player->landSet.crumbs = {"traygame", "traygame_landing"};

    Child(root, "PlayerInput")->AddComponent<PlayerInput>();
    BuildScreen(root, tt);

    engine::GameObject* managerObject = Child(root, "GameManager");
    scene.manager = managerObject->AddComponent<GameManager>();
    scene.manager->playerPrefab = player;
    scene.manager->startPoint = Child(root, "StartPoint", {0.f, ItemRadius, 0.f})->GetTransform();
    scene.manager->_collisionInvulnerabilityTimer = 1.5f;
    scene.manager->localGameConfig = assets.config;
    auto timings = std::make_shared<Minigames::Framework::MinigameBoosterTimmings>();
    for (const BoosterTimingData& row : assets.templates.timings)
        timings->BoosterTimings.push_back({row.name, 0, row.duration, row.cooldown});
    scene.manager->minigameBoosterTimmings = timings;
    for (const BoosterTemplateData& d : assets.templates.boosters) scene.manager->BoosterActorsTemplates.emplace_back(MakeBooster(tt, d));
    engine::GameObject* roots[] = {scene.root};
    scene.container->RebuildDependancies(roots);
    return scene;
}

void StartTrayScene(TrayScene& scene)
{
    scene.container->Load();
    scene.container->DependancyStart();
}

void RegisterTrayGameScene()
{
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
