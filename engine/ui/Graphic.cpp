#include "engine/ui/Graphic.h"
#include "engine/ui/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

// Mesh, dirty flag, depth and canvas are not copied: they keep their defaults, so the copy counts
// as undrawn and builds its own mesh on its first update.
Graphic::Graphic(const Graphic& other)
    : UIBehaviour(other),
      _color(other._color),
      _raycastTarget(other._raycastTarget),
      _material(other._material),
      _tint(other._tint),
      _fadeAlpha(other._fadeAlpha)
{
    if (other._ownedMaterial) {
        _ownedMaterial = std::make_unique<Material>(*other._ownedMaterial);
        // Without this the copy would point at a material that dies with the original. If another
        // material was set after instantiating, the pointers differ and the copy goes on sharing
        // that one.
        if (other._material.Get() == other._ownedMaterial.get()) _material = _ownedMaterial.get();
    }
}

Graphic::~Graphic()
{
    if (_batch) UISystem::Forget(_batch, _slot, _slotGeneration);
}

void Graphic::OnEnable()
{
    UISystem::EnsureInstalled();
    if (_batch && UISystem::IsCurrent(_slotGeneration))
        _depth = _slot;
    else
        UISystem::MarkHierarchyDirty();
    SetAllDirty();
}

void Graphic::OnDisable()
{
    // The entry stays where it is and draws nothing while the graphic is off.
    _depth = -1;
    SetLayoutDirty();
}

void Graphic::OnTransformParentChanged()
{
    UISystem::MarkHierarchyDirty();
    SetAllDirty();
}

void Graphic::SetColor(const Color& color)
{
    if (_color == color) return;
    _color = color;
    SetVerticesDirty();
}

Material* Graphic::DefaultMaterial()
{
    // Created on first use and shared by all graphics whose material is null, so a change to it
    // shows on all of them.
    static auto* material = new Material("UI/Default", "Default UI Material");
    return material;
}

Material* Graphic::GetMaterial() const
{
    Material* m = _material.Get();
    return m ? m : DefaultMaterial();
}

void Graphic::SetMaterial(Material* material)
{
    _material = material;
    SetMaterialDirty();
}

Material* Graphic::InstantiateMaterial()
{
    // The copy is made before the assignment frees the old one, so a repeated call can copy from
    // the material already owned. Pointers returned by earlier calls are invalid afterwards.
    _ownedMaterial = std::make_unique<Material>(*GetMaterial());
    _ownedMaterial->SetName(GetMaterial()->Name() + " (Instance)");
    _material = _ownedMaterial.get();
    return _ownedMaterial.get();
}

void Graphic::CrossFadeColor(const Color& target, float, bool, bool useAlpha)
{
    // Without useAlpha the present alpha stays: a tint at alpha 0.5 sent to opaque red becomes red
    // at 0.5.
    _tint = useAlpha ? target : Color(target.r, target.g, target.b, _tint.a);
}

void Graphic::CrossFadeAlpha(float alpha, float, bool)
{
    _fadeAlpha = alpha;
}

Canvas* Graphic::GetCanvas() const
{
    // The walk starts at the graphic's own object, so a canvas beside it counts, and a disabled
    // canvas is passed over for the next one up.
    for (const Transform* t = GetTransform(); t; t = t->Parent()) {
        const GameObject* go = t->GetGameObject();
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            auto* canvas = FastCast<Canvas>(go->GetComponentAt(i));
            if (canvas && canvas->IsActiveAndEnabled()) return canvas;
        }
    }
    return nullptr;
}

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    if (RectTransform* rect = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void Graphic::Rebuild()
{
    // Passing the last scale back in means a changed scale can't be the reason for this rebuild.
    UpdateGeometry(_pixelScale);
}

void Graphic::UpdateGeometry(float pixelScale)
{
    const RectTransform* rect = GetRectTransform();
    const Rect r = rect ? rect->GetRect() : Rect();
    // The pixel scale counts only for graphics that use it, so zooming a canvas does not rebuild
    // plain quads.
    if (!_verticesDirty && r == _meshRect && (!UsesPixelScale() || pixelScale == _pixelScale) && !NeedsRebuild()) return;
    _pixelScale = pixelScale;
    _meshRect = r;
    _mesh.Clear();
    OnPopulateMesh(_mesh);
    GameObject* go = GetGameObject();
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* modifier = FastCast<IMeshModifier>(c);
        // Modifiers run in component order, each on the result of the one before, so reordering
        // the components can change the picture.
        if (modifier && c->IsActiveAndEnabled()) modifier->ModifyMesh(_mesh);
    }
    // Cleared last, so a SetVerticesDirty call made while the mesh is being filled does not cause
    // another rebuild.
    _verticesDirty = false;
}

