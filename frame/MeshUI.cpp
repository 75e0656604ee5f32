#include "frame/MeshUI.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// tan of a side's angle as the geometry uses it: below 90 the side leans in by h / tan(angle),
// from 90 on by tan(angle - 90) * h. Angles that would divide by zero are kept just inside.
float SideTangent(float angle)
{
    angle = std::clamp(angle, 0.01f, 179.99f);
    // Never negative: 45 gives 1, 90 gives 0 and 135 gives 1. Callers divide by the first form and
    // multiply by the second.
    return angle < 90.f ? std::tan(angle * kDegToRad) : std::tan((angle - 90.f) * kDegToRad);
}

// Lets a mesh that is flat along an axis be divided by its size there: the divisor becomes 1
// instead of 0.
float NonZero(float v) { return v == 0.f ? 1.f : v; }

} // namespace

// MeshUiCache ------------------------------------------------------------------------------------

void MeshUiCache::Refresh(const engine::Mesh* m, bool withUv)
{
    // Compares the pointer alone, so changes made inside the same mesh are not picked up. The mesh
    // must not be null.
    if (m == mesh) return;
    mesh = m;
    colors = m->colors32;
    vertices = m->vertices;
    triangles = m->triangles;
    bounds = m->GetBounds();
    if (withUv) uv = m->uv;
}

engine::Color32 MeshUiCache::VertexColor(std::size_t i, const engine::Color& tint) const
{
    // A mesh with fewer colours than vertices gets the plain tint for the rest.
    if (i < colors.size()) return engine::Color32(engine::Color(colors[i]) * tint);
    return engine::Color32(tint);
}

void MeshUiCache::AddTriangles(engine::VertexHelper& vh) const
{
    const int count = static_cast<int>(vertices.size());
    // Indices are passed on unchanged, so the helper must have been empty before this mesh's
    // vertices were added in order. One or two left-over indices at the end are ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // An index outside the mesh would read past the vertex list when drawn.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        vh.AddTriangle(a, b, c);
    }
}

// MeshUI -----------------------------------------------------------------------------------------

bool MeshUI::IsLeftOfTheLine(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p)
{
    // Sign of a cross product: for a = (0, 0) and b = (0, 1), p = (1, 0) gives 1 and so true, p =
    // (-1, 0) gives -1 and so false. A point on the line gives false.
    return (b.y - a.y) * (p.x - a.x) - (b.x - a.x) * (p.y - a.y) > 0.f;
}

bool MeshUI::IsLocalPointInside(const glm::vec2& local) const
{
    const float a = local.x, b = local.y;
    const glm::vec2 &rU = run_.rightUpEdge, &rD = run_.rightDownEdge, &lU = run_.leftUpEdge, &lD = run_.leftDownEdge;
    return (a - rU.x) * (rD.y - rU.y) - (b - rU.y) * (rD.x - rU.x) > 0.f &&
           (a - lD.x) * (lU.y - lD.y) - (b - lD.y) * (lU.x - lD.x) > 0.f;
}

bool MeshUI::IsRaycastLocationValid(const glm::vec2& screenPoint, const engine::Camera* eventCamera) const
{
    const auto* rect = dynamic_cast<const engine::RectTransform*>(GetTransform());
    glm::vec2 local;
    if (!rect || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local))
        return false;
    return IsLocalPointInside(local);
}

