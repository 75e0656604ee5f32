/*
 * Finds the root of a canvas hierarchy and fits its rect to the screen or to a plane in front of
 * its camera. Setters store a value and tell UISystem what is dirty; UpdateRootRect places the
 * rect again only if its inputs differ from the last placement. CanvasScaler supplies the scale
 * factor used there. CanvasGroup answers alpha and interaction queries by walking from a transform
 * up through its parents.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace engine {

namespace {

// Returns the first active and enabled T on the object, so the parent walks below treat disabled
// components as absent.
template <class T>
T* EnabledOn(const GameObject* go)
{
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        auto* c = FastCast<T>(go->GetComponentAt(i));
        if (c && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

} // namespace

// Here, where the camera it refers to is complete.
Canvas::Canvas(const Canvas& other) = default;

void Canvas::OnEnable()
{
    UISystem::EnsureInstalled();
    UISystem::RegisterCanvas(this);
    // Forgets the last placement: as long as Screen::Version() is not 0, the comparison in
    // UpdateRootRect fails and the rect is placed again.
    _placedScreen = 0;
    UpdateRootRect();
}

void Canvas::OnDisable() { UISystem::UnregisterCanvas(this); }

void Canvas::OnTransformParentChanged()
{
    _placedScreen = 0;
    UISystem::MarkHierarchyDirty();
}

void Canvas::SetRenderMode(RenderMode mode)
{
    _renderMode = mode;
    _placedScreen = 0;
    UISystem::MarkHierarchyDirty();
    UpdateRootRect();
}

Camera* Canvas::WorldCamera() const { return _worldCamera.Get(); }

void Canvas::SetWorldCamera(Camera* camera)
{
    _worldCamera = camera;
    _placedScreen = 0;
    UISystem::MarkHierarchyDirty();
    UpdateRootRect();
}

void Canvas::SetPlaneDistance(float d)
{
    _planeDistance = d;
    // The distance is not among the values UpdateRootRect compares, so without this reset a new
    // distance alone would be ignored.
    _placedScreen = 0;
    UpdateRootRect();
}

void Canvas::SetOverrideSorting(bool v)
{
    if (_overrideSorting == v) return;
    _overrideSorting = v;
    UISystem::MarkHierarchyDirty();
}

int Canvas::SortingOrder() const { return _sortingOrder; }

void Canvas::SetSortingOrder(int order)
{
    _sortingOrder = order;
    UISystem::MarkSortingDirty();
}

int Canvas::SortingLayerID() const { return _sortingLayerId; }

void Canvas::SetSortingLayerID(int id)
{
    _sortingLayerId = SortingLayer::IsValid(id) ? id : 0;
    UISystem::MarkSortingDirty();
}

const std::string& Canvas::SortingLayerName() const { return SortingLayer::IDToName(_sortingLayerId); }

void Canvas::SetSortingLayerName(std::string_view name) { SetSortingLayerID(SortingLayer::NameToID(name)); }

float Canvas::ScaleFactor() const
{
    const Canvas* root = RootCanvas();
    // Nested canvases report the root's factor, not their own; the recursion ends after one step
    // because a root is its own root.
    return root == this ? _scaleFactor : root->ScaleFactor();
}

void Canvas::SetScaleFactor(float scale)
{
    // Rejecting zero and negative scales protects the divisions by scale in UpdateRootRect.
    if (scale <= 0.f || scale == _scaleFactor) return;
    _scaleFactor = scale;
    UpdateRootRect();
}

bool Canvas::IsRootCanvas() const { return RootCanvas() == this; }

Canvas* Canvas::RootCanvas() const
{
    const Canvas* root = this;
    // Does not stop at the first hit, so the outermost enabled canvas wins; with none above, a
    // canvas is its own root, even when disabled.
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (Canvas* c = EnabledOn<Canvas>(t->GetGameObject())) root = c;
    return const_cast<Canvas*>(root);
}

Camera* Canvas::EventCamera() const
{
    const Canvas* root = RootCanvas();
    switch (root->_renderMode) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return root->_worldCamera.Get();
    case RenderMode::WorldSpace: return root->_worldCamera ? root->_worldCamera.Get() : Camera::Main();
    }
    return nullptr;
}

Rect Canvas::PixelRect() const
{
    if (const Camera* camera = EventCamera()) return camera->PixelRect();
    return {0.f, 0.f, float(Screen::Width()), float(Screen::Height())};
}

void Canvas::ForceUpdateCanvases() { UISystem::Update(); }

void Canvas::UpdateRootRect()
{
    if (!IsActiveAndEnabled() || _renderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
    RectTransform* rect = GetRectTransform();
    if (!rect) return;
    // A camera-mode canvas with no camera assigned gets null here and is placed like an overlay.
    const Camera* camera = _renderMode == RenderMode::ScreenSpaceCamera ? _worldCamera.Get() : nullptr;
    const float scale = _scaleFactor;
    if (!camera) {
        if (_placedScreen == Screen::Version() && _placedScale == scale && _placedCameraLens == 0.f) return;
        _placedScreen = Screen::Version();
        _placedScale = scale;
        _placedCameraLens = 0.f;
        const float w = float(Screen::Width()), h = float(Screen::Height());
        rect->SetAnchors(glm::vec2(0.f), glm::vec2(0.f));
        rect->SetPivot(glm::vec2(0.5f));
        // On a 1920x1080 screen with scale 2 the rect is 960x540 units at local scale 2, centred
        // on (960, 540), so it still covers the screen.
        rect->SetSizeDelta({w / scale, h / scale});
        rect->SetLocalScale(glm::vec3(scale));
        rect->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        rect->SetPosition({w * 0.5f, h * 0.5f, 0.f});
        return;
    }
    const glm::mat4 cameraMatrix = camera->CameraToWorldMatrix();
    // Both lens kinds share one cached number: the minus sign keeps an orthographic size of 60
    // apart from a 60 degree view, and overlay placement stores 0.
    const float lens = camera->Orthographic() ? -camera->OrthographicSize() : camera->FieldOfView();
    if (_placedScreen == Screen::Version() && _placedScale == scale && _placedCamera == cameraMatrix && _placedCameraLens == lens)
        return;
    _placedScreen = Screen::Version();
    _placedScale = scale;
    _placedCamera = cameraMatrix;
    _placedCameraLens = lens;
    const Rect pixels = camera->PixelRect();
    const float d = _planeDistance;
    // Height of the view at distance d, which for an orthographic camera does not depend on d.
    // Size 5 gives 10 world units; 1080 pixels at scale 2 are 540 canvas units, so one unit is 10
    // / 540, about 0.0185.
    const float worldHeight = camera->Orthographic() ? 2.f * camera->OrthographicSize()
                                                     : 2.f * d * std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    const float unitsHigh = pixels.height / scale;
    const float worldPerUnit = unitsHigh > 0.f ? worldHeight / unitsHigh : 1.f;
    rect->SetAnchors(glm::vec2(0.f), glm::vec2(0.f));
    rect->SetPivot(glm::vec2(0.5f));
    rect->SetSizeDelta({pixels.width / scale, pixels.height / scale});
    rect->SetLocalScale(glm::vec3(worldPerUnit));
    const Transform* ct = camera->GetTransform();
    rect->SetRotation(ct->Rotation());
    rect->SetPosition(ct->Position() + ct->Forward() * d);
}

// CanvasScaler ------------------------------------------------------------------------------------

void CanvasScaler::OnDisable()
{
    if (auto* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1.f);
}

void CanvasScaler::Handle()
{
    if (!IsActiveAndEnabled()) return;
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas() || canvas->GetRenderMode() == RenderMode::WorldSpace) return;
    float scale = 1.f;
    switch (_mode) {
    case ScaleMode::ConstantPixelSize: scale = _scaleFactor; break;
    case ScaleMode::ScaleWithScreenSize: {
        const Rect px = canvas->PixelRect();
        const float w = px.width, h = px.height;
        const float rx = _referenceResolution.x > 0.f ? w / _referenceResolution.x : 1.f;
        const float ry = _referenceResolution.y > 0.f ? h / _referenceResolution.y : 1.f;
        switch (_matchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float logW = std::log2(rx), logH = std::log2(ry);
            // Blending logarithms lets doubling and halving cancel out: rx 2 and ry 0.5 with match
            // 0.5 give logs 1 and -1, middle 0 and scale 1, where a plain average would give 1.25.
            scale = std::pow(2.f, logW + (logH - logW) * _match);
            break;
        }
        // The smaller ratio makes the canvas at least the reference size in both directions;
        // Shrink takes the larger, making it at most that size.
        case ScreenMatchMode::Expand: scale = std::min(rx, ry); break;
        case ScreenMatchMode::Shrink: scale = std::max(rx, ry); break;
        }
        break;
    }
    case ScaleMode::ConstantPhysicalSize: scale = Screen::Dpi() / (_spriteDpi > 0.f ? _spriteDpi : 96.f); break;
    }
    canvas->SetScaleFactor(scale);
    canvas->SetReferencePixelsPerUnit(_referencePixelsPerUnit);
}

// CanvasGroup -------------------------------------------------------------------------------------

void CanvasGroup::SetAlpha(float alpha) { _alpha = alpha < 0.f ? 0.f : (alpha > 1.f ? 1.f : alpha); }

void CanvasGroup::SetInteractable(bool v)
{
    if (_interactable == v) return;
    _interactable = v;
    Changed(false);
}

void CanvasGroup::SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }

void CanvasGroup::SetIgnoreParentGroups(bool v)
{
    if (_ignoreParentGroups == v) return;
    _ignoreParentGroups = v;
    Changed(false);
}

// Notifies the active UI components on this object and all its descendants. The walk does not stop
// at nested groups that ignore their parents, so handlers may run where nothing changed.
void CanvasGroup::Changed(bool hierarchy)
{
    if (hierarchy) UISystem::MarkHierarchyDirty();
    // Selectables below show their disabled state.
    struct Walk {
        static void Down(GameObject* go)
        {
            for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
                auto* ui = FastCast<UIBehaviour>(go->GetComponentAt(i));
                if (ui && ui->IsActiveAndEnabled()) ui->OnCanvasGroupChanged();
            }
            Transform* t = go->GetTransform();
            for (int i = 0; i < t->ChildCount(); ++i) Down(t->GetChild(i)->GetGameObject());
        }
    };
    Walk::Down(GetGameObject());
}

float CanvasGroup::EffectiveAlpha(const Transform* transform)
{
    float alpha = 1.f;
    for (const Transform* t = transform; t; t = t->Parent()) {
        const CanvasGroup* g = EnabledOn<CanvasGroup>(t->GetGameObject());
        if (!g) continue;
        // Applied before the ignore check, so a group that ignores its parents still counts
        // itself: 0.5 inside 0.5 gives 0.25, or 0.5 if the inner group ignores parents.
        alpha *= g->_alpha;
        if (g->_ignoreParentGroups) break;
    }
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const Transform* transform)
{
    for (const Transform* t = transform; t; t = t->Parent()) {
        const CanvasGroup* g = EnabledOn<CanvasGroup>(t->GetGameObject());
        if (!g) continue;
        // One blocking group is enough, and it is tested before the break, so ignoring parents
        // does not lift a group's own block.
        if (!g->_interactable) return false;
        if (g->_ignoreParentGroups) break;
    }
    return true;
}

} // namespace engine
