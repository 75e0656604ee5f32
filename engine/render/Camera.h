#pragma once
// A camera component: perspective or orthographic projection from its transform (looking along
// its forward axis, left-handed like every transform), viewport rectangle, depth order, clear
// colour, culling mask and an optional render-texture target, plus conversions between world,
// viewport (0..1) and screen (pixels from the bottom-left) points. Camera::Main() is the first
// enabled camera tagged "MainCamera".

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class RenderTexture;

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera() = default;
    // Defaulted where RenderTexture is complete (a Ref copy needs the whole type).
    Camera(const Camera& other);

    void OnEnable() override;
    void OnDisable() override;

    // First enabled camera tagged "MainCamera"; null when none.
    static Camera* Main();
    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();
    static int AllCamerasCount() { return static_cast<int>(AllCameras().size()); }

    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    // Vertical, degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    // Half the viewport height in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float d) { _near = d; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float d) { _far = d; }
    // Width / height; follows the target size until set, ResetAspect follows it again.
    float Aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0.f; }
    // Normalised viewport rectangle on the target (default the whole target).
    const Rect& ViewportRect() const { return _rect; }
    void SetViewportRect(const Rect& r) { _rect = r; }
    // Cameras draw in ascending depth.
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    const Color& BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& c) { _backgroundColor = c; }
    // Bit per object layer; objects on a layer whose bit is clear are not drawn.
    int CullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    RenderTexture* TargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);

    // The pixel rectangle on its target (screen or texture).
    Rect PixelRect() const;
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }

    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 CameraToWorldMatrix() const;
    // Maps view space (z forward) to clip space with depth -1..1.
    glm::mat4 ProjectionMatrix() const;

    // z of the results: the distance in front of the camera along its forward axis.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // z of the input: the distance in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;

    // Renders this camera once into its target through the active back end (nothing without one).
    void Render();
    using RenderHandler = void (*)(Camera&);
    static void SetRenderHandler(RenderHandler handler);

private:
    bool _orthographic = false;
    float _fieldOfView = 60.f;
    float _orthographicSize = 5.f;
    float _near = 0.3f;
    float _far = 1000.f;
    float _aspect = 0.f;
    Rect _rect{0.f, 0.f, 1.f, 1.f};
    float _depth = 0.f;
    CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
    Color _backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 1.f};
    int _cullingMask = -1;
    Ref<RenderTexture> _targetTexture;
};

} // namespace engine
