#pragma once
// Canvas: the root of a drawn UI tree. A root canvas in screen space fills the screen (its rect is
// the screen size divided by the scale factor, one canvas unit = scale factor pixels): overlay
// canvases draw on top of everything, camera canvases sit in front of their world camera (without
// one they behave as overlay), world-space canvases are placed like any object and seen through
// their world camera (or the main camera). Nested canvases join their parent's drawing unless they
// override sorting; sorting layer, then sorting order, then creation order decide which canvas
// covers which, and ray casts follow the same order.
//
// CanvasScaler sets a root canvas's scale factor from the screen (constant, or scaled to a
// reference resolution); CanvasGroup fades, disables and makes click-through everything under it.

#include "engine/core/Fresh.h"
#include "engine/render/Rect.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/glm.hpp>

#include <string_view>

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public UIBehaviour {
public:
    Canvas() = default;
    Canvas(const Canvas& other);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera);
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float d);
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool v);
    int SortingOrder() const;
    void SetSortingOrder(int order);
    int SortingLayerID() const;
    void SetSortingLayerID(int id);
    const std::string& SortingLayerName() const;
    void SetSortingLayerName(std::string_view name);
    // Root canvases only; nested canvases read their root's.
    float ScaleFactor() const;
    void SetScaleFactor(float scale);
    float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v) { _referencePixelsPerUnit = v; }

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // The camera that sees this canvas (null: screen overlay).
    Camera* EventCamera() const;
    // The canvas's area on the screen in pixels.
    Rect PixelRect() const;

    // Runs what the end of the frame would: canvas rects, pending layouts, draw order.
    static void ForceUpdateCanvases();

    // For the UI system: places a screen-space root canvas (cheap when nothing changed).
    void UpdateRootRect();

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> _worldCamera;
    float _planeDistance = 100.f;
    bool _overrideSorting = false;
    int _sortingOrder = 0;
    int _sortingLayerId = 0;
    float _scaleFactor = 1.f;
    float _referencePixelsPerUnit = 100.f;
    // What the root rect was last placed from.
    Fresh<unsigned> _placedScreen;
    Fresh<float> _placedScale;
    Fresh<glm::mat4, engine::Real(0.f)> _placedCamera;
    Fresh<float> _placedCameraLens;
};

class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler& other) = default;

    void OnEnable() override { Handle(); }
    void OnDisable() override;
    void Update() override { Handle(); }

    ScaleMode UiScaleMode() const { return _mode; }
    void SetUiScaleMode(ScaleMode m) { _mode = m; Handle(); }
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float s) { _scaleFactor = s > 0.01f ? s : 0.01f; Handle(); }
    const glm::vec2& ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const glm::vec2& r) { _referenceResolution = r; Handle(); }
    ScreenMatchMode GetScreenMatchMode() const { return _matchMode; }
    void SetScreenMatchMode(ScreenMatchMode m) { _matchMode = m; Handle(); }
    // 0 matches the width, 1 the height (logarithmic blend between).
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m) { _match = m < 0.f ? 0.f : (m > 1.f ? 1.f : m); Handle(); }
    float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v) { _referencePixelsPerUnit = v; Handle(); }
    // Dots per inch the physical mode assumes for the canvas.
    float DefaultSpriteDpi() const { return _spriteDpi; }
    void SetDefaultSpriteDpi(float v) { _spriteDpi = v; Handle(); }

    // Applies the scale to the canvas on its object (root canvases only).
    void Handle();

private:
    ScaleMode _mode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.f;
    glm::vec2 _referenceResolution{800.f, 600.f};
    ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _match = 0.f;
    float _referencePixelsPerUnit = 100.f;
    float _spriteDpi = 96.f;
};

class CanvasGroup : public UIBehaviour {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup& other) = default;

    void OnEnable() override { Changed(true); }
    void OnDisable() override { Changed(true); }
    void OnTransformParentChanged() override { Changed(true); }

    float Alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v);
    // Whether groups above are ignored for this subtree.
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v);

    // Product of the alphas of the enabled groups above `transform` (itself included).
    static float EffectiveAlpha(const class Transform* transform);
    // False when an enabled group above (itself included) is not interactable.
    static bool GroupsAllowInteraction(const class Transform* transform);

private:
    void Changed(bool hierarchy);

    float _alpha = 1.f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace engine
