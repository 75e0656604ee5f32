#include "minigames/dunkmaster/DunkMasterCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "minigames/dunkmaster/PlayerController.h"

#include <array>
#include <cmath>

namespace DunkMaster {

namespace {
float SignOf(float v) { return v >= 0.f ? 1.f : -1.f; }

// Damps each axis on its own. The velocity carries over between calls, so a caller must pass the
// same stored vector each frame.
glm::vec3 SmoothDamp3(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float time, float dt)
{
    return {engine::SmoothDamp(current.x, target.x, velocity.x, time, dt),
            engine::SmoothDamp(current.y, target.y, velocity.y, time, dt),
            engine::SmoothDamp(current.z, target.z, velocity.z, time, dt)};
}
} // namespace

// ---- follow

void CameraController::Start()
{
    const glm::vec3 rig = GetTransform()->Position();
    run_.startOffset = data.followTarget ? rig - data.followTarget->Position() : glm::vec3(0.f);
    run_.curFollow = rig;
}

void CameraController::LateUpdate()
{
    const float dt = engine::Time::DeltaTime();
    if (data.followTarget) {
        const glm::vec3 goal = data.followTarget->Position() + run_.startOffset;
        run_.curFollow.x =
            engine::SmoothDamp(run_.curFollow.x, goal.x, run_.followDampingVel.x, data.followDamping, dt);
        run_.curFollow.z =
            engine::SmoothDamp(run_.curFollow.z, goal.z, run_.followDampingVel.z, data.followDamping, dt);
        run_.curFollow.y = run_.startOffset.y;
        GetTransform()->SetPosition(run_.curFollow);
    }
    if (data.offsetRoot) {
        const PlayerController* player =
            data.followTarget ? data.followTarget->GetGameObject()->GetComponent<PlayerController>() : nullptr;
        const glm::vec3 m = player ? player->MoveDirection() : glm::vec3(0.f);
        const float a = player ? player->DirectionAngle() : 0.f;
        const float side = glm::dot(m, engine::QuatFromEuler({0.f, a, 0.f}) * glm::vec3(1.f, 0.f, 0.f));
        const float ahead = glm::dot(m, glm::vec3(0.f, 0.f, 1.f));
        const glm::vec3 goal{data.horOffsetCurve.Evaluate(std::abs(side)) * SignOf(side) * data.horizontalOffset,
                             data.vertOffsetCurve.Evaluate(std::abs(ahead)) * SignOf(ahead) * data.verticalOffset, 0.f};
        data.offsetRoot->SetLocalPosition(
            SmoothDamp3(data.offsetRoot->LocalPosition(), goal, run_.offsetDampingVel, data.offsetDamping, dt));
    }
    const float span = data.zoomThresholdRange.y - data.zoomThresholdRange.x;
    // The zoom reads no moving value: a fixed goal for fixed settings.
    const float t = span != 0.f ? std::clamp(-data.zoomThresholdRange.x / span, 0.f, 1.f) : 0.f;
    const float goal = data.zoomRange.x + (data.zoomRange.y - data.zoomRange.x) * t;
    run_.curZoom = engine::SmoothDamp(run_.curZoom, goal, run_.zoomDampingVel, data.zoomDamping, dt);
    if (data.zoomRoot) {
        glm::vec3 local = data.zoomRoot->LocalPosition();
        local.z = -run_.curZoom;
        data.zoomRoot->SetLocalPosition(local);
    }
}

// ---- placement

void CameraPositionController::Place()
{
    if (data.cameraPositions.empty()) return;
    const auto& chosen = data.cameraPositions[std::size_t(engine::Random::Range(0, int(data.cameraPositions.size())))];
    if (!chosen) return;
    if (data.cameraRoot) data.cameraRoot->SetPositionAndRotation(chosen->Position(), chosen->Rotation());
    const float yaw = chosen->EulerAngles().y;
    if (data.player) data.player->SetDirectionAngle(yaw);
    if (data.hint) data.hint->data.angleOffset = yaw;
}

// ---- the marker

void MoveMarkerController::Start()
{
    run_.player = GetComponentInParent<PlayerController>(true);
    if (run_.player) data.playerTransform = run_.player->GetTransform();
    GetTransform()->SetParent(nullptr, true);
}

void MoveMarkerController::Update()
{
    const GameController* game = GameController::instance.Get();
    if (!game || !game->IsGameStarted() || game->IsGameEnded()) return;
    const PlayerController* player = PlayerController::instance.Get();
    if (!player) return;
    run_.dir = player->TargetMoveDirection();
    engine::Transform* own = GetTransform();
    own->SetPosition(player->GetTransform()->Position() + run_.dir * data.distance);
    if (glm::length(run_.dir) > 0.001f) {
        // Forward, then up, then right, as the three settings follow each other: the last wins.
        const glm::vec3 up{0.f, 1.f, 0.f};
        const glm::vec3 right = glm::cross(run_.dir, up);
        const glm::vec3 r = SafeNormalize(right);
        if (r != glm::vec3(0.f)) {
            const glm::vec3 forward = glm::cross(r, up);
            own->SetRotation(glm::quat_cast(glm::mat3(r, up, forward)));
        }
    }
}

void MoveMarkerController::ApplyParams(float scale, float dist)
{
    if (dist >= 0.001f) data.distance = dist;
    if (scale >= 0.001f) GetTransform()->SetLocalScale(glm::vec3(scale));
}

// ---- the hint

void HintPointer::UpdateIconAngle()
{
    if (data.icon) data.icon->SetEulerAngles(glm::vec3(0.f));
}

void HintController::TryShowHint(engine::Transform* newHome, engine::GameObject* newPlayer)
{
    run_.home = newHome;
    run_.player = newPlayer;
    run_.shownAt = engine::Time::TimeSinceStart();
}

void HintController::Update()
{
    if (run_.player && !run_.home) return;
    engine::Camera* camera = engine::Camera::AllCamerasCount() > 0 ? engine::Camera::AllCameras().front() : nullptr;
    const engine::Renderer* renderer =
        run_.home ? run_.home->GetGameObject()->GetComponent<engine::Renderer>() : nullptr;
    const bool visible = camera && renderer && CameraUtility::IsObjectVisible(*camera, *renderer);
    if (run_.player && run_.home && !visible && run_.home->GetGameObject()->ActiveInHierarchy()) {
        if (data.pointer) data.pointer->GetGameObject()->SetActive(true);
        run_.shownAt = engine::Time::TimeSinceStart();
        const glm::vec3 v = run_.home->Position() - run_.player->GetTransform()->Position();
        const glm::vec3 forward = GetTransform()->Forward();
        const float lengths = glm::length(v) * glm::length(forward);
        const float g = lengths > 0.f ? glm::degrees(std::acos(std::clamp(glm::dot(v, forward) / lengths, -1.f, 1.f))) : 0.f;
        float a = data.angleOffset + 90.f + (v.x > 0.f ? -g : g);
        if (a > 270.f) a -= 360.f;
        if (data.container) data.container->SetEulerAngles({0.f, 0.f, a});
        if (data.pointer) {
            data.pointer->UpdateIconAngle();
            engine::Transform* p = data.pointer->GetTransform();
            const glm::vec3 c = data.container ? data.container->Position() : glm::vec3(0.f);
            const float w = float(engine::Screen::Width() / 2) * (a < 90.f ? 1.f : -1.f);
            const float h = float(engine::Screen::Height() / 2);
            const glm::vec3 at = p->Position();
            p->SetPosition({c.x + w, std::clamp(at.y, c.y - h, c.y + h), at.z});
        }
        return;
    }
    run_.home = nullptr;
    if (data.pointer) data.pointer->GetGameObject()->SetActive(false);
}

} // namespace DunkMaster