void MeshUI::OnPopulateMesh(engine::VertexHelper& vh)
{
    vh.Clear();
    const engine::Mesh* mesh = data._mesh.Get();
    if (!mesh) return;
    run_.cache.Refresh(mesh, false);

    const glm::vec2 bSize = glm::vec2(run_.cache.bounds.Size()) * data._scale;
    const glm::vec2 bExtents = bSize * 0.5f;
    const engine::Rect r = GetPixelAdjustedRect();
    const float x = r.x, y = r.y, w = r.width, h = r.height;

    run_.leftDownEdge = {x, y};
    run_.leftUpEdge = {x, y + h};
    run_.rightUpEdge = {x + w, y + h};
    run_.rightDownEdge = {x + w, y};
    const float tR = SideTangent(data._rightAngle);
    const float tL = SideTangent(data._leftAngle);
    const bool rightSteep = std::clamp(data._rightAngle, 0.01f, 179.99f) < 90.f;
    const bool leftSteep = std::clamp(data._leftAngle, 0.01f, 179.99f) < 90.f;
    if (rightSteep)
        run_.rightDownEdge.x -= h / tR;
    else
        run_.rightUpEdge.x -= tR * h;
    if (leftSteep)
        run_.leftUpEdge.x += h / tL;
    else
        run_.leftDownEdge.x += tL * h;

    const engine::Color tint = GetColor();
    for (std::size_t i = 0; i < run_.cache.vertices.size(); ++i) {
        const glm::vec2 p = glm::vec2(run_.cache.vertices[i]) * data._scale + bExtents;
        float py = p.y;
        if (p.y > bExtents.y) py += h - bSize.y;
        float px;
        if (p.x > bExtents.x) {
            const float shift = rightSteep ? (h - py) / tR : tR * py;
            px = p.x + (w - bSize.x) - shift;
        } else {
            const float shift = leftSteep ? py / tL : tL * (h - py);
            px = p.x + shift;
        }
        engine::UIVertex v;
        v.position = {px + x, py + y, 0.f};
        v.color = run_.cache.VertexColor(i, tint);
        v.normal = glm::vec3(0.f);
        v.tangent = glm::vec4(0.f);
        vh.AddVert(v);
    }
    run_.cache.AddTriangles(vh);
}

// MeshUiImage ------------------------------------------------------------------------------------

void UI::UILibrary::MeshUiImage::OnPopulateMesh(engine::VertexHelper& vh)
{
    vh.Clear();
    const engine::Mesh* mesh = data._mesh.Get();
    if (!mesh) return;
    run_.cache.Refresh(mesh, true);
    const engine::Rect r = GetPixelAdjustedRect();
    const glm::vec3 size = run_.cache.bounds.Size();
    glm::vec2 f{r.width / NonZero(size.x), r.height / NonZero(size.y)};
    if (data._preserveAspectRation) f = glm::vec2(std::min(f.x, f.y));
    const glm::vec2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const engine::Color tint = GetColor();
    for (std::size_t i = 0; i < run_.cache.vertices.size(); ++i) {
        engine::UIVertex v;
        v.position = glm::vec3(glm::vec2(run_.cache.vertices[i]) * data._scale * f + center, 0.f);
        v.color = run_.cache.VertexColor(i, tint);
        v.uv0 = i < run_.cache.uv.size() ? run_.cache.uv[i] : glm::vec2(0.f);
        v.normal = glm::vec3(0.f);
        v.tangent = glm::vec4(0.f);
        vh.AddVert(v);
    }
    run_.cache.AddTriangles(vh);
}

// CanvasMeshRenderer -----------------------------------------------------------------------------

engine::Material* CanvasMeshRenderer::material() const
{
    return data.m_material ? data.m_material.Get() : GetMaterial();
}

glm::vec2 CanvasMeshRenderer::CalculateDimensions() const
{
    const engine::Mesh* m = data.mesh.Get();
    if (!m) return glm::vec2(0.f);
    const glm::vec3& e = m->GetBounds().extents;
    return {2.f * e.x * data.scale.x, 2.f * e.y * data.scale.y};
}

