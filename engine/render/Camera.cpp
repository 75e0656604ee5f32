/*
 * Keeps a list of enabled cameras and converts points between world, viewport and screen space.
 * World points pass through the view and projection matrices to viewport coordinates, then through
 * the pixel rectangle to the screen; the inverse path goes back the same way. Matrices are rebuilt
 * from the transform and settings on each call, so changes take effect at once.
 */
#include "engine/render/Camera.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

namespace {

// Live Cameras of this run; an engine reset drops the list with the context.
struct CamerasRegistry {
    // Non-owning pointers: OnDisable has to remove a camera before it is destroyed.
    std::vector<Camera*> items;
};

std::vector<Camera*>& Cameras()
{
    return EngineContext::Get<CamerasRegistry>().items;
}

// Held outside EngineContext, so an engine reset does not clear it.
Camera::RenderHandler g_renderHandler = nullptr;

} // namespace

Camera::Camera(const Camera& other) = default;

void Camera::OnEnable() { Cameras().push_back(this); }

void Camera::OnDisable() { std::erase(Cameras(), this); }

Camera* Camera::Main()
{
    for (Camera* c : Cameras())
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() { return Cameras(); }

RenderTexture* Camera::TargetTexture() const { return _targetTexture.Get(); }
void Camera::SetTargetTexture(RenderTexture* texture) { _targetTexture = texture; }

Rect Camera::PixelRect() const
{
    float w = float(Screen::Width()), h = float(Screen::Height());
    if (const RenderTexture* t = _targetTexture.Get()) {
        w = float(t->Width());
        h = float(t->Height());
    }
    // Clipping keeps the result inside the target: x 0.5 with width 1 on an 800-pixel-wide target
    // gives x 400, width 400.
    const Rect r = _rect.Intersect({0.f, 0.f, 1.f, 1.f});
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

float Camera::Aspect() const
{
    if (_aspect > 0.f) return _aspect;
    const Rect p = PixelRect();
    // A rectangle without height falls back to a square aspect, avoiding division by zero.
    return p.height > 0.f ? p.width / p.height : 1.f;
}

glm::mat4 Camera::CameraToWorldMatrix() const
{
    const Transform* t = GetTransform();
    // Only rotation and position enter the matrix, so the transform's scale does not distort the
    // view.
    glm::mat4 m = glm::mat4_cast(t->Rotation());
    m[3] = glm::vec4(t->Position(), 1.f);
    return m;
}

glm::mat4 Camera::WorldToCameraMatrix() const { return glm::inverse(CameraToWorldMatrix()); }

glm::mat4 Camera::ProjectionMatrix() const
{
    const float aspect = Aspect();
    if (_orthographic) {
        // Size 5 with aspect 2 spans -10..10 across and -5..5 up.
        const float h = _orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, _near, _far);
    }
    return glm::perspectiveLH_NO(glm::radians(_fieldOfView), aspect, _near, _far);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    const glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // In perspective, w is zero for a point level with the camera; the tiny substitute keeps the
    // division finite.
    const float w = clip.w != 0.f ? clip.w : 1e-6f;
    // Maps -1..1 to 0..1 but returns view-space z, the depth ViewportToWorldPoint needs to reverse
    // the conversion.
    return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, view.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const
{
    const Rect p = PixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const
{
    const Rect p = PixelRect();
    return {p.width != 0.f ? (s.x - p.x) / p.width : 0.f, p.height != 0.f ? (s.y - p.y) / p.height : 0.f, s.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const
{
    const float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f;
    glm::vec3 view;
    if (_orthographic) {
        view = {nx * _orthographicSize * Aspect(), ny * _orthographicSize, v.z};
    } else {
        // Half the view height at distance 1. With a 90 degree field of view it is 1, so the top
        // edge at z 10 lies 10 units above the axis.
        const float t = std::tan(glm::radians(_fieldOfView) * 0.5f);
        view = {nx * t * Aspect() * v.z, ny * t * v.z, v.z};
    }
    return glm::vec3(CameraToWorldMatrix() * glm::vec4(view, 1.f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const
{
    const glm::vec3 a = ViewportToWorldPoint({viewport.x, viewport.y, _near});
    // Two depths at the same viewport point give the direction for either projection: parallel
    // rays in orthographic, spreading ones in perspective. The ray starts on the near plane.
    const glm::vec3 b = ViewportToWorldPoint({viewport.x, viewport.y, _near + 1.f});
    return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const
{
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::Render()
{
    if (g_renderHandler) g_renderHandler(*this);
}

void Camera::SetRenderHandler(RenderHandler handler) { g_renderHandler = handler; }

} // namespace engine