bool CameraUtility::IsObjectVisible(const engine::Camera& camera, const engine::Renderer& renderer)
{
    engine::Bounds local;
    // The unit box stands in when there is no mesh to replace it.
    local.extents = glm::vec3(0.5f);
    if (const auto* filter = renderer.GetGameObject()->GetComponent<engine::MeshFilter>())
        if (const engine::Mesh* mesh = filter->SharedMesh()) local = mesh->GetBounds();
    const glm::mat4 world = renderer.GetTransform()->LocalToWorldMatrix();
    const glm::mat4 clip = camera.ProjectionMatrix() * camera.WorldToCameraMatrix() * world;
    // The six planes against the eight corners: the box is out only when all corners lie outside
    // one plane.
    std::array<glm::vec4, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign{(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f};
        // Corners stay in clip space, undivided by w, so those behind the camera need no special
        // case. The bits of i pick the signs: 5 gives (+, -, +).
        corners[std::size_t(i)] = clip * glm::vec4(local.center + sign * local.extents, 1.f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.f, 1.f}) {
            // Inside means -w <= c <= w on the axis, edges included. The test errs towards
            // visible: a box beyond a corner of the view, yet not wholly outside any one plane,
            // still passes.
            bool allOut = true;
            for (const glm::vec4& c : corners)
                if (side * c[axis] <= c.w) {
                    allOut = false;
                    break;
                }
            if (allOut) return false;
        }
    }
    return true;
}
