#include "minigames/dropdown/DropDownCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "frame/WNXLogger.h"

namespace DropDownGame {

void DropDownCameraController::FixedUpdate()
{
    if (!data.m_playerObject) return;
    engine::Transform* rig = GetTransform();
    const glm::vec3 at = rig->Position();
    const float follow = data.m_playerObject->GetTransform()->Position().y + data.m_camOffset.y;
    if (at.y > follow) rig->SetPosition({at.x, follow, at.z});
}

void DropDownCameraController::CamShake()
{
    if (!data.m_camObjectMain) {
        WNXLogger::LogWarning(GetGameObject()->Name() + " DropDownCameraController: m_camObject is null!", this);
        return;
    }
    if (run_.m_isShaking) return;
    run_.m_isShaking = true;
    StartCoroutine(Shake(data.m_camShakeDuration));
}

engine::Routine DropDownCameraController::Shake(float shakeTime)
{
    if (!data.m_camObjectMain) co_return;
    engine::Transform* cam = data.m_camObjectMain->GetTransform();
    const glm::vec3 rest = cam->LocalPosition();
    const double end = engine::Time::UnscaledTime() + double(shakeTime);
    while (engine::Time::UnscaledTime() < end) {
        const float u = engine::Random::Value(), v = engine::Random::Value();
        cam->SetLocalPosition({data.m_camShakePower * (2.f * u - 1.f), data.m_camShakePower * (2.f * v - 1.f), rest.z});
        co_await engine::WaitForNextFrame();
    }
    cam->SetLocalPosition(rest);
    run_.m_isShaking = false;
}

void FollowDampData::SetPositionOffsets()
{
    if (FollowTransform) InitialPos = FollowTransform->Position();
}

void DropDownCameraFollowDamp::InitCamera()
{
    if (!data.mainCamTransform)
        if (engine::Camera* camera = engine::Camera::Main()) data.mainCamTransform = camera->GetTransform();
    if (data.mainCamTransform) run_.cameraInitialY = data.mainCamTransform->Position().y;
    InitFollowDampItems();
    run_.isInitComplete = true;
}

void DropDownCameraFollowDamp::InitFollowDampItems()
{
    for (FollowDampData& entry : data.dampFollowData) entry.SetPositionOffsets();
}

void DropDownCameraFollowDamp::FollowCamera()
{
    if (!run_.isInitComplete || !data.mainCamTransform) return;
    const float descent = data.mainCamTransform->Position().y - run_.cameraInitialY;
    for (const FollowDampData& entry : data.dampFollowData)
        if (entry.FollowTransform) entry.FollowTransform->SetPosition(entry.InitialPos + glm::vec3(0.f, entry.DampAmount * descent, 0.f));
}

void CloudMovement::Awake()
{
    run_.speed = engine::Random::Range(data.minSpeed, data.maxSpeed);
}

void CloudMovement::Update()
{
    engine::Transform* t = GetTransform();
    glm::vec3 at = t->LocalPosition() + glm::vec3(run_.speed * engine::Time::DeltaTime(), 0.f, 0.f);
    if (at.x > data.repositionXAt) at.x = -data.repositionXAt;
    t->SetLocalPosition(at);
}

} // namespace DropDownGame
