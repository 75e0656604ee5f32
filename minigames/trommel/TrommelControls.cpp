#include "minigames/trommel/TrommelControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Nozzle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TrommelGame {

// ---- NozzleFollower

void NozzleFollower::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.gameManager = container->GetService<GameManager>();
    if (run_.gameManager)
        run_.gameManager->Nozzle()
            .AsObservable()
            .Subscribe([this](NozzleBase* n) { run_.nozzle = n; })
            .AddTo(*lifetime);
}

// ---- buttons

void TrommelUI2SidedControls::Press(engine::Image* image, bool& flag)
{
    if (image) image->SetColor(data.pressedColor);
    flag = true;
}

void TrommelUI2SidedControls::Release(engine::Image* image, bool& flag)
{
    if (image) image->SetColor(data.defaultColor);
    if (flag) anyUnpressed = true;
    flag = false;
}

void TrommelUI2SidedControls::Update()
{
    NozzleBase* nozzle = Nozzle();
    if (!nozzle) return;
    if (leftPressed != rightPressed) {
        nozzle->data.moveTargetSpeed = nozzle->data.moveMaxSpeed;
        nozzle->OnTouchMove(rightPressed);
    }
    if (anyUnpressed) {
        nozzle->data.smoothedMoveSpeed = nozzle->data.moveTargetSpeed = nozzle->data.moveMinSpeed;
        nozzle->data.moveAccel = 0.f;
        anyUnpressed = false;
    }
}

// ---- arc slider

void TrommelUIArcControlsOrigin::Awake() { originBaseDir = GetTransform()->Right(); }

void TrommelUIArcControlsOrigin::Start()
{
    points.clear();
    for (int i = 0; i <= data.segments; ++i) {
        const float a = glm::radians(20.f + 360.f / float(std::max(data.segments, 1)) * float(i));
        points.emplace_back(std::sin(a) * data.xradius, std::cos(a) * data.yradius, 0.f);
    }
}

float TrommelUIArcControlsOrigin::Radius() const
{
    return GetTransform()->TransformVector({data.xradius, 0.f, 0.f}).x;
}

void TrommelUIArcControls::Awake()
{
    ctrlOrigin = engine::Object::FindObjectOfType<TrommelUIArcControlsOrigin>(true);
    if (TrommelUIArcControlsOrigin* origin = ctrlOrigin.Get()) strlRadius = origin->Radius();
}

bool TrommelUIArcControls::Control(const glm::vec3& dir)
{
    const glm::vec3 base = ctrlOrigin ? ctrlOrigin->originDir() : glm::vec3(1.f, 0.f, 0.f);
    const glm::vec3 forward = GetTransform()->Forward();
    const glm::vec3 start = glm::angleAxis(glm::radians(-data.controlDegRange / 2.f), forward) * base;
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(start), glm::normalize(dir)), -1.f, 1.f)));
    const glm::vec3 cross = glm::cross(start, dir);
    const float side = glm::length(cross) > 0.f ? glm::normalize(cross).z : 0.f;
    const bool beyond = angle > data.controlDegRange && side > 0.f;
    const float percent = beyond ? 1.f : (side < 0.f ? 0.f : std::clamp(angle / data.controlDegRange, 0.f, 1.f));
    if (NozzleBase* nozzle = Nozzle()) nozzle->PosPercent(percent);
    return side < 0.f || beyond;
}

void TrommelUIArcControls::OnCircleDrag(TrommelUIArcControlCircle* circle, const glm::vec2& position)
{
    TrommelUIArcControlsOrigin* origin = ctrlOrigin.Get();
    if (!circle || !origin) return;
    const glm::vec3 o = origin->GetTransform()->Position();
    const glm::vec3 handle = circle->GetTransform()->Position();
    strlRadius = glm::length(handle - o);
    const glm::vec2 centre{o.x, o.y};
    glm::vec2 d = position - centre;
    // A finger exactly on the centre has no direction to normalize.
    if (glm::length(d) <= 0.f) return;
    d = glm::normalize(d);
    // Outside the arc the aim has already gone to the end, while the handle stays where it was.
    if (Control({d.x, d.y, 0.f})) return;
    circle->GetTransform()->SetPosition({centre.x + d.x * strlRadius, centre.y + d.y * strlRadius, 0.f});
}

void TrommelUIArcControlCircle::OnDrag(const glm::vec2& screenPosition)
{
    if (auto* control = engine::Object::FindObjectOfType<TrommelUIArcControls>()) control->OnCircleDrag(this, screenPosition);
}

// ---- finger touch

void TrommelUIFingerTouchControl::OnEnable()
{
    touchRun_.touchOrigin = {float(engine::Screen::Width()) / 2.f, float(engine::Screen::Height()) / 2.f};
    touchRun_.touches.Clear();
    engine::TouchGestures::OnTouchDown()
        .Subscribe([this](const engine::GestureTouch& t) { Control(t.position - touchRun_.touchOrigin); })
        .AddTo(touchRun_.touches);
}

void TrommelUIFingerTouchControl::OnDisable()
{
    touchRun_.touches.Clear();
}

