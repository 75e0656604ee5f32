#pragma once
// Base of everything a canvas draws: colour, raycast target, material, and a mesh in the rect's
// local space that is rebuilt only when marked dirty (colour, size, content). The canvas reads the
// mesh when it builds a frame's draw list; the event system ray casts against the rect. A
// MaskableGraphic is clipped by the masks above it.

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Rect.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VertexHelper.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class Canvas;
class Camera;
class Texture;
class RectTransform;

class Graphic : public UIBehaviour {
public:
    ~Graphic() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

    const Color& GetColor() const { return _color; }
    virtual void SetColor(const Color& color);
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // The material set on the graphic, else the shared default UI material.
    Material* GetMaterial() const;
    void SetMaterial(Material* material);
    // Gives the graphic a copy of its current material that it owns, and returns it.
    Material* InstantiateMaterial();
    static Material* DefaultMaterial();

    // The texture the mesh's texture coordinates refer to (null: untextured).
    virtual const Texture* MainTexture() const { return nullptr; }

    // Colour multiplied in at drawing (the selectable transitions write it); instant.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    // Alpha multiplied in at drawing; instant.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    const Color& TintColor() const { return _tint; }
    float FadeAlpha() const { return _fadeAlpha; }

    // Drawing order within its canvas (higher is drawn later, hit first); -1 when not drawn.
    int Depth() const { return _depth; }
    // The nearest enabled canvas above it (null when none).
    Canvas* GetCanvas() const;

    void SetAllDirty();
    void SetVerticesDirty() { _verticesDirty = true; }
    void SetMaterialDirty() {}
    // Marks the layout that uses this graphic's size (text or sprite size changed).
    void SetLayoutDirty();

    // Rebuilds the mesh now if it is dirty (the canvas does it before drawing).
    void Rebuild();
    // The mesh as last built, for drawing and tests.
    const VertexHelper& Mesh() const { return _mesh; }
    // Rebuilds when dirty, resized, or (for text) drawn at another pixel scale.
    void UpdateGeometry(float pixelScale);

    // Set by the UI system when it orders the canvas: the graphic's entry in `batch`, kept while
    // it is inactive so that showing it again needs no re-collection.
    void SetDrawInfo(UISystem::Batch* batch, int slot, Canvas* canvas, long long generation)
    {
        _batch = batch;
        _slot = slot;
        _slotGeneration = generation;
        _depth = IsActiveAndEnabled() ? slot : -1;
        _canvas = canvas;
    }

    // For graphics that take touches only on part of their rect.
    virtual bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) const;

    // The rect snapped as it is drawn (no snapping here: the rect itself).
    Rect GetPixelAdjustedRect() const;

protected:
    Graphic() = default;
    // Written out: a material the original owns is copied, and points the copy at its own copy.
    Graphic(const Graphic& other);

    virtual void OnPopulateMesh(VertexHelper& vh);
    // Whether the mesh depends on the pixel scale it is drawn at (text does).
    virtual bool UsesPixelScale() const { return false; }
    virtual bool NeedsRebuild() const { return false; }
    float PixelScale() const { return _pixelScale; }

private:
    Color _color = Color::White();
    bool _raycastTarget = true;
    Ref<Material> _material;
    std::unique_ptr<Material> _ownedMaterial;
    Color _tint = Color::White();
    float _fadeAlpha = 1.f;
    VertexHelper _mesh;
    bool _verticesDirty = true;
    Rect _meshRect;
    float _pixelScale = 1.f;
    int _depth = -1;
    int _slot = -1;
    long long _slotGeneration = -1;
    UISystem::Batch* _batch = nullptr;
    Canvas* _canvas = nullptr;
};

class MaskableGraphic : public Graphic {
public:
    bool Maskable() const { return _maskable; }
    void SetMaskable(bool maskable);

protected:
    MaskableGraphic() = default;
    MaskableGraphic(const MaskableGraphic& other) = default;

private:
    bool _maskable = true;
};

} // namespace engine