void CanvasMeshRenderer::OnPopulateMesh(engine::VertexHelper& vh)
{
    vh.Clear();
    engine::Mesh* m = data.mesh.Get();
    if (!IsEnabled() || !m) return;
    if (!run_.cached || run_.lastMeshName != m->Name()) {
        m->RecalculateBounds();
        m->RecalculateNormals();
        run_.positions = m->vertices;
        run_.normals = m->normals;
        run_.colours = m->colors32;
        run_.uv = m->uv;
        run_.indx = m->triangles;
        run_.lastMeshName = m->Name();
        run_.cached = true;
    }
    const glm::vec3 flip{data.flipX ? -1.f : 1.f, data.flipY ? -1.f : 1.f, data.flipZ ? -1.f : 1.f};
    const engine::Bounds& bounds = m->GetBounds();
    const glm::vec2 S{bounds.Size().x, bounds.Size().y};
    float cx = 0.f, cy = 0.f;
    if (data.RecenterPivot) {
        cx = S.x * bounds.center.x - S.x * 0.5f;
        cy = S.y * bounds.center.y - S.y * 0.5f;
    }
    const auto* rect = dynamic_cast<const engine::RectTransform*>(GetTransform());
    const engine::Rect r = rect ? rect->GetRect() : engine::Rect{};
    glm::vec3 s = data.scale;
    if (!data.IgnoreRectTransformScale) {
        s.x = r.width / NonZero(S.x);
        s.y = r.height / NonZero(S.y);
        s.z = (s.x + s.y) * 0.5f;
    }
    if (data.preserveAspect) s = glm::vec3(std::min({s.x, s.y, s.z}));
    run_.lastScale = s;
    const glm::vec2 pivot = rect ? rect->Pivot() : glm::vec2(0.5f);
    const glm::vec3 factor = flip * s;
    const engine::Color tint = GetColor();
    const bool perVertexColour = run_.colours.size() == run_.positions.size();
    const bool perVertexUv = run_.uv.size() == run_.positions.size();
    const int count = static_cast<int>(run_.positions.size());

    int n = 0;
    for (std::size_t t = 0; t + 2 < run_.indx.size(); t += 3) {
        if (run_.indx[t] < 0 || run_.indx[t + 1] < 0 || run_.indx[t + 2] < 0 || run_.indx[t] >= count ||
            run_.indx[t + 1] >= count || run_.indx[t + 2] >= count)
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto vi = static_cast<std::size_t>(run_.indx[t + k]);
            const glm::vec3& v = run_.positions[vi];
            glm::vec3 p = data.IgnoreRectTransformOffset
                              ? glm::vec3(v.x - (cx + data.offset.x), v.y - (cy + data.offset.y), v.z + data.offset.z)
                              : glm::vec3(v.x - (cx + S.x * pivot.x), v.y - (cy + S.y * pivot.y), v.z);
            engine::UIVertex out;
            out.position = p * factor;
            out.color = engine::Color32(perVertexColour ? tint * engine::Color(run_.colours[vi]) : tint);
            out.normal = (vi < run_.normals.size() ? run_.normals[vi] : glm::vec3(0.f)) * flip;
            out.uv0 = perVertexUv ? run_.uv[vi] : glm::vec2(0.f);
            out.uv1 = glm::vec2(0.f);
            out.tangent = glm::vec4(0.f);
            vh.AddVert(out);
        }
        vh.AddTriangle(n, n + 1, n + 2);
        n += 3;
    }
}

// NineSliceShaderhelper --------------------------------------------------------------------------

void NineSliceShaderhelper::Start()
{
    image = GetComponent<engine::Image>();
    // An empty name gives -1, which Update takes as a property not in use.
    auto id = [](const std::string& name) { return name.empty() ? -1 : engine::Shader::PropertyToID(name); };
    _positionId = id(objectPositionPropertyName);
    _rotationId = id(objectZRotationPropertyName);
    _extraTextureId = id(extraTextureName);
    _ratioId = id(textureRatioName);
    // Its own copy, so the properties below reach this image only.
    if (engine::Image* img = image.Get()) img->InstantiateMaterial();
}

void NineSliceShaderhelper::Update()
{
    engine::Image* img = image.Get();
    engine::Material* material = img ? img->GetMaterial() : nullptr;
    if (!material) return;
    const auto* rect = dynamic_cast<const engine::RectTransform*>(GetTransform());
    // Without a RectTransform the shader gets a position of zero.
    const glm::vec2 anchored = rect ? rect->AnchoredPosition() : glm::vec2(0.f);
    if (_positionId >= 0) material->SetVector(_positionId, {anchored.x, anchored.y, 0.f, 0.f});
    if (_rotationId >= 0) material->SetFloat(_rotationId, GetTransform()->EulerAngles().z);
    const engine::Texture* extra = _extraTextureId >= 0 ? material->GetTexture(_extraTextureId) : nullptr;
    const engine::Sprite* sprite = img->GetSprite();
    const engine::Texture* own = sprite ? sprite->GetTexture() : nullptr;
    // Needs both textures, and a size above zero for the divisor; otherwise the last ratio stays
    // in the material. An own texture 128 wide with an extra one 256 wide gives 0.5.
    if (extra && own && extra->Width() > 0 && extra->Height() > 0 && _ratioId >= 0)
        material->SetVector(_ratioId, {static_cast<float>(own->Width()) / extra->Width(),
                                               static_cast<float>(own->Height()) / extra->Height(), 0.f, 0.f});
}