void Graphic::OnPopulateMesh(VertexHelper& vh)
{
    const Rect r = GetPixelAdjustedRect();
    const Color32 c(_color);
    // Corners go bottom left, top left, top right, bottom right. The fixed indices below rely on
    // the mesh being empty on entry.
    vh.AddVert({r.x, r.y, 0.f}, c, {0.f, 0.f});
    vh.AddVert({r.x, r.YMax(), 0.f}, c, {0.f, 1.f});
    vh.AddVert({r.XMax(), r.YMax(), 0.f}, c, {1.f, 1.f});
    vh.AddVert({r.XMax(), r.y, 0.f}, c, {1.f, 0.f});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

bool Graphic::IsRaycastLocationValid(const glm::vec2&, const Camera*) const { return true; }

Rect Graphic::GetPixelAdjustedRect() const
{
    const RectTransform* rect = GetRectTransform();
    return rect ? rect->GetRect() : Rect();
}

void MaskableGraphic::SetMaskable(bool maskable)
{
    if (_maskable == maskable) return;
    _maskable = maskable;
    UISystem::MarkHierarchyDirty();
}

// Mesh effects ------------------------------------------------------------------------------------

void BaseMeshEffect::OnEnable() { SetGraphicDirty(); }
// The next rebuild passes over the disabled effect, which takes its vertices out of the mesh.
void BaseMeshEffect::OnDisable() { SetGraphicDirty(); }

Graphic* BaseMeshEffect::GetGraphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::SetGraphicDirty() const
{
    if (Graphic* g = GetGraphic()) g->SetVerticesDirty();
}

void Shadow::SetEffectColor(const Color& c)
{
    _effectColor = c;
    SetGraphicDirty();
}

void Shadow::SetEffectDistance(const glm::vec2& d)
{
    _effectDistance = glm::clamp(d, glm::vec2(-600.f), glm::vec2(600.f));
    SetGraphicDirty();
}

void Shadow::SetUseGraphicAlpha(bool use)
{
    _useGraphicAlpha = use;
    SetGraphicDirty();
}

// Puts the shadow where the originals were and moves the originals to the end, so they are drawn
// over it. The range must lie within the stream, which grows by end - start.
void Shadow::ApplyShadow(std::vector<UIVertex>& stream, Color32 color, std::size_t start, std::size_t end, float x, float y) const
{
    for (std::size_t i = start; i < end; ++i) {
        // Held by value because push_back may reallocate the stream.
        UIVertex v = stream[i];
        stream.push_back(v);
        v.position.x += x;
        v.position.y += y;
        Color32 c = color;
        // Scales the shadow's alpha by the vertex's own: 128 and 128 give 16384 / 255 = 64.
        if (_useGraphicAlpha) c.a = static_cast<std::uint8_t>((unsigned(c.a) * stream[i].color.a) / 255);
        v.color = c;
        stream[i] = v;
    }
}

void Shadow::ModifyMesh(VertexHelper& vh)
{
    if (!IsActive()) return;
    vh.GetUIVertexStream(_stream);
    ApplyShadow(_stream, Color32(_effectColor), 0, _stream.size(), _effectDistance.x, _effectDistance.y);
    // The stream already holds the originals, so keeping the old mesh would draw them twice.
    vh.Clear();
    vh.AddUIVertexTriangleStream(_stream);
}

void Outline::ModifyMesh(VertexHelper& vh)
{
    if (!IsActive()) return;
    vh.GetUIVertexStream(_stream);
    const Color32 c(_effectColor);
    const float dx = _effectDistance.x, dy = _effectDistance.y;
    std::size_t start = 0, end = _stream.size();
    ApplyShadow(_stream, c, start, end, dx, dy);
    // The originals now sit in the last part of the stream, and the next pass must shift those,
    // not the shadow just made. Six vertices grow to 12, 18, 24 and 30: four shadows, then the
    // originals on top.
    start = end;
    end = _stream.size();
    ApplyShadow(_stream, c, start, end, dx, -dy);
    start = end;
    end = _stream.size();
    ApplyShadow(_stream, c, start, end, -dx, dy);
    start = end;
    end = _stream.size();
    ApplyShadow(_stream, c, start, end, -dx, -dy);
    vh.Clear();
    vh.AddUIVertexTriangleStream(_stream);
}

} // namespace engine
