#include "ui/DevelopmentComponents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "ui/DebugMinigameRun.h"
#include "ui/LoadingManager.h"

#include <algorithm>
#include <climits>

namespace MinigameCommons {

void FPSCounter::Start()
{
    if (!data.messageBoxCamera) return;
    if (run_.sceneChanged) engine::SceneManager::ActiveSceneChanged().Remove(*run_.sceneChanged);
    engine::Ref<FPSCounter> self(this);
    run_.sceneChanged = engine::SceneManager::ActiveSceneChanged().Add([self](engine::Scene*, engine::Scene*) {
        if (FPSCounter* counter = self.Get()) counter->StartCoroutine(counter->NarrowMessageBoxCamera());
    });
}

void FPSCounter::OnDestroy()
{
    if (run_.sceneChanged) engine::SceneManager::ActiveSceneChanged().Remove(*run_.sceneChanged);
    run_.sceneChanged.reset();
}

engine::Routine FPSCounter::NarrowMessageBoxCamera()
{
    co_await engine::WaitForSeconds(static_cast<float>(MessageBoxCameraDelaySeconds));
    if (engine::Camera* camera = data.messageBoxCamera.Get()) {
        const int layer = engine::Layers::NameToLayer("MessageBox");
        if (layer >= 0) camera->SetCullingMask(1 << layer);
    }
}

void FPSCounter::Update()
{
    if (data.frameRange <= 0) data.frameRange = 1;
    if (run_.fpsBuffer.size() != static_cast<std::size_t>(data.frameRange)) {
        run_.fpsBuffer.assign(static_cast<std::size_t>(data.frameRange), 0);
        run_.fpsBufferIndex = 0;
    }
    const float dt = engine::Time::UnscaledDeltaTime();
    // A frame of no measurable length has no rate: it adds no sample and no time.
    if (!(dt > 0.f)) return;
    const float rate = 1.f / dt;
    run_.fpsBuffer[static_cast<std::size_t>(run_.fpsBufferIndex)] =
        rate >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(rate);
    if (++run_.fpsBufferIndex >= data.frameRange) run_.fpsBufferIndex = 0;

    long long sum = 0;
    int highest = INT_MIN, lowest = INT_MAX;
    for (int v : run_.fpsBuffer) {
        sum += v;
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
    }
    run_.highestFPS = highest;
    run_.lowestFPS = lowest;
    run_.averageFPS = static_cast<int>(sum / data.frameRange);

    run_.currentUpdateElapsed += dt;
    if (run_.currentUpdateElapsed >= data.currentUpdateInterval) {
        run_.currentUpdateElapsed = 0.f;
        run_.currentFPS = run_.fpsBuffer[static_cast<std::size_t>(run_.fpsBufferIndex)];
    }
}

void DebugHelper::Awake()
{
    // The first helper outlives scene changes, so a scene that brings its own copy has that copy
    // remove itself.
    if (_instance && _instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    engine::Object::DontDestroyOnLoad(GetGameObject());
}

void DebugHelper::Update()
{
    if constexpr (!IsDevelopmentBuild) return;
    // A duplicate still waiting for its destruction must not answer the key as well.
    if (_instance.Get() != this) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) ReloadScene();
}

void DebugHelper::ReloadScene()
{
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    auto* loader = engine::Object::FindObjectOfType<LoadingManager>();
    if (!scene || !loader) return;
    // Kept in a member so that the loading task outlives this call.
    _reload.emplace(loader->LoadScene(scene->Name(), LoadingViewData{}));
}

void DevPages::ShowPage(int index)
{
    // Empty references are skipped but still take up an index.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (engine::GameObject* page = pages[i].Get()) page->SetActive(static_cast<int>(i) == index);
}

void Spawner::OnEnable()
{
    // The zero check keeps a second enable from drawing the buttons twice.
    if constexpr (IsDevelopmentBuild)
        if (_pass == 0) _pass = engine::DevGui::AddPass([this] { OnGUI(); });
}

void Spawner::OnDisable()
{
    if (_pass != 0) engine::DevGui::RemovePass(_pass);
    _pass = 0;
}

void Spawner::OnGUI()
{
    engine::GameObject* selected = index >= 0 && index < static_cast<int>(TextFloat.size()) ? TextFloat[index].Get() : nullptr;
    engine::DevGui::Label({10.f, 10.f, 300.f, 30.f}, "Floating Text : " + (selected ? selected->Name() : std::string()));
    if (engine::DevGui::Button({10.f, 50.f, 180.f, 30.f}, "Floating Text")) index = 0;
    if (engine::DevGui::Button({10.f, 85.f, 180.f, 30.f}, "Floating text with object")) index = 1;
    if (engine::DevGui::Button({10.f, 120.f, 180.f, 30.f}, "3D text")) index = 2;
}

void Spawner::Update()
{
    if constexpr (!IsDevelopmentBuild) return;
    if (!engine::Input::GetMouseButtonDown(0)) return;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const glm::vec2 pointer = engine::Input::MousePosition();
    const engine::Ray ray = camera->ScreenPointToRay(glm::vec3(pointer, 0.f));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, MaxRayDistance)) return;
    if (index < 0 || index >= static_cast<int>(TextFloat.size()) || !TextFloat[index]) return;
    engine::GameObject* copy = engine::Object::Instantiate(TextFloat[index].Get(), hit.point, glm::quat(1.f, 0.f, 0.f, 0.f));
    engine::Object::Destroy(copy, LifeTime);
    _lastSpawned = copy;
    if (auto* text = copy->GetComponentInChildren<IDebugFloatingText>(true))
        text->SetText("+" + std::to_string(engine::Random::Range(MinPoints, MaxPoints + 1)));
}

void DebugMenuController::Awake() { _instance = this; }

void DebugMenuController::OnDebugButtonClicked()
{
    run_.isShowingDebugInfo = !run_.isShowingDebugInfo;
    for (const engine::Ref<engine::Text>& text : {data.platformInfoText, data.arrowInfoText})
        if (engine::Text* label = text.Get()) label->GetGameObject()->SetActive(run_.isShowingDebugInfo);
}

void DebugMenuController::UpdateDebugInfo(const std::string& platformName, const std::string& arrowName)
{
    if (engine::Text* label = data.platformInfoText.Get()) label->SetText(platformName);
    if (engine::Text* label = data.arrowInfoText.Get()) label->SetText(arrowName);
}

} // namespace MinigameCommons