void TrommelUIFingerTouchControl::Control(const glm::vec2& dir)
{
    if (NozzleBase* nozzle = Nozzle()) nozzle->RotateDir({dir.x, dir.y, 0.f});
}

// ---- free joystick

float TrommelUIFreeJoystickControl::ScreenPointsFromMillimeters(float mm) { return mm / 25.4f * engine::Screen::Dpi(); }
// The inverse of the conversion above: at 254 dots per inch, 100 points are 10 millimetres.
float TrommelUIFreeJoystickControl::ScreenMillimetersFromPoints(float points)
{
    const float dpi = engine::Screen::Dpi();
    return dpi > 0.f ? points / dpi * 25.4f : 0.f;
}

void TrommelUIFreeJoystickControl::OnEnable()
{
    joystickRun_.touches.Clear();
    engine::TouchGestures::OnTouchStart()
        .Subscribe([this](const engine::GestureTouch& t) { OnTouchStart(t); })
        .AddTo(joystickRun_.touches);
    engine::TouchGestures::OnTouchDown()
        .Subscribe([this](const engine::GestureTouch& t) { OnTouchDown(t); })
        .AddTo(joystickRun_.touches);
    engine::TouchGestures::OnTouchUp()
        .Subscribe([this](const engine::GestureTouch& t) { OnTouchUp(t); })
        .AddTo(joystickRun_.touches);
}

void TrommelUIFreeJoystickControl::OnDisable()
{
    joystickRun_.touches.Clear();
}

void TrommelUIFreeJoystickControl::Control(float turnAmount)
{
    if (NozzleBase* nozzle = Nozzle()) nozzle->PosPercent(turnAmount);
}

void TrommelUIFreeJoystickControl::OnTouchStart(const engine::GestureTouch& touch)
{
    if (!Nozzle() || joystickRun_.activeFinger != -1) return;
    const float r = ScreenPointsFromMillimeters(data.controlRadiusMillimeters);
    const float a = NozzleBase::GetPosPercent();
    const float side = a >= 0.5f ? 1.f : -1.f;
    joystickRun_.touchOrigin = touch.position - glm::vec2(side * r * std::abs(2.f * a - 1.f), 0.f);
    joystickRun_.activeFinger = touch.fingerIndex;
}

void TrommelUIFreeJoystickControl::OnTouchDown(const engine::GestureTouch& touch)
{
    if (touch.fingerIndex != joystickRun_.activeFinger || joystickRun_.activeFinger == -1) return;
    const float r = ScreenPointsFromMillimeters(data.controlRadiusMillimeters);
    joystickRun_.touchOrigin.y = touch.position.y;
    const float dx = touch.position.x - joystickRun_.touchOrigin.x;
    if (std::abs(dx) > r) joystickRun_.touchOrigin.x = touch.position.x - (dx > 0.f ? r : -r);
    // A radius of zero (a device without a density) steers to the side the finger lies on.
    const float turn = r > 0.f ? std::clamp(dx / r, -1.f, 1.f) : (dx > 0.f ? 1.f : (dx < 0.f ? -1.f : 0.f));
    Control((turn + 1.f) * 0.5f);
}

void TrommelUIFreeJoystickControl::OnTouchUp(const engine::GestureTouch& touch)
{
    if (touch.fingerIndex == joystickRun_.activeFinger) Release();
}

void TrommelUIFreeJoystickControl::Release()
{
    joystickRun_.touchOrigin = {0.f, 0.f};
    joystickRun_.activeFinger = -1;
}

void TrommelUIFreeJoystickControl::Update()
{
    if (joystickRun_.activeFinger == -1) return;
    const bool noTouch = engine::Input::TouchCount() == 0 && !engine::Input::GetMouseButton(0);
    if (noTouch || engine::Time::TimeScale() < std::numeric_limits<float>::min()) Release();
}

// ---- visual switcher

void TrommelVisualSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    if (auto* manager = container->GetService<GameManager>())
        manager->Mode().AsObservable().Subscribe([this](Minigames::Framework::MinigameMode m) { SetGameMode(m); }).AddTo(*lifetime);
}

void TrommelVisualSwitcher::SetGameMode(Minigames::Framework::MinigameMode mode)
{
    auto it = std::find_if(data.modesSettings.begin(), data.modesSettings.end(),
                           [&](const ModeSettings& s) { return s.Mode == mode; });
    if (it == data.modesSettings.end()) return;
    if (engine::MeshFilter* f = data.insideMeshFilter.Get()) f->SetSharedMesh(it->InsideMesh.Get());
    if (engine::MeshRenderer* r = data.insideMeshRenderrer.Get()) r->SetSharedMaterial(it->Material.Get());
    if (engine::MeshRenderer* r = data.outsideMeshRenderrer.Get()) r->SetSharedMaterial(it->Material.Get());
    if (engine::MeshFilter* f = data.backgroundMeshFilter.Get()) f->SetSharedMesh(it->backgroundMesh.Get());
    if (engine::MeshRenderer* r = data.backgroundMeshRenderrer.Get())
        r->SetSharedMaterial(it->backgroundMaterial.Get());
}

} // namespace TrommelGame
